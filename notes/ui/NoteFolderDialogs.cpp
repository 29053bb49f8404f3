/*
 * Runs the folder dialogs and the commands that open them, and files, moves or copies notes
 * between folders, also when they are dropped on one. A dialog edits a working list held in
 * g_dialog, and the book changes only when OK applies it. Commands store the open page first, run
 * the modal box, act on its answer and then refresh the tabs, list and page. List rows leave out
 * deleted folders, so a row must be turned into a folder index before it is used on the set.
 */
#include "notes/ui/NoteFolderDialogs.h"

#include "notes/NoteFolderEdits.h"
#include "notes/NotesStrings.h"
#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/sys/Modules.h"
#include "platform/win/Dialogs.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace notes {

namespace {

constexpr int kNameEdit = 11, kFolderList = 12, kSortByName = 383;
constexpr int kAddOrRename = 302, kDeleteButton = 304, kFileButton = 300, kUp = 463, kDown = 464;
constexpr unsigned kStrRenameCaption = RID_STRING(2278), kStrRenameButton = RID_STRING(2279);
constexpr unsigned kMsgDeleteFolder = RID_STRING(2324), kMsgLastFolder = RID_STRING(2326);

// The one folder dialog running: its working list and what it was opened for.
struct FolderDialogState {
  // Edits stay in this copy until OK; Cancel drops it and leaves the book as it was.
  WorkingFolderList list;
  bool adding = false;
  bool sortChecked = false;
  int helpTopic = 0;
};
// Empty whenever no dialog is running. The dialog procedures test it before they use the list, and
// reset it before EndDialog.
std::optional<FolderDialogState> g_dialog;
// The scope ticked when the move box was last confirmed: 350 the current note, 352 the rows chosen
// in the list, 351 and 353 the two forms of the bool overload of MoveNotesToFolder. It lives
// outside g_dialog because it is read after the box has closed.
int g_commandOption = 350;

HINSTANCE Texts() {
  // Loaded on the first call, and the handle is kept for later ones.
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

void CentreOnScreen(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  // Half of the space left over goes on each side: a box 400 wide on a screen 1920 wide starts at
  // 760.
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

std::string ItemText(HWND dialog, int id) {
  // Holds 63 characters and the terminator; a longer text is cut.
  char buf[64] = {};
  GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return buf;
}

int SelectedRow(HWND dialog) { return static_cast<int>(SendDlgItemMessageA(dialog, kFolderList, LB_GETCURSEL, 0, 0)); }

// List box 12 filled from the working list, `row` selected (-1: the current folder's row).
void FillFolderDialogList(HWND dialog, int row, int helpTopic) {
  const NotesBook& b = TheNotes().book;
  // Starts a fresh state with every flag cleared, so a dialog must set its own flags, such as
  // `adding`, after this call.
  g_dialog = FolderDialogState{MakeWorkingFolderList(b.set)};
  g_dialog->helpTopic = helpTopic;
  SendDlgItemMessageA(dialog, kFolderList, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : ListedFolderNames(g_dialog->list))
    SendDlgItemMessageA(dialog, kFolderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (row < 0) row = FolderIndexToRow(b.set.folders, b.currentFolder);
  SendDlgItemMessageA(dialog, kFolderList, LB_SETCURSEL, static_cast<WPARAM>(std::max(0, row)), 0);
  // Not every template has both buttons, hence the test of the handle. FolderEditDlgProc enables
  // 302 again once the name is acceptable.
  for (int id : {kAddOrRename, 303})
    if (HWND w = GetDlgItem(dialog, id)) EnableWindow(w, FALSE);
  CentreOnScreen(dialog);
}

void RefillList(HWND dialog, int select) {
  SendDlgItemMessageA(dialog, kFolderList, LB_RESETCONTENT, 0, 0);
  const auto names = ListedFolderNames(g_dialog->list);
  for (const std::string& name : names)
    SendDlgItemMessageA(dialog, kFolderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (!names.empty())
    SendDlgItemMessageA(dialog, kFolderList, LB_SETCURSEL,
                        static_cast<WPARAM>(std::clamp(select, 0, static_cast<int>(names.size()) - 1)), 0);
}

void UpdateFolderNameButtons(HWND dialog) {
  const bool ok = IsAcceptableFolderName(g_dialog->list, ItemText(dialog, kNameEdit));
  const bool listed = SendDlgItemMessageA(dialog, kFolderList, LB_GETCOUNT, 0, 0) > 0;
  // Renaming also needs a row to rename, while adding works on an empty list.
  EnableWindow(GetDlgItem(dialog, kAddOrRename), ok && (g_dialog->adding || listed));
}

void ShowHelp() {
  if (g_dialog && TheNotes().ask.showHelp) TheNotes().ask.showHelp(g_dialog->helpTopic);
}

// Common messages of every folder dialog: help and Cancel. True when taken.
bool CommonCommand(HWND dialog, int id) {
  if (id == 3333) {
    ShowHelp();
    return true;
  }
  if (id == IDCANCEL) {
    g_dialog.reset();
    // Every caller takes a negative answer, or one that is not positive, as nothing to do.
    EndDialog(dialog, -1);
    return true;
  }
  return false;
}

// OK of the add, rename and delete boxes: apply, then answer 1 (the current folder changed: 2).
void ApplyAndEnd(HWND dialog) {
  NotesView& v = TheNotes();
  const bool sort = g_dialog->sortChecked;
  // A negative result means the changes could not be applied and ends the box with -1, as Cancel
  // does; 0 becomes 1 and 1 becomes 2. The list is needed here, so the state is reset only
  // afterwards.
  const int changed = ApplyFolderChanges(v.book, g_dialog->list, sort, [](int p) { NoteDeletedForSearch(p); });
  g_dialog.reset();
  EndDialog(dialog, changed < 0 ? -1 : 1 + changed);
}

INT_PTR RunFolderDialog(UINT templateId, DLGPROC proc, LPARAM param) {
  NotesView& v = TheNotes();
  HWND owner = v.commandTarget ? v.commandTarget : v.bookWindow;
  // Modal: returns the value given to EndDialog, or -1 when the box cannot be created, which
  // callers treat like Cancel.
  return DialogBoxParamA(Texts(), MAKEINTRESOURCEA(templateId), owner, proc, param);
}

// After a change of the folder list: tabs, list, page and header follow.
void ShowFolderChanges(bool currentChanged) {
  NotesView& v = TheNotes();
  // The note is shown again only when the current folder or note may be another one; a new folder
  // order alone leaves the page as it is.
  if (currentChanged) ShowCurrentNote();
  RebuildFolderTabs();
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
  RefreshNotepadWindow();
}

}  // namespace

// Adds or renames folders in the working list. The low word of `lp` is nonzero for adding and the
// high word is the row to select, 0xFFFF standing for the current folder's row.
INT_PTR CALLBACK FolderEditDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const bool adding = LOWORD(lp) != 0;
      const int row = HIWORD(lp) == 0xFFFF ? -1 : HIWORD(lp);
      FillFolderDialogList(dialog, row, adding ? 4050 : 4052);
      g_dialog->adding = adding;
      SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, kFolderNameMax, 0);
      if (!adding) {
        SetWindowTextA(dialog, NotesString(kStrRenameCaption).c_str());
        SetDlgItemTextA(dialog, kAddOrRename, NotesString(kStrRenameButton).c_str());
        const int sel = SelectedRow(dialog);
        if (sel >= 0) SetDlgItemTextA(dialog, kNameEdit, ListedFolderNames(g_dialog->list)[static_cast<std::size_t>(sel)].c_str());
      }
      // OK stays grey until a folder is added or renamed or the sort box is clicked, since before
      // that there is nothing to apply.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      UpdateFolderNameButtons(dialog);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // Controls can send commands before the state exists or after it is reset; these are
      // swallowed here, so the code below can use g_dialog freely.
      if (CommonCommand(dialog, id) || !g_dialog) return 1;
      if (id == kNameEdit && HIWORD(wp) == EN_CHANGE) {
        UpdateFolderNameButtons(dialog);
        return 1;
      }
      if (id == kFolderList && (HIWORD(wp) == LBN_SELCHANGE || HIWORD(wp) == LBN_DBLCLK)) {
        const int sel = SelectedRow(dialog);
        const auto names = ListedFolderNames(g_dialog->list);
        if (sel >= 0 && sel < static_cast<int>(names.size())) {
          SetDlgItemTextA(dialog, kNameEdit, names[static_cast<std::size_t>(sel)].c_str());
          // Selects the whole name, so that typing replaces it.
          SendDlgItemMessageA(dialog, kNameEdit, EM_SETSEL, 0, -1);
        }
        return 1;
      }
      if (id == kAddOrRename) {
        const std::string name = ItemText(dialog, kNameEdit);
        if (g_dialog->adding) {
          const int row = AddWorkingFolder(g_dialog->list, name);
          // A refused name leaves the list, the typed text and the OK button as they were.
          if (row < 0) return 1;
          RefillList(dialog, row);
          SetDlgItemTextA(dialog, kNameEdit, "");
        } else {
          const int sel = SelectedRow(dialog);
          if (sel < 0 || !RenameWorkingFolder(g_dialog->list, sel, name)) return 1;
          RefillList(dialog, sel);
          SendDlgItemMessageA(dialog, kNameEdit, EM_SETSEL, 0, -1);
        }
        UpdateFolderNameButtons(dialog);
        SetFocus(GetDlgItem(dialog, kNameEdit));
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        return 1;
      }
      if (id == kSortByName) {
        // The tick is kept in the state and the button is drawn from it; the state is what
        // ApplyAndEnd reads.
        g_dialog->sortChecked = !g_dialog->sortChecked;
        CheckDlgButton(dialog, kSortByName, g_dialog->sortChecked ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        return 1;
      }
      if (id == IDOK) {
        ApplyAndEnd(dialog);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK FolderDeleteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      FillFolderDialogList(dialog, -1, 4051);
      // One folder must remain, so deleting is offered only from two listed folders up. The same
      // test is made again on the click and after each deletion.
      EnableWindow(GetDlgItem(dialog, kDeleteButton), ListedFolderNames(g_dialog->list).size() > 1);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (CommonCommand(dialog, id) || !g_dialog) return 1;
      if (id == kDeleteButton) {
        const int sel = SelectedRow(dialog);
        if (sel < 0) return 1;
        if (ListedFolderNames(g_dialog->list).size() <= 1) {
          ShowNotesMessage(kMsgLastFolder, {}, MB_ICONERROR | MB_OK);
          return 1;
        }
        if (ShowNotesMessage(kMsgDeleteFolder, {}, MB_ICONQUESTION | MB_YESNO) != IDYES) return 1;
        DeleteWorkingFolder(g_dialog->list, sel);
        // Selects the row that moved up into the deleted one's place, or the new last row.
        RefillList(dialog, sel);
        EnableWindow(GetDlgItem(dialog, kDeleteButton), ListedFolderNames(g_dialog->list).size() > 1);
        return 1;
      }
      if (id == IDOK) {
        ApplyAndEnd(dialog);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK FileFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      FillFolderDialogList(dialog, -1, 4116);
      SetFocus(GetDlgItem(dialog, kFolderList));
      // Zero tells the dialog manager to leave the focus where it was just set, on the list.
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (CommonCommand(dialog, id) || !g_dialog) return 1;
      if (id == kFileButton || (id == kFolderList && HIWORD(wp) == LBN_DBLCLK)) {
        const int sel = SelectedRow(dialog);
        g_dialog.reset();
        // Answers with a folder index, not a row, so the caller can compare it with the current
        // folder directly.
        EndDialog(dialog, sel < 0 ? -1 : FolderRowToIndex(TheNotes().book.set.folders, sel));
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK MoveNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      FillFolderDialogList(dialog, -1, 4113);
      // With notes chosen in the list they are what the box offers to move first.
      const bool chosen = !SelectedNoteRows().empty();
      CheckRadioButton(dialog, 350, 353, chosen ? 352 : 350);
      // Scopes with nothing to move are greyed: 351 without a marked note, 352 without chosen
      // rows.
      EnableWindow(GetDlgItem(dialog, 351), AnyNoteMarked(true, false));
      EnableWindow(GetDlgItem(dialog, 352), chosen);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (CommonCommand(dialog, id) || !g_dialog) return 1;
      if (id == IDOK || (id == kFolderList && HIWORD(wp) == LBN_DBLCLK)) {
        // Saves the scope before the box closes, because FolderEditCommand reads it once the
        // dialog's controls are gone.
        for (int scope = 350; scope <= 353; ++scope)
          if (IsDlgButtonChecked(dialog, scope) == BST_CHECKED) g_commandOption = scope;
        char name[64] = {};
        const int sel = SelectedRow(dialog);
        if (sel >= 0) SendDlgItemMessageA(dialog, kFolderList, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
        g_dialog.reset();
        EndDialog(dialog, std::max(0, FolderIndexByName(TheNotes().book, name)));
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// Picks a folder to show. The low word of `lp` is the text for the OK button and the high word the
// caption; a zero word keeps the template's own text.
INT_PTR CALLBACK GotoFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      FillFolderDialogList(dialog, -1, 4126);
      if (LOWORD(lp)) SetDlgItemTextA(dialog, IDOK, NotesString(LOWORD(lp)).c_str());
      if (HIWORD(lp)) SetWindowTextA(dialog, NotesString(HIWORD(lp)).c_str());
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (CommonCommand(dialog, id) || !g_dialog) return 1;
      if (id == kFolderList && HIWORD(wp) == LBN_DBLCLK) {
        // Posts OK to itself, so a double click and the button take the same path.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 1;
      }
      if (id == IDOK) {
        const int sel = SelectedRow(dialog);
        g_dialog.reset();
        // Answers with the list row, which ShowFolderByPosition turns into an index; no selection
        // gives -1, the same as Cancel.
        EndDialog(dialog, sel);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

INT_PTR CALLBACK ReorderFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      FillFolderDialogList(dialog, -1, 4124);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (CommonCommand(dialog, id) || !g_dialog) return 1;
      if (id == kUp || id == kDown) {
        const int sel = SelectedRow(dialog);
        const int delta = id == kUp ? -1 : 1;
        if (sel < 0 || !SwapWorkingFolders(g_dialog->list, sel, delta)) {
          MessageBeep(0);
          return 1;
        }
        // The selection follows the moved folder, so repeated clicks carry it on: from row 2, Up
        // selects row 1.
        RefillList(dialog, sel + delta);
        return 1;
      }
      if (id == IDOK) {
        const int applied = ApplyFolderOrder(TheNotes().book, g_dialog->list);
        g_dialog.reset();
        EndDialog(dialog, applied > 0 ? 1 : 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

int NotesCommandOption() { return g_commandOption; }

int DropCurrentNoteOnFolder(int folder, bool copy) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly || folder < 0 || folder >= static_cast<int>(b.set.folders.size()) || folder == b.currentFolder) {
    MessageBeep(0);
    return 0;
  }
  // The page is stored first, so that what is typed goes along with the note; when that fails
  // nothing is moved. Storing can shift notes in the index, so the range is counted again before
  // currentNote is tested.
  if (!CommitCurrentPage()) return 0;
  RecountNotes(b);
  if (b.blankPagePending || b.currentNote < b.rangeStart || b.currentNote >= b.rangeEnd) return 0;
  bool done = false;
  if (copy) {
    // The copy takes its place in the target folder's order, with a record of its own.
    NoteIndexEntry entry = b.set.entries[static_cast<std::size_t>(b.currentNote)];
    const NoteFolderEntry& target = b.set.folders[static_cast<std::size_t>(folder)];
    entry.folderId = target.id;
    std::vector<NoteIndexEntry> placed = b.set.entries;
    // The insertion is made on a scratch list just to learn the position; CopyNoteRecord then
    // makes the real entry there.
    const int at = InsertNoteEntry(placed, entry, target.flags, CachedSubjectReader(), CachedSubjectOf(entry));
    done = CopyNoteRecord(b.set, static_cast<std::size_t>(b.currentNote), static_cast<std::size_t>(at), target.id, NotesNow());
    // A copy placed at or before the current note pushes it down by one: with the note at 5 and
    // the copy at 3, the note is now at 6.
    if (done && at <= b.currentNote) ++b.currentNote;
  } else {
    done = FileCurrentNote(b, folder, CachedSubjectReader(), NotesNow());
  }
  if (!done) {
    ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
    return 0;
  }
  ForgetNoteSearch();
  RecountFolders(b.set);
  RecountNotes(b);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. An empty range puts currentNote at rangeStart.
  b.currentNote = std::clamp(b.currentNote, b.rangeStart, std::max(b.rangeStart, b.rangeEnd));
  // Assigned both ways, so a pending blank page is also cleared when the folder has notes.
  b.blankPagePending = b.rangeStart == b.rangeEnd;
  ShowFolderChanges(true);
  CheckEmptyFolderPage();
  return 1;
}

int DropNotesOnFolder(int folder, bool copy, const std::vector<int>& positions) {
  // With no chosen rows the drop concerns the note on the page.
  if (positions.empty()) return DropCurrentNoteOnFolder(folder, copy);
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly || folder < 0 || folder >= static_cast<int>(b.set.folders.size()) || folder == b.currentFolder) {
    MessageBeep(0);
    return 0;
  }
  // The notes are known by their identities: storing the page may move them in the index.
  std::vector<std::uint64_t> chosen;
  // `positions` must match the index as it is on entry, since they are looked up before the page
  // is stored.
  for (int position : positions) chosen.push_back(b.set.entries[static_cast<std::size_t>(position)].identity);
  if (!CommitCurrentPage()) return 0;
  RecountNotes(b);
  // Searches the current folder's range only; a note no longer in it gives -1 and is passed over.
  auto positionOf = [&b](std::uint64_t identity) {
    for (int i = b.rangeStart; i < b.rangeEnd; ++i)
      if (b.set.entries[static_cast<std::size_t>(i)].identity == identity) return i;
    return -1;
  };
  const NoteFolderEntry& target = b.set.folders[static_cast<std::size_t>(folder)];
  bool done = true;
  if (copy) {
    // Each copy takes its place in the target folder's order, with a record of its own.
    for (std::uint64_t identity : chosen) {
      // Looked up anew for each note, because every copy made before it may have shifted the
      // index.
      const int from = positionOf(identity);
      if (from < 0) continue;
      NoteIndexEntry entry = b.set.entries[static_cast<std::size_t>(from)];
      entry.folderId = target.id;
      std::vector<NoteIndexEntry> placed = b.set.entries;
      const int at = InsertNoteEntry(placed, entry, target.flags, CachedSubjectReader(), CachedSubjectOf(entry));
      done = CopyNoteRecord(b.set, static_cast<std::size_t>(from), static_cast<std::size_t>(at), target.id, NotesNow());
      // Stops at the first failure; copies already made are not taken back.
      if (!done) break;
      if (at <= b.currentNote) ++b.currentNote;
      // A copy into an earlier folder shifts the current folder's range, and the next lookup
      // depends on that range.
      RecountNotes(b);
    }
  } else {
    std::vector<int> now;
    for (std::uint64_t identity : chosen)
      if (const int at = positionOf(identity); at >= 0) now.push_back(at);
    // Identities come in the order of the selection; the positions are handed over in rising
    // order.
    std::sort(now.begin(), now.end());
    done = MoveNotesToFolder(b, folder, now, CachedSubjectReader(), NotesNow());
  }
  ClearNoteListSelection();
  if (!done) {
    ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
    // Some copies may have been made before the failure, so the range and the display are brought
    // up to date here too.
    RecountNotes(b);
    ShowFolderChanges(true);
    return 0;
  }
  ForgetNoteSearch();
  RecountFolders(b.set);
  RecountNotes(b);
  b.currentNote = std::clamp(b.currentNote, b.rangeStart, std::max(b.rangeStart, b.rangeEnd));
  b.blankPagePending = b.rangeStart == b.rangeEnd;
  ShowFolderChanges(true);
  CheckEmptyFolderPage();
  return 1;
}

// Runs one folder command: 4050 adds, 4052 renames, 4051 deletes, 4116 files the current note and
// 4113 moves notes by scope. Answers 1 only when something changed. `tabRow` is used by adding and
// renaming alone; a negative one selects the current folder.
int FolderEditCommand(UINT command, int tabRow) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly) {
    MessageBeep(0);
    return 0;
  }
  HWND focus = GetFocus();
  if (!CommitCurrentPage()) return 0;
  int result = 0;
  const LPARAM row = tabRow < 0 ? 0xFFFF : tabRow;
  switch (command) {
    case 4050:
    case 4052: {
      const INT_PTR r = RunFolderDialog(RID_DIALOG(4502), FolderEditDlgProc, MAKELPARAM(command == 4050 ? 1 : 0, row));
      if (r > 0) ShowFolderChanges(r == 2), result = 1;
      break;
    }
    case 4051: {
      const INT_PTR r = RunFolderDialog(RID_DIALOG(4503), FolderDeleteDlgProc, 0);
      if (r > 0) ShowFolderChanges(r == 2), result = 1;
      break;
    }
    case 4116: {
      const INT_PTR target = RunFolderDialog(RID_DIALOG(4500), FileFolderDlgProc, 0);
      // A negative target is Cancel or no selection, and the current folder is no move at all;
      // both leave the notes untouched.
      if (target >= 0 && target != b.currentFolder && FileCurrentNote(b, static_cast<int>(target), CachedSubjectReader(), NotesNow())) {
        ForgetNoteSearch();
        ShowFolderChanges(true);
        result = 1;
      }
      break;
    }
    case 4113: {
      const INT_PTR target = RunFolderDialog(RID_DIALOG(4504), MoveNoteDlgProc, 0);
      if (target < 0 || target == b.currentFolder) break;
      const int scope = g_commandOption;
      // 350 files one note and 352 passes the chosen rows; the rest use the bool overload, true
      // for 351 and false for 353.
      const bool moved =
          scope == 350   ? FileCurrentNote(b, static_cast<int>(target), CachedSubjectReader(), NotesNow())
          : scope == 352 ? MoveNotesToFolder(b, static_cast<int>(target), SelectedNoteRows(), CachedSubjectReader(), NotesNow())
                         : MoveNotesToFolder(b, static_cast<int>(target), scope == 351, CachedSubjectReader(), NotesNow());
      if (moved) {
        // The chosen rows refer to positions from before the move, so the selection is dropped
        // before the list is repainted.
        ClearNoteListSelection();
        ForgetNoteSearch();
        RecountNotes(b);
        b.currentNote = std::clamp(b.currentNote, b.rangeStart, std::max(b.rangeStart, b.rangeEnd));
        b.blankPagePending = b.rangeStart == b.rangeEnd;
        ShowFolderChanges(true);
        result = 1;
      }
      break;
    }
    default:
      break;
  }
  CheckEmptyFolderPage();
  // The refresh may have destroyed the window that had the focus, so it is tested before the focus
  // goes back.
  if (focus && IsWindow(focus)) SetFocus(focus);
  return result;
}

int ShowFolderByPosition(int row, bool repaint) {
  const int index = FolderRowToIndex(TheNotes().book.set.folders, row);
  if (index < 0) return 0;
  const int shown = SwitchNoteFolder(index, repaint);
  RebuildFolderTabs();
  return shown;
}

int GoToFolderCommand(int flag) {
  NotesView& v = TheNotes();
  HWND focus = GetFocus();
  if (!CommitCurrentPage()) return 0;
  int tabs = 0;
  // Counts the folders not flagged as deleted: three entries with one deleted give 2. With a
  // single folder left there is nowhere to go and the box is not opened.
  for (const NoteFolderEntry& f : v.book.set.folders) tabs += (f.flags & kFolderDeleted) ? 0 : 1;
  int shown = 0;
  if (tabs > 1) {
    // Without `flag` the box gets its own button text and caption; with it the template's texts
    // stay. The same flag later asks for the repaint.
    const LPARAM texts = flag ? 0 : MAKELPARAM(RID_STRING(2345), RID_STRING(2346));
    const INT_PTR row = RunFolderDialog(RID_DIALOG(4512), GotoFolderDlgProc, texts);
    if (row >= 0) shown = ShowFolderByPosition(static_cast<int>(row), flag != 0);
  }
  CheckEmptyFolderPage();
  if (focus && IsWindow(focus)) SetFocus(focus);
  return shown;
}

int ReorderFoldersCommand() {
  NotesView& v = TheNotes();
  if (v.book.set.readOnly) return 0;
  HWND focus = GetFocus();
  if (!CommitCurrentPage()) {
    CheckEmptyFolderPage();
    return 0;
  }
  const INT_PTR r = RunFolderDialog(RID_DIALOG(4513), ReorderFolderDlgProc, 0);
  // Just 1 means a new order was applied; Cancel gives -1 and an unchanged or failed order 0. The
  // note shown stays the same, hence false.
  if (r == 1) ShowFolderChanges(false);
  CheckEmptyFolderPage();
  if (focus && IsWindow(focus)) SetFocus(focus);
  return r == 1 ? 1 : 0;
}

}  // namespace notes
