/*
 * Asks how the notes are to be sorted and applies the answer. The dialog procedure packs its
 * buttons into sort flags and ends the box with them, RunNoteSortDialog hands them on with 0
 * standing for cancelled, and SortCommand commits the page, sorts the notebook and redraws the
 * view. A read-only set is refused with a beep before the box opens.
 */
#include "notes/ui/NoteSortDialog.h"

#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace notes {

namespace {

HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

void CentreOnScreen(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace

INT_PTR CALLBACK NoteSortDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto flags = static_cast<std::uint8_t>(lp);
      CheckRadioButton(dialog, 370, 371, (flags & kFolderBySubject) ? 370 : 371);
      CheckRadioButton(dialog, 372, 373, (flags & kFolderAscending) ? 372 : 373);
      CentreOnScreen(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: {
          const bool all = IsDlgButtonChecked(dialog, 374) == BST_CHECKED;
          // An empty folder has nothing to sort, so the box beeps and stays open unless all
          // folders are chosen.
          if (!all && GetFolderNoteCount() == 0) {
            MessageBeep(0);
            return 1;
          }
          int flags = IsDlgButtonChecked(dialog, 370) == BST_CHECKED ? kSortBySubject : 0;
          // One direction bit goes in either way, so even a choice with neither subject nor all
          // folders ends the box with 0x20 and not with the 0 that means cancelled.
          flags |= IsDlgButtonChecked(dialog, 372) == BST_CHECKED ? kSortAscending : 0x20;
          if (all) flags |= kSortAllFolders;
          EndDialog(dialog, flags);
          return 1;
        }
        case IDCANCEL:
          EndDialog(dialog, 0);
          return 1;
        case 3333:
          if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(4117);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

int RunNoteSortDialog(HWND owner, std::uint8_t folderFlags) {
  NotesView& v = TheNotes();
  if (v.ask.sortFlags) return v.ask.sortFlags(folderFlags);
  const INT_PTR r = DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4508)), owner, NoteSortDlgProc, folderFlags);
  // DialogBoxParam gives -1 when the box could not be made; that counts as cancelled too.
  return r > 0 ? static_cast<int>(r) : 0;
}

int SortCommand() {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.set.readOnly) {
    MessageBeep(0);
    return 0;
  }
  const std::uint8_t folderFlags = b.set.folders[static_cast<std::size_t>(b.currentFolder)].flags;
  const int flags = RunNoteSortDialog(v.commandTarget ? v.commandTarget : v.bookWindow, folderFlags);
  if (flags) {
    // The commit comes before the sort so that the text being edited is sorted with the rest; when
    // it fails the order stays as it was.
    if (!CommitCurrentPage()) return 0;
    if (SortNotes(b, flags, CachedSubjectReader())) {
      // The hits refer to notes by index, and the sort has just given the indexes to other notes.
      ResetSearchHits(TheNoteSearch().hits);
      WriteWorkingFolderList(b.set);  // the folders' new order flags survive a crash
      b.set.modified = true;
      ShowCurrentNote();
      RepaintNoteList();
      RepaintPageHeader(v.pageWindow);
    }
  }
  CheckEmptyFolderPage();
  return 1;
}

}  // namespace notes
