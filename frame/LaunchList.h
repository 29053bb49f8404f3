// The launch list: the user's programs (or documents) to start, each with the index of the icon
// chosen from its file, kept in the data folder as one block of exactly 5,000 bytes:
//   entries "command CR icon-index LF" one after the other (commands lower case, at most 260
//   bytes; index in decimal, at most 9 characters), then NUL bytes to the end.
// At most 50 entries; an entry is written only when it fits whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

inline constexpr std::size_t kLaunchListBytes = 5000;
inline constexpr std::size_t kMaxLaunchEntries = 50;
inline constexpr std::size_t kMaxLaunchCommand = 260;
inline constexpr std::size_t kMaxLaunchIndexText = 9;

struct LaunchEntry {
    std::string command;
    int iconIndex = 0;
    bool operator==(const LaunchEntry&) const = default;
};

// Whether the program part of a command is found (by default on the system's search path).
using ProgramFinder = std::function<bool(const std::string& program)>;
bool ProgramFoundOnSearchPath(const std::string& program);

// The program part of a command: the text up to its first blank or tab.
std::string LaunchProgramPart(std::string_view command);

// The entries of a list file's bytes (at most the first 5,000); an entry whose program is not
// found is dropped, the entries after it keeping their own icon indexes.
std::vector<LaunchEntry> ParseLaunchList(std::string_view bytes, const ProgramFinder& found = ProgramFoundOnSearchPath);
// The 5,000 bytes of a list: entries with an empty command are left out; writing stops at the
// first entry that would not fit whole, and after 50.
std::string BuildLaunchList(const std::vector<LaunchEntry>& entries);

// The list file of the data folder (string 161), and its reading and atomic saving.
std::string LaunchListPath();
std::vector<LaunchEntry> LoadLaunchList(const ProgramFinder& found = ProgramFoundOnSearchPath);
bool SaveLaunchList(const std::vector<LaunchEntry>& entries);

}  // namespace frame
