/*
 * Checks the drawing that a label print rests on: fonts made from a packed description, wrapped
 * and clipped text, the elements of a label, and an envelope drawn through the PLATE module's
 * exports. Most tests draw into the fixture's small white bitmap and count dark pixels, both where
 * something must appear and where nothing may. Others compare measured rectangles, or read a
 * layout block back after building it.
 */
#include "labels/ui/LabelRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "labels/LayoutEditing.h"
#include "labels/ui/LayoutBlocks.h"
#include "platform/maker/ui/LayoutLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"

namespace {

using namespace labels;

class LabelsRender : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, 400, 200);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, 400, 200};
    // The bitmap has to start white, or DarkPixels would count more than the test has drawn.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    font_ = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                        PROOF_QUALITY, 0, "Sans Serif");
    oldFont_ = SelectObject(dc_, font_);
  }
  void TearDown() override {
    // GDI does not delete an object that is still selected into a device context, so the old font
    // and bitmap go back in first.
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // The right and bottom edges are left out, as in GDI, so neighbouring rectangles share no pixel.
  // Parts beyond the bitmap are skipped, and faint edge pixels of 128 or lighter do not count.
  int DarkPixels(const RECT& r) {
    const QImage image = hv::test::GrabDc(dc_);
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image.height()); ++y)
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image.width()); ++x)
        n += qGray(image.pixel(x, y)) < 128;
    return n;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr, oldFont_ = nullptr;
};

TEST_F(LabelsRender, TheFontDescriptionKeepsEscapementStylesAndCharacterSet) {
  std::uint8_t d[maker::kFontDescriptionBytes] = {};
  const std::int32_t points = 12, weight = 700, escapement = 2700;
  std::memcpy(d + maker::kFontPointSizeAt, &points, 4);
  std::memcpy(d + maker::kFontWeightAt, &weight, 4);
  std::memcpy(d + maker::kFontEscapementAt, &escapement, 4);
  d[maker::kFontItalicAt] = 1;
  d[maker::kFontUnderlineAt] = 1;
  d[maker::kFontStrikeOutAt] = 1;
  d[maker::kFontCharSetAt] = 128;
  std::strcpy(reinterpret_cast<char*>(d + maker::kFontFaceAt), "Sans Serif");
  // Without a device context the size follows the screen: 12 points x 96 / 72 = 16. The height is
  // negative because LOGFONT marks a character height, as opposed to a cell height, that way.
  HFONT font = maker::PlateCreateFont(nullptr, d);
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfEscapement, 2700);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_TRUE(lf.lfStrikeOut);
  EXPECT_EQ(lf.lfCharSet, 128);
  EXPECT_STREQ(lf.lfFaceName, "Sans Serif");
  EXPECT_EQ(lf.lfHeight, -16) << "12 points at the screen's 96 units an inch";
  DeleteObject(font);
  // The module exports it by ordinal; the edit dialogs answer 0 until they are built.
  HMODULE plate = LoadLibraryA("PLATE");
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(GetProcAddress(plate, MAKEINTRESOURCEA(8)), reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&maker::PlateCreateFont)));
  EXPECT_NE(GetProcAddress(plate, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(maker::PlateEditLayout(nullptr, nullptr, nullptr, nullptr), 0);
  FreeLibrary(plate);
}

TEST_F(LabelsRender, ATabPrintsAsFourBlanks) {
  RECT a{0, 0, 400, 100}, b{0, 0, 400, 100};
  // With kMeasureOnly nothing is drawn; the measured size comes back in the rectangle, which is
  // why each text needs its own.
  DrawLabelWrappedText(dc_, nullptr, "Ab\tCd", -1, a, kMeasureOnly);
  DrawLabelWrappedText(dc_, nullptr, "Ab    Cd", -1, b, kMeasureOnly);
  EXPECT_GT(a.right, 0);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
}

TEST_F(LabelsRender, TextStopsAtTheLastLineThatFitsButTheFirstAlwaysPrints) {
  RECT tiny{10, 10, 200, 16};  // lower than one line
  DrawLabelWrappedText(dc_, nullptr, "Hello\rWorld", -1, tiny, 0);
  EXPECT_GT(DarkPixels(tiny), 0) << "the first line prints, clipped";
  EXPECT_EQ(DarkPixels(RECT{0, 16, 400, 200}), 0) << "nothing outside the rectangle";
  // Characters are 16 pixels high, so 40 pixels hold two of the four lines. The third must be left
  // out altogether instead of showing its upper part.
  RECT two{10, 50, 390, 50 + 40};
  DrawLabelWrappedText(dc_, nullptr, "One\rTwo\rThree\rFour", -1, two, 0);
  EXPECT_GT(DarkPixels(RECT{10, 50, 390, 90}), 0);
  EXPECT_EQ(DarkPixels(RECT{0, 90, 400, 200}), 0);
}

TEST_F(LabelsRender, AWordWiderThanTheElementStaysOnItsLineClipped) {
  // Only 50 pixels wide but 140 high: there is room for more lines, so empty space below the first
  // shows that the word was not broken.
  RECT r{10, 10, 60, 150};
  DrawLabelWrappedText(dc_, nullptr, "Extraordinarily", -1, r, 0);
  EXPECT_GT(DarkPixels(RECT{10, 10, 60, 40}), 0);
  EXPECT_EQ(DarkPixels(RECT{60, 0, 400, 200}), 0) << "clipped at the element's edge";
  EXPECT_EQ(DarkPixels(RECT{0, 40, 60, 200}), 0) << "not broken inside the word";
}

// Texts are matched to field lists by their order on the card. A list that is not drawn must still
// use up its text, or the second list would print the first one's.
TEST_F(LabelsRender, FieldListsOutsideTheLabelKeepTheirTextsInOrder) {
  LabelScratchFile scratch;
  ASSERT_TRUE(scratch.Open());
  CollectedLabels labels;
  labels.fieldLists = 2;
  labels.refs.resize(2);
  ASSERT_TRUE(scratch.Write("FIRSTFIRSTFIRSTFIRST", labels.refs[0]));
  ASSERT_TRUE(scratch.Write("Second", labels.refs[1]));
  labels.index.push_back({0, "", ""});
  std::vector<PrintElement> card(2);
  card[0].kind = card[1].kind = kKindFieldList;
  card[0].rect = {500, 500, 600, 600};  // outside the label
  card[1].rect = {2, 2, 150, 40};
  card[1].colour = 0;
  LabelDrawContext c{dc_, nullptr, &card, &labels, &scratch, false};
  DrawLabel(c, RECT{0, 0, 200, 100}, 0);
  RECT measuredSecond{0, 0, 400, 100};
  DrawLabelWrappedText(dc_, nullptr, "Second", -1, measuredSecond, kMeasureOnly);
  // The second list drew its own text, not the first one's longer one.
  const int darkBeyond = DarkPixels(RECT{2 + measuredSecond.right + 2, 2, 150, 40});
  EXPECT_GT(DarkPixels(RECT{2, 2, 150, 40}), 0);
  EXPECT_EQ(darkBeyond, 0);
}

TEST_F(LabelsRender, TheLayoutLibraryDrawsAnEnvelopeWithTheCardLayoutInItsBox) {
  LayoutElement list;
  list.kind = kKindFieldList;
  list.SetText(std::string(1, kFieldMarker) + "\r" + std::string(1, kFieldMarker));
  list.fields[0] = 0;
  list.fields[1] = 1;
  list.fieldCount = 2;
  list.right = 230;
  list.bottom = 160;
  list.fontSlot = 1;
  list.pointSize = 12;
  list.SetFace("Sans Serif");
  std::array<std::uint8_t, 24> ordinals{};
  ordinals[0] = 0xFF;
  HGLOBAL card = BuildLayoutBlock("Address", 2.5, 1.75, 1, {list}, ordinals, {"Name: given first", "Street"});
  ASSERT_NE(card, nullptr);
  const EnvelopeLayoutFile design = DefaultEnvelopeLayout("Default", "Sender", "PRIORITY", "Sans Serif");
  HGLOBAL envelope = BuildLayoutBlock("Default", 6.5, 4.0, 0, design.elements, design.entries[0].ordinals, {});
  ASSERT_NE(envelope, nullptr);
  {
    // Names and ordinals are global memory handles of their own inside the block, so each is
    // locked separately. Names sit in slots of 24 bytes, hence names + 24 for the second.
    auto* b = static_cast<maker::LayoutBlock*>(GlobalLock(card));
    auto* names = static_cast<const char*>(GlobalLock(b->fieldNames));
    EXPECT_STREQ(names, "Name") << "cut at the colon";
    EXPECT_STREQ(names + 24, "Street");
    auto* values = static_cast<const std::int32_t*>(GlobalLock(b->ordinals));
    EXPECT_EQ(values[0], -1) << "ordinal bytes are sign-extended";
    GlobalUnlock(b->ordinals);
    GlobalUnlock(b->fieldNames);
    GlobalUnlock(card);
  }
  HMODULE plate = LoadLibraryA("PLATE");
  ASSERT_NE(plate, nullptr);
  using DrawLayout = int (*)(HDC, const RECT*, HGLOBAL, HGLOBAL);
  // GetProcAddress knows nothing of parameters, so DrawLayout has to be kept in step with the
  // exported function by hand.
  auto draw = reinterpret_cast<DrawLayout>(reinterpret_cast<void (*)()>(GetProcAddress(plate, MAKEINTRESOURCEA(14))));
  ASSERT_NE(draw, nullptr);
  // 6.5 by 4 inches at 60 units make 390 by 240. The bitmap ends at 200, so the checked areas stay
  // above that. The addressee box, 2.5 to 5.0 by 1.5 to 3.25 inches, becomes 150 to 300 by 90 to
  // 195, and the check stays two pixels inside.
  const RECT all{0, 0, 390, 240};  // 60 units an inch
  EXPECT_EQ(draw(dc_, &all, envelope, card), 1);
  EXPECT_GT(DarkPixels(RECT{152, 92, 298, 193}), 0) << "the card layout in the addressee box";
  EXPECT_GT(DarkPixels(RECT{30, 15, 150, 60}), 0) << "the return address";
  EXPECT_GT(DarkPixels(RECT{315, 15, 360, 60}), 0) << "the stamp frame";
  EXPECT_EQ(DarkPixels(RECT{300, 100, 390, 170}), 0);
  hv::test::SavePng(hv::test::GrabDc(dc_), "layout_library_envelope.png");
  FreeLibrary(plate);

  EditedLayout back;
  // Reading comes after drawing, so it also shows that the draw call left the card's block usable.
  ASSERT_TRUE(ReadLayoutBlock(card, back));
  ASSERT_EQ(back.elements.size(), 1u);
  EXPECT_EQ(back.elements[0].Text(), list.Text());
  EXPECT_EQ(back.elements[0].fontSlot, 1);
  EXPECT_EQ(back.ordinals[0], 0xFF);
  EXPECT_EQ(back.name, "Address");
  ReleaseLayout(card);
  ReleaseLayout(envelope);
}

}  // namespace
