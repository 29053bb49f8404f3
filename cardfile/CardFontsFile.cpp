/*
 * Converts font records to and from the bytes of the fonts file, and keeps the two books' chosen
 * fonts in one list shared by the whole program. Loading parses the file into that list,
 * SetFontSlot replaces or adds a record, and saving writes the list back in slot order.
 * g_slotsKnown links them: until a load or a choice has set it, saving writes nothing.
 */
#include "cardfile/CardFontsFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"

namespace card {
namespace {

inline constexpr unsigned kStrFontsFile = RID_STRING(2153);
// The size of a file with the largest count two bytes can hold; ReadFontsFile allocates no more
// than this, however big the file is.
inline constexpr std::size_t kMaxFontsFileBytes = 2 + 41 * 0xFFFFu;

// Compares whole values, so a combination of slot bits such as 3 is not a known slot.
bool KnownSlot(std::uint16_t slot) {
  return std::find(std::begin(kFontSlotOrder), std::end(kFontSlotOrder), slot) != std::end(kFontSlotOrder);
}

}  // namespace

int FontHeightFromPoints(int points, int dpi) {
  if (dpi <= 0) dpi = 96;
  // Adding 36, half of 72, rounds to the nearest unit: 10 points at 96 dpi is 996 / 72 = 13,
  // returned as -13. FontPointsFromHeight turns that into (48 + 936) / 96 = 10 again.
  return -((points * dpi + 36) / 72);
}

int FontPointsFromHeight(int height, int dpi) {
  if (dpi <= 0) dpi = 96;
  return (dpi / 2 + std::abs(height) * 72) / dpi;
}

bool ParseFontsFile(std::string_view bytes, std::vector<FontSlotRecord>& out, bool checkSlots) {
  out.clear();
  if (bytes.size() < 2) return false;
  const std::size_t count = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  // Checked before any record is copied: a count of 3 needs 123 bytes after the first two. The
  // size test above keeps this subtraction from wrapping.
  if (bytes.size() - 2 < count * sizeof(FontSlotRecord)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    FontSlotRecord r;
    std::memcpy(&r, bytes.data() + 2 + i * sizeof r, sizeof r);
    r.face[sizeof r.face - 1] = '\0';
    // A record out of range is dropped by itself; the rest are still read and the result stays
    // true, even if none is left.
    if (r.points < 1 || r.points > 999 || r.weight < 0 || r.weight > 1000) continue;
    if (checkSlots && !KnownSlot(r.slot)) continue;
    r.italic = r.italic ? 1 : 0;
    r.underline = r.underline ? 1 : 0;
    r.strikeOut = r.strikeOut ? 1 : 0;
    out.push_back(r);
  }
  return true;
}

std::string FormatFontsFile(const std::vector<FontSlotRecord>& records) {
  const std::size_t n = std::min<std::size_t>(records.size(), 0xFFFF);
  std::string bytes(2 + n * sizeof(FontSlotRecord), '\0');
  // Low byte first, as ParseFontsFile reads it: 300 records give 0x2C, 0x01. An empty list gives
  // two zero bytes, which parse as a valid file.
  bytes[0] = static_cast<char>(n & 0xFF);
  bytes[1] = static_cast<char>(n >> 8);
  if (n) std::memcpy(bytes.data() + 2, records.data(), n * sizeof(FontSlotRecord));
  return bytes;
}

std::string FontsFilePath() {
  std::string name = CardString(kStrFontsFile);
  if (name.empty()) name = "fonts.dat";
  return CardDataFolder() + name;
}

bool ReadFontsFile(const std::string& path, std::vector<FontSlotRecord>& out, bool checkSlots) {
  out.clear();
  DiskFile file(path, DiskFile::Mode::Read);
  if (!file) return false;
  const std::uint64_t size = std::min<std::uint64_t>(file.Size(), kMaxFontsFileBytes);
  std::string bytes(size, '\0');
  if (size && !file.ReadAt(0, bytes.data(), size)) return false;
  return ParseFontsFile(bytes, out, checkSlots);
}

bool WriteFontsFile(const std::string& path, const std::vector<FontSlotRecord>& records) {
  return sys::ReplaceFileAtomically(path, FormatFontsFile(records));
}

namespace {
// Set once the file was read (or looked for) or a font was chosen: before that a save would
// replace the user's file with nothing.
bool g_slotsKnown = false;
}  // namespace

std::vector<FontSlotRecord>& BookFontSlots() {
  static std::vector<FontSlotRecord> slots;
  return slots;
}

// The pointer leads into the shared list, so it must not be kept across a SetFontSlot or a load,
// which can move or clear the records.
const FontSlotRecord* FindFontSlot(std::uint16_t slot) {
  for (const auto& r : BookFontSlots())
    if (r.slot == slot) return &r;
  return nullptr;
}

void SetFontSlot(const FontSlotRecord& record) {
  g_slotsKnown = true;
  auto& slots = BookFontSlots();
  for (auto& r : slots)
    if (r.slot == record.slot) {
      r = record;
      return;
    }
  slots.push_back(record);
}

int LoadBookFontSlots() {
  std::vector<FontSlotRecord> records;
  const bool read = ReadFontsFile(FontsFilePath(), records);
  // A damaged file is left as it is until the user chooses a font.
  g_slotsKnown = read || !FileExists(FontsFilePath());
  // A missing file also returns 0, and the list keeps what it held.
  if (!read) return 0;
  BookFontSlots().clear();
  // Going through SetFontSlot leaves one record per slot; if the file repeats a slot, the later
  // record wins.
  for (const auto& r : records) SetFontSlot(r);
  return 1;
}

int SaveBookFontSlots() {
  // Having nothing to write counts as success.
  if (!g_slotsKnown) return 1;
  std::vector<FontSlotRecord> ordered;
  for (std::uint16_t slot : kFontSlotOrder)
    if (const FontSlotRecord* r = FindFontSlot(slot)) ordered.push_back(*r);
  return WriteFontsFile(FontsFilePath(), ordered) ? 1 : 0;
}

}  // namespace card
