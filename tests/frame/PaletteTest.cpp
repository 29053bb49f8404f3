// The application palette, palettes from DIB colour tables, bitmaps drawn under their own
// palette, and the main window's palette messages.
#include <QImage>

#include <cstring>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/AppPalette.h"
#include "frame/FrameState.h"
#include "frame/SplashBox.h"
#include "frame/Views.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// A packed DIB header with a colour table of `colours` entries, entry i = (i, 2i, 3i) as r, g, b.
std::vector<BYTE> DibHeader(WORD bits, DWORD used, int colours)
{
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colours) * sizeof(RGBQUAD));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = used;
    std::memcpy(dib.data(), &h, sizeof h);
    auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof h);
    for (int i = 0; i < colours; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(3 * i), static_cast<BYTE>(2 * i), static_cast<BYTE>(i), 0};
    return dib;
}

TEST(PaletteFromDibTest, OneEntryPerColourOfTheTableInRedGreenBlueOrder)
{
    struct Case { WORD bits; DWORD used; int table; int expected; };
    const Case cases[] = {
        {1, 0, 2, 2},       // 1 << 1
        {4, 0, 16, 16},     // 1 << 4
        {8, 0, 256, 256},   // 1 << 8
        {8, 16, 16, 16},    // a short table named by biClrUsed is read no further
        {8, 300, 256, 256}, // a count beyond 1 << bits is not believed
    };
    for (const Case& c : cases) {
        std::vector<BYTE> dib = DibHeader(c.bits, c.used, c.table);
        int count = -1;
        HPALETTE pal = frame::PaletteFromDib(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), &count);
        ASSERT_NE(pal, nullptr) << c.bits << "/" << c.used;
        EXPECT_EQ(count, c.expected);
        std::vector<PALETTEENTRY> entries(static_cast<size_t>(c.expected) + 1);
        EXPECT_EQ(GetPaletteEntries(pal, 0, static_cast<UINT>(entries.size()), entries.data()), static_cast<UINT>(c.expected));
        const PALETTEENTRY last = entries[static_cast<size_t>(c.expected) - 1];
        const int i = c.expected - 1;
        EXPECT_EQ(last.peRed, static_cast<BYTE>(i));
        EXPECT_EQ(last.peGreen, static_cast<BYTE>(2 * i));
        EXPECT_EQ(last.peBlue, static_cast<BYTE>(3 * i));
        EXPECT_EQ(last.peFlags, 0);
        DeleteObject(pal);
    }
    std::vector<BYTE> deep = DibHeader(24, 0, 0);
    int count = -1;
    EXPECT_EQ(frame::PaletteFromDib(reinterpret_cast<const BITMAPINFOHEADER*>(deep.data()), &count), nullptr);
    EXPECT_EQ(count, 0);
}

class PaletteFrameTest : public FrameTest {};

TEST_F(PaletteFrameTest, AppPaletteIsTheColourTableOfItsBitmapAndDeepBitmapsHaveNone)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HMODULE res = frame::Frame().resources;
    auto png = sys::LoadImageResource(res, sys::ResourceKind::Bitmap, frame::kPaletteBitmap);
    ASSERT_TRUE(png);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png->png.data(), static_cast<int>(png->png.size()), "PNG"));
    const QList<QRgb> table = image.colorTable();
    ASSERT_FALSE(table.isEmpty());

    HPALETTE pal = frame::LoadAppPalette(res, frame::kPaletteBitmap);
    ASSERT_NE(pal, nullptr);
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(table.size()));
    ASSERT_EQ(GetPaletteEntries(pal, 0, static_cast<UINT>(entries.size()), entries.data()), static_cast<UINT>(table.size()));
    for (qsizetype i = 0; i < table.size(); ++i) {
        EXPECT_EQ(entries[static_cast<size_t>(i)].peRed, qRed(table[i]));
        EXPECT_EQ(entries[static_cast<size_t>(i)].peBlue, qBlue(table[i]));
    }
    DeleteObject(pal);
    EXPECT_EQ(frame::LoadAppPalette(res, 467), nullptr);    // a full-colour button bitmap
    EXPECT_EQ(frame::LoadAppPalette(res, 60999), nullptr);  // missing
}

// The picture of a bitmap resource as Qt's own reader gives it, every pixel opaque.
QImage ResourcePicture(HMODULE res, UINT id)
{
    auto png = sys::LoadImageResource(res, sys::ResourceKind::Bitmap, id);
    QImage source;
    if (!png || !source.loadFromData(png->png.data(), static_cast<int>(png->png.size()), "PNG")) return {};
    return source.convertToFormat(QImage::Format_RGB32);
}

// Where two pictures first differ (x, y), or "" when they are the same size and every pixel's
// colour is the same.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

TEST_F(PaletteFrameTest, DibResourcesKeepTheirPixelsAndDrawClippedFromTheTopLeft)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HMODULE res = frame::Frame().resources;
    const QImage source = ResourcePicture(res, 467);
    ASSERT_FALSE(source.isNull());

    // A full-colour picture, an indexed one and the splash picture: every pixel as the picture's;
    // an indexed picture brings its palette.
    enum class Palette { None, Own, Either };
    struct Case { UINT id; Palette palette; };
    for (Case c : {Case{467, Palette::None}, Case{frame::kPaletteBitmap, Palette::Own},
                   Case{frame::kSplashBitmapId, Palette::Either}}) {
        HPALETTE pal = reinterpret_cast<HPALETTE>(1);
        HBITMAP bmp = frame::LoadDibResource(res, c.id, &pal);
        ASSERT_NE(bmp, nullptr) << c.id;
        if (c.palette != Palette::Either) {
            EXPECT_EQ(pal != nullptr, c.palette == Palette::Own) << c.id;
        }
        EXPECT_EQ(FirstDifference(hv::test::BitmapImage(bmp), ResourcePicture(res, c.id)), "") << c.id;
        DeleteObject(bmp);
        if (pal) DeleteObject(pal);
    }
    HPALETTE pal = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(frame::LoadDibResource(res, 60999, &pal), nullptr);
    EXPECT_EQ(pal, nullptr);

    // Drawn into (10, 10)-(30, 40): the bitmap's top-left corner lands at (10, 10), nothing past
    // the rectangle's right edge is touched.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 80, 80);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 80, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(frame::DrawDibResource(dc, 467, RECT{10, 10, 30, 40}));
    EXPECT_FALSE(frame::DrawDibResource(dc, 60999, RECT{10, 10, 30, 40}));
    SelectObject(dc, old);
    const QImage drawn = hv::test::BitmapImage(target);
    EXPECT_EQ(drawn.pixel(10, 10) & 0xFFFFFF, source.pixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(drawn.pixel(29, 39) & 0xFFFFFF, source.pixel(19, 29) & 0xFFFFFF);
    EXPECT_EQ(drawn.pixel(30, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(drawn.pixel(20, 40) & 0xFFFFFF, 0xFFFFFFu);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(PaletteFrameTest, PaletteMessagesRealiseIntoTheCurrentViewUntilThePaletteIsReleased)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::FrameState& f = frame::Frame();
    ASSERT_NE(frame::AppPalette(), nullptr);
    // Deactivated: the next palette question repaints the view and clears the pending flag.
    SendMessageA(f.mainWindow, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(f.palettePending);
    SendMessageA(f.mainWindow, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(SendMessageA(f.mainWindow, WM_QUERYNEWPALETTE, 0, 0), 0);
    EXPECT_FALSE(f.palettePending);
    // Another program's palette change is answered; the main window's own is not.
    EXPECT_EQ(SendMessageA(f.mainWindow, WM_PALETTECHANGED, 0, 0), 0);
    EXPECT_EQ(SendMessageA(f.mainWindow, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(f.mainWindow), 0), 0);
    // Once the window is being destroyed the palette is left alone.
    f.palettePending = true;
    f.paletteReleased = true;
    SendMessageA(f.mainWindow, WM_QUERYNEWPALETTE, 0, 0);
    EXPECT_TRUE(f.palettePending);
    f.paletteReleased = false;
}

}  // namespace
}  // namespace frametest
