// The organiser frame's clock: the digital face's digits and hour rules, the analog hands, the
// date box, the one-second tick and its wiring into the main window.
#include <QPainter>

#include <string>

#include "FrameTestFixture.h"
#include "frame/ClockAnalog.h"
#include "frame/ClockDigital.h"
#include "frame/ClockFace.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/SetupFlags.h"
#include "frame/Views.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlLocale.h"
#include "platform/maker/KTime.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Settings.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;
// The button edge's light colour, the top-left pixel of every clock image.
constexpr unsigned kImageCorner = 0xECE9DE;

unsigned Rgb(const QImage& image, int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; }

void SetTime(int year, int month, int day, int hour, int minute, int second)
{
    sys::SetClockOverride(UtcSeconds(year, month, day) + hour * 3600 + minute * 60 + second);
}

// A white memory canvas to draw the clock into.
class Canvas {
 public:
  explicit Canvas(int cx = 120, int cy = 80)
  {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    size_ = RECT{0, 0, cx, cy};
    Clear();
  }
  ~Canvas()
  {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  void Clear() { FillRect(dc_, &size_, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }
  HDC dc() const { return dc_; }
  QImage Image() const { return hv::test::GrabDc(dc_); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  RECT size_;
};

int Count(const QImage& image, const QRect& area, unsigned colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Rgb(image, x, y) == colour) ++n;
    return n;
}

// Reads back the digit drawn in a cell from its black segments: ' ' for an empty cell, '?' for
// a shape that is no digit. The bars are those of a cell 7 wide and 13 high (bar length 4).
char ReadDigit(const QImage& image, int cellLeft, int cellTop)
{
    const int x0 = cellLeft + 1, y0 = cellTop + 1, x1 = x0 + 5, ym = y0 + 5, yb = y0 + 10;
    auto on = [&](int x, int y) { return Rgb(image, x, y) == kBlack; };
    if (Count(image, QRect(cellLeft, cellTop, 7, 13), kBlack) == 0) return ' ';
    // A one: a single centred bar, top and bottom halves.
    if (on(x0 + 3, y0 + 2) && on(x0 + 3, y0 + 8) && Count(image, QRect(cellLeft, cellTop, 7, 13), kBlack) == 8) return '1';
    int pattern = 0;
    if (on(x0 + 2, y0)) pattern |= 0x01;
    if (on(x0, y0 + 2)) pattern |= 0x02;
    if (on(x1, y0 + 2)) pattern |= 0x04;
    if (on(x0 + 2, ym)) pattern |= 0x08;
    if (on(x0, y0 + 8)) pattern |= 0x10;
    if (on(x1, y0 + 8)) pattern |= 0x20;
    if (on(x0 + 2, yb)) pattern |= 0x40;
    for (int d = 0; d <= 9; ++d)
        if (d != 1 && frame::DigitPattern(d) == pattern) return static_cast<char>('0' + d);
    return '?';
}

// The time area every test draws the digital face into: 37 x 32 pixels, as on the frame. Its
// cells: hour tens x 10-16, hour ones 17-23, minute tens 28-34, minute ones 35-41, all y 18-30;
// the colon's dots at (26, 22) and (26, 26).
constexpr RECT kTime{10, 10, 47, 42};

std::string ReadTime(const QImage& image, int dx = 0, int dy = 0)
{
    std::string s;
    s += ReadDigit(image, dx + 10, dy + 18);
    s += ReadDigit(image, dx + 17, dy + 18);
    s += Rgb(image, dx + 26, dy + 22) == kBlack && Rgb(image, dx + 26, dy + 26) == kBlack ? ':' : '.';
    s += ReadDigit(image, dx + 28, dy + 18);
    s += ReadDigit(image, dx + 35, dy + 18);
    return s;
}

class ClockFaceTest : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      ForgetClockSettings();
      frame::TheClockFace() = frame::ClockFaceState{};
  }
  void TearDown() override
  {
      frame::TheClockFace() = frame::ClockFaceState{};
      ForgetClockSettings();
      FrameTest::TearDown();
  }
  // The desktop profile outlives the fixture's settings file.
  static void ForgetClockSettings()
  {
      WriteProfileStringA("intl", "iTime", nullptr);
      WriteProfileStringA("intl", "iTLZero", nullptr);
      IntlReloadLocale();
  }
  // The program, for its resource library; the clock's own areas are set by each test.
  void StartProgram() { ASSERT_EQ(Start(), frame::StartResult::Running); }
  static void Areas(const RECT& time, const RECT& date)
  {
      frame::SetClockRects(time.left, time.top, time.right, time.bottom, date.left, date.top, date.right, date.bottom);
  }
};

TEST_F(ClockFaceTest, DigitalFaceShowsTheHourByTheUsersClockSettings)
{
    StartProgram();
    struct Case { int hour, minute; const char* clock24; const char* leadingZero; const char* shown; };
    const Case cases[] = {
        {0, 5, "0", "0", "12:05"},    // midnight's hour is 12 on the 12-hour clock
        {0, 5, "0", "1", "12:05"},
        {13, 0, "0", "0", " 1:00"},   // tens blank without leading zeros
        {13, 0, "0", "1", "01:00"},
        {13, 0, "1", "0", "13:00"},
        {9, 47, "1", "1", "09:47"},
        {0, 30, "1", "1", "00:30"},   // the 24-hour clock's midnight hour keeps its zero too
        {0, 30, "1", "0", " 0:30"},
        {16, 26, "1", "0", "16:26"},
        {23, 58, "1", "0", "23:58"},
        {7, 8, nullptr, nullptr, "07:08"},  // no settings: 12-hour clock with the leading zero
    };
    Canvas canvas;
    Areas(kTime, RECT{});
    for (const Case& c : cases) {
        WriteProfileStringA("intl", "iTime", c.clock24);
        WriteProfileStringA("intl", "iTLZero", c.leadingZero);
        SetTime(2026, 3, 2, c.hour, c.minute, 0);
        frame::InitClockTime();
        canvas.Clear();
        frame::DrawClockFace(canvas.dc(), frame::kDigitalClock);
        const QImage image = canvas.Image();
        EXPECT_EQ(ReadTime(image), c.shown) << c.hour << ":" << c.minute;
        EXPECT_EQ(Rgb(image, kTime.left - 4, kTime.top), kImageCorner) << "the face's background";
    }
    // The international library reads the same setting: one switch for every time shown.
    WriteProfileStringA("intl", "iTime", "1");
    IntlReloadLocale();
    char text[INTL_DATE_TEXT_MAX];
    IntlFormatDateParts(text, IntlDateParts{2026, 2, 2, 13, 0, 0}, INTL_STYLE_TIME_HM);
    EXPECT_EQ(std::string(text), "13:00");
}

TEST_F(ClockFaceTest, TimeAreaTooSmallForTwoPixelBarsDrawsOnlyTheBackground)
{
    StartProgram();
    SetTime(2026, 3, 2, 18, 8, 0);
    frame::InitClockTime();
    Canvas canvas;
    // Widths 28 and 29 give cells 3 and 4 pixels wide: bars of 1 pixel are not drawn, of 2 are.
    struct Case { int width; bool digits; };
    for (const Case c : {Case{28, false}, Case{29, true}}) {
        const RECT time{10, 10, 10 + c.width, 42};
        Areas(time, RECT{});
        canvas.Clear();
        frame::DrawClockFace(canvas.dc(), frame::kDigitalClock);
        const QImage image = canvas.Image();
        EXPECT_EQ(Rgb(image, time.left - 4, time.top), kImageCorner) << c.width;
        const frame::ClockFaceState& s = frame::TheClockFace();
        const int colon = Count(image, QRect(s.centreX - 1, 0, 1, 80), kBlack);
        EXPECT_EQ(colon, 2) << c.width;
        const int black = Count(image, QRect(0, 0, 120, 80), kBlack);
        if (c.digits) EXPECT_GT(black, colon) << c.width;
        else EXPECT_EQ(black, colon) << c.width;
    }
}

TEST_F(ClockFaceTest, TickRedrawsTheDateOnTheFirstTickAndAcrossMidnight)
{
    StartProgram();
    const RECT date{70, 10, 102, 42};
    Areas(kTime, date);
    const QRect page(date.left - 8, date.top, 40, 36);
    const QRect text(date.left + 4, date.top + 9, 21, 22);
    Canvas canvas;
    auto tick = [&](int year, int month, int day, int hour, int minute, int second) {
        SetTime(year, month, day, hour, minute, second);
        canvas.Clear();
        frame::TickClockFace(canvas.dc(), frame::kDigitalClock);
        return canvas.Image();
    };
    // The first tick draws everything: the previous time starts as zeros.
    const QImage first = tick(2026, 3, 31, 23, 59, 58);
    EXPECT_EQ(Rgb(first, page.left(), page.top()), kImageCorner);
    EXPECT_GT(Count(first, text, kRed), 0) << "the day in red";
    EXPECT_EQ(ReadTime(first), "11:59");
    // The same minute: only the colon is drawn again.
    const QImage same = tick(2026, 3, 31, 23, 59, 59);
    EXPECT_EQ(Count(same, QRect(0, 0, 120, 80), kWhite), 120 * 80 - 2);
    EXPECT_EQ(ReadTime(same), "  :  ");
    // Midnight into a new month: date and digits again, the date now April's first.
    const QImage midnight = tick(2026, 4, 1, 0, 0, 0);
    EXPECT_EQ(Rgb(midnight, page.left(), page.top()), kImageCorner);
    EXPECT_EQ(ReadTime(midnight), "12:00");
    EXPECT_NE(first.copy(text), midnight.copy(text)) << "the day and month changed";
    EXPECT_GT(Count(midnight, text, kRed), 0);
}

TEST_F(ClockFaceTest, AnalogHandsEndWhereTheirAnglesTruncateTowardsZero)
{
    StartProgram();
    Areas(kTime, RECT{});
    const frame::ClockFaceState& s = frame::TheClockFace();
    // Centre (27, 25); radius min(20, 17) x 7 / 10 = 11: hands of 7, 8 and 9 pixels.
    ASSERT_EQ(s.centreX, 27);
    ASSERT_EQ(s.centreY, 25);
    ASSERT_EQ(s.radius, 11);
    // 08:38:10. Hour at 518/720 of a turn: 7 sin = -6.87, 7 cos = -1.34, a quarter of them -1.72
    // and -0.33; minute at 38/60: 8 sin = -5.95, 8 cos = -5.35, quarters -1.49 and -1.34; second
    // at 1/6: 9 sin = 7.79, 9 cos = 4.5. Every cut goes towards zero (-6.87 to -6, not -7).
    SetTime(2026, 3, 2, 8, 38, 10);
    frame::InitClockTime();
    const auto hands = frame::ClockHands(s.current, s.centreX, s.centreY, s.radius);
    struct End { POINT from, to; COLORREF colour; };
    const End want[] = {
        {{27 - 6, 25 + 1}, {27 + 1, 25 + 0}, RGB(0, 0, 0)},  // tip, then the tail through the centre
        {{27 - 5, 25 + 5}, {27 + 1, 25 - 1}, RGB(0, 0, 0)},
        {{27, 25}, {27 + 7, 25 - 4}, RGB(255, 0, 0)},       // from the centre, no tail
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hands[i].from.x, want[i].from.x) << i;
        EXPECT_EQ(hands[i].from.y, want[i].from.y) << i;
        EXPECT_EQ(hands[i].to.x, want[i].to.x) << i;
        EXPECT_EQ(hands[i].to.y, want[i].to.y) << i;
        EXPECT_EQ(hands[i].colour, want[i].colour) << i;
    }
    Canvas canvas;
    frame::DrawClockFace(canvas.dc(), frame::kAnalogClock);
    const QImage image = canvas.Image();
    EXPECT_EQ(Rgb(image, kTime.left - 4, kTime.top - 1), kImageCorner) << "the dial";
    EXPECT_EQ(Rgb(image, 21, 26), kBlack) << "the hour hand's tip";
    EXPECT_EQ(Rgb(image, 22, 30), kBlack) << "the minute hand's tip";
    EXPECT_EQ(Rgb(image, 27, 25), kRed) << "the second hand, drawn last, starts at the centre";
    EXPECT_GE(Count(image, QRect(28, 21, 6, 4), kRed), 5) << "and runs up to the right";
    EXPECT_NE(Rgb(image, 34, 21), kRed) << "stopping short of its end point";
}

TEST_F(ClockFaceTest, JapaneseDayIsRedOnSundaysAndHolidaysElseBlue)
{
    StartProgram();
    const RECT date{70, 10, 102, 42};
    Areas(RECT{}, date);
    const QRect text(date.left - 6, date.top, 40, 36);
    frame::Frame().japanese = true;
    int holidayAsked = 0;
    frame::Neighbours().markMonthHolidays = [&](int year, int month, int* flags, int count) {
        ++holidayAsked;
        EXPECT_EQ(year, 126);
        EXPECT_EQ(month, 2);
        EXPECT_EQ(count, 32);
        for (int i = 0; i < count; ++i) flags[i] = i == 20;  // the 20th
        return 1;
    };
    struct Case { int day; unsigned colour; };
    Canvas canvas;
    for (const Case c : {Case{2, kBlue}, Case{1, kRed}, Case{20, kRed}}) {  // Monday, Sunday, holiday
        SetTime(2026, 3, c.day, 9, 0, 0);
        canvas.Clear();
        frame::DrawClockDate(canvas.dc());
        const QImage image = canvas.Image();
        EXPECT_GT(Count(image, text, c.colour), 0) << c.day;
        EXPECT_EQ(Count(image, text, c.colour == kRed ? kBlue : kRed), 0) << c.day;
    }
    EXPECT_EQ(holidayAsked, 3);
    frame::Frame().japanese = false;
}

// The frame's clock in a running program: the timer ticks it in the current view's window, a
// change of the system time redraws it, and both styles are saved for a person to look at.
class RunningClockTest : public ClockFaceTest {
 protected:
  void SetUp() override
  {
      ClockFaceTest::SetUp();
      saved_ = frame::ApplicationSetupFlags();
  }
  void TearDown() override
  {
      frame::SetApplicationSetupFlags(saved_);
      ClockFaceTest::TearDown();
  }
  HWND ShowNotepad(bool digital)
  {
      // The running program's flags, read from its settings at the start: those saved before it
      // started are what an earlier test left.
      const DWORD flags = frame::ApplicationSetupFlags();
      frame::SetApplicationSetupFlags(digital ? (flags | 0x1) : (flags & ~0x1u));
      SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 303, 0);
      hv::test::PumpUntilIdle();
      HWND view = frame::CurrentViewWindow();
      MoveWindow(frame::Frame().mainWindow, 0, 0, 900, 640, TRUE);
      RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      hv::test::PumpUntilIdle();
      return view;
  }
  // The time read back from the clock's digital face in the view.
  static std::string Shown(HWND view)
  {
      const RECT& t = frame::TheClockFace().time;
      return ReadTime(hv::test::GrabClient(view), t.left - kTime.left, t.top - kTime.top);
  }
  DWORD saved_ = 0;
};

TEST_F(RunningClockTest, TimerOneTicksTheClockInTheCurrentView)
{
    SetTime(2026, 3, 2, 14, 25, 0);
    StartProgram();
    HWND main = frame::Frame().mainWindow;
    HWND view = ShowNotepad(true);
    ASSERT_EQ(frame::CurrentViewId(), 303);
    const RECT& time = frame::TheClockFace().time;
    const RECT button = frame::FrameButtonRects()[1];
    ASSERT_TRUE(time.left > button.left && time.right < button.right && time.top > button.top &&
                time.bottom < button.bottom) << "the dial lies on the world-clock button";
    EXPECT_EQ(Shown(view), "02:25");

    SetTime(2026, 3, 2, 14, 26, 0);
    SendMessageA(main, WM_TIMER, 2, 0);
    EXPECT_EQ(Shown(view), "02:25") << "another timer";
    frame::Frame().currentView = 311;
    SendMessageA(main, WM_TIMER, 1, 0);
    frame::Frame().currentView = 303;
    EXPECT_EQ(Shown(view), "02:25") << "not in the card-only view";
    SendMessageA(main, WM_TIMER, 1, 0);
    EXPECT_EQ(Shown(view), "02:26");

    // A change of the system time redraws with the settings of now.
    WriteProfileStringA("intl", "iTime", "1");
    SendMessageA(main, WM_TIMECHANGE, 0, 0);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(Shown(view), "14:26");
}

TEST_F(RunningClockTest, PressingAClockButtonKeepsTheClockOnIt)
{
    SetTime(2026, 3, 2, 10, 10, 40);
    StartProgram();
    HWND view = ShowNotepad(true);
    const RECT button = frame::FrameButtonRects()[1];
    EXPECT_EQ(Shown(view), "10:10");
    const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    ASSERT_EQ(frame::PressedFrameButton(), 1);
    EXPECT_EQ(Shown(view), "10:10") << "drawn pressed, the face is drawn again over the picture";
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(button.left - 100, centre.y));  // released off it
    hv::test::PumpUntilIdle();
}

TEST_F(RunningClockTest, BothStylesOnTheFrameAreSavedForALook)
{
    SetTime(2026, 3, 2, 10, 10, 40);
    StartProgram();
    HWND main = frame::Frame().mainWindow;
    HWND view = ShowNotepad(false);
    const RECT dial = frame::TheClockFace().time;
    const QRect face(dial.left, dial.top, 37, 32);
    const QImage analogView = hv::test::GrabClient(view);
    EXPECT_EQ(Rgb(analogView, dial.left - 4, dial.top - 1), kImageCorner);
    EXPECT_GT(Count(analogView, face, kRed), 0) << "the second hand";
    const QImage analog = hv::test::GrabWindow(main);
    view = ShowNotepad(true);
    EXPECT_EQ(Shown(view), "10:10");
    EXPECT_EQ(Count(hv::test::GrabClient(view), face, kRed), 0) << "no hands";
    const QImage digital = hv::test::GrabWindow(main);
    QImage both(analog.width() * 2, analog.height(), QImage::Format_RGB32);
    QPainter p(&both);
    p.drawImage(0, 0, analog);
    p.drawImage(analog.width(), 0, digital);
    p.end();
    EXPECT_FALSE(hv::test::SavePng(both, "clock-face-styles.png").empty());
}

}  // namespace
}  // namespace frametest
