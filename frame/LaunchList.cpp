/*
 * Converts the launch list between its fixed-size file block and a vector of entries. Loading
 * finds the path, reads the bytes and parses them, dropping entries the finder rejects; saving
 * builds the whole block first and then replaces the file in one step. Parser and builder share
 * the limits in the header, so a change to one of them affects both directions.
 */
#include "frame/LaunchList.h"

#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"

#include <algorithm>
#include <cctype>

namespace frame {
namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

bool ProgramFoundOnSearchPath(const std::string& program)
{
    return !program.empty() && !sys::FindOnSearchPath(program).empty();
}

std::string LaunchProgramPart(std::string_view command)
{
    // Without a blank or tab the end is npos, and substr then returns the whole command.
    const std::size_t end = command.find_first_of(" \t");
    return std::string(command.substr(0, end));
}

std::vector<LaunchEntry> ParseLaunchList(std::string_view bytes, const ProgramFinder& found)
{
    bytes = bytes.substr(0, std::min(bytes.size(), kLaunchListBytes));
    // The padding starts at the first NUL; a completely full block has none, and min then keeps
    // its whole size.
    bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
    std::vector<LaunchEntry> out;
    std::size_t at = 0;
    while (at < bytes.size() && out.size() < kMaxLaunchEntries) {
        std::size_t cr = bytes.find('\r', at);
        if (cr == std::string_view::npos) cr = bytes.size();
        // Only the stored text is cut to the limit. The position moves on from the real CR, so the
        // rest of an overlong command is not taken for an index.
        const std::string_view command = bytes.substr(at, std::min(cr - at, kMaxLaunchCommand));
        at = cr < bytes.size() ? cr + 1 : cr;
        std::size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos) lf = bytes.size();  // a last entry without its LF
        const std::string_view index = bytes.substr(at, std::min(lf - at, kMaxLaunchIndexText));
        at = lf < bytes.size() ? lf + 1 : lf;
        // Skipping waits until the index has been read too, so the next pass starts at the next
        // entry's command.
        if (command.empty()) continue;
        LaunchEntry e;
        e.command = std::string(command);
        for (char c : index) {
            if (c < '0' || c > '9') break;
            // Nine digits at most give 999,999,999, which fits an int. Reading stops at the first
            // other character: "12x" gives 12, and an empty text leaves 0.
            e.iconIndex = e.iconIndex * 10 + (c - '0');
        }
        // Rejected entries do not count towards the limit of 50. An empty finder keeps every
        // entry.
        if (found && !found(LaunchProgramPart(e.command))) continue;
        out.push_back(std::move(e));
    }
    return out;
}

std::string BuildLaunchList(const std::vector<LaunchEntry>& entries)
{
    std::string block;
    std::size_t written = 0;
    for (const LaunchEntry& e : entries) {
        if (e.command.empty()) continue;
        if (written == kMaxLaunchEntries) break;
        const std::string entry = Lower(e.command.substr(0, kMaxLaunchCommand)) + '\r' + std::to_string(e.iconIndex) + '\n';
        // A block of exactly 5,000 bytes is still allowed. Commands of 260 bytes with one-digit
        // indexes take 263 each, so 19 fit (4,997) and the 20th ends the writing.
        if (block.size() + entry.size() > kLaunchListBytes) break;
        block += entry;
        ++written;
    }
    block.resize(kLaunchListBytes, '\0');
    return block;
}

std::string LaunchListPath()
{
    const std::string name = LoadText(RID_STRING(161), 64);
    return name.empty() ? std::string() : sys::JoinPath(GetDataFolder(), name);
}

std::vector<LaunchEntry> LoadLaunchList(const ProgramFinder& found)
{
    std::string bytes;
    const std::string path = LaunchListPath();
    if (path.empty() || !sys::ReadWholeFile(path, bytes, kLaunchListBytes * 4)) return {};  // a missing file: no entries
    return ParseLaunchList(bytes, found);
}

bool SaveLaunchList(const std::vector<LaunchEntry>& entries)
{
    const std::string path = LaunchListPath();
    // Without a file name nothing is written and the result is false.
    return !path.empty() && sys::ReplaceFileAtomically(path, BuildLaunchList(entries));
}

}  // namespace frame
