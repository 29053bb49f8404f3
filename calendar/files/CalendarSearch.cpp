/*
 * Finds entries by text and note across the calendar's stores, and empties a range of days in one
 * store. A search reads the wanted day stores for the whole range first, then walks day by day
 * through schedule, calls and day list, and takes the to-do lists last, year by year. Matcher
 * decides on each entry, and a hit becomes a tab-separated line plus a time value that encodes its
 * slot. Purging shares the day stepping and the to-do keys, but hands the schedule to the slot
 * engine.
 */
#include "calendar/files/CalendarSearch.h"

#include <algorithm>

#include "calendar/rules/CalendarDates.h"
#include "engine/SlotEngine.h"
#include "panes/ItemOrdering.h"
#include "panes/rules/ScheduleSlotField.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/CodePage.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace calfiles {

namespace {

// Folded code points of a text with the byte position each starts at.
struct Folded {
  std::u32string cps;
  std::vector<std::size_t> at;
};

Folded Fold(std::string_view text) {
  Folded f;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t n = sys::DecodeUtf8(text, i, c);
    // Going to upper case and back to lower makes two small letters that share one capital compare
    // equal. One code point stays one code point, so `cps` and `at` keep the same length.
    f.cps.push_back(sys::LowerCodePoint(sys::UpperCodePoint(c)));
    f.at.push_back(i);
    // A decode length of 0 still moves on one byte, or the loop would not end.
    i += n ? n : 1;
  }
  return f;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// A search text folded once, matched against many entries.
class Matcher {
 public:
  // An ASCII pattern is lowered here once, so the quick path has to lower just the entry's side.
  // Any other pattern is kept as given and folded by FindEntryTextNoCase at each call.
  explicit Matcher(std::string_view pattern) : pattern_(pattern), ascii_(IsAscii(pattern)) {
    if (ascii_) std::transform(pattern_.begin(), pattern_.end(), pattern_.begin(), AsciiLower);
  }
  bool Empty() const { return pattern_.empty(); }
  // An empty search text matches every entry.
  bool Matches(std::string_view text) const {
    if (pattern_.empty()) return true;
    if (text.empty()) return false;
    // Both sides must be ASCII for the byte comparison; an ASCII pattern against other text takes
    // the folded path.
    if (ascii_ && IsAscii(text))
      return std::search(text.begin(), text.end(), pattern_.begin(), pattern_.end(),
                         [](char a, char b) { return AsciiLower(a) == b; }) != text.end();
    // A text has no more characters than bytes, so its size as the limit leaves out no starting
    // position.
    return FindEntryTextNoCase(text, pattern_, text.size()) != std::string_view::npos;
  }

 private:
  std::string pattern_;
  bool ascii_;
};

// A block of twelve empty fields holds no entry: its slots need no parsing.
bool EmptyBlock(const std::string& block) { return block.find_first_not_of('\t') == std::string::npos; }

// At most 48 bytes of the text, whole characters.
std::string Head(const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), kSearchTextMax);
  // Steps back while the first byte cut off is a UTF-8 continuation byte. With a two-byte
  // character at bytes 47 and 48, the cut moves from 48 to 47 and drops that character whole.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::string DateText(TimeValue t) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(buffer, t, INTL_STYLE_SHORT_DATE);
  return buffer;
}

std::string TimeText(TimeValue t) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(buffer, t, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE);
  return buffer;
}

// Steps the calendar date rather than adding 86400 seconds, since a day with a clock change is not
// that long. The -1 leaves daylight saving to be worked out for the new date.
TimeValue AddDays(TimeValue t, int days) {
  TimeFields f = *ZnLocalTime(&t);
  f.tm_mday += days;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

constexpr int kAllParts = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

}  // namespace

std::size_t FindEntryTextNoCase(std::string_view text, std::string_view pattern, std::size_t maxPositions) {
  if (text.empty() || pattern.empty()) return std::string_view::npos;
  const Folded t = Fold(text), p = Fold(pattern);
  // Must come before the subtraction below, which is unsigned and would wrap for a pattern longer
  // than the text.
  if (p.cps.size() > t.cps.size()) return std::string_view::npos;
  // Ten characters and a pattern of three give 8 starting places, fewer if `maxPositions` is
  // smaller.
  const std::size_t last = std::min(t.cps.size() - p.cps.size() + 1, maxPositions);
  for (std::size_t i = 0; i < last; ++i)
    if (t.cps.compare(i, p.cps.size(), p.cps) == 0) return t.at[i];
  return std::string_view::npos;
}

// Slot 37 gives 9:15, since 37 / 4 is 9 and the remainder 1 stands for 15 minutes.
TimeValue SearchHitTime(TimeValue day, int n) {
  TimeFields f = *ZnLocalTime(&day);
  f.tm_hour = n / 4;
  f.tm_min = (n % 4) * 15;
  f.tm_sec = 1;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// The list number travels as the month and the item as the time of day: list 2, item 5 becomes 1
// March, 1:15.
TimeValue SearchToDoHitTime(int yearsSince1900, int list, int n) {
  TimeFields f{};
  f.tm_year = yearsSince1900;
  f.tm_mon = list;
  f.tm_mday = 1;
  f.tm_hour = n / 4;
  f.tm_min = (n % 4) * 15;
  f.tm_sec = 1;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

std::vector<SearchHit> RunCalendarSearch(const std::string& basePath, const SearchQuery& q, const SearchLabels& labels,
                                         std::size_t maxHits) {
  std::vector<SearchHit> hits;
  // With both texts empty every entry would match, so that query gives no hits, as does a range
  // whose end lies before its start.
  if ((q.text.empty() && q.note.empty()) || cal::CompareDates(q.to, q.from) < 0) return hits;
  const Matcher text(q.text), note(q.note);
  auto matches = [&](const std::string& t, const std::string& n) { return text.Matches(t) && note.Matches(n); };
  // False means the hit was not stored because the list is full; the callers then return the hits
  // so far.
  auto add = [&](int kind, TimeValue where, std::string line) {
    if (hits.size() >= maxHits) return false;
    hits.push_back({kind, where, std::move(line)});
    return true;
  };
  // The days of the range, read store by store in one pass each.
  std::vector<std::int32_t> days;
  for (TimeValue d = q.from; cal::CompareDates(d, q.to) <= 0; d = AddDays(d, 1)) days.push_back(d);
  // The reads keep the order of `days`, so one index serves both below. A kind not asked for
  // leaves its vector empty, which is what the later empty() tests look for.
  auto readAll = [&](int kind) {
    std::vector<store::DayRead> reads(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) reads[i].dateOrKey = days[i];
    store::ReadDayRange(basePath, kind, reads, true, true);
    return reads;
  };
  std::vector<store::DayRead> schedule, calls, dayList;
  if (q.kinds & kSearchSchedule) schedule = readAll(store::kScheduleKind);
  if (q.kinds & kSearchCalls) calls = readAll(store::kCallsKind);
  if (q.kinds & kSearchDayList) dayList = readAll(store::kDayListKind);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const TimeValue day = days[i];
    std::string dateText;
    // The date is formatted at the day's first hit and reused, so days without hits cost no
    // formatting.
    auto date = [&]() -> const std::string& {
      if (dateText.empty()) dateText = DateText(day);
      return dateText;
    };
    if (!schedule.empty() && schedule[i].result == 1) {
      DayTextBlocks& blocks = schedule[i].blocks;
      for (int slot = 0; slot < store::kSlotCount; ++slot) {
        if (slot % 12 == 0 && EmptyBlock(blocks[static_cast<std::size_t>(slot / 12)])) {
          // With the loop's own increment this lands on the next block: from slot 24 to 35, then
          // 36.
          slot += 11;
          continue;
        }
        ScheduleSlotEntries entries;
        if (ReadScheduleSlot(entries, slot, blocks, kScheduleAllParts) <= 0) continue;
        // One slot can hold several entries; their hits share the same time value.
        for (const ScheduleEntry& e : entries) {
          if (e.text.empty() || !matches(e.text, e.note)) continue;
          const TimeValue at = SearchHitTime(day, slot);
          if (!add(store::kScheduleKind, at, date() + "\t" + labels.schedule + "\t[" + TimeText(at) + "]:\t" + Head(e.text)))
            return hits;
        }
      }
    }
    if (!calls.empty() && calls[i].result == 1)
      for (int slot = 0; slot < store::kSlotCount; ++slot) {
        if (slot % 12 == 0 && EmptyBlock(calls[i].blocks[static_cast<std::size_t>(slot / 12)])) {
          slot += 11;
          continue;
        }
        store::CallSlotRecord call;
        if (store::ReadSlotRecord(call, slot, calls[i].blocks, kAllParts) != 1 || call.text1.empty()) continue;
        if (!matches(call.text1, call.text2)) continue;
        if (!add(store::kCallsKind, SearchHitTime(day, slot),
                 date() + "\t" + labels.calls + "\t[" + labels.item + std::to_string(slot + 1) + "]:\t" + Head(call.text1)))
          return hits;
      }
    // The day's order is made only for a day with a hit: the hit's number is its place in it.
    auto anyItemMatches = [&](store::DayBlocks& blocks) {
      for (int slot = 0; slot < store::kSlotCount; ++slot) {
        if (slot % 12 == 0 && EmptyBlock(blocks[static_cast<std::size_t>(slot / 12)])) {
          slot += 11;
          continue;
        }
        store::CalItem item;
        if (store::GetCalItem(item, slot, blocks, kAllParts) == 1 && !item.text1.empty() && matches(item.text1, item.text2))
          return true;
      }
      return false;
    };
    if (!dayList.empty() && dayList[i].result == 1 && anyItemMatches(dayList[i].blocks)) {
      // From here on `slot` is the place in the sorted day, and both the item number and the hit's
      // time are taken from it.
      panes::SortStoredDayItems(dayList[i].blocks);
      for (int slot = 0; slot < store::kSlotCount; ++slot) {
        store::CalItem item;
        if (store::GetCalItem(item, slot, dayList[i].blocks, kAllParts) != 1 || item.text1.empty()) continue;
        if (!matches(item.text1, item.text2)) continue;
        if (!add(store::kDayListKind, SearchHitTime(day, slot),
                 date() + "\t" + labels.dayList + "\t[" + labels.item + std::to_string(slot + 1) + "]:\t" + Head(item.text1)))
          return hits;
      }
    }
  }
  // Only the years of the two dates count here: a search from 3 to 5 March looks through all five
  // lists of that year.
  if (q.kinds & kSearchToDo) {
    TimeValue from = q.from, to = q.to;
    const int firstYear = ZnLocalTime(&from)->tm_year, lastYear = ZnLocalTime(&to)->tm_year;
    for (int year = firstYear; year <= lastYear; ++year) {
      std::vector<store::DayRead> lists(5);
      for (int list = 0; list < 5; ++list) lists[static_cast<std::size_t>(list)].dateOrKey = store::ToDoKey(year, list);
      store::ReadDayRange(basePath, store::kToDoKind, lists, true, true);
      for (int list = 0; list < 5; ++list) {
        store::DayRead& read = lists[static_cast<std::size_t>(list)];
        if (read.result != 1) continue;
        for (int slot = 0; slot < store::kSlotCount; ++slot) {
          store::CalItem item;
          if (store::GetCalItem(item, slot, read.blocks, kAllParts) != 1 || item.text1.empty()) continue;
          if (!matches(item.text1, item.text2)) continue;
          // Items are numbered on through the lists, 96 to a list: list 2, slot 4 shows as 2 * 96
          // + 4 + 1 = 197.
          if (!add(store::kToDoKind, SearchToDoHitTime(year, list, slot),
                   std::to_string(year + 1900) + "\t" + labels.toDo + "\t[" + labels.item +
                       std::to_string(list * 96 + slot + 1) + "]:\t" + Head(item.text1)))
            return hits;
        }
      }
    }
  }
  return hits;
}

int PurgeStoreRange(const std::string& basePath, const std::string& dataFolder, TimeValue first, TimeValue last,
                    int kind) {
  if (kind == store::kScheduleKind) {
    // The store refuses schedule writes while the engine reads the days: the engine clears them.
    const int r = ClearEngineRange(dataFolder, first, last);
    // Passes on success and no space; any other engine result becomes the file error.
    return r == 1 ? 1 : (r == -99 ? -99 : -2);
  }
  std::vector<store::DayRead> reads;
  if (kind == store::kToDoKind) {
    const int firstYear = ZnLocalTime(&first)->tm_year, lastYear = ZnLocalTime(&last)->tm_year;
    for (int year = firstYear; year <= lastYear; ++year)
      for (int list = 0; list < 5; ++list) reads.push_back({store::ToDoKey(year, list), 0, {}});
  } else if (kind == store::kCallsKind || kind == store::kDayListKind) {
    for (TimeValue d = first; cal::CompareDates(d, last) <= 0; d = AddDays(d, 1)) reads.push_back({d, 0, {}});
  } else {
    return -2;
  }
  store::ReadDayRange(basePath, kind, reads, false, true);
  // One cleared record serves for all the days, as nothing in it depends on the date.
  store::DayBlocks empty;
  store::ClearDayRecord(empty, kind);
  for (const store::DayRead& read : reads) {
    // Read errors surface when their day's turn comes. Any failure ends the purge there, and the
    // days already written stay emptied.
    if (read.result < 0) return read.result == -1 ? -1 : -2;
    if (read.result != 1) continue;  // nothing stored that day
    const int r = store::WriteDayRecord(basePath, read.dateOrKey, empty, true, kind);
    if (r != 1) return r == -99 ? -99 : (r == -1 ? -1 : -2);
  }
  return 1;
}

}  // namespace calfiles
