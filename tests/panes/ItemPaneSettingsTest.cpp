// The day list's and the to-do list's settings in the planner settings file.
#include "PaneFixtures.h"

#include "calendar/rules/PlannerIni.h"
#include "panes/ItemPaneSettings.h"

using namespace panes;

namespace {

// Loads and saves the sort settings and new-item flags of two panes that share one planner
// settings file. The section argument keeps them apart, and Ini gives the file's path inside the
// test calendar. One test reads before anything is written to see the defaults; the other saves
// one pane's section, reads both and then plants an unusable value.
class PanesItemPaneSettings : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  std::string Ini() const { return cal::PlannerIniPath(cal.base()); }
};

TEST_F(PanesItemPaneSettings, MissingKeysTakeTheirDefaultsWhichDifferOnlyInItemsWithoutAValue) {
  const ItemPaneSettings day = LoadItemPaneSettings(Ini(), kDayListSettingsSection);
  const ItemPaneSettings todo = LoadItemPaneSettings(Ini(), kToDoSettingsSection);
  EXPECT_EQ(day.sort.shownColumn, store::kColumnFirstDate);
  EXPECT_EQ(day.sort.firstKey, 13056);
  EXPECT_EQ(day.sort.secondKey, store::kColumnFirstDate);
  EXPECT_EQ(day.sort.ascending, 1);
  EXPECT_EQ(day.sort.doneLast, 1);
  EXPECT_EQ(day.sort.noValueFirst, 1);
  // A to-do list puts items without a value last, while the day list puts them first, so the
  // loader has to choose this default by section.
  EXPECT_EQ(todo.sort.noValueFirst, 0);
  EXPECT_EQ(day.newItemFlags, 0x80808080u) << "a new item's flags are never set";
}

TEST_F(PanesItemPaneSettings, SavedSettingsReadBackAndEachPaneKeepsItsOwnSection) {
  ItemPaneSettings s;
  s.sort.shownColumn = store::kColumnDuration;
  s.sort.firstKey = store::kColumnText;
  s.sort.secondKey = store::kColumnCategory2;
  s.sort.ascending = 0;
  s.sort.noValueFirst = 0;
  s.sort.doneLast = 0;
  s.newItemFlags = 0x80C08081u;
  ASSERT_TRUE(SaveItemPaneSettings(Ini(), kToDoSettingsSection, s));
  const ItemPaneSettings back = LoadItemPaneSettings(Ini(), kToDoSettingsSection);
  EXPECT_EQ(back.sort.shownColumn, s.sort.shownColumn);
  EXPECT_EQ(back.sort.firstKey, s.sort.firstKey);
  EXPECT_EQ(back.sort.secondKey, s.sort.secondKey);
  EXPECT_EQ(back.sort.ascending, 0);
  EXPECT_EQ(back.sort.noValueFirst, 0);
  EXPECT_EQ(back.sort.doneLast, 0);
  EXPECT_EQ(back.newItemFlags, 0x80C08081u);
  // Only the to-do section was saved, so the day list must still answer its default column.
  EXPECT_EQ(LoadItemPaneSettings(Ini(), kDayListSettingsSection).sort.shownColumn, store::kColumnFirstDate);
  // A shown column that is no column falls back to the first date.
  ASSERT_TRUE(cal::IniWriteIntById(Ini(), kDayListSettingsSection, 13953, 4711));
  // The number was written directly to the file, past the save function. The loader has to check
  // what it reads, because a settings file can hold any number.
  EXPECT_EQ(LoadItemPaneSettings(Ini(), kDayListSettingsSection).sort.shownColumn, store::kColumnFirstDate);
}

}  // namespace
