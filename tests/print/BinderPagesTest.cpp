// The ring-binder pages: the day boxes of week spreads and the cells of month spreads on the
// fixed-metric device, entries read back from the PDF, the settings' sections and the ranges
// the dialog proposes.
#include "PlannerTestFixture.h"
#include "platform/maker/ZnTime.h"
#include "print/PrintJob.h"
#include "print/binder/BinderPages.h"
#include "print/binder/BinderSettings.h"
#include "print/CalendarPrintOptions.h"
#include "print/feeds/CalendarDaySources.h"

namespace {

using namespace print::binder;
using print::planner::PlannerDay;

BinderPrintSettings Settings(TimeValue first, TimeValue last) {
  BinderPrintSettings s;
  s.firstDay = first;
  s.lastDay = last;
  for (LOGFONTA& f : s.fonts) {
    std::strcpy(f.lfFaceName, "Arial");
    f.lfHeight = 8;
  }
  return s;
}

class BinderPages : public PlannerTest {
 protected:
  PlannerDay Entry(const std::string& text, const std::string& holiday = {}) {
    PlannerDay d;
    d.dayListUsable = true;
    print::planner::ListItem item;
    item.subject = text;
    d.dayList.push_back(item);
    d.holidays = holiday;
    return d;
  }
};

TEST_F(BinderPages, WeekBoxesSitAtTheirPlacesOnLetter) {
  const BinderPrintSettings s = Settings(0, 0);
  const auto left = BinderWeekBoxes(600, 600, s, true), right = BinderWeekBoxes(600, 600, s, false);
  EXPECT_NEAR(Pt(left[0].left), 165.6, 0.01);
  EXPECT_NEAR(Pt(left[0].right), 388.8, 0.01);
  EXPECT_NEAR(Pt(left[0].top), 15.84, 0.01);
  EXPECT_NEAR(Pt(left[0].bottom), 145.44, 0.01);
  EXPECT_NEAR(Pt(left[2].top - left[1].top), 145.44, 0.01);
  EXPECT_NEAR(Pt(right[5].top), 306.72, 0.01);
  EXPECT_NEAR(Pt(right[5].bottom), 375.84, 0.01);
  EXPECT_NEAR(Pt(right[6].left), 237.6, 0.01);
  EXPECT_NEAR(Pt(right[6].right), 403.2, 0.01);
  EXPECT_NEAR(Pt(right[6].top), 391.68, 0.01);
  EXPECT_NEAR(Pt(right[6].bottom), 460.8, 0.01);
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(left[static_cast<std::size_t>(d)].onPage, d < 3);
    EXPECT_EQ(right[static_cast<std::size_t>(d)].onPage, d >= 3);
  }
  // Offsets move each page by its own pair.
  BinderPrintSettings moved = s;
  moved.leftX = -50;
  moved.rightY = 25;
  EXPECT_NEAR(Pt(BinderWeekBoxes(600, 600, moved, true)[0].left), 165.6 - 36, 0.01);
  EXPECT_NEAR(Pt(BinderWeekBoxes(600, 600, moved, false)[3].top), 15.84 + 18, 0.01);
}

TEST_F(BinderPages, MonthCellsFollowTheGridAndASixthRowReusesTheFirst) {
  const BinderPrintSettings s = Settings(0, 0);
  // A 31-day month whose first is a Sunday (Monday-first weekday 6).
  const auto left = BinderMonthGrid(600, 600, s, 6, 31, true), right = BinderMonthGrid(600, 600, s, 6, 31, false);
  // Day 2 is the first Monday: the left page's origin, second row.
  EXPECT_NEAR(Pt(left[1].left), 219.6, 0.01);
  EXPECT_NEAR(Pt(left[1].top), 84.96 + 74.16, 0.01);
  EXPECT_NEAR(Pt(left[2].left - left[1].left), 54.72, 0.01);
  EXPECT_NEAR(Pt(left[1].right - left[1].left), 54, 0.01);
  EXPECT_NEAR(Pt(left[1].bottom - left[1].top), 61.2, 0.01);
  // Day 1 (Sunday) is the right page's fourth column, first row.
  EXPECT_TRUE(right[0].onPage);
  EXPECT_FALSE(left[0].onPage);
  EXPECT_NEAR(Pt(right[0].left), 183.6 + 3 * 54.72, 0.01);
  EXPECT_NEAR(Pt(right[0].top), 84.96, 0.01);
  // Days 30 and 31 fall into the first row's Monday and Tuesday cells of the left page.
  EXPECT_TRUE(left[29].onPage);
  EXPECT_NEAR(Pt(left[29].left), 219.6, 0.01);
  EXPECT_NEAR(Pt(left[29].top), 84.96, 0.01);
  EXPECT_NEAR(Pt(left[30].left), 219.6 + 54.72, 0.01);
}

TEST_F(BinderPages, AWeekSpreadPrintsEachDayInItsBoxAndSundayStartsFurtherRight) {
  const TimeValue monday = Day(2026, 3, 9), saturday = Day(2026, 3, 14), sunday = Day(2026, 3, 15);
  days_[monday] = Entry("MondayItem");
  days_[saturday] = Entry("SaturdayItem");
  days_[sunday] = Entry("SundayItem", "SundayHoliday");
  // Two days of one week: one spread.
  PrintBinderWeekPages(nullptr, nullptr, Settings(Day(2026, 3, 11), Day(2026, 3, 12)));
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  const QRectF mon = TextRect(*doc, 0, "MondayItem");
  ASSERT_FALSE(mon.isEmpty());
  EXPECT_NEAR(mon.left(), 165.6 + 1.8, 1.0);
  EXPECT_GE(mon.top(), 15.84 - 0.5);
  EXPECT_LT(mon.top(), 15.84 + 10);
  const QRectF sat = TextRect(*doc, 1, "SaturdayItem"), hol = TextRect(*doc, 1, "SundayHoliday"),
               sun = TextRect(*doc, 1, "SundayItem");
  ASSERT_FALSE(hol.isEmpty());
  ASSERT_FALSE(sun.isEmpty());
  EXPECT_NEAR(sat.left(), 180 + 1.8, 1.0);
  EXPECT_NEAR(hol.left(), 237.6 + 1.8, 1.0);
  EXPECT_NEAR(sun.left(), 237.6 + 1.8, 1.0);
  EXPECT_GT(sun.top(), hol.top());
  EXPECT_GE(hol.top(), 391.68 - 0.5);
}

TEST_F(BinderPages, AMonthSpreadPrintsItsDaysInTheirCells) {
  days_[Day(2026, 3, 30)] = Entry("Thirty");
  days_[Day(2026, 3, 5)] = Entry("Fifth");
  PrintBinderMonthPages(nullptr, nullptr, Settings(Day(2026, 3, 1), Day(2026, 3, 31)));
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  // March 2026 starts on a Sunday: the 30th is in the first row's Monday cell of the left page.
  const QRectF thirtieth = TextRect(*doc, 0, "Thirty");
  ASSERT_FALSE(thirtieth.isEmpty());
  EXPECT_NEAR(thirtieth.left(), 219.6 + 1.8, 1.0);
  EXPECT_NEAR(thirtieth.top(), 84.96, 2.5);
  // The 5th is a Thursday: the right page's first column, second row.
  const QRectF fifth = TextRect(*doc, 1, "Fifth");
  ASSERT_FALSE(fifth.isEmpty());
  EXPECT_NEAR(fifth.left(), 183.6 + 1.8, 1.0);
  EXPECT_NEAR(fifth.top(), 84.96 + 74.16, 2.5);
}

TEST_F(BinderPages, PreviewsOfWeekAndMonthSpreadsDrawThePageShown) {
  RegisterBinderPreviewWriters();
  const TimeValue thursday = Day(2026, 3, 12);
  days_[thursday] = Entry("ThursdayItem");
  BinderPrintSettings s = Settings(Day(2026, 3, 9), Day(2026, 3, 22));
  print::JobState().request = &s;
  print::JobState().jobKind = kBinderWeekJob;
  reads_.clear();
  const QImage week = PreviewImage(PreviewBinderPage, 2);
  EXPECT_EQ(print::JobState().pageCount, print::kUnknownPageCount);
  bool readThursday = false;
  for (const auto& [day, parts] : reads_) readThursday |= day == thursday;
  EXPECT_TRUE(readThursday);
  hv::test::SavePng(week, "preview_binder_week.png");
  PreviewImage(PreviewBinderPage, 4);
  EXPECT_EQ(print::JobState().pageCount, 4);
  print::JobState().jobKind = kBinderMonthJob;
  hv::test::SavePng(PreviewImage(PreviewBinderPage, 1), "preview_binder_month.png");
  print::JobState().request = nullptr;
}

TEST_F(BinderPages, WeekAndMonthSettingsAreKeptApart) {
  BinderPrintSettings week = Settings(0, 0), month;
  week.fonts[kEntryFont].lfHeight = 14;
  week.leftX = static_cast<short>(HundredthsOf(-0.5));
  week.rightY = static_cast<short>(HundredthsOf(0.25));
  SaveBinderWeekSettings(week);
  LoadBinderMonthSettings(month);
  EXPECT_EQ(month.fonts[kEntryFont].lfHeight, 8);
  EXPECT_EQ(month.leftX, 0);
  BinderPrintSettings back;
  LoadBinderWeekSettings(back);
  EXPECT_EQ(back.fonts[kEntryFont].lfHeight, 14);
  EXPECT_STREQ(back.fonts[kEntryFont].lfFaceName, "Arial");
  EXPECT_EQ(back.leftX, -50);
  EXPECT_EQ(back.rightY, 25);
}

TEST_F(BinderPages, TheDialogProposesTheWeekOfAWednesdayAndTheWholeOfApril) {
  TimeValue first = 0, last = 0;
  ProposedBinderRange(Day(2026, 3, 11) + 3600 * 15, true, &first, &last);
  EXPECT_EQ(first, Day(2026, 3, 9));
  EXPECT_EQ(last, Day(2026, 3, 15));
  ProposedBinderRange(Day(2026, 4, 17), false, &first, &last);
  EXPECT_EQ(first, Day(2026, 4, 1));
  EXPECT_EQ(last, Day(2026, 4, 30));
  // A Sunday belongs to the week before.
  ProposedBinderRange(Day(2026, 3, 15), true, &first, &last);
  EXPECT_EQ(first, Day(2026, 3, 9));
}

// Dated periods over the week spread: a banner piece per day box on its page, pushing the day's
// contents down; counts in place of the entries with option 0x1000.
class BinderBanners : public BinderPages {
 protected:
  void SetUp() override {
    BinderPages::SetUp();
    print::WeekViewPrintOptions() = 0x401F;
  }
  void TearDown() override {
    print::ResetDaySources();
    print::WeekViewPrintOptions() = 0x401F;
    BinderPages::TearDown();
  }
  void Periods(std::vector<print::DatedPeriod> periods) {
    print::DaySources().loadDatedPeriods = [periods](const std::string&, std::vector<print::DatedPeriod>& out) {
      out = periods;
      return 1;
    };
  }
};

TEST_F(BinderBanners, AWednesdayToFridayPeriodDrawsOnePiecePerDayOnItsPageAndPushesTheDayDown) {
  const TimeValue wednesday = Day(2026, 3, 11);
  days_[wednesday] = Entry("WednesdayItem");
  Periods({{wednesday, Day(2026, 3, 13), 0, 5, "Trip"}});
  PrintBinderWeekPages(nullptr, nullptr, Settings(wednesday, wednesday));
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  EXPECT_EQ(doc->getAllText(0).text().count("Trip"), 1);
  EXPECT_EQ(doc->getAllText(1).text().count("Trip"), 2);
  const QRectF trip = TextRect(*doc, 0, "Trip"), item = TextRect(*doc, 0, "WednesdayItem");
  ASSERT_FALSE(trip.isEmpty());
  ASSERT_FALSE(item.isEmpty());
  // Wednesday's box starts 15.84 + 2 * 145.44 pt down; its entry now starts below the banner.
  EXPECT_GE(trip.top(), 15.84 + 2 * 145.44 - 0.5);
  EXPECT_GT(item.top(), trip.bottom());
  // The piece of a period's real start is inset by a tenth and a fortieth of an inch.
  EXPECT_GT(trip.left(), 165.6 + 7.2 + 1.8 - 0.5);
}

TEST_F(BinderBanners, TwoPeriodsOnADayStackAGapAndALineApart) {
  const TimeValue monday = Day(2026, 3, 9);
  Periods({{monday, monday, 0, 2, "First"}, {monday, monday, 0, 3, "Second"}});
  PrintBinderWeekPages(nullptr, nullptr, Settings(monday, monday));
  auto doc = Pdf();
  const QRectF first = TextRect(*doc, 0, "First"), second = TextRect(*doc, 0, "Second");
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  const double g = 600 / 20 * 72.0 / 600;  // a twentieth of an inch
  EXPECT_GT(second.top() - first.top(), g + first.height() * 0.8);
  EXPECT_LT(second.top() - first.top(), g + first.height() * 1.6);
}

TEST_F(BinderBanners, CountsTakeThePlaceOfTheEntries) {
  const TimeValue monday = Day(2026, 3, 9);
  PlannerDay d = Entry("One");
  print::planner::ListItem done;
  done.subject = "Two";
  done.done = true;
  d.dayList.push_back(done);
  days_[monday] = d;
  print::WeekViewPrintOptions() = 0x1000 | 0x10;  // counts of open day-list items
  PrintBinderWeekPages(nullptr, nullptr, Settings(monday, monday));
  auto doc = Pdf();
  const QString text = doc->getAllText(0).text();
  EXPECT_FALSE(text.contains("One"));
  EXPECT_TRUE(text.contains("1 ")) << text.toStdString();
  print::WeekViewPrintOptions() = 0x1000 | 0x4000 | 0x10;  // done ones counted too
  PrintBinderWeekPages(nullptr, nullptr, Settings(monday, monday));
  doc = Pdf();
  EXPECT_TRUE(doc->getAllText(0).text().contains("2 "));
}

}  // namespace

