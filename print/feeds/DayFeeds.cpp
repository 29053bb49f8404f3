/*
 * Reads days from the calls, day-list and to-do stores and turns their slots into rows. The order
 * is open, fetch, decode: OpenFeed sets the kind that later steps test, FetchDay fills the feed's
 * blocks and count, and the decoders read slots from those blocks. The next fetch reuses the
 * blocks, so a day must be decoded before it. Day-list and to-do slots share DecodeItem; calls
 * have their own record type and label texts.
 */
#include "print/feeds/DayFeeds.h"

#include <ctime>

#include "panes/CallOrdering.h"
#include "platform/maker/KTime.h"
#include "print/feeds/CalendarDaySources.h"
#include "store/CalItem.h"
#include "store/CalItemColumns.h"
#include "store/CallSlotRecord.h"
#include "store/RecordFields.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace print {

namespace {

constexpr std::size_t kShortTextMax = 48;
constexpr std::uint32_t kFlag100000 = 0x100000u;
constexpr std::uint32_t kFlag1000000 = 0x1000000u;

TimeValue SystemNow() { return CurrentTimeValue(nullptr); }
TimeValue (*g_now)() = SystemNow;

// Closing first lets an open feed be opened again. If StoreFileNames fails the kind stays 0, so
// fetches return -1 and decoders 0.
int OpenFeed(const std::string& basePath, PrintDayFeed& feed, int kind, int column) {
  CloseDayFeed(feed);
  if (!store::StoreFileNames(nullptr, nullptr, basePath, kind)) return 0;
  feed.kind = kind;
  feed.session.Open(basePath, kind);
  store::ClearDayRecord(feed.blocks, kind);
  feed.count = 0;
  feed.column = column;
  return 1;
}

int FetchDay(std::int32_t dateOrKey, PrintDayFeed& feed, bool allSlots) {
  // Cleared first, so a failed read leaves no slots of the previous day to loop over.
  feed.count = 0;
  if (feed.kind == 0) return -1;
  // A store whose file does not open holds no day.
  const int r = feed.session.ReadDay(dateOrKey, feed.blocks, allSlots, true);
  if (r == store::kStoreNothing) {
    feed.count = allSlots ? 96 : 0;
    return 0;
  }
  if (r == store::kStoreFileError || r == store::kStoreBadArgument) return r;
  if (r != store::kStoreDone) return -1;
  // Empty blocks of 12 slots are taken off from the end. If block 2 is the last with an entry,
  // five go and 96 - 60 = 36 slots remain. Empty slots before that stay counted, so decoders still
  // meet them.
  int count = 96;
  for (int b = 7; b >= 0 && !store::TextBlockHasEntries(feed.blocks[b], feed.kind); --b) count -= 12;
  feed.count = count;
  return 1;
}

std::string Cut(const std::string& text) {
  if (text.size() <= kShortTextMax) return text;
  // Backs up over UTF-8 continuation bytes: if a three-byte character starts at byte 47, byte 48
  // continues it and the cut moves to 47.
  std::size_t cut = kShortTextMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

int StoreParts(int parts) {
  // The words are read whatever is asked, because the decoders take their flags from them.
  int flags = store::kRecordWords;
  if (parts & kRowText) flags |= store::kRecordText1;
  if (parts & kRowNote) flags |= store::kRecordText2;
  return flags;
}

// Text and note are assigned for any parts, yet the result is 1 only when flags or extras are
// asked for. A slot without text counts as empty and gets its flags cleared.
int DecodeItem(ItemPrintRow& row, int slot, PrintDayFeed& feed, int parts, bool dayList) {
  if (feed.kind == 0 || slot < 0 || slot >= 96) return 0;
  store::CalItem item;
  if (store::GetCalItem(item, slot, feed.blocks, StoreParts(parts)) != 1) return 0;
  row.text = item.text1;
  row.note = item.text2;
  const bool has = !item.text1.empty();
  const std::uint32_t flags = item.words[5];
  if (parts & kRowFlags) {
    row.hasText = has;
    row.done = has && (flags & store::kItemDone) != 0;
    row.hasNote = has && !item.text2.empty();
    row.hasPriority = has && (flags & store::kItemHasPriority) != 0;
    row.timing = has && (flags & store::kItemTimerRuns) != 0;
    if (dayList) row.flag1000000 = has && (flags & kFlag1000000) != 0;
    row.priorityLetter = -1;
    row.priorityDigit = -1;
    row.columnText.clear();
    if (has && row.hasPriority) {
      const int letter = store::ItemPriorityLetter(item), number = store::ItemPriorityNumber(item);
      if (dayList) {
        // Letter 3 becomes 'C' and number 2 becomes '2'. In day-list rows a part that is 0 stays
        // -1; to-do rows convert both without this test.
        if (letter) row.priorityLetter = static_cast<std::int16_t>(letter + 'A' - 1);
        if (number) row.priorityDigit = static_cast<std::int16_t>(number + '0');
      } else {
        row.priorityLetter = static_cast<std::int16_t>(letter + 'A' - 1);
        row.priorityDigit = static_cast<std::int16_t>(number + '0');
      }
    }
    if (has) store::FormatCalItemColumn(item, row.columnText, kShortTextMax, feed.column);
  }
  if (parts & kRowExtra) {
    if (has) {
      row.firstDate = store::ItemFirstDate(item);
      // An item without a first date gets the largest 32-bit value and so compares later than
      // dated ones.
      if (row.firstDate == 0) row.firstDate = 0x7FFFFFFF;
      row.secondDate = store::ItemSecondDate(item);
      const std::uint32_t word = store::LoadItemTimeWord(item);
      // For a running timer the word is subtracted from the clock: at 1000 a word of 400 gives
      // 600. row.timing comes from the flags part, so extras asked for alone use what the row
      // already held.
      row.time = static_cast<std::int32_t>(row.timing ? static_cast<std::uint32_t>(g_now()) - word : word);
      store::FormatCalItemColumn(item, row.category1, kShortTextMax, store::kColumnCategory1);
      store::FormatCalItemColumn(item, row.category2, kShortTextMax, store::kColumnCategory2);
    } else {
      row.firstDate = 0x7FFFFFFF;
      row.time = 0;
      row.secondDate = 0;
      row.category1.clear();
      row.category2.clear();
    }
  }
  return (parts & (kRowFlags | kRowExtra)) ? 1 : 0;
}

}  // namespace

int OpenCallsFeed(const std::string& basePath, PrintDayFeed& feed) {
  return OpenFeed(basePath, feed, store::kCallsKind, 0);
}
int OpenDayListFeed(const std::string& basePath, PrintDayFeed& feed, int column) {
  return OpenFeed(basePath, feed, store::kDayListKind, column);
}
int OpenToDoFeed(const std::string& basePath, PrintDayFeed& feed, int column) {
  return OpenFeed(basePath, feed, store::kToDoKind, column);
}

// Blocks and column stay as they were; the zero kind is what stops later fetches and decodes.
void CloseDayFeed(PrintDayFeed& feed) {
  feed.session.Close();
  feed.kind = 0;
  feed.count = 0;
}

int FetchCallsDay(TimeValue day, PrintDayFeed& feed, bool allSlots) { return FetchDay(day, feed, allSlots); }
int FetchDayListDay(TimeValue day, PrintDayFeed& feed, bool allSlots) { return FetchDay(day, feed, allSlots); }
int FetchToDoDay(std::int32_t key, PrintDayFeed& feed, bool allSlots) { return FetchDay(key, feed, allSlots); }

int DecodeCallRow(CallPrintRow& row, int slot, PrintDayFeed& feed, int parts) {
  if (feed.kind == 0 || slot < 0 || slot >= 96) return 0;
  store::CallSlotRecord call;
  if (store::ReadSlotRecord(call, slot, feed.blocks, StoreParts(parts)) != 1) return 0;
  row.text = call.text1;
  row.note = call.text2;
  const bool has = !call.text1.empty();
  std::vector<std::string> labels;
  std::string noLabel;
  if ((parts & (kRowFlags | kRowExtra)) && has) DaySources().callLabels(labels, noLabel);
  if (parts & kRowFlags) {
    const std::uint32_t flags = call.words[5];
    row.hasText = has;
    row.done = has && (flags & store::kCallDoneFlag) != 0;
    row.hasNote = has && !call.text2.empty();
    row.flag100000 = has && (flags & kFlag100000) != 0;
    row.flag1000000 = has && (flags & kFlag1000000) != 0;
    row.label.clear();
    std::string label;
    if (has && panes::FormatCallListLabel(call, labels, noLabel, label, false) == 1) row.label = Cut(label);
  }
  // Runs after the flags part, so with both asked for, this label replaces the earlier one. An
  // empty slot is left alone here.
  if ((parts & kRowExtra) && has) {
    std::string label;
    row.label = panes::FormatCallListLabel(call, labels, noLabel, label, true) == 1 ? Cut(label) : std::string();
  }
  return (parts & (kRowFlags | kRowExtra)) ? 1 : 0;
}

int DecodeDayListRow(ItemPrintRow& row, int slot, PrintDayFeed& feed, int parts) {
  return DecodeItem(row, slot, feed, parts, true);
}

int DecodeToDoRow(ItemPrintRow& row, int slot, PrintDayFeed& feed, int parts) {
  return DecodeItem(row, slot, feed, parts, false);
}

// A null pointer brings the system clock back.
void SetFeedClockForTest(TimeValue (*now)()) { g_now = now ? now : SystemNow; }

}  // namespace print
