// The alarm sounds as the dialogs and the due alarms use them: the sound drop-downs, the file an
// entry's sound index names, and playing it. An alarm always makes itself heard: the entry's own
// sound, else the configured alarm sound, else the chime installed with the program, else the bell.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace panes_ui {

// The registry key (under the current user) whose default value names the alarm sound.
inline constexpr char kAlarmSoundSchemeKey[] = "AppEvents\\Schemes\\Apps\\Halvern\\Alarm\\.current";

// Fills the drop-down with the sound folder's wave files (item data = index) and rewrites the
// calendar's sound list file: 1, or 0 when the file could not be written (the drop-down is then
// left empty). An empty default sound folder gets the chime first.
int WriteAlarmSoundList(HWND dialog, const std::string& calendarPath, int comboId);
// The file an alarm with this sound index plays; empty when only the bell is left.
std::string AlarmSoundPath(int soundIndex, const std::string& calendarPath);
// The chime installed beside the program.
std::string ChimePath();
// Plays an alarm sound asynchronously (the bell when no file can play).
void PlayAlarmSoundFor(int soundIndex, const std::string& calendarPath);
// The sound test buttons: the selected sound of the drop-down, or nothing when none is selected.
void PlaySelectedSound(HWND dialog, int comboId, const std::string& calendarPath);

}  // namespace panes_ui
