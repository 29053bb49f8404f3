/*
 * Builds the series text that every occurrence of a pattern receives, one function for each kind
 * of entry. The schedule text is put together byte by byte, while calls and day-list items are
 * written into slot 0 of an empty scratch day and read back as a field, so the store's own writers
 * decide their layout.
 */
#include "engine/RepeatSeriesText.h"

#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/ClassBytes.h"
#include "store/FieldText.h"
#include "store/RecordFields.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

namespace {
constexpr std::uint32_t kStoreRepeatMark = 0x1000000u;
constexpr int kAllParts = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
}  // namespace

std::string ScheduleSeriesText(std::uint32_t range, std::uint32_t flags, std::string subject, std::string note) {
  flags |= 0x41;
  // The flag is set only with a note present, but the separator and the closing mark are written
  // either way.
  if (!note.empty()) flags |= 0x20;
  std::string text;
  store::AppendU32(text, range);
  store::AppendU32(text, flags);
  text += store::StoredFieldText(subject);
  text.push_back(store::kTextEnd);
  text += store::StoredFieldText(note);
  text.push_back(store::kFieldEnd);
  return text;
}

std::string CallSeriesText(std::string subject, std::string note, bool done) {
  store::CallSlotRecord record;
  store::InitCallRecord(record);
  record.words[5] = 0x80808080u | kStoreRepeatMark | (done ? store::kCallDoneFlag : 0);
  // An empty subject is stored as one space, so the first text is not empty.
  record.text1 = subject.empty() ? std::string(" ") : subject;
  record.text2 = note;
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kCallsKind);
  store::WriteSlotRecord(record, 0, blocks, kAllParts);
  return store::CopySlotField(blocks.data(), 0);
}

std::string DayListSeriesText(std::string subject, std::string note, std::uint32_t flagBits, TimeValue today) {
  store::CalItem item;
  store::InitCalItem(item);
  item.words[5] = 0x80808080u | kStoreRepeatMark | flagBits;
  item.text1 = subject.empty() ? std::string(" ") : subject;
  item.text2 = note;
  // The creation day goes into the item before it is written to the scratch day, or the copied
  // field would lack it.
  store::SetItemSecondDate(item, today);
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kDayListKind);
  store::PutCalItem(item, 0, blocks, kAllParts, false);
  return store::CopySlotField(blocks.data(), 0);
}
