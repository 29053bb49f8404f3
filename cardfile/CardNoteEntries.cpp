/*
 * Puts a dated entry into a card's note ahead of the first older entry and stores the card again.
 * MergeIntoCardNote reads the record, PlaceNoteEntry edits the note in memory, and
 * FindNoteInsertPoint chooses the place by looking for bracketed keywords followed by a date. The
 * index entry is changed as a copy and put back only after the record is written, so an early
 * return leaves the index as it was.
 */
#include "cardfile/CardNoteEntries.h"

#include "cardfile/CardCommit.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "platform/maker/IntlCardfile.h"

namespace card {
namespace {

inline constexpr unsigned kStrMergeKeyword = RID_STRING(259);
inline constexpr unsigned kStrMergeKeywordAlt = RID_STRING(260);
inline constexpr unsigned kMsgNoteTooLong = RID_STRING(624);
inline constexpr unsigned kStrNoteWord = RID_STRING(642);
inline constexpr std::size_t kHeaderBytes = 80;

NoteDateReader& DateReader() {
  static NoteDateReader reader;
  return reader;
}

bool ReadDate(const std::string& text, std::int32_t& date) {
  // With no reader set, which is the initial state, IntlParseDate does the work.
  if (DateReader()) return DateReader()(text, date);
  BOOL ok = FALSE;
  date = IntlParseDate(text.c_str(), 1, &ok);
  return ok != FALSE;
}

std::string LineBreak() {
  std::string s = CardString(kStrLineBreak);
  return s.empty() ? "\r\n" : s;
}

}  // namespace

void SetNoteDateReaderForTest(NoteDateReader reader) { DateReader() = std::move(reader); }

int IsMergeKeyword(std::string_view text) {
  for (unsigned id : {kStrMergeKeyword, kStrMergeKeywordAlt}) {
    std::string keyword = CardString(id);
    keyword.resize(FitCharacters(keyword, 79));
    // An empty table string is passed over, or "[]" in a note would count as a keyword.
    if (!keyword.empty() && CompareNoCase(text, keyword) == 0) return 1;
  }
  return 0;
}

std::size_t FindNoteInsertPoint(std::string_view note, std::int32_t date) {
  std::size_t pos = 0;
  while ((pos = note.find('[', pos)) != std::string_view::npos) {
    const std::size_t close = note.find(']', pos + 1);
    // An unclosed bracket ends the search, and the entry goes to the note's end.
    if (close == std::string_view::npos) break;
    std::string_view keyword = note.substr(pos + 1, close - pos - 1);
    if (keyword.size() <= kHeaderBytes && IsMergeKeyword(keyword)) {
      std::size_t at = close + 1;
      while (at < note.size() && (note[at] == ':' || note[at] == ' ')) ++at;
      const std::size_t comma = note.find(',', at);
      std::string_view text = note.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
      text = text.substr(0, FitCharacters(text, kHeaderBytes));
      std::int32_t when = 0;
      // The comparison is strict: among entries dated 30, 20 and 10, a new one dated 20 goes
      // before the 10, after its equal. An entry without a comma or a readable date is passed
      // over.
      if (comma != std::string_view::npos && ReadDate(std::string(text), when) && when < date) return pos;
    }
    pos = close + 1;
  }
  return note.size();
}

// `entry` must not view into `note`, which is resized before the entry is appended. On false the
// note is unchanged.
bool PlaceNoteEntry(std::string& note, std::string_view entry, std::int32_t date) {
  if (note.size() + entry.size() > static_cast<std::size_t>(kMaxMergedNoteBytes)) return false;
  const std::string lineBreak = LineBreak();
  while (!entry.empty() && lineBreak.find(entry.back()) != std::string::npos) entry.remove_suffix(1);
  const std::size_t at = note.empty() ? 0 : FindNoteInsertPoint(note, date);
  const std::string tail = note.substr(at);
  note.resize(at);
  if (!note.empty() && note.back() != '\n') note += lineBreak;
  note += entry;
  // The entry's own trailing break characters were stripped above, so it ends with a single break.
  note += lineBreak;
  note += tail;
  return true;
}

// Returns 1 when stored, 0 for a read-only cardfile, -1 for a bad card number or a failed read or
// write, and -2 when the note would be too long. Only 0 and -2 show a message here.
int MergeIntoCardNote(OpenCardfileState& st, std::string_view entry, int card, std::int32_t date) {
  if (st.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyCardfile);
    return 0;
  }
  if (card < 0 || card >= st.CardCount()) return -1;
  if (date == 0) date = CurrentTimeValue();
  CardIndexEntry copy = st.index[card];
  CardBody body;
  if (!ReadCardRecord(st, copy, body)) return -1;
  if (!PlaceNoteEntry(body.note, entry, date)) {
    ShowMessageFromTable(kMsgNoteTooLong, CardString(kStrNoteWord));
    return -2;
  }
  // A note turns a placeholder into a real card, so it gets an empty, freshly stamped text and
  // loses the flag.
  if (copy.flags & kEntryPlaceholder) {
    body.text = StampCardText(EmptyCardText(st.fieldCount), st.fieldCount, CurrentTimeValue());
    copy.flags &= static_cast<std::uint8_t>(~kEntryPlaceholder);
  } else {
    // The stored text keeps its stamp: the note changed, not the card's fields.
    DiskFile file((copy.flags & kEntryInWorkingFile) ? st.workingPath : st.path, DiskFile::Mode::Read);
    std::string raw(copy.textLength, '\0');
    // In the working file the text follows a record head; in the card file the offset points at
    // the text itself.
    const std::uint64_t at = copy.offset + ((copy.flags & kEntryInWorkingFile) ? kCardRecordHead : 0);
    // An empty text needs no read, so a file that did not open matters only when there are bytes
    // to fetch.
    if (copy.textLength && (!file || !file.ReadAt(at, raw.data(), raw.size()))) return -1;
    body.text = raw;
  }
  if (!WriteCardRecord(st, copy, body)) return -1;
  st.index[card] = copy;
  st.hasCards = true;
  st.modified = true;
  // `currentEntry` is a separate copy of the current card's entry and has to be kept equal to the
  // one in the index.
  if (card == st.currentCard) st.currentEntry = copy;
  NotifyCardChanged(card, 1, copy, 0);
  return 1;
}

}  // namespace card
