// The glance fonts file of the data folder: a 16-bit count and that many 41-byte font records
// (face, points, weight, italic, underline, strike-out, slot bit), nine when written: fonts 0,
// 1, 2, 3, 5, 6, 7, 8 and 9 of the glance window. The file is replaced whole, so a failed save
// keeps the old one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace glance {

inline constexpr std::size_t kFontRecordSize = 41;
inline constexpr int kGlanceFontRecords = 9;
inline constexpr std::size_t kGlanceFontsFileSize = 2 + kGlanceFontRecords * kFontRecordSize;  // 371

struct FontSlotRecord {
  std::string face;  // at most 31 bytes
  std::int16_t points = 0;
  std::int16_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint16_t slotBit = 0;
};
using GlanceFontRecords = std::array<FontSlotRecord, kGlanceFontRecords>;

void EncodeFontSlotRecord(const FontSlotRecord& record, std::uint8_t* out);
FontSlotRecord DecodeFontSlotRecord(const std::uint8_t* in);

// Parses a file's bytes: false when the count is below nine or more records are counted than
// the bytes hold (the caller then makes the default fonts).
bool ParseGlanceFontsFile(std::string_view bytes, GlanceFontRecords& records);
std::string BuildGlanceFontsFile(const GlanceFontRecords& records);
bool ReadGlanceFontsFile(const std::string& path, GlanceFontRecords& records);
// Replaces the file atomically: false leaves the old file as it was.
bool WriteGlanceFontsFile(const std::string& path, const GlanceFontRecords& records);

}  // namespace glance
