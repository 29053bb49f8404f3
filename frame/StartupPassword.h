// The user's start-up password: kept as a salted hash in settings section 29005 (value 29006,
// marker 29008), asked for at start-up and set from the set-up dialog. The older stored form, the
// password's bytes as "%03d" numbers, is replaced by the hash the first time it is read.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

int IsStartupPasswordSet();
// Template 102: 1 when a password was stored, 0 on Cancel.
int SetStartupPasswordDialog(HWND owner);
// Template 101: 1 when the right password was given; the fourth wrong entry ends it with 0.
int AskStartupPassword(HWND owner);
// Writes the value and the marker in one settings batch; 0 when they could not be written (the
// settings in memory are then put back as they were).
int StorePassword(const std::string& text);
// 1 when the text is the stored password (case matters).
int CheckPassword(const std::string& text);
// The older stored form read back (groups of three characters, or four for -128 to -100); false
// when the text is not of that form.
bool ReadOlderPasswordForm(const std::string& stored, std::string& password);

}  // namespace frame
