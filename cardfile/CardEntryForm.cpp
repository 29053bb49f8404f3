/*
 * Turns a cardfile's field names into form rows, and filled rows into a stored card. FormCardText
 * joins the row values into one text, and NewCardFromForm stamps it, builds the index line, places
 * the entry and writes the record. The entry is in the index before the write, so the old index,
 * current card and current entry are saved first and put back when the write fails.
 */
#include "cardfile/CardEntryForm.h"

#include "cardfile/CardCommit.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"

namespace card {
namespace {

inline constexpr unsigned kStrStopCharacter = RID_STRING(1329);

}  // namespace

std::vector<FormFieldRow> LoadFormFieldRows(std::string_view fieldNames, int fieldCount) {
  std::vector<FormFieldRow> rows;
  for (int i = 0; i < fieldCount; ++i) {
    std::string_view line = GetTextLine(fieldNames, i);
    line = line.substr(0, FitCharacters(line, 80));
    FormFieldRow row;
    // The first colon splits the line, and later ones belong to the value: "Time:9:30" gives the
    // name Time and the value 9:30. Without a colon the whole line is the name.
    const std::size_t colon = line.find(':');
    std::string_view name = line.substr(0, colon);
    row.name.assign(name.substr(0, FitCharacters(name, kFormNameChars)));
    if (colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      row.value.assign(value.substr(0, FitCharacters(value, kFormValueChars)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string CleanFormValue(std::string_view typed, bool& pending) {
  std::string value(typed.substr(0, FitCharacters(typed, kFormValueChars)));
  if (value.find_first_not_of(' ') == std::string::npos) return {};
  std::string stop = CardString(kStrStopCharacter);
  if (stop.empty()) stop = "\t";
  // A line break inside a value would push the following fields onto the wrong lines of the card.
  for (char& c : value)
    if (c == stop[0] || c == '\r' || c == '\n') c = ' ';
  // Set but never cleared here, so one flag can collect the answer over several fields.
  pending = true;
  return value;
}

std::string FormCardText(const std::vector<FormFieldRow>& rows) {
  std::string text;
  for (const auto& row : rows) {
    // Stops at the first value that does not fit instead of skipping it, as a later value would
    // otherwise move up into another field's line.
    if (text.size() + row.value.size() + 60 >= static_cast<std::size_t>(kMaxTextBytes + 1)) break;
    text += row.value;
    text += "\r\n";
  }
  return text;
}

int NewCardFromForm(OpenCardfileState& st, const std::vector<FormFieldRow>& rows) {
  // The first real card takes the placeholder's slot, so the index does not grow and the card
  // limit need not be checked.
  const bool placeholder = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder) && !st.hasCards;
  if (!placeholder && st.CardCount() + 1 > kMaxCards) {
    ShowMessageFromTable(kMsgTooManyCards);
    return 0;
  }
  if (st.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyCardfile);
    return 0;
  }
  const std::vector<CardIndexEntry> before = st.index;
  const int beforeCurrent = st.currentCard;
  const CardIndexEntry beforeEntry = st.currentEntry;
  const std::string text = StampCardText(FormCardText(rows), st.fieldCount, CurrentTimeValue());
  CardIndexEntry entry;
  InitCardIndexEntry(entry, 0, kEntryChanged);
  const CardIdentity id = NewCardIdentity(st);
  entry.stamp = id.stamp;
  entry.serial = id.serial;
  RebuildCardIndexLine(st, entry, text);  // 0 also when the line stays empty
  // Leading blanks and commas of the line are dropped.
  const std::string line(IndexLineOf(entry));
  const std::size_t first = line.find_first_not_of(" ,");
  SetIndexLine(entry, first == std::string::npos ? std::string() : line.substr(first));
  int at = 0;
  // The sorted insert reads st.currentEntry and places it by its index line, so the line must be
  // final by now.
  st.currentEntry = entry;
  if (placeholder) st.index[0] = entry;
  else at = InsertCurrentEntrySorted(st);
  st.currentCard = at;
  // A card that cannot be written leaves no nameless card behind: the index goes back.
  if (!WriteCardRecord(st, st.index[at], CardBody{text, {}, {}})) {
    st.index = before;
    st.currentCard = beforeCurrent;
    st.currentEntry = beforeEntry;
    return 0;
  }
  // Read back from the index because WriteCardRecord was given that entry, not st.currentEntry.
  st.currentEntry = st.index[at];
  st.hasCards = true;
  st.modified = true;
  NotifyCardChanged(at, st.CardCount(), st.currentEntry, 16);
  return 1;
}

}  // namespace card
