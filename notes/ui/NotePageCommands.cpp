/*
 * Carries out the page, mark and format commands on the one view that TheNotes returns, whose book
 * holds the index entries and the range of the current folder. A mark command flips a flag in an
 * index entry, rewrites that note's record, sets the modified flag and repaints the list. Commands
 * that start from the page commit its text first and recount, since a commit can move entries and
 * make an earlier index stale. Format commands work on whichever of the two editors has the focus
 * and leave the index alone.
 */
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NoteToolsCommands.h"
#include "notes/ui/NoteRuler.h"
#include "notes/ui/NotesToolbar.h"

#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotePageFormatting.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/win/RichEdit.h"

namespace notes {

int NewNotePage() {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly) {
    ShowNotesMessage(kMsgReadOnlySaveOwnName, {}, MB_ICONERROR | MB_OK);
    return 0;
  }
  if (GetWindowTextLengthA(v.page.subject) == 0 && GetWindowTextLengthA(v.page.body) == 0) return 0;
  if (!CommitCurrentPage()) return 0;
  RecountNotes(b);
  // With a blank page still pending, or with no note in the folder, no second blank page is
  // opened; the beep tells the user, but the answer is still 1.
  if (b.blankPagePending || b.rangeStart == b.rangeEnd) {
    MessageBeep(0);
    return 1;
  }
  b.blankPagePending = true;
  b.currentNote = b.firstRow;
  ShowCurrentNote();  // both editors empty, default formats, modify flags cleared
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
  SetFocus(v.page.subject);
  return 1;
}

int ToggleNoteMark() {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly) return 0;
  if (IsBlankPageEmpty()) {
    MessageBeep(0);
    return 0;
  }
  // The commit can place the note elsewhere in the order, so currentNote is read only after it and
  // the recount.
  if (!CommitCurrentPage()) return 0;
  RecountNotes(b);
  // In an empty folder rangeStart equals rangeEnd, so this test also stops the command there.
  if (b.currentNote < b.rangeStart || b.currentNote >= b.rangeEnd) return 0;
  const std::size_t at = static_cast<std::size_t>(b.currentNote);
  b.set.entries[at].flags ^= kEntryMarked;
  RewriteNoteRecord(b.set, at, NotesNow());  // the mark survives a crash
  b.set.modified = true;
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
  return 1;
}

int MarkFolderNotes(bool mark) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly || !CommitCurrentPage()) return 0;
  RecountNotes(b);
  for (int i = b.rangeStart; i < b.rangeEnd; ++i) {
    NoteIndexEntry& e = b.set.entries[static_cast<std::size_t>(i)];
    const std::uint8_t flags = mark ? (e.flags | kEntryMarked) : (e.flags & ~kEntryMarked);
    // Notes that already have the wanted state are passed over, which spares rewriting their
    // records.
    if (flags == e.flags) continue;
    e.flags = flags;
    RewriteNoteRecord(b.set, static_cast<std::size_t>(i), NotesNow());
  }
  b.set.modified = true;
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
  return 1;
}

int ToggleRowMark(int row) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  // A pending blank page takes a row of its own, so rows shift by one: with firstRow 10, row 3 is
  // entry 13, or entry 12 while a blank page is pending.
  const int entry = row - (b.blankPagePending ? 1 : 0) + b.firstRow;
  if (b.set.readOnly || entry < b.rangeStart || entry >= b.rangeEnd) {
    MessageBeep(0);
    return 0;
  }
  const std::size_t at = static_cast<std::size_t>(entry);
  b.set.entries[at].flags ^= kEntryMarked;
  RewriteNoteRecord(b.set, at, NotesNow());
  b.set.modified = true;
  RepaintNoteList();
  return (b.set.entries[at].flags & kEntryMarked) ? 1 : 0;
}

namespace {

LRESULT WriteParagraphField(HWND editor, DWORD field, LONG value) {
  // Numbering is a toggle, so `value` is ignored for it.
  if (field == PFM_NUMBERING) return ToggleBullets(editor);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = field;
  SendMessageA(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  // EM_GETPARAFORMAT overwrites the mask with what it found, so it is set again to write this one
  // field only.
  pf.dwMask = field;
  switch (field) {
    case PFM_ALIGNMENT: pf.wAlignment = static_cast<WORD>(value); break;
    case PFM_OFFSET: pf.dxOffset = value; break;
    case PFM_STARTINDENT: pf.dxStartIndent = value; break;
    case PFM_RIGHTINDENT: pf.dxRightIndent = value; break;
    default: break;
  }
  return SendMessageA(editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

}  // namespace

LRESULT SetParagraphFormat(HWND editor, DWORD field, LONG value) {
  const LRESULT written = WriteParagraphField(editor, field, value);
  SyncRulerWithEditor();  // the ruler shows the paragraph's new indents
  return written;
}

int NoteFormatCommand(UINT command) {
  NotesView& v = TheNotes();
  HWND focus = GetFocus();
  if (!focus || (focus != v.page.subject && focus != v.page.body)) {
    MessageBeep(0);
    return 0;
  }
  switch (command) {
    case 4133: ToggleCharEffect(focus, CFE_BOLD), UpdateStyleButtons(focus); break;
    case 4134: ToggleCharEffect(focus, CFE_ITALIC), UpdateStyleButtons(focus); break;
    case 4135: ToggleCharEffect(focus, CFE_UNDERLINE), UpdateStyleButtons(focus); break;
    case 4136: ToggleCharEffect(focus, CFE_STRIKEOUT); break;
    case 4137: SetParagraphFormat(focus, PFM_ALIGNMENT, PFA_LEFT), SetAlignmentButtons(command); break;
    case 4138: SetParagraphFormat(focus, PFM_ALIGNMENT, PFA_CENTER), SetAlignmentButtons(command); break;
    case 4139: SetParagraphFormat(focus, PFM_ALIGNMENT, PFA_RIGHT), SetAlignmentButtons(command); break;
    // Bullets exist only in the body; in the subject the command changes nothing, yet counts as
    // handled and does not beep.
    case 4140:
      if (focus == v.page.body) SetParagraphFormat(focus, PFM_NUMBERING, 0);
      break;
    case 4173:
      v.pageFlags ^= kPageLineNumbers;
      LayoutJotterPage(TRUE);
      InvalidateRect(v.pageWindow, nullptr, TRUE);
      break;
    default:
      // Commands not listed above are offered to the note tools, and only one they refuse ends in
      // the beep and 0.
      if (NoteToolsFormatCommand(focus, command)) break;
      MessageBeep(0);
      return 0;
  }
  return 1;
}

}  // namespace notes
