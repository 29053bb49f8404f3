// The card file itself: the version tag check, reading a current-version file (every count,
// length and offset checked against the limits and the file's size), opening it as the open
// cardfile, and saving the open cardfile as a new file that replaces the old one atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardfile/CardIo.h"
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
// Test hook: called by a save right after the new file took the old one's place, before the
// working file is emptied (a test kills the process there). Empty to switch it off.
void SetAfterCardFileReplaceForTest(std::function<void()> hook);

// A file about to be written: what goes in it and, for every card, where its body is read.
struct CardFileContent {
  CardFileHeader header{};
  FieldNamesLocator locator{};
  CardLayoutBlock layout{};
  std::vector<CardIndexEntry> index;   // entries of the new file (offsets into it)
  std::vector<CardIndexEntry> source;  // the same cards as they are now (where to read them)
  std::string names;
  std::vector<std::uint8_t> layoutItem;
  bool blankCard = false;              // the untouched placeholder, saved as a blank card
  std::string blankText;
};

// Where the card files' bodies are read from.
struct BodySource {
  const DiskFile* card = nullptr;
  const DiskFile* working = nullptr;
};

// Reads the field names and layout item of the open cardfile and lays out the new file: field
// names at `start`, then the layout item, then the bodies in index order.
int PlanCardFile(const OpenCardfileState& st, const CardFilePair& pair, std::uint64_t start, bool withItems,
                 CardFileContent& out);
// Lays out a file's tail for cards given as `source` (used by the conversions too).
void PlanCardBodies(CardFileContent& c, std::uint64_t start, int fieldCount, bool withItems);
// The two halves of writing a file front to back: the fixed part (header, locator, layout
// block, index, definition, reserved entries), then field names, layout item and bodies.
int WriteCardFileFixedPart(BufferedOut& out, CardFileContent& c, const char* indexDefinition,
                           const ReservedEntry* reserved);
int WriteCardBodies(const BodySource& from, BufferedOut& out, const CardFileContent& c);


}  // namespace card
