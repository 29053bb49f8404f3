/*
 * Puts a search box on the notes book and turns its text into a note search. The edit inside the
 * combo is subclassed: Enter starts the search, navigation keys are passed on to the notes list,
 * pages and folders, and the rest goes to the edit's previous procedure. A search fills the shared
 * search session, shows the first hit and then rebuilds the drop-down from the hits. The window
 * handles are kept for the whole module, so one box is served at a time.
 */
#include "notes/ui/NoteLookFor.h"

#include "notes/NoteSearch.h"
#include "notes/NotesStrings.h"
#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteEditorProcs.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/KTime.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"

namespace notes {

namespace {

HWND g_combo = nullptr;
HWND g_edit = nullptr;  // the edit inside the combo, where the keys go
HWND g_label = nullptr;
WNDPROC g_previous = nullptr;

// GetKeyState sets the top bit while a key is held, which makes its signed result negative.
bool Down(int key) { return GetKeyState(key) < 0; }

}  // namespace

HWND CreateNoteLookFor(HWND book) {
  const std::string label = NotesString(RID_STRING(2113));
  g_label = CreateWindowExA(0, "STATIC", label.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, book, nullptr, nullptr, nullptr);
  // A drop-down box: what is typed is looked for, and its list holds the subjects found.
  g_combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                           0, 0, 0, 200, book, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLookForEditId)), nullptr, nullptr);
  if (!g_combo) return nullptr;
  SendMessageA(g_combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  if (g_label) SendMessageA(g_label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageA(g_combo, CB_LIMITTEXT, kLookForTextLimit, 0);
  SendMessageA(g_combo, CB_SETCURSEL, 0, 0);
  // 1001 is the id Windows gives the edit inside a combo box. The combo itself does not get the
  // typing, so this child is the one to subclass.
  g_edit = GetDlgItem(g_combo, 1001);
  if (!g_edit) return nullptr;
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoteLookForWndProc)));
  return g_edit;
}

// The handle is tested on each call, so a window already destroyed is reported as null.
HWND NoteLookForEdit() { return g_edit && IsWindow(g_edit) ? g_edit : nullptr; }
HWND NoteLookForCombo() { return g_combo && IsWindow(g_combo) ? g_combo : nullptr; }
HWND NoteLookForLabel() { return g_label && IsWindow(g_label) ? g_label : nullptr; }

// The open page is committed first, and a failed commit ends the search before the session is
// touched. A search that does not return 1 leaves the drop-down as it was.
int LookForNotes(HWND edit) {
  NotesView& v = TheNotes();
  if (!CommitCurrentPage()) return 0;
  // Room for the 47 characters the box accepts and the terminating null.
  char text[kLookForTextLimit + 1] = {};
  GetWindowTextA(edit, text, sizeof text);
  NoteSearchSession& s = TheNoteSearch();
  s.request = NoteSearchRequest{};
  s.request.flags = kScopeOnOrBefore;
  s.request.subjectText = CutSearchText(text);
  const TimeValue now = CurrentTimeValue(nullptr);
  SetSearchDays(s.request, now, now);
  s.request.folders = {v.book.currentFolder};
  s.haveRequest = true;
  if (RunNoteSearch(false) != 1) return 0;
  ShowSearchHit(0, true);
  // The box's list: the subjects of the first 20 notes found.
  HWND combo = GetParent(edit);
  // Resetting a combo also clears its edit. Selecting row 0 below then puts the first listed
  // subject where the typed text was.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const auto& entries = v.book.set.entries;
  // The limit counts hits looked at, not rows added: a hit outside the index is skipped and not
  // replaced by a later one.
  for (std::size_t i = 0; i < s.hits.hits.size() && i < kLookForListed; ++i) {
    const int note = s.hits.hits[i];
    if (note < 0 || note >= static_cast<int>(entries.size())) continue;
    std::string subject = CachedSubjectOf(entries[static_cast<std::size_t>(note)]);
    if (subject.size() > 80) subject.resize(80);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(subject.c_str()));
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  RefreshNotepadWindow();
  SetFocus(edit);
  return 1;
}

LRESULT CALLBACK NoteLookForWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_KEYDOWN:
      switch (wp) {
        case VK_TAB: CycleNoteFocus(hwnd); return 0;
        case VK_RETURN: LookForNotes(hwnd); return 0;
        case VK_ESCAPE: SendMessageA(GetParent(hwnd), CB_SHOWDROPDOWN, FALSE, 0); return 0;
        default: break;
      }
      // Tested before StepCurrentNote and the plain paging below, so that Ctrl with Page Up or
      // Page Down changes the folder.
      if ((wp == VK_PRIOR || wp == VK_NEXT) && Down(VK_CONTROL) && !Down(VK_SHIFT)) {
        StepFolder(wp == VK_PRIOR ? -1 : 1);
        return 0;
      }
      if (StepCurrentNote(static_cast<int>(wp))) return 0;
      // While the drop-down is open the arrows belong to it and go on to the edit's own procedure;
      // closed, they move through the notes list.
      if ((wp == VK_UP || wp == VK_DOWN) && SendMessageA(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0)) break;
      if (wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT) {
        // The list's own keys move its current row; the focus stays here.
        if (v.list) SendMessageA(v.list, msg, wp, lp);
        SetFocus(hwnd);
        return 0;
      }
      break;
    case WM_CHAR:
      // These keys were handled at WM_KEYDOWN, but their characters still arrive. A single-line
      // edit would beep at them.
      if (wp == '\t' || wp == '\r' || wp == 27) return 0;
      break;
    case WM_DESTROY:
      // The message still goes on to the previous procedure, which does its own cleanup.
      if (hwnd == g_edit) g_edit = g_combo = nullptr;
      break;
    default:
      break;
  }
  return g_previous ? CallWindowProcA(g_previous, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace notes
