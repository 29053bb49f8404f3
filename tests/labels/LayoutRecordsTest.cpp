/*
 * Checks the binary form of label format files, envelope layout files and the card part with its
 * item. SampleFormat and TwoDesigns supply good input; the tests encode it, look at fixed offsets,
 * decode it again, or patch bytes and expect a refusal. A format file is 10 header bytes plus 144
 * a record; an envelope file is 12 header bytes, 64 entries of 80 and 380 for each element.
 * Element totals must agree with the counts in the entries, so test data has to keep both in step.
 */
#include "labels/LayoutRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace labels;
constexpr const char* kTag = "HVLAY1";

// rows1 and columns1 hold the number less one, so 9 and 2 mean ten rows of three labels.
LabelFormatRecord SampleFormat(const char* name) {
  LabelFormatRecord r = DefaultLabelFormat(name);
  r.rows1 = 9;
  r.columns1 = 2;
  r.sheetType = 4;
  r.binding = 2;
  r.twoSided = 1;
  r.sheetLeft = 0.1875;
  return r;
}

EnvelopeLayoutFile TwoDesigns() {
  EnvelopeLayoutFile f = DefaultEnvelopeLayout("Default", "Me\rStreet", "AIR", "Sans");
  f.count = 2;
  f.selected = 1;
  f.entries[1] = f.entries[0];
  f.entries[1].SetName("Second");
  // The default design owns elements 0 to 3. The second starts at 4 with two more, so the counts
  // add up to 4 + 2 = 6, the size of elements after the two pushes.
  f.entries[1].first = 4;
  f.entries[1].count = 2;
  f.elements.push_back(f.elements[2]);
  f.elements.push_back(f.elements[3]);
  return f;
}

TEST(LabelsLayoutRecords, RecordsHaveTheStoredSizesAndOffsets) {
  LayoutElement e;
  e.kind = kKindFieldList;
  e.fieldCount = 3;
  e.left = 10; e.top = 20; e.right = 300; e.bottom = 400;
  e.pointSize = 14; e.weight = 700; e.textFlags = 5; e.colour = 0x00FF8040;
  e.SetFace("Sans");
  std::uint8_t p[offsets::kElementBytes] = {};
  EncodeElement(e, p);
  std::int32_t v;
  std::memcpy(&v, p + 292, 4); EXPECT_EQ(v, 10);
  std::memcpy(&v, p + 312, 4); EXPECT_EQ(v, 14);
  std::memcpy(&v, p + 372, 4); EXPECT_EQ(v, 5);
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 336), "Sans");
  // The colour takes the last four of the 380 bytes, low byte first, so 0x00FF8040 starts with
  // 0x40.
  EXPECT_EQ(p[376], 0x40);
  LabelFormatRecord r = SampleFormat("A");
  std::uint8_t q[offsets::kFormatBytes] = {};
  EncodeFormat(r, q);
  EXPECT_EQ(q[132], 9);
  EXPECT_EQ(q[136], 4);
  EXPECT_EQ(q[143], 2);
  double d;
  std::memcpy(&d, q + 100, 8);
  EXPECT_EQ(d, 0.1875);
}

TEST(LabelsLayoutRecords, BothFilesAndTheCardPartRoundTripByteForByte) {
  LabelFormatFile formats;
  formats.records = {SampleFormat("Letter 3x10"), SampleFormat("A4 3x8")};
  formats.selected = 1;
  const std::string fb = EncodeLabelFormatFile(formats, kTag);
  ASSERT_EQ(fb.size(), 10u + 2 * 144);
  LabelFormatFile back;
  ASSERT_EQ(DecodeLabelFormatFile(fb, kTag, back), kLayoutOk);
  EXPECT_EQ(EncodeLabelFormatFile(back, kTag), fb);

  const EnvelopeLayoutFile env = TwoDesigns();
  const std::string eb = EncodeEnvelopeLayoutFile(env, kTag);
  ASSERT_EQ(eb.size(), 5132u + 6 * 380);
  EnvelopeLayoutFile envBack;
  ASSERT_EQ(DecodeEnvelopeLayoutFile(eb, kTag, envBack), kLayoutOk);
  EXPECT_EQ(EncodeEnvelopeLayoutFile(envBack, kTag), eb);

  CardLayouts card;
  card.count = 1;
  card.selected = 0;
  // Entry 15 is the address layout. It is outside count, yet its element is part of the total and
  // comes first, so entry 0 begins at element 1.
  card.entries[15].count = 1;
  card.entries[0].SetName("Address");
  card.entries[0].first = 1;
  card.entries[0].count = 1;
  card.entries[0].width = 2.625;
  card.entries[0].height = 1;
  card.elements = {env.elements[1], env.elements[1]};
  std::uint8_t part[offsets::kCardPartBytes] = {};
  EncodeCardLayoutPart(card, part);
  const std::string item = EncodeCardLayoutItem(card);
  CardLayouts cardBack;
  ASSERT_EQ(DecodeCardLayouts(part, item, cardBack), kLayoutOk);
  std::uint8_t part2[offsets::kCardPartBytes] = {};
  EncodeCardLayoutPart(cardBack, part2);
  EXPECT_EQ(std::memcmp(part, part2, sizeof part), 0);
  EXPECT_EQ(EncodeCardLayoutItem(cardBack), item);
}

TEST(LabelsLayoutRecords, TheDefaultEnvelopeDesignIsSavedWithNoDesignsAndReadBackTheSame) {
  const EnvelopeLayoutFile def = DefaultEnvelopeLayout("Default", "Return", "Mark", "Sans");
  const std::string bytes = EncodeEnvelopeLayoutFile(def, kTag);
  // No design is counted, but entry 0 and its four elements are still stored, so the decoder has
  // to read them with a count of 0.
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 0);
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 4);
  EnvelopeLayoutFile back;
  ASSERT_EQ(DecodeEnvelopeLayoutFile(bytes, kTag, back), kLayoutOk);
  ASSERT_EQ(back.elements.size(), 4u);
  EXPECT_EQ(back.elements[0].Text(), "Return");
  EXPECT_EQ(back.elements[1].kind, kKindFieldList);
  EXPECT_EQ(back.elements[1].left, 240);   // 2.5 in at 96 units an inch
  EXPECT_EQ(back.elements[1].bottom, 312);
  EXPECT_EQ(back.elements[3].weight, 900);
  EXPECT_EQ(back.entries[0].width, 6.5);
}

TEST(LabelsLayoutRecords, DamagedFilesGiveTheirCodes) {
  LabelFormatFile formats;
  formats.records = {SampleFormat("A")};
  const std::string good = EncodeLabelFormatFile(formats, kTag);
  // The value is a double so that one table can hold bytes, 16-bit numbers, NaN and infinity;
  // width says how many bytes are overwritten.
  struct Case { const char* what; std::size_t at; int width; double value; int code; };
  // Offsets written as 10 + n lie in the single record. A count of 64 is a bad file although the
  // data is too short as well, so the limit is tested before the length. A count of 2 is within
  // the limit but needs 10 + 288 bytes where 154 exist, so it is short.
  const Case cases[] = {
      {"count above 63", 8, 1, 64, kLayoutBadFile},
      {"count beyond the file", 8, 1, 2, kLayoutShort},
      {"rows out of range", 10 + 132, 2, 60, kLayoutBadFile},
      {"columns out of range", 10 + 134, 2, 4, kLayoutBadFile},
      {"sheet type 0", 10 + 136, 2, 0, kLayoutBadFile},
      {"sheet type 7", 10 + 136, 2, 7, kLayoutBadFile},
      {"binding 3", 10 + 143, 1, 3, kLayoutBadFile},
      {"negative margin", 10 + 36, 8, -0.5, kLayoutBadFile},
      {"margin over 22 inches", 10 + 52, 8, 22.5, kLayoutBadFile},
      {"not a number", 10 + 68, 8, std::numeric_limits<double>::quiet_NaN(), kLayoutBadFile},
      {"infinite gap", 10 + 76, 8, std::numeric_limits<double>::infinity(), kLayoutBadFile},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    if (c.width == 8) std::memcpy(bad.data() + c.at, &c.value, 8);
    else if (c.width == 2) { const auto v = static_cast<std::int16_t>(c.value); std::memcpy(bad.data() + c.at, &v, 2); }
    else bad[c.at] = static_cast<char>(static_cast<int>(c.value));
    LabelFormatFile out;
    EXPECT_EQ(DecodeLabelFormatFile(bad, kTag, out), c.code) << c.what;
  }
  std::string unterminated = good;
  // Fills the whole 36-byte name and leaves no terminating zero.
  std::memset(unterminated.data() + 10, 'x', 36);
  LabelFormatFile out;
  EXPECT_EQ(DecodeLabelFormatFile(unterminated, kTag, out), kLayoutBadFile);
  EXPECT_EQ(DecodeLabelFormatFile(good.substr(0, 9), kTag, out), kLayoutShort);
  EXPECT_EQ(DecodeLabelFormatFile(good, "OTHER", out), kLayoutBadFile);
  std::string selected = good;
  selected[9] = 40;
  ASSERT_EQ(DecodeLabelFormatFile(selected, kTag, out), kLayoutOk);
  EXPECT_EQ(out.selected, 0) << "a selection past the records is clamped";
}

TEST(LabelsLayoutRecords, DamagedEnvelopeFilesAndCardPartsAreRefused) {
  const std::string good = EncodeEnvelopeLayoutFile(TwoDesigns(), kTag);
  struct Case { const char* what; std::size_t at; std::int32_t value; int width; };
  // Within an entry the element count is at 36, the first element at 38 and the width at 40.
  const std::size_t e1 = 12 + 80;  // entry 1
  const std::size_t el = 5132;     // element 0
  // The good file has 4 + 2 = 6 elements, so totals of 7 and 5 both break the sum. A first of 5
  // with two elements would end at 7. The field count is patched in element 1 because that is the
  // field list.
  const Case cases[] = {
      {"total above the sum of counts", 10, 7, 2},
      {"total below the sum of counts", 10, 5, 2},
      {"first + count beyond the total", e1 + 38, 5, 2},
      {"more than 24 elements", e1 + 36, 25, 2},
      {"negative first", e1 + 38, -1, 2},
      {"kind 0", el, 0, 4},
      {"kind 9", el, 9, 4},
      {"field list of 25 fields", el + 380 + 288, 25, 4},
      {"layout narrower than 0.1 inch", e1 + 40, 0, 8},
      {"designs above 63", 8, 64, 1},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    if (c.width == 8) { const double d = c.value; std::memcpy(bad.data() + c.at, &d, 8); }
    else if (c.width == 4) std::memcpy(bad.data() + c.at, &c.value, 4);
    else if (c.width == 2) { const auto v = static_cast<std::int16_t>(c.value); std::memcpy(bad.data() + c.at, &v, 2); }
    else bad[c.at] = static_cast<char>(c.value);
    EnvelopeLayoutFile out;
    // A total of 7 also asks for more bytes than the file has, so the test requires a refusal and
    // leaves the code open.
    EXPECT_NE(DecodeEnvelopeLayoutFile(bad, kTag, out), kLayoutOk) << c.what;
  }
  std::string unterminated = good;
  // The text takes 260 bytes, from 28 up to the field count at 288; filling it removes the
  // terminating zero.
  std::memset(unterminated.data() + el + 28, 'x', 260);
  EnvelopeLayoutFile out;
  EXPECT_EQ(DecodeEnvelopeLayoutFile(unterminated, kTag, out), kLayoutBadFile);
  EXPECT_EQ(DecodeEnvelopeLayoutFile(good.substr(0, good.size() - 1), kTag, out), kLayoutShort);

  CardLayouts card;
  card.entries[15].count = 2;
  card.elements = {TwoDesigns().elements[0], TwoDesigns().elements[1]};
  std::uint8_t part[offsets::kCardPartBytes] = {};
  EncodeCardLayoutPart(card, part);
  const std::string item = EncodeCardLayoutItem(card);
  CardLayouts back;
  ASSERT_EQ(DecodeCardLayouts(part, item, back), kLayoutOk);
  EXPECT_EQ(DecodeCardLayouts(part, item.substr(0, 500), back), kLayoutShort);
  part[0] = 15;  // more than 14 label layouts
  EXPECT_EQ(DecodeCardLayouts(part, item, back), kLayoutBadFile);
  part[0] = 1;   // a label layout whose elements are not counted in the total
  EXPECT_EQ(DecodeCardLayouts(part, item, back), kLayoutBadFile);
}

TEST(LabelsLayoutRecords, DefaultCardLayoutsKeepTheAddressLayout) {
  CardLayouts card;
  card.count = 1;
  card.selected = 0;
  // The address layout in entry 15 owns elements 0 and 1, and entry 0 owns element 2. Making the
  // defaults must drop just that third element.
  card.entries[15].count = 2;
  card.entries[0].count = 1;
  card.entries[0].first = 2;
  card.elements.resize(3);
  card.elements[0].SetText("addr");
  MakeDefaultCardLayouts(card, "Default");
  EXPECT_EQ(card.count, 0);
  EXPECT_EQ(card.selected, 255);
  EXPECT_EQ(card.elements.size(), 2u);
  EXPECT_EQ(card.elements[0].Text(), "addr");
  EXPECT_EQ(card.entries[15].count, 2);
  EXPECT_EQ(card.entries[0].Name(), "Default");
  EXPECT_EQ(card.entries[0].count, 0);
  EXPECT_EQ(card.entries[0].width, 2.5);
  EXPECT_EQ(card.entries[0].ordinals[3], 3);
}

TEST(LabelsLayoutRecords, RandomlyDamagedFilesNeverCrash) {
  const std::string formats = EncodeLabelFormatFile(LabelFormatFile{0, {SampleFormat("A"), SampleFormat("B")}}, kTag);
  const std::string env = EncodeEnvelopeLayoutFile(TwoDesigns(), kTag);
  std::mt19937 rng(1234);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string f = formats, e = env;
    for (int k = 0; k < 1 + round % 6; ++k) {
      f[rng() % f.size()] = static_cast<char>(rng());
      e[rng() % e.size()] = static_cast<char>(rng());
    }
    // The remainder is smaller than the size, so the cut loses at least one byte and can leave
    // none.
    if (round % 7 == 0) f.resize(rng() % f.size());
    if (round % 5 == 0) e.resize(rng() % e.size());
    LabelFormatFile fo;
    EnvelopeLayoutFile eo;
    CardLayouts co;
    if (DecodeLabelFormatFile(f, kTag, fo) == kLayoutOk) {
      LabelFormatFile again;
      EXPECT_EQ(DecodeLabelFormatFile(EncodeLabelFormatFile(fo, kTag), kTag, again), kLayoutOk);
    } else {
      ++refused;
    }
    refused += DecodeEnvelopeLayoutFile(e, kTag, eo) != kLayoutOk;
    std::uint8_t part[offsets::kCardPartBytes];
    // Offset 8 skips the tag, so the design count lands where the part keeps its own count. The
    // size test stops the unsigned subtraction from wrapping.
    std::memcpy(part, e.data() + 8, std::min<std::size_t>(sizeof part, e.size() > 8 ? e.size() - 8 : 0));
    // substr throws when the start is past the end, so shorter input passes an empty view.
    refused += DecodeCardLayouts(part, e.size() > 5132 ? std::string_view(e).substr(5132) : std::string_view(), co) != kLayoutOk;
    // Whatever is accepted writes back as sound records.
    if (DecodeEnvelopeLayoutFile(e, kTag, eo) == kLayoutOk) {
      for (const auto& el : eo.elements) EXPECT_TRUE(IsSoundElement(el));
    }
  }
  // Three decoders over 3000 rounds can refuse at most 9000 times; more than 1000 shows that the
  // damage does reach checked fields.
  EXPECT_GT(refused, 1000);
}

}  // namespace
