// The stored records of labels and envelopes (label formats, layout entries, layout elements)
// and the three containers that hold them: the label format file, the envelope design file and
// the layout part of a card file's CardLayoutBlock. Every byte of a record has a field here,
// so a record read and written again is the same bytes. Layout units are 1/96 inch.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labels/LayoutRecordOffsets.h"

namespace labels {

// The layer's fixed screen resolution, the unit of layout rectangles.
inline constexpr int kLayoutResolution = 96;

// Failure codes kept in the label job.
enum LayoutCode : int {
  kLayoutOk = 1,
  kLayoutBadFile = -1,    // cannot be opened, wrong tag, or damaged content
  kLayoutNoMemory = -2,
  kLayoutShort = -3,      // a read or write came short
  kLayoutNoTemp = -4,     // the replacement could not be made
  kLayoutMissing = -5,
};

struct LabelFormatRecord {
  std::array<char, 36> name{};
  // Inches.
  double blockTop = 0.5, blockBottom = 0.5, blockLeft = 0.5, blockRight = 0.5;
  double rowGap = 0.2, columnGap = 0.2;
  double sheetTop = 0, sheetBottom = 0, sheetLeft = 0, sheetRight = 0;
  double blockRowGap = 0, blockColumnGap = 0;
  std::int16_t rows1 = 3;      // rows less one
  std::int16_t columns1 = 1;   // columns less one
  std::int16_t sheetType = 1;  // 1-6
  std::uint8_t shiftSecond = 0, twoSided = 0, swapLeftRight = 0, swapTopBottom = 0, backReversed = 0;
  std::uint8_t binding = 0;

  int Rows() const { return rows1 + 1; }
  int Columns() const { return columns1 + 1; }
  std::string Name() const;
  void SetName(std::string_view text);
};

struct LayoutEntry {
  std::array<char, 35> name{};
  std::uint8_t sortField = 0;  // 128 or more: the card file's own order
  std::int16_t count = 0;
  std::int16_t first = 0;
  double width = 0, height = 0;  // inches
  std::array<std::uint8_t, 24> ordinals{};

  std::string Name() const;
  void SetName(std::string_view text);
};

enum ElementKind : std::int32_t {
  kKindText = 1, kKindFieldList = 2, kKindCentredLine = 3, kKindLibraryText = 4,
  kKindFrame = 5, kKindVerticalRule = 6, kKindHorizontalRule = 7, kKindRoundFrame = 8,
};

// Text flags of kinds 1 and 2.
inline constexpr std::int32_t kTextCentre = 1, kTextRight = 2, kTextMiddle = 4;
// The byte that marks a field's place in a field-list template.
inline constexpr char kFieldMarker = 127;

struct LayoutElement {
  std::int32_t kind = 0;
  std::array<std::uint8_t, 24> fields{};
  std::array<char, 260> text{};
  std::int32_t fieldCount = 0;  // kind 2; line thickness for kinds 5-8
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  // The font description (72 bytes from here).
  std::int32_t fontSlot = 0;
  std::int32_t pointSize = 0;
  std::int32_t weight = 0;
  std::array<std::uint8_t, 16> fontAttributes{};  // escapement, italic, underline, strike-out, character set...
  std::array<char, 32> face{};
  std::array<std::uint8_t, 4> kept{};
  std::int32_t textFlags = 0;
  std::uint32_t colour = 0;

  std::string Text() const;
  void SetText(std::string_view text);
  std::string Face() const;
  void SetFace(std::string_view text);
};

// Record codecs; `p` holds at least the record's size.
LabelFormatRecord DecodeFormat(const std::uint8_t* p);
void EncodeFormat(const LabelFormatRecord& r, std::uint8_t* p);
LayoutEntry DecodeEntry(const std::uint8_t* p);
void EncodeEntry(const LayoutEntry& e, std::uint8_t* p);
LayoutElement DecodeElement(const std::uint8_t* p);
void EncodeElement(const LayoutElement& e, std::uint8_t* p);

// Values a loaded record must hold; false names a damaged record.
bool IsSoundFormat(const LabelFormatRecord& r);
bool IsSoundElement(const LayoutElement& e);
// An entry's size and element run within `total` elements.
bool IsSoundEntry(const LayoutEntry& e, int total);

// The label format file.
struct LabelFormatFile {
  std::uint8_t selected = 255;
  std::vector<LabelFormatRecord> records;  // at most 63
};
// The envelope design file. `count` 0 means only the default design, entry 0, exists.
struct EnvelopeLayoutFile {
  std::uint8_t count = 0;
  std::uint8_t selected = 0;
  std::array<LayoutEntry, offsets::kEnvelopeEntries> entries{};
  std::vector<LayoutElement> elements;
  // The entries that hold designs: count, or 1 for the default design alone.
  int DesignsInUse() const { return count == 0 ? 1 : count; }
};
// The layout part of the card file's CardLayoutBlock and its element item.
struct CardLayouts {
  std::uint8_t count = 0;       // label layouts, 0-14
  std::uint8_t selected = 255;
  std::array<LayoutEntry, offsets::kCardEntrySlots> entries{};  // 15 = the address layout
  std::vector<LayoutElement> elements;  // the address layout's first
};

int MaxFormatRecords();  // 63

// Decoding checks everything (counts against the bytes present, ranges, terminated texts) and
// gives kLayoutOk, kLayoutBadFile or kLayoutShort; `out` is only set on success. The
// selection is clamped, never refused.
int DecodeLabelFormatFile(std::string_view bytes, std::string_view tag, LabelFormatFile& out);
std::string EncodeLabelFormatFile(const LabelFormatFile& file, std::string_view tag);
int DecodeEnvelopeLayoutFile(std::string_view bytes, std::string_view tag, EnvelopeLayoutFile& out);
std::string EncodeEnvelopeLayoutFile(const EnvelopeLayoutFile& file, std::string_view tag);
// `part` is the 1,284-byte layout part of the block, `item` the element item's bytes.
int DecodeCardLayouts(const std::uint8_t* part, std::string_view item, CardLayouts& out);
void EncodeCardLayoutPart(const CardLayouts& layouts, std::uint8_t* part);
std::string EncodeCardLayoutItem(const CardLayouts& layouts);

// Defaults. `defaultName` is the resource's name of a default format or layout, `returnText`
// and `markText` the default envelope's two texts, `face` the design's sans-serif face.
LabelFormatRecord DefaultLabelFormat(std::string_view defaultName);
EnvelopeLayoutFile DefaultEnvelopeLayout(std::string_view defaultName, std::string_view returnText,
                                         std::string_view markText, std::string_view face);
// Keeps the address layout (entry 15 and its elements); drops every label layout.
void MakeDefaultCardLayouts(CardLayouts& layouts, std::string_view defaultName);

}  // namespace labels
