/*
 * Checks how print styles and view settings travel between memory and the planner settings file,
 * and the text, font and flag conversions they rest on. Most file tests store a value by its key
 * or save a whole style, load it into a fresh object and compare. The last file test kills a
 * saving child process and requires that the file can still be read. The conversion tests need no
 * folder and so do without the fixture.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "calendar/rules/PlannerIni.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/GlancePrintStyle.h"
#include "glance/rules/GlanceViewSettings.h"
#include "tests/glance/rules/GlanceRulesTestSupport.h"

namespace {

using glance::GlcPrintStyle;
using glance::StyleIndex;

// Each test gets a fresh folder, so the settings file does not exist until the test writes it.
class GlancePrintStyles : public glance_test::GlanceRulesTest {
 protected:
  std::string Ini() const { return folder_ + "/Plans.ini"; }
};

TEST(GlanceOptionText, ReadsHexadecimalWithOrWithoutItsPrefix) {
  EXPECT_EQ(glance::ParseOptionText("0X1003"), 0x1003u);
  EXPECT_EQ(glance::ParseOptionText("0x2a"), 0x2Au);
  // Digits without a prefix are still hexadecimal, so 12 means 18. Text that is no number gives 0,
  // the same as empty text.
  EXPECT_EQ(glance::ParseOptionText("12"), 0x12u);
  EXPECT_EQ(glance::ParseOptionText("zebra"), 0u);
  EXPECT_EQ(glance::ParseOptionText(""), 0u);
  EXPECT_EQ(glance::FormatOptionText(0x1003), "0X1003");
  EXPECT_EQ(glance::FormatOptionText(0), "0");
}

TEST_F(GlancePrintStyles, AMissingSectionGivesTheDefaults) {
  GlcPrintStyle style;
  glance::LoadPrintStyle(Ini(), StyleIndex::Month, style, false);
  // The month's kind mark lies in the high byte, so the mask leaves out the option bits below it.
  EXPECT_EQ(style.flags & 0xFF00, glance::kMarkMonth);
  EXPECT_EQ(style.heading, "");
  EXPECT_EQ(style.fonts[0].height, 24);
  // In a stored style, weight is a flag: 1 for bold and 0 for normal. ScaleStyleFonts turns it
  // into a real font weight.
  EXPECT_EQ(style.fonts[0].weight, 1);
  EXPECT_EQ(style.fonts[1].height, 14);
  EXPECT_EQ(style.fonts[1].weight, 1);
  EXPECT_EQ(style.fonts[5].height, 8);
  EXPECT_EQ(style.fonts[5].weight, 0);
  EXPECT_FALSE(style.fonts[0].face.empty());
  EXPECT_EQ(style.leftMargin + style.rightMargin + style.topMargin + style.bottomMargin, 0);
  EXPECT_EQ(style.fonts[0].charSet, 1);
}

TEST_F(GlancePrintStyles, TheKindMarkIsReplacedAndTheLowBitsKept) {
  struct Case {
    StyleIndex index;
    UINT section;
    const char* stored;
    std::uint16_t expected;
  };
  // The index passed in decides the mark, not the stored text. 0X1003 loaded as two weeks swaps
  // 0x1000 for 0x2000 and keeps the 3; 12 loaded as the year summary swaps 0x10 for 0x40 and keeps
  // the 2. Unreadable text counts as 0, so only the mark is left.
  const Case cases[] = {
      {StyleIndex::TwoWeeks, glance::kSectionTwoWeekStyle, "0X1003", 0x2003},
      {StyleIndex::YearSummary, glance::kSectionYearSummaryStyle, "12", 0x42},
      {StyleIndex::YearGrid, glance::kSectionYearGridStyle, "12", 0x12},
      {StyleIndex::Week, glance::kSectionWeekStyle, "nonsense", 0x1000},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(cal::IniWriteStringById(Ini(), c.section, glance::kKeyStyleFlags, c.stored));
    GlcPrintStyle style;
    glance::LoadPrintStyle(Ini(), c.index, style, false);
    EXPECT_EQ(style.flags, c.expected) << c.stored;
  }
}

TEST_F(GlancePrintStyles, ASavedStyleReadsBackTheSameAndKeepsItsDates) {
  GlcPrintStyle style;
  glance::LoadPrintStyle(Ini(), StyleIndex::YearCalendars, style, false);
  style.heading = "Family";
  style.footer = "Printed at home";
  style.leftPicture = "ABCDEFGHIJKLM";  // 13 characters survive
  // Added to the loaded flags, which must hold nothing but the kind mark at this point, because
  // the comparison after reading back is exact.
  style.flags |= glance::kStylePrintDate;
  style.topMargin = 75;
  style.fonts[4].face = "Mono";
  style.fonts[4].height = 11;
  style.fonts[4].italic = 1;
  ASSERT_TRUE(glance::SavePrintStyle(Ini(), StyleIndex::YearCalendars, style));
  GlcPrintStyle back;
  // The date is not read from the file. Loading must leave the caller's value alone, so it is set
  // before the load and checked after it.
  back.firstDate = 1234;
  glance::LoadPrintStyle(Ini(), StyleIndex::YearCalendars, back, false);
  // A second load into a filled style must give the same result, with nothing appended or combined
  // with what the first load left.
  glance::LoadPrintStyle(Ini(), StyleIndex::YearCalendars, back, false);
  EXPECT_EQ(back.firstDate, 1234);
  EXPECT_EQ(back.heading, "Family");
  EXPECT_EQ(back.footer, "Printed at home");
  EXPECT_EQ(back.leftPicture, "ABCDEFGHIJKLM");
  EXPECT_EQ(back.flags, glance::kMarkYearCalendars | glance::kStylePrintDate);
  EXPECT_EQ(back.topMargin, 75);
  EXPECT_EQ(back.fonts[4].face, "Mono");
  EXPECT_EQ(back.fonts[4].height, 11);
  EXPECT_EQ(back.fonts[4].italic, 1);
}

TEST_F(GlancePrintStyles, StoredPictureNamesWithAPathAreRefusedAndLongOnesCut) {
  const UINT s = glance::kSectionMonthStyle;
  // A name with a path is dropped whole and not shortened to its last part, whereas a name that is
  // merely too long keeps its first 13 characters.
  ASSERT_TRUE(cal::IniWriteStringById(Ini(), s, glance::kKeyStyleLeftPicture, "../../etc/passwd"));
  ASSERT_TRUE(cal::IniWriteStringById(Ini(), s, glance::kKeyStyleRightPicture, "AVERYLONGPICTURENAME"));
  GlcPrintStyle style;
  glance::LoadPrintStyle(Ini(), StyleIndex::Month, style, false);
  EXPECT_EQ(style.leftPicture, "");
  EXPECT_EQ(style.rightPicture, "AVERYLONGPICT");
}

TEST_F(GlancePrintStyles, TheWeekStyleLeavesSlotNineAndSetsTheJapaneseCharacterSet) {
  GlcPrintStyle style;
  // For the week style, loading leaves the face of slot 9 as the caller set it, yet still sets the
  // character set of that slot. The last argument of the load chooses character set 128 in place
  // of 1.
  style.fonts[9].face = "Kept";
  glance::LoadPrintStyle(Ini(), StyleIndex::Week, style, true);
  EXPECT_EQ(style.fonts[9].face, "Kept");
  EXPECT_EQ(style.fonts[9].charSet, 128);
  EXPECT_EQ(style.fonts[0].charSet, 128);
}

TEST(GlanceStyleFonts, ConvertToDeviceUnitsAndBack) {
  GlcPrintStyle style;
  style.fonts[0].height = 24;
  style.fonts[0].weight = 1;
  style.fonts[1].height = 8;
  // Heights convert at 72 points to the inch and are rounded: 24 * 600 / 72 = 200, and 8 * 600 /
  // 72 = 66.7 becomes 67. The way back gives 67 * 72 / 600 = 8.04, so 8 again. Weight 1 becomes
  // 700 and 0 becomes 400, and both return to the flag.
  glance::ScaleStyleFonts(style, 600, true);
  EXPECT_EQ(style.fonts[0].height, 200);
  EXPECT_EQ(style.fonts[0].weight, 700);
  EXPECT_EQ(style.fonts[1].height, 67);
  EXPECT_EQ(style.fonts[1].weight, 400);
  glance::ScaleStyleFonts(style, 600, false);
  EXPECT_EQ(style.fonts[0].height, 24);
  EXPECT_EQ(style.fonts[0].weight, 1);
  EXPECT_EQ(style.fonts[1].height, 8);
  EXPECT_EQ(style.fonts[1].weight, 0);
}

TEST(GlanceStyleKinds, EachMarkChoosesItsPreviewJob) {
  // The option bits beside a mark must not disturb the choice, and option bits without a mark give
  // -1.
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkMonth | 3), 12);
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkWeek), 13);
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkTwoWeeks), 14);
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkSixWeeks), 15);
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkYearGrid), 16);
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkYearCalendars), 17);
  EXPECT_EQ(glance::StyleJobKind(glance::kMarkYearSummary), 18);
  EXPECT_EQ(glance::StyleJobKind(3), -1);
}

TEST_F(GlancePrintStyles, ViewSettingsReadTheirDefaultsAndKeepSixteenBits) {
  glance::GlanceViewSettings week{glance::kWeekViewKind, 0, 0}, month{glance::kMonthViewKind, 0, 0};
  glance::LoadGlanceViewSettings(Ini(), week);
  EXPECT_EQ(week.options, glance::ParseOptionText("0X401F"));
  EXPECT_EQ(week.pattern, 0);
  // Options hold 16 bits, so the leading 1 of 0x12345 is lost and 0x2345 remains.
  ASSERT_TRUE(cal::IniWriteStringById(Ini(), glance::kSectionGlanceViews, glance::kKeyMonthOptions, "0x12345"));
  glance::LoadGlanceViewSettings(Ini(), month);
  EXPECT_EQ(month.options, 0x2345);
  // The result is the masked bits themselves and not 1, so callers may test it for non-zero but
  // must not compare it with 1.
  EXPECT_EQ(glance::TestLayoutFlag({0, 0x1005, 0}, 0x1000), 0x1000);
  EXPECT_EQ(glance::TestLayoutFlag({0, 0x1005, 0}, 0x2), 0);
  // The three bits from 0x100 to 0x400 hold the weekday plus one: 0x300 is 3, so weekday 2. A
  // field of 0 means nothing was stored and reads as Sunday, 0.
  EXPECT_EQ(glance::GetMonthFirstWeekday({0, 0x300, 0}), 2);
  EXPECT_EQ(glance::GetMonthFirstWeekday({0, 0x000, 0}), 0);
  EXPECT_EQ(glance::GetMonthFirstWeekday({0, 0x700, 0}), 6);
  glance::GlanceViewSettings s{glance::kMonthViewKind, 0, 0};
  glance::SetMonthFirstWeekday(1, s);
  EXPECT_EQ(s.options, 0x200);
  // A weekday out of range changes nothing, so the 0x200 written for Monday stays.
  glance::SetMonthFirstWeekday(9, s);
  EXPECT_EQ(s.options, 0x200);
}

TEST_F(GlancePrintStyles, AllStylesAndViewsAreWrittenInOneBatchAndReadBack) {
  glance::GlcPrintStyleBlock block;
  glance::LoadAllPrintStyles(Ini(), block, false);
  // Each style gets its own heading, so a style written to or read from another one's section
  // would show.
  for (int i = 0; i < glance::kStyleCount; ++i) block[i].heading = "Style " + std::to_string(i);
  glance::GlanceViewSettings week{glance::kWeekViewKind, 0x80, 3}, month{glance::kMonthViewKind, 0x1200, 4};
  ASSERT_TRUE(glance::SaveAllGlanceSettings(Ini(), block, week, month));
  glance::GlcPrintStyleBlock back;
  glance::LoadAllPrintStyles(Ini(), back, false);
  for (int i = 0; i < glance::kStyleCount; ++i) EXPECT_EQ(back[i].heading, "Style " + std::to_string(i));
  glance::GlanceViewSettings w{glance::kWeekViewKind, 0, 0}, m{glance::kMonthViewKind, 0, 0};
  glance::LoadGlanceViewSettings(Ini(), w);
  glance::LoadGlanceViewSettings(Ini(), m);
  EXPECT_EQ(w.options, 0x80);
  EXPECT_EQ(w.pattern, 3);
  EXPECT_EQ(m.options, 0x1200);
}

TEST_F(GlancePrintStyles, AKilledStyleSaveLeavesAReadableSettingsFile) {
  glance::GlcPrintStyleBlock block;
  glance::LoadAllPrintStyles(Ini(), block, false);
  glance::GlanceViewSettings week{glance::kWeekViewKind, 0x80, 0}, month{glance::kMonthViewKind, 0, 0};
  // Puts a complete file in place before the first kill, since a child may die before it finishes
  // any save.
  ASSERT_TRUE(glance::SaveAllGlanceSettings(Ini(), block, week, month));
  for (int round = 0; round < 10; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the parent's checks or the
      // fixture's clean-up. Its changes to the block stay in its own copy of memory.
      for (int i = 0;; ++i) {
        block[1].heading = i % 2 ? "odd" : "even";
        glance::SaveAllGlanceSettings(Ini(), block, week, month);
      }
    }
    // The delay grows from 3000 to 9300 microseconds over the ten rounds, so the kills land at
    // different points of a save.
    usleep(3000 + round * 700);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so nothing is still writing when the file is read.
    waitpid(child, &status, 0);
    GlcPrintStyle style;
    glance::LoadPrintStyle(Ini(), StyleIndex::TwoWeeks, style, false);
    // An empty heading is valid too: it comes from the first save, when the child was killed
    // before replacing it.
    EXPECT_TRUE(style.heading == "odd" || style.heading == "even" || style.heading.empty()) << style.heading;
    glance::GlanceViewSettings w{glance::kWeekViewKind, 0, 0};
    glance::LoadGlanceViewSettings(Ini(), w);
    // Every save writes the same 0x80, so any other value, the default included, means the
    // settings were lost or torn.
    EXPECT_EQ(w.options, 0x80) << "round " << round;
  }
}

TEST(GlanceOptionText, ThousandsOfRandomTextsParseWithoutHarm) {
  // The fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
  std::mt19937 random(102);
  for (int i = 0; i < 5000; ++i) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = static_cast<char>(random());
    const std::uint32_t v = glance::ParseOptionText(text);
    (void)v;
    // The added tail makes each text 100 to 139 bytes long, with arbitrary bytes before it, so
    // cutting is tried on text that need not be valid in any encoding.
    const std::string cut = glance::SettleStyleText(text + std::string(100, 'x'));
    ASSERT_LE(cut.size(), glance::kStyleTextMax);
    ASSERT_LE(glance::SettlePictureName(text).size(), glance::kPictureNameMax);
  }
}

}  // namespace
