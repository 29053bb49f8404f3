/*
 * Holds the one notebook's state and the helpers around it: messages, plain editor text and a
 * cache of note subjects. A subject goes from the record files into the cache under the note's
 * identity and is served from there afterwards. A lookup compares the stored offset and
 * working-file bit with the index entry, so a note whose record has moved is read again.
 */
#include "notes/ui/NotesView.h"

#include "notes/NotesStrings.h"
#include "platform/maker/KTime.h"
#include "platform/sys/ResourceIds.h"

#include <algorithm>
#include <vector>

namespace notes {

NotesView& TheNotes() {
  static NotesView view;
  return view;
}

std::int32_t NotesNow() { return static_cast<std::int32_t>(CurrentTimeValue(nullptr)); }

// Only the first mark found is replaced, and %1 is looked for before %s, so a text with both keeps
// its %s.
int ShowNotesMessage(unsigned id, const std::string& insert, UINT flags) {
  std::string text = NotesString(id);
  for (const char* mark : {"%1", "%s"}) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) {
      text.replace(at, 2, insert);
      break;
    }
  }
  NotesView& v = TheNotes();
  if (v.ask.message) return v.ask.message(text, flags);
  // The box needs a top-level owner, so the walk goes up from the book window to its outermost
  // parent.
  HWND owner = v.bookWindow;
  while (owner && GetParent(owner)) owner = GetParent(owner);
  return MessageBoxA(owner, text.c_str(), NotesString(RID_STRING(45)).c_str(), flags);
}

std::string EditorPlainText(HWND editor) {
  if (!IsWindow(editor)) return {};
  const LRESULT n = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
  // One byte more for the closing zero, which WM_GETTEXT writes but does not count in its answer;
  // the resize below drops it.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  const LRESULT got = SendMessageA(editor, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return s;
}

namespace {

bool CachedFor(const NotesView& v, const NoteIndexEntry& e) {
  const auto it = v.subjects.find(e.identity);
  return it != v.subjects.end() && it->second.offset == e.offset &&
         it->second.inWorking == (e.flags & kEntryInWorkingFile);
}

void CacheSubject(NotesView& v, const NoteIndexEntry& e, std::string text) {
  // Notes with identity 0 would share one key, and one note's subject could be served for another.
  if (e.identity) v.subjects[e.identity] = {e.offset, static_cast<std::uint8_t>(e.flags & kEntryInWorkingFile), std::move(text)};
}

// The folder's missing subjects read in one pass, the record files opened once, in file order.
void CacheFolderSubjects(NotesView& v, std::int16_t folderId) {
  std::vector<const NoteIndexEntry*> missing;
  for (const NoteIndexEntry& e : v.book.set.entries)
    if (e.folderId == folderId && e.identity && e.offset != kNoRecord && !CachedFor(v, e)) missing.push_back(&e);
  // Records in the working file come after the others, and each group runs by offset, so the reads
  // go forward through a file.
  std::sort(missing.begin(), missing.end(), [](const NoteIndexEntry* a, const NoteIndexEntry* b) {
    const int wa = a->flags & kEntryInWorkingFile, wb = b->flags & kEntryInWorkingFile;
    return wa != wb ? wa < wb : a->offset < b->offset;
  });
  NoteStreamReader reader(v.book.set);
  for (const NoteIndexEntry* e : missing) CacheSubject(v, *e, ReadNoteSubject(reader, v.book.set, *e, v.page.scratchSubject));
}

}  // namespace

std::string CachedSubjectOf(const NoteIndexEntry& entry) {
  NotesView& v = TheNotes();
  if (entry.offset == kNoRecord) return {};
  if (!entry.identity) return ReadNoteSubject(v.book.set, entry, v.page.scratchSubject);
  if (!CachedFor(v, entry)) CacheSubject(v, entry, ReadNoteSubject(v.book.set, entry, v.page.scratchSubject));
  return v.subjects[entry.identity].text;
}

SubjectOf CachedSubjectReader() {
  // An order walks the whole run: one missing subject brings in the folder's others with it.
  return [](const NoteIndexEntry& e) {
    NotesView& v = TheNotes();
    if (e.identity && e.offset != kNoRecord && !CachedFor(v, e)) CacheFolderSubjects(v, e.folderId);
    return CachedSubjectOf(e);
  };
}

bool NotesViewShown() {
  const NotesView& v = TheNotes();
  return v.bookWindow && IsWindowVisible(v.bookWindow);
}

}  // namespace notes
