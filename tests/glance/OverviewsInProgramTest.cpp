// The overviews inside the running program: they show the calendar's current date and every step
// there moves it, the calendar's view mode follows the view (so Go To Today, the ring-binder
// pages and the menus are the overview's), and the pages look as drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/InformationBox.h"
#include "calendar/MiniCalendar.h"
#include "calendar/rules/CalendarDates.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/SetupFlags.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "glance/GlanceServices.h"
#include "glance/YearServices.h"
#include "glance/rules/GlanceDates.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/ui/SchedulePane.h"
#include "store/StoreKinds.h"
#include "calendar/rules/PlannerIni.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/win/Controls.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "tests/frame/FrameTestFixture.h"

namespace {

using frametest::Command;

TimeValue Noon(int year, int month, int day) { return static_cast<TimeValue>(frametest::UtcSeconds(year, month, day) + 12 * 3600); }
TimeValue Midnight(int year, int month, int day) { return static_cast<TimeValue>(frametest::UtcSeconds(year, month, day)); }

// Modal boxes are worked from a timer once one is up.
std::function<void(HWND)> g_onDialog;

void CALLBACK WorkDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  auto run = std::move(g_onDialog);
  g_onDialog = nullptr;
  if (run) run(dialog);
}

void WhenADialogIsUp(std::function<void(HWND)> work) {
  g_onDialog = std::move(work);
  SetTimer(nullptr, 0, 10, WorkDialog);
}

class OverviewsInProgram : public frametest::FrameTest {
 protected:
  // What a test sets up before the program starts.
  virtual void BeforeStart() {}
  void SetUp() override {
    setupFlags_ = frame::ApplicationSetupFlags();
    FrameTest::SetUp();
    BeforeStart();
    CalendarWindowsWanted() = true;
    cal::SetInformationBoxRunner([](HWND) { return IDOK; });
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_NE(Cal().window, nullptr);
  }
  void TearDown() override {
    hv::SetTestPrinter(std::nullopt);
    hv::SetPdfPrinterFolder("");
    hv::HideDesktopPrinters(false);
    SetPlannerOption(0x2, 0);  // nothing to save at the close
    Stop();
    DestroyCalendarWindows();
    cal::SetInformationBoxRunner(nullptr);
    FrameTest::TearDown();
    frame::SetApplicationSetupFlags(setupFlags_);  // the start read the set-up of its settings
  }
  DWORD setupFlags_ = 0;
  // The day view moves to a date as a click on its month calendar moves it.
  void DayViewTo(TimeValue date) {
    SendMessageA(Cal().window, CalMsgSetDate, 0, date);
    SendMessageA(Cal().window, CalMsgSaveReload, 0, date);
    hv::test::PumpUntilIdle();
  }
  // Printing goes to the test printer (portrait unless asked), its files into the test's folder.
  void UseTestPrinter(bool landscape = false) {
    hv::HideDesktopPrinters(true);
    hv::TestPrinterSetup printer;
    printer.folder = printed_.path().toStdString();
    printer.landscape = landscape;
    hv::SetTestPrinter(printer);
  }
  QTemporaryDir printed_;
  HWND Glance() { return glance::GlanceWindow(); }
  QPoint Middle(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  bool Greyed(UINT id) {
    HWND main = frame::Frame().mainWindow;
    SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
    return (GetMenuState(GetMenu(main), id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
  }
};

TEST_F(OverviewsInProgram, TheOverviewsOpenOnTheDayViewsDateAndHandTheirStepsBack) {
  ASSERT_TRUE(frame::IsCalendarView());
  DayViewTo(Noon(2027, 6, 16));
  Command(307);
  ASSERT_EQ(frame::CurrentViewId(), 307);
  EXPECT_EQ(glance::GlanceShownDate(), Midnight(2027, 6, 14)) << "the week of Wednesday 16 June";
  // A week on by the Right key: the calendar's own date moves with it.
  hv::test::Key(Glance(), Qt::Key_Right);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), Midnight(2027, 6, 21));
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, Noon(2027, 6, 23)), 0);
  // The month view goes on from there; its next arrow moves to July.
  Command(308);
  ASSERT_EQ(frame::CurrentViewId(), 308);
  EXPECT_EQ(glance::GlanceShownDate(), Midnight(2027, 6, 1));
  hv::test::GrabWindow(Glance());
  const QPoint next = Middle(glance::GlanceArrowRect(1));
  hv::test::Mouse(Glance(), QEvent::MouseButtonPress, next);
  hv::test::Mouse(Glance(), QEvent::MouseButtonRelease, next);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), Midnight(2027, 7, 1));
  // The year view keeps the day; its arrow steps the year.
  Command(309);
  EXPECT_EQ(glance::LocalDateOf(glance::YearGlanceDate()).year, 127);
  hv::test::Key(GetWindow(frame::Frame().yearWindow, GW_CHILD), Qt::Key_Right);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::LocalDateOf(glance::YearGlanceDate()).year, 128);
  // Back in the day view: the day the overviews arrived at, its panes read for it.
  Command(306);
  ASSERT_TRUE(frame::IsCalendarView());
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, Noon(2028, 7, 23)), 0);
  EXPECT_EQ(cal::CompareDates(Cal().loadedDate, Noon(2028, 7, 23)), 0);
}

TEST_F(OverviewsInProgram, TheMonthOverviewShowsTheMonthTheDayViewMovedTo) {
  DayViewTo(Noon(2027, 9, 8));
  Command(308);
  ASSERT_EQ(frame::CurrentViewId(), 308);
  EXPECT_EQ(glance::GlanceShownDate(), Midnight(2027, 9, 1));
  hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "overview_month_after_day_view_moved.png");
}

TEST_F(OverviewsInProgram, TheOverviewsRunOnTheirOwnViewModeAndMenuRules) {
  DayViewTo(Noon(2027, 6, 16));
  EXPECT_TRUE(Greyed(2028)) << "no ring-binder pages from the day view";
  for (const auto& [view, mode] : {std::pair{307, kViewWeek}, std::pair{308, kViewMonth}, std::pair{309, kViewYear}}) {
    Command(static_cast<UINT>(view));
    ASSERT_EQ(frame::CurrentViewId(), view);
    EXPECT_EQ(Cal().viewWord & 0xF000, mode) << view;
    EXPECT_FALSE(Greyed(2106)) << "Go To > Today in view " << view;
    if (view != 309) {
      EXPECT_FALSE(Greyed(2028)) << "Print Ring-Binder Pages in view " << view;
    }
  }
  Command(300);
  EXPECT_EQ(Cal().viewWord & 0xF000, kViewDay);
}

TEST_F(OverviewsInProgram, CtrlTInTheMonthOverviewGoesToToday) {
  // The program's clock reads 2 March 2026.
  DayViewTo(Noon(2027, 6, 16));
  Command(308);
  ASSERT_EQ(frame::CurrentViewId(), 308);
  HWND main = frame::Frame().mainWindow;
  SetFocus(Glance());
  hv::test::Key(Glance(), Qt::Key_T, Qt::ControlModifier);
  hv::test::PumpUntilIdle(nullptr, frame::Frame().accelerators, main);
  // Today's day opens in the day view; the overview shows today's month when it comes back.
  ASSERT_TRUE(frame::IsCalendarView());
  const TimeValue today = static_cast<TimeValue>(sys::NowUnixSeconds());
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, today), 0);
  Command(308);
  EXPECT_EQ(glance::LocalDateOf(glance::GlanceShownDate()).month, glance::LocalDateOf(today).month);
  hv::test::SavePng(hv::test::GrabWindow(main), "overview_month_after_go_to_today.png");
}

// Every command the calendar's views give the user has its item in the view's menu: Go To Date,
// Search, Purge, Dated Periods, Holidays, Print Calendar and the overviews' print layouts.
TEST_F(OverviewsInProgram, EveryCalendarCommandHasItsMenuItem) {
  const struct {
    UINT view;
    std::vector<UINT> items;
  } menus[] = {
      {300, {2106, 2113, 2107, 2206, 2207, 2208, 2209, 2030, 2027, 2029, 2006, 2007, 2008, 2105, 2112}},
      {307, {2106, 2113, 2206, 2207, 2030, 2027, 2028, 2029, 2020, 2021, 2022}},
      {308, {2106, 2113, 2206, 2207, 2030, 2027, 2028, 2029, 2023}},
      {309, {2106, 2113, 2206, 2207, 2030, 2024, 2025, 2026}},
  };
  HWND main = frame::Frame().mainWindow;
  for (const auto& m : menus) {
    Command(m.view);
    for (UINT item : m.items)
      EXPECT_NE(GetMenuState(GetMenu(main), item, MF_BYCOMMAND), static_cast<UINT>(-1)) << m.view << ": " << item;
  }
  // Go To Date from the month view's menu: the chosen day opens in the day view.
  Command(308);
  const TimeValue chosen = Noon(2027, 11, 25);
  WhenADialogIsUp([chosen](HWND dialog) {
    SendDlgItemMessageA(dialog, 1704, DCM_SETVALUE, 0, chosen);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(2113);
  ASSERT_TRUE(frame::IsCalendarView());
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, chosen), 0);
}

// The day menu's third entry makes a call on the day under the pointer, and says so.
TEST_F(OverviewsInProgram, TheDayMenusNewCallOpensTheCallDialog) {
  DayViewTo(Noon(2027, 6, 16));
  Command(308);
  ASSERT_EQ(frame::CurrentViewId(), 308);
  HMENU menu = LoadMenuA(frame::Frame().resources, MAKEINTRESOURCEA(101));
  char item[64] = {};
  GetMenuStringA(GetSubMenu(menu, 0), 40007, item, sizeof item, MF_BYCOMMAND);
  DestroyMenu(menu);
  EXPECT_STREQ(item, "New &Call");
  std::string caption;
  WhenADialogIsUp([&caption](HWND dialog) {
    char text[64] = {};
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  hv::test::ClearMessageBoxes();
  hv::test::ScriptPopupMenu(40007);
  RECT client{};
  GetClientRect(Glance(), &client);
  hv::test::Click(Glance(), Middle(client), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(caption, "Call");
  for (const auto& box : hv::test::MessageBoxCalls()) ADD_FAILURE() << "message: " << box.text;
}

// An entry on a printed month page reads "[time] text", the time apart from the first word.
TEST_F(OverviewsInProgram, APrintedMonthShowsAnEntrysTimeApartFromItsText) {
  UseTestPrinter(true);
  DayViewTo(Noon(2027, 6, 16));
  // Typed on the 10:00 line of the day view.
  HWND schedule = CalendarPaneOf(store::kScheduleKind);
  SendMessageA(schedule, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  const int h = CalendarRowHeight();
  const int row = FindLineOfSlot(SchedulePaneLayout(), 40) - static_cast<int>(PaneGetValue(schedule, kSelFirstVisible));
  hv::test::Click(schedule, QPoint(200, static_cast<int>(PaneGetValue(schedule, kSelRowsTop)) + row * h + h / 2));
  hv::test::PumpUntilIdle();
  hv::test::TypeText(reinterpret_cast<HWND>(PaneGetValue(schedule, kSelEditor)), "Dentist");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(schedule, CalMsgCommitRow, static_cast<WPARAM>(row), 0), 1);
  ASSERT_EQ(WritePaneDaysNow(), 1);
  Command(308);
  WhenADialogIsUp([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(2023);  // File > Print > One Month per Page
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  const QString text = doc.getAllText(0).text().simplified();
  char time[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(time, Midnight(2027, 6, 16) + 10 * 3600, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE);
  EXPECT_TRUE(text.contains(QString::fromStdString("[" + std::string(time) + "] Dentist"))) << text.toStdString();
}

// A footer too long for the page is cut where it would run into today's date at its right.
TEST_F(OverviewsInProgram, ALongFooterOnAPrintedMonthStopsShortOfTheDate) {
  UseTestPrinter();
  DayViewTo(Noon(2027, 6, 16));
  Command(308);
  std::string footer;
  while (footer.size() < 80) footer += "WM";
  WhenADialogIsUp([&footer](HWND dialog) {
    SetDlgItemTextA(dialog, 109, footer.c_str());
    SendDlgItemMessageA(dialog, 111, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(2023);  // File > Print > One Month per Page
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  const QString text = doc.getAllText(0).text();
  char date[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(date, static_cast<TimeValue>(sys::NowUnixSeconds()), INTL_STYLE_SHORT_DATE);
  const qsizetype atDate = text.indexOf(QString::fromUtf8(date));
  const qsizetype atFooter = text.indexOf(QString::fromStdString(footer.substr(0, 10)));
  ASSERT_GE(atDate, 0) << text.toStdString();
  ASSERT_GE(atFooter, 0) << text.toStdString();
  qsizetype printed = 0;
  while (atFooter + printed < text.size() && printed < static_cast<qsizetype>(footer.size()) &&
         text[atFooter + printed] == QChar(footer[static_cast<std::size_t>(printed)]))
    ++printed;
  EXPECT_LT(printed, static_cast<qsizetype>(footer.size())) << "the footer is cut";
  const QRectF footerBox = doc.getSelectionAtIndex(0, static_cast<int>(atFooter), static_cast<int>(printed)).boundingRectangle();
  const QRectF dateBox = doc.getSelectionAtIndex(0, static_cast<int>(atDate), static_cast<int>(std::strlen(date))).boundingRectangle();
  EXPECT_LT(footerBox.right(), dateBox.left());
}

// Ctrl+P is the view's Print command (the day view's print box, not the pocket planner pages);
// the pocket planner's box starts with its date header and half an inch of margins; the week
// view's pages, printed with their headings on plain paper, draw each day's box.
TEST_F(OverviewsInProgram, PrintingStartsFromSoundDefaults) {
  UseTestPrinter();
  frame::Frame().printer = 1;
  DayViewTo(Noon(2027, 6, 16));
  HWND main = frame::Frame().mainWindow;
  std::string caption;
  WhenADialogIsUp([&caption](HWND dialog) {
    char text[128] = {};
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SetFocus(Cal().window);
  hv::test::Key(Cal().window, Qt::Key_P, Qt::ControlModifier);
  hv::test::PumpUntilIdle(nullptr, frame::Frame().accelerators, main);
  EXPECT_FALSE(caption.empty()) << "a print box came up";
  EXPECT_EQ(caption.find("Pocket"), std::string::npos) << caption;
  // File > Print > Pocket Planner Pages.
  bool header = false;
  std::string margins;
  WhenADialogIsUp([&](HWND dialog) {
    header = SendDlgItemMessageA(dialog, 1109, BM_GETCHECK, 0, 0) == BST_CHECKED;
    char text[64] = {};
    GetDlgItemTextA(dialog, 1107, text, sizeof text);
    margins = text;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(2006);
  EXPECT_TRUE(header);
  EXPECT_FALSE(margins.empty()) << "a margin set is chosen";
  // The week view's pages.
  Command(307);
  WhenADialogIsUp([](HWND dialog) {
    SendDlgItemMessageA(dialog, 103, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessageA(dialog, 104, BM_SETCHECK, BST_CHECKED, 0);  // headings printed: plain paper
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(2027);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  ASSERT_GE(doc.pageCount(), 1);
  // The page on white paper (the rendering leaves what is not drawn transparent).
  QImage page(850, 1100, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter paper(&page);
    paper.drawImage(0, 0, doc.render(0, page.size()));
  }
  int longest = 0;  // the longest run of dark pixels in any row
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0, run = 0; x < page.width(); ++x) {
      run = qGray(page.pixel(x, y)) < 128 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  EXPECT_GT(longest, page.width() / 5) << "a day box's line across the page";
  hv::test::SavePng(page, "week_view_pages_plain_paper.png");
}

// Pocket planner pages printed with the first settings keep their half inch clear on every side
// and carry their date header.
TEST_F(OverviewsInProgram, PocketPlannerPagesKeepTheirMarginsClear) {
  UseTestPrinter();
  frame::Frame().printer = 1;
  DayViewTo(Noon(2027, 6, 16));
  WhenADialogIsUp([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(2006);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  ASSERT_GE(doc.pageCount(), 1);
  constexpr double kDpi = 100;
  const QSizeF points = doc.pagePointSize(0);
  QImage page(static_cast<int>(points.width() / 72 * kDpi), static_cast<int>(points.height() / 72 * kDpi),
              QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter paper(&page);
    paper.drawImage(0, 0, doc.render(0, page.size()));
  }
  hv::test::SavePng(page, "pocket_planner_page.png");
  const int clear = static_cast<int>(0.45 * kDpi);
  int inside = 0, border = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) >= 160) continue;
      const bool edge = x < clear || y < clear || x >= page.width() - clear || y >= page.height() - clear;
      ++(edge ? border : inside);
    }
  EXPECT_EQ(border, 0) << "ink within " << clear << " pixels of the edge";
  EXPECT_GT(inside, 50);
  // The day shown, even when this is the run's first box: its date fields work.
  const QString text = doc.getAllText(0).text();
  EXPECT_TRUE(text.contains("2027")) << text.toStdString();
  EXPECT_FALSE(text.contains("1970")) << text.toStdString();
}

// The ring-binder box of the week view, the first box of its run, shows the week in its date
// fields.
TEST_F(OverviewsInProgram, TheRingBinderBoxShowsTheWeekInItsDateFields) {
  DayViewTo(Noon(2027, 6, 16));
  Command(307);
  TimeValue first = 0;
  WhenADialogIsUp([&first](HWND dialog) {
    first = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 101, DCM_GETVALUE, 0, 0));
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(2028);
  EXPECT_EQ(glance::LocalDateOf(first).year, 127) << first;
}

// A call too long for its month cell ends in "..." on the printed month.
TEST_F(OverviewsInProgram, ACutEntryOnAPrintedMonthEndsInAnEllipsis) {
  UseTestPrinter();
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kCallsKind);
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Ring the garage about the winter tyres and the broken wiper before Friday";
  ASSERT_EQ(store::WriteSlotRecord(call, 0, blocks, 7), 1);
  ASSERT_EQ(store::WriteDayRecord(CalendarPath(), Noon(2027, 6, 16), blocks, true, store::kCallsKind), 1);
  DayViewTo(Noon(2027, 6, 16));
  Command(308);
  WhenADialogIsUp([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(2023);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  const QString text = doc.getAllText(0).text();
  const qsizetype at = text.indexOf("Ring the");
  ASSERT_GE(at, 0) << text.toStdString();
  const QString line = text.mid(at, text.indexOf('\n', at) < 0 ? -1 : text.indexOf('\n', at) - at);
  EXPECT_TRUE(line.trimmed().endsWith("...")) << line.toStdString();
}

// Pixels of a picture near a colour (the text is smoothed at its edges).
int CountNear(const QImage& image, QRgb colour, const QRect& area) {
  int count = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
          std::abs(qBlue(p) - qBlue(colour)) < 40)
        ++count;
    }
  return count;
}

QRgb SystemColour(int index) {
  const COLORREF c = GetSysColor(index);
  return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The wall clock fixed for one test.
struct FixedToday {
  explicit FixedToday(TimeValue now) { sys::SetClockOverride(now); }
  ~FixedToday() { sys::SetClockOverride(std::nullopt); }
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;
};

// The month page's head: the months before and after in two small sunken calendars, the title
// band's picture between them, arrows whose pictures light under the pointer and press; today's
// number red and Sundays' dark red; a sunken frame around the days.
TEST_F(OverviewsInProgram, TheMonthPageHasItsHeadMonthsTitleBandArrowsAndDayColours) {
  const FixedToday today(Noon(2027, 6, 16));
  DayViewTo(Noon(2027, 6, 16));
  Command(308);
  HWND glance = Glance();
  hv::test::PumpUntilIdle();
  const QImage page = hv::test::GrabWindow(glance);
  hv::test::SavePng(page, "overview_month_page_head.png");
  RECT client;
  GetClientRect(glance, &client);
  // The small calendars: May on the left, July on the right, each in its sunken bevel.
  struct Corner { int id; int month; bool left; };
  for (const Corner& c : {Corner{10000, 5, true}, Corner{10001, 7, false}}) {
    HWND month = GetDlgItem(glance, c.id);
    ASSERT_TRUE(month && IsWindowVisible(month)) << c.id;
    MiniCalendarView view;
    ASSERT_TRUE(ReadMiniCalendar(month, view));
    EXPECT_EQ(glance::LocalDateOf(view.shown).month, c.month - 1) << c.id;
    RECT r;
    GetWindowRect(month, &r);
    MapWindowPoints(nullptr, glance, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(c.left ? r.left : client.right - r.left, c.left ? 7 : 136) << c.id;
    EXPECT_EQ(page.pixel(r.left - 1, r.top + 40), SystemColour(COLOR_BTNSHADOW)) << c.id;
    EXPECT_EQ(page.pixel(r.right + 1, r.top + 40), SystemColour(COLOR_BTNHIGHLIGHT)) << c.id;
  }
  // The title band starts 144 pixels in with its shadow border; left of its text lies its
  // picture, never one flat colour.
  const int bandTop = [&] {
    for (int y = 0; y < 100; ++y)
      if (page.pixel(144, y) == SystemColour(COLOR_BTNSHADOW) && page.pixel(160, y) == SystemColour(COLOR_BTNSHADOW))
        return y;
    return -1;
  }();
  ASSERT_GE(bandTop, 0) << "the band's top border";
  QList<QRgb> colours;
  for (int y = bandTop + 2; y < bandTop + 30; ++y)
    for (int x = 146; x < 144 + 26; ++x)
      if (!colours.contains(page.pixel(x, y))) colours.append(page.pixel(x, y));
  EXPECT_GT(colours.size(), 3) << "the band's picture";
  // The arrows: normal, lit under the pointer, pressed; pressing steps the month.
  const RECT next = glance::GlanceArrowRect(1);
  const QRect arrow(next.left, next.top, next.right - next.left, next.bottom - next.top);
  const QImage normal = page.copy(arrow);
  hv::test::Mouse(glance, QEvent::MouseMove, Middle(next), Qt::NoButton);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceArrowLit(), 1);
  const QImage lit = hv::test::GrabWindow(glance).copy(arrow);
  hv::test::Mouse(glance, QEvent::MouseButtonPress, Middle(next));
  hv::test::PumpUntilIdle();
  const QImage pressed = hv::test::GrabWindow(glance).copy(arrow);
  hv::test::Mouse(glance, QEvent::MouseButtonRelease, Middle(next));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(glance::GlanceShownDate(), Midnight(2027, 7, 1));
  EXPECT_NE(normal, lit);
  EXPECT_NE(lit, pressed);
  EXPECT_NE(normal, pressed);
  // Today (16 June) in red, the Sundays in dark red, in the days' area only.
  const QRect days(0, 110, page.width(), page.height() - 110);
  EXPECT_GT(CountNear(page, qRgb(255, 0, 0), days), 3) << "today's number";
  EXPECT_GT(CountNear(page, qRgb(128, 0, 0), days), 10) << "the Sundays' numbers";
  // Across the middle of the days, the first line drawn is the frame's shadow.
  const int middle = (days.top() + page.height()) / 2;
  int x = 0;
  while (x < page.width() / 4 && page.pixel(x, middle) == SystemColour(COLOR_BTNFACE)) ++x;
  EXPECT_EQ(page.pixel(x, middle), SystemColour(COLOR_BTNSHADOW)) << "at x " << x;
}

// The week page's headings: today's number in red, Sunday's in dark red, the others white.
TEST_F(OverviewsInProgram, TheWeekPagesHeadingsShowTodayAndSundayInTheirColours) {
  const FixedToday today(Noon(2027, 6, 16));
  DayViewTo(Noon(2027, 6, 16));
  Command(307);
  const QImage page = hv::test::GrabWindow(Glance());
  hv::test::SavePng(page, "overview_week_page.png");
  const QRect below(0, 110, page.width(), page.height() - 110);
  EXPECT_GT(CountNear(page, qRgb(255, 0, 0), below), 3) << "Wednesday 16, today";
  EXPECT_GT(CountNear(page, qRgb(128, 0, 0), below), 3) << "Sunday 20";
}

// In help mode a click on an overview's page shows its help and moves nothing; Escape ends it.
TEST_F(OverviewsInProgram, AClickInHelpModeShowsTheOverviewsHelpAndMovesNothing) {
  const frametest::HelpPages help;
  DayViewTo(Noon(2027, 6, 16));
  struct Case { UINT view; const char* topic; };
  for (const Case& c : {Case{307, "topic-307"}, Case{308, "topic-308"}, Case{309, "topic-309"}}) {
    Command(c.view);
    HWND page = c.view == 309 ? glance::YearGlanceWindow() : Glance();
    ASSERT_NE(page, nullptr);
    hv::test::GrabWindow(page);  // laid out and painted
    const TimeValue before = Cal().currentDate;
    Command(900);  // Help > Help Mode
    ASSERT_TRUE(frame::IsHelpMode()) << c.view;
    const RECT next = c.view == 309 ? glance::YearArrowRect(1) : glance::GlanceArrowRect(1);
    hv::test::Mouse(page, QEvent::MouseButtonPress, Middle(next));
    hv::test::Mouse(page, QEvent::MouseButtonRelease, Middle(next));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(Cal().currentDate, before) << c.view;
    ASSERT_FALSE(help.opened().empty()) << c.view;
    EXPECT_NE(help.opened().back().find(c.topic), std::string::npos) << help.opened().back();
    hv::test::Key(page, Qt::Key_Escape);
    hv::test::PumpUntilIdle();
    ASSERT_FALSE(frame::IsHelpMode()) << c.view;
  }
}

// The year page: in the grid style December before and January after in sunken boxes at its top
// corners and the weeks striped in the pattern; in the month-blocks style the two corner month
// calendars show those months.
TEST_F(OverviewsInProgram, TheYearPageHasItsCornerMonthsAndStripedWeeks) {
  DayViewTo(Noon(2027, 6, 16));
  frame::SetApplicationSetupFlags(frame::ApplicationSetupFlags() & ~DWORD{0x300});  // the grid style
  Command(309);
  HWND year = glance::YearGlanceWindow();
  ASSERT_NE(year, nullptr);
  const QImage page = hv::test::GrabWindow(year);
  hv::test::SavePng(page, "overview_year_grid.png");
  RECT client;
  GetClientRect(year, &client);
  const QRgb shadow = SystemColour(COLOR_BTNSHADOW), window = SystemColour(COLOR_WINDOW);
  EXPECT_EQ(page.pixel(4, 20), shadow) << "December's box";
  EXPECT_EQ(page.pixel(6, 20), window);
  int right = client.right - 1;
  while (right > client.right - 20 && page.pixel(right, 20) != shadow) --right;
  EXPECT_EQ(page.pixel(right - 2, 20), window) << "January's box at x " << right;
  // Across the middle of the grid the striped weeks are the pattern's light weave, never plain grey.
  const QRect across = QRect(0, page.height() / 2, page.width(), 1);
  EXPECT_LT(CountNear(page, qRgb(64, 64, 64), across), 20);
  for (int id : {10002, 10003}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(year, id))) << id;

  frame::SetApplicationSetupFlags((frame::ApplicationSetupFlags() & ~DWORD{0x300}) | 0x100);
  Command(306);
  Command(309);
  hv::test::SavePng(hv::test::GrabWindow(year), "overview_year_blocks.png");
  struct Corner { int id; int year; int month; };
  for (const Corner& c : {Corner{10002, 126, 11}, Corner{10003, 128, 0}}) {
    HWND month = GetDlgItem(year, c.id);
    ASSERT_TRUE(month && IsWindowVisible(month)) << c.id;
    MiniCalendarView view;
    ASSERT_TRUE(ReadMiniCalendar(month, view));
    EXPECT_EQ(glance::LocalDateOf(view.shown).year, c.year) << c.id;
    EXPECT_EQ(glance::LocalDateOf(view.shown).month, c.month) << c.id;
  }
}

// The year page is made when the year view first opens, not at a start in another view; opened
// then, it fills the view's page and shows the calendar's year.
TEST_F(OverviewsInProgram, TheYearPageIsMadeWhenTheYearViewFirstOpens) {
  EXPECT_EQ(glance::YearGlanceWindow(), nullptr) << "made at a start in the day view";
  DayViewTo(Noon(2027, 6, 16));
  Command(309);
  HWND year = glance::YearGlanceWindow();
  ASSERT_NE(year, nullptr);
  EXPECT_TRUE(IsWindowVisible(year));
  RECT content{}, client{};
  frame::GetFrameContentRect(&content);
  GetClientRect(year, &client);
  EXPECT_EQ(client.right, content.right - content.left);
  EXPECT_EQ(client.bottom, content.bottom - content.top);
  EXPECT_EQ(glance::LocalDateOf(glance::YearGlanceDate()).year, 127);
}

// A start in the year view (the view kept from the last run) opens on the year page.
class YearViewStart : public OverviewsInProgram {
 protected:
  void BeforeStart() override { WriteSetting(1500, 1507, "309"); }
};

TEST_F(YearViewStart, ShowsTheYearPage) {
  EXPECT_EQ(frame::CurrentViewId(), 309);
  HWND year = glance::YearGlanceWindow();
  ASSERT_NE(year, nullptr);
  EXPECT_TRUE(IsWindowVisible(year));
  RECT client{};
  GetClientRect(year, &client);
  EXPECT_GT(client.right, 200);
  const QImage page = hv::test::GrabWindow(year);
  EXPECT_GT(CountNear(page, SystemColour(COLOR_BTNSHADOW), QRect(0, 0, page.width(), page.height())), 100)
      << "the month boxes are not drawn";
}

// The caption names the calendar as its file is named, and pages printed into a PDF file say
// where the file is; the file takes the calendar's name.
class TitledCalendar : public OverviewsInProgram {
 protected:
  void BeforeStart() override {
    folder_ = frametest::DataFolder() + "Kept Calendars";
    sys::CreateFolderTree(folder_, 0700);
    planner_ = folder_ + "/Family Planner";
    ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(planner_), ""));
    WriteSetting(2925, 14005, planner_);
  }
  std::string folder_, planner_;
};

TEST_F(TitledCalendar, TheCaptionNamesTheCalendarAsItIsAndAPdfSaysWhereItWent) {
  HWND main = frame::Frame().mainWindow;
  char caption[512] = {};
  GetWindowTextA(main, caption, sizeof caption);
  EXPECT_TRUE(std::string(caption).ends_with(" - Family Planner")) << caption;
  QTemporaryDir out;
  hv::HideDesktopPrinters(true);
  hv::SetPdfPrinterFolder(out.path().toStdString());
  Command(308);
  hv::test::ClearMessageBoxes();
  WhenADialogIsUp([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(2023);
  const std::string expected = out.path().toStdString() + "/Halvern Desktop - Family Planner.pdf";
  EXPECT_TRUE(sys::FileExists(expected));
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(expected), std::string::npos) << hv::test::MessageBoxCalls()[0].text;
  EXPECT_TRUE(hv::test::MessageBoxCalls()[0].type & MB_ICONINFORMATION);
}

}  // namespace
