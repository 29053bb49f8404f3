/*
 * Converts the glance window's font records between memory and their fixed byte layout, and loads
 * or saves them as a whole file. Reading passes the bytes through ParseGlanceFontsFile, which
 * checks the count and size before decoding; writing builds the complete image in memory before
 * the file is replaced.
 */
#include "glance/rules/GlanceFontsFile.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

namespace glance {

namespace {
constexpr std::size_t kFaceBytes = 32;
// No glance fonts file is larger than a few records; a huge count is damage.
constexpr std::size_t kMaxFileBytes = 2 + 0xFFFF * kFontRecordSize;
}  // namespace

void EncodeFontSlotRecord(const FontSlotRecord& record, std::uint8_t* out) {
  std::memset(out, 0, kFontRecordSize);
  // Copies at most 31 bytes, so the last byte of the face field stays zero from the memset; out
  // must have room for 41 bytes.
  std::memcpy(out, record.face.data(), std::min(record.face.size(), kFaceBytes - 1));
  sys::StoreU16(out + 32, static_cast<std::uint16_t>(record.points));
  sys::StoreU16(out + 34, static_cast<std::uint16_t>(record.weight));
  out[36] = record.italic;
  out[37] = record.underline;
  out[38] = record.strikeOut;
  sys::StoreU16(out + 39, record.slotBit);
}

FontSlotRecord DecodeFontSlotRecord(const std::uint8_t* in) {
  FontSlotRecord record;
  // The length limit keeps the read inside the face field even when no zero byte ends the name.
  record.face.assign(reinterpret_cast<const char*>(in), strnlen(reinterpret_cast<const char*>(in), kFaceBytes - 1));
  record.points = static_cast<std::int16_t>(sys::LoadU16(in + 32));
  record.weight = static_cast<std::int16_t>(sys::LoadU16(in + 34));
  record.italic = in[36];
  record.underline = in[37];
  record.strikeOut = in[38];
  record.slotBit = sys::LoadU16(in + 39);
  return record;
}

bool ParseGlanceFontsFile(std::string_view bytes, GlanceFontRecords& records) {
  if (bytes.size() < 2) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t count = sys::LoadU16(p);
  if (count < static_cast<std::size_t>(kGlanceFontRecords)) return false;
  // The size check above keeps this subtraction from wrapping. Nine records need 369 bytes after
  // the count; further records or trailing bytes are accepted but not read.
  if (count * kFontRecordSize > bytes.size() - 2) return false;
  GlanceFontRecords read;
  for (int i = 0; i < kGlanceFontRecords; ++i) read[i] = DecodeFontSlotRecord(p + 2 + i * kFontRecordSize);
  // Assigned only after all checks pass, so a rejected file leaves the caller's records unchanged.
  records = read;
  return true;
}

std::string BuildGlanceFontsFile(const GlanceFontRecords& records) {
  std::string out(kGlanceFontsFileSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  sys::StoreU16(p, kGlanceFontRecords);
  for (int i = 0; i < kGlanceFontRecords; ++i) EncodeFontSlotRecord(records[i], p + 2 + i * kFontRecordSize);
  return out;
}

bool ReadGlanceFontsFile(const std::string& path, GlanceFontRecords& records) {
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, kMaxFileBytes)) return false;
  return ParseGlanceFontsFile(bytes, records);
}

bool WriteGlanceFontsFile(const std::string& path, const GlanceFontRecords& records) {
  return sys::ReplaceFileAtomically(path, BuildGlanceFontsFile(records));
}

}  // namespace glance
