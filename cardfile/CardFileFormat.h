// The card file itself: the version tag check, reading a current-version file (every count,
// length and offset checked against the limits and the file's size), opening it as the open
// cardfile, and saving the open cardfile as a new file that replaces the old one atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"

namespace card {

enum class CardFileVersion { None = -1, V1 = 1, V2 = 2, Current = 3 };
CardFileVersion CheckCardFileTag(const char* tag, std::size_t length);

// The parts of a current-version card file, read and checked.
struct CardFileImage {
  CardFileHeader header{};
  FieldNamesLocator locator{};
  CardLayoutBlock layout{};
  std::vector<CardIndexEntry> index;
  std::array<char, kIndexDefinitionBytes + 1> indexDefinition{};
  std::array<ReservedEntry, kMaxReservedEntries> reserved{};
};

enum class ReadResult { Ok, NotCardFile, OlderVersion, Damaged, ReadFailed };
// Reads and checks the fixed part of a current-version file. Nothing is trusted: a count over
// the limits or a record outside the file makes it Damaged.
ReadResult ReadCardFileImage(const DiskFile& file, CardFileImage& out);

// Opens path as the open cardfile (1) or fails (0) leaving the open state as it was. With keep
// the working file is left alone (recovery); otherwise unsaved changes found in it are offered
// for recovery before it is emptied.
int CardFileOpen(OpenCardfileState& st, const std::string& path, bool keep);
int ReloadCardFile(OpenCardfileState& st);
// Writes the open cardfile to path; the old file is replaced only once the new one is complete.
int CardFileSave(OpenCardfileState& st, const std::string& path);

// Writes the field names, the layout item and the bodies from `from` into target at the
// position after the fixed part, and renumbers the given copies to point into target.
struct BodySource {
  const DiskFile* card = nullptr;
  const DiskFile* working = nullptr;
};
int WriteCardBodies(const BodySource& from, DiskFile& target, std::uint64_t start, FieldNamesLocator& locator,
                    CardLayoutBlock& layout, const std::vector<std::uint8_t>& layoutItem,
                    std::vector<CardIndexEntry>& index, int fieldCount, bool withItems);
int WriteCardFileFixedPart(DiskFile& target, CardFileHeader& header, const FieldNamesLocator& locator,
                           const CardLayoutBlock& layout, const std::vector<CardIndexEntry>& index,
                           const char* indexDefinition, const ReservedEntry* reserved);

// True when two paths name the same file (compared in canonical form).
bool SameCardfilePath(const std::string& a, const std::string& b);

}  // namespace card
