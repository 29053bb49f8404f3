// Names of the files of a notes set: one base name, one extension per file.
#pragma once

#include <string>

namespace notes {

// Names longer than this (in bytes, UTF-8) do not fit the fields that store a set's name
// (the recent list keeps 268 bytes with the terminator); they are refused, never cut.
constexpr std::size_t kMaxNotesPathBytes = 259;

// The data folder the untitled set and the recent list live in (with a trailing '/').
std::string NotesDataFolder();
void SetNotesDataFolder(const std::string& folder);

// The file of the set `name` (a folder list path, or empty for the untitled set) with the
// extension of string `extensionId`.
std::string MakeNotesFileName(const std::string& name, unsigned extensionId);
// True when both names designate one set: their folder list files are one file (or, while
// neither exists, the same path).
bool IsSameNotesFile(const std::string& a, const std::string& b);
// True when the name ends in the folder list extension (any letter case).
bool HasNotesExtension(const std::string& name);

}  // namespace notes
