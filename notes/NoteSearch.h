// The note search: the criteria, the plain texts of notes (read once per stored record), the
// test of one note, the search over folders, the hit list and its upkeep when notes move, and
// the walk through a page's occurrences.
#pragma once

#include "notes/NoteIndexOrder.h"
#include "platform/maker/TimeTypes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notes {

// Flags of a search: the date scope in bits 0-2, then the options.
enum : std::uint16_t {
  kScopeBetween = 1,
  kScopeOnOrAfter = 2,
  kScopeOnOrBefore = 4,
  kScopeMask = 7,
  kSearchAllFolders = 0x08,
  kSearchMatchCase = 0x10,
  kSearchWholeWord = 0x20,
  kSearchCurrentNote = 0x40,
};
constexpr int kSearchTextChars = 24;

struct NoteSearchRequest {
  std::vector<int> folders;  // indexes into the set's folders, searched in this order
  std::string bodyText;      // UTF-8, at most kSearchTextChars characters
  std::string subjectText;
  std::string replacementText;
  std::uint32_t fromTime = 0;  // scope 4: the last second of the day; otherwise its first
  std::uint32_t toTime = 0;    // the last second of the second day
  std::uint16_t flags = kScopeOnOrBefore;
  int Scope() const { return flags & kScopeMask; }
};

// Sets the request's times from two dates (any instant of each day) as whole local days: a note
// made at any second of a bounding day is inside.
void SetSearchDays(NoteSearchRequest& request, TimeValue first, TimeValue second);

// Cuts a search text to kSearchTextChars characters (never inside a UTF-8 character).
std::string CutSearchText(const std::string& text);

// Whether two requests ask the same: texts compared without case unless matching case, the
// days and the options alike, the folders unless all are searched.
bool SameCriteria(const NoteSearchRequest& a, const NoteSearchRequest& b);

// A note's plain text as its editors hold it: paragraphs end in '\n'.
struct NoteTexts {
  QString subject;
  QString body;
};

// The plain text of a stored stream (RTF, or plain text without an RTF header).
QString NoteStreamText(const std::string& stream);

// Whether each of the notes meets the request's texts and dates (1) or not (0, also when its
// streams cannot be read), in the order given. The notes are read in file order on up to four
// threads; each thread reads a note's streams and takes its plain text into buffers of its own,
// used again for every note, and tests it there. A stream whose raw bytes surely lack a letter
// of the searched text is not read as text at all. No text is kept: a search over thousands of
// notes takes next to no fresh memory.
std::vector<char> TestNotes(const NotesSet& set, const std::vector<const NoteIndexEntry*>& notes,
                            const NoteSearchRequest& request);

// The hits of a search, in the order searched: with kSearchCurrentNote the current note alone
// (nothing while the folder is empty), with kSearchAllFolders every folder not marked deleted,
// otherwise the request's folders. Notes whose streams cannot be read are no hits.
std::vector<int> SearchNotes(const NotesBook& book, const NoteSearchRequest& request);

// The hit list with the cursor of Find Next and Find Previous.
struct NoteSearchHits {
  std::vector<int> hits;
  int cursor = 0;        // may stand one outside the list after a refused wrap
  int listPosition = 0;  // the row the books' list shows
  int searchEditor = 0;  // 0 subject, 1 body: where the last occurrence was selected
};

// A note moved from `oldIndex` to `newIndex`: hits follow it and the notes it passed.
void AdjustSearchHits(std::vector<int>& hits, int oldIndex, int newIndex);
// Every hit above `index` changes by `delta`.
void ShiftSearchHits(std::vector<int>& hits, int index, int delta);
// Removes the hit `index`, keeping cursor and list position inside the list; whether it was one.
bool DropSearchHit(NoteSearchHits& hits, int index);
void ResetSearchHits(NoteSearchHits& hits);

// The next step of Find Next (forward) or Find Previous once the page holds no further
// occurrence: the hit to show, or a wrap question first.
enum class HitStep { None, Show, AskWrapToLast, AskWrapToFirst };
HitStep StepHitCursor(NoteSearchHits& hits, bool forward);
// The answer to a wrap question: Yes moves the cursor to the other end; No leaves it outside.
void AnswerWrap(NoteSearchHits& hits, HitStep question, bool yes);

// An occurrence on the page: the editor (0 subject, 1 body) and its range.
struct PageOccurrence {
  int editor = 0;
  int start = 0;
  int end = 0;
};
// The next occurrence of the request's texts on a page, from the selection of `editor`
// (`restart`: from the page's start, or its end going backward). The subject is searched before
// the body.
std::optional<PageOccurrence> FindOccurrenceInPage(const NoteTexts& page, const NoteSearchRequest& request, bool forward,
                                                   bool restart, int editor, int selectionStart, int selectionEnd);

}  // namespace notes
