// The alarm sounds: the wave files of the sound folder, listed by name so that the index an
// entry keeps names the same file next time, and the list file beside the calendar that records
// them (index k is the sound index stored in the entries' flags).
#pragma once

#include <string>
#include <vector>

namespace panes {

inline constexpr int kMaxAlarmSounds = 128;
inline constexpr int kAlarmSoundRecordBytes = 320;
inline constexpr char kAlarmSoundListTag[] = "HVWALARM30";

// The wave files of a folder (names only), sorted by name, at most 128.
std::vector<std::string> ListAlarmSounds(const std::string& folder);
// The list file's bytes: the 320-byte header, then one 320-byte record per name.
std::string AlarmSoundListBytes(const std::vector<std::string>& names);
// Replaces the sound list file of the calendar at basePath; false when it cannot be written.
bool WriteAlarmSoundListFile(const std::string& basePath, const std::vector<std::string>& names);
// Copies the chime into an empty or missing sound folder so that the list offers one sound;
// true when the folder holds wave files afterwards.
bool SeedSoundFolder(const std::string& folder, const std::string& chimePath);

}  // namespace panes
