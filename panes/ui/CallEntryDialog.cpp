// The call entry dialog: a call's text, note, label, marks and date.
#include <string>

#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "engine/SlotEngine.h"
#include "engine/ui/RepeatDialog.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/shared/TextCardFields.h"
#include "panes/CallOrdering.h"
#include "panes/PickLists.h"
#include "panes/ui/DialogHelpers.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/EntryDialogRecord.h"
#include "panes/ui/PickListControls.h"
#include "panes/ui/PickListEditor.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/RecordFields.h"
#include "store/StoreKinds.h"

namespace panes_ui {
namespace {

enum : int {
  kLabels = 1000, kMark = 1001, kDone = 1002, kText = 1003, kNote = 1004, kDefault = 1007, kLists = 1010,
  kStock = 1011, kRepeat = 1012, kDate = 40008, kHasDate = 40009,
};
// Bit 7 of each byte set and the rest clear: the word the dialog starts from before it adds marks
// and label.
constexpr std::uint32_t kUnset = 0x80808080u;

// State of the open dialog, filled at WM_INITDIALOG. Both pointers lead to objects that
// RunCallEntryDialog's caller or its own stack frame holds, so they must not be followed after it
// returns; repeatAfter is read once the dialog has ended.
struct CallDialog {
  EntryDialogRecord* record = nullptr;
  store::CallSlotRecord* call = nullptr;
  bool repeatAfter = false;  // the repeat button ended the dialog
};
CallDialog g_call;
// A copy of its own, because the repeat dialog opens after the entry dialog has closed.
// CallRepeatRecord hands it out.
store::CallSlotRecord g_repeatRecord;

// A call without flags of its own shows the defaults. The label list and the check boxes both
// start from this word, so they agree.
std::uint32_t ShownFlags() {
  const std::uint32_t own = g_call.call->words[5];
  return own == kUnset || own == 0 ? *g_call.record->defaultFlags : own;
}

// Also runs after the pick-list editor changed the lists, so both controls are emptied first. The
// label is selected from the record's flags, not from what was selected in the list before.
void FillLabels(HWND dialog) {
  SendDlgItemMessageA(dialog, kLabels, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(dialog, kStock, CB_RESETCONTENT, 0, 0);
  const int label = static_cast<int>(ShownFlags() & panes::kCallLabelMask);
  FillPickList(dialog, kLabels, label, true, panes::kCallLabelList);
  FillPickList(dialog, kStock, panes::kPickListShowInUse, false, panes::kStockTextList);
  SelectPickListText(dialog, kLabels, label, true, panes::kCallLabelList);
}

void SetDateLimits(HWND dialog) {
  TimeFields last{};
  last.tm_year = 129;  // 31 December 2029: the last day the store holds
  last.tm_mon = 11;
  last.tm_mday = 31;
  last.tm_hour = 12;
  last.tm_isdst = -1;
  SendDlgItemMessageA(dialog, kDate, DCM_SETMAX, 0, ZnMakeTime(&last));
}

}  // namespace

// Bits are only added, so the word passed in must have the mark and label bits clear, as kUnset
// does. The result is 1, or -3 when the selected label is not found or its index is too high.
// Index 128 would add just bit 7, which kUnset already has, and so look the same as index 0.
int ReadCallDialogFlags(HWND dialog, std::uint32_t* word) {
  if (Checked(dialog, kDone)) *word |= store::kCallDoneFlag;
  if (Checked(dialog, kMark)) *word |= panes::kCallMarkFlag;
  int index = -1;
  if (panes::FindPickListText(SelectedText(dialog, kLabels, true), &index, nullptr, panes::kCallLabelList) != 3 ||
      index >= 128)
    return -3;
  *word |= static_cast<std::uint32_t>(index);
  return 1;
}

// The flags word is built anew from kUnset, so an unticked box needs no code to clear its bit.
// With the date box unticked, 0 is passed on whatever the date control holds.
int StoreCallDialog(HWND dialog, store::CallSlotRecord& call) {
  call.text1 = ItemText(dialog, kText);
  call.text2 = ItemText(dialog, kNote);
  std::uint32_t flags = kUnset;
  if (ReadCallDialogFlags(dialog, &flags) != 1) return -2;
  call.words[5] = flags;
  panes::SetCallDateFromTime(call, Checked(dialog, kHasDate)
                                       ? static_cast<TimeValue>(SendDlgItemMessageA(dialog, kDate, DCM_GETVALUE, 0, 0))
                                       : 0);
  return 1;
}

// WM_INITDIALOG takes the EntryDialogRecord from lParam; later messages work through g_call. OK
// writes into the caller's call, while the repeat button writes into g_repeatRecord. All three
// ways out switch sync on again and clear openCalendarDialog before EndDialog, which undoes what
// the start of the dialog set; a new way out has to do the same.
INT_PTR CALLBACK CallEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      g_call = {};
      g_call.record = reinterpret_cast<EntryDialogRecord*>(lParam);
      g_call.call = static_cast<store::CallSlotRecord*>(g_call.record->entry);
      // EM_LIMITTEXT limits what the user types, not text set by the program, so a longer stored
      // text is still shown whole.
      SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, 234, 0);
      SendDlgItemMessageA(dialog, kNote, EM_LIMITTEXT, 2048, 0);
      SetDateLimits(dialog);
      SetItemText(dialog, kText, g_call.call->text1);
      SetItemText(dialog, kNote, g_call.call->text2);
      Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
      FillLabels(dialog);
      // A call without text counts as undated: the date control then shows the caller's date and
      // stays disabled until the box is ticked.
      const bool dated = !g_call.call->text1.empty() && panes::CallHasDate(*g_call.call);
      Check(dialog, kHasDate, dated);
      SendDlgItemMessageA(dialog, kDate, DCM_SETVALUE, 0,
                          dated ? panes::CallDateAsTime(*g_call.call) : *g_call.record->date);
      Enable(dialog, kDate, dated);
      const std::uint32_t flags = ShownFlags();
      Check(dialog, kDone, flags & store::kCallDoneFlag);
      Check(dialog, kMark, flags & panes::kCallMarkFlag);
      Cal().openCalendarDialog = dialog;
      SetEditingRepeatedEntry(0);
      SetSyncAllowed(0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kText:
          Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
          return TRUE;
        case kStock:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            std::string text = SelectedText(dialog, kStock, false);
            // The placeholders are expanded in place, so the string is first brought to 255
            // characters to give them room. c_str() below then ends the text at the first null
            // character.
            text.resize(255, '\0');
            ExpandCardFieldPlaceholders(text.data(), 255);
            SetItemText(dialog, kText, text.c_str());
            Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
          }
          return TRUE;
        case kHasDate:
          Enable(dialog, kDate, Checked(dialog, kHasDate));
          return TRUE;
        case kDefault:
          // The defaults change at once through the pointer, so a later Cancel does not take them
          // back.
          if (frame::CalMessageBox(RID_STRING(13061), "", MB_ICONQUESTION | MB_YESNO) == IDYES) {
            std::uint32_t flags = kUnset;
            ReadCallDialogFlags(dialog, &flags);
            *g_call.record->defaultFlags = flags;
          }
          return TRUE;
        case kLists:
          if (RunPickListEditor(dialog, *g_call.record)) FillLabels(dialog);
          return TRUE;
        case IDOK: {
          // A label taken out of the list since the call got it cannot be stored: say so and stay.
          if (StoreCallDialog(dialog, *g_call.call) != 1) {
            frame::CalMessageBox(RID_STRING(1069), "", MB_ICONWARNING | MB_OK);
            return TRUE;
          }
          SetSyncAllowed(1);
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          SetSyncAllowed(1);
          Cal().openCalendarDialog = nullptr;
          EndDialog(dialog, 0);
          return TRUE;
        // Ends with 0 just as Cancel does; repeatAfter is what lets RunCallEntryDialog tell the
        // two apart. The copy is taken before the controls are read, so words the dialog does not
        // set come from the call.
        case kRepeat: {
          SetEditingRepeatedEntry(1);
          g_repeatRecord = *g_call.call;
          StoreCallDialog(dialog, g_repeatRecord);
          Cal().openCalendarDialog = nullptr;
          SetSyncAllowed(1);
          g_call.repeatAfter = true;
          EndDialog(dialog, 0);
          return TRUE;
        }
        case 3333: frame::ShowHelpContext(2503); return TRUE;
      }
      break;
  }
  return FALSE;
}

const store::CallSlotRecord& CallRepeatRecord() { return g_repeatRecord; }

}  // namespace panes_ui

// Returns 1 for OK alone. A repeat gives 0, so the caller does not commit the row for it. `date`
// and `record` live on this stack frame, which is enough because the dialog is modal.
int RunCallEntryDialog(HWND owner, store::CallSlotRecord& call, TimeValue date, std::uint32_t& defaultFlags) {
  panes_ui::EntryDialogRecord record;
  record.date = &date;
  record.entry = &call;
  record.defaultFlags = &defaultFlags;
  record.calendarPath = CalendarPath();
  record.storeKind = store::kCallsKind;
  const INT_PTR result =
      panes_ui::RunPaneDialog(RID_DIALOG(501), owner, panes_ui::CallEntryProc, reinterpret_cast<LPARAM>(&record));
  if (result != IDOK && panes_ui::g_call.repeatAfter) {
    // The repeat dialog works on the stored copy; the row's call stays as it was.
    panes_ui::g_call.repeatAfter = false;
    frame::SuspendModalFlag(1);
    OpenRepeatDialog(CalendarPaneOf(store::kCallsKind), owner, store::kCallsKind);
    frame::SuspendModalFlag(0);
  }
  return result == IDOK ? 1 : 0;
}
