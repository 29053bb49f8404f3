// The desk-planner pages: the ruled areas of each layout on the fixed-metric device, and the
// printed entries read back from the PDF at those places.
#include <QPdfDocument>

#include "PlannerTestFixture.h"
#include "print/PrintJob.h"
#include "print/planner/DeskPlannerLayouts.h"
#include "print/planner/DeskPlannerWriters.h"
#include "print/planner/PlannerPrintSettings.h"

namespace {

using namespace print::planner;

// Tests put planner days into days_, print a date range through the family's writer and read
// positions back from the PDF in points. Entries left in reads_ show which days a writer asked for
// and with which read flags.
class DeskPlanner : public PlannerTest {
 protected:
  // The tag ends every subject, so text from different days can be told apart. Thirteen calls are
  // one more than the twelve call rows of six-layout 0, which leaves the last one without a row.
  PlannerDay FullDay(const std::string& tag) {
    PlannerDay d;
    d.scheduleUsable = d.callsUsable = d.dayListUsable = true;
    TimedEntry early;
    early.subject = "Early" + tag;
    // Slots are quarter hours from midnight: 29 x 15 = 435 minutes. The end slot 31 is 7:45, so
    // the whole entry lies before slot 32, where the first row of six-layout 0 begins.
    early.startSlot = 29;  // 7:15
    early.endSlot = 31;
    d.timed.push_back(early);
    for (int i = 0; i < 13; ++i) {
      CallEntry c;
      // Letters run from CallA to CallM. No subject is the beginning of another, as Call1 would be
      // of Call10, so a text search finds the right one.
      c.subject = std::string("Call") + static_cast<char>('A' + i) + tag;
      d.calls.push_back(c);
    }
    ListItem item;
    item.subject = "Item" + tag;
    item.priorityLetter = 'A';
    item.priorityDigit = '1';
    d.dayList.push_back(item);
    return d;
  }
  // Offsets are hundredths of an inch. The cast keeps the low 16 bits, so -50 is stored as 65486
  // and has to be read back as a signed value to move the page left.
  void Print(int kind, int layout, TimeValue first, TimeValue last, int offsetX = 0, int offsetY = 0) {
    PlannerPageRecord r = Record(kind, first, last, static_cast<unsigned>(layout));
    r.words[1] = static_cast<WORD>(offsetX);
    r.words[3] = static_cast<WORD>(offsetY);
    ConvertPlannerFontsAt(r, kind, 0, 600);
    // With null device contexts the output goes to the test printer, whose PDF the tests open; the
    // preview test passes its own contexts instead.
    if (kind == kSixLayoutKind)
      WriteSixLayoutPlannerPages(nullptr, nullptr, r);
    else
      WriteThreeLayoutPlannerPages(nullptr, nullptr, r);
  }
};

TEST_F(DeskPlanner, SixLayoutZeroPutsItsAreasWhereThePaperHasThem) {
  // At 600 units an inch one unit is 0.12 pt, so a tolerance of 0.01 pt accepts just the exact
  // unit: 285.12 pt is 2376 units.
  const DeskLayout l = MakeDeskLayout(kSixLayoutKind, 0, 600, 600, 0, 0);
  EXPECT_NEAR(Pt(l.schedule.left), 285.12, 0.01);
  EXPECT_NEAR(Pt(l.schedule.right), 515.52, 0.01);
  // The last row's top must lie 39 * 32 * 600 / 145 = 5164 units below the first. Adding a row
  // height cut to 132 units 39 times would give 5148, so each top has to be worked out from the
  // first row.
  ASSERT_EQ(l.schedule.rowTops.size(), 40u);
  EXPECT_NEAR(Pt(l.schedule.rowTops[0]), 54.72, 0.01);
  // Rows 32/145 inch apart, each from the first row (no drift).
  EXPECT_EQ(l.schedule.rowTops[39] - l.schedule.rowTops[0], 39 * 32 * 600 / 145);
  // Slots 32 to 71 are 8:00 to 17:45, one quarter hour for each of the 40 rows.
  EXPECT_EQ(l.shownSlots.front(), 32);
  EXPECT_EQ(l.shownSlots.back(), 71);
  EXPECT_NEAR(Pt(l.calls.left), 10.8, 0.01);
  EXPECT_NEAR(Pt(l.calls.right), 291.6, 0.01);
  ASSERT_EQ(l.calls.rowTops.size(), 12u);
  EXPECT_NEAR(Pt(l.calls.rowTops[0]), 561.6, 0.01);
  // 16 pt is 133.33 units, so whole-unit row tops cannot be exactly 16 pt apart; the tolerance
  // allows one unit of rounding.
  EXPECT_NEAR(Pt(l.calls.rowTops[1] - l.calls.rowTops[0]), 16.0, 0.13);
  EXPECT_NEAR(Pt(l.dayList.left), 39.6, 0.01);
  EXPECT_NEAR(Pt(l.dayList.right), 284.4, 0.01);
  EXPECT_NEAR(Pt(l.dayList.priorityLeft), 3.6, 0.01);
  ASSERT_EQ(l.dayList.rowTops.size(), 29u);
  EXPECT_NEAR(Pt(l.dayList.rowTops[0]), 84.96, 0.01);
}

TEST_F(DeskPlanner, ThreeLayoutOneHasFourRowGroupsAndLayoutThreeCountsFromAnInch) {
  const DeskLayout l = MakeDeskLayout(kThreeLayoutKind, 1, 600, 600, 0, 0);
  ASSERT_EQ(l.schedule.rowTops.size(), 42u);
  ASSERT_EQ(l.shownSlots.size(), 42u);
  struct Group {
    int first, y, num, den;
  } groups[] = {{0, 56, 33, 200}, {16, 323, 17, 100}, {18, 356, 33, 200}, {34, 623, 17, 100}};
  // Here y is in hundredths of an inch, 6 units each, and num/den is the row height in inches:
  // 33/200 is 99 units, 17/100 is 102. The groups do not join up: sixteen rows from 336 end at
  // 1920, but row 16 starts at 1938.
  for (const Group& g : groups) {
    EXPECT_EQ(l.schedule.rowTops[static_cast<std::size_t>(g.first)], 6 * g.y) << g.first;
    EXPECT_EQ(l.schedule.rowTops[static_cast<std::size_t>(g.first + 1)], 6 * g.y + g.num * 600 / g.den) << g.first;
  }
  // The last group holds rows 34 to 41, eight rows of 102 units, which is the 816 added here.
  EXPECT_EQ(l.schedule.end, 6 * 623 + 136 * 6);
  // Rows 16 and 17 start at 12:00 and 12:30, two slots apart, so a row number cannot be turned
  // into a slot by adding a constant.
  EXPECT_EQ(l.shownSlots[16], 48);
  EXPECT_EQ(l.shownSlots[17], 50);
  EXPECT_EQ(l.shownSlots.back(), 82);
  // Six-layout 3 folds its inch apart: an offset of -50 is half an inch left of the inch.
  const DeskLayout three = MakeDeskLayout(kSixLayoutKind, 3, 600, 600, -50, 0);
  EXPECT_EQ(three.schedule.left, 600 - 300);
  EXPECT_EQ(three.dayList.left, 600 - 300 + 30);
  EXPECT_EQ(three.dayList.priorityLeft, three.dayList.left - 60);
  EXPECT_FALSE(three.calls.present);
  // An index past the family's layouts is the first layout.
  EXPECT_EQ(MakeDeskLayout(kThreeLayoutKind, 7, 600, 600, 0, 0).schedule.left, MakeDeskLayout(kThreeLayoutKind, 0, 600, 600, 0, 0).schedule.left);
}

// Comparing each layout with its own shifted copy needs no table of positions, so every index of
// both families is covered. Half an inch is 36 pt, and 0.2 pt leaves room for one unit of
// rounding.
TEST_F(DeskPlanner, AnOffsetOfMinusFiftyMovesEveryAreaHalfAnInch) {
  for (int kind : {kSixLayoutKind, kThreeLayoutKind})
    for (int i = 0; i < DeskLayoutCount(kind); ++i) {
      const DeskLayout a = MakeDeskLayout(kind, i, 600, 600, 0, 0), b = MakeDeskLayout(kind, i, 600, 600, -50, -50);
      EXPECT_NEAR(Pt(b.schedule.left - a.schedule.left), -36, 0.2) << kind << " " << i;
      EXPECT_NEAR(Pt(b.dayList.left - a.dayList.left), -36, 0.2) << kind << " " << i;
      EXPECT_NEAR(Pt(b.dayList.rowTops[0] - a.dayList.rowTops[0]), -36, 0.2) << kind << " " << i;
      EXPECT_NEAR(Pt(b.schedule.rowTops[0] - a.schedule.rowTops[0]), -36, 0.2) << kind << " " << i;
    }
}

TEST_F(DeskPlanner, SixLayoutZeroPrintsEntriesIntoTheirRowsAndDropsTheThirteenthCall) {
  const TimeValue day = Day(2026, 3, 10);
  days_[day] = FullDay("");
  Print(kSixLayoutKind, 0, day, day);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 1);
  EXPECT_NEAR(doc->pagePointSize(0).width(), 612, 0.5);
  EXPECT_NEAR(doc->pagePointSize(0).height(), 792, 0.5);
  // The entry at 7:15 prints in the 8:00 row (the first).
  const QRectF early = TextRect(*doc, 0, "Early");
  ASSERT_FALSE(early.isEmpty());
  EXPECT_NEAR(early.left(), 285.12, 1.0);
  EXPECT_GE(early.top(), 54.72 - 1);
  // A row is 32/145 inch, or 15.89 pt; the text may reach down to the end of the second row.
  EXPECT_LE(early.bottom(), 54.72 + 2 * 15.89 + 1);
  // Calls: one a row from 561.6 pt, 16 pt apart, twelve rows.
  const QRectF a = TextRect(*doc, 0, "CallA"), b = TextRect(*doc, 0, "CallB");
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NEAR(a.left(), 10.8, 1.0);
  // Half of the 16 pt row is added because the text is compared by its centre.
  EXPECT_NEAR(a.center().y(), 561.6 + 8, 1.5);
  EXPECT_NEAR(b.center().y() - a.center().y(), 16, 0.5);
  // CallL is the twelfth call and takes the last row; CallM has none left and must be missing from
  // the page.
  EXPECT_FALSE(TextRect(*doc, 0, "CallL").isEmpty());
  EXPECT_TRUE(TextRect(*doc, 0, "CallM").isEmpty());
  // Day list: the priority centred in its column, the text from 39.6 pt.
  const QRectF item = TextRect(*doc, 0, "Item"), priority = TextRect(*doc, 0, "A1");
  ASSERT_FALSE(priority.isEmpty());
  EXPECT_NEAR(item.left(), 39.6, 1.0);
  EXPECT_NEAR(priority.center().x(), (3.6 + 39.6) / 2, 1.0);
  EXPECT_NEAR(item.center().y(), 84.96 + 8, 1.5);
}

TEST_F(DeskPlanner, EveryLayoutOfBothFamiliesPrintsADayAPageAtItsScheduleColumn) {
  const TimeValue first = Day(2026, 3, 10), second = Day(2026, 3, 11);
  days_[first] = FullDay("");
  days_[second] = FullDay("");
  for (int kind : {kSixLayoutKind, kThreeLayoutKind})
    for (int i = 0; i < DeskLayoutCount(kind); ++i) {
      Print(kind, i, first, second);
      auto doc = Pdf();
      ASSERT_EQ(doc->pageCount(), 2) << kind << " " << i;
      const DeskLayout l = MakeDeskLayout(kind, i, 600, 600, 0, 0);
      // The second page is examined, so columns that were right just on the first page would fail
      // here.
      const QRectF early = TextRect(*doc, 1, "Early");
      ASSERT_FALSE(early.isEmpty()) << kind << " " << i;
      EXPECT_NEAR(early.left(), Pt(l.schedule.left), 1.0) << kind << " " << i;
      EXPECT_NEAR(TextRect(*doc, 1, "Item").left(), Pt(l.dayList.left), 1.0) << kind << " " << i;
      EXPECT_EQ(TextRect(*doc, 0, "CallA").isEmpty(), !l.calls.present) << kind << " " << i;
    }
}

// No day is filled in, because the test looks at the read flags and not at the output.
TEST_F(DeskPlanner, LayoutsWithoutACallsAreaNeverReadTheCalls) {
  const TimeValue day = Day(2026, 3, 10);
  for (int layout : {2, 3}) {
    // Reads pile up across prints; clearing them makes the single expected entry belong to this
    // layout.
    reads_.clear();
    Print(kSixLayoutKind, layout, day, day);
    ASSERT_EQ(reads_.size(), 1u);
    EXPECT_EQ(reads_[0].second & kReadCalls, 0u) << layout;
  }
  // The counter-check: layout 0 has a calls area and must ask for the calls, so the zero flags
  // above are not simply a flag that is missing everywhere.
  reads_.clear();
  Print(kSixLayoutKind, 0, day, day);
  ASSERT_EQ(reads_.size(), 1u);
  EXPECT_NE(reads_[0].second & kReadCalls, 0u);
}

TEST_F(DeskPlanner, AnOffsetMovesThePrintedEntriesToo) {
  const TimeValue day = Day(2026, 3, 10);
  days_[day] = FullDay("");
  Print(kSixLayoutKind, 0, day, day, -50, 0);
  auto doc = Pdf();
  EXPECT_NEAR(TextRect(*doc, 0, "Early").left(), 285.12 - 36, 1.0);
}

// With one page a day, page 3 of a range starting on d1 is d3. The single read shows that the two
// skipped days are passed over without being fetched.
TEST_F(DeskPlanner, PreviewPageThreeIsTheThirdDayAndTheLastPageIsKnown) {
  const TimeValue d1 = Day(2026, 3, 10), d3 = Day(2026, 3, 12);
  days_[d3] = FullDay("Third");
  PlannerPageRecord r = Record(kSixLayoutKind, d1, d3, 0);
  ConvertPlannerFontsAt(r, kSixLayoutKind, 0, 600);
  const QImage image = PreviewImage([&](HDC out, HDC ref) { WriteSixLayoutPlannerPages(out, ref, r); }, 3);
  ASSERT_EQ(reads_.size(), 1u);
  EXPECT_EQ(reads_[0].first, d3);
  EXPECT_EQ(print::JobState().pageCount, 3);
  hv::test::SavePng(image, "preview_desk_six.png");
  reads_.clear();
  PlannerPageRecord three = Record(kThreeLayoutKind, d1, d3, 1);
  ConvertPlannerFontsAt(three, kThreeLayoutKind, 0, 600);
  const QImage second = PreviewImage([&](HDC out, HDC ref) { WriteThreeLayoutPlannerPages(out, ref, three); }, 2);
  // Page 2 of three days is not the last, so the count stays unknown; above, showing page 3
  // reached the end and set it to 3.
  EXPECT_EQ(print::JobState().pageCount, print::kUnknownPageCount);
  hv::test::SavePng(PreviewImage([&](HDC out, HDC ref) { WriteThreeLayoutPlannerPages(out, ref, three); }, 3),
                    "preview_desk_three.png");
  (void)second;
}

}  // namespace
