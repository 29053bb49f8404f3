/*
 * Turns an alarm sound index into a file to play and fills the sound drop-downs. The index is a
 * position in what ListAlarmSounds returns for the calendar's folder: WriteAlarmSoundList stores
 * it as item data, PlaySelectedSound reads it back and AlarmSoundPath looks it up. The folder is
 * listed again for each lookup, so an index names whatever file holds that position at the time.
 */
#include "panes/ui/AlarmSounds.h"

#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "panes/AlarmSoundList.h"
#include "platform/sound/Sound.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "platform/win/Controls.h"
#include "store/ui/RecordFieldsUi.h"

namespace panes_ui {
namespace {

// SoundFolder compares this as a whole string, so the trailing separator is part of the match.
std::string DefaultSoundFolder() { return sys::AddTrailingSeparator(sys::JoinPath(sys::ConfigFolder(), "media")); }

// The sound folder of a calendar; the default one is seeded with the chime when it has no sound.
std::string SoundFolder(const std::string& calendarPath) {
  const std::string folder = store::GetSoundFolder(calendarPath.c_str());
  if (folder == DefaultSoundFolder()) panes::SeedSoundFolder(folder, ChimePath());
  return folder;
}

// The query is told of 260 bytes in a 261-byte buffer, so the last byte stays free as a
// terminator. A missing key, a missing value or one too long for the buffer gives an empty string,
// and AlarmSoundPath goes on to the chime.
std::string ConfiguredAlarmSound() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kAlarmSoundSchemeKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char value[261] = {};
  DWORD bytes = 260;
  const LONG result = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return {};
  value[260] = '\0';
  return value;
}

}  // namespace

std::string ChimePath() { return sys::JoinPath(sys::InstallFolder(), "chime.wav"); }

int WriteAlarmSoundList(HWND dialog, const std::string& calendarPath, int comboId) {
  const std::vector<std::string> names = panes::ListAlarmSounds(SoundFolder(calendarPath));
  if (!panes::WriteAlarmSoundListFile(calendarPath, names)) return 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const LRESULT at = SendDlgItemMessageA(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[k].c_str()));
    // A sorted combo box may insert the name at a position other than k, so the sound index
    // travels as item data.
    if (at >= 0) SendDlgItemMessageA(dialog, comboId, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(k));
  }
  return 1;
}

std::string AlarmSoundPath(int soundIndex, const std::string& calendarPath) {
  const std::string folder = SoundFolder(calendarPath);
  const std::vector<std::string> names = panes::ListAlarmSounds(folder);
  if (soundIndex >= 0 && soundIndex < static_cast<int>(names.size()))
    return sys::JoinPath(folder, names[static_cast<std::size_t>(soundIndex)]);
  const std::string configured = ConfiguredAlarmSound();
  if (!configured.empty() && sys::FileExists(configured)) return configured;
  if (sys::FileExists(ChimePath())) return ChimePath();
  return {};
}

void PlayAlarmSoundFor(int soundIndex, const std::string& calendarPath) {
  const std::string path = AlarmSoundPath(soundIndex, calendarPath);
  if (path.empty()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_FILENAME);
}

void PlaySelectedSound(HWND dialog, int comboId, const std::string& calendarPath) {
  const LRESULT at = SendDlgItemMessageA(dialog, comboId, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  PlayAlarmSoundFor(static_cast<int>(SendDlgItemMessageA(dialog, comboId, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)),
                    calendarPath);
}

}  // namespace panes_ui

