// Calls and items copied into the schedule become entries of their target slots through the slot
// codec: texts, default times, the first free position, full and damaged slots.
#include <gtest/gtest.h>

#include "panes/rules/ScheduleFieldConversion.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/SlotRanges.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"

namespace {

// Asks for the record's words and both texts, so the calls below are written complete.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

// Reads one field by making it slot 0 of an otherwise empty day. A block holds twelve fields, each
// ended by a tab; the given field brings its own tab, so eleven more fill the first block.
ScheduleSlotEntries Entries(const std::string& field) {
  DayTextBlocks day;
  day[0] = field;
  for (int i = 1; i < 12; ++i) day[0] += '\t';
  for (std::size_t b = 1; b < day.size(); ++b) day[b] = std::string(12, '\t');
  ScheduleSlotEntries e;
  EXPECT_GE(ReadScheduleSlot(e, 0, day, kScheduleAllParts), 0);
  return e;
}

// The reverse of Entries: positions not given stay empty, and so does a default entry in the
// middle, which is how a slot with a gap is made.
std::string Field(const std::vector<ScheduleEntry>& entries) {
  ScheduleSlotEntries e;
  for (std::size_t i = 0; i < entries.size(); ++i) e[i] = entries[i];
  std::string out;
  EXPECT_EQ(FormatScheduleSlot(out, e), 1);
  return out;
}

// Slots are quarter hours from midnight, so slot 40 starts the entry at 10:00.
ScheduleEntry Entry(const std::string& text) {
  ScheduleEntry e;
  e.text = text;
  e.flags |= kScheduleHasText;
  SlotTimeRange(&e.time, 40, 30);
  return e;
}

TEST(ScheduleFieldConversion, TextsBecomeANewEntryWithTheSlotsDefaultTimeInTheFirstFreePosition) {
  struct Case {
    std::string field;
    int expectPosition;
  };
  // In the last case position 1 is empty between two entries; the new one must fill that gap and
  // not look for room after "third".
  const std::vector<Case> cases = {
      {"\t", 0},
      {Field({Entry("first")}), 1},
      {Field({Entry("first"), ScheduleEntry{}, Entry("third")}), 1},
  };
  for (const Case& c : cases) {
    const std::string out = AddTextsToScheduleSlot(c.field, "Ring ~Bob~", "about the deal", 44);
    const ScheduleSlotEntries e = Entries(out);
    const ScheduleEntry& added = e[static_cast<std::size_t>(c.expectPosition)];
    // Compares the text as shown, so the tildes must come through unchanged.
    EXPECT_EQ(ShownScheduleEntryText(added), "Ring ~Bob~") << c.expectPosition;
    EXPECT_EQ(added.note, "about the deal");
    // Both texts were given, so both bits are set on top of the flags of a fresh entry.
    EXPECT_EQ(added.flags, kUnsetPackedWord | kScheduleHasText | kScheduleHasNote);
    // Slot 44 is 44 / 4 = 11 hours, so the start reads 1100.
    EXPECT_EQ(StartHourOf(added.time) * 100 + StartMinuteOf(added.time), 1100);
    EXPECT_GT(EndHourOf(added.time) * 60 + EndMinuteOf(added.time), 11 * 60);
    if (c.expectPosition > 0) {
      EXPECT_EQ(e[0].text, "first");
    }
  }
}

TEST(ScheduleFieldConversion, AFullSlotStaysAsItWasAndADamagedOneBecomesEmpty) {
  const std::string full = Field({Entry("a"), Entry("b"), Entry("c")});
  // Three entries fill a slot. With no position free, the field must come back byte for byte,
  // without the new text.
  EXPECT_EQ(AddTextsToScheduleSlot(full, "more", "", 40), full);
  // The field cannot be read as a slot, so the result is an empty one; the new text is not added
  // to it either.
  EXPECT_EQ(AddTextsToScheduleSlot(std::string(5, '\x81') + "\t", "x", "", 40), "\t");
}

TEST(ScheduleFieldConversion, CopyingCallsIntoTheScheduleAddsThemAsEntriesOfTheirSlots) {
  store::DayBlocks calls, schedule;
  store::ClearDayRecord(calls, store::kCallsKind);
  store::ClearDayRecord(schedule, store::kScheduleKind);
  // Slot 2 of the calls is left empty on purpose, for the third field of the range.
  for (int slot : {0, 1}) {
    store::CallSlotRecord call;
    store::InitCallRecord(call);
    call.text1 = slot == 0 ? "Ring the plumber" : "Thank Ann";
    ASSERT_EQ(store::WriteSlotRecord(call, slot, calls, kAll), 1);
  }
  store::SlotTransferRecord record;
  record.sourceKind = store::kCallsKind;
  record.targetKind = store::kScheduleKind;
  record.sourceStart = 0;
  // Source slots 0, 1 and 2 go to 36, 37 and 38, which are 9:00, 9:15 and 9:30.
  record.targetStart = 36;
  record.count = 3;  // the third field is empty: its slot stays as it was
  // The hook is shared by the whole program, so an earlier test may have set it. It is cleared
  // first to show that the copy depends on it, then installed for the second try.
  store::CurrentStoreHooks().addToScheduleSlot = nullptr;
  EXPECT_EQ(store::CopySlotRange(calls, nullptr, schedule, nullptr, record, 0), 0) << "no codec, no copy";
  InstallScheduleFieldConversion();
  ASSERT_EQ(store::CopySlotRange(calls, nullptr, schedule, nullptr, record, 0), 1);
  DayTextBlocks day = schedule;
  ScheduleSlotEntries e;
  ASSERT_EQ(ReadScheduleSlot(e, 36, day, kScheduleAllParts), 1);
  EXPECT_EQ(e[0].text, "Ring the plumber");
  ASSERT_EQ(ReadScheduleSlot(e, 37, day, kScheduleAllParts), 1);
  EXPECT_EQ(e[0].text, "Thank Ann");
  EXPECT_EQ(store::DayFields(schedule)[38], "\t");
  std::string field = store::DayFields(calls)[0];
  // Converts a field by itself, with no target slot to take a default time from, so the entry gets
  // its text but its time stays unset.
  ASSERT_EQ(store::ConvertSlotField(field, store::kCallsKind, store::kScheduleKind, 0), 1);
  EXPECT_EQ(Entries(field)[0].text, "Ring the plumber");
  EXPECT_TRUE(IsPackedWordUnset(Entries(field)[0].time)) << "no slot, no time";
  // Leaves the shared hook empty again, so tests that run later do not find the codec installed.
  store::CurrentStoreHooks().addToScheduleSlot = nullptr;
}

}  // namespace
