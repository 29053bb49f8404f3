// The item sort dialog: two keys from the item columns, each ascending or descending, and the
// ordering's option.
#include "calendar/CalendarState.h"
#include "frame/Help.h"
#include "panes/ui/DialogHelpers.h"
#include "panes/ui/EntryDialogs.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"

namespace panes_ui {
namespace {

enum : int { kFirstKey = 2001, kSecondKey = 2002, kFirstUp = 2003, kFirstDown = 2004, kSecondUp = 2005,
             kSecondDown = 2006, kOption = 2007 };
// Sort keys are column numbers counted from this base, while the list rows carry only the offset:
// 13054 is held as 4, the text column as 9.
constexpr int kFirstColumn = 13050;
constexpr int kTextColumn = 13059;
constexpr int kPriorityColumn = 13054;
constexpr int kPriorityStoredColumn = 13056;

// Fills one key list and selects the row of `key`. Six rows carry the offsets 0 to 5 as item data
// and the text row, added last, carries 9, so its offset is not its index.
void FillKeys(HWND dialog, int id, int key) {
  for (int i = 0; i < 6; ++i) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(ResourceText(RID_STRING(13470) + static_cast<UINT>(i)).c_str()));
    SendDlgItemMessageA(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
  }
  const LRESULT text = SendDlgItemMessageA(dialog, id, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(ResourceText(RID_STRING(13476)).c_str()));
  SendDlgItemMessageA(dialog, id, LB_SETITEMDATA, static_cast<WPARAM>(text), kTextColumn - kFirstColumn);
  // The stored form of the priority has no row of its own: 13056 selects the row of 13054, and OK
  // then gives back 13054.
  if (key == kPriorityStoredColumn) key = kPriorityColumn;
  // The first six rows are selected by offset, which relies on the list keeping the order of
  // adding: 13052 selects row 2.
  const LRESULT select = key == kTextColumn ? text : key - kFirstColumn;
  // A key without a row, such as 13058 with offset 8, leaves the list unselected.
  if (select >= 0 && select <= 6) SendDlgItemMessageA(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

// Adds the base back to the chosen row's offset; a negative answer falls back to the text column.
std::int16_t ChosenKey(HWND dialog, int id) {
  const LRESULT data = SelectedData(dialog, id, true, -1);
  return static_cast<std::int16_t>(data < 0 ? kTextColumn : kFirstColumn + data);
}

}  // namespace

INT_PTR CALLBACK MDSortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* choice = reinterpret_cast<ItemSortChoice*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      // The pointer comes only with this message and is kept in the window for the later ones, so
      // the struct must outlive the dialog.
      choice = reinterpret_cast<ItemSortChoice*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      SetWindowTextA(dialog, ResourceText(choice->dayList ? RID_STRING(13410) : RID_STRING(13411)).c_str());
      FillKeys(dialog, kFirstKey, choice->firstKey);
      FillKeys(dialog, kSecondKey, choice->secondKey);
      CheckRadioButton(dialog, kFirstUp, kFirstDown, choice->firstAscending ? kFirstUp : kFirstDown);
      CheckRadioButton(dialog, kSecondUp, kSecondDown, choice->secondAscending ? kSecondUp : kSecondDown);
      Check(dialog, kOption, choice->option != 0);
      Cal().openCalendarDialog = dialog;
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          choice->firstKey = ChosenKey(dialog, kFirstKey);
          choice->secondKey = ChosenKey(dialog, kSecondKey);
          choice->firstAscending = Checked(dialog, kFirstUp) ? 1 : 0;
          choice->secondAscending = Checked(dialog, kSecondUp) ? 1 : 0;
          choice->option = Checked(dialog, kOption) ? 1 : 0;
          // Cleared before the dialog closes, so the calendar state does not hold on to a
          // destroyed window.
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 0);
          return TRUE;
        case 3333:
          frame::ShowHelpContext(frame::CalendarHelpContext(choice && choice->dayList ? 2205 : 2204));
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace panes_ui

// The dialog works on a copy, so anything but OK leaves `choice` as it was.
int RunItemSortDialog(HWND owner, ItemSortChoice& choice) {
  ItemSortChoice work = choice;
  if (panes_ui::RunPaneDialog(RID_DIALOG(1502), owner, panes_ui::MDSortDlgProc, reinterpret_cast<LPARAM>(&work)) != IDOK)
    return 0;
  choice = work;
  return 1;
}
