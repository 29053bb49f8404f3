/*
 * Puts the 96 slots of a day into a new order, either by a fixed comparison or by two chosen keys.
 * SortStoredDayItems reads, sorts and rewrites in one call. The two-key way goes in steps:
 * BuildSortRecords turns each item into two comparable keys, SortRecordRange orders the records,
 * and the day itself stays as it was until RewriteDayInOrder is called with them. The places of
 * empty slots, done items and missing values are coded into the keys, so the comparing and sorting
 * code knows nothing of them.
 */
#include "panes/ItemOrdering.h"

#include "panes/DayFieldOrder.h"
#include "panes/TextCut.h"

#include "platform/sys/CodePage.h"
#include "store/CalItemColumns.h"
#include "store/RecordFields.h"
#include "store/SlotRanges.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <array>
#include <cstring>
#include <utility>

namespace panes {

namespace {

constexpr int kSlots = 96;
constexpr int kStackDepth = 50;

struct DaySortRecord {
  bool filled = false;
  bool done = false;
  std::int32_t key = 0x7FFFFFFF;
  std::string text;
  int slot = 0;
};

// True when `candidate` comes strictly before `best` in the fixed day order.
bool ComesFirst(const DaySortRecord& candidate, const DaySortRecord& best) {
  // Each test decides only when the two records differ in it, and the later ones are reached on a
  // tie. Two slots without text count as equal.
  if (candidate.filled != best.filled) return candidate.filled;
  if (!candidate.filled) return false;
  if (candidate.done != best.done) return !candidate.done;
  if (candidate.key != best.key) return candidate.key < best.key;
  // The arguments are swapped, so above zero means that the candidate's text is the smaller; equal
  // texts give false, which keeps the comparison strict.
  return lstrcmpA(best.text.c_str(), candidate.text.c_str()) > 0;
}

void FillKeyText(char out[49], char c) {
  std::memset(out, c, kSortKeyTextLength);
  out[kSortKeyTextLength] = '\0';
}

// The plain priority column is refused because priorities are sorted through 13056, letter before
// number, or 13057, number before letter.
bool IsSortableKey(int key) {
  return key >= store::kColumnCategory1 && key <= store::kColumnText && key != store::kColumnPriority &&
         key != 13058;
}

// Decides whether a key goes into a record's text buffer or its number; both must agree with the
// kind stored beside them.
bool IsTextKey(int key) {
  return key == store::kColumnCategory1 || key == store::kColumnCategory2 || key == store::kColumnText;
}

}  // namespace

std::string DaySortText(const std::string& text) {
  return CutTextOnCharacters(text, kDaySortTextLength);
}

int SortStoredDayItems(store::DayBlocks& blocks) {
  std::vector<DaySortRecord> records(kSlots);
  for (int s = 0; s < kSlots; ++s) {
    DaySortRecord& r = records[static_cast<std::size_t>(s)];
    r.slot = s;
    store::CalItem item;
    // A slot that does not read stays unfilled and goes behind the filled ones. Its number still
    // takes part, so the order names each slot from 0 to 95 once.
    if (store::GetCalItem(item, s, blocks, store::kRecordWords | store::kRecordText1) != 1) continue;
    r.filled = !item.text1.empty();
    r.done = (item.words[5] & store::kItemDone) != 0;
    r.key = store::ItemFirstDate(item);
    r.text = DaySortText(item.text1);
  }
  // Selection sort: each round looks for the first of the remaining records and swaps it into
  // place i.
  for (int i = 0; i < kSlots; ++i) {
    int best = i;
    for (int j = i + 1; j < kSlots; ++j) {
      if (ComesFirst(records[static_cast<std::size_t>(j)], records[static_cast<std::size_t>(best)])) best = j;
    }
    if (best != i) std::swap(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(best)]);
  }
  std::vector<int> order;
  order.reserve(kSlots);
  // Position j of the order now holds the old slot whose field goes to slot j.
  for (const DaySortRecord& r : records) order.push_back(r.slot);
  RewriteDayFieldsInOrder(blocks, order, store::kDayListKind);
  return 1;
}

// Special cases get reserved numbers at the end where the direction wants them. With the first
// date as key, ascending gives 0xFFFFFFFF for an empty slot, 0xEFFFFFFF or 0xDFFFFFFF for a done
// item put last, and 0xCFFFFFFF or 3 for a missing date; descending gives 0, then 1 or 2, then 3
// or 0xCFFFFFFF. A change to one number must keep its rank among the others.
std::uint32_t NumberKeyValue(const store::CalItem& item, int key, bool L, bool F, bool D, TimeValue now) {
  const bool done = (item.words[5] & store::kItemDone) != 0;
  const bool second = key == store::kColumnSecondDate;
  if (item.text1.empty()) return F ? (second ? 0xEFFFFFFFu : 0xFFFFFFFFu) : 0u;
  std::uint32_t value = 0xFFFFFFFFu;
  bool has = true;
  const bool doneLast = D && done;
  switch (key) {
    case store::kColumnFirstDate:
      value = static_cast<std::uint32_t>(store::ItemFirstDate(item));
      has = doneLast ? value != 0x7FFFFFFFu : value != 0xFFFFFFFFu;
      break;
    case store::kColumnSecondDate:
      value = static_cast<std::uint32_t>(store::ItemSecondDate(item));
      has = value != 0;
      break;
    case store::kColumnDuration: {
      const std::uint32_t word = store::LoadItemTimeWord(item);
      has = word != 0;
      // While the timer runs the word is its start: with now 1000 and word 400 the value is 600.
      // Otherwise the word is the duration itself. Presence is judged by the word, so a timer
      // started this second still has a value.
      value = (item.words[5] & store::kItemTimerRuns) ? static_cast<std::uint32_t>(now) - word : word;
      break;
    }
    case 13056:
    case 13057: {
      std::uint32_t letter = static_cast<std::uint32_t>(store::ItemPriorityLetter(item));
      const std::uint32_t number = static_cast<std::uint32_t>(store::ItemPriorityNumber(item));
      if (key == 13056) {
        // With number 7, letters 1 and 3 change places. Letter 1 then gives 0x30007, which
        // ascending comes after letter 3 with number 2, 0x30002.
        if (number == 7 && (letter == 1 || letter == 3)) letter = 4 - letter;
        value = letter << 16 | number;
      } else {
        // The number takes the high half, so number 2 with letter 1 is 0x20001, just below letter
        // 2 at 0x20002.
        value = number << 16 | letter;
      }
      has = (item.words[5] & store::kItemHasPriority) != 0;
      break;
    }
    default:
      break;
  }
  // Done items lose their real value here and keep only whether they had one, so those alike in
  // this are left to the second key.
  if (doneLast) {
    // With missing values first, ascending gives 0xDFFFFFFF to a missing value and 0xEFFFFFFF to a
    // present one; descending gives 2 and 1, as there the larger comes first.
    if (has) return F ? (L ? 0xEFFFFFFFu : 0xDFFFFFFFu) : (L ? 1u : 2u);
    return F ? (L ? 0xDFFFFFFFu : 0xEFFFFFFFu) : (L ? 2u : 1u);
  }
  if (has) return value;
  if (F) return L ? (second ? 2u : 3u) : 0xCFFFFFFFu;
  return L ? 0xCFFFFFFFu : (second ? 2u : 3u);
}

// Works like NumberKeyValue, but expresses the special cases as 48 copies of one character in
// place of a reserved number.
int TextKeyValue(const store::CalItem& item, int key, char out[49], bool L, bool F, bool D) {
  if (item.text1.empty()) {
    FillKeyText(out, F ? 'z' : '\x01');
    return 1;
  }
  std::string text;
  const bool t = store::FormatCalItemColumn(item, text, kSortKeyTextLength, key) != 0 && !text.empty();
  if (D && (item.words[5] & store::kItemDone)) {
    // With missing values first, a done item without column text gets \xFD ascending, one code
    // below \xFE, or \x03 descending, one above \x02.
    const char c = F ? (t == L ? '\xFE' : '\xFD') : (t == L ? '\x02' : '\x03');
    FillKeyText(out, c);
    return 1;
  }
  if (t) {
    const std::string cut = CutTextOnCharacters(text, kSortKeyTextLength);
    // The zero fill supplies the end of the string, since the copy below brings only the bytes of
    // the text.
    std::memset(out, 0, 49);
    std::memcpy(out, cut.data(), cut.size());
    return 1;
  }
  // The low character serves ascending with missing values first and descending with them last;
  // the other two cases take the high one.
  FillKeyText(out, (F && L) || (!F && !L) ? '\x04' : '\xFA');
  return 1;
}

int BuildSortRecords(store::DayBlocks& blocks, std::vector<ItemSortRecord>& records, int base,
                     const ItemSortSettings& settings, TimeValue now) {
  if (base < 0) return 0;
  if (records.size() < static_cast<std::size_t>(base + kSlots)) records.resize(static_cast<std::size_t>(base + kSlots));
  const bool L = settings.noValueFirst != 0;
  const bool F = settings.ascending != 0;
  const bool D = settings.doneLast != 0;
  const int k1 = settings.firstKey;
  const int k2 = settings.secondKey;
  int answer = 1;
  for (int d = 0; d < kSlots; ++d) {
    ItemSortRecord& r = records[static_cast<std::size_t>(base + d)];
    // With base 96, slot 3 of the day is stored as 99, so several days can share one vector.
    r.slot = static_cast<std::int16_t>(base + d);
    store::CalItem item;
    if (store::GetCalItem(item, d, blocks, store::kRecordWords | store::kRecordText1) != 1) {
      // The loop goes on after a failure, but the keys of this record stay as they were; the
      // answer 0 keeps SortDayListByKeys from sorting them.
      answer = 0;
      continue;
    }
    if (!IsSortableKey(k1) || !IsSortableKey(k2)) {
      answer = 0;
      continue;
    }
    if (IsTextKey(k1)) {
      TextKeyValue(item, k1, r.text1, L, F, D);
      r.kind1 = 1;
    } else {
      r.value1 = NumberKeyValue(item, k1, L, F, D, now);
      r.kind1 = 0;
    }
    if (IsTextKey(k2)) {
      TextKeyValue(item, k2, r.text2, L, F, D);
      r.kind2 = 0x11;
    } else {
      r.value2 = NumberKeyValue(item, k2, L, F, D, now);
      r.kind2 = 0x10;
    }
  }
  return answer;
}

// Compares a single field in rising order; the direction bit is ignored here and applied by the
// callers.
int CompareSortRecords(const ItemSortRecord& a, const ItemSortRecord& b, int flags) {
  auto sign = [](long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  switch (flags & 0xFF) {
    // Compared directly and not by subtraction, because the keys use the whole unsigned range and
    // a difference could have the wrong sign.
    case kSortFirstNumber: return a.value1 < b.value1 ? -1 : (a.value1 > b.value1 ? 1 : 0);
    case kSortFirstText: return sign(lstrcmpiA(a.text1, b.text1));
    case kSortSecondNumber: return a.value2 < b.value2 ? -1 : (a.value2 > b.value2 ? 1 : 0);
    case kSortSecondText: return sign(lstrcmpiA(a.text2, b.text2));
    default: return 0;
  }
}

// Compares neighbours only, with last included, and answers 1 at the first pair against the
// direction. A single record is in order.
int SortRecordsUnordered(const std::vector<ItemSortRecord>& records, int first, int last, int flags) {
  const bool ascending = (flags & kSortAscending) != 0;
  for (int i = first; i < last; ++i) {
    const int c = CompareSortRecords(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(i + 1)], flags);
    if (ascending ? c > 0 : c < 0) return 1;
  }
  return 0;
}

void SwapSortRecords(std::vector<ItemSortRecord>& records, int i, int j) {
  std::swap(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(j)]);
}

// Both ends are inclusive. The order of records with equal keys is not kept.
int QuickSortRecords(std::vector<ItemSortRecord>& records, int first, int last, int flags) {
  if (first < 0 || last >= static_cast<int>(records.size())) return 0;
  const bool ascending = (flags & kSortAscending) != 0;
  std::array<int, kStackDepth> lows{};
  std::array<int, kStackDepth> highs{};
  int top = 0;
  lows[0] = first;
  highs[0] = last;
  top = 1;
  int answer = 0;
  auto at = [&](int k) -> const ItemSortRecord& { return records[static_cast<std::size_t>(k)]; };
  while (top > 0) {
    --top;
    int lo = lows[static_cast<std::size_t>(top)];
    int hi = highs[static_cast<std::size_t>(top)];
    while (lo < hi) {
      // A copy, because the exchanges below may move the record it was taken from.
      const ItemSortRecord pivot = at((lo + hi) / 2);
      int i = lo;
      int j = hi;
      while (i <= j) {
        if (ascending) {
          while (CompareSortRecords(at(i), pivot, flags) < 0) ++i;
          while (CompareSortRecords(at(j), pivot, flags) > 0) --j;
        } else {
          while (CompareSortRecords(at(i), pivot, flags) > 0) ++i;
          while (CompareSortRecords(at(j), pivot, flags) < 0) --j;
        }
        if (i <= j) {
          SwapSortRecords(records, i, j);
          // Both indexes move on after an exchange, even between equal records, so a range of
          // equal keys still ends.
          ++i;
          --j;
          // Set also when i equals j and a record is exchanged with itself, so a range already in
          // order would answer 1 too.
          answer = 1;
        }
      }
      // Push the larger part and go on with the smaller: the stack never needs more than
      // log2(n) entries.
      if (j - lo < hi - i) {
        if (i < hi && top < kStackDepth) {
          lows[static_cast<std::size_t>(top)] = i;
          highs[static_cast<std::size_t>(top)] = hi;
          ++top;
        }
        hi = j;
      } else {
        if (lo < j && top < kStackDepth) {
          lows[static_cast<std::size_t>(top)] = lo;
          highs[static_cast<std::size_t>(top)] = j;
          ++top;
        }
        lo = i;
      }
    }
  }
  return answer;
}

// Here end is exclusive, unlike the last of the sorting functions. Equality ignores case as the
// sort does, so "Call" and "call" form one run. The kind of record 0 stands for all records.
int EndOfEqualRun(const std::vector<ItemSortRecord>& records, int end, int start) {
  if (records.empty() || start < 0 || start >= end) return end;
  const ItemSortRecord& s = records[static_cast<std::size_t>(start)];
  switch (records[0].kind1) {
    case 0:
      for (int i = start; i < end; ++i)
        if (records[static_cast<std::size_t>(i)].value1 != s.value1) return i;
      return end;
    case 1:
      for (int i = start; i < end; ++i)
        if (lstrcmpiA(records[static_cast<std::size_t>(i)].text1, s.text1) != 0) return i;
      return end;
    default:
      return -1;
  }
}

int SortFlagsFor(const ItemSortRecord& first, bool secondKey, bool ascending) {
  // The kinds equal the low byte that CompareSortRecords expects, and the direction bit is clear
  // in them, so the exclusive or just sets it: 0x11 becomes 0x1011.
  return (secondKey ? first.kind2 : first.kind1) ^ (ascending ? kSortAscending : 0);
}

int SortRecordRange(std::vector<ItemSortRecord>& records, int first, int last, bool ascending) {
  if (records.empty() || last <= first) return 0;
  int answer = 0;
  const int a = SortFlagsFor(records[0], false, ascending);
  // Asked first because QuickSortRecords reports a change even for a sorted range and may shuffle
  // equal records.
  if (SortRecordsUnordered(records, first, last, a)) answer = QuickSortRecords(records, first, last, a);
  const int b = SortFlagsFor(records[0], true, ascending);
  int s = first;
  while (s <= last) {
    const int e = EndOfEqualRun(records, last + 1, s);
    // An unknown kind answers -1; without this stop the loop would not end.
    if (e <= s) break;
    // For first keys 5, 5, 7 the runs are records 0 to 1 and then 2 alone, so the second key never
    // breaks the order of the first.
    if (SortRecordsUnordered(records, s, e - 1, b) && QuickSortRecords(records, s, e - 1, b)) answer = 1;
    s = e;
  }
  return answer;
}

int SortDayListByKeys(store::DayBlocks& blocks, std::vector<ItemSortRecord>& records,
                      const ItemSortSettings& settings, TimeValue now) {
  if (!BuildSortRecords(blocks, records, 0, settings, now)) return 0;
  return SortRecordRange(records, 0, kSlots - 1, settings.ascending != 0);
}

int RewriteDayInOrder(store::DayBlocks& blocks, const std::vector<ItemSortRecord>& records, int base) {
  if (base < 0 || records.size() < static_cast<std::size_t>(base + kSlots)) return 0;
  std::vector<int> order;
  order.reserve(kSlots);
  // Slot 99 at base 96 becomes 3 again. This needs the 96 records from base on to come from this
  // one day, or the result falls outside 0 to 95.
  for (int j = 0; j < kSlots; ++j) order.push_back(records[static_cast<std::size_t>(base + j)].slot - base);
  RewriteDayFieldsInOrder(blocks, order, store::kDayListKind);
  return 1;
}

}  // namespace panes
