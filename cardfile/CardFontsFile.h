// The fonts file of the card book and the notepad book (also the record of the glance views'
// fonts file): a u16 count, then that many 41-byte font records. Point sizes and font heights
// convert through the screen's dots per inch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace card {

#pragma pack(push, 1)
struct FontSlotRecord {
  char face[32];
  std::int16_t points;
  std::int16_t weight;
  std::uint8_t italic;
  std::uint8_t underline;
  std::uint8_t strikeOut;
  std::uint16_t slot;
};
#pragma pack(pop)
static_assert(sizeof(FontSlotRecord) == 41);

// Font slots: one bit each.
inline constexpr std::uint16_t kSlotCardList = 1, kSlotCardLabels = 2, kSlotCardText = 4, kSlotNoteList = 8,
                               kSlotNoteSubject = 16, kSlotNoteText = 32;
// The order slots are written and offered in.
inline constexpr std::uint16_t kFontSlotOrder[6] = {1, 4, 2, 8, 16, 32};

// -((points x dpi + 36) / 72), and back: (dpi / 2 + |height| x 72) / dpi.
int FontHeightFromPoints(int points, int dpi);
int FontPointsFromHeight(int height, int dpi);

// The records of a fonts file. A file shorter than its count says is ignored as a whole
// (nullopt-like false); bytes after the last record are not read. A record of a slot unknown
// here (when slots are checked), a size outside 1-999 points or a weight outside 0-1000 is
// left out; every face name is ended within its 32 bytes.
bool ParseFontsFile(std::string_view bytes, std::vector<FontSlotRecord>& out, bool checkSlots = true);
std::string FormatFontsFile(const std::vector<FontSlotRecord>& records);

// The fonts file of the data folder (resource string 2153).
std::string FontsFilePath();
bool ReadFontsFile(const std::string& path, std::vector<FontSlotRecord>& out, bool checkSlots = true);
// Replaces the file whole: a failed write keeps the old file.
bool WriteFontsFile(const std::string& path, const std::vector<FontSlotRecord>& records);

// The fonts of the two books while the program runs: the records loaded at start-up and those
// chosen since, by slot. SaveFontsFile writes them in slot order.
std::vector<FontSlotRecord>& BookFontSlots();
const FontSlotRecord* FindFontSlot(std::uint16_t slot);
void SetFontSlot(const FontSlotRecord& record);
// Nothing is written before the file was read or a font was chosen.
int LoadBookFontSlots();
int SaveBookFontSlots();

}  // namespace card
