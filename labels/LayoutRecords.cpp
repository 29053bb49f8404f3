/*
 * Turns the stored bytes of label formats, envelope designs and card layouts into records and
 * back, and builds the default ones. A container decoder checks the fixed header and tag, then the
 * counts against the bytes present, then decodes the records and tests their values. It fills a
 * local container and moves it to the caller after the last check, so a failed call leaves the
 * caller's object as it was. The encoders write the same fields at the same offsets without
 * testing values, so a layout change has to be made in both directions.
 */
#include "labels/LayoutRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/sys/LittleEndian.h"

namespace labels {
namespace o = offsets;
namespace {

// Joins two 32-bit halves, the low one first, and reinterprets the 64 bits as a double. For 0.5,
// whose bits are 0x3FE0000000000000, the low half is 0 and the high half 0x3FE00000.
double LoadF64(const std::uint8_t* p) {
  const std::uint64_t bits = sys::LoadU32(p) | (static_cast<std::uint64_t>(sys::LoadU32(p + 4)) << 32);
  return std::bit_cast<double>(bits);
}
void StoreF64(std::uint8_t* p, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  sys::StoreU32(p, static_cast<std::uint32_t>(bits));
  sys::StoreU32(p + 4, static_cast<std::uint32_t>(bits >> 32));
}
// The cast keeps the bit pattern, so stored 0xFFFF becomes -1. Counts and indexes thus arrive
// negative when their top bit is set, and the checks below refuse them.
std::int16_t LoadI16(const std::uint8_t* p) { return static_cast<std::int16_t>(sys::LoadU16(p)); }
std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(sys::LoadU32(p)); }
void StoreI16(std::uint8_t* p, std::int16_t v) { sys::StoreU16(p, static_cast<std::uint16_t>(v)); }
void StoreI32(std::uint8_t* p, std::int32_t v) { sys::StoreU32(p, static_cast<std::uint32_t>(v)); }

template <std::size_t N>
std::string ArrayText(const std::array<char, N>& a) {
  // The bounded length keeps the read inside the array: with no zero byte present, the text is all
  // N characters.
  return std::string(a.data(), strnlen(a.data(), N));
}
// Cut to fit with its terminator, never inside a UTF-8 character.
template <std::size_t N>
void SetArrayText(std::array<char, N>& a, std::string_view text, std::size_t limit = N - 1) {
  // A limit can shorten the text further but never takes the last byte, which is left for the
  // terminator.
  std::size_t n = std::min(text.size(), std::min(limit, N - 1));
  // text[n] is the first byte that would be dropped. If it is a continuation byte (10xxxxxx), the
  // cut falls inside a character, so n steps back to that character's lead byte. With n = 31 and a
  // three-byte character at 30 to 32, n becomes 30 and the whole character goes.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // Clearing the whole array first supplies the terminator and leaves no remains of a longer
  // earlier text, which would otherwise be written out with the record.
  a.fill(0);
  std::memcpy(a.data(), text.data(), n);
}
template <std::size_t N>
bool Terminated(const std::array<char, N>& a) { return std::memchr(a.data(), 0, N) != nullptr; }

// Both bounds are allowed values; NaN and the infinities are refused.
bool SoundMeasure(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

constexpr double kMaxInches = 22.0;
constexpr int kMaxFormats = 63;

// Builds the tag field: the tag cut to leave a final zero, the rest filled with zeros. The count
// follows directly and is read back at byte 8, so the field has to be eight bytes long.
std::string Tag8(std::string_view tag) {
  std::string t(o::kTagBytes, '\0');
  std::memcpy(t.data(), tag.data(), std::min<std::size_t>(tag.size(), o::kTagBytes - 1));
  return t;
}
// The stored tag, compared as a zero-terminated text, exactly.
bool TagMatches(const char* p, std::string_view tag) {
  // The expected tag is cut just as Tag8 cuts it, so a tag too long for the field still matches
  // what was written from it. The caller must first make sure that the whole tag field is present.
  const std::size_t n = strnlen(p, o::kTagBytes);
  return std::string_view(p, n) == tag.substr(0, std::min<std::size_t>(tag.size(), o::kTagBytes - 1));
}
const std::uint8_t* U8(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Elements [0, total) from `bytes`, each checked.
bool DecodeElements(std::string_view bytes, int total, std::vector<LayoutElement>& out) {
  // The caller must have checked that `bytes` holds `total` elements, as no length is tested here.
  // On failure `out` keeps the elements read so far, the bad one included; the callers then drop
  // their local container.
  out.clear();
  out.reserve(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) {
    out.push_back(DecodeElement(U8(bytes) + static_cast<std::size_t>(i) * o::kElementBytes));
    if (!IsSoundElement(out.back())) return false;
  }
  return true;
}

// Entries in use must each lie in [0, total), together cover exactly `total` elements.
bool EntriesCover(const LayoutEntry* const* entries, int n, int total) {
  // An entry with no elements adds nothing to the sum. Counts of 4 and 3 meet a total of 7, while
  // a total of 8 would be refused.
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsSoundEntry(*entries[i], total)) return false;
    sum += entries[i]->count;
  }
  return sum == total;
}

}  // namespace

std::string LabelFormatRecord::Name() const { return ArrayText(name); }
// Names are held to 31 bytes, here and in layout entries, although the arrays have room for 36 and
// 35. Element texts below use their full array less the terminator: 259 bytes for the text and 31
// for the face.
void LabelFormatRecord::SetName(std::string_view text) { SetArrayText(name, text, 31); }
std::string LayoutEntry::Name() const { return ArrayText(name); }
void LayoutEntry::SetName(std::string_view text) { SetArrayText(name, text, 31); }
std::string LayoutElement::Text() const { return ArrayText(text); }
void LayoutElement::SetText(std::string_view t) { SetArrayText(text, t); }
std::string LayoutElement::Face() const { return ArrayText(face); }
void LayoutElement::SetFace(std::string_view t) { SetArrayText(face, t); }

int MaxFormatRecords() { return kMaxFormats; }

LabelFormatRecord DecodeFormat(const std::uint8_t* p) {
  LabelFormatRecord r;
  std::memcpy(r.name.data(), p + o::kFormatName, r.name.size());
  // The order of these pointers is the order of the stored doubles, 8 bytes apart, and must equal
  // that of the array in EncodeFormat. rowGap, at index 4, is therefore read 32 bytes after the
  // first measure.
  double* m[12] = {&r.blockTop, &r.blockBottom, &r.blockLeft, &r.blockRight, &r.rowGap, &r.columnGap,
                   &r.sheetTop, &r.sheetBottom, &r.sheetLeft, &r.sheetRight, &r.blockRowGap, &r.blockColumnGap};
  for (int i = 0; i < 12; ++i) *m[i] = LoadF64(p + o::kFormatMeasures + 8 * i);
  r.rows1 = LoadI16(p + o::kFormatRows);
  r.columns1 = LoadI16(p + o::kFormatColumns);
  r.sheetType = LoadI16(p + o::kFormatSheetType);
  const std::uint8_t* f = p + o::kFormatFlags;
  // The flags stay raw bytes and are not reduced to 0 or 1, so a stored value such as 2 survives
  // being read and written again.
  r.shiftSecond = f[0]; r.twoSided = f[1]; r.swapLeftRight = f[2]; r.swapTopBottom = f[3]; r.backReversed = f[4];
  r.binding = p[o::kFormatBinding];
  return r;
}

// `p` needs room for a whole record. Values go out as they are, so a record that IsSoundFormat
// refuses can be written but will not load again.
void EncodeFormat(const LabelFormatRecord& r, std::uint8_t* p) {
  std::memcpy(p + o::kFormatName, r.name.data(), r.name.size());
  const double m[12] = {r.blockTop, r.blockBottom, r.blockLeft, r.blockRight, r.rowGap, r.columnGap,
                        r.sheetTop, r.sheetBottom, r.sheetLeft, r.sheetRight, r.blockRowGap, r.blockColumnGap};
  for (int i = 0; i < 12; ++i) StoreF64(p + o::kFormatMeasures + 8 * i, m[i]);
  StoreI16(p + o::kFormatRows, r.rows1);
  StoreI16(p + o::kFormatColumns, r.columns1);
  StoreI16(p + o::kFormatSheetType, r.sheetType);
  std::uint8_t* f = p + o::kFormatFlags;
  f[0] = r.shiftSecond; f[1] = r.twoSided; f[2] = r.swapLeftRight; f[3] = r.swapTopBottom; f[4] = r.backReversed;
  p[o::kFormatBinding] = r.binding;
}

LayoutEntry DecodeEntry(const std::uint8_t* p) {
  LayoutEntry e;
  std::memcpy(e.name.data(), p + o::kEntryName, e.name.size());
  e.sortField = p[o::kEntrySortField];
  // The count and first index are taken as stored, possibly negative. IsSoundEntry or the address
  // check in DecodeCardLayouts must pass before they are used to index elements.
  e.count = LoadI16(p + o::kEntryCount);
  e.first = LoadI16(p + o::kEntryFirst);
  e.width = LoadF64(p + o::kEntryWidth);
  e.height = LoadF64(p + o::kEntryHeight);
  std::memcpy(e.ordinals.data(), p + o::kEntryOrdinals, e.ordinals.size());
  return e;
}

void EncodeEntry(const LayoutEntry& e, std::uint8_t* p) {
  std::memcpy(p + o::kEntryName, e.name.data(), e.name.size());
  p[o::kEntrySortField] = e.sortField;
  StoreI16(p + o::kEntryCount, e.count);
  StoreI16(p + o::kEntryFirst, e.first);
  StoreF64(p + o::kEntryWidth, e.width);
  StoreF64(p + o::kEntryHeight, e.height);
  std::memcpy(p + o::kEntryOrdinals, e.ordinals.data(), e.ordinals.size());
}

// Only copies; kinds, counts and terminators are judged afterwards by IsSoundElement.
LayoutElement DecodeElement(const std::uint8_t* p) {
  LayoutElement e;
  e.kind = LoadI32(p + o::kElementKind);
  std::memcpy(e.fields.data(), p + o::kElementFields, e.fields.size());
  std::memcpy(e.text.data(), p + o::kElementText, e.text.size());
  e.fieldCount = LoadI32(p + o::kElementFieldCount);
  e.left = LoadI32(p + o::kElementRect);
  e.top = LoadI32(p + o::kElementRect + 4);
  e.right = LoadI32(p + o::kElementRect + 8);
  e.bottom = LoadI32(p + o::kElementRect + 12);
  // The font description is addressed from its own start: three integers at 0, 4 and 8, 16
  // attribute bytes at 12, the 32-byte face at 28, four bytes carried through unread at 60, the
  // text flags at 64 and the colour at 68, which ends it at 72.
  const std::uint8_t* f = p + o::kElementFont;
  e.fontSlot = LoadI32(f);
  e.pointSize = LoadI32(f + 4);
  e.weight = LoadI32(f + 8);
  std::memcpy(e.fontAttributes.data(), f + 12, 16);
  std::memcpy(e.face.data(), f + 28, 32);
  std::memcpy(e.kept.data(), f + 60, 4);
  e.textFlags = LoadI32(f + 64);
  e.colour = sys::LoadU32(f + 68);
  return e;
}

// The offsets and copy lengths mirror DecodeElement. The text is copied with whatever follows its
// terminator, so an element that was loaded and not changed gives back the same bytes.
void EncodeElement(const LayoutElement& e, std::uint8_t* p) {
  StoreI32(p + o::kElementKind, e.kind);
  std::memcpy(p + o::kElementFields, e.fields.data(), e.fields.size());
  std::memcpy(p + o::kElementText, e.text.data(), e.text.size());
  StoreI32(p + o::kElementFieldCount, e.fieldCount);
  StoreI32(p + o::kElementRect, e.left);
  StoreI32(p + o::kElementRect + 4, e.top);
  StoreI32(p + o::kElementRect + 8, e.right);
  StoreI32(p + o::kElementRect + 12, e.bottom);
  std::uint8_t* f = p + o::kElementFont;
  StoreI32(f, e.fontSlot);
  StoreI32(f + 4, e.pointSize);
  StoreI32(f + 8, e.weight);
  std::memcpy(f + 12, e.fontAttributes.data(), 16);
  std::memcpy(f + 28, e.face.data(), 32);
  std::memcpy(f + 60, e.kept.data(), 4);
  StoreI32(f + 64, e.textFlags);
  sys::StoreU32(f + 68, e.colour);
}

bool IsSoundFormat(const LabelFormatRecord& r) {
  // All twelve measures share one range, so a negative margin or gap is refused like one above 22
  // inches.
  const double m[12] = {r.blockTop, r.blockBottom, r.blockLeft, r.blockRight, r.rowGap, r.columnGap,
                        r.sheetTop, r.sheetBottom, r.sheetLeft, r.sheetRight, r.blockRowGap, r.blockColumnGap};
  for (double v : m)
    if (!SoundMeasure(v, 0, kMaxInches)) return false;
  // Rows and columns are stored less one, so these limits allow 1 to 60 rows and 1 to 4 columns.
  // The binding is unsigned and needs no lower test.
  return Terminated(r.name) && r.rows1 >= 0 && r.rows1 <= 59 && r.columns1 >= 0 && r.columns1 <= 3 &&
         r.sheetType >= 1 && r.sheetType <= 6 && r.binding <= 2;
}

bool IsSoundElement(const LayoutElement& e) {
  // One range test is enough because the kinds run from 1 to 8 without a gap.
  if (e.kind < kKindText || e.kind > kKindRoundFrame) return false;
  if (!Terminated(e.text) || !Terminated(e.face)) return false;
  // fieldCount is a number of fields for the field list alone. Frames and rules keep their line
  // thickness in it, so the field limit must not be applied to them.
  if (e.kind == kKindFieldList && (e.fieldCount < 0 || e.fieldCount > o::kMaxFields)) return false;
  return true;
}

bool IsSoundEntry(const LayoutEntry& e, int total) {
  // The 16-bit first and count are added as int, so the sum cannot wrap before it is compared. An
  // entry with count 0 may start at `total` itself. The 0.1 inch minimum makes a zero-filled entry
  // fail.
  return Terminated(e.name) && e.count >= 0 && e.count <= o::kMaxElements && e.first >= 0 &&
         e.first + e.count <= total && SoundMeasure(e.width, 0.1, kMaxInches) &&
         SoundMeasure(e.height, 0.1, kMaxInches);
}

int DecodeLabelFormatFile(std::string_view bytes, std::string_view tag, LabelFormatFile& out) {
  // This has to come first, because the tag and the two bytes after it are read without further
  // length checks.
  if (bytes.size() < o::kFormatHeaderBytes) return kLayoutShort;
  if (!TagMatches(bytes.data(), tag)) return kLayoutBadFile;
  // Going through an unsigned byte matters where char is signed: 200 would otherwise become -56
  // and pass the upper limit.
  const int count = static_cast<std::uint8_t>(bytes[8]);
  if (count > kMaxFormats) return kLayoutBadFile;
  // Bytes beyond the last record are accepted and ignored.
  if (bytes.size() < o::kFormatHeaderBytes + static_cast<std::size_t>(count) * o::kFormatBytes) return kLayoutShort;
  LabelFormatFile file;
  for (int i = 0; i < count; ++i) {
    file.records.push_back(DecodeFormat(U8(bytes) + o::kFormatHeaderBytes + i * o::kFormatBytes));
    if (!IsSoundFormat(file.records.back())) return kLayoutBadFile;
  }
  const int selected = static_cast<std::uint8_t>(bytes[9]);
  // 255 is kept as it is and also stands for the selection when there are no records. Other values
  // are clamped to the last record, so 9 with five records becomes 4.
  file.selected = count == 0 ? 255 : static_cast<std::uint8_t>(selected == 255 ? 255 : std::min(selected, count - 1));
  out = std::move(file);
  return kLayoutOk;
}

std::string EncodeLabelFormatFile(const LabelFormatFile& file, std::string_view tag) {
  std::string bytes = Tag8(tag);
  // Records beyond the 63rd are not written; with the cap, the count also fits the one byte that
  // the decoder reads and accepts.
  const auto count = static_cast<std::uint8_t>(std::min<std::size_t>(file.records.size(), kMaxFormats));
  bytes.push_back(static_cast<char>(count));
  bytes.push_back(static_cast<char>(file.selected));
  // The full size is set, filled with zeros, before the records are encoded, since EncodeFormat
  // writes through a pointer and cannot grow the string.
  bytes.resize(o::kFormatHeaderBytes + count * o::kFormatBytes);
  for (int i = 0; i < count; ++i)
    EncodeFormat(file.records[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + o::kFormatHeaderBytes + i * o::kFormatBytes);
  return bytes;
}

int DecodeEnvelopeLayoutFile(std::string_view bytes, std::string_view tag, EnvelopeLayoutFile& out) {
  if (bytes.size() < o::kEnvelopeHeaderBytes) return kLayoutShort;
  if (!TagMatches(bytes.data(), tag)) return kLayoutBadFile;
  EnvelopeLayoutFile file;
  file.count = static_cast<std::uint8_t>(bytes[8]);
  if (file.count > kMaxFormats) return kLayoutBadFile;
  // The total is a signed 16-bit number, so a negative one is refused before it can turn into a
  // huge unsigned size below.
  const int total = LoadI16(U8(bytes) + 10);
  if (total < 0 || total > kMaxFormats * o::kMaxElements) return kLayoutBadFile;
  if (bytes.size() < o::kEnvelopeHeaderBytes + static_cast<std::size_t>(total) * o::kElementBytes) return kLayoutShort;
  // Slots not in use are decoded too, without a check, so that writing the file again keeps their
  // bytes. With a total of 0 the call can still give kLayoutOk, with no elements and no entry
  // checked.
  for (int i = 0; i < o::kEnvelopeEntries; ++i)
    file.entries[i] = DecodeEntry(U8(bytes) + o::kEnvelopeEntriesAt + i * o::kEntryBytes);
  // A file that never held a design has no elements and no sound entry: the default follows.
  if (total > 0) {
    const LayoutEntry* used[o::kEnvelopeEntries];
    // For a stored count of 0 this is 1, so entry 0 alone must account for all elements, as the
    // default design does with its four.
    const int n = file.DesignsInUse();
    for (int i = 0; i < n; ++i) used[i] = &file.entries[i];
    if (!EntriesCover(used, n, total)) return kLayoutBadFile;
    if (!DecodeElements(bytes.substr(o::kEnvelopeHeaderBytes), total, file.elements)) return kLayoutBadFile;
  }
  const int selected = static_cast<std::uint8_t>(bytes[9]);
  // Unlike in the label format file, 255 has no special meaning here: with three designs it
  // becomes 2, and with a count of 0 the selection is 0.
  file.selected = static_cast<std::uint8_t>(std::min(selected, file.DesignsInUse() - 1));
  out = std::move(file);
  return kLayoutOk;
}

std::string EncodeEnvelopeLayoutFile(const EnvelopeLayoutFile& file, std::string_view tag) {
  std::string bytes = Tag8(tag);
  // The string reaches its final size before `p` is taken, because a later resize could move the
  // buffer. Header bytes that nothing below writes stay zero.
  bytes.resize(o::kEnvelopeHeaderBytes + file.elements.size() * o::kElementBytes);
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  p[8] = file.count;
  p[9] = file.selected;
  StoreI16(p + 10, static_cast<std::int16_t>(file.elements.size()));
  for (int i = 0; i < o::kEnvelopeEntries; ++i) EncodeEntry(file.entries[i], p + o::kEnvelopeEntriesAt + i * o::kEntryBytes);
  for (std::size_t i = 0; i < file.elements.size(); ++i)
    EncodeElement(file.elements[i], p + o::kEnvelopeHeaderBytes + i * o::kElementBytes);
  return bytes;
}

int DecodeCardLayouts(const std::uint8_t* part, std::string_view item, CardLayouts& out) {
  CardLayouts layouts;
  // No length comes with `part`, so the caller must supply the whole layout part. The elements are
  // stored apart from it, in `item`, whose size is checked against the total kept here.
  layouts.count = part[o::kCardCount];
  if (layouts.count > o::kMaxCardLayouts) return kLayoutBadFile;
  const int total = LoadI16(part + o::kCardTotal);
  // The one extra run allowed for is that of the address layout, which is not included in the
  // layout count.
  if (total < 0 || total > (o::kMaxCardLayouts + 1) * o::kMaxElements) return kLayoutBadFile;
  if (item.size() < static_cast<std::size_t>(total) * o::kElementBytes) return kLayoutShort;
  for (int i = 0; i < o::kCardEntrySlots; ++i)
    layouts.entries[i] = DecodeEntry(part + o::kCardEntries + i * o::kEntryBytes);
  const LayoutEntry& address = layouts.entries[o::kAddressEntry];
  // The address layout's size is the envelope box's, set at printing; only its run is checked.
  if (address.first != 0 || address.count < 0 || address.count > o::kMaxElements || address.count > total)
    return kLayoutBadFile;
  int sum = address.count;
  const LayoutEntry* used[o::kMaxCardLayouts];
  for (int i = 0; i < layouts.count; ++i) used[i] = &layouts.entries[i];
  for (int i = 0; i < layouts.count; ++i) {
    // The address elements take the front of the list, so no label layout may start inside them.
    // With 4 address elements, a layout with first 4 and count 3 fits, and the sum of 7 must equal
    // the total.
    if (!IsSoundEntry(*used[i], total) || used[i]->first < address.count) return kLayoutBadFile;
    sum += used[i]->count;
  }
  if (sum != total) return kLayoutBadFile;
  if (!DecodeElements(item, total, layouts.elements)) return kLayoutBadFile;
  const int selected = part[o::kCardSelected];
  layouts.selected = layouts.count == 0 ? 255
                                        : static_cast<std::uint8_t>(selected == 255 ? 255 : std::min<int>(selected, layouts.count - 1));
  out = std::move(layouts);
  return kLayoutOk;
}

// Must be stored together with EncodeCardLayoutItem's result for the same layouts: the total
// written here decides how many elements are read back from the item.
void EncodeCardLayoutPart(const CardLayouts& layouts, std::uint8_t* part) {
  part[o::kCardCount] = layouts.count;
  part[o::kCardSelected] = layouts.selected;
  StoreI16(part + o::kCardTotal, static_cast<std::int16_t>(layouts.elements.size()));
  for (int i = 0; i < o::kCardEntrySlots; ++i) EncodeEntry(layouts.entries[i], part + o::kCardEntries + i * o::kEntryBytes);
}

std::string EncodeCardLayoutItem(const CardLayouts& layouts) {
  // The elements lie end to end with no header or count of their own, so without elements the item
  // is an empty string.
  std::string item(layouts.elements.size() * o::kElementBytes, '\0');
  for (std::size_t i = 0; i < layouts.elements.size(); ++i)
    EncodeElement(layouts.elements[i], reinterpret_cast<std::uint8_t*>(item.data()) + i * o::kElementBytes);
  return item;
}

LabelFormatRecord DefaultLabelFormat(std::string_view defaultName) {
  // All but the name comes from the member defaults: rows1 3 and columns1 1 give four rows of two
  // labels on an undivided sheet.
  LabelFormatRecord r;
  r.SetName(defaultName);
  return r;
}

EnvelopeLayoutFile DefaultEnvelopeLayout(std::string_view defaultName, std::string_view returnText,
                                         std::string_view markText, std::string_view face) {
  // The file's count stays 0, which DesignsInUse reads as one design in entry 0, and the selection
  // stays 0.
  EnvelopeLayoutFile file;
  LayoutEntry& e = file.entries[0];
  e.SetName(defaultName);
  // Must equal the number of elements assigned at the end, or the encoded file would fail its own
  // coverage check on loading.
  e.count = 4;
  e.first = 0;
  e.width = 6.5;
  e.height = 4.0;
  for (int i = 0; i < 4; ++i) e.ordinals[i] = static_cast<std::uint8_t>(i);
  // The conversion cuts toward zero, but the quarter-inch positions used here come out whole: 5.25
  // inches is 504 units and 0.25 is 24.
  const auto units = [](double inches) { return static_cast<std::int32_t>(inches * kLayoutResolution); };
  auto make = [&](std::int32_t kind, double l, double t, double r, double b) {
    LayoutElement el;
    el.kind = kind;
    el.left = units(l); el.top = units(t); el.right = units(r); el.bottom = units(b);
    return el;
  };
  LayoutElement ret = make(kKindText, 0.5, 0.25, 2.5, 1.0);
  ret.SetText(returnText);
  ret.fontSlot = 1; ret.pointSize = 9; ret.SetFace(face);
  LayoutElement box = make(kKindFieldList, 2.5, 1.5, 5.0, 3.25);
  box.fontSlot = 1; box.pointSize = 14; box.weight = 700; box.SetFace(face);
  LayoutElement stamp = make(kKindFrame, 5.25, 0.25, 6.0, 1.0);
  // On a frame this is the line thickness, not a number of fields.
  stamp.fieldCount = 2;
  LayoutElement mark = make(kKindCentredLine, 0.25, 3.0, 1.75, 3.5);
  mark.SetText(markText);
  mark.fontSlot = 1; mark.pointSize = 16; mark.weight = 900; mark.SetFace(face);
  file.elements = {ret, box, stamp, mark};
  return file;
}

void MakeDefaultCardLayouts(CardLayouts& layouts, std::string_view defaultName) {
  LayoutEntry& address = layouts.entries[o::kAddressEntry];
  // Limits the address count to the elements that exist: a count of 5 with three elements keeps 3,
  // and a negative count keeps none.
  const int keep = std::clamp<int>(address.count, 0, static_cast<int>(layouts.elements.size()));
  address.first = 0;
  address.count = static_cast<std::int16_t>(keep);
  // Cutting the tail keeps the right elements because the address layout's come first in the list.
  layouts.elements.resize(static_cast<std::size_t>(keep));
  layouts.count = 0;
  layouts.selected = 255;
  // Clears entries 0 to 14 and stops short of the address entry, 15, whose name and size are kept.
  for (int i = 0; i < o::kMaxCardLayouts + 1; ++i) layouts.entries[i] = LayoutEntry{};
  // Entry 0 gets a name, size and field order to begin with, but no elements, and it is not
  // counted as a layout while the count is 0.
  LayoutEntry& first = layouts.entries[0];
  first.SetName(defaultName);
  first.width = 2.5;
  first.height = 1.5;
  for (int i = 0; i < 4; ++i) first.ordinals[i] = static_cast<std::uint8_t>(i);
}

}  // namespace labels
