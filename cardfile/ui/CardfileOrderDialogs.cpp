/*
 * Runs two dialogs: one that moves cardfiles up and down to reorder their tabs, and one that picks
 * the phone field. The reorder dialog works only on its list view; the cardfile set stays
 * untouched until OK hands a complete list of record numbers to the command through g_order. The
 * phone dialog returns the chosen row as its result, and ChoosePhoneField checks and records it.
 * Both post themselves a message that calls the test hook.
 */
#include "cardfile/ui/CardfileOrderDialogs.h"

#include <string>
#include <vector>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardfileSetOrder.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardfileDialogs.h"
#include "cardfile/ui/CardfileTabs.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace card {
namespace {

inline constexpr int kUpButton = 463, kDownButton = 464, kFieldList = 12;
// Posted rather than sent, so the hook runs from the dialog's message loop, after WM_INITDIALOG
// has finished.
inline constexpr UINT kShownMessage = WM_APP + 1054;

std::function<void(HWND)> g_shownForTest;
// Points to the local vector of ReorderCardfilesCommand while its dialog runs, and is null
// otherwise.
std::vector<int>* g_order = nullptr;

void AnnounceShown(HWND dlg) {
  if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
}

HWND List(HWND dlg) { return GetDlgItem(dlg, kCardfileListId); }

// Gives the record number stored when the row was filled, or -1 when the row cannot be read.
int RecordOfRow(HWND list, int row) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? static_cast<int>(item.lParam) : -1;
}

// Reads at most 1023 characters of the row's text, plus the terminating zero.
std::string TextOfRow(HWND list, int row) {
  char text[1024] = {};
  LVITEMA item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Text and record number are written together, so a row never shows one cardfile while standing
// for another.
void SetRow(HWND list, int row, std::string text, int record) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = text.data();
  item.lParam = record;
  SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void SelectRow(HWND list, int row, bool focus) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  // Row -1 addresses all rows: the old selection and focus mark are cleared first, leaving exactly
  // one row selected.
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0u);
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Swaps the selected row with the one above (up) or below; beeps at the ends or without a row.
void MoveRow(HWND dlg, bool up) {
  HWND list = List(dlg);
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const int other = up ? row - 1 : row + 1;
  // With four rows, row 2 moving up swaps with row 1, while row 0 up gives -1 and row 3 down gives
  // 4, which both beep. The test for row < 0 is needed on its own: without a selection, moving
  // down would give 0, a valid row.
  if (row < 0 || other < 0 || other >= count) {
    MessageBeep(0);
    return;
  }
  // Both rows are read before either is written; otherwise the first write would destroy what the
  // second needs.
  const std::string a = TextOfRow(list, row), b = TextOfRow(list, other);
  const int ra = RecordOfRow(list, row), rb = RecordOfRow(list, other);
  SetRow(list, row, b, rb);
  SetRow(list, other, a, ra);
  // The selection follows the moved cardfile, so pressing the same button again moves it further.
  SelectRow(list, other, GetFocus() == list);
}

}  // namespace

void SetOrderDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK ReorderCardfileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      FillCardfileListView(dlg, -1);
      // Nothing is skipped in the fill above, so row n holds record n and the current record
      // number can serve as the row.
      SelectRow(List(dlg), TheCardfileSet().current, true);
      SetFocus(List(dlg));
      AnnounceShown(dlg);
      return FALSE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kUpButton: MoveRow(dlg, true); return TRUE;
        case kDownButton: MoveRow(dlg, false); return TRUE;
        case IDOK: {
          // The rows carry their record numbers: the new order is read from them, never
          // matched back from the texts shown.
          HWND list = List(dlg);
          std::vector<int> order;
          const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
          // Position in the vector is the new place, the value the old record number: with three
          // cardfiles, moving the last up once gives 0, 2, 1.
          for (int row = 0; row < count; ++row) order.push_back(RecordOfRow(list, row));
          // Null when the procedure runs without the command having set a target; the order is
          // then dropped.
          if (g_order) *g_order = std::move(order);
          EndDialog(dlg, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        case kHelpButton: ShowCardHelp(152); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

int ReorderCardfilesCommand(HWND owner) {
  CardfileSet& set = TheCardfileSet();
  if (set.records.size() < 2) return 0;
  std::vector<int> order;
  g_order = &order;
  const INT_PTR result =
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1054)), owner, ReorderCardfileDlgProc, 0);
  // Cleared as soon as the dialog ends, so it cannot outlast the vector it points to.
  g_order = nullptr;
  // Cancelling or a refused order ends here with the tabs not refreshed.
  if (result != 1 || !ReorderCardfileSet(set, order)) return 0;
  // The current record number is read after the reordering, not kept from before it.
  RefreshCardfileTabs(set.current);
  RefreshCardBook();
  return 1;
}

INT_PTR CALLBACK SelectPhoneFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      const OpenCardfileState& st = OpenCardfile();
      std::string names;
      if (ReadFieldNames(st, names)) {
        const int count = CountTextLines(names);
        for (int i = 0; i < count; ++i) {
          // Each line of the names describes one field; only the part before the colon is listed.
          const std::string name(CutAtColon(GetTextLine(names, i)));
          SendDlgItemMessageA(dlg, kFieldList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
      }
      const bool set = st.header.flags & kHeaderPhoneField;
      // The row number is taken as the field number, so the list must keep the order in which
      // names were added. Without the header flag the stored field is ignored and row 0 is
      // selected.
      SendDlgItemMessageA(dlg, kFieldList, LB_SETCURSEL, set ? static_cast<WPARAM>(st.header.phoneField) : 0, 0);
      AnnounceShown(dlg);
      return TRUE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          // With no row selected LB_GETCURSEL gives -1, the same result as Cancel.
          EndDialog(dlg, SendDlgItemMessageA(dlg, kFieldList, LB_GETCURSEL, 0, 0));
          return TRUE;
        case IDCANCEL: EndDialog(dlg, -1); return TRUE;
        case kHelpButton: ShowCardHelp(611); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

int ChoosePhoneField(HWND owner) {
  OpenCardfileState& st = OpenCardfile();
  const INT_PTR row =
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1057)), owner, SelectPhoneFieldDlgProc, 0);
  // With five fields, rows 0 to 4 pass; -1 from Cancel or a failed dialog does not.
  if (row < 0 || row >= st.fieldCount) return -1;
  // A read-only cardfile can still show the dialog, but the choice is turned down before the
  // header is touched.
  if (st.readOnly) {
    MessageBeep(0);
    return -1;
  }
  // Picking the field already recorded leaves the cardfile unmodified. The flag is tested too: if
  // it is clear and the stored number is 0, choosing row 0 is still a change and must be recorded.
  if (!(st.header.flags & kHeaderPhoneField) || st.header.phoneField != row) {
    st.header.flags |= kHeaderPhoneField;
    st.header.phoneField = static_cast<std::int16_t>(row);
    st.modified = true;
  }
  return static_cast<int>(row);
}

}  // namespace card
