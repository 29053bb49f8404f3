/*
 * Turns one stored item into the text that a pane or print column shows, together with a 1 or 0
 * that says whether there is something to show. The column number picks the part of the item to
 * read: a packed part is decoded first, then put into words, and the finished text is cut to the
 * caller's width. Nothing is kept between calls and the item is not changed.
 */
#include "store/CalItemColumns.h"

#include "platform/sys/ResourceIds.h"
#include "store/RecordFields.h"
#include "store/StoreHooks.h"
#include "store/StoreStrings.h"

#include <cstdio>

namespace store {

namespace {
// Texts of the named priorities A-C (letter 1-3).
constexpr int kNamedPriorityIds[3] = {RID_STRING(13444), RID_STRING(13445), RID_STRING(13446)};

std::string CutToWidth(const std::string& text, std::size_t width) {
  if (text.size() < width) return text;
  std::string cut;
  AppendTextWithin(cut, text, width);
  return cut;
}
}  // namespace

int FormatCalItemColumn(const CalItem& item, std::string& out, std::size_t width, int column) {
  std::string text;
  int result = 0;
  const std::uint32_t flags = item.words[5];
  switch (column) {
    case kColumnCategory1:
    case kColumnCategory2: {
      // Both categories are 7-bit numbers in the flag word, the second one 8 bits higher: flags
      // 0x0305 give 5 for the first column and 3 for the second.
      int index = static_cast<int>(column == kColumnCategory1 ? flags & 0x7F : (flags >> 8) & 0x7F);
      bool deleted = false;
      // For a deleted entry the result is 0, yet whatever name was put in text still reaches out.
      if (PickListEntryName(column, index, text, deleted)) result = deleted ? 0 : 1;
      break;
    }
    case kColumnFirstDate:
    case kColumnSecondDate: {
      TimeValue date = 0;
      if (PackedDateTime(column == kColumnFirstDate ? ItemPackedFirstDate(item) : ItemPackedSecondDate(item), date)) {
        text = FormatListDate(date);
        result = text.empty() ? 0 : 1;
      }
      break;
    }
    case kColumnPriority: {
      const int letter = ItemPriorityLetter(item), number = ItemPriorityNumber(item);
      if ((flags & kItemHasPriority) && letter >= 1 && letter <= 3) {
        if (number >= 1 && number <= 6) {
          char buffer[4];
          // Letter 2 with number 3 gives "B3"; the range tests keep both parts to one character,
          // so the 4-byte buffer is large enough.
          std::snprintf(buffer, sizeof buffer, "%c%i", 'A' + letter - 1, number);
          text = buffer;
          result = 1;
        } else if (number == 7) {
          text = LoadStoreText(kNamedPriorityIds[letter - 1], 255);
          result = text.empty() ? 0 : 1;
        }
      }
      break;
    }
    case kColumnDuration:
      // While the timer runs, the time word holds a start time and not a duration, so the column
      // stays empty.
      if (!(flags & kItemTimerRuns)) {
        const std::uint32_t seconds = LoadItemTimeWord(item);
        if (seconds != 0) {
          text = FormatDuration(seconds);
          result = 1;
        }
      }
      break;
    case kColumnText:
      AppendTextWithin(text, item.text1, 48);
      result = text.empty() ? 0 : 1;
      break;
    default:
      // This is the one path that leaves out as it was; a known column overwrites it even when the
      // result is 0.
      return 0;
  }
  out = CutToWidth(text, width);
  return result;
}

}  // namespace store
