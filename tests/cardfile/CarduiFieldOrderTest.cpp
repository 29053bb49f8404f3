/*
 * Reorders the fields of a small cardfile and checks that card texts, field names and the field
 * numbers kept inside layouts move together, both on the way there and through the undo. The
 * fixture is written to disk and opened afresh for each test; changes then go to the working file,
 * whose bytes are compared where nothing may be written. A hook that commits the card on screen
 * runs before a reorder or undo and can refuse it. The last tests call the layout renumbering
 * directly with hand-made maps.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLayoutRemap.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// Makes one zero-filled layout element: the kind in its first four bytes, one byte per field
// number from kElementFieldsAt, and the count of those bytes as a 32-bit value. The caller must
// pass few enough fields to fit, as no bound is checked.
std::vector<std::uint8_t> Element(std::int32_t kind, std::vector<std::uint8_t> fields) {
  std::vector<std::uint8_t> e(kLayoutElementBytes, 0);
  std::memcpy(e.data(), &kind, 4);
  for (std::size_t i = 0; i < fields.size(); ++i) e[kElementFieldsAt + i] = fields[i];
  const auto used = static_cast<std::int32_t>(fields.size());
  std::memcpy(e.data() + kElementFieldCountAt, &used, 4);
  return e;
}

// Three fields; two layouts sorted by Phone and by City; a field-list element naming all three
// fields and one "no field" marker, and a text element whose bytes look like field numbers.
Fixture ThreeFields() {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\nCity\r\n";
  f.definition = "Name";
  f.cards = {{"Adams\r\n1\r\nRome\r\n", "", {}, 0, 1600000001, "Adams"},
             {"Baker\r\n2\r\nOslo\r\n", "", {}, 0, 1600000002, "Baker"}};
  f.layouts[kLayoutCountAt] = 2;
  f.layouts[kLayoutElementCountAt] = 2;
  // Each descriptor keeps its sort field in a single byte at the same offset, so the second
  // layout's byte lies kLayoutDescriptorBytes further on.
  f.layouts[kLayoutDescriptorsAt + kLayoutDescriptorSortField] = 1;
  f.layouts[kLayoutDescriptorsAt + kLayoutDescriptorBytes + kLayoutDescriptorSortField] = 2;
  auto list = Element(kElementFieldList, {0, 1, 2, 200});
  auto text = Element(1, {0, 1, 2});
  // Elements lie back to back, the list as element 0 and the text as element 1, which Fields
  // relies on when it multiplies by the element size.
  f.layoutItem = list;
  f.layoutItem.insert(f.layoutItem.end(), text.begin(), text.end());
  return f;
}

std::vector<std::uint8_t> Fields(const std::vector<std::uint8_t>& item, int element, int n) {
  const auto* at = item.data() + element * kLayoutElementBytes + kElementFieldsAt;
  return {at, at + n};
}

}  // namespace

class CarduiFieldOrderTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    path_ = Path("three.hcf");
    WriteBytes(path_, BuildCardFile(ThreeFields()));
    InitCardFileState(st_);
    ASSERT_EQ(CardFileOpen(st_, path_, false), 1);
  }
  void TearDown() override {
    // The hook outlives a test, and the tests' lambdas hold a reference to a local counter, so it
    // must be cleared before the next test runs.
    SetCommitCurrentCard({});
    CardTest::TearDown();
  }
  std::string Names() {
    std::string names;
    EXPECT_EQ(ReadFieldNames(st_, names), 1);
    return names;
  }
  std::string Text(const OpenCardfileState& st, int n) {
    CardBody body;
    EXPECT_EQ(ReadCardRecord(st, st.index[n], body), 1);
    return body.text;
  }
  std::vector<std::uint8_t> Item(const OpenCardfileState& st) {
    std::vector<std::uint8_t> item;
    EXPECT_EQ(ReadCardLayoutItem(st, nullptr, st.layout, item), 1);
    return item;
  }
  std::string path_;
  OpenCardfileState st_;
  FieldOrderUndo undo_;
};

TEST_F(CarduiFieldOrderTest, ARefusedCommitReordersNothing) {
  int commits = 0;
  // The comma operator counts the call and then returns 0, which is the refusal.
  SetCommitCurrentCard([&] { return ++commits, 0; });
  const std::string working = ReadBytes(st_.workingPath);
  EXPECT_EQ(ReorderFieldsWithUndo(st_, {2, 0, 1}, undo_), 0);
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(ReadBytes(st_.workingPath), working);
  EXPECT_EQ(Names(), "Name\r\nPhone\r\nCity\r\n");
  EXPECT_FALSE(undo_.held);
}

TEST_F(CarduiFieldOrderTest, ReorderRenumbersLayoutsAndUndoPutsEverythingBack) {
  int commits = 0;
  SetCommitCurrentCard([&] { return ++commits, 1; });
  // The list gives, for each new place, the old field number: place 0 takes old field 2, so
  // "Adams, 1, Rome" becomes "Rome, Adams, 1".
  ASSERT_EQ(ReorderFieldsWithUndo(st_, {2, 0, 1}, undo_), 1);  // City, Name, Phone
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(Names(), "City\r\nName\r\nPhone\r\n");
  EXPECT_EQ(Text(st_, 0), "Rome\r\nAdams\r\n1\r\n");
  // Same fields named by their new numbers: Phone 1->2, City 2->0, Name 0->1; 200 is no field.
  EXPECT_EQ(st_.layout.layouts[kLayoutDescriptorsAt + kLayoutDescriptorSortField], 2);
  EXPECT_EQ(st_.layout.layouts[kLayoutDescriptorsAt + kLayoutDescriptorBytes + kLayoutDescriptorSortField], 0);
  auto item = Item(st_);
  EXPECT_EQ(Fields(item, 0, 4), (std::vector<std::uint8_t>{1, 2, 0, 200}));
  EXPECT_EQ(Fields(item, 1, 3), (std::vector<std::uint8_t>{0, 1, 2}));  // a text element is left alone

  // A card edited after the reorder keeps its edit through the undo.
  CardIndexEntry& e = st_.index[1];
  // The edited text is in the order now in force, City, Name, Phone. The undo has to move the
  // fields of this present text, giving Baker, 99, Oslo; putting back a stored copy would bring
  // the old phone 2 again.
  ASSERT_EQ(WriteCardRecord(st_, e, CardBody{"Oslo\r\nBaker\r\n99\r\n", "", {}}), 1);
  ASSERT_TRUE(CanUndoFieldOrder(st_, undo_));
  ASSERT_EQ(UndoFieldOrder(st_, undo_), 1);
  // The undo runs the commit hook too, and a successful one clears held, so it cannot be applied
  // twice.
  EXPECT_EQ(commits, 2);
  EXPECT_FALSE(undo_.held);
  EXPECT_EQ(Names(), "Name\r\nPhone\r\nCity\r\n");
  EXPECT_EQ(Text(st_, 0), "Adams\r\n1\r\nRome\r\n");
  EXPECT_EQ(Text(st_, 1), "Baker\r\n99\r\nOslo\r\n");
  EXPECT_EQ(st_.layout.layouts[kLayoutDescriptorsAt + kLayoutDescriptorSortField], 1);
  EXPECT_EQ(Fields(Item(st_), 0, 4), (std::vector<std::uint8_t>{0, 1, 2, 200}));

  // The undone state is what a new run finds in the working file.
  OpenCardfileState again;
  InitCardFileState(again);
  ASSERT_EQ(CardFileOpen(again, path_, false), 1);
  std::string names;
  ASSERT_EQ(ReadFieldNames(again, names), 1);
  EXPECT_EQ(names, "Name\r\nPhone\r\nCity\r\n");
  EXPECT_EQ(Text(again, 1), "Baker\r\n99\r\nOslo\r\n");
  EXPECT_EQ(Fields(Item(again), 0, 4), (std::vector<std::uint8_t>{0, 1, 2, 200}));
}

TEST_F(CarduiFieldOrderTest, UndoIsRefusedOnceTheCardfileChanged) {
  ASSERT_EQ(ReorderFieldsWithUndo(st_, {1, 0, 2}, undo_), 1);
  // Each copy differs from the valid undo in one value, so each refusal is owed to that value
  // alone: first the path, then the card count. A refused undo stays held and the new order stays
  // in force.
  FieldOrderUndo otherFile = undo_;
  otherFile.cardfile = Path("other.hcf");
  EXPECT_EQ(UndoFieldOrder(st_, otherFile), 0);
  FieldOrderUndo otherCount = undo_;
  otherCount.cardCount += 1;
  EXPECT_EQ(UndoFieldOrder(st_, otherCount), 0);
  EXPECT_TRUE(otherCount.held);
  EXPECT_EQ(Names(), "Phone\r\nName\r\nCity\r\n");
}

TEST_F(CarduiFieldOrderTest, ADeletedFieldLeavesNoFieldInTheLayouts) {
  // Field 1 deleted: 0 stays, 1 is gone, 2 becomes 1.
  const std::vector<std::uint32_t> map = {0x00000000u, 0xFFFF0001u, 0x00010002u};
  // A map word has the old number in its low 16 bits and the new one in its high 16 bits:
  // 0x00010002 turns field 2 into 1, while 0xFFFF0001 turns field 1 into no field, stored in the
  // layouts as the byte 255. The 200 in the list has no map word and stays.
  ASSERT_EQ(RemapLayoutFieldIds(st_, map, 3), 1);
  EXPECT_EQ(st_.layout.layouts[kLayoutDescriptorsAt + kLayoutDescriptorSortField], 255);
  EXPECT_EQ(st_.layout.layouts[kLayoutDescriptorsAt + kLayoutDescriptorBytes + kLayoutDescriptorSortField], 1);
  EXPECT_EQ(Fields(Item(st_), 0, 4), (std::vector<std::uint8_t>{0, 255, 1, 200}));
}

TEST_F(CarduiFieldOrderTest, AnUnchangedMapOrNoElementsWritesNothing) {
  const std::string working = ReadBytes(st_.workingPath);
  ASSERT_EQ(RemapLayoutFieldIds(st_, {0x00000000u, 0x00010001u, 0x00020002u}, 3), 1);
  EXPECT_EQ(ReadBytes(st_.workingPath), working);
  // The next map swaps fields 0 and 1, so unlike the one above it is a real change; with an
  // element count of zero the working file must still keep its bytes.
  st_.layout.layouts[kLayoutElementCountAt] = 0;
  ASSERT_EQ(RemapLayoutFieldIds(st_, {0x00010000u, 0x00000001u, 0x00020002u}, 3), 1);
  EXPECT_EQ(ReadBytes(st_.workingPath), working);
}
