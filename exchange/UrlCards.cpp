/*
 * Makes a URL's card current: the card being edited is stored, the card file is searched, and only
 * when nothing matches is a new card's text built, its record written and its entry put in the
 * index. The search and the builder share one terminator text, so a URL set down as a line of its
 * own can be found again as a token. The state's index, current card and current entry change only
 * after the record write has succeeded.
 */
#include "exchange/UrlCards.h"

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "exchange/CardBookServices.h"
#include "cardfile/CardfileSet.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/VCardMapping.h"

namespace exch {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (EqualNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

std::string TerminatorText() {
  const std::string t = ExchangeString(kStrTerminator);
  return t.empty() ? std::string("\r\n") : t;
}

// True when the text holds the URL as a whole token: starting at a token's start and running
// to the next terminator character (a token longer than 259 bytes matches nothing).
bool HoldsUrlToken(std::string_view text, std::string_view url, std::string_view terminator) {
  // Each character of the terminator ends a token by itself, so "\r\n" yields an empty token
  // between its two characters; callers pass a non-empty URL, which such a token cannot equal.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(terminator, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(start, end - start);
    if (token.size() <= 259 && EqualNoCase(token, url)) return true;
    if (end == text.size()) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string UrlCardText(std::string_view fieldNames, int fieldCount, std::string_view url,
                        std::string_view terminator) {
  int urlField = -1;
  std::size_t pos = 0;
  // Names are counted by line, with "\r\n", a lone "\r" or a lone "\n" each ending one. When there
  // are fewer names than fields, the remaining rounds see empty names and match nothing.
  for (int f = 0; f < fieldCount && pos <= fieldNames.size(); ++f) {
    std::size_t end = fieldNames.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = fieldNames.size();
    if (urlField < 0 && ContainsNoCase(fieldNames.substr(pos, end - pos), "URL")) urlField = f;
    pos = end;
    if (pos < fieldNames.size() && fieldNames[pos] == '\r') ++pos;
    if (pos < fieldNames.size() && fieldNames[pos] == '\n') ++pos;
  }
  // For three fields with the URL in the second and "\r\n" as terminator, the text is "\r\n", the
  // URL, "\r\n", "\r\n": the URL stands on line two and each field keeps its line.
  std::string text;
  for (int f = 0; f < fieldCount; ++f) {
    if (f == urlField) text.append(url);
    text.append(terminator);
  }
  if (urlField < 0) text.append(url);
  return text;
}

int FindCardForUrl(const card::OpenCardfileState& st, std::string_view url) {
  if (url.empty()) return -1;
  // An index line made here holds at most 47 bytes, so only a URL under 48 can stand in it whole.
  // This pass needs no record reads; a longer URL goes straight to the card texts.
  if (url.size() < 48) {
    for (std::size_t i = 0; i < st.index.size(); ++i) {
      const std::string_view line = card::IndexLineOf(st.index[i]);
      if (line.size() >= url.size() && EqualNoCase(line.substr(0, url.size()), url)) return static_cast<int>(i);
    }
  }
  const std::string terminator = TerminatorText();
  for (std::size_t i = 0; i < st.index.size(); ++i) {
    if (st.index[i].flags & card::kEntryPlaceholder) continue;
    card::CardBody body;
    // A record that cannot be read is passed over, and the search goes on with the next card.
    if (!card::ReadCardRecord(st, st.index[i], body)) continue;
    if (HoldsUrlToken(body.text, url, terminator)) return static_cast<int>(i);
  }
  return -1;
}

int UrlIntoCardfile(card::OpenCardfileState& st, std::string_view url) {
  if (url.empty()) return 0;
  // The card being edited is stored before another card becomes current.
  if (!card::CommitCurrentCard()) return 0;
  // Searched after the commit, so the positions and texts are those that include the edited card.
  const int found = FindCardForUrl(st, url);
  if (found >= 0) {
    // The position and the copy of its entry must change together. This comes before the read-only
    // test, so a card that is already there can be shown in a read-only file too.
    st.currentCard = found;
    st.currentEntry = st.index[static_cast<std::size_t>(found)];
    CardBook().refreshCardBook();
    return 1;
  }
  // A lone placeholder stands for an empty card file; its entry is replaced below, so the card
  // limit does not apply to it.
  const bool placeholderOnly = st.index.size() == 1 && (st.index[0].flags & card::kEntryPlaceholder);
  if (st.readOnly || (!placeholderOnly && st.index.size() >= static_cast<std::size_t>(card::kMaxCards))) return 0;
  std::string fieldNames;
  card::ReadFieldNames(st, fieldNames);
  const std::string text = UrlCardText(fieldNames, st.fieldCount, url, TerminatorText());
  if (text.size() > kMaxImportedCardText) return 0;  // the card could not hold it
  card::DiskFile working(st.workingPath, card::DiskFile::Mode::OpenAlways);
  if (st.workingPath.empty() || !working) return 0;
  card::CardIndexEntry entry;
  card::InitCardIndexEntry(entry, 0, 0);
  entry.stamp = card::CurrentTimeValue();
  entry.serial = card::NewCardIdentity(st).serial;
  card::SetIndexLine(entry, url.substr(0, 47));
  // The record is written whole before the card joins the index.
  if (!card::ReplaceCardRecord(working, entry, card::CardBody{text, {}, {}})) return 0;
  working.Close();
  int position = 0;
  if (placeholderOnly) {
    st.index[0] = entry;
  } else {
    // The position is taken from the index line, so that line must be set before this. A negative
    // answer puts the card at the end.
    position = card::SortedInsertPosition(st.index, card::IndexLineOf(entry), st.sortDirection);
    if (position < 0) position = static_cast<int>(st.index.size());
    st.index.insert(st.index.begin() + position, entry);
  }
  st.currentCard = position;
  st.currentEntry = entry;
  st.modified = true;
  st.hasCards = true;
  card::ListCardfileForRecovery(st.path);
  CardBook().refreshCardBook();
  return 1;
}

}  // namespace exch
