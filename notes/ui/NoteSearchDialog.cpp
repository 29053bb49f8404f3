/*
 * Runs the modeless note search box and walks through what it found. Find turns the controls into
 * a request; if the request differs from the last one, or no hits are left, RunNoteSearch builds a
 * new hit list, otherwise the present list is walked. FindNextHit tries the current page first,
 * then steps to another hit, asking before it wraps, and ShowSearchHit opens that note and selects
 * the text. Request, hits and cursor live in the one session behind TheNoteSearch, which outlasts
 * the box. Hits are indexes into the notebook's entries, so moves, insertions and deletions of
 * notes have to be reported here.
 */
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/FloatingNotepad.h"

#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"
#include "platform/win/WindowImpl.h"

#include <algorithm>

namespace notes {

namespace {

// These numbers must match the controls of dialog 4501 in the text library; the procedure and the
// helpers find the controls by them.
enum : int {
  kDialogId = 4501,
  kBodyText = 309,
  kSubjectText = 310,
  kFolderList = 12,
  kScopeCombo = 13,
  kFirstLabel = 313,
  kFirstDate = 314,
  kSecondLabel = 315,
  kSecondDate = 316,
  kFind = 317,
  kAllFolders = 318,
  kWholeWord = 406,
  kMatchCase = 407,
  kMore = 1578,
  kHelp = 3333,
};
// The controls of the expanded part (458 with the folder selection).
constexpr int kExpandedPart[] = {kSubjectText, kFolderList, kScopeCombo, kFirstLabel, kFirstDate, kSecondLabel,
                                 kSecondDate, kAllFolders, 456, 459, 365, 458};

enum : unsigned {
  kStrBefore = RID_STRING(2277),
  kStrBetween = RID_STRING(2275),
  kStrAfter = RID_STRING(2276),
  kStrFrom = RID_STRING(2415),  // 5450 is the card server's selection keyword
  kStrTo = RID_STRING(5451),
  kMsgNoHits = RID_STRING(2316),
  kMsgWrapHits = RID_STRING(2348),
  kMsgWrapNote = RID_STRING(2412),
  kStrEnd = RID_STRING(1632),
  kStrStart = RID_STRING(2414),
};

// Loaded once and kept, as the box's template comes from it.
HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

// Takes off one trailing colon, so that the label strings can also serve as rows of the scope
// list.
std::string Stripped(std::string s) {
  if (!s.empty() && s.back() == ':') s.pop_back();
  return s;
}

std::string ItemText(HWND dialog, int id) {
  char buffer[256] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Only spaces count as blank, so a tab character is taken as text to find.
bool HasNonBlank(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

// The rows follow the order in which InitDialog adds them: before, between, after. No selection
// (-1) falls to on or before.
int ScopeOfItem(LRESULT item) { return item == 1 ? kScopeBetween : item == 2 ? kScopeOnOrAfter : kScopeOnOrBefore; }

void SetScopeLabels(HWND dialog, int scope) {
  std::string first = scope == kScopeBetween ? NotesString(kStrFrom)
                      : scope == kScopeOnOrAfter ? NotesString(kStrAfter) : NotesString(kStrBefore);
  // The ampersand makes the label's first letter its Alt key. The second label and date show just
  // for a range between two days.
  first.insert(0, "&");
  SetDlgItemTextA(dialog, kFirstLabel, first.c_str());
  SetDlgItemTextA(dialog, kSecondLabel, ("&" + NotesString(kStrTo)).c_str());
  const int show = scope == kScopeBetween ? SW_SHOW : SW_HIDE;
  ShowWindow(GetDlgItem(dialog, kSecondLabel), show);
  ShowWindow(GetDlgItem(dialog, kSecondDate), show);
}

void UpdateFindEnable(HWND dialog) {
  // Text in either field is enough.
  const bool text = HasNonBlank(ItemText(dialog, kBodyText)) || HasNonBlank(ItemText(dialog, kSubjectText));
  EnableWindow(GetDlgItem(dialog, kFind), text);
}

void UpdateFolderState(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFolderList);
  const LRESULT rows = SendMessageA(list, LB_GETCOUNT, 0, 0);
  const LRESULT selected = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  // An empty list must not count as fully selected, hence the test for rows above 0.
  CheckDlgButton(dialog, kAllFolders, rows > 0 && selected == rows ? BST_CHECKED : BST_UNCHECKED);
  // The subject field is usable only in the expanded box with at least one folder selected.
  const bool any = selected > 0 && TheNoteSearch().expanded;
  EnableWindow(GetDlgItem(dialog, 458), any);
  EnableWindow(GetDlgItem(dialog, kSubjectText), any);
}

// Collapsed, the box shows its first part only (up to the More button).
void SetExpanded(HWND dialog, bool expanded) {
  NoteSearchSession& s = TheNoteSearch();
  // Stored first because UpdateFolderState reads it.
  s.expanded = expanded;
  // The controls beyond the cut edge are disabled as well, or the Tab key would still reach them
  // out of sight. When expanding, UpdateFolderState then disables the subject field again if no
  // folder is selected.
  for (int id : kExpandedPart) EnableWindow(GetDlgItem(dialog, id), expanded);
  if (expanded) UpdateFolderState(dialog);
  RECT window{}, more{};
  GetWindowRect(dialog, &window);
  GetWindowRect(GetDlgItem(dialog, kMore), &more);
  // Remembers the tallest height seen. InitDialog's first call collapses the box from its full
  // size, and that is when the height for later expanding is recorded.
  static int fullHeight = 0;
  if (!fullHeight || expanded) fullHeight = std::max(fullHeight, static_cast<int>(window.bottom - window.top));
  // Collapsed, the box ends 8 pixels below the More button: with the window's top at 100 and the
  // button's bottom at 260 the height is 168.
  const int height = expanded ? fullHeight : static_cast<int>(more.bottom - window.top) + 8;
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER);
  SetDlgItemTextA(dialog, kMore, expanded ? "&Less <<" : "&More >>");
}

// The request the box describes; false (with a beep) when the dates are the wrong way round.
bool ReadCriteria(HWND dialog, NoteSearchRequest& r) {
  const int scope = ScopeOfItem(SendDlgItemMessageA(dialog, kScopeCombo, CB_GETCURSEL, 0, 0));
  const auto first = static_cast<TimeValue>(SendDlgItemMessageA(dialog, kFirstDate, DCM_GETVALUE, 0, 0));
  const auto second = static_cast<TimeValue>(SendDlgItemMessageA(dialog, kSecondDate, DCM_GETVALUE, 0, 0));
  r = NoteSearchRequest{};
  // The scope is the base value of the flags, and the options are added to it with OR, so it has
  // to be assigned first.
  r.flags = static_cast<std::uint16_t>(scope);
  SetSearchDays(r, first, second);
  // The order of the days matters for a range alone; with the other scopes the second date is
  // hidden.
  if (scope == kScopeBetween && r.fromTime > r.toTime) {
    MessageBeep(0);
    return false;
  }
  if (IsDlgButtonChecked(dialog, kAllFolders) == BST_CHECKED) r.flags |= kSearchAllFolders;
  if (IsDlgButtonChecked(dialog, kWholeWord) == BST_CHECKED) r.flags |= kSearchWholeWord;
  if (IsDlgButtonChecked(dialog, kMatchCase) == BST_CHECKED) r.flags |= kSearchMatchCase;
  // The collapsed box searches the current note and ignores the subject text, even if one was
  // typed while it was expanded.
  if (!TheNoteSearch().expanded) r.flags |= kSearchCurrentNote;
  r.bodyText = CutSearchText(ItemText(dialog, kBodyText));
  r.subjectText = TheNoteSearch().expanded ? CutSearchText(ItemText(dialog, kSubjectText)) : std::string();
  // The folder list is read just when neither wider nor narrower scope is set; with no folder
  // chosen the search falls back to the current note.
  if (!(r.flags & (kSearchAllFolders | kSearchCurrentNote))) {
    r.folders = ChosenSearchFolders(dialog);
    if (r.folders.empty()) r.flags |= kSearchCurrentNote;
  }
  return true;
}

// The selected text of the focused editor, to look for.
std::string FocusedSelection() {
  HWND focus = GetFocus();
  char cls[64] = {};
  if (!focus || !GetClassNameA(focus, cls, sizeof cls)) return {};
  // Only edit controls answer EM_GETSEL, so the focus on a list or button gives no text.
  if (std::string(cls) != RICHEDIT_CLASSA && std::string(cls) != "Edit") return {};
  DWORD start = 0, end = 0;
  SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end <= start) return {};
  std::string all = EditorPlainText(focus);
  QString text = hv::ToQt(all.c_str());
  // The rich edit counts a line break as one position, so each pair is folded to one character
  // before the selection's offsets are applied; otherwise every earlier line would move the pick
  // by one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::string picked = hv::FromQt(text.mid(start, end - start));
  if (picked.size() > 80) picked.resize(80);
  while (!picked.empty() && (static_cast<unsigned char>(picked.back()) & 0xC0) == 0x80) picked.pop_back();
  if (!picked.empty() && static_cast<unsigned char>(picked.back()) >= 0xC0) picked.pop_back();
  return picked;
}

void InitDialog(HWND dialog) {
  NoteSearchSession& s = TheNoteSearch();
  // Taken while the focus is still in the editor; once the box is shown the focus moves into it.
  const std::string picked = FocusedSelection();
  const TimeValue now = CurrentTimeValue(nullptr);
  SendDlgItemMessageA(dialog, kFirstDate, DCM_SETVALUE, 0, static_cast<LPARAM>(now));
  SendDlgItemMessageA(dialog, kSecondDate, DCM_SETVALUE, 0, static_cast<LPARAM>(now));
  // ScopeOfItem relies on this order of rows.
  for (unsigned id : {kStrBefore, kStrBetween, kStrAfter})
    SendDlgItemMessageA(dialog, kScopeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Stripped(NotesString(id)).c_str()));
  SendDlgItemMessageA(dialog, kScopeCombo, CB_SETCURSEL, 0, 0);
  SetScopeLabels(dialog, kScopeOnOrBefore);
  FillSearchFolderList(dialog);
  SendDlgItemMessageA(dialog, kBodyText, EM_LIMITTEXT, kSearchTextChars, 0);
  SendDlgItemMessageA(dialog, kSubjectText, EM_LIMITTEXT, kSearchTextChars, 0);
  SetDlgItemTextA(dialog, kBodyText, picked.c_str());
  SendDlgItemMessageA(dialog, kBodyText, EM_SETSEL, 0, -1);
  EnableWindow(GetDlgItem(dialog, kFind), !picked.empty());
  s.expanded = true;
  // The box opens collapsed, and this call also measures its full height.
  SetExpanded(dialog, false);
}

void OnFind(HWND dialog) {
  NoteSearchSession& s = TheNoteSearch();
  // The wrap question belongs to the main window and not to this box, so Find can still be pressed
  // while the question is up; a second search under it is refused.
  if (s.askingWrap) {
    MessageBeep(0);
    return;
  }
  NoteSearchRequest fresh;
  const bool read = ReadCriteria(dialog, fresh);
  // Unchanged criteria walk the hits; with none to walk the search runs again and says so,
  // rather than closing the box on nothing.
  if (read && s.haveRequest && SameCriteria(fresh, s.request) && !s.hits.hits.empty()) {
    // The collapsed box stays open and steps on with each press, disabled meanwhile so that a
    // click can't start another step. The expanded one closes and shows the list from its first
    // hit.
    if (!s.expanded) {
      EnableWindow(dialog, FALSE);
      FindNextHit(true);
      EnableWindow(dialog, TRUE);
    } else {
      CloseNoteSearch();
      ShowSearchHits();
    }
    return;
  }
  if (!read) return;
  s.request = fresh;
  // From here on FindNextHit has something to repeat, even after the box is closed.
  s.haveRequest = true;
  EnableWindow(dialog, FALSE);
  const int found = RunNoteSearch(false);
  // Messages may run during the search, such as the one for no hits, so the window is checked
  // before it is used again.
  if (IsWindow(dialog)) EnableWindow(dialog, TRUE);
  if (s.expanded && found == 1) {
    CloseNoteSearch();
    ShowSearchHits();
  }
}

bool AskWrap(bool toLast) {
  NoteSearchSession& s = TheNoteSearch();
  // The message speaks of the note or of the hits, depending on what was searched.
  std::string text = NotesString(s.request.flags & kSearchCurrentNote ? kMsgWrapNote : kMsgWrapHits);
  // The two inserts fill the placeholders in turn: wrapping to the last hit names the start first
  // and then the end, wrapping to the first hit the other way round.
  const std::string inserts[2] = {NotesString(toLast ? kStrStart : kStrEnd), NotesString(toLast ? kStrEnd : kStrStart)};
  for (const std::string& insert : inserts) {
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, insert);
  }
  s.askingWrap = true;
  bool yes = false;
  // A callback, when set, answers in place of the message box. The flag around both lets OnFind
  // know that a question is open.
  if (s.askWrap) {
    yes = s.askWrap(text);
  } else {
    HWND owner = TheNotes().bookWindow;
    while (owner && GetParent(owner)) owner = GetParent(owner);
    yes = MessageBoxA(owner, text.c_str(), NotesString(RID_STRING(45)).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
  s.askingWrap = false;
  return yes;
}

}  // namespace

QString EditorFindText(HWND editor) {
  const LRESULT n = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
  std::string buffer(static_cast<std::size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
  TEXTRANGEA range{{0, -1}, buffer.data()};
  SendMessageA(editor, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  QString text = hv::ToQt(buffer.c_str());
  // One character replaces one, so an index in this string is also a position in the editor, and
  // FindHitInPage can select a match without converting it.
  text.replace(u'\r', u'\n');
  return text;
}

void FillSearchFolderList(HWND dialog) {
  const auto& folders = TheNotes().book.set.folders;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // Deleted folders are skipped, so rows and folder indexes drift apart; the item data holds the
    // real index. With folder 1 of 0, 1, 2 deleted, 0 and 2 are the indexes kept.
    if (folders[i].flags & kFolderDeleted) continue;
    const LRESULT row = SendDlgItemMessageA(dialog, kFolderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folders[i].name.c_str()));
    SendDlgItemMessageA(dialog, kFolderList, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(i));
  }
}

std::vector<int> ChosenSearchFolders(HWND dialog) {
  std::vector<int> folders;
  HWND list = GetDlgItem(dialog, kFolderList);
  const LRESULT rows = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < rows; ++row)
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0)
      folders.push_back(static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
  return folders;
}

// Makes hit `n` the current note and selects its first occurrence.
namespace {

// The floating Notepad lists the new hits: drawn again when it shows, else opened.
void ShowNotepadWithHits() {
  // A visible Notepad is redrawn and a missing one opened; one that exists but is hidden is left
  // as it is.
  HWND pad = FloatingNotepadWindow();
  if (pad && IsWindowVisible(pad)) RefreshNotepadWindow();
  else if (!pad) ToggleNotepad();
}

}  // namespace

void ShowSearchHit(int n, bool forward) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  NoteSearchSession& s = TheNoteSearch();
  // The page being edited is committed before another note takes its place; if that fails, the
  // view stays where it is.
  if (!CommitCurrentPage()) return;
  if (n < 0 || n >= static_cast<int>(s.hits.hits.size())) return;
  const int index = s.hits.hits[static_cast<std::size_t>(n)];
  // Checked because the number was stored at search time and the entries may have changed since.
  if (index < 0 || index >= static_cast<int>(b.set.entries.size())) return;
  const int folder = FindFolderById(b.set, b.set.entries[static_cast<std::size_t>(index)].folderId);
  if (folder < 0) return;
  if (folder != b.currentFolder && !SwitchNoteFolder(folder, true)) return;
  RecountNotes(b);
  // Set after the folder switch and the recount, so that the hit has the last word on which note
  // is current.
  b.currentNote = index;
  b.blankPagePending = false;
  const int rows = NoteRowsPerPage();
  // Scrolls only when the note is off the visible rows, and then puts it on the last one: with 10
  // rows and note 25 the first row becomes 16. It never goes above the start of the range.
  if (b.currentNote < b.firstRow || b.currentNote >= b.firstRow + rows) b.firstRow = std::max(b.rangeStart, b.currentNote - rows + 1);
  ShowCurrentNote();
  RepaintPageHeader(v.pageWindow);
  RepaintNoteList();
  // Updated before the Notepad is redrawn, so that it has the new position to go by.
  s.hits.listPosition = n;
  RefreshNotepadWindow();
  // Restarted, because the editors now hold another page and the old selection says nothing about
  // it.
  FindHitInPage(forward, true);
}

NoteSearchSession& TheNoteSearch() {
  static NoteSearchSession session;
  return session;
}

int OpenNoteSearch() {
  NoteSearchSession& s = TheNoteSearch();
  if (!CommitCurrentPage()) return 0;
  CheckEmptyFolderPage();
  // Also false for the null handle of a closed box; an open one is brought forward with its
  // entries intact.
  if (IsWindow(s.dialog)) {
    ShowWindow(s.dialog, SW_SHOW);
    SetActiveWindow(s.dialog);
    return 1;
  }
  // With no notes there is nothing to search: the command counts as handled, but no box opens.
  if (TheNotes().book.set.entries.empty()) return 1;
  // Must come before the box is created, as a dialog with an unregistered control class fails to
  // open.
  RegisterDateControlClasses();
  HWND owner = TheNotes().bookWindow;
  while (owner && GetParent(owner)) owner = GetParent(owner);
  s.dialog = CreateDialogParamA(Texts(), MAKEINTRESOURCEA(kDialogId), owner, SearchNoteDlgProc, 0);
  if (s.dialog) ShowWindow(s.dialog, SW_SHOW);
  return 1;
}

INT_PTR CALLBACK SearchNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      InitDialog(dialog);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      switch (id) {
        case kFolderList:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            UpdateFindEnable(dialog);
            UpdateFolderState(dialog);
          }
          return 1;
        case kScopeCombo:
          if (code == CBN_SELCHANGE || code == CBN_DBLCLK)
            SetScopeLabels(dialog, ScopeOfItem(SendDlgItemMessageA(dialog, kScopeCombo, CB_GETCURSEL, 0, 0)));
          return 1;
        case kBodyText:
        case kSubjectText:
          if (code == EN_CHANGE) UpdateFindEnable(dialog);
          return 1;
        case kAllFolders: {
          // Takes the present check as the state before the click and applies the opposite to all
          // rows (-1). Selecting rows from code sends no notification, so both updates are called
          // here, and the second sets the check from the selection.
          const bool all = IsDlgButtonChecked(dialog, kAllFolders) != BST_CHECKED;
          SendDlgItemMessageA(dialog, kFolderList, LB_SETSEL, all, -1);
          UpdateFindEnable(dialog);
          UpdateFolderState(dialog);
          return 1;
        }
        case kMore:
          SetExpanded(dialog, !TheNoteSearch().expanded);
          return 1;
        case kFind:
          OnFind(dialog);
          return 1;
        case IDCANCEL:
          CloseNoteSearch();
          return 1;
        case kHelp:
          if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(4104);
          return 1;
        default:
          return 1;
      }
    }
    // The box is modeless, so it is destroyed through CloseNoteSearch and not ended with
    // EndDialog.
    case WM_CLOSE:
      CloseNoteSearch();
      return 1;
    case WM_HELP:
      if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(4104);
      return 1;
    default:
      return 0;
  }
}

void CloseNoteSearch() {
  NoteSearchSession& s = TheNoteSearch();
  HWND dialog = s.dialog;
  // Cleared before the window goes, so messages sent during its destruction find no open box.
  // Request and hits stay, and Find Next works on without the box.
  s.dialog = nullptr;
  if (IsWindow(dialog)) DestroyWindow(dialog);
}

// Gives 1 when notes were found and -1 when none were. Old hits are dropped before the search, so
// an empty result leaves nothing to walk.
int RunNoteSearch(bool show) {
  NoteSearchSession& s = TheNoteSearch();
  NotesBook& b = TheNotes().book;
  ResetSearchHits(s.hits);
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  s.hits.hits = SearchNotes(b, s.request);
  SetCursor(previous);
  s.hits.cursor = s.hits.listPosition = 0;
  if (s.hits.hits.empty()) {
    ShowNotesMessage(kMsgNoHits, {}, MB_ICONWARNING | MB_OK);
    // A Notepad that is open would have no hits to list, so it is toggled away.
    if (FloatingNotepadWindow()) ToggleNotepad();
    return -1;
  }
  if (show) {
    ShowNotepadWithHits();
    FindHitInPage(true, true);
  }
  return 1;
}

int FindHitInPage(bool forward, bool restart) {
  NotesView& v = TheNotes();
  NoteSearchSession& s = TheNoteSearch();
  // The order matters: searchEditor is 0 for the subject and 1 for the body, and indexes this
  // array.
  HWND editors[2] = {v.page.subject, v.page.body};
  if (!IsWindow(editors[0]) || !IsWindow(editors[1])) return -1;
  const NoteTexts page{EditorFindText(editors[0]), EditorFindText(editors[1])};
  CHARRANGE selection{0, 0};
  const int editor = std::clamp(s.hits.searchEditor, 0, 1);
  // The selection in the editor searched last is where the next search goes on from; restart tells
  // the search not to continue there.
  SendMessageA(editors[editor], EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const auto found =
      FindOccurrenceInPage(page, s.request, forward, restart, editor, selection.cpMin, selection.cpMax);
  if (!found) return -1;
  // Remembered so that the next call continues in this editor.
  s.hits.searchEditor = found->editor;
  HWND target = editors[found->editor];
  // The focus goes first, since a rich edit normally hides its selection while it lacks the focus.
  if (GetFocus() != target) SetFocus(target);
  CHARRANGE pick{found->start, found->end};
  SendMessageA(target, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&pick));
  SendMessageA(target, EM_SCROLLCARET, 0, 0);
  return 1;
}

int FindNextHit(bool forward) {
  NoteSearchSession& s = TheNoteSearch();
  if (!s.haveRequest) return 0;
  // Further occurrences in the open note come before the next hit; the cursor moves when the page
  // has no more.
  if (FindHitInPage(forward, false) == 1) return 1;
  const HitStep step = StepHitCursor(s.hits, forward);
  if (step == HitStep::None) return 0;
  if (step != HitStep::Show) {
    const bool yes = AskWrap(step == HitStep::AskWrapToLast);
    // The answer is passed on in both cases, as the hit list keeps the cursor; after a no the
    // current note stays open.
    AnswerWrap(s.hits, step, yes);
    if (!yes) return 0;
  }
  ShowSearchHit(s.hits.cursor, forward);
  return 1;
}

void ShowSearchHits() {
  NoteSearchSession& s = TheNoteSearch();
  ShowNotepadWithHits();
  // Walking begins at the first hit again, wherever an earlier walk had stopped.
  s.hits.cursor = s.hits.listPosition = 0;
  if (!s.hits.hits.empty()) ShowSearchHit(0, true);
}

void NoteMovedForSearch(int oldIndex, int newIndex) { AdjustSearchHits(TheNoteSearch().hits.hits, oldIndex, newIndex); }
// A note inserted at 3 pushes the old entry 3 to 4, so the bound passed is 2, the last index that
// stays put.
void NoteInsertedForSearch(int index) { ShiftSearchHits(TheNoteSearch().hits.hits, index - 1, 1); }
void NoteDeletedForSearch(int index) {
  NoteSearchSession& s = TheNoteSearch();
  // The deleted note's hit must go before the others shift. With hits 4 and 5 and note 4 deleted,
  // 5 becomes 4; shifting first would leave two 4s, and the wrong one could be dropped.
  DropSearchHit(s.hits, index);
  ShiftSearchHits(s.hits.hits, index, -1);
}

void ForgetNoteSearch() {
  NoteSearchSession& s = TheNoteSearch();
  // Only the hits go. The request stays, and as the list is then empty, Find with the same
  // criteria searches afresh.
  ResetSearchHits(s.hits);
}

}  // namespace notes
