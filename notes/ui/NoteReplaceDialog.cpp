/*
 * Runs a modeless find and replace dialog on top of the note search. Prepare turns the dialog's
 * fields into a search request, runs it and shows the first hit; changing the find text or an
 * option such as whole word clears `prepared`, so the next button press searches afresh. Find and
 * Replace step through the subject and body of the shown note, then move to the next hit, while
 * Replace All rewrites the hits in hidden scratch editors. The request and hits live in the
 * session shared with the search dialog, the chosen editor in TheNoteReplace.
 */
#include "notes/ui/NoteReplaceDialog.h"
#include "notes/ui/FloatingNotepad.h"

#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteCardMerge.h"
#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/KTime.h"
#include "platform/sys/Modules.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"
#include "platform/win/WindowImpl.h"

#include <algorithm>

namespace notes {

namespace {

enum : int {
  kDialogId = 1051,
  kFindText = 465,
  kReplaceText = 466,
  kInSubjects = 310,
  kInBodies = 309,
  kWholeWord = 406,
  kMatchCase = 407,
  kFindNext = IDOK,
  kReplace = 467,
  kReplaceAll = 468,
  kFolderList = 12,
  kAllFolders = 318,
  kMore = 1578,
  kHelp = 3333,
};
// The controls that are enabled only while the dialog is expanded.
constexpr int kFolderPart[] = {kFolderList, kAllFolders, 365, 456, 458, 459};

// Loaded on first use and kept; a failed load is remembered as null and not tried again.
HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

std::string ItemText(HWND dialog, int id) {
  char buffer[64] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

HWND Editor(int which) { return which == 0 ? TheNotes().page.subject : TheNotes().page.body; }

// The searched text: the subject's when set, else the body's.
const std::string& SearchedText() {
  const NoteSearchRequest& r = TheNoteSearch().request;
  return r.subjectText.empty() ? r.bodyText : r.subjectText;
}

bool SameText(const std::string& a, const std::string& b, bool matchCase) {
  return QString::fromUtf8(a).compare(QString::fromUtf8(b), matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Both replace buttons need a replacement text, so an empty one cannot be used to delete
// occurrences.
void UpdateButtons(HWND dialog) {
  const bool find = !ItemText(dialog, kFindText).empty();
  const bool replacement = !ItemText(dialog, kReplaceText).empty();
  EnableWindow(GetDlgItem(dialog, kFindNext), find);
  EnableWindow(GetDlgItem(dialog, kReplace), find && replacement);
  EnableWindow(GetDlgItem(dialog, kReplaceAll), find && replacement);
}

void SetFolderPart(HWND dialog, bool expanded) {
  TheNoteSearch().expanded = expanded;
  for (int id : kFolderPart) EnableWindow(GetDlgItem(dialog, id), expanded);
  // Control 458 needs a selected folder as well as the expanded state.
  if (expanded)
    EnableWindow(GetDlgItem(dialog, 458), SendDlgItemMessageA(dialog, kFolderList, LB_GETSELCOUNT, 0, 0) > 0);
  RECT window{}, more{};
  GetWindowRect(dialog, &window);
  GetWindowRect(GetDlgItem(dialog, kMore), &more);
  // Remembers the greatest height seen, so that expanding can restore it after a collapse.
  // Collapsed, the dialog ends 8 pixels below the More button: with its top at 100 and the
  // button's bottom at 320 it is 228 high.
  static int fullHeight = 0;
  fullHeight = std::max(fullHeight, static_cast<int>(window.bottom - window.top));
  const int height = expanded ? fullHeight : static_cast<int>(more.bottom - window.top) + 8;
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER);
  SetDlgItemTextA(dialog, kMore, expanded ? "&Less <<" : "&More >>");
}

void FillReplaceRequest(HWND dialog) {
  NoteSearchSession& s = TheNoteSearch();
  NoteSearchRequest r;
  r.flags = kScopeOnOrBefore;
  if (Checked(dialog, kAllFolders)) r.flags |= kSearchAllFolders;
  // While the folder part is collapsed, the search is limited to the current note.
  if (!s.expanded) r.flags |= kSearchCurrentNote;
  const TimeValue now = CurrentTimeValue(nullptr);
  SetSearchDays(r, now, now);
  r.bodyText = CutSearchText(ItemText(dialog, kFindText));
  // The body text is set in every request; the subject text is the same string, or empty when
  // subjects are not searched, and the other functions test it for that.
  r.subjectText = Checked(dialog, kInSubjects) ? r.bodyText : std::string();
  r.replacementText = CutSearchText(ItemText(dialog, kReplaceText));
  if (Checked(dialog, kWholeWord)) r.flags |= kSearchWholeWord;
  if (Checked(dialog, kMatchCase)) r.flags |= kSearchMatchCase;
  if (!(r.flags & (kSearchAllFolders | kSearchCurrentNote))) {
    r.folders = ChosenSearchFolders(dialog);
    // With no folder chosen the search falls back to the current note.
    if (r.folders.empty()) r.flags |= kSearchCurrentNote;
  }
  s.request = r;
  s.haveRequest = true;
}

// FR_DOWN is needed because newer rich edit controls search backwards without it.
WPARAM FindFlags() {
  const std::uint16_t f = TheNoteSearch().request.flags;
  return FR_DOWN | ((f & kSearchWholeWord) ? WPARAM{FR_WHOLEWORD} : WPARAM{0}) | ((f & kSearchMatchCase) ? WPARAM{FR_MATCHCASE} : WPARAM{0});
}

// Where `text` next occurs in the editor from `from`, or -1.
LONG FindFrom(HWND editor, LONG from, const std::string& text) {
  if (text.empty()) return -1;
  // An end of -1 searches to the end of the text.
  FINDTEXTA ft{{from, -1}, text.c_str()};
  return static_cast<LONG>(SendMessageA(editor, EM_FINDTEXT, FindFlags(), reinterpret_cast<LPARAM>(&ft)));
}

// Editor positions count UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one position. Byte
// lengths would select too much.
LONG TextLength(const std::string& text) { return static_cast<LONG>(QString::fromUtf8(text).size()); }

void Select(HWND editor, LONG at, LONG length) {
  CHARRANGE r{at, at + length};
  SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  SendMessageA(editor, EM_SCROLLCARET, 0, 0);
}

// Picks the subject only when it is searched and contains the text, else the body.
void ChooseSearchEditor() {
  NoteReplaceSession& rs = TheNoteReplace();
  const NoteSearchRequest& r = TheNoteSearch().request;
  rs.editor = !r.subjectText.empty() && FindFrom(Editor(0), 0, r.subjectText) >= 0 ? 0 : 1;
}

void Prepare(HWND dialog) {
  FillReplaceRequest(dialog);
  NoteSearchSession& s = TheNoteSearch();
  if (RunNoteSearch(false) == 1) ShowSearchHit(s.hits.cursor = 0, true);
  // Set even when nothing was found, so an unchanged request is not run again at each press.
  TheNoteReplace().prepared = true;
}

// The next occurrence in the page from `from`; none: the page is stored and the note done.
bool FindInPage(LONG from) {
  NoteReplaceSession& rs = TheNoteReplace();
  const NoteSearchRequest& r = TheNoteSearch().request;
  if (r.subjectText.empty()) rs.editor = 1;
  HWND editor = Editor(rs.editor);
  const std::string& text = rs.editor == 0 ? r.subjectText : r.bodyText;
  CHARRANGE sel{};
  SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  // An occurrence that is already selected at `from` is stepped over, or the search would find it
  // again: with "cat" selected from 10 to 13 and `from` 10, it goes on at 13.
  if (sel.cpMax - sel.cpMin == TextLength(text) && sel.cpMin == from) {
    const QString selected = EditorFindText(editor).mid(sel.cpMin, sel.cpMax - sel.cpMin);
    if (selected.compare(QString::fromUtf8(text), Qt::CaseInsensitive) == 0) from = sel.cpMax;
  }
  LONG at = FindFrom(editor, from, text);
  if (at >= 0) {
    Select(editor, at, TextLength(text));
    return true;
  }
  // Once the subject has no more occurrences, the body is searched from its beginning.
  if (rs.editor == 0 && !r.bodyText.empty()) {
    at = FindFrom(Editor(1), 0, r.bodyText);
    if (at >= 0) {
      rs.editor = 1;
      SetFocus(Editor(1));
      Select(Editor(1), at, TextLength(r.bodyText));
      return true;
    }
  }
  // The search in the next note starts with the subject again when subjects are searched.
  rs.editor = r.subjectText.empty() ? 1 : 0;
  CommitCurrentPage();
  RepaintNoteList();
  RepaintPageHeader(TheNotes().pageWindow);
  return false;
}

// Tries the shown page first, then shows the next hit and picks the editor to go on in. `from`
// applies to the shown page only. At the last hit, such as cursor 2 of 3 hits, it answers false
// and the cursor stays.
bool FindNextOccurrence(LONG from) {
  if (FindInPage(from)) return true;
  NoteSearchSession& s = TheNoteSearch();
  if (s.hits.cursor + 1 >= static_cast<int>(s.hits.hits.size())) return false;
  ++s.hits.cursor;
  ShowSearchHit(s.hits.cursor, true);
  const NoteSearchRequest& r = s.request;
  TheNoteReplace().editor = !r.subjectText.empty() && FindFrom(Editor(0), 0, r.subjectText) >= 0 ? 0 : 1;
  return true;
}

void OnFindNext(HWND dialog) {
  NoteReplaceSession& rs = TheNoteReplace();
  HWND focus = GetFocus();
  if (rs.prepared) {
    HWND editor = Editor(rs.editor);
    SetFocus(editor);
    CHARRANGE sel{};
    SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    // The selection is collapsed to its end, so the search continues after the occurrence just
    // shown.
    CHARRANGE end{sel.cpMax, sel.cpMax};
    SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    if (!FindNextOccurrence(sel.cpMax)) MessageBeep(0);
  } else {
    // A fresh search begins with both carets at the start, wherever the user had left them.
    for (int e : {0, 1}) {
      CHARRANGE start{0, 0};
      SendMessageA(Editor(e), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    }
    Prepare(dialog);
    ChooseSearchEditor();
  }
  // Gives the focus back to where it was, so the user can press the button again.
  if (IsWindow(focus)) SetFocus(focus);
}

void OnReplace(HWND dialog) {
  NoteReplaceSession& rs = TheNoteReplace();
  if (!rs.prepared) Prepare(dialog);
  ChooseSearchEditor();
  const std::string text = SearchedText();
  HWND editor = Editor(rs.editor);
  CHARRANGE sel{};
  SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  // A selection of another length cannot be an occurrence, so the press first looks for one from
  // the start of the chosen editor.
  if (sel.cpMax - sel.cpMin != TextLength(text)) {
    if (!FindNextOccurrence(0)) {
      MessageBeep(0);
      return;
    }
    // The search may have moved to the other editor or to another note, so the editor and
    // selection are read again.
    editor = Editor(rs.editor);
    SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  }
  const QString selected = EditorFindText(editor).mid(sel.cpMin, sel.cpMax - sel.cpMin);
  // Equal length does not prove equal text, so the content is compared before anything is
  // overwritten.
  if (selected.compare(QString::fromUtf8(text), Qt::CaseInsensitive) != 0) {
    MessageBeep(0);
    return;
  }
  NoteSearchRequest& r = TheNoteSearch().request;
  r.replacementText = CutSearchText(ItemText(dialog, kReplaceText));
  // TRUE lets the user undo the replacement in the editor.
  SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(r.replacementText.c_str()));
  // Search on after the inserted text, which is never searched again.
  if (!FindNextOccurrence(sel.cpMin + TextLength(r.replacementText))) MessageBeep(0);
}

void ReplaceAllInHits() {
  NotesView& v = TheNotes();
  NoteSearchSession& s = TheNoteSearch();
  // The loop below reads notes from their records, so text typed on the page must be stored first.
  if (!CommitCurrentPage()) {
    MessageBeep(0);
    return;
  }
  const NoteSearchRequest r = s.request;
  const bool whole = r.flags & kSearchWholeWord, match = r.flags & kSearchMatchCase;
  // Starts at the hit being shown and leaves earlier ones alone: with cursor 2 of 5 hits, hits 2,
  // 3 and 4 are processed. A cursor of -1 starts at 0.
  for (int n = std::max(0, s.hits.cursor); n < static_cast<int>(s.hits.hits.size()); ++n) {
    const int index = s.hits.hits[static_cast<std::size_t>(n)];
    if (index < 0 || index >= static_cast<int>(v.book.set.entries.size())) continue;
    const NoteIndexEntry entry = v.book.set.entries[static_cast<std::size_t>(index)];
    // A note that cannot be read ends the run; notes already written keep their replacements.
    if (!ReadNoteRecord(v.book.set, entry, v.page.scratchSubject, v.scratchBody)) break;
    if (!r.subjectText.empty()) ReplaceAllInEditor(v.page.scratchSubject, r.subjectText, r.replacementText, whole, match);
    ReplaceAllInEditor(v.scratchBody, r.bodyText, r.replacementText, whole, match);
    // Each note is written before the next is read, because all of them pass through the same two
    // scratch editors.
    if (!WriteNoteRecord(v.book.set, static_cast<std::size_t>(index), StreamOutNote(v.page.scratchSubject),
                         StreamOutNote(v.scratchBody), NotesNow())) {
      ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
      break;
    }
  }
  for (HWND e : {v.page.subject, v.page.body}) {
    CHARRANGE start{0, 0};
    SendMessageA(e, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
  }
  ResetSearchHits(s.hits);
  // The shown note may be among those rewritten, so it is loaded again from its record.
  ShowCurrentNote();
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
}

void InitDialog(HWND dialog) {
  FillSearchFolderList(dialog);
  // The session outlives the dialog, so a state left from an earlier opening is cleared.
  TheNoteReplace().prepared = false;
  SendDlgItemMessageA(dialog, kFindText, EM_LIMITTEXT, 25, 0);
  SendDlgItemMessageA(dialog, kReplaceText, EM_LIMITTEXT, 25, 0);
  CheckDlgButton(dialog, kInSubjects, BST_CHECKED);
  CheckDlgButton(dialog, kInBodies, BST_CHECKED);
  UpdateButtons(dialog);
  // Must run while the dialog still has its full height, since SetFolderPart records that height
  // before it shrinks the window.
  SetFolderPart(dialog, false);
}

}  // namespace

NoteReplaceSession& TheNoteReplace() {
  static NoteReplaceSession session;
  return session;
}

int ShowSearchReplaceDialog() {
  NoteReplaceSession& rs = TheNoteReplace();
  if (TheNotes().book.set.readOnly || GetNoteCount() == 0) return 0;
  if (IsWindow(rs.dialog)) return 1;
  // The search dialog works on the same request and hits, so it is closed before this one opens.
  CloseNoteSearch();
  // Climbs to the outermost parent, so that a top-level window owns the dialog.
  HWND owner = TheNotes().bookWindow;
  while (owner && GetParent(owner)) owner = GetParent(owner);
  rs.dialog = CreateDialogParamA(Texts(), MAKEINTRESOURCEA(kDialogId), owner, SearchReplaceNoteDlgProc, 0);
  if (rs.dialog) ShowWindow(rs.dialog, SW_SHOW);
  return 1;
}

INT_PTR CALLBACK SearchReplaceNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  NoteReplaceSession& rs = TheNoteReplace();
  switch (msg) {
    case WM_INITDIALOG:
      InitDialog(dialog);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      switch (id) {
        case kFindText:
          if (code == EN_CHANGE) {
            const bool matchCase = TheNoteSearch().request.flags & kSearchMatchCase;
            // Only a real difference calls for a new search; a change of case alone keeps the hits
            // unless case is matched.
            if (rs.prepared && !SameText(ItemText(dialog, kFindText), SearchedText(), matchCase)) rs.prepared = false;
            UpdateButtons(dialog);
          }
          return 1;
        case kReplaceText:
          if (code == EN_CHANGE) {
            // The replacement does not affect which notes are found, so it is stored without
            // clearing `prepared`.
            TheNoteSearch().request.replacementText = CutSearchText(ItemText(dialog, kReplaceText));
            UpdateButtons(dialog);
          }
          return 1;
        case kWholeWord:
        case kMatchCase:
          rs.prepared = false;
          return 1;
        case kFolderList:
          if (code == LBN_SELCHANGE) {
            const LRESULT rows = SendDlgItemMessageA(dialog, kFolderList, LB_GETCOUNT, 0, 0);
            const LRESULT selected = SendDlgItemMessageA(dialog, kFolderList, LB_GETSELCOUNT, 0, 0);
            // The box follows the list: it is ticked only when the list has rows and all of them
            // are selected.
            CheckDlgButton(dialog, kAllFolders, rows > 0 && selected == rows ? BST_CHECKED : BST_UNCHECKED);
            EnableWindow(GetDlgItem(dialog, 458), selected > 0);
            rs.prepared = false;
          }
          return 1;
        case kAllFolders: {
          // The new state is worked out and set here: the opposite of the present one, then
          // applied to every row, which is what -1 means to LB_SETSEL.
          const bool all = !Checked(dialog, kAllFolders);
          CheckDlgButton(dialog, kAllFolders, all ? BST_CHECKED : BST_UNCHECKED);
          SendDlgItemMessageA(dialog, kFolderList, LB_SETSEL, all, -1);
          rs.prepared = false;
          return 1;
        }
        case kInSubjects:
          rs.prepared = false;
          return 1;
        case kMore:
          SetFolderPart(dialog, !TheNoteSearch().expanded);
          rs.prepared = false;
          return 1;
        case kFindNext:
          OnFindNext(dialog);
          return 1;
        case kReplace:
          OnReplace(dialog);
          return 1;
        case kReplaceAll:
          // Prepare reads the dialog's controls, so it must come before the dialog is destroyed;
          // the replacing itself needs only the stored request.
          if (!rs.prepared) Prepare(dialog);
          CloseSearchReplaceDialog();
          ReplaceAllInHits();
          return 1;
        case IDCANCEL:
          CloseSearchReplaceDialog();
          return 1;
        case kHelp:
          if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(4129);
          return 1;
        default:
          return 1;
      }
    }
    case WM_CLOSE:
      CloseSearchReplaceDialog();
      return 1;
    case WM_HELP:
      if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(4129);
      return 1;
    default:
      return 0;
  }
}

void CloseSearchReplaceDialog() {
  NoteReplaceSession& rs = TheNoteReplace();
  HWND dialog = rs.dialog;
  if (!IsWindow(dialog)) {
    rs.dialog = nullptr;
    return;
  }
  // Read before the window is destroyed, since its fields are gone afterwards.
  TheNoteSearch().request.replacementText = CutSearchText(ItemText(dialog, kReplaceText));
  // Cleared before DestroyWindow, so code that runs during the destruction no longer finds the
  // dialog in the session.
  rs.dialog = nullptr;
  DestroyWindow(dialog);
  for (HWND e : {TheNotes().page.subject, TheNotes().page.body}) {
    if (!IsWindow(e)) continue;
    CHARRANGE sel{};
    SendMessageA(e, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    // Collapses each selection to its start, so the last occurrence does not stay highlighted,
    // where the next key typed would overwrite it.
    CHARRANGE start{sel.cpMin, sel.cpMin};
    SendMessageA(e, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
  }
  CheckEmptyFolderPage();
}

// Replaces each occurrence from the start of the editor on; true when at least one was replaced.
bool ReplaceAllInEditor(HWND editor, const std::string& text, const std::string& replacement, bool wholeWord,
                        bool matchCase) {
  if (text.empty()) return false;
  const WPARAM flags = FR_DOWN | (wholeWord ? WPARAM{FR_WHOLEWORD} : WPARAM{0}) | (matchCase ? WPARAM{FR_MATCHCASE} : WPARAM{0});
  const LONG length = TextLength(text), inserted = TextLength(replacement);
  bool any = false;
  for (LONG from = 0;;) {
    FINDTEXTA ft{{from, -1}, text.c_str()};
    const LONG at = static_cast<LONG>(SendMessageA(editor, EM_FINDTEXT, flags, reinterpret_cast<LPARAM>(&ft)));
    if (at < 0) break;
    CHARRANGE r{at, at + length};
    SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    SendMessageA(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
    // Continues behind the inserted text, or a replacement containing the search text would never
    // end. Replacing "a" by "aa" in "aba" finds 0, goes on at 2, finds 3, goes on at 5 and leaves
    // "aabaa".
    from = at + inserted;
    any = true;
  }
  return any;
}

// For the message loop, before it translates and dispatches: it gives open modeless dialogs their
// keys, such as Tab and Enter. An answer of 1 means the message has been handled and must not be
// dispatched again.
int RunMessageFilter(MSG* msg) {
  for (HWND dialog : {FillFieldDialog(), InsertFieldDialog(), TheNoteReplace().dialog, TheNoteSearch().dialog})
    if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, msg)) return 1;
  return 0;
}

void CloseNoteTools() {
  CloseMergeTools();
  CloseNotepadWindow(true);
  CloseSearchReplaceDialog();
  // Sends the search dialog its own cancel command, so it closes the same way as when the user
  // cancels it.
  if (IsWindow(TheNoteSearch().dialog)) SendMessageA(TheNoteSearch().dialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace notes
