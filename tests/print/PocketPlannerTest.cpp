// The pocket-planner pages: the page area and panels on Letter and A4, the fixed two-column page,
// shared panel states, the schedule panel's carried texts, the list panels, the header and its
// month calendars, and the guards that end every day's pages.
#include <QPdfDocument>
#include <cstring>

#include "PlannerTestFixture.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintJob.h"
#include "print/planner/PlannerJob.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerHeader.h"
#include "print/planner/PocketPlannerPanels.h"
#include "print/planner/PocketPlannerWriters.h"
#include "print/planner/PriorityText.h"

namespace {

using namespace print::planner;

// Pads to three digits, 7 to "007" and 42 to "042", so that Items() can read a fixed width and no
// number is the start of another.
std::string Num(int i) { return (i < 100 ? "0" : "") + std::string(i < 10 ? "0" : "") + std::to_string(i); }

class PocketPlanner : public PlannerTest {
 protected:
  // Margins are in hundredths of an inch, so the default 50 is half an inch or 36 points on each
  // side. The fonts come back already in device units for 600 dpi, the 12-point title as -100, so
  // a test that changes a height afterwards must give it in those units.
  PlannerPageRecord Pocket(TimeValue first, TimeValue last, unsigned options, int margin = 50) {
    PlannerPageRecord r = Record(kPocketKind, first, last, options);
    for (int i = 1; i <= 4; ++i) r.words[i] = static_cast<WORD>(margin);
    r.fonts[kPanelTitleFont].lfHeight = 12;
    ConvertPlannerFontsAt(r, kPocketKind, 0, 600);
    return r;
  }
  // Picks the writer the way the record's format demands. The null device contexts make it run a
  // print job, whose result Pdf() then reads; the previews pass a recording and a reference
  // context instead.
  void Print(PlannerPageRecord& r) {
    if (IsFixedFormat(r))
      WritePocketPlannerFixedPages(nullptr, nullptr, r);
    else
      WritePocketPlannerPanelPages(nullptr, nullptr, r);
  }
  static PlannerDay ListDay(int items, const std::string& prefix = "Item") {
    PlannerDay d;
    // All three parts are marked readable, since a panel whose day cannot be read counts as
    // finished at once. Calls and schedule are left without entries.
    d.dayListUsable = d.callsUsable = d.scheduleUsable = true;
    for (int i = 0; i < items; ++i) {
      ListItem it;
      it.subject = prefix + Num(i);
      d.dayList.push_back(it);
    }
    return d;
  }
  // The item numbers printed on a page, in text order.
  static std::vector<int> Items(QPdfDocument& doc, int page, const QString& prefix = "Item") {
    std::vector<int> out;
    const QString text = doc.getAllText(page).text();
    for (int at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1))
      out.push_back(text.mid(at + prefix.size(), 3).toInt());
    return out;
  }
  // A panel drawn straight on the printer information context at 600 dpi.
  struct Direct {
    HDC ref = print::GetPrinterInfoDC();
    LOGFONTA lf{};
    HFONT font = nullptr, big = nullptr;
    Direct() {
      std::strcpy(lf.lfFaceName, "Arial");
      lf.lfHeight = -67;  // 8 points
      font = CreateFontIndirectA(&lf);
      lf.lfHeight = -100;
      big = CreateFontIndirectA(&lf);
      // Page 0 turns drawing off: a panel still measures and answers where it stopped, which is
      // all that most direct tests look at.
      print::JobState().drawPage = 0;
    }
    ~Direct() {
      DeleteObject(font);
      DeleteObject(big);
      DeleteDC(ref);
      // JobState is shared by the whole program, so drawing is turned on again for whatever comes
      // next.
      print::JobState().drawPage = 1;
    }
    // Output and measuring use the same context. A test that wants to see the drawing replaces
    // `out` with a recording and keeps `ref` for the text sizes.
    PanelArgs Args(RECT r, unsigned options) const { return PanelArgs{ref, ref, r, big, font, font, options}; }
  };
};

TEST_F(PocketPlanner, PageAreaAndPanelsOnLetterAndA4) {
  HDC ref = print::GetPrinterInfoDC();
  PlannerPageRecord r = Pocket(0, 0, 0);
  const RECT area = PocketPlannerPageArea(ref, r);
  EXPECT_NEAR(Pt(area.left), 36, 0.01);
  // The right and bottom edges lie two device units inside the margin: 612 - 36 is 576 points,
  // less 2 * 72 / 600 = 0.24.
  EXPECT_NEAR(Pt(area.right), 575.76, 0.01);
  EXPECT_NEAR(Pt(area.top), 36, 0.01);
  EXPECT_NEAR(Pt(area.bottom), 755.76, 0.01);
  EXPECT_NEAR(Pt((area.right - area.left) / 1), 539.76, 0.01);
  EXPECT_NEAR(Pt((area.right - area.left) / 2), 269.88, 0.01);
  // Widths are divided as whole device units: the area is 4498 wide, and a third is 1499, or
  // 179.88 points.
  EXPECT_NEAR(Pt((area.right - area.left) / 3), 179.88, 0.01);
  DeleteDC(ref);
  // Three panels on A4 read back: each title centred in its third of the page area.
  hv::TestPrinterSetup a4;
  a4.dpi = 600;
  a4.offset = 0;
  a4.paper = DMPAPER_A4;
  UseTestPrinter(a4);
  const TimeValue day = Day(2026, 3, 10);
  days_[day] = ListDay(3);
  // 0x80 asks for three panels. The lowest two bits name the left one, bits 4 and 5 the middle one
  // and bits 2 and 3 the right one, so the shifts do not follow the order on the page.
  PlannerPageRecord three = Pocket(day, day, 0x80 | kSchedulePanel | (kCallsPanel << 4) | (kDayListPanel << 2));
  Print(three);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 1);
  EXPECT_NEAR(doc->pagePointSize(0).width(), 595.3, 0.5);
  const double width = 595.2756 - 72;  // A4 in points less both margins, about
  // The same sum the page area makes: the width in device units less two, cut to whole thirds. For
  // A4 that is 4358 / 3 = 1452 units, about 174 points.
  const double w = std::floor((width * 600 / 72 - 2) / 3) * 72 / 600;
  EXPECT_NEAR(TextRect(*doc, 0, "Schedule").center().x(), 36 + w / 2, 1.0);
  EXPECT_NEAR(TextRect(*doc, 0, "Calls").center().x(), 36 + 1.5 * w, 1.0);
  EXPECT_NEAR(TextRect(*doc, 0, "Day list").center().x(), 36 + 2.5 * w, 1.0);
  EXPECT_NEAR(TextRect(*doc, 0, "Calls").top(), 36, 3);
  // The calls panel is ruled down to its bottom: count the ruled rows across its middle.
  const QImage page = Render(*doc, 0, 150);
  const int x = static_cast<int>((36 + 1.5 * w) * 150 / 72);
  int rules = 0;
  // Counts steps from light to dark, so a rule several pixels thick counts once.
  for (int y = 1; y < page.height(); ++y)
    if (qGray(page.pixel(x, y)) < 160 && qGray(page.pixel(x, y - 1)) >= 160) ++rules;
  EXPECT_GT(rules, 60);
  hv::test::SavePng(page, "pocket_three_pdf.png");
  hv::test::SavePng(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, three); }, 1), "preview_pocket_three.png");
}

TEST_F(PocketPlanner, TheFixedPageComesFromALowByteOf192AndIgnoresThePanelBits) {
  const TimeValue day = Day(2026, 3, 10);
  days_[day] = ListDay(2);
  // The three values share the top two bits and differ only in the panel bits, so they must give
  // the same page.
  for (unsigned low : {0xC0u, 0xC3u, 0xFFu}) {
    PlannerPageRecord r = Pocket(day, day, low | kHeader);
    ASSERT_TRUE(IsFixedFormat(r));
    Print(r);
    auto doc = Pdf();
    ASSERT_EQ(doc->pageCount(), 1) << low;
    const QRectF list = TextRect(*doc, 0, "Day list"), calls = TextRect(*doc, 0, "Calls"), schedule = TextRect(*doc, 0, "Schedule");
    ASSERT_FALSE(list.isEmpty()) << low;
    ASSERT_FALSE(calls.isEmpty()) << low;
    ASSERT_FALSE(schedule.isEmpty()) << low;
    // Day list above calls in the left column; the schedule at the right from the top margin.
    EXPECT_LT(list.top(), calls.top());
    // 306 points is the middle of a Letter page, which is 612 wide.
    EXPECT_LT(list.center().x(), 306);
    EXPECT_GT(schedule.center().x(), 306);
    EXPECT_NEAR(schedule.top(), 36, 3);
  }
  // 0xBF has all the panel bits but only one of the top two, so it is not the fixed format.
  EXPECT_FALSE(IsFixedFormat(Pocket(day, day, 0xBF)));
  PlannerPageRecord fixed = Pocket(day, day, 0xC0 | kHeader);
  hv::test::SavePng(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerFixedPages(o, rf, fixed); }, 1), "preview_pocket_fixed.png");
}

TEST_F(PocketPlanner, TwoDayListPanelsReadAsNewspaperColumns) {
  const TimeValue day = Day(2026, 3, 10);
  days_[day] = ListDay(260);
  // 0x40 asks for two panels, and both show the day list. Continuation is needed because 260 items
  // do not fit on one page.
  PlannerPageRecord r = Pocket(day, day, 0x40 | kDayListPanel | (kDayListPanel << 4) | kContinue);
  Print(r);
  auto doc = Pdf();
  ASSERT_GE(doc->pageCount(), 2);
  std::vector<int> all;
  for (int p = 0; p < doc->pageCount(); ++p)
    for (int i : Items(*doc, p)) all.push_back(i);
  // The exact count together with the order rules out an item lost or printed twice where a column
  // or a page ends.
  ASSERT_EQ(all.size(), 260u);
  for (int i = 0; i < 260; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], i);
  // The right panel goes on where the left stopped.
  const std::vector<int> first = Items(*doc, 0);
  const QRectF split = TextRect(*doc, 0, "Item" + QString::fromStdString(Num(first.back())));
  EXPECT_GT(split.left(), 306);
  hv::test::SavePng(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, r); }, 1), "preview_pocket_two.png");
}

TEST_F(PocketPlanner, ThreePanelsEndOnlyTogetherAndOnePanelWithoutContinuationDropsTheRest) {
  const TimeValue day = Day(2026, 3, 10);
  PlannerDay d = ListDay(2);
  for (int i = 0; i < 80; ++i) {
    CallEntry c;
    c.subject = "Call" + Num(i);
    d.calls.push_back(c);
  }
  days_[day] = d;
  PlannerPageRecord three = Pocket(day, day, 0x80 | kSchedulePanel | (kDayListPanel << 4) | (kCallsPanel << 2) | kContinue);
  Print(three);
  // The two list items are finished on the first page, but the 80 calls need a second, so the day
  // goes on until its slowest panel is done.
  EXPECT_EQ(Pdf()->pageCount(), 2);
  PlannerPageRecord one = Pocket(day, day, 0x00 | kCallsPanel);
  Print(one);
  auto doc = Pdf();
  EXPECT_EQ(doc->pageCount(), 1);
  // Call079 is the last call. Without continuation the day ends after one page and the remaining
  // calls are left out.
  EXPECT_TRUE(TextRect(*doc, 0, "Call079").isEmpty());
  hv::test::SavePng(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, one); }, 1), "preview_pocket_one.png");
}

TEST_F(PocketPlanner, AHeaderTooTallLeavesThePanelsAtTheTopMargin) {
  const TimeValue day = Day(2026, 3, 10);
  days_[day] = ListDay(1);
  PlannerPageRecord r = Pocket(day, day, kCallsPanel | kHeader);
  // Set after Pocket() has converted the fonts, hence the negative device height. 800 points is
  // more than the 792 of a Letter page, so the header cannot fit.
  r.fonts[kDayNumberFont].lfHeight = -(600 * 800 / 72);  // 800 points
  Print(r);
  auto doc = Pdf();
  EXPECT_NEAR(TextRect(*doc, 0, "Calls").top(), 36, 3);
  PlannerPageRecord fits = Pocket(day, day, kCallsPanel | kHeader);
  Print(fits);
  doc = Pdf();
  EXPECT_GT(TextRect(*doc, 0, "Calls").top(), 60);
  // The header itself answers -1.
  Direct d;
  HeaderFonts fonts{d.big, d.big, d.big, d.font, d.font};
  const TimeFields f = FieldsOf(day);
  // 150 units are too low for the header and give -1. With 3000 units the answer is the height it
  // took up.
  EXPECT_EQ(DrawPocketPlannerPageHeader(d.ref, d.ref, RECT{0, 0, 3000, 150}, f, fonts, nullptr), -1);
  EXPECT_GT(DrawPocketPlannerPageHeader(d.ref, d.ref, RECT{0, 0, 3000, 3000}, f, fonts, nullptr), 300);
}

TEST_F(PocketPlanner, JanuaryShowsDecemberBeforeItAndCalendarsStartFromTheWidthOfW) {
  const TimeValue day = Day(2026, 1, 15);
  days_[day] = ListDay(1);
  PlannerPageRecord r = Pocket(day, day, kCallsPanel | kHeader);
  Print(r);
  auto doc = Pdf();
  const QString text = doc->getAllText(0).text();
  EXPECT_TRUE(text.contains("December 2025"));
  EXPECT_TRUE(text.contains("January 2026"));
  EXPECT_TRUE(text.contains("February 2026"));
  // The calendars end at the header's right edge, 7 cells each, a cell apart.
  Direct d;
  const int c = MonthCalendarCell(d.ref, d.font);
  SIZE w{};
  SelectObject(d.ref, d.font);
  GetTextExtentPoint32A(d.ref, "W", 1, &w);
  // A cell is two widths of "W" and a fiftieth of an inch, which is 12 units at 600 dpi.
  EXPECT_EQ(c, 2 * w.cx + 600 / 50);
  const TimeFields f = FieldsOf(day);
  // One unit short of seven cells holds no calendar, so the right edge comes back unchanged in the
  // low word and the high word, the height, is 0.
  EXPECT_EQ(DrawHeaderMonthCalendars(d.ref, d.ref, RECT{0, 0, 7 * c - 1, 3000}, f, d.font), 3000L * 0 + (7 * c - 1));
  const long one = DrawHeaderMonthCalendars(d.ref, d.ref, RECT{0, 0, 7 * c, 3000}, f, d.font);
  // The low word is the left edge of the calendars less 60 units. Here that edge is 0, so the word
  // is negative and has to be read as a short.
  EXPECT_EQ(static_cast<short>(one & 0xFFFF), 0 - 60);
  // Three calendars need 3 * 7 cells and two gaps of one cell, 23 in all, so they start at 0
  // again.
  const long three = DrawHeaderMonthCalendars(d.ref, d.ref, RECT{0, 0, 23 * c, 3000}, f, d.font);
  EXPECT_EQ(static_cast<short>(three & 0xFFFF), 0 - 60);
  EXPECT_GT(three >> 16, 0);
}

TEST_F(PocketPlanner, CarriedTextOfTheDaysLastLinePrintsOnTheNextPage) {
  const TimeValue day = Day(2026, 3, 10);
  PlannerDay d;
  d.scheduleUsable = true;
  TimedEntry e;
  // Slots are quarters of an hour: 17 * 4 + 2 = 70 is 17:30, and two more end the entry at 18:00.
  e.startSlot = 17 * 4 + 2;  // 17:30, the last line of 8:00 to 18:00
  e.endSlot = e.startSlot + 2;
  for (int i = 0; i < 4000; ++i) e.subject += "word" + Num(i % 100) + " ";
  // A marker after the 4000 words: finding it on the last page shows that the carried text was
  // printed to its end, although no later line of the day was left to keep the pages going.
  e.subject += "TAILEND";
  d.timed.push_back(e);
  days_[day] = d;
  PlannerPageRecord r = Pocket(day, day, kSchedulePanel | kContinue | kFullText);
  Print(r);
  auto doc = Pdf();
  ASSERT_GE(doc->pageCount(), 2);
  EXPECT_TRUE(doc->getAllText(doc->pageCount() - 1).text().contains("TAILEND"));
}

TEST_F(PocketPlanner, APageThatMovesNothingEndsTheDay) {
  const TimeValue first = Day(2026, 3, 10), last = Day(2026, 3, 11);
  days_[first] = ListDay(50);
  days_[last] = ListDay(50);
  // Margins that leave no row: one page a day, not an endless job.
  PlannerPageRecord r = Pocket(first, last, kDayListPanel | kContinue | kHeader, 550);
  Print(r);
  EXPECT_EQ(Pdf()->pageCount(), 2);
  // A panel whose day cannot be read counts as finished.
  days_.clear();
  PlannerPageRecord unusable = Pocket(first, last, kCallsPanel | kContinue);
  Print(unusable);
  EXPECT_EQ(Pdf()->pageCount(), 2);
}

TEST_F(PocketPlanner, DrawTextUntilFullPlacesACharacterALineAndCutsLongWords) {
  Direct d;
  SelectObject(d.ref, d.font);
  RECT narrow{0, 0, 1, 1000};
  const char* text = "abc";
  // No character fits a width of 1, but one is placed on each line all the same, or the text would
  // never advance. Three lines of 100 move the top to 300, and null means that nothing is left.
  EXPECT_EQ(DrawTextUntilFull(d.ref, d.ref, text, narrow, 100), nullptr);
  EXPECT_EQ(narrow.top, 300);
  RECT tight{0, 0, 1, 250};
  const char* rest = DrawTextUntilFull(d.ref, d.ref, text, tight, 100);
  // Two whole lines fit in 250, so the rest begins at the third character. The top is then set to
  // the bottom of the box and not to 200, which marks it as full.
  EXPECT_EQ(rest, text + 2);
  EXPECT_EQ(tight.top, 250);
  SIZE s{};
  GetTextExtentPoint32A(d.ref, "MMMM", 4, &s);
  RECT box{0, 0, s.cx + 1, 100};
  const char* word = "MMMMMMMMMM";
  // The box holds four letters and the word has no space to break at, so it is cut inside and the
  // rest starts at the fifth.
  EXPECT_EQ(DrawTextUntilFull(d.ref, d.ref, word, box, 100), word + 4);
}

TEST_F(PocketPlanner, ScheduleLinesMoveTheSecondOfTwoColumnsToTheThirdRemoveDoneLinesAndGrow) {
  Direct d;
  TimedEntry wide, second, done, longOne;
  wide.subject = "Wide";
  second.subject = "Second";
  done.subject = "Done";
  done.done = true;
  longOne.subject = std::string(600, 'x');
  std::vector<ScheduleLine> lines(4);
  // Half-hour lines from slot 32, which is 8:00.
  for (int i = 0; i < 4; ++i) lines[static_cast<std::size_t>(i)].slot = 32 + 2 * i;
  lines[0].rows[0] = {&wide, 1, 312};
  lines[0].rows[1] = {&second, 1, 321};
  lines[1].rows[0] = {&done, 1, 111};
  lines[2].rows[0] = {&longOne, 1, 111};
  // Carried text is kept between calls, so it is cleared before each direct draw, or a long entry
  // of the previous one would go on in this panel.
  ClearScheduleCarried();
  const RECT panel{0, 0, 3000, 6000};
  EXPECT_EQ(DrawPocketPlannerSchedulePanel(d.Args(panel, kLeaveOutEmpty), lines, 0), kPanelDone);
  // The same with drawing recorded: where the second entry's text lands.
  HDC meta = CreateMetaFileA(nullptr);
  print::JobState().drawPage = 1;
  PanelArgs a = d.Args(panel, kLeaveOutEmpty);
  // Only the output goes to the metafile; text is still measured on the printer context, so the
  // layout is the one tested above.
  a.out = meta;
  ClearScheduleCarried();
  DrawPocketPlannerSchedulePanel(a, lines, 0);
  HMETAFILE mf = CloseMetaFile(meta);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 750, 1500);
  SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, 750, 1500, WHITENESS);
  SetMapMode(mem, MM_ANISOTROPIC);
  SetWindowExtEx(mem, 3000, 6000, nullptr);
  // The panel's 3000 by 6000 units are shrunk to a quarter, which is why the ink counting below
  // divides by 4.
  SetViewportExtEx(mem, 750, 1500, nullptr);
  PlayMetaFile(mem, mf);
  const QImage img = hv::test::BitmapImage(bmp);
  DeleteMetaFile(mf);
  DeleteDC(mem);
  DeleteObject(bmp);
  ReleaseDC(nullptr, screen);
  SelectObject(d.ref, d.font);
  // The width of the time column: the widest time text and 30 units. What remains, A, is what the
  // entries share, and its thirds are checked below.
  const int W = [&] {
    SIZE s{};
    GetTextExtentPoint32A(d.ref, "12:30p", 6, &s);
    return s.cx + 30;
  }();
  const int A = 3000 - W;
  // Ink of the first line's texts: none in the middle third, some in the last.
  SelectObject(d.ref, d.big);
  TEXTMETRICA tm{};
  GetTextMetricsA(d.ref, &tm);
  SelectObject(d.ref, d.font);
  TEXTMETRICA em{};
  GetTextMetricsA(d.ref, &em);
  // The first schedule line starts below the title and one more line in the entry font.
  const int y0 = tm.tmHeight + tm.tmExternalLeading + em.tmHeight + em.tmExternalLeading;
  // Rows of the line's text: the rules along its top and bottom (a pixel at any scale) left out.
  auto inkIn = [&](int x1, int x2, int y1, int y2) {
    int n = 0;
    for (int y = (y1 + 8) / 4; y < (y2 - 4) / 4; ++y)
      for (int x = (x1 + 8) / 4; x < (x2 - 8) / 4; ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  };
  const int L = em.tmHeight + em.tmExternalLeading;
  EXPECT_GT(inkIn(W + 2 * A / 3, 3000, y0, y0 + L), 0);
  EXPECT_EQ(inkIn(W + A / 3 + 10, W + 2 * A / 3 - 10, y0, y0 + L), 0) << "the middle third stays empty";
  hv::test::SavePng(img, "pocket_schedule_columns.png");
  // Six short lines, the second holding only a done entry, in a panel that holds four lines.
  print::JobState().drawPage = 0;
  std::vector<ScheduleLine> six(6);
  TimedEntry plain;
  plain.subject = "Plain";
  for (int i = 0; i < 6; ++i) {
    six[static_cast<std::size_t>(i)].slot = 32 + 2 * i;
    six[static_cast<std::size_t>(i)].rows[0] = {i == 1 ? &done : &plain, 1, 111};
  }
  const RECT four{0, 0, 3000, y0 + 4 * L};
  ClearScheduleCarried();
  EXPECT_EQ(DrawPocketPlannerSchedulePanel(d.Args(four, 0), six, 0), 4);
  // Leaving out empty lines removes the done one: one more line fits.
  ClearScheduleCarried();
  EXPECT_EQ(DrawPocketPlannerSchedulePanel(d.Args(four, kLeaveOutEmpty), six, 0), 5);
  // Unless a box from an earlier line covers it.
  six[0].rows[0] = {&plain, 2, 111};
  ClearScheduleCarried();
  EXPECT_EQ(DrawPocketPlannerSchedulePanel(d.Args(four, kLeaveOutEmpty), six, 0), 4);
  six[0].rows[0] = {&plain, 1, 111};
  // Full text: a long first entry grows its box and pushes the later lines off the page.
  six[0].rows[0] = {&longOne, 1, 111};
  ClearScheduleCarried();
  EXPECT_EQ(DrawPocketPlannerSchedulePanel(d.Args(four, 0), six, 0), 4);
  ClearScheduleCarried();
  // Without kFullText the long subject is cut to its one line. With it the box takes more rows, so
  // fewer than four lines fit.
  EXPECT_LT(DrawPocketPlannerSchedulePanel(d.Args(four, kFullText), six, 0), 4);
}

TEST_F(PocketPlanner, ListPanelsEndWhenTheRestIsDoneAndPrioritiesPrintTheirShortForm) {
  Direct d;
  PlannerDay day;
  day.callsUsable = true;
  for (int i = 0; i < 40; ++i) {
    CallEntry c;
    c.subject = "Call" + Num(i);
    // The first three calls are open and the other 37 done.
    c.done = i >= 3;
    day.calls.push_back(c);
  }
  const RECT panel{0, 0, 3000, 3000};
  // Once only done entries remain the panel is finished, without going through them on further
  // pages. When done entries are printed too, the 40 rows do not fit and the answer is a row to go
  // on from.
  EXPECT_EQ(DrawPocketPlannerCallsPanel(d.Args(panel, 0), day, 0), kPanelDone);
  EXPECT_LT(DrawPocketPlannerCallsPanel(d.Args(panel, kDoneEntries), day, 0), kPanelDone);
  // A panel already finished stays so when the page is drawn again for the sake of another one.
  EXPECT_EQ(DrawPocketPlannerCallsPanel(d.Args(panel, 0), day, kPanelDone), kPanelDone);
  // Leaving out empty rows with nothing printable: an empty frame, finished.
  PlannerDay empty;
  empty.dayListUsable = true;
  // Five items that exist but have no subject, so there is no row to print.
  empty.dayList.resize(5);
  EXPECT_EQ(DrawPocketPlannerDayListPanel(d.Args(panel, kLeaveOutEmpty), empty, 0), kPanelDone);
  char name[64] = {};
  LoadStringA(print::PrintResources(), 13444, name, sizeof name);
  // For A, in either case, the digit is dropped and the first character of a resource string is
  // printed. B keeps its digit, D loses it, and no letter gives an empty text.
  EXPECT_EQ(PriorityText('A', '7'), std::string(1, name[0]));
  EXPECT_EQ(PriorityText('a', '7'), std::string(1, name[0]));
  EXPECT_EQ(PriorityText('D', '7'), "D");
  EXPECT_EQ(PriorityText('B', '3'), "B3");
  EXPECT_EQ(PriorityText(0, '3'), "");
}

TEST_F(PocketPlanner, FontsGoToDeviceUnitsAndBackAndTheThreeLayoutRecordKeepsItsLastThree) {
  PlannerPageRecord r = Record(kPocketKind, 0, 0, 0);
  const int sizes[6] = {8, 24, 14, 14, 12, 8};
  for (int i = 0; i < 6; ++i) {
    r.fonts[static_cast<std::size_t>(i)].lfHeight = sizes[i];
    // In stored form the weight is a flag for bold, 0 or 1. Converted, it becomes 400 or 700.
    r.fonts[static_cast<std::size_t>(i)].lfWeight = i % 2;
  }
  for (int dpi : {96, 300, 600, 1200}) {
    PlannerPageRecord c = r;
    ConvertPlannerFontsAt(c, kPocketKind, 0, dpi);
    // The height is rounded to whole device units and is negative, which in a LOGFONT means
    // character height: 24 points at 600 dpi give -200.
    EXPECT_EQ(c.fonts[1].lfHeight, -(dpi * 24 + 36) / 72);
    EXPECT_EQ(c.fonts[1].lfWeight, 700);
    EXPECT_EQ(c.fonts[0].lfWeight, 400);
    ConvertPlannerFontsAt(c, kPocketKind, 1, dpi);
    for (int i = 0; i < 6; ++i) {
      // The way back must be exact despite the rounding: at 96 dpi 8 points become 11 units, or
      // 8.25 points, and have to return as 8. Otherwise stored sizes would creep with each print.
      EXPECT_EQ(c.fonts[static_cast<std::size_t>(i)].lfHeight, sizes[i]) << dpi << " " << i;
      EXPECT_EQ(c.fonts[static_cast<std::size_t>(i)].lfWeight, i % 2) << dpi << " " << i;
    }
  }
  PlannerPageRecord three = r;
  ConvertPlannerFontsAt(three, kThreeLayoutKind, 0, 600);
  // This kind has three layouts, so only fonts 0 to 2 are converted and the others keep their
  // stored values.
  for (int i = 3; i < 6; ++i) EXPECT_EQ(three.fonts[static_cast<std::size_t>(i)].lfHeight, sizes[i]);
  EXPECT_LT(three.fonts[2].lfHeight, 0);
  // Through the printer information context.
  PlannerPageRecord viaPrinter = r;
  EXPECT_EQ(ConvertPlannerFonts(viaPrinter, kPocketKind, 0), 1);
  EXPECT_EQ(viaPrinter.fonts[1].lfHeight, -(600 * 24 + 36) / 72);
}

TEST_F(PocketPlanner, ThePreviewKnowsItsLastPage) {
  const TimeValue first = Day(2026, 3, 10), last = Day(2026, 3, 12);
  for (TimeValue d = first; d <= last; d = NextDay(d)) days_[d] = ListDay(3);
  PlannerPageRecord r = Pocket(first, last, kDayListPanel);
  PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, r); }, 2);
  // Stopping at page 2 of 3 the writer has not seen the end, so the count stays unknown. It is set
  // only when the page shown turns out to be the last.
  EXPECT_EQ(print::JobState().pageCount, print::kUnknownPageCount);
  PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, r); }, 3);
  EXPECT_EQ(print::JobState().pageCount, 3);
  // Only the page shown is drawn: a busy first day leaves the third page as it is.
  auto ink = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  const int quiet = ink(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, r); }, 3));
  // Without kContinue a day takes one page however long its list, so the third page still belongs
  // to the last day. Equal ink there shows that nothing of the first day was drawn onto it.
  days_[first] = ListDay(60, "Busy");
  EXPECT_EQ(ink(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, r); }, 3)), quiet);
  EXPECT_GT(ink(PreviewImage([&](HDC o, HDC rf) { WritePocketPlannerPanelPages(o, rf, r); }, 1)), quiet);
}

}  // namespace
