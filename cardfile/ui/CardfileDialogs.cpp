/*
 * Lets the user pick cardfiles from a list and then switches to or closes them. One dialog
 * procedure serves both dialogs; a ListDialog on the caller's stack tells it what to leave out and
 * whether to preselect, and carries the choice back. Each row stores its record number, so the
 * choice does not depend on the row's position or text. The commands wrap the dialogs: they commit
 * the current card first, then act on the records returned.
 */
#include "cardfile/ui/CardfileDialogs.h"

#include <string>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookCommands.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"

namespace card {

namespace {

constexpr int kDialogGoto = RID_DIALOG(1056);
constexpr int kDialogClose = RID_DIALOG(1044);

// Shared by the caller and the dialog procedure while the modal dialog runs. A skip of -1 lists
// every record; chosen and records are filled only when a choice is accepted.
struct ListDialog {
  int skip = -1;
  bool single = false;
  int chosen = -1;
  std::vector<int> records;
};

// OK is enabled only while at least one row is selected.
void UpdateOk(HWND dialog) {
  HWND list = GetDlgItem(dialog, kCardfileListId);
  EnableWindow(GetDlgItem(dialog, IDOK), ListView_GetNextItem(list, -1, LVNI_SELECTED) >= 0);
}

// Shared by OK and a double-click. With several rows selected, chosen is the topmost one.
bool Accept(HWND dialog, ListDialog& d) {
  d.records = ChosenCardfileRecords(dialog);
  if (d.records.empty()) return false;  // nothing chosen: the dialog stays
  d.chosen = d.records.front();
  EndDialog(dialog, IDOK);
  return true;
}

INT_PTR CALLBACK CardfileListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer; the cases below check it because messages can
  // arrive earlier.
  auto* d = reinterpret_cast<ListDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<ListDialog*>(lp);
      SetWindowLongPtrA(dialog, DWLP_USER, lp);
      FillCardfileListView(dialog, d->skip);
      HWND list = GetDlgItem(dialog, kCardfileListId);
      // Go To starts with its first row selected, so Enter works at once; Close starts with none,
      // so nothing is closed without a deliberate choice.
      if (d->single && ListView_GetItemCount(list) > 0) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
      }
      UpdateOk(dialog);
      SetFocus(list);
      // FALSE keeps the focus just set on the list; TRUE would let the dialog manager move it to
      // its default control.
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lp);
      if (!d || !nm || nm->idFrom != kCardfileListId) break;
      if (nm->code == NM_DBLCLK) Accept(dialog, *d);
      else UpdateOk(dialog);
      // Any other notification from the list may mean a changed selection, so the OK button is
      // brought up to date each time.
      return TRUE;
    }
    case WM_COMMAND:
      if (!d) break;
      if (LOWORD(wp) == IDOK) {
        if (!Accept(dialog, *d)) MessageBeep(0);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

void FillCardfileListView(HWND dialog, int skip) {
  HWND list = GetDlgItem(dialog, kCardfileListId);
  if (!list) return;
  ListView_DeleteAllItems(list);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = 500;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  const CardfileSet& set = TheCardfileSet();
  int row = 0;
  for (int n = 0; n < static_cast<int>(set.records.size()); ++n) {
    // Row and record numbers part here: of three records with skip 1, rows 0 and 1 carry records 0
    // and 2.
    if (n == skip) continue;
    const std::string& path = set.records[static_cast<std::size_t>(n)].path;
    std::string text = path.empty() ? CardString(kStrUntitledName) : path;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row++;
    item.pszText = text.data();
    item.lParam = n;
    (void)ListView_InsertItem(list, &item);
  }
}

std::vector<int> ChosenCardfileRecords(HWND dialog) {
  HWND list = GetDlgItem(dialog, kCardfileListId);
  std::vector<int> records;
  // The search starts after the given row, so -1 includes row 0 and each later call continues
  // below the last hit.
  for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
      records.push_back(static_cast<int>(item.lParam));
  }
  return records;
}

int RunGotoCardfileDialog(HWND owner) {
  ListDialog d;
  // The cardfile already open is left out, as there is no point in going to it.
  d.skip = TheCardfileSet().current;
  d.single = true;
  const INT_PTR r = DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(kDialogGoto), owner, CardfileListDlgProc,
                                    reinterpret_cast<LPARAM>(&d));
  // Anything but IDOK, including a dialog that could not be created, gives -1.
  return r == IDOK ? d.chosen : -1;
}

std::vector<int> RunCloseCardfilesDialog(HWND owner) {
  ListDialog d;
  const INT_PTR r = DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(kDialogClose), owner, CardfileListDlgProc,
                                    reinterpret_cast<LPARAM>(&d));
  return r == IDOK ? d.records : std::vector<int>{};
}

int GotoCardfileCommand(HWND owner) {
  if (TheCardfileSet().records.size() < 2) {
    MessageBeep(0);
    return 0;
  }
  // The card is committed before the dialog opens; if that fails, neither dialog nor switch
  // follows.
  if (!CommitCurrentCard()) return 0;
  HWND focus = GetFocus();
  const int n = RunGotoCardfileDialog(owner);
  const int switched = n >= 0 ? SwitchCardfileTab(n) : 0;
  // Switching may have destroyed the window that had the focus, so it is checked first.
  if (focus && IsWindow(focus)) SetFocus(focus);
  return switched;
}

int CloseCardfilesCommand(HWND owner) {
  if (!CommitCurrentCard()) return 0;
  const std::vector<int> records = RunCloseCardfilesDialog(owner);
  // Cancelling ends here, before anything is closed or redrawn.
  if (records.empty()) return 0;
  const int closed = CloseChosenCardfiles(TheCardfileSet(), OpenCardfile(), records);
  // Runs even when nothing was closed, for instance when the count is 0.
  RefreshCardBook();
  return closed;
}

int CloseCurrentCardfileCommand() {
  CardfileSet& set = TheCardfileSet();
  // Takes the same path as the dialog, with a list holding just the current record.
  const int closed = CloseChosenCardfiles(set, OpenCardfile(), {set.current});
  RefreshCardBook();
  return closed;
}

}  // namespace card
