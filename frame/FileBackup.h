// Small services of the frame for the calendar: the backup copy of a calendar's repeat-pattern
// file, whether its store journals hold unsaved records, the kind of display, and a text's
// extent packed into one value.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

// Mode 1: copy the data file to the backup when the backup is missing; 2: put the backup in the
// data file's place (only when there is a backup); 3: delete the backup; 4: renew the backup
// from the data file. 1.
int ManageFileBackup(const std::string& basePath, int mode);
// 1 when any of the calendar's store journals holds records not yet merged into its data file.
int CalendarWorkFilesPending(const std::string& basePath);
// 0 a two-colour display, 1 a 350-line one, 2 any other.
int GetDisplayKind();
// The text's extent: height << 16 | width; 0 on failure.
DWORD TextExtentPacked(HDC dc, const char* text, int length);

}  // namespace frame
