// Day builders of the pane tests: calls and day-list items put into slots of a day.
#pragma once

#include "tests/store/PlannerTestSupport.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <string>
#include <vector>

namespace panes_test {

// Covers the words and both texts of a record. The helpers below pass it for writing and for
// reading alike, so no part of a record is left behind on the way in or out.
inline constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

inline store::DayBlocks EmptyDay(int kind) {
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, kind);
  return blocks;
}

// A first date of 0 means undated, and the date setter is then not called at all. The done flag is
// added to word 5 with OR, which keeps the bits InitCalItem put there.
inline store::CalItem Item(const std::string& text, TimeValue firstDate = 0, bool done = false) {
  store::CalItem item;
  store::InitCalItem(item);
  item.text1 = text;
  if (firstDate) store::SetItemFirstDate(item, firstDate);
  if (done) item.words[5] |= store::kItemDone;
  return item;
}

// Priority letter 1-3 (A-C) and number 1-6.
inline store::CalItem PriorityItem(const std::string& text, int letter, int number, bool done = false) {
  store::CalItem item = Item(text, 0, done);
  // The letter sits from bit 28 up and the number in the three bits below it: A2 is 1 << 28 | 2 <<
  // 25 = 0x14000000. A number above 7 would run into the letter.
  store::SetItemPriority(item, 1, static_cast<std::uint32_t>(letter) << 28 | static_cast<std::uint32_t>(number) << 25);
  return item;
}

// The assertion needs a function returning void, and when it fails it leaves only this helper; the
// calling test goes on.
inline void PutItem(store::DayBlocks& blocks, int slot, store::CalItem item) {
  ASSERT_EQ(store::PutCalItem(item, slot, blocks, kAll, true), 1);
}

inline std::string ItemText(store::DayBlocks& blocks, int slot) {
  store::CalItem item;
  store::GetCalItem(item, slot, blocks, kAll);
  return item.text1;
}

inline store::CallSlotRecord Call(const std::string& text, TimeValue date = 0, bool done = false,
                                  std::uint32_t flags = 0) {
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = text;
  // Sets the whole word and so replaces what InitCallRecord put there. Callers pass extra flag
  // bits and the label's index in `flags`.
  call.words[5] = 0x80808080u | flags | (done ? store::kCallDoneFlag : 0u);
  if (date) {
    const TimeFields* f = ZnLocalTime(&date);
    // The date goes over in the form ZnLocalTime gives it: 2 March 2004 is passed as 104, 2, 2.
    store::SetCallDate(call, f->tm_year, f->tm_mon, f->tm_mday);
  }
  return call;
}

inline void PutCall(store::DayBlocks& blocks, int slot, store::CallSlotRecord call) {
  ASSERT_EQ(store::WriteSlotRecord(call, slot, blocks, kAll), 1);
}

inline std::string CallText(store::DayBlocks& blocks, int slot) {
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, slot, blocks, kAll);
  return call.text1;
}

// The texts of slots 0 .. n - 1.
inline std::vector<std::string> Texts(store::DayBlocks& blocks, int kind, int n) {
  // The index in the result is the slot, so empty slots must keep their place as empty strings.
  // Calls are read as call records and each other kind as items.
  std::vector<std::string> out;
  for (int s = 0; s < n; ++s) out.push_back(kind == store::kCallsKind ? CallText(blocks, s) : ItemText(blocks, s));
  return out;
}

}  // namespace panes_test
