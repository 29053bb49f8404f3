/*
 * Packs a pane clip record into a fixed block of bytes, unpacks and checks such a block, and plans
 * where pasted rows go. Encoding and decoding share one set of byte positions, so a change to
 * these affects both directions and blocks already on the clipboard.
 */
#include "calendar/rules/PaneClipRecord.h"

#include "platform/sys/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace cal {

namespace {

// Each array takes 5 * 4 = 20 bytes, hence the steps 284, 304, 324 and 344; the last ends at 364.
// Bytes 276-277 and 364-365 belong to no field and stay zero when encoded.
constexpr std::size_t kSourceKind = 270, kTargetKind = 272, kTargetRow = 274, kFirstRow = 278, kCount = 282;
constexpr std::size_t kSourceOffsets = 284, kTargetOffsets = 304, kSourceLengths = 324, kTargetLengths = 344;

bool IsPaneKind(int kind) { return kind >= 13001 && kind <= 13004; }

void StoreArray(std::uint8_t* p, const std::array<std::int32_t, 5>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) sys::StoreU32(p + 4 * i, static_cast<std::uint32_t>(values[i]));
}

void LoadArray(const std::uint8_t* p, std::array<std::int32_t, 5>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int32_t>(sys::LoadU32(p + 4 * i));
}

std::int16_t LoadI16(const std::uint8_t* p) { return static_cast<std::int16_t>(sys::LoadU16(p)); }
void StoreI16(std::uint8_t* p, std::int16_t v) { sys::StoreU16(p, static_cast<std::uint16_t>(v)); }

}  // namespace

std::vector<std::uint8_t> EncodePaneClipRecord(const PaneClipRecord& record) {
  std::vector<std::uint8_t> block(kPaneClipBytes, 0);
  // At most 269 bytes are copied, so the zero fill always leaves the path a terminator.
  const std::size_t n = std::min(record.path.size(), kPaneClipPathBytes - 1);
  std::memcpy(block.data(), record.path.data(), n);
  StoreI16(&block[kSourceKind], record.sourceKind);
  StoreI16(&block[kTargetKind], record.targetKind);
  StoreI16(&block[kTargetRow], record.targetRow);
  StoreI16(&block[kFirstRow], record.firstRow);
  StoreI16(&block[kCount], record.count);
  StoreArray(&block[kSourceOffsets], record.sourceOffsets);
  StoreArray(&block[kTargetOffsets], record.targetOffsets);
  StoreArray(&block[kSourceLengths], record.sourceLengths);
  StoreArray(&block[kTargetLengths], record.targetLengths);
  return block;
}

bool DecodePaneClipRecord(const std::uint8_t* bytes, std::size_t size, PaneClipRecord& record) {
  if (!bytes || size != kPaneClipBytes) return false;
  // The search stops at the path field's end, so an unterminated path cannot run on into the
  // numbers.
  const void* end = std::memchr(bytes, 0, kPaneClipPathBytes);
  if (!end) return false;
  // Read as signed, since a target of -1 is stored as 0xFFFF.
  const int source = LoadI16(bytes + kSourceKind), target = LoadI16(bytes + kTargetKind);
  const int count = LoadI16(bytes + kCount);
  if (!IsPaneKind(source) || !(target == 0 || target == -1 || IsPaneKind(target)) || count < 1 || count > 96)
    return false;
  PaneClipRecord r;
  r.path.assign(reinterpret_cast<const char*>(bytes), static_cast<const std::uint8_t*>(end) - bytes);
  r.sourceKind = static_cast<std::int16_t>(source);
  r.targetKind = static_cast<std::int16_t>(target);
  r.targetRow = LoadI16(bytes + kTargetRow);
  r.firstRow = LoadI16(bytes + kFirstRow);
  r.count = static_cast<std::int16_t>(count);
  LoadArray(bytes + kSourceOffsets, r.sourceOffsets);
  LoadArray(bytes + kTargetOffsets, r.targetOffsets);
  LoadArray(bytes + kSourceLengths, r.sourceLengths);
  LoadArray(bytes + kTargetLengths, r.targetLengths);
  record = std::move(r);
  return true;
}

PasteRequest PlanPasteOnto(bool hasRange, int currentRow, int lo, int hi, int count) {
  if (!hasRange) return {currentRow, count, currentRow};
  // With rows 2 to 3 selected (lo 2, hi 4) and 5 rows to paste, 3 rows of room are asked for at
  // row 4 and the paste starts at row 2.
  if (hi - lo < count) return {hi, count - (hi - lo), lo};
  return {lo, 0, lo};
}

}  // namespace cal
