// Memory metafiles keep their calls as records: the kinds and parameters a known recording
// holds, and a replay, whole or record by record, that draws what the calls drew themselves at
// two scales of the target's mapping.
#include <QImage>
#include <cstring>
#include <string>
#include <vector>

#include "WinTestFixture.h"
#include "platform/win/MetaRecordKinds.h"
#include "platform/win/Printers.h"

namespace {

// Puts one sample page through a memory metafile and compares what the recording holds and draws
// with the same calls made directly. DrawPage is the shared script: Record runs it on a metafile
// context, and the scale test on a bitmap as well. MakeTarget builds the bitmaps and Finish turns
// them into images and frees them, so a target's context must be questioned before Finish. Collect
// reads records without drawing, while PlayAndCount plays them one at a time. The fixture owns the
// pen, font and brush that the page selects.
class PlatformWinMetafileRecords : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    LOGFONTA lf{};
    lf.lfHeight = -150;
    std::strcpy(lf.lfFaceName, "Arial");
    font_ = CreateFontIndirectA(&lf);
    pen_ = CreatePen(PS_SOLID, 20, RGB(200, 0, 0));
    brush_ = CreateSolidBrush(RGB(0, 0, 160));
  }
  void TearDown() override {
    DeleteObject(font_);
    DeleteObject(pen_);
    DeleteObject(brush_);
    WinTest::TearDown();
  }
  // A page of the kinds of calls page writers make, in units of a 300 dpi printer.
  void DrawPage(HDC dc) {
    // The save here and the restore near the end bracket the state changes. The last box shows it:
    // at 1300 to 1500 it lies outside the 600-wide clip and would be lost if the clip still held.
    SaveDC(dc);
    SelectObject(dc, pen_);
    SetTextColor(dc, RGB(0, 120, 0));
    MoveToEx(dc, 100, 100, nullptr);
    LineTo(dc, 1500, 100);
    SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 120, 160, "Halvern", 7);
    SelectObject(dc, pen_);
    const RECT band{100, 300, 1500, 330};
    FillRect(dc, &band, brush_);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 200, 400, 900, 800);
    // Cuts what follows at x 600: the ellipse from 300 to 1200 shows only its left part, and the
    // word in the box starting at 1000 is cut away whole.
    IntersectClipRect(dc, 0, 0, 600, 2000);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    RECT box{1000, 450, 1500, 560};
    DrawTextA(dc, "Wednesday", -1, &box, DT_SINGLELINE | DT_CENTER);
    Ellipse(dc, 300, 900, 1200, 1300);
    RestoreDC(dc, -1);
    RECT after{1300, 1300, 1500, 1500};
    FillRect(dc, &after, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  // A bitmap whose mapping puts 1,000 logical units on 100 * scale pixels.
  struct Target {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
  };
  Target MakeTarget(HDC screen, int scale) {
    Target t;
    t.dc = CreateCompatibleDC(screen);
    t.bmp = CreateCompatibleBitmap(screen, 160 * scale, 160 * scale);
    t.old = SelectObject(t.dc, t.bmp);
    // Filled while one unit is still one pixel. Once the extents are set, 160 units would cover
    // only 16 pixels at scale 1 and leave the rest unpainted.
    PatBlt(t.dc, 0, 0, 160 * scale, 160 * scale, WHITENESS);
    // The mode comes before the extents because GDI ignores extents set under its fixed mapping
    // modes.
    SetMapMode(t.dc, MM_ANISOTROPIC);
    SetWindowExtEx(t.dc, 1000, 1000, nullptr);
    SetViewportExtEx(t.dc, 100 * scale, 100 * scale, nullptr);
    return t;
  }
  QImage Finish(Target& t) {
    QImage img = hv::test::BitmapImage(t.bmp);
    SelectObject(t.dc, t.old);
    DeleteObject(t.bmp);
    DeleteDC(t.dc);
    return img;
  }
  HMETAFILE Record() {
    // A null name keeps the recording in memory. Closing the context ends it and gives the handle,
    // which the caller frees with DeleteMetaFile.
    HDC meta = CreateMetaFileA(nullptr);
    DrawPage(meta);
    return CloseMetaFile(meta);
  }
  HFONT font_ = nullptr;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
};

struct Seen {
  // The same index in kinds and params stands for the same record.
  std::vector<WORD> kinds;
  std::vector<std::vector<int>> params;
  std::vector<std::string> texts;
};

int Collect(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  seen->kinds.push_back(record->rdFunction);
  std::vector<int> params;
  // rdSize counts 16-bit words, three of them the header, and a parameter is a pair of words, low
  // word first. LineTo(1500, 100) has four parameter words, so a size of 7 gives two ints. An odd
  // last word is dropped.
  for (DWORD i = 0; i + 1 < record->rdSize - 3; i += 2)
    params.push_back(static_cast<int>(record->rdParm[i] | (static_cast<DWORD>(record->rdParm[i + 1]) << 16)));
  seen->params.push_back(params);
  return 1;
}

int PlayAndCount(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  // A record that fails returns 0, which stops the enumeration, so a short count also tells that a
  // record did not play.
  return PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
}

TEST_F(PlatformWinMetafileRecords, ARecordingKeepsEachCallAsARecordOfItsKindAndParameters) {
  HMETAFILE mf = Record();
  ASSERT_TRUE(mf);
  HDC screen = GetDC(nullptr);
  HDC info = CreateCompatibleDC(screen);
  Seen seen;
  ASSERT_TRUE(EnumMetaFile(info, mf, Collect, reinterpret_cast<LPARAM>(&seen)));
  // An object gets its create record at its first use and takes the next slot: pen 0, font 1,
  // brush 2. The checks below index params by position in this list, so a call added to DrawPage
  // shifts those indices and the count of 23 in the replay test.
  const std::vector<WORD> expected{
      META_SAVEDC,           META_CREATEPENINDIRECT,  META_SELECTOBJECT, META_SETTEXTCOLOR,
      META_MOVETO,           META_LINETO,             META_CREATEFONTINDIRECT, META_SELECTOBJECT,
      META_SETBKMODE,        META_EXTTEXTOUT,         META_SELECTOBJECT,  // the pen again: no new object
      META_CREATEBRUSHINDIRECT, META_FILLRECT,        META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,
      META_RECTANGLE,        META_INTERSECTCLIPRECT,  META_SETTEXTALIGN, META_DRAWTEXT,
      META_ELLIPSE,          META_RESTOREDC,          META_CREATEBRUSHINDIRECT, META_FILLRECT};
  ASSERT_EQ(seen.kinds, expected);
  // Parameters in the call's order.
  EXPECT_EQ(seen.params[1], (std::vector<int>{0, PS_SOLID, 20, static_cast<int>(RGB(200, 0, 0))}));
  EXPECT_EQ(seen.params[2], std::vector<int>{0});
  EXPECT_EQ(seen.params[5], (std::vector<int>{1500, 100}));
  EXPECT_EQ(seen.params[10], std::vector<int>{0});
  EXPECT_EQ(seen.params[12], (std::vector<int>{2, 100, 300, 1500, 330}));  // brush slot 2, the band
  EXPECT_EQ(seen.params[15], (std::vector<int>{200, 400, 900, 800}));
  // The -1 keeps its sign because the two words are joined to 32 bits before the cast to int.
  EXPECT_EQ(seen.params[20], std::vector<int>{-1});
  // The text record holds position, options, no box, then the bytes.
  const std::vector<int>& text = seen.params[9];
  ASSERT_GE(text.size(), 10u);
  EXPECT_EQ(text[0], 120);
  EXPECT_EQ(text[1], 160);
  EXPECT_EQ(text[3], 0);
  EXPECT_EQ(text[8], 7);
  std::string bytes(reinterpret_cast<const char*>(&text[9]), 7);
  EXPECT_EQ(bytes, "Halvern");
  DeleteDC(info);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(PlatformWinMetafileRecords, AReplayDrawsWhatTheCallsDrewAtTwoScales) {
  HMETAFILE mf = Record();
  ASSERT_TRUE(mf);
  HDC screen = GetDC(nullptr);
  for (int scale : {1, 3}) {
    Target direct = MakeTarget(screen, scale), whole = MakeTarget(screen, scale), each = MakeTarget(screen, scale);
    DrawPage(direct.dc);
    EXPECT_TRUE(PlayMetaFile(whole.dc, mf));
    int played = 0;
    EXPECT_TRUE(EnumMetaFile(each.dc, mf, PlayAndCount, reinterpret_cast<LPARAM>(&played)));
    EXPECT_EQ(played, 23);
    // The target's state is its own again after a replay.
    EXPECT_EQ(GetTextColor(whole.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(whole.dc), OPAQUE);
    const QImage drawn = Finish(direct), replayed = Finish(whole), stepped = Finish(each);
    EXPECT_EQ(replayed, drawn) << "scale " << scale;
    EXPECT_EQ(stepped, drawn) << "scale " << scale;
    // The page is on it: the red rule, the text, the clipped centred word left out.
    int red = 0, green = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        const QRgb px = drawn.pixel(x, y);
        red += qRed(px) > 150 && qGreen(px) < 80;
        green += qGreen(px) > 80 && qRed(px) < 80 && qBlue(px) < 80;
      }
    // Guards against two blank images comparing equal. At scale 1 the 1400-unit rule is 140 pixels
    // long and its 20-unit pen 2 pixels thick, well over 100.
    EXPECT_GT(red, 100 * scale);
    EXPECT_GT(green, 10 * scale);
  }
  ReleaseDC(nullptr, screen);
  DeleteMetaFile(mf);
}

TEST_F(PlatformWinMetafileRecords, DamagedRecordsArePlayedAsNothingAndNeverReadPastTheirEnd) {
  HDC screen = GetDC(nullptr);
  Target t = MakeTarget(screen, 1);
  HGDIOBJ table[2] = {nullptr, nullptr};
  auto* handles = reinterpret_cast<HANDLETABLE*>(table);
  // Laid out as a METARECORD, but with room for four parameter words where the real type declares
  // one, so the size field can claim less than the memory holds.
  struct {
    DWORD size;
    WORD function;
    WORD parm[4];
  } record{};
  for (WORD kind : {META_LINETO, META_EXTTEXTOUT, META_DRAWTEXT, META_POLYGON, META_POLYPOLYGON, META_SELECTOBJECT,
                    META_CREATEFONTINDIRECT, META_FILLRECT, META_PICTURE, META_DIBCREATEPATTERNBRUSH, WORD{0x7777}}) {
    record.function = kind;
    record.size = 3 + 1;  // one word of parameters: too short for any of them
    record.parm[0] = 0xFFFF;
    EXPECT_FALSE(PlayMetaFileRecord(t.dc, handles, reinterpret_cast<METARECORD*>(&record), 2)) << kind;
  }
  // A select of a slot past the table, and of an empty slot.
  record = {};
  // The size is right this time, so only the slot can be refused. Two words make one number: 5 and
  // 0 read as slot 5, past the table of 2.
  record.size = 3 + 2;
  record.function = META_SELECTOBJECT;
  record.parm[0] = 5;
  EXPECT_FALSE(PlayMetaFileRecord(t.dc, handles, reinterpret_cast<METARECORD*>(&record), 2));
  record.parm[0] = 1;
  EXPECT_FALSE(PlayMetaFileRecord(t.dc, handles, reinterpret_cast<METARECORD*>(&record), 2));
  const QImage img = Finish(t);
  EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
  ReleaseDC(nullptr, screen);
}

TEST_F(PlatformWinMetafileRecords, CallsWithoutRecordsOfTheirOwnArePicturesInTheirPlace) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP square = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ oldBmp = SelectObject(mem, square);
  PatBlt(mem, 0, 0, 4, 4, BLACKNESS);
  HDC meta = CreateMetaFileA(nullptr);
  // One record before and one after the picture show its place in the order. Their short line at
  // the origin keeps clear of the pixels sampled below.
  MoveToEx(meta, 0, 0, nullptr);
  StretchBlt(meta, 500, 500, 200, 200, mem, 0, 0, 4, 4, SRCCOPY);
  LineTo(meta, 10, 0);
  HMETAFILE mf = CloseMetaFile(meta);
  Seen seen;
  ASSERT_TRUE(EnumMetaFile(mem, mf, Collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen.kinds, (std::vector<WORD>{META_MOVETO, META_PICTURE, META_LINETO}));
  Target t = MakeTarget(screen, 1);
  EXPECT_TRUE(PlayMetaFile(t.dc, mf));
  const QImage img = Finish(t);
  // Units 500 to 700 land on pixels 50 to 70 at scale 1, so 60 is inside the square and 75 beyond
  // its right edge.
  EXPECT_EQ(qGray(img.pixel(60, 60)), 0) << "the picture is drawn under the mapping";
  EXPECT_EQ(qGray(img.pixel(75, 60)), 255);
  SelectObject(mem, oldBmp);
  DeleteObject(square);
  DeleteDC(mem);
  DeleteMetaFile(mf);
  ReleaseDC(nullptr, screen);
}

TEST_F(PlatformWinMetafileRecords, BitmapBlitsReplayWhereTheyWereDrawnUnderTheRecordedOrigin) {
  // A 2 by 2 one-bit picture, its top left black, and a black bitmap ANDed on the page: blitted
  // as page headers draw pictures, after the writer moved its origin, and replayed at a preview's
  // scale where drawing them directly puts them.
  const BYTE bits[2][4] = {{0xC0, 0, 0, 0}, {0x40, 0, 0, 0}};  // bottom-up: bottom row white, black
  const OneBitDibInfo info(2, 2);
  const BITMAPINFO* bmi = info.get();
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP square = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ oldBmp = SelectObject(mem, square);
  PatBlt(mem, 0, 0, 4, 4, BLACKNESS);
  enum Call { kStretchDib, kStretchBltAnd };
  for (Call call : {kStretchDib, kStretchBltAnd}) {
    auto draw = [&](HDC dc) {
      // The origin counts in pixels, so on the tenth-scale target the picture starts at 200 / 10 +
      // 20 = 40 across and 20 + 30 = 50 down. The replay target gets this origin from the
      // recording alone.
      SetViewportOrgEx(dc, 20, 30, nullptr);
      if (call == kStretchDib) StretchDIBits(dc, 200, 200, 400, 400, 0, 0, 2, 2, bits, bmi, DIB_RGB_COLORS, SRCCOPY);
      if (call == kStretchBltAnd) StretchBlt(dc, 200, 200, 400, 400, mem, 0, 0, 4, 4, SRCAND);
    };
    HDC meta = CreateMetaFileA(nullptr);
    draw(meta);
    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_TRUE(mf) << call;
    HBITMAP directBmp = CreateCompatibleBitmap(screen, 160, 160), replayBmp = CreateCompatibleBitmap(screen, 160, 160);
    HDC direct = CreateCompatibleDC(screen), replay = CreateCompatibleDC(screen);
    HGDIOBJ oldDirect = SelectObject(direct, directBmp), oldReplay = SelectObject(replay, replayBmp);
    // The AND blit needs white under it: white AND black gives black, while on a black page
    // nothing would show.
    PatBlt(direct, 0, 0, 160, 160, WHITENESS);
    PatBlt(replay, 0, 0, 160, 160, WHITENESS);
    // The page replays at a tenth of its size, as a preview sheet shows it.
    for (HDC dc : {direct, replay}) {
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, 1000, 1000, nullptr);
      SetViewportExtEx(dc, 100, 100, nullptr);
    }
    draw(direct);
    EXPECT_TRUE(PlayMetaFile(replay, mf)) << call;
    const QImage drawn = hv::test::BitmapImage(directBmp), replayed = hv::test::BitmapImage(replayBmp);
    auto dark = [](const QImage& img) {
      // A default QRect is null and joining it with a rectangle gives that rectangle, so the box
      // grows from the first dark pixel and stays empty if there is none.
      QRect box;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
      return box;
    };
    const QRect expected = dark(drawn), got = dark(replayed);
    // Two empty boxes would pass the comparisons below, so a blank direct drawing ends the test
    // here.
    ASSERT_FALSE(expected.isEmpty()) << call;
    EXPECT_FALSE(got.isEmpty()) << "the picture is missing from the replay, call " << call;
    EXPECT_LE(std::abs(got.left() - expected.left()), 1) << call;
    EXPECT_LE(std::abs(got.top() - expected.top()), 1) << call;
    EXPECT_LE(std::abs(got.width() - expected.width()), 1) << call;
    SelectObject(direct, oldDirect);
    SelectObject(replay, oldReplay);
    DeleteDC(direct);
    DeleteDC(replay);
    DeleteObject(directBmp);
    DeleteObject(replayBmp);
    DeleteMetaFile(mf);
  }
  SelectObject(mem, oldBmp);
  DeleteObject(square);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

}  // namespace
