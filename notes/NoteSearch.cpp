#include "notes/NoteSearch.h"

#include "platform/maker/ZnTime.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/TextFind.h"

#include <algorithm>
#include <atomic>
#include <memory>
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

// A stored note's texts, taken out through `scratch` (the reader reserves there the length of the
// rich text, which is much longer), each kept in a string as long as its text.
QString ExactText(const std::string& stream, QString& scratch) {
  rtf::ReadRtfText(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())), scratch);
  return QString(scratch.constData(), scratch.size());
}
NoteTexts TextsOfStreams(const std::string& subject, const std::string& body, QString& scratch) {
  return NoteTexts{ExactText(subject, scratch), ExactText(body, scratch)};
}

// Runs the calls of work(i) for i in [0, n) on up to four threads, one per thousand calls, each
// thread with its own worker made by makeWorker() (the calls must be independent). More threads
// finish sooner but cost more CPU time in all: the texts go to fresh memory, which the threads
// take from the system one page at a time and side by side.
template <typename MakeWorker>
void RunOnThreads(std::size_t n, MakeWorker makeWorker) {
  const unsigned workers =
      std::clamp(std::min(std::thread::hardware_concurrency(), static_cast<unsigned>(n / 1000)), 1u, 4u);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    auto fn = makeWorker();
    for (std::size_t i = next++; i < n; i = next++) fn(i);
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

template <typename Fn>
void ForEachOnThreads(std::size_t n, Fn fn) {
  RunOnThreads(n, [&fn] { return [&fn](std::size_t i) { fn(i); }; });
}

}  // namespace

bool NoteTextCache::Holds(const NoteIndexEntry& entry) const {
  auto it = texts_.find(entry.identity);
  return it != texts_.end() && it->second.offset == entry.offset &&
         it->second.inWorking == (entry.flags & kEntryInWorkingFile) &&
         it->second.subjectLength == entry.subjectLength && it->second.bodyLength == entry.bodyLength;
}

void NoteTextCache::Keep(const NoteIndexEntry& entry, NoteTexts texts) {
  Cached& cached = texts_[entry.identity];
  cached.offset = entry.offset;
  cached.inWorking = entry.flags & kEntryInWorkingFile;
  cached.subjectLength = entry.subjectLength;
  cached.bodyLength = entry.bodyLength;
  cached.texts = std::move(texts);
}

const NoteTexts* NoteTextCache::TextsOf(const NotesSet& set, const NoteIndexEntry& entry) {
  NoteStreamReader reader(set);
  return TextsOf(reader, entry);
}

const NoteTexts* NoteTextCache::TextsOf(NoteStreamReader& reader, const NoteIndexEntry& entry) {
  if (Holds(entry)) return &texts_.find(entry.identity)->second.texts;
  std::string subject, body;
  if (!reader.Read(entry, subject, body)) return nullptr;
  QString scratch;
  Keep(entry, TextsOfStreams(subject, body, scratch));
  return &texts_.find(entry.identity)->second.texts;
}

void NoteTextCache::Fill(const NotesSet& set, const std::vector<const NoteIndexEntry*>& entries) {
  std::vector<const NoteIndexEntry*> missing;
  for (const NoteIndexEntry* e : entries)
    if (!Holds(*e)) missing.push_back(e);
  if (missing.empty()) return;
  // In the order of the records, each thread's reads move forward through the files.
  std::sort(missing.begin(), missing.end(), [](const NoteIndexEntry* a, const NoteIndexEntry* b) {
    return std::pair(a->flags & kEntryInWorkingFile, a->offset) < std::pair(b->flags & kEntryInWorkingFile, b->offset);
  });
  // Each thread reads its notes through a reader and into buffers of its own, used again for
  // every note: of a note only its plain texts stay, never its rich text.
  std::vector<std::optional<NoteTexts>> texts(missing.size());
  RunOnThreads(missing.size(), [&] {
    return [&, reader = std::make_shared<NoteStreamReader>(set), subject = std::string(), body = std::string(),
            scratch = QString()](std::size_t i) mutable {
      if (reader->Read(*missing[i], subject, body)) texts[i] = TextsOfStreams(subject, body, scratch);
    };
  });
  texts_.reserve(texts_.size() + missing.size());
  for (std::size_t i = 0; i < missing.size(); ++i)
    if (texts[i]) Keep(*missing[i], std::move(*texts[i]));
}

int FindInText(const QString& text, const std::string& pattern, std::uint16_t flags) {
  return rtf::FindTextIn(text, QString::fromUtf8(pattern), 0, static_cast<int>(text.size()), false, RuleOf(flags));
}

bool NoteMatchesCriteria(const NoteTexts& texts, const NoteIndexEntry& entry, const NoteSearchRequest& request) {
  const bool inBody = FindInText(texts.body, request.bodyText, request.flags) >= 0;
  const bool inSubject = !inBody && FindInText(texts.subject, request.subjectText, request.flags) >= 0;
  if (!inBody && !inSubject) return false;
  const auto t = static_cast<std::uint32_t>(entry.created);
  switch (request.Scope()) {
    case kScopeOnOrBefore: return t <= request.fromTime;
    case kScopeBetween: return request.fromTime <= t && t <= request.toTime;
    case kScopeOnOrAfter: return t >= request.fromTime;
    default: return false;
  }
}

std::vector<int> SearchNotes(const NotesBook& book, const NoteSearchRequest& request, NoteTextCache& cache) {
  std::vector<int> hits;
  const auto& entries = book.set.entries;
  NoteStreamReader reader(book.set);
  auto test = [&](int index) {
    const NoteTexts* texts = cache.TextsOf(reader, entries[static_cast<std::size_t>(index)]);
    if (texts && NoteMatchesCriteria(*texts, entries[static_cast<std::size_t>(index)], request)) hits.push_back(index);
  };
  if (request.flags & kSearchCurrentNote) {
    if (book.currentNote >= 0 && book.currentNote < static_cast<int>(entries.size()) &&
        book.currentNote < book.rangeEnd)
      test(book.currentNote);
    return hits;
  }
  std::vector<int> folders;
  if (request.flags & kSearchAllFolders) {
    for (int i = 0; i < static_cast<int>(book.set.folders.size()); ++i)
      if (!(book.set.folders[static_cast<std::size_t>(i)].flags & kFolderDeleted)) folders.push_back(i);
  } else {
    folders = request.folders;
  }
  std::vector<int> order;
  for (int folder : folders) {
    if (folder < 0 || folder >= static_cast<int>(book.set.folders.size())) continue;
    const std::int16_t id = book.set.folders[static_cast<std::size_t>(folder)].id;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
      if (entries[static_cast<std::size_t>(i)].folderId == id) order.push_back(i);
  }
  std::vector<const NoteIndexEntry*> wanted;
  wanted.reserve(order.size());
  for (int i : order) wanted.push_back(&entries[static_cast<std::size_t>(i)]);
  cache.Fill(book.set, wanted);
  // The texts are all in the cache now: the notes are tested side by side, the hits kept in order.
  std::vector<const NoteTexts*> texts;
  texts.reserve(order.size());
  for (int i : order) texts.push_back(cache.TextsOf(reader, entries[static_cast<std::size_t>(i)]));
  std::vector<char> matched(order.size(), 0);
  ForEachOnThreads(order.size(), [&](std::size_t k) {
    matched[k] = texts[k] && NoteMatchesCriteria(*texts[k], entries[static_cast<std::size_t>(order[k])], request);
  });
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
