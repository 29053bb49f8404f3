#include "notes/NoteSearch.h"

#include "platform/maker/ZnTime.h"
#include "platform/rtf/LetterScreen.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/TextFind.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace notes {

namespace {

TimeValue DayAt(TimeValue day, int hour, int minute, int second) {
  TimeFields fields = *ZnLocalTime(&day);
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;
  return ZnMakeTime(&fields);
}

rtf::FindRule RuleOf(std::uint16_t flags) {
  return rtf::FindRule{(flags & kSearchWholeWord) != 0, (flags & kSearchMatchCase) != 0};
}

}  // namespace

void SetSearchDays(NoteSearchRequest& request, TimeValue first, TimeValue second) {
  request.fromTime = static_cast<std::uint32_t>(request.Scope() == kScopeOnOrBefore ? DayAt(first, 23, 59, 59)
                                                                                       : DayAt(first, 0, 0, 0));
  request.toTime = static_cast<std::uint32_t>(DayAt(second, 23, 59, 59));
}

std::string CutSearchText(const std::string& text) {
  std::size_t at = 0;
  for (int chars = 0; at < text.size() && chars < kSearchTextChars; ++chars) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

bool SameCriteria(const NoteSearchRequest& a, const NoteSearchRequest& b) {
  // With match case on, a change of case alone asks something else.
  const Qt::CaseSensitivity cs = (a.flags & kSearchMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  auto same = [cs](const std::string& x, const std::string& y) {
    return QString::fromUtf8(x).compare(QString::fromUtf8(y), cs) == 0;
  };
  if (a.flags != b.flags || !same(a.bodyText, b.bodyText) || !same(a.subjectText, b.subjectText)) return false;
  // Other dates find other notes.
  if (a.fromTime != b.fromTime || a.toTime != b.toTime) return false;
  if (!(a.flags & kSearchAllFolders) && !(b.flags & kSearchAllFolders) && a.folders != b.folders) return false;
  return true;
}

QString NoteStreamText(const std::string& stream) {
  QString text;
  rtf::ReadRtfText(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())), text);
  return text;
}

namespace {

// Runs work(begin, end) over [0, n) in runs of at most `run`, on up to four threads, one per
// thousand, each thread with its own worker made by makeWorker() (the runs must be independent).
template <typename MakeWorker>
void RunOnThreads(std::size_t n, std::size_t run, MakeWorker makeWorker) {
  const unsigned workers =
      std::clamp(std::min(std::thread::hardware_concurrency(), static_cast<unsigned>(n / 1000)), 1u, 4u);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    auto fn = makeWorker();
    for (std::size_t i = next.fetch_add(run); i < n; i = next.fetch_add(run)) fn(i, std::min(i + run, n));
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

// The two ASCII letters or digits of a search text that notes hold least, lower case: a note
// whose raw bytes surely lack one of them is passed by unread.
std::string ScreenLetters(const QString& text) {
  // Rarest first, in English text and in the control words of rich text alike.
  static constexpr std::string_view kByRarity = "zjqxkvywgbmphfucldrsnioate9876543210";
  std::string letters;
  for (char c : kByRarity)
    if (letters.size() < 2 && text.contains(QLatin1Char(c), Qt::CaseInsensitive)) letters.push_back(c);
  return letters;
}

// The request with its texts converted once for the many notes a search tests.
struct Criteria {
  explicit Criteria(const NoteSearchRequest& r)
      : request(r), body(QString::fromUtf8(r.bodyText)), subject(QString::fromUtf8(r.subjectText)), rule(RuleOf(r.flags)),
        bodyLetters(ScreenLetters(body)), subjectLetters(ScreenLetters(subject)) {}
  const NoteSearchRequest& request;
  QString body, subject;
  rtf::FindRule rule;
  std::string bodyLetters, subjectLetters;
};

bool InScope(const NoteIndexEntry& entry, const NoteSearchRequest& request) {
  const auto t = static_cast<std::uint32_t>(entry.created);
  switch (request.Scope()) {
    case kScopeOnOrBefore: return t <= request.fromTime;
    case kScopeBetween: return request.fromTime <= t && t <= request.toTime;
    case kScopeOnOrAfter: return t >= request.fromTime;
    default: return false;
  }
}

bool Found(QStringView text, const QString& pattern, rtf::FindRule rule) {
  return rtf::FindTextIn(text, pattern, 0, static_cast<int>(text.size()), false, rule) >= 0;
}

// Tests stored notes through buffers of its own: a text is taken out of its stream only when
// the note's dates, the request's texts and the stream's raw bytes leave it something to decide.
class NoteTester {
 public:
  NoteTester(const Criteria& c, const NotesSet& set) : c_(c), reader_(set) {}
  bool Matches(const NoteIndexEntry& entry) {
    if (!InScope(entry, c_.request) || (c_.body.isEmpty() && c_.subject.isEmpty())) return false;
    std::string_view subject, body;
    if (!reader_.ReadInto(entry, record_, subject, body)) return false;
    if (!c_.body.isEmpty() && MayHold(body, c_.bodyLetters) && Found(Text(body, body_), c_.body, c_.rule)) return true;
    return !c_.subject.isEmpty() && MayHold(subject, c_.subjectLetters) &&
           Found(Text(subject, subject_), c_.subject, c_.rule);
  }

  // Notes read next, in file order: their records are read at once where they lie close.
  void ReadAhead(const NoteIndexEntry& first, const NoteIndexEntry& last, std::size_t maxBytes) {
    reader_.ReadAhead(first, last, maxBytes);
  }

 private:
  static bool MayHold(std::string_view stream, const std::string& letters) {
    return rtf::TextMayHoldLetters(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())), letters);
  }
  static QStringView Text(std::string_view stream, QString& scratch) {
    rtf::ReadRtfText(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())), scratch);
    return scratch;
  }
  const Criteria& c_;
  NoteStreamReader reader_;
  std::string record_;      // room kept from note to note
  QString subject_, body_;
};

}  // namespace

std::vector<char> TestNotes(const NotesSet& set, const std::vector<const NoteIndexEntry*>& notes,
                            const NoteSearchRequest& request) {
  std::vector<char> matched(notes.size(), 0);
  if (notes.empty()) return matched;
  // In the order of the records, each thread's reads move forward through the files.
  std::vector<std::size_t> order(notes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto place = [&](std::size_t i) { return std::pair(notes[i]->flags & kEntryInWorkingFile, notes[i]->offset); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
  const Criteria criteria(request);
  // Each thread takes sixteen notes at a time and reads their records at once where they lie
  // close together (one read for sixteen, not one for each).
  constexpr std::size_t kRun = 16;
  constexpr std::size_t kRunBytes = std::size_t{1} << 20;
  RunOnThreads(order.size(), kRun, [&] {
    return [&, tester = NoteTester(criteria, set)](std::size_t begin, std::size_t end) mutable {
      tester.ReadAhead(*notes[order[begin]], *notes[order[end - 1]], kRunBytes);
      for (std::size_t k = begin; k < end; ++k) matched[order[k]] = tester.Matches(*notes[order[k]]);
    };
  });
  return matched;
}

std::vector<int> SearchNotes(const NotesBook& book, const NoteSearchRequest& request) {
  std::vector<int> order;
  const auto& entries = book.set.entries;
  if (request.flags & kSearchCurrentNote) {
    if (book.currentNote >= 0 && book.currentNote < static_cast<int>(entries.size()) &&
        book.currentNote < book.rangeEnd)
      order.push_back(book.currentNote);
  } else {
    std::vector<int> folders;
    if (request.flags & kSearchAllFolders) {
      for (int i = 0; i < static_cast<int>(book.set.folders.size()); ++i)
        if (!(book.set.folders[static_cast<std::size_t>(i)].flags & kFolderDeleted)) folders.push_back(i);
    } else {
      folders = request.folders;
    }
    for (int folder : folders) {
      if (folder < 0 || folder >= static_cast<int>(book.set.folders.size())) continue;
      const std::int16_t id = book.set.folders[static_cast<std::size_t>(folder)].id;
      for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[static_cast<std::size_t>(i)].folderId == id) order.push_back(i);
    }
  }
  std::vector<const NoteIndexEntry*> notes;
  notes.reserve(order.size());
  for (int i : order) notes.push_back(&entries[static_cast<std::size_t>(i)]);
  const std::vector<char> matched = TestNotes(book.set, notes, request);
  std::vector<int> hits;
  for (std::size_t k = 0; k < order.size(); ++k)
    if (matched[k]) hits.push_back(order[k]);
  return hits;
}

void AdjustSearchHits(std::vector<int>& hits, int oldIndex, int newIndex) {
  for (int& hit : hits) {
    if (hit == oldIndex)
      hit = newIndex;
    else if (newIndex < oldIndex && hit >= newIndex && hit < oldIndex)
      ++hit;
    else if (newIndex > oldIndex && hit > oldIndex && hit <= newIndex)
      --hit;
  }
}

void ShiftSearchHits(std::vector<int>& hits, int index, int delta) {
  for (int& hit : hits)
    if (hit > index) hit += delta;
}

bool DropSearchHit(NoteSearchHits& hits, int index) {
  auto it = std::find(hits.hits.begin(), hits.hits.end(), index);
  if (it == hits.hits.end()) return false;
  hits.hits.erase(it);
  const int last = std::max(0, static_cast<int>(hits.hits.size()) - 1);
  hits.cursor = std::clamp(hits.cursor, 0, last);
  hits.listPosition = std::clamp(hits.listPosition, 0, last);
  return true;
}

void ResetSearchHits(NoteSearchHits& hits) {
  hits.hits.clear();
  hits.hits.reserve(100);
  hits.cursor = 0;
  hits.listPosition = 0;
}

HitStep StepHitCursor(NoteSearchHits& hits, bool forward) {
  if (hits.hits.empty()) return HitStep::None;
  hits.cursor += forward ? 1 : -1;
  if (hits.cursor < 0) return HitStep::AskWrapToLast;
  if (hits.cursor >= static_cast<int>(hits.hits.size())) return HitStep::AskWrapToFirst;
  return HitStep::Show;
}

void AnswerWrap(NoteSearchHits& hits, HitStep question, bool yes) {
  if (!yes) return;
  if (question == HitStep::AskWrapToLast) hits.cursor = static_cast<int>(hits.hits.size()) - 1;
  if (question == HitStep::AskWrapToFirst) hits.cursor = 0;
}

std::optional<PageOccurrence> FindOccurrenceInPage(const NoteTexts& page, const NoteSearchRequest& request, bool forward,
                                                   bool restart, int editor, int selectionStart, int selectionEnd) {
  const QString subjectText = QString::fromUtf8(request.subjectText);
  const QString bodyText = QString::fromUtf8(request.bodyText);
  const rtf::FindRule rule = RuleOf(request.flags);
  if (restart || (editor != 0 && editor != 1)) {
    editor = subjectText.isEmpty() ? 1 : 0;
    restart = true;
  }
  // Forward from the selection's end; backward to its start.
  auto look = [&](const QString& text, const QString& pattern, bool fromEdge, int from, int to) {
    const int size = static_cast<int>(text.size());
    if (forward) return rtf::FindTextIn(text, pattern, fromEdge ? 0 : from, size, false, rule);
    return rtf::FindTextIn(text, pattern, 0, fromEdge ? size : to, true, rule);
  };
  auto hit = [&](int ed, int at, const QString& pattern) {
    return PageOccurrence{ed, at, at + static_cast<int>(pattern.size())};
  };
  if (!subjectText.isEmpty() && editor == 0) {
    const int at = look(page.subject, subjectText, restart, selectionEnd, selectionStart);
    if (at >= 0) return hit(0, at, subjectText);
    if (bodyText.isEmpty()) return std::nullopt;
    const int inBody = look(page.body, bodyText, true, 0, 0);
    if (inBody >= 0) return hit(1, inBody, bodyText);
    return std::nullopt;
  }
  const bool fromEdge = restart || editor != 1;
  const int at = look(page.body, bodyText, fromEdge, selectionEnd, selectionStart);
  if (at >= 0) return hit(1, at, bodyText);
  return std::nullopt;
}

}  // namespace notes
