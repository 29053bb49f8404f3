#include "labels/CardLayoutStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "cardfile/WorkingFile.h"
#include "labels/LayoutEditing.h"
#include "tests/labels/LabelsTestSupport.h"
#include "tests/support/UserFolders.h"

namespace {

using namespace labels;

class LabelsCardLayoutStore : public ::testing::Test {
 protected:
  void SetUp() override {
    halvern_test::PointUserFoldersInto(dir_.Path());
    setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    card::SetCardDataFolder(dir_.Path() + "/");
    ASSERT_EQ(card::NewCardBook(st_, "Name\r\nStreet\r\n"), 1);
  }
  labels_test::TempFolder dir_;
  card::OpenCardfileState st_;
};

EditedLayout Layout(const char* name, int elements) {
  EditedLayout e;
  e.name = name;
  e.width = 2.5;
  e.height = 1.5;
  for (int i = 0; i < elements; ++i) {
    LayoutElement el;
    el.kind = kKindFieldList;
    el.fieldCount = 1;
    e.elements.push_back(el);
    e.ordinals.push_back(static_cast<std::uint8_t>(i));
  }
  return e;
}

TEST_F(LabelsCardLayoutStore, EditedLayoutsAreStoredOnceAndReadBack) {
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", layouts, state), 1);
  EXPECT_FALSE(state.damaged);
  EXPECT_EQ(layouts.count, 0);
  EXPECT_EQ(layouts.entries[0].Name(), "Default");
  const card::CardLayoutBlock before = st_.layout;
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.flags, +before.flags) << "unchanged layouts write nothing";

  ASSERT_TRUE(AddCardLayout(layouts, Layout("Address", 2)));
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.flags, card::kBlockInWorkingFile);
  const std::uint32_t offset = st_.layout.offset;
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.offset, offset) << "a second close with no edit appends nothing";

  CardLayouts back;
  CardLayoutsState backState;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", back, backState), 1);
  EXPECT_EQ(back.count, 1);
  EXPECT_EQ(back.entries[0].Name(), "Address");
  EXPECT_EQ(back.elements.size(), 2u);
  EXPECT_EQ(backState.loadedItem, state.loadedItem);
  EXPECT_EQ(backState.loadedPart, state.loadedPart);
}

TEST_F(LabelsCardLayoutStore, ADamagedLayoutPartReadsAsTheDefaultAndIsKeptUntilAnEdit) {
  card::CardLayoutBlock block = st_.layout;
  block.layouts[offsets::kCardCount] = 3;  // three layouts, no elements: unsound
  ASSERT_EQ(card::AppendCardLayoutItem(st_, nullptr, block, std::vector<std::uint8_t>(100, 0xEE)), 1);
  st_.layout = block;
  const std::uint32_t offset = st_.layout.offset;
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", layouts, state), 1);
  EXPECT_TRUE(state.damaged);
  EXPECT_EQ(layouts.count, 0);
  EXPECT_TRUE(layouts.elements.empty());
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.offset, offset) << "the damaged part stays until the user edits";
  ASSERT_TRUE(AddCardLayout(layouts, Layout("New", 1)));
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_NE(+st_.layout.offset, offset);
  CardLayouts back;
  CardLayoutsState backState;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", back, backState), 1);
  EXPECT_FALSE(backState.damaged);
  EXPECT_EQ(back.count, 1);
}

}  // namespace
