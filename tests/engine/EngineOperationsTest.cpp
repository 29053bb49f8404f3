/*
 * Runs drag, drop, copy, cut, paste and undo against a store in a temporary folder. The fixture
 * opens the store, builds 15 June 2021 and adds events straight to the day, which leaves no entry
 * in the operation list. Slots are quarter hours counted from midnight, and the UTC0 zone makes
 * them match the UTC helper, so 10:05 lies in slot 40. Results are read back by slot and position
 * and from the kinds left in the list.
 */
#include <gtest/gtest.h>

#include "engine/OneDayEventIO.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine_test::Utc;

class EngineOperations : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the folder and sets the base path under which
    // the store files are opened.
    EngineTest::SetUp();
    ASSERT_EQ(io_.OpenStoreFiles(), 1);
    ASSERT_EQ(io_.BuildLocalDay(Utc(2021, 6, 15, 12)), 1);
  }
  void TearDown() override {
    // The files are closed before the base class deletes their folder.
    io_.CloseStoreFiles();
    EngineTest::TearDown();
  }
  void Add(int hour, int minute, int minutes, const char* subject) {
    const TimeValue start = Utc(2021, 6, 15, hour, minute);
    ASSERT_EQ(io_.AddEventToDays(std::make_unique<SlotEvent>(start, start + minutes * 60, subject, "")), 1);
  }
  std::string SubjectAt(int slot, int index) const {
    SlotEvent* e = nullptr;
    return io_.LocalDay().GetEventAt(&e, slot, index) ? e->Subject() : std::string("<none>");
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (std::size_t i = 0; i < io_.Operations().Count(); ++i) kinds.push_back(io_.Operations().At(i)->kind);
    return kinds;
  }

  OneDayEventIO io_;
  DayTextBlocks blocks_;
};

TEST_F(EngineOperations, DragAndDropMovesTheEventAndUndoPutsItBack) {
  Add(10, 5, 60, "meeting");
  ASSERT_EQ(io_.DragStart(blocks_, 40, 0), 1);
  EXPECT_EQ(SubjectAt(40, 0), "<none>");
  ASSERT_EQ(io_.DropEvent(blocks_, 60), 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{10, 1, 2, 11}));
  SlotEvent* e = nullptr;
  ASSERT_EQ(io_.LocalDay().GetEventAt(&e, 60, 0), 1);
  EXPECT_EQ(e->Start(), Utc(2021, 6, 15, 15, 5)) << "the minute within the quarter hour is kept";
  EXPECT_EQ(e->End(), Utc(2021, 6, 15, 16, 5));
  // Slot 60 shows in block 5 and, in the preview test, slot 44 in block 3, which fits twelve slots
  // to a block.
  EXPECT_NE(blocks_[5].find("meeting"), std::string::npos);
  EXPECT_EQ(io_.Undo(blocks_), 1);
  EXPECT_EQ(SubjectAt(60, 0), "<none>");
  EXPECT_EQ(SubjectAt(40, 0), "meeting");
  EXPECT_EQ(io_.Operations().Count(), 0u);
}

// DropEvent returns 2 when no drag is open, be the list empty or ended by a finished copy, and 3
// when the drag began at a position without an event.
TEST_F(EngineOperations, DropWithoutAPendingDrag) {
  EXPECT_EQ(io_.DropEvent(blocks_, 10), 2);
  EXPECT_EQ(io_.Operations().Count(), 0u);
  ASSERT_EQ(io_.Copy(10, 0), 1);
  EXPECT_EQ(io_.DropEvent(blocks_, 10), 2);
  EXPECT_EQ(Kinds().back(), 11);
  ASSERT_EQ(io_.DragStart(blocks_, 20, 0), 1);  // an empty position
  EXPECT_EQ(io_.DropEvent(blocks_, 30), 3);
}

TEST_F(EngineOperations, DropOnAFullSlotUndoesItsDrag) {
  Add(8, 0, 30, "moving");
  for (int i = 0; i < 3; ++i) Add(14, 0, 30, "busy");
  ASSERT_EQ(io_.DragStart(blocks_, 32, 0), 1);
  EXPECT_EQ(io_.DropEvent(blocks_, 56), 0);
  EXPECT_EQ(SubjectAt(32, 0), "moving");
}

TEST_F(EngineOperations, PasteKeepsThirtyMinuteSpacingInsideTheDay) {
  std::vector<std::unique_ptr<SlotEvent>> list;
  for (int i = 0; i < 4; ++i)
    list.push_back(std::make_unique<SlotEvent>(Utc(2021, 6, 15, 9), Utc(2021, 6, 15, 9, 20), "p" + std::to_string(i), ""));
  io_.SetPasteList(std::move(list));
  // The targets are slots 90, 92, 94 and 96, and a day ends at slot 95. The events' own 09:00
  // start plays no part.
  ASSERT_EQ(io_.Paste(blocks_, 90), 1);
  EXPECT_EQ(SubjectAt(90, 0), "p0");
  EXPECT_EQ(SubjectAt(92, 0), "p1");
  EXPECT_EQ(SubjectAt(94, 0), "p2");
  int shown = 0;
  io_.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  EXPECT_EQ(shown, 3) << "a fourth would start at slot 96";
  EXPECT_EQ(io_.Undo(blocks_), 1);
  shown = 0;
  io_.LocalDay().ForEachEvent([&](SlotEvent*, int, int) { ++shown; });
  EXPECT_EQ(shown, 0);
}

TEST_F(EngineOperations, CutThenPasteGivesANewIdAndUndoesInGroups) {
  Add(9, 0, 30, "cut me");
  // The copy is taken before the cut so that its id can still be compared after the paste.
  std::unique_ptr<SlotEvent> original;
  ASSERT_EQ(io_.GetEventCopyAt(&original, 36, 0), 1);
  ASSERT_EQ(io_.Cut(blocks_, 36, 0), 1);
  EXPECT_EQ(SubjectAt(36, 0), "<none>");
  ASSERT_EQ(io_.Paste(blocks_, 50), 1);
  SlotEvent* e = nullptr;
  ASSERT_EQ(io_.LocalDay().GetEventAt(&e, 50, 0), 1);
  EXPECT_EQ(EventIdEqual(e->GetId(), original->GetId()), 0);
  EXPECT_EQ(io_.Undo(blocks_), 1);  // the paste
  EXPECT_EQ(SubjectAt(50, 0), "<none>");
  EXPECT_EQ(SubjectAt(36, 0), "<none>");
  EXPECT_EQ(io_.Undo(blocks_), 1);  // the cut
  EXPECT_EQ(SubjectAt(36, 0), "cut me");
}

TEST_F(EngineOperations, UndoStopsAtCopiesAndBoundaries) {
  Add(9, 0, 30, "x");
  io_.BeginGroup();
  io_.EndGroup();
  EXPECT_EQ(io_.Undo(blocks_), 1);
  EXPECT_EQ(SubjectAt(36, 0), "x");
  ASSERT_EQ(io_.Copy(36, 0), 1);
  // Undo returns 0 at a copy and leaves one entry behind; the next call removes that and returns
  // 1.
  EXPECT_EQ(io_.Undo(blocks_), 0);
  EXPECT_EQ(Kinds(), (std::vector<int>{10}));
  EXPECT_EQ(io_.Undo(blocks_), 1);
  EXPECT_EQ(io_.Operations().Count(), 0u);
}

TEST_F(EngineOperations, UndoListHoldsOneHundredDroppingTheOldest) {
  SlotEvent marker(Utc(2021, 6, 15, 9), Utc(2021, 6, 15, 10), "first", "");
  io_.PushEventOp(&marker, kOpCopy);
  // With the marker this makes 101 pushes, one more than the list holds.
  for (int i = 0; i < 100; ++i) io_.PushEventOp(nullptr, kOpGroupEnd);
  ASSERT_EQ(io_.Operations().Count(), 100u);
  EXPECT_EQ(io_.Operations().At(0)->kind, kOpGroupEnd) << "the oldest went";
}

TEST_F(EngineOperations, DragPreviewShowsTheDraggedEventAtItsStart) {
  Add(11, 0, 30, "dragged");
  ASSERT_EQ(io_.DragStart(blocks_, 44, 0), 1);
  int slot = -1, index = -1;
  DayTextBlocks preview;
  EXPECT_EQ(io_.GetPreDragData(preview, &slot, &index), 1);
  EXPECT_EQ(slot, 44);
  EXPECT_EQ(index, 0);
  EXPECT_NE(preview[3].find("dragged"), std::string::npos);
  EXPECT_EQ(SubjectAt(44, 0), "<none>") << "the engine's own day is untouched";
}

}  // namespace
