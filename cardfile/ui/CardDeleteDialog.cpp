/*
 * Asks which cards to delete, deletes them and brings the book up to date. DeleteCardsCommand
 * stores the card on screen, runs fnDelete as a modal dialog and reads its answer from the
 * file-level variables for scope, range and confirmation. The scope and range start afresh with
 * each dialog, while the confirmation choice carries over.
 */
#include "cardfile/ui/CardDeleteDialog.h"

#include <algorithm>

#include <string>

#include "cardfile/CardDelete.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 62;
inline constexpr unsigned kMsgConfirmDelete = RID_STRING(18);
inline constexpr unsigned kStrNoName = RID_STRING(1696);

std::function<void(HWND)> g_shownForTest;
bool g_confirmEach = true;  // remembered while the program runs
// Holds the id of the chosen radio button, which is passed on unchanged as the scope.
int g_scope = kDeleteCurrent;
CardRange g_range;

void ChooseScope(HWND dlg, int id) {
  CheckRadioButton(dlg, kDeleteCurrent, kDeleteRange, id);
  g_scope = id;
  const bool range = id == kDeleteRange;
  // The name range's controls are usable only while the range scope is chosen.
  for (int c : {455, 456, 319, 320}) EnableWindow(GetDlgItem(dlg, c), range);
  if (range) SetFocus(GetDlgItem(dlg, 319));
}

std::string EditText(HWND dlg, int id) {
  char buf[64] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

}  // namespace

void SetDeleteDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK fnDelete(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  const OpenCardfileState& st = OpenCardfile();
  switch (msg) {
    case WM_INITDIALOG:
      // With card 4 current the range starts as {4, 5}.
      g_range = {st.currentCard, st.currentCard + 1};
      for (int id : {319, 320}) SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, 40, 0);
      EnableWindow(GetDlgItem(dlg, kDeleteUnnamed), HasUnnamedCards(st));
      EnableWindow(GetDlgItem(dlg, kDeleteMarked), AnyCardMarked(st));
      EnableWindow(GetDlgItem(dlg, kDeleteSelected), FALSE);  // no list selection reaches here yet
      ChooseScope(dlg, kDeleteCurrent);
      CheckDlgButton(dlg, 457, g_confirmEach ? BST_CHECKED : BST_UNCHECKED);
      // Posted rather than called, so the hook runs after the dialog's initialisation has
      // returned.
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return TRUE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // This relies on the scope buttons having consecutive ids, from kDeleteCurrent to
      // kDeleteRange.
      if (id >= kDeleteCurrent && id <= kDeleteRange) {
        ChooseScope(dlg, id);
        return TRUE;
      }
      if (id == IDOK) {
        // The range is settled only on OK. Names that give no valid range keep the dialog open,
        // with the focus back on the first name.
        if (g_scope == kDeleteCurrent) g_range = {st.currentCard, st.currentCard + 1};
        else if (g_scope == kDeleteUnnamed) g_range = FindUnnamedRange(st);
        else if (g_scope == kDeleteRange && !ValidateNameRange(st, EditText(dlg, 319), EditText(dlg, 320), g_range)) {
          SetFocus(GetDlgItem(dlg, 319));
          return TRUE;
        }
        // Read on OK alone, so Cancel leaves the remembered choice as it was.
        g_confirmEach = IsDlgButtonChecked(dlg, 457) == BST_CHECKED;
        EndDialog(dlg, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        ShowCardHelp(404);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int DeleteCardsCommand(HWND owner) {
  // A card that cannot be stored stops the command before the dialog appears.
  if (!CommitCardOnScreen()) return 0;
  if (DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(62)), owner, fnDelete, 0) != 1) return 0;
  const std::string noName = CardString(kStrNoName).substr(0, 46);
  ConfirmCard confirm;
  // Without the check mark `confirm` stays empty and no question function is passed on.
  if (g_confirmEach) {
    confirm = [&](const CardIndexEntry& e, bool several) {
      const std::string name = e.line[0] ? std::string(e.line) : noName;
      // A run over several cards offers Yes to All.
      if (several) return ShowMessageDialog(kMsgConfirmDelete, name);
      return AskYesNo(kMsgConfirmDelete, name);
    };
  }
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  OpenCardfileState& st = OpenCardfile();
  std::vector<int> removed;
  const int deleted = DeleteChosenCards(st, g_scope, g_range, confirm, &removed);
  SetCursor(old);
  // The look-up list loses the deleted cards; later card numbers move down.
  std::sort(removed.rbegin(), removed.rend());
  // Highest number first: with cards 3 and 7 gone, dropping 7 leaves 3 valid, whereas dropping 3
  // first would turn 7 into 6.
  for (int n : removed) DropLookupHit(n);
  if (deleted) {
    SelectCard(st.currentCard);
    RefreshCardBook();
  }
  return 1;
}

}  // namespace card
