/*
 * Turns the text in the page's two editors into a stored note. CommitNotePage rewrites the current
 * note, inserts a new one for a typed blank page, or drops a blank page left empty. It puts the
 * entry in its place first and writes the record second, and brings back a copy of the entries
 * when the write fails. Placing a note needs the subjects of other notes, which SubjectReader
 * fetches through a hidden scratch editor unless the caller gives another reader. QuerySaveNotes
 * commits the page before it looks at the modified flag, so that text just typed counts as a
 * change.
 */
#include "notes/ui/NotePageCommit.h"

#include "notes/NoteSearch.h"

#include "notes/NotesSave.h"
#include "notes/ui/NoteEditorStreams.h"
#include "platform/win/RichEdit.h"

namespace notes {

namespace {

constexpr std::size_t kSubjectBytes = 256;

std::string EditorText(HWND editor) {
  if (!IsWindow(editor)) return {};
  const LRESULT n = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
  // One byte more than the text, because WM_GETTEXT also writes a terminating zero; the last
  // resize drops it.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessageA(editor, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// Shortens to at most `bytes` - 1 bytes without splitting a UTF-8 character. With 256 and a
// 300-byte text the cut starts at 255; if byte 255 continues a character that began at 254, it
// moves back to 254 and the whole character goes.
std::string Cut(std::string text, std::size_t bytes) {
  if (text.size() < bytes) return text;
  std::size_t n = bytes - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text.resize(n);
  return text;
}

bool Modified(HWND editor) { return IsWindow(editor) && SendMessageA(editor, EM_GETMODIFY, 0, 0) != 0; }

}  // namespace

std::string ReadNoteSubject(const NotesSet& set, const NoteIndexEntry& entry, HWND scratch) {
  NoteStreamReader reader(set);
  return ReadNoteSubject(reader, set, entry, scratch);
}

std::string ReadNoteSubject(NoteStreamReader& reader, const NotesSet& set, const NoteIndexEntry& entry, HWND scratch) {
  if (entry.offset == kNoRecord || !IsWindow(scratch)) return {};
  // A one-line subject reads through the text-only scan, which gives the editor's own text
  // without laying out a document; anything with a break goes through the editor as shown.
  std::string subjectStream;
  if (!reader.ReadSubject(entry, subjectStream)) return {};
  const QString plain = NoteStreamText(subjectStream);
  if (!plain.contains(u'\n') && !plain.contains(u'\r')) return Cut(plain.toStdString(), kSubjectBytes);
  if (!ReadNoteRecord(set, entry, scratch, nullptr)) return {};
  std::string text = Cut(EditorText(scratch), kSubjectBytes);
  SetWindowTextA(scratch, "");
  return text;
}

// The returned reader keeps a reference to `set`, which must outlive it.
SubjectOf SubjectReader(const NotesSet& set, HWND scratch) {
  return [&set, scratch](const NoteIndexEntry& e) { return ReadNoteSubject(set, e, scratch); };
}

bool CommitNotePage(NotesBook& book, NotePage& page, std::int32_t now, const SubjectOf& given) {
  const bool subjectChanged = Modified(page.subject);
  // A pending blank page goes on even when untouched, so that it can be dropped below.
  if (!subjectChanged && !Modified(page.body) && !book.blankPagePending && !page.bodyTyped) return true;
  RecountNotes(book);
  const SubjectOf subjectOf = given ? given : SubjectReader(book.set, page.scratchSubject);
  if (!book.blankPagePending && book.rangeStart != book.rangeEnd) {
    const bool bodyAsStored = !Modified(page.body) && !page.bodyTyped;
    if (subjectChanged) {
      NoteIndexEntry copy = book.set.entries[static_cast<std::size_t>(book.currentNote)];
      // The note's own record still holds its old subject: order it by the new one.
      const std::string subject = Cut(EditorText(page.subject), kSubjectBytes);
      // The entry is moved before its record is written, because the record is written at the new
      // index; this copy restores the old order if the write fails.
      const std::vector<NoteIndexEntry> before = book.set.entries;
      book.currentNote = RepositionNoteEntry(book, copy, subjectOf, subject);
      if (!WriteNotePageRecord(book.set, static_cast<std::size_t>(book.currentNote), page.subject, page.body, now,
                               bodyAsStored)) {
        book.set.entries = before;
        RecountNotes(book);
        return false;
      }
    } else if (!WriteNotePageRecord(book.set, static_cast<std::size_t>(book.currentNote), page.subject, page.body, now,
                                    bodyAsStored)) {
      return false;
    }
    page.bodyTyped = false;
    RecountFolders(book.set);
    RecountNotes(book);
    return true;
  }
  // An empty page is dropped before the read-only and kMaxNotes tests, so those never block
  // leaving it.
  if (EditorText(page.subject).empty() && EditorText(page.body).empty()) {
    book.blankPagePending = false;
    return true;
  }
  if (book.set.readOnly || static_cast<int>(book.set.entries.size()) >= kMaxNotes) return false;
  const std::vector<NoteIndexEntry> before = book.set.entries;
  NoteIndexEntry entry = NewNoteIndexEntry(book, now);
  const std::uint8_t flags = book.set.folders[static_cast<std::size_t>(book.currentFolder)].flags;
  const int at = InsertNoteEntry(book.set.entries, entry, flags, subjectOf, Cut(EditorText(page.subject), kSubjectBytes));
  if (!WriteNotePageRecord(book.set, static_cast<std::size_t>(at), page.subject, page.body, now)) {
    book.set.entries = before;
    return false;
  }
  // The page's state changes only after the write succeeded; after a failure the blank page is
  // still pending and the next commit tries again.
  book.currentNote = at;
  book.blankPagePending = false;
  page.bodyTyped = false;
  RecountFolders(book.set);
  RecountNotes(book);
  return true;
}

int QuerySaveNotes(NotesBook& book, NotePage& page, int preset, const std::function<int()>& ask, std::int32_t now) {
  if (!CommitNotePage(book, page, now)) return 0;
  if (!book.set.modified || book.set.readOnly) return preset;
  // Without an `ask` function the answer is no, so nothing is saved unless the preset is 9.
  int answer = preset == 9 ? 9 : (ask ? ask() : IDNO);
  if (answer == IDCANCEL) return 0;
  if (answer == IDYES || answer == 9) {
    // A failed save answers 0 like a cancel, so the caller does not go on and lose the changes.
    if (!SaveNotesFile(book.set, book.set.name).ok) return 0;
  }
  return answer;
}

}  // namespace notes
