/*
 * Runs the dialog that edits one pick-list at a time, chosen by radio buttons. Add, Delete and
 * Change alter the lists in memory at once and then bring the list box into line; only OK writes
 * them to the calendar's path, and Cancel reads them back from there. The edit field drives the
 * buttons: its text is compared with the rows and the selected row to decide which actions are
 * enabled. The current list and the caller's record sit in one file-wide state that is reset when
 * the dialog opens, so just one editor can run at a time.
 */
#include "panes/ui/PickListEditor.h"

#include <vector>

#include "calendar/CalendarState.h"
#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "frame/shared/TextCardFields.h"
#include "panes/PickLists.h"
#include "panes/ui/DialogHelpers.h"
#include "panes/ui/PickListControls.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/StoreKinds.h"

namespace panes_ui {
namespace {

// The radio buttons must keep consecutive numbers, since CheckRadioButton clears the whole range
// from kStockRadio to kCategory1Radio.
enum : int {
  kAdd = 1500, kDelete = 1501, kChange = 1502, kFieldLabel = 1503, kFields = 1504, kText = 1505, kList = 1506,
  kStockRadio = 1507, kLabelRadio = 1508, kCategory2Radio = 1509, kCategory1Radio = 1510,
};
// Longest text in characters, without the terminating NUL.
constexpr int kTextLimit = 47;

struct EditorState {
  // Borrowed from the caller, who must keep it alive until the modal dialog ends; when null, the
  // open calendar's path is used.
  EntryDialogRecord* record = nullptr;
  int kind = panes::kStockTextList;
};
EditorState g_editor;

// Exact comparison, including case. Rows of 64 or more characters are passed over because
// LB_GETTEXT takes no buffer size and would write past `item`; 63 characters and the NUL still
// fit.
bool ListHolds(HWND dialog, const std::string& text) {
  const LRESULT count = SendDlgItemMessageA(dialog, kList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char item[64] = {};
    if (SendDlgItemMessageA(dialog, kList, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(sizeof item)) continue;
    SendDlgItemMessageA(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (text == item) return true;
  }
  return false;
}

void ShowList(HWND dialog, int kind) {
  g_editor.kind = kind;
  SendDlgItemMessageA(dialog, kList, LB_RESETCONTENT, 0, 0);
  FillPickList(dialog, kList, panes::kPickListShowInUse, true, kind);
  // The empty choice is no text to edit.
  const LRESULT none = SendDlgItemMessageA(dialog, kList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(panes::EmptyChoiceText().c_str()));
  // Item data 0 marks the real empty choice. An ordinary entry that happens to have the same text
  // carries an index of 1 or more and is kept.
  if (none >= 0 && SendDlgItemMessageA(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(none), 0) == 0)
    SendDlgItemMessageA(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(none), 0);
  // Card field placeholders belong to the stock texts only, so the field list is greyed for the
  // other kinds.
  const bool fields = kind == panes::kStockTextList;
  Enable(dialog, kFieldLabel, fields);
  Enable(dialog, kFields, fields);
  SetItemText(dialog, kText, "");
}

// With "Lunch" selected and in the edit field, only Delete is enabled, because the text is already
// held. Typing on to "Lunch 2" turns Delete off and enables Add and Change, provided no row has
// that text. A blank text disables all three.
void UpdateButtons(HWND dialog) {
  const std::string text = ItemText(dialog, kText);
  const bool filled = HasNonBlank(text);
  const bool held = ListHolds(dialog, text);
  const std::string selected = SelectedText(dialog, kList, true);
  Enable(dialog, kAdd, filled && !held);
  Enable(dialog, kDelete, filled && !selected.empty() && text == selected);
  Enable(dialog, kChange, filled && !selected.empty() && !held);
}

UINT ListNameId(int kind) {
  switch (kind) {
    case panes::kCallLabelList: return RID_STRING(13416);
    case panes::kStockTextList: return RID_STRING(13413);
    case panes::kCategory1List: return RID_STRING(13415);
    case panes::kCategory2List: return RID_STRING(13414);
    default: return RID_STRING(13412);
  }
}

// Adds a row for an entry the pick-list already holds and selects it. LB_SETCURSEL sends no
// LBN_SELCHANGE, so the buttons are set here by hand, to the state UpdateButtons gives when the
// text equals the selected row. The text is highlighted so that typing replaces it.
void ShowAdded(HWND dialog, const std::string& text, int index) {
  const LRESULT at = SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(dialog, kList, LB_SETITEMDATA, static_cast<WPARAM>(at), index);
  SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendDlgItemMessageA(dialog, kText, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, kText));
  Enable(dialog, kAdd, false);
  Enable(dialog, kChange, false);
  Enable(dialog, kDelete, true);
}

void OnAdd(HWND dialog) {
  const std::string text = ItemText(dialog, kText);
  if (!HasNonBlank(text)) return;
  if (panes::AddPickListEntry(text, g_editor.kind) == -4) {
    frame::CalMessageBox(RID_STRING(13630), ResourceText(ListNameId(g_editor.kind)).c_str(), MB_ICONWARNING | MB_OK);
    return;
  }
  int index = 0;
  // The index is fetched for the new row's item data, which OnChange later uses to say which entry
  // to rename.
  panes::FindPickListText(text, &index, nullptr, g_editor.kind);
  ShowAdded(dialog, text, index);
}

void OnDelete(HWND dialog) {
  const LRESULT at = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  // The entry goes by its text, which must be read while the row still exists. The row is removed
  // only after the pick-list has accepted the deletion, so the two stay alike on failure.
  if (panes::DeletePickListEntry(SelectedText(dialog, kList, true), g_editor.kind) != 1) {
    frame::CalMessageBox(RID_STRING(13603), "", MB_ICONERROR | MB_OK);
    return;
  }
  SendDlgItemMessageA(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const LRESULT count = SendDlgItemMessageA(dialog, kList, LB_GETCOUNT, 0, 0);
  // The row that moves up into the gap is selected next, or the first row if the last one went:
  // deleting row 3 of 4 leaves a count of 3, so 3 < 3 fails and row 0 is taken. An empty list gets
  // -1, which clears the selection.
  const LRESULT next = at < count ? at : 0;
  SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, count > 0 ? static_cast<WPARAM>(next) : static_cast<WPARAM>(-1), 0);
  SetItemText(dialog, kText, count > 0 ? SelectedText(dialog, kList, true) : "");
  SendDlgItemMessageA(dialog, kText, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, kText));
  UpdateButtons(dialog);
}

void OnChange(HWND dialog) {
  const LRESULT at = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const std::string text = ItemText(dialog, kText);
  // The rename keeps the entry's index, so whatever refers to the entry by index gets the new
  // text.
  const int index = static_cast<int>(SendDlgItemMessageA(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  if (panes::RenamePickListEntry(text, index, g_editor.kind) != 1) {
    frame::CalMessageBox(RID_STRING(13603), "", MB_ICONERROR | MB_OK);
    return;
  }
  // A list box can't rewrite a row's text, so the row is removed and added again with the same
  // index.
  SendDlgItemMessageA(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  ShowAdded(dialog, text, index);
}

// Appends the selected field at the end of the text, not at the caret, as "{field} ". EM_LIMITTEXT
// only limits what the user types, so the length is checked here: 30 characters and a field of 14
// make 47 and pass, while a field of 15 makes 48 and is refused with the text unchanged.
void InsertField(HWND dialog) {
  const std::string field = SelectedText(dialog, kFields, true).substr(0, 48);
  if (field.empty()) return;
  const std::string text = ItemText(dialog, kText) + "{" + field + "} ";
  if (static_cast<int>(text.size()) >= kTextLimit + 1) {
    frame::CalMessageBox(RID_STRING(13629), ResourceText(RID_STRING(2950)).c_str(), MB_ICONWARNING | MB_OK);
    return;
  }
  SetItemText(dialog, kText, text);
}

void FillFieldNames(HWND dialog) {
  std::vector<char> names(4800, '\0');
  if (!ReadCardFieldNames(names.data())) return;
  std::string all(names.data());
  std::size_t from = 0;
  while (from < all.size()) {
    std::size_t end = all.find_first_of("\r\n", from);
    if (end == std::string::npos) end = all.size();
    // Names are separated by CR, LF or both. In "Name\r\nCity" the first name ends at 4, the
    // search from 5 stops at once on the LF, and this test drops that empty piece before "City" is
    // read from 6.
    if (end > from) {
      const std::string name = all.substr(from, end - from);
      SendDlgItemMessageA(dialog, kFields, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    from = end + 1;
  }
}

void End(HWND dialog, int result) {
  // Cleared before the dialog goes, so that the calendar's state doesn't keep the handle of a
  // destroyed window.
  Cal().openCalendarDialog = nullptr;
  EndDialog(dialog, result);
}

}  // namespace

INT_PTR CALLBACK CscaSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      g_editor = {};
      g_editor.record = reinterpret_cast<EntryDialogRecord*>(lParam);
      SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, kTextLimit, 0);
      FillFieldNames(dialog);
      // The record's store kind decides which lists can be edited and which is shown first. Calls
      // start with their labels, day-list and to-do items with category 2; 13021 offers all four
      // lists but starts with the stock texts, like the default.
      const int kind = g_editor.record ? g_editor.record->storeKind : store::kScheduleKind;
      int shown = panes::kStockTextList;
      std::vector<int> radios = {kStockRadio};
      if (kind == store::kCallsKind) {
        shown = panes::kCallLabelList;
        radios = {kStockRadio, kLabelRadio};
      } else if (kind == store::kDayListKind || kind == store::kToDoKind) {
        shown = panes::kCategory2List;
        radios = {kStockRadio, kCategory2Radio, kCategory1Radio};
      } else if (kind == 13021) {
        radios = {kStockRadio, kLabelRadio, kCategory2Radio, kCategory1Radio};
      }
      // All four are disabled first, so a radio button stays usable only if the chosen set names
      // it.
      for (int id : {kStockRadio, kLabelRadio, kCategory2Radio, kCategory1Radio}) Enable(dialog, id, false);
      for (int id : radios) Enable(dialog, id, true);
      const int radio = shown == panes::kCallLabelList ? kLabelRadio : shown == panes::kCategory2List ? kCategory2Radio : kStockRadio;
      CheckRadioButton(dialog, kStockRadio, kCategory1Radio, radio);
      ShowList(dialog, shown);
      UpdateButtons(dialog);
      Cal().openCalendarDialog = dialog;
      return TRUE;
    }
    case WM_VKEYTOITEM:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kFields) && LOWORD(wParam) == VK_SPACE) InsertField(dialog);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, -1);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kText: UpdateButtons(dialog); return TRUE;
        case kList:
          // Sent only for the user's own selection; code that moves the selection has to refresh
          // the text and the buttons itself.
          if (HIWORD(wParam) == LBN_SELCHANGE) {
            SetItemText(dialog, kText, SelectedText(dialog, kList, true));
            UpdateButtons(dialog);
          }
          return TRUE;
        case kFields:
          if (HIWORD(wParam) == LBN_DBLCLK) InsertField(dialog);
          return TRUE;
        case kAdd: OnAdd(dialog); return TRUE;
        case kDelete: OnDelete(dialog); return TRUE;
        case kChange: OnChange(dialog); return TRUE;
        case kStockRadio: ShowList(dialog, panes::kStockTextList); UpdateButtons(dialog); return TRUE;
        case kLabelRadio: ShowList(dialog, panes::kCallLabelList); UpdateButtons(dialog); return TRUE;
        case kCategory2Radio: ShowList(dialog, panes::kCategory2List); UpdateButtons(dialog); return TRUE;
        case kCategory1Radio: ShowList(dialog, panes::kCategory1List); UpdateButtons(dialog); return TRUE;
        case IDOK: {
          const std::string text = ItemText(dialog, kText);
          // Text still in the edit field is offered to the list without Add having been pressed.
          if (HasNonBlank(text)) panes::AddPickListEntry(text, g_editor.kind);
          const std::string path = g_editor.record ? g_editor.record->calendarPath : CalendarPath();
          // A failed save is reported but the dialog still ends with 1, so that answer means OK
          // was pressed, not that the file was written.
          if (panes::SavePickLists(path) != 1) frame::CalMessageBox(RID_STRING(13604), "", MB_ICONERROR | MB_OK);
          End(dialog, 1);
          return TRUE;
        }
        case IDCANCEL: {
          // Every change of this dialog is undone by reading the stored lists again.
          const std::string path = g_editor.record ? g_editor.record->calendarPath : CalendarPath();
          LoadCalendarPickLists(path);
          End(dialog, 0);
          return TRUE;
        }
        case 3333: frame::ShowHelpContext(2209); return TRUE;
      }
      break;
  }
  return FALSE;
}

int RunPickListEditor(HWND owner, EntryDialogRecord& record) {
  return RunPaneDialog(RID_DIALOG(2500), owner, CscaSetupProc, reinterpret_cast<LPARAM>(&record)) == 1 ? 1 : 0;
}

}  // namespace panes_ui
