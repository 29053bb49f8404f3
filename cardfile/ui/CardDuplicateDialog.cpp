/*
 * Asks for a number of copies and adds that many duplicates of the current card. The card is
 * committed before the modal dialog runs, and the dialog's result is the count itself, 0 meaning
 * no copies. Once copies are added, their undo record is made and the lookup hits are moved, and
 * the card book is redrawn last.
 */
#include "cardfile/ui/CardDuplicateDialog.h"

#include "cardfile/CardCommit.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardUndo.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

namespace card {

namespace {

constexpr int kDialogDuplicate = RID_DIALOG(14);

INT_PTR CALLBACK DuplicateCardDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND spin = GetDlgItem(dialog, kDuplicateCountEdit);
      const double low = 1.0, high = 100.0, one = 1.0;
      SendMessageA(spin, DCM_SETDECIMALS, 0, 0);
      SendMessageA(spin, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
      SendMessageA(spin, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
      SendMessageA(spin, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&one));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        double value = 0;
        SendMessageA(GetDlgItem(dialog, kDuplicateCountEdit), DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
        // The fraction is cut off, so 2.7 gives 2. A count outside 1 to 100 ends the dialog with
        // 0, the same result as Cancel.
        const int n = static_cast<int>(value);
        EndDialog(dialog, n >= 1 && n <= 100 ? n : 0);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int RunDuplicateCardDialog(HWND owner) {
  // The control classes come first, since a dialog whose template names an unregistered class is
  // not created.
  RegisterDateControlClasses();
  return static_cast<int>(
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(kDialogDuplicate), owner, DuplicateCardDlgProc, 0));
}

int DuplicateCardCommand(HWND owner) {
  if (!CommitCurrentCard()) return 0;
  const int n = RunDuplicateCardDialog(owner);
  if (n <= 0) return 0;
  OpenCardfileState& st = OpenCardfile();
  const int added = DuplicateCurrentCard(st, n);
  if (added) {
    // The copies stand together before the card they copy, the first of them current.
    RecordDuplicateUndo(st, st.currentEntry, st.currentCard, n);
    // One call per copy, each at the same index: with 3 copies and card 5 now current, the copies
    // are 5 to 7 and the copied card is 8.
    for (int k = 0; k < n; ++k) ShiftLookupHits(st.currentCard);
  }
  RefreshCardBook();
  return added;
}

}  // namespace card
