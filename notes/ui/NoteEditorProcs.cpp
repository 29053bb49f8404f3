/*
 * Window procedures for the subject and body editors, which see messages first and hand the rest
 * to the procedures they replaced. The subject's keeps the note list's row in step with the text,
 * and the body's keeps the line numbers and the ruler in step with scrolling and typing. Both
 * share the focus cycle, the right click and the stepping through notes. State is read from
 * TheNotes(), including the replaced procedures.
 */
#include "notes/ui/NoteEditorProcs.h"
#include "notes/ui/NotesToolbar.h"

#include "cardfile/ui/BookCompanionArea.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NoteRuler.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NotesView.h"
#include "platform/win/RichEdit.h"

namespace notes {

namespace {

// The key's state as of the message being handled. AltGr also reports Ctrl as down on many
// keyboard layouts.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// Falls back to DefWindowProcA while no earlier procedure is stored.
LRESULT PassSubject(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC previous = TheNotes().subjectPrevious;
  return previous ? CallWindowProcA(previous, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT PassBody(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WNDPROC previous = TheNotes().bodyPrevious;
  return previous ? CallWindowProcA(previous, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

// The body's first visible line and line count, which the line numbers beside it follow. Both lay
// out the whole text, so they are asked only while the numbers are shown: without them a key in a
// long note would cost the layout of every line before and after it.
struct BodyLines {
  LRESULT first = 0, count = 0;
  bool operator==(const BodyLines&) const = default;
};
BodyLines LinesOf(HWND body) {
  // With the numbers off both readings are equal, so callers that compare them repaint nothing.
  if (!(TheNotes().pageFlags & kPageLineNumbers)) return {};
  return {SendMessageA(body, EM_GETFIRSTVISIBLELINE, 0, 0), SendMessageA(body, EM_GETLINECOUNT, 0, 0)};
}

// A right click moves the caret to the point when nothing is selected; the page keeps the focus.
LRESULT RightClick(HWND hwnd, WPARAM wp, LPARAM lp, bool subject) {
  SetFocus(hwnd);
  CHARRANGE r{0, 0};
  SendMessageA(hwnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  // An existing selection is kept for the context menu. Otherwise the editor gets a left click at
  // the same point, which sets the caret.
  if (r.cpMin == r.cpMax) {
    if (subject) PassSubject(hwnd, WM_LBUTTONDOWN, wp, lp);
    else PassBody(hwnd, WM_LBUTTONDOWN, wp, lp);
  }
  if (TheNotes().ask.contextMenu) TheNotes().ask.contextMenu(hwnd, lp, 1);
  return 0;
}

}  // namespace

void FocusNotePane(int which) {
  const NotesView& v = TheNotes();
  SetFocus(which == 1 ? v.page.body : v.page.subject);
}

void CycleNoteFocus(HWND from) {
  const NotesView& v = TheNotes();
  // The companion pane takes its turn after the body while it is open.
  HWND companion = v.bookWindow ? card::OpenCompanionContainer(v.bookWindow) : nullptr;
  // The round goes subject, body, companion pane, list and back to the subject; a part that is
  // missing is passed over.
  if (from == v.page.subject) SetFocus(v.page.body);
  else if (from == v.page.body && companion) SetFocus(companion);
  else if ((from == v.page.body || from == companion) && v.list) SetFocus(v.list);
  else SetFocus(v.page.subject);
}

// Redraws the list row of the current note after its subject changed. Nothing happens while the
// page is being filled by code.
void SubjectTextChanged() {
  NotesView& v = TheNotes();
  if (v.fillingPage || !v.list) return;
  ClearNoteListSelection();
  // Row within the visible part: note 12 with first row 10 is row 2. Rows scrolled out of view
  // need no repaint.
  const int row = v.book.currentNote - v.book.firstRow;
  if (v.book.blankPagePending) {
    RepaintNoteListRow(0);
    return;
  }
  if (row < 0 || row >= NoteRowsPerPage()) return;
  RepaintNoteListRow(row);
}

LRESULT CALLBACK JPSubjectWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_SETFOCUS:
      v.lastFocusedEditor = hwnd;
      UpdateStyleButtons(hwnd);
      EnableBulletButton(false);
      SetAlignmentButtons(4137);
      return PassSubject(hwnd, msg, wp, lp);
    // The editor changes first, so the repainted row can show the new text. Card merges arrive
    // here too, as EM_REPLACESEL and WM_SETTEXT.
    case WM_SETTEXT: case EM_REPLACESEL: case EM_UNDO: case WM_CUT: case WM_PASTE: {
      const LRESULT r = PassSubject(hwnd, msg, wp, lp);
      SubjectTextChanged();
      return r;
    }
    case WM_KEYDOWN:
      if (CtrlDown()) {
        if (wp == VK_TAB) {
          CycleNoteFocus(hwnd);
          return 1;
        }
        if (wp == 'A') return 1;
        if ((wp == VK_PRIOR || wp == VK_NEXT || wp == VK_HOME || wp == VK_END) && StepCurrentNote(static_cast<int>(wp)))
          return 0;
        break;
      }
      // Delete produces no WM_CHAR, so the list row is refreshed here.
      if (wp == VK_DELETE) {
        const LRESULT r = PassSubject(hwnd, msg, wp, lp);
        SubjectTextChanged();
        return r ? r : 1;
      }
      if (wp == VK_PRIOR) return 1;
      if (wp == VK_NEXT || wp == VK_DOWN) {
        FocusNotePane(1);
        return 0;
      }
      break;
    case WM_CHAR: {
      // Enter moves on to the body and so puts no line break into the subject.
      if (wp == VK_RETURN) {
        FocusNotePane(1);
        return 1;
      }
      const bool ctrl = CtrlDown();
      if (ctrl && (wp == 'i' || wp == 'I' || (wp == 9 && GetKeyState('I') < 0))) {
        HWND target = v.commandTarget;
        if (target) PostMessageA(target, WM_COMMAND, 4134, 0);
        return 0;
      }
      if (ctrl && wp == 9) return 0;
      const LRESULT r = PassSubject(hwnd, msg, wp, lp);
      if (!ctrl) SubjectTextChanged();
      return r;
    }
    case WM_RBUTTONDOWN:
      return RightClick(hwnd, wp, lp, true);
    default:
      break;
  }
  return PassSubject(hwnd, msg, wp, lp);
}

LRESULT CALLBACK JPEditWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_SETFOCUS:
      v.lastFocusedEditor = hwnd;
      UpdateStyleButtons(hwnd);
      EnableBulletButton(true);
      return PassBody(hwnd, msg, wp, lp);
    case WM_VSCROLL: case WM_MOUSEWHEEL: {
      const BodyLines before = LinesOf(hwnd);
      const LRESULT r = PassBody(hwnd, msg, wp, lp);
      const BodyLines after = LinesOf(hwnd);
      // Scrolling leaves the line count as it was, so the first visible line is enough to compare.
      if (after.first != before.first) RepaintLineNumbers();
      return r;
    }
    case WM_HSCROLL: case EM_SETPARAFORMAT: {
      const LRESULT r = PassBody(hwnd, msg, wp, lp);
      // Runs after the editor has handled the message, when its new scroll position or paragraph
      // format is in place.
      if (hwnd == v.page.body) SyncRulerScroll();
      return r;
    }
    case WM_KEYDOWN: {
      if (CtrlDown()) {
        if (wp == VK_TAB) {
          CycleNoteFocus(hwnd);
          return 1;
        }
        if (wp == 'A') return 1;
        // Ctrl+Shift+Page Up and Page Down step through the notes; Ctrl+Shift+Home and End
        // select to the text's start and end, as in any text.
        if (GetKeyState(VK_SHIFT) < 0 && (wp == VK_PRIOR || wp == VK_NEXT) && StepCurrentNote(static_cast<int>(wp)))
          return 0;
      }
      const BodyLines before = LinesOf(hwnd);
      const LRESULT r = PassBody(hwnd, msg, wp, lp);
      const BodyLines after = LinesOf(hwnd);
      // Catches both a moved view and a changed count: Enter in a note of 40 lines gives 41, even
      // if the first line stays.
      if (after != before) RepaintLineNumbers();
      if (hwnd == v.page.body) SyncRulerScroll();
      return r;
    }
    case WM_CHAR: {
      const bool ctrl = CtrlDown();
      if (ctrl && wp == 9) return 0;
      const BodyLines before = LinesOf(hwnd);
      const LRESULT r = PassBody(hwnd, msg, wp, lp);
      const BodyLines after = LinesOf(hwnd);
      if (after != before) RepaintLineNumbers();
      // Control codes such as Ctrl+C, which arrives as 3, are not typing. Characters from 0x20 up
      // count even with Ctrl down, as AltGr sends them.
      if (!ctrl || wp >= 0x20) v.page.bodyTyped = true;
      if (hwnd == v.page.body) SyncRulerScroll();
      return r;
    }
    case WM_RBUTTONDOWN:
      return RightClick(hwnd, wp, lp, false);
    default:
      break;
  }
  return PassBody(hwnd, msg, wp, lp);
}

}  // namespace notes
