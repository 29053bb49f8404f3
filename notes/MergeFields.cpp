/*
 * Finds brace placeholders in a note's text and replaces them with card values or with given
 * answers. FindPlaceholder is the scanner that both MergeFieldText and FindNextOpenPlaceholder
 * step through, and each goes on behind what it has just put in, so inserted text is not scanned
 * again. Changes to the text pass through Replace, which records them in order. The answer list,
 * the value history and the choice of the next card keep the state a run needs between calls.
 */
#include "notes/MergeFields.h"

#include "notes/NotesToolStrings.h"

#include <algorithm>

namespace notes {

namespace {

constexpr int kMaxMergedText = 999999;

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }
bool IsSeparator(QChar c) { return QStringView(u" ,-.()").contains(c); }
bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// An edit's start counts in the text as earlier edits left it, so the list has to be replayed in
// the order recorded.
void Replace(QString& text, int start, int length, const QString& with, std::vector<TextEdit>* edits) {
  text.replace(start, length, with);
  if (edits) edits->push_back({start, length, with});
}

// Length of the line break at `at` (CR LF, CR or LF), 0 when none.
int BreakAt(const QString& text, int at) {
  if (at >= text.size()) return 0;
  if (text[at] == u'\r') return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
  return text[at] == u'\n' ? 1 : 0;
}

// An empty field value: the placeholder goes, and with it its line when that holds nothing but
// separators and ends in a line break. Answers where the walk goes on.
int RemoveEmptyField(QString& text, const Placeholder& p, std::vector<TextEdit>* edits) {
  int lineStart = p.start;
  while (lineStart > 0 && !IsLineBreak(text[lineStart - 1])) --lineStart;
  bool onlySeparators = true;
  for (int i = lineStart; i < p.start; ++i) onlySeparators = onlySeparators && IsSeparator(text[i]);
  // Spaces behind the placeholder don't keep the line alive; they go with it.
  int after = p.end;
  while (after < text.size() && text[after] == u' ') ++after;
  const int breakAfter = BreakAt(text, after);
  if (onlySeparators && breakAfter > 0) {
    if (lineStart > 0) {
      // Takes the break before the line and leaves the one after: "A\r\n{x}\r\nB" loses five
      // characters from position 1 and becomes "A\r\nB".
      int front = lineStart - 1;
      if (text[front] == u'\n' && front > 0 && text[front - 1] == u'\r') --front;
      Replace(text, front, after - front, QString(), edits);
      return front;
    }
    // The first line has no break before it, so the one after goes instead: "{x}\r\nB" becomes
    // "B".
    Replace(text, 0, after + breakAfter, QString(), edits);
    return 0;
  }
  // Other text on the line, or no break after it, as on the last line: the line stays, with any
  // spaces behind the placeholder.
  Replace(text, p.start, p.end - p.start, QString(), edits);
  return p.start;
}

}  // namespace

std::optional<Placeholder> FindPlaceholder(const QString& text, int from) {
  const int n = static_cast<int>(text.size());
  int i = std::max(from, 0);
  while (i < n) {
    i = static_cast<int>(text.indexOf(u'{', i));
    if (i < 0) return std::nullopt;
    int j = i;
    while (j < n && text[j] == u'{') ++j;
    // A name may have up to 258 characters and may not cross a line break or another opening
    // brace.
    int k = j;
    while (k < n && k - j <= kPlaceholderReach && text[k] != u'}' && text[k] != u'{' && !IsLineBreak(text[k])) ++k;
    if (k >= n || text[k] != u'}' || k - j > kPlaceholderReach) {
      // In "{a{b}" the scan stops at the second brace and goes on from there, finding "{b}".
      i = k < n && text[k] == u'{' ? k : j;  // plain text: look again from the next brace
      continue;
    }
    int end = k;
    while (end < n && text[end] == u'}') ++end;
    if (k == j) {  // "{}" stays as it is
      i = end;
      continue;
    }
    // Runs of braces count as one: "{{x}}" spans 0 to 5 with the name "x", so replacing it leaves
    // no stray braces.
    return Placeholder{i, end, text.mid(j, k - j)};
  }
  return std::nullopt;
}

// A quick test of the first run of braces. Unlike FindPlaceholder it lets a name run across line
// breaks.
bool HoldsPlaceholder(const QString& text) {
  const int i = static_cast<int>(text.indexOf(u'{'));
  if (i < 0) return false;
  int j = i;
  while (j < text.size() && text[j] == u'{') ++j;
  const int k = static_cast<int>(text.indexOf(u'}', j));
  return k > j && k - i <= 260;
}

int MergeFieldText(QString& text, int limit, const MergeValues& values, std::vector<TextEdit>* edits) {
  int pos = 0;
  while (auto p = FindPlaceholder(text, pos)) {
    // Card fields come first; a special name is tried when no field answers, and is compared with
    // its braces.
    std::optional<QString> value = values.field ? values.field(p->name) : std::nullopt;
    bool special = false;
    if (!value) {
      for (const auto& [name, v] : values.specials)
        if (SameText(p->Text(), name)) {
          value = v;
          special = true;
          break;
        }
    }
    if (!value) {
      // Unknown names stay in the text, and the walk steps over them.
      pos = p->end;
      continue;
    }
    const int length = p->end - p->start;
    // Reaching the limit already counts: with limit 100, a text of 95 and "{ab}" becoming 9
    // characters gives 100 and stops. Replacements made so far remain in the text and in `edits`.
    if (text.size() + value->size() - length >= limit) return kMergeLimit;
    // An empty special value is merely put in place of its placeholder; the line is kept.
    if (value->isEmpty() && !special) {
      pos = RemoveEmptyField(text, *p, edits);
      continue;
    }
    Replace(text, p->start, length, *value, edits);
    pos = p->start + static_cast<int>(value->size());
  }
  return kMergeDone;
}

// The pointer leads into the list, so it holds only until the next Store or Clear.
const FillAnswer* FillAnswerList::Find(const QString& placeholder) const {
  for (const FillAnswer& a : answers_)
    if (SameText(a.placeholder, placeholder)) return &a;
  return nullptr;
}

void FillAnswerList::Store(const QString& placeholder, const QString& value, int mode,
                           const std::function<bool(unsigned)>& ask) {
  for (FillAnswer& a : answers_) {
    if (!SameText(a.placeholder, placeholder)) continue;
    // `mode` is the new answer's mode and picks the question. Without `ask`, the existing answer
    // stays.
    if (a.value == value && a.mode != mode) {
      if (ask && ask(mode == 1 ? kQuestionFillAllMode : kQuestionSkipAllMode)) a.mode = mode;
    } else if (a.value != value && a.mode == mode) {
      if (ask && ask(kQuestionFillAllValue)) a.value = value;
    }
    return;
  }
  answers_.push_back({placeholder, value, mode});
}

std::optional<Placeholder> FindNextOpenPlaceholder(QString& text, int from, const FillAnswerList& answers,
                                                   std::vector<TextEdit>* edits) {
  int pos = from;
  while (auto p = FindPlaceholder(text, pos)) {
    const FillAnswer* a = answers.Find(p->Text());
    if (!a) return p;
    // An answer in another mode than 1 leaves the placeholder in the text, but it no longer counts
    // as open.
    if (a->mode != 1) {
      pos = p->end;
      continue;
    }
    const int length = p->end - p->start;
    // Gives the same result as having no open placeholder left; answers filled in before this
    // point stay in the text.
    if (text.size() + a->value.size() - length > kMaxMergedText) return std::nullopt;
    Replace(text, p->start, length, a->value, edits);
    pos = p->start + static_cast<int>(a->value.size());
  }
  return std::nullopt;
}

// Pairs that differ in case alone count as one, and the spelling recorded first is kept.
void FillValueHistory::Record(const QString& placeholder, const QString& value) {
  for (const auto& [p, v] : entries_)
    if (SameText(p, placeholder) && SameText(v, value)) return;
  entries_.emplace_back(placeholder, value);
}

std::vector<QString> FillValueHistory::ValuesOf(const QString& placeholder) const {
  std::vector<QString> out;
  for (const auto& [p, v] : entries_)
    if (SameText(p, placeholder)) out.push_back(v);
  return out;
}

int NextMergeCard(MergeCards which, const MergeCardSource& source, int& counter, bool first) {
  // Stepping first turns the starting -1 into card 0, and makes later calls go on behind the card
  // last answered. The caller has to pass the same counter throughout a run.
  ++counter;
  switch (which) {
    case MergeCards::Current:
      return first ? source.currentCard : -1;
    case MergeCards::Marked:
      for (; counter < source.cardCount; ++counter)
        if (source.isMarked && source.isMarked(counter)) return counter;
      return -1;
    case MergeCards::Selected: {
      // The search relies on the ascending order. With cards 2 and 5 selected, the counter goes
      // from -1 to 2, then to 5, and then -1 is answered.
      auto it = std::lower_bound(source.selection.begin(), source.selection.end(), counter);
      if (it == source.selection.end()) return -1;
      counter = *it;
      return counter;
    }
    case MergeCards::All:
      return counter < source.cardCount ? counter : -1;
  }
  return -1;
}

QString MergeLogEntry(const QString& today, const QString& folderName, const QString& subject) {
  // Has the form "[tag]: date, label:folder, subject", with the subject cut to 259 characters.
  return u'[' + QString::fromUtf8(NotesString(kStrMergeLogTag)) + QStringLiteral("]: ") + today + QStringLiteral(", ") +
         QString::fromUtf8(NotesString(kStrMergeLogFolder)) + u':' + folderName + QStringLiteral(", ") + subject.left(259);
}

}  // namespace notes
