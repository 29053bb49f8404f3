/*
 * Lets the user build a new field order by moving names from one list box to another, then has the
 * cards rewritten to follow it. The dialog turns the ordered names back into old field numbers and
 * hands them over through g_order. The command commits the card on screen, records undo, reorders
 * the cards and remaps the layout, in that order, because each step relies on the one before. An
 * empty vector stands for cancelled or failed throughout.
 */
#include "cardfile/ui/CardReorderFieldsDialog.h"

#include <string>

#include "cardfile/CardIndex.h"
#include "cardfile/CardLayoutRemap.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardDialogHelpers.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 1032;
// %1: the index line of the card that cannot take its fields in the new order.
inline constexpr unsigned kMsgNoRoomForOrder = RID_STRING(24132);
inline constexpr int kFields = 12, kOrder = 312, kAdd = 308, kRemove = 310, kUp = 463, kDown = 464, kAgain = 38;

std::function<void(HWND)> g_shownForTest;
// A dialog procedure can return only a number, so the order is left here. It is cleared before
// each run, so an earlier result cannot leak into a cancelled one.
std::vector<int> g_order;

int Count(HWND dlg, int list) { return static_cast<int>(SendDlgItemMessageA(dlg, list, LB_GETCOUNT, 0, 0)); }

// Empties both lists before filling, which lets the same method serve the start of the dialog and
// the button that begins again.
void FillFields(HWND dlg) {
  SendDlgItemMessageA(dlg, kFields, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(dlg, kOrder, LB_RESETCONTENT, 0, 0);
  std::string names;
  const OpenCardfileState& st = OpenCardfile();
  if (!ReadFieldNames(st, names)) return;
  for (int i = 0; i < st.fieldCount; ++i) {
    std::string_view line = GetTextLine(names, i);
    if (line.empty()) break;
    // The cut to 80 keeps each name within the 96-byte buffers that read it back from the list
    // boxes.
    std::string name(CutAtColon(line.substr(0, FitCharacters(line, 80))));
    SendDlgItemMessageA(dlg, kFields, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendDlgItemMessageA(dlg, kFields, LB_SETCURSEL, 0, 0);
}

void UpdateButtons(HWND dlg) {
  const bool placed = Count(dlg, kOrder) > 0;
  for (int id : {static_cast<int>(IDOK), kAgain, kRemove}) EnableWindow(GetDlgItem(dlg, id), placed);
  // No selection gives -1 and disables both buttons. With three entries, position 0 allows only
  // Down and position 2 only Up.
  const auto at = static_cast<int>(SendDlgItemMessageA(dlg, kOrder, LB_GETCURSEL, 0, 0));
  EnableWindow(GetDlgItem(dlg, kUp), at > 0);
  EnableWindow(GetDlgItem(dlg, kDown), at >= 0 && at < Count(dlg, kOrder) - 1);
  EnableWindow(GetDlgItem(dlg, kAdd), Count(dlg, kFields) > 0);
}

void MoveSelectedField(HWND dlg, int from, int to) {
  const auto at = static_cast<int>(SendDlgItemMessageA(dlg, from, LB_GETCURSEL, 0, 0));
  if (at < 0) return;
  char name[96] = {};
  SendDlgItemMessageA(dlg, from, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageA(dlg, from, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const int left = Count(dlg, from);
  // Keeps a selection so that repeated clicks go on working: taking entry 0 selects the new entry
  // 0, and taking the last of three selects entry 1.
  if (left > 0) SendDlgItemMessageA(dlg, from, LB_SETCURSEL, static_cast<WPARAM>(at < left ? at : left - 1), 0);
  const auto added = SendDlgItemMessageA(dlg, to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // Uses the position LB_ADDSTRING reports rather than assuming the end of the list.
  SendDlgItemMessageA(dlg, to, LB_SETCURSEL, static_cast<WPARAM>(added), 0);
}

// The old field number of every entry of the new order; empty when a name is not found.
std::vector<int> FieldOrderFromList(HWND dlg) {
  std::string names;
  const OpenCardfileState& st = OpenCardfile();
  if (!ReadFieldNames(st, names)) return {};
  std::vector<int> order;
  for (int i = 0; i < Count(dlg, kOrder); ++i) {
    char name[96] = {};
    SendDlgItemMessageA(dlg, kOrder, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    const int n = FindFieldIndex(names, name, st.fieldCount);
    // One unknown name discards the whole order, since a shorter one would leave a field without a
    // place.
    if (n < 0) return {};
    order.push_back(n);
  }
  return order;
}

}  // namespace

void SetReorderDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK ReorderFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      FillFields(dlg);
      UpdateButtons(dlg);
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return TRUE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const bool doubleClick = HIWORD(wp) == LBN_DBLCLK;
      if (id == kAdd || (id == kFields && doubleClick)) MoveSelectedField(dlg, kFields, kOrder);
      else if (id == kRemove || (id == kOrder && doubleClick)) MoveSelectedField(dlg, kOrder, kFields);
      else if (id == kUp || id == kDown) MoveListBoxItem(dlg, kOrder, id == kUp);
      else if (id == kAgain) {
        FillFields(dlg);
        SetFocus(GetDlgItem(dlg, kFields));
      } else if (id == IDOK) {
        // The fields not placed follow in their old order.
        while (Count(dlg, kFields) > 0) {
          // MoveSelectedField works on the selection, so the top entry is selected each time; the
          // rest then follow in list order.
          SendDlgItemMessageA(dlg, kFields, LB_SETCURSEL, 0, 0);
          MoveSelectedField(dlg, kFields, kOrder);
        }
        g_order = FieldOrderFromList(dlg);
        // A failed name lookup ends the dialog with the same result as Cancel.
        EndDialog(dlg, g_order.empty() ? 0 : 1);
        return TRUE;
      } else if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      } else if (id == kHelpButton) {
        ShowCardHelp(408);
        return TRUE;
      } else if (!((id == kFields || id == kOrder) && HIWORD(wp) == LBN_SELCHANGE)) {
        // Other notifications are left unhandled and skip the button update; a selection change
        // falls through to it, as do the move commands above.
        return FALSE;
      }
      UpdateButtons(dlg);
      return TRUE;
    }
    case WM_CHARTOITEM:
      return -2;  // typed letters do not move the selection
    default:
      return FALSE;
  }
}

std::vector<int> RunReorderFieldsDialog(HWND owner) {
  g_order.clear();
  // Only 1 means an order was stored; this also covers a dialog that could not be created, which
  // gives -1.
  if (DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1032)), owner, ReorderFieldDlgProc, 0) != 1) return {};
  return g_order;
}

int ReorderFieldsCommand(HWND owner) {
  OpenCardfileState& st = OpenCardfile();
  if (st.readOnly) {
    MessageBeep(0);
    return 0;
  }
  const std::vector<int> order = RunReorderFieldsDialog(owner);
  // The commit comes after the dialog and before the undo record, so pending edits are part of the
  // state that undo brings back.
  if (order.empty() || !CommitCardOnScreen()) return 0;
  RecordFieldUndo(st, kUndoFieldOrder);
  // Receives the number of the card that has no room, and stays -1 when the failure has another
  // cause.
  int refused = -1;
  const std::vector<std::uint32_t> map = ReorderCardFields(st, order, &refused);
  if (map.empty()) {
    // The reorder did not happen, so the undo record made for it is dropped again.
    ClearCurrentUndoRecord(st);
    // The range is checked before refused is used as an index.
    if (refused >= 0 && refused < st.CardCount()) ShowMessageFromTable(kMsgNoRoomForOrder, st.index[refused].line);
    return 0;
  }
  // Layout entries refer to fields by id, so they need the same map as the cards or they would
  // show the wrong fields.
  RemapLayoutFieldIds(st, map, static_cast<int>(order.size()));
  SelectCard(st.currentCard);
  RedrawCurrentCard();
  RefreshCardBook();
  return 1;
}

}  // namespace card
