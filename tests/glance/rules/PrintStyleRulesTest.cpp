/*
 * Checks the rules behind the print styles: the date range each style mark proposes for a given
 * day, the rounding of margins to hundredths, the code returned for margins that do not fit the
 * page, and the listing of picture files. The first two tests pass plain values straight to the
 * rules; the picture test needs the fixture, because it fills folder_ with files.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "glance/rules/GlancePrintStyle.h"
#include "glance/rules/PrintStyleRules.h"
#include "tests/glance/rules/GlanceRulesTestSupport.h"

namespace {

using glance::CivilDate;

TEST(GlancePrintStyleRules, EachStyleProposesItsRange) {
  // Years count from 1900 and months from 0, but days from 1.
  const CivilDate sunday{127, 2, 7};  // Sunday 7 March 2027
  struct Case {
    std::uint16_t mark;
    int firstMonth, firstDay, lastMonth, lastDay;
  };
  // Last days are included: six weeks from 7 March are 42 days, 25 in March and 17 in April.
  const Case cases[] = {
      {glance::kMarkWeek, 2, 1, 2, 7},        // a Sunday belongs to the week before
      {glance::kMarkTwoWeeks, 2, 7, 2, 20},
      {glance::kMarkSixWeeks, 2, 7, 3, 17},
      {glance::kMarkMonth, 2, 1, 2, 31},
      {glance::kMarkYearSummary, 0, 1, 11, 31},
  };
  for (const Case& c : cases) {
    const glance::DateRange r = glance::ProposedStyleRange(c.mark, sunday);
    EXPECT_EQ(r.first.month, c.firstMonth) << c.mark;
    EXPECT_EQ(r.first.day, c.firstDay) << c.mark;
    EXPECT_EQ(r.last.month, c.lastMonth) << c.mark;
    EXPECT_EQ(r.last.day, c.lastDay) << c.mark;
  }
}

TEST(GlancePrintStyleRules, MarginsRoundHalvesAndMustFitThePage) {
  EXPECT_EQ(glance::MarginHundredths(0.004), 0);
  // A half rounds away from zero, so -0.005 gives -1 below.
  EXPECT_EQ(glance::MarginHundredths(0.005), 1);
  EXPECT_EQ(glance::MarginHundredths(1.25), 125);
  EXPECT_EQ(glance::MarginHundredths(-0.005), -1);
  EXPECT_EQ(glance::CheckStyleMargins({50, 50, 50, 50}, 800, 1050), 0);
  EXPECT_EQ(glance::CheckStyleMargins({50, 50, 1100, 0}, 800, 1050), 135);  // a top margin past the page
  // Left and right count together: 500 + 400 exceeds the width of 800, though each alone would
  // fit.
  EXPECT_EQ(glance::CheckStyleMargins({500, 400, 0, 0}, 800, 1050), 133);
  EXPECT_EQ(glance::CheckStyleMargins({-1, 0, 0, 0}, 800, 1050), 131);
  // The same for the height: 600 + 500 exceeds 1050.
  EXPECT_EQ(glance::CheckStyleMargins({0, 0, 600, 500}, 800, 1050), 137);
}

class GlancePictureList : public glance_test::GlanceRulesTest {};

TEST_F(GlancePictureList, ListsPcxFilesWhateverTheirCase) {
  for (const char* name : {"logo.pcx", "Sun.PCX", "notes.txt", "x.pcxx"}) std::ofstream(folder_ + "/" + name) << "x";
  EXPECT_EQ(glance::ListPictureNames(folder_), (std::vector<std::string>{"LOGO", "SUN"}));
}

}  // namespace
