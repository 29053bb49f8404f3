/*
 * Checks which group goes into which block of which page. BuildSlotSequence returns one flat list,
 * n slots a page, holding group numbers from 1; Order turns it into text so that expected orders
 * can be written out by hand. SlotCounters is tested apart from the sequence, and PageSlots must
 * give the same slots for a single page.
 */
#include "labels/SlotOrder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "labels/SheetGeometry.h"

namespace {

using namespace labels;

LabelFormatRecord Sheet(int type, bool twoSided, bool reversed, int binding) {
  LabelFormatRecord f = DefaultLabelFormat("x");
  f.sheetType = static_cast<std::int16_t>(type);
  f.twoSided = twoSided;
  f.backReversed = reversed;
  f.binding = static_cast<std::uint8_t>(binding);
  return f;
}

// Rounds up to whole pages, then to an even number for two-sided printing, where each page of
// fronts needs one of backs: 3 groups, one to a page, make 4. A single group is exempt.
int PagesFor(const LabelFormatRecord& f, int groups) {
  const int n = BlocksPerSheet(f.sheetType);
  int pages = (groups + n - 1) / n;
  if (f.twoSided && groups > 1 && pages % 2) ++pages;
  return pages;
}

// "(1 3) (5 7)": the groups of each page; empty blocks and ends shown as "-".
std::string Order(LabelFormatRecord f, int groups) {
  const int n = BlocksPerSheet(f.sheetType);
  const int pages = PagesFor(f, groups);
  const std::vector<int> seq = BuildSlotSequence(f, pages, n);
  std::ostringstream out;
  for (int p = 0; p < pages; ++p) {
    out << (p ? " (" : "(");
    bool ended = false;
    for (int j = 0; j < n; ++j) {
      const int v = seq[static_cast<std::size_t>(p * n + j)];
      // A 0 ends the page, so the slots after it show as empty too. A number above groups empties
      // just its own slot.
      if (v == 0) ended = true;
      out << (j ? " " : "") << (ended || v < 1 || v > groups ? std::string("-") : std::to_string(v));
    }
    out << ")";
  }
  return out.str();
}

TEST(LabelsSlotOrder, TheCountersStepAsDescribed) {
  SlotCounters c;
  std::vector<int> up, down;
  // The calls share the counter's state and take turns from both ends: 1, 4, then 2, 3, then 0
  // once the range is used up.
  for (int i = 0; i < 5; ++i) up.push_back(c.TwoEnded(1, 4, 1));
  EXPECT_EQ(up, (std::vector<int>{1, 4, 2, 3, 0}));
  c.Reset();
  for (int i = 0; i < 9; ++i) down.push_back(c.TwoEnded(8, 1, 2));
  EXPECT_EQ(down, (std::vector<int>{8, 1, 6, 3, 4, 5, 2, 7, 0}));
  c.Reset();
  std::vector<int> steps;
  for (int i = 0; i < 5; ++i) steps.push_back(c.Step(1, 3, 1));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 0})) << "the limit is tested before the step";
}

TEST(LabelsSlotOrder, TheWorkedOrdersComeOut) {
  struct Case { int type; bool two, rev; int binding, groups; const char* order; };
  // Two-sided runs put the fronts first, then the backs. With two blocks side by side the back (4
  // 2) mirrors the front (1 3), so 2 lies behind 1; stacked type 5 keeps (2 4). Reversed turns
  // round the order of the back pages. One-sided binding pairs the outer groups, as in (1 8).
  const Case cases[] = {
      {1, false, false, 0, 4, "(1) (2) (3) (4)"},
      {1, true, false, 0, 8, "(1) (3) (5) (7) (2) (4) (6) (8)"},
      {1, true, true, 0, 8, "(1) (3) (5) (7) (8) (6) (4) (2)"},
      {2, false, false, 0, 8, "(1 2) (3 4) (5 6) (7 8)"},
      {2, false, false, 1, 8, "(1 8) (2 7) (3 6) (4 5)"},
      {2, false, false, 2, 8, "(1 8) (2 7) (3 6) (4 5)"},
      {2, true, false, 0, 8, "(1 3) (5 7) (4 2) (8 6)"},
      {2, true, false, 1, 8, "(8 1) (6 3) (2 7) (4 5)"},
      {2, true, false, 2, 8, "(1 4) (5 8) (3 2) (7 6)"},
      {3, true, false, 0, 12, "(1 3 5) (7 9 11) (6 4 2) (12 10 8)"},
      {4, false, false, 1, 8, "(1 8 2 7) (3 6 4 5)"},
      {4, true, false, 0, 16, "(1 3 5 7) (9 11 13 15) (4 2 8 6) (12 10 16 14)"},
      {4, true, true, 0, 16, "(1 3 5 7) (9 11 13 15) (12 10 16 14) (4 2 8 6)"},
      {5, true, false, 0, 8, "(1 3) (5 7) (2 4) (6 8)"},
      {6, true, true, 0, 12, "(1 3 5) (7 9 11) (8 10 12) (2 4 6)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Order(Sheet(c.type, c.two, c.rev, c.binding), c.groups), c.order)
        << "type " << c.type << " two-sided " << c.two << " reversed " << c.rev << " binding " << c.binding;
}

TEST(LabelsSlotOrder, OddAndSingleGroupRunsOnBothSides) {
  EXPECT_EQ(Order(Sheet(1, true, false, 0), 1), "(1)") << "one group: one page, no back side";
  // Three groups need four pages; the back of group 3 stays empty.
  EXPECT_EQ(Order(Sheet(1, true, false, 0), 3), "(1) (3) (2) (-)");
  LabelFormatRecord five = Sheet(5, false, false, 2);
  SlotOrderCode(five);
  EXPECT_EQ(five.binding, 0) << "sheet type 5 has no binding arrangement";
}

TEST(LabelsSlotOrder, ThePreviewOfEveryPageEqualsThePrintSequence) {
  for (int type = 1; type <= 6; ++type)
    for (int two = 0; two <= 1; ++two)
      for (int rev = 0; rev <= 1; ++rev)
        for (int binding = 0; binding <= 2; ++binding)
          for (int groups : {1, 3, 8, 13}) {
            LabelFormatRecord f = Sheet(type, two, rev, binding);
            const int n = BlocksPerSheet(type);
            const int pages = PagesFor(f, groups);
            const std::vector<int> seq = BuildSlotSequence(f, pages, n);
            for (int p = 1; p <= pages; ++p) {
              // PageSlots counts pages from 1, so page p begins at (p - 1) * n in the sequence.
              const std::vector<int> page = PageSlots(f, pages, n, p);
              const std::vector<int> printed(seq.begin() + (p - 1) * n, seq.begin() + p * n);
              EXPECT_EQ(page, printed) << type << two << rev << binding << " groups " << groups << " page " << p;
            }
          }
}

}  // namespace
