/*
 * Orders a day's calls, converts call dates to and from time values, and shortens call labels.
 * Sorting reads the 96 slots into small records, sorts those, and hands the resulting list of old
 * slot numbers to RewriteDayFieldsInOrder, which moves the stored fields. The sort key comes from
 * CallDateAsTime, so calls of the same day get equal keys and fall through to the comparison by
 * text.
 */
#include "panes/CallOrdering.h"

#include "calendar/rules/CalendarDates.h"
#include "panes/DayFieldOrder.h"
#include "panes/TextCut.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/CodePage.h"
#include "store/RecordFields.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <utility>

namespace panes {

namespace {

constexpr int kSlots = 96;
// The largest 32-bit value, so undated calls sort behind dated ones with the same done state.
constexpr std::int32_t kNoDateKey = 0x7FFFFFFF;

struct CallSortRecord {
  bool filled = false;
  bool done = false;
  std::int32_t key = kNoDateKey;
  std::string text;
  int slot = 0;
};

// Compares filled before empty, open before done, earlier key, then text. Two empty rows or two
// equal calls answer false, so the search keeps the candidate it already has.
bool ComesFirst(const CallSortRecord& c, const CallSortRecord& best) {
  if (c.filled != best.filled) return c.filled;
  if (!c.filled) return false;
  if (c.done != best.done) return !c.done;
  if (c.key != best.key) return c.key < best.key;
  return lstrcmpA(best.text.c_str(), c.text.c_str()) > 0;
}

}  // namespace

bool CallHasDate(const store::CallSlotRecord& call) {
  int y = 0, m = 0, d = 0;
  return store::GetCallDate(call, y, m, d);
}

bool CallIsDone(const store::CallSlotRecord& call) { return (call.words[5] & store::kCallDoneFlag) != 0; }

void SetCallDateFromTime(store::CallSlotRecord& call, TimeValue t) {
  if (t == 0 || t == 0x7FFFFFFF) {
    store::ClearCallDate(call);
    return;
  }
  const TimeFields* f = ZnLocalTime(&t);
  if (!f) {
    store::ClearCallDate(call);
    return;
  }
  store::SetCallDate(call, f->tm_year, f->tm_mon, f->tm_mday);
}

TimeValue CallDateAsTime(const store::CallSlotRecord& call) {
  TimeFields f{};
  // Year 129 counts from 1900 and month 0 is January, so day 0 of January 2029 normalizes to 31
  // December 2028. The values are set again below in case the failed read changed them.
  int y = 129, m = 0, d = 0;
  if (!store::GetCallDate(call, y, m, d)) {
    y = 129;
    m = 0;
    d = 0;
  }
  f.tm_year = y;
  f.tm_mon = m;
  f.tm_mday = d;
  f.tm_hour = kCallDateHour;
  f.tm_min = 2;
  f.tm_sec = 2;
  // -1 leaves it to the time conversion to decide whether summer time applies on that date.
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

bool CallIsPast(const store::CallSlotRecord& call, TimeValue now) {
  // CallHasDate must be asked as well, because CallDateAsTime gives an undated call a substitute
  // date that would otherwise be compared.
  return !CallIsDone(call) && CallHasDate(call) && cal::CompareDates(CallDateAsTime(call), now) < 0;
}

int SortDayCallBlocks(store::DayBlocks& blocks) {
  std::vector<CallSortRecord> records(kSlots);
  for (int s = 0; s < kSlots; ++s) {
    CallSortRecord& r = records[static_cast<std::size_t>(s)];
    r.slot = s;
    store::CallSlotRecord call;
    // A slot that cannot be read stays unfilled and so sorts to the end.
    if (store::ReadSlotRecord(call, s, blocks, store::kRecordWords | store::kRecordText1) != 1) continue;
    r.filled = !call.text1.empty();
    r.done = CallIsDone(call);
    r.key = CallHasDate(call) ? CallDateAsTime(call) : kNoDateKey;
    r.text = CutTextOnCharacters(call.text1, 255);
  }
  // Selection sort: step k swaps the best of rows k to 95 into row k. If only slot 5 is filled,
  // the order becomes 5, 1, 2, 3, 4, 0, 6 and so on.
  for (int k = 0; k < kSlots; ++k) {
    int best = k;
    for (int c = k + 1; c < kSlots; ++c)
      if (ComesFirst(records[static_cast<std::size_t>(c)], records[static_cast<std::size_t>(best)])) best = c;
    if (best != k) std::swap(records[static_cast<std::size_t>(k)], records[static_cast<std::size_t>(best)]);
  }
  std::vector<int> order;
  order.reserve(kSlots);
  for (const CallSortRecord& r : records) order.push_back(r.slot);
  RewriteDayFieldsInOrder(blocks, order, store::kCallsKind);
  return 1;
}

int FormatCallListLabel(const store::CallSlotRecord& call, const std::vector<std::string>& labels,
                        const std::string& noLabelText, std::string& out, bool whole) {
  out.clear();
  const std::size_t index = call.words[5] & kCallLabelMask;
  if (index >= labels.size()) return 0;
  const std::string& label = labels[index];
  if (label == noLabelText) {
    out = label;
    return 0;
  }
  if (whole) {
    out = label;
    return 1;
  }
  // Initials: the first character and the one after each blank, within the first 49 characters.
  std::string initials;
  std::size_t pos = 0;
  int chars = 0;
  bool takeNext = true;
  int taken = 0;
  while (pos < label.size() && chars < 49) {
    char32_t cp = 0;
    const std::size_t n = sys::DecodeUtf8(label, pos, cp);
    // Stops on bytes that do not decode; pos would not advance and the loop would repeat on them.
    if (n == 0) break;
    if (cp == U' ') {
      takeNext = true;
    } else if (takeNext) {
      initials.append(label, pos, n);
      ++taken;
      takeNext = false;
    }
    pos += n;
    ++chars;
  }
  // A single initial says too little, so a one-word label is kept as text, cut at 95. "Left voice
  // mail" has three and becomes "Lvm".
  if (taken <= 1) {
    out = CutTextOnCharacters(label, 95);
  } else {
    out = initials;
  }
  return 1;
}

}  // namespace panes
