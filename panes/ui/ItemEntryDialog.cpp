// The item entry dialog of the day list and the to-do lists: text, note, two categories, a
// priority, the done mark, a first date and the stopwatch.
#include <string>

#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarText.h"
#include "engine/SlotEngine.h"
#include "engine/ui/RepeatDialog.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "frame/shared/TextCardFields.h"
#include "panes/PickLists.h"
#include "panes/ui/DialogHelpers.h"
#include "panes/ui/EntryDialogRecord.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/PickListControls.h"
#include "panes/ui/PickListEditor.h"
#include "panes/ui/PriorityDialog.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/PackedDate.h"
#include "store/RecordFields.h"
#include "store/StoreKinds.h"
#include "store/ui/RecordFieldsUi.h"

namespace panes_ui {
namespace {

// The priority ids must stay consecutive and in this order: EnableItemPriority loops over them,
// CheckRadioButton takes the span, and kPriorityA + letter - 1 picks the button.
enum : int {
  kText = 1000, kNote = 1001, kCategory2 = 1002, kCategory1 = 1003, kDate = 1004, kHasDate = 1005,
  kNoPriority = 1008, kDone = 1009, kDefault = 1019, kLists = 1020, kStock = 1021, kStopwatch = 1022,
  kWorked = 1023, kRepeat = 1026, kPriorityA = 1028, kPriorityB = 1029, kPriorityC = 1030, kPriorityCustom = 1031,
  kChoosePriority = 1032,
};
// The low seven bits of each byte are clear, so a category left at this pattern reads as index 0
// under the 0x7F mask.
constexpr std::uint32_t kUnset = 0x80808080u;
constexpr UINT_PTR kItemTimingTimer = 1;
constexpr std::uint32_t kPriorityBitsB = 0x2E000000u;  // number 7, letter 2
constexpr std::uint32_t kPriorityBitsC = 0x3E000000u;  // number 7, letter 3
// The number sits in bits 25-27 and the letter in bits 28-29. Numbers 1 to 6 mean a custom
// priority; 0 or 7 means a plain letter.
constexpr std::uint32_t kPriorityField = 0x3E000000u;   // bits 25-29

// State of the open dialog, reset at WM_INITDIALOG. It outlives the window: RunItemEntryDialog
// reads repeatAfter after the dialog has closed.
struct ItemDialog {
  EntryDialogRecord* record = nullptr;
  store::CalItem* item = nullptr;
  std::uint32_t openingFlags = 0;
  std::uint32_t openingTime = 0;
  bool listsChanged = false;
  // Number in the high word, letter in the low word: 0x00030002 is number 3, letter 2. 0 means no
  // custom priority has been chosen.
  std::uint32_t code = 0;  // PriorityCode
  bool repeatAfter = false;
};
ItemDialog g_item;
store::CalItem g_repeatItem;

std::uint32_t Now() { return static_cast<std::uint32_t>(cal::CalendarNow()); }

// An item without flags of its own shows the defaults of its kind, which may themselves still be
// kUnset.
std::uint32_t ShownFlags() {
  const std::uint32_t own = g_item.item->words[5];
  return own == kUnset || own == 0 ? *g_item.record->defaultFlags : own;
}

void ShowWorked(HWND dialog, std::uint32_t seconds) { SetItemText(dialog, kWorked, store::FormatDurationText(seconds)); }

void EnableItemPriority(HWND dialog, bool on) {
  for (int id = kPriorityA; id <= kPriorityCustom; ++id) Enable(dialog, id, on);
  Enable(dialog, kChoosePriority, on && Checked(dialog, kPriorityCustom));
}

void ShowItemDialogFlags(HWND dialog, std::uint32_t flags) {
  Check(dialog, kDone, flags & store::kItemDone);
  Check(dialog, kStopwatch, flags & store::kItemTimerRuns);
  // For 0x2E000000 the number is 7 and the letter 2, so B is checked; for 0x26000000 the number is
  // 3, so the custom button is. Letter 0 shows as A.
  const int number = static_cast<int>((flags >> 25) & 7);
  int letter = static_cast<int>((flags >> 28) & 3);
  if (letter == 0) letter = 1;
  CheckRadioButton(dialog, kPriorityA, kPriorityCustom,
                   number >= 1 && number <= 6 ? kPriorityCustom : kPriorityA + letter - 1);
  Check(dialog, kNoPriority, !(flags & store::kItemHasPriority));
  EnableItemPriority(dialog, flags & store::kItemHasPriority);
  SelectPickListText(dialog, kCategory2, static_cast<int>((flags >> 8) & 0x7F), false, panes::kCategory2List);
  SelectPickListText(dialog, kCategory1, static_cast<int>(flags & 0x7F), false, panes::kCategory1List);
}

void ShowItemDialogDate(HWND dialog, const store::CalItem& item) {
  TimeValue first = 0;
  const bool dated = store::PackedDateTime(store::ItemPackedFirstDate(item), first);
  // A set date is always shown checked: an unchecked box would erase it on OK, whichever view
  // the dialog was opened from.
  Check(dialog, kHasDate, dated);
  // An undated item shows the day the dialog was opened with; StoreItemDialog ignores it unless
  // kHasDate is checked.
  SendDlgItemMessageA(dialog, kDate, DCM_SETVALUE, 0, dated ? first : *g_item.record->date);
}

void FillCategories(HWND dialog) {
  const std::uint32_t flags = ShownFlags();
  for (int id : {kCategory2, kCategory1, kStock}) SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
  FillPickList(dialog, kCategory2, static_cast<int>((flags >> 8) & 0x7F), false, panes::kCategory2List);
  FillPickList(dialog, kCategory1, static_cast<int>(flags & 0x7F), false, panes::kCategory1List);
  FillPickList(dialog, kStock, panes::kPickListShowInUse, false, panes::kStockTextList);
}

void FillItemDialog(HWND dialog) {
  SetWindowTextA(dialog, ResourceText(g_item.record->storeKind == store::kDayListKind ? RID_STRING(13408)
                                                                                       : RID_STRING(13409)).c_str());
  SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, 234, 0);
  SendDlgItemMessageA(dialog, kNote, EM_LIMITTEXT, 2048, 0);
  TimeFields last{};
  last.tm_year = 129;  // 31 December 2029, the store's last day
  last.tm_mon = 11;
  last.tm_mday = 31;
  last.tm_hour = 12;
  last.tm_isdst = -1;
  SendDlgItemMessageA(dialog, kDate, DCM_SETMAX, 0, ZnMakeTime(&last));
  SetItemText(dialog, kText, g_item.item->text1);
  SetItemText(dialog, kNote, g_item.item->text2);
  Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
  FillCategories(dialog);
  ShowItemDialogFlags(dialog, ShownFlags());
  ShowItemDialogDate(dialog, *g_item.item);
  // kUnset has bits of its own set, so it is ruled out before a flag is tested. With a running
  // stopwatch the time word is a start moment, so the display waits for the first tick.
  if (g_item.item->words[5] != kUnset && (g_item.item->words[5] & store::kItemTimerRuns))
    SetTimer(dialog, kItemTimingTimer, 1000, nullptr);
  else
    ShowWorked(dialog, store::LoadItemTimeWord(*g_item.item));
}

// A custom code of 0x00030002 gives (3 + 8 * 2) << 25 = 0x26000000, which ShowItemDialogFlags
// splits back into 3 and 2. Parts out of range become 1. Letter A yields 0.
std::uint32_t PriorityBits(HWND dialog, std::uint32_t code) {
  if (Checked(dialog, kPriorityB)) return kPriorityBitsB;
  if (Checked(dialog, kPriorityC)) return kPriorityBitsC;
  if (Checked(dialog, kPriorityCustom)) {
    std::uint32_t letter = code & 0xFFFF, number = code >> 16;
    if (letter < 1 || letter > 3) letter = 1;
    if (number < 1 || number > 6) number = 1;
    return (number + 8 * letter) << 25;
  }
  return 0;
}

}  // namespace

// The flags the dialog shows, added to `word`.
void ReadItemDialogFlags(HWND dialog, std::uint32_t* word, std::uint32_t code) {
  if (Checked(dialog, kDone)) *word |= store::kItemDone;
  if (Checked(dialog, kStopwatch)) *word |= store::kItemTimerRuns;
  if (!Checked(dialog, kNoPriority)) *word |= store::kItemHasPriority;
  *word = (*word & ~kPriorityField) | PriorityBits(dialog, code) | (*word & 0x80000000u);
  int second = -1, first = -1;
  // An index must fit its seven-bit field. Without a usable second category the function ends
  // here, leaving the first category and the link unwritten as well.
  if (panes::FindPickListText(SelectedText(dialog, kCategory2, false), &second, nullptr, panes::kCategory2List) != 3 ||
      second >= 128)
    return;
  *word |= static_cast<std::uint32_t>(second) << 8;
  if (panes::FindPickListText(SelectedText(dialog, kCategory1, false), &first, nullptr, panes::kCategory1List) != 3 ||
      first >= 128)
    return;
  *word |= static_cast<std::uint32_t>(first);
  // Links the two chosen categories in the list in memory for FollowLinkedCategory. Saving
  // defaults or preparing a repeat does this too.
  panes::PickListByKind(panes::kCategory2List)->entries[static_cast<std::size_t>(second)].link =
      static_cast<std::uint16_t>(first);
}

// Writes the controls into the given item: the edited one for OK, g_repeatItem for a repeat.
int StoreItemDialog(HWND dialog, store::CalItem& item, std::uint32_t code) {
  // This ends the ticking, not the stopwatch: the mark and the start moment stay in the item, so
  // time keeps counting unless the done mark stops it below.
  if (Checked(dialog, kStopwatch)) KillTimer(dialog, kItemTimingTimer);
  // Of the old word just kItemTimeHighBits survive; the rest is rebuilt from the controls, so
  // another flag without a control here is lost.
  std::uint32_t word = (item.words[5] & store::kItemTimeHighBits) | kUnset;
  ReadItemDialogFlags(dialog, &word, code);
  item.words[5] = word;
  store::ClearItemFirstDate(item);
  if (Checked(dialog, kHasDate))
    store::SetItemFirstDate(item, static_cast<TimeValue>(SendDlgItemMessageA(dialog, kDate, DCM_GETVALUE, 0, 0)));
  if (item.words[5] & store::kItemDone) store::StopItemTimer(item, static_cast<TimeValue>(Now()));
  item.text1 = ItemText(dialog, kText);
  item.text2 = ItemText(dialog, kNote);
  return 1;
}

namespace {

// Choosing a second category brings along its linked first category. If entry 4 links to 2 and the
// other box shows 1, that box moves to 2 and listsChanged makes OK save the lists. Link 0 means
// none.
void FollowLinkedCategory(HWND dialog) {
  g_item.listsChanged = false;
  int second = -1, first = -1;
  if (panes::FindPickListText(SelectedText(dialog, kCategory2, false), &second, nullptr, panes::kCategory2List) != 3 ||
      second >= 128)
    return;
  const int link = panes::PickListByKind(panes::kCategory2List)->entries[static_cast<std::size_t>(second)].link;
  panes::FindPickListText(SelectedText(dialog, kCategory1, false), &first, nullptr, panes::kCategory1List);
  if (link == 0 || link == first) return;
  SelectPickListText(dialog, kCategory1, link, false, panes::kCategory1List);
  g_item.listsChanged = true;
}

// The editor may have changed the entries, so the choices are carried over by text, not by index.
// Where no entry begins with the old text, the first entry is selected.
void RefillItemDialogLists(HWND dialog) {
  const std::string stock = SelectedText(dialog, kStock, false);
  const std::string second = SelectedText(dialog, kCategory2, false);
  const std::string first = SelectedText(dialog, kCategory1, false);
  FillCategories(dialog);
  const std::uint32_t flags = ShownFlags();
  SelectPickListText(dialog, kCategory2, static_cast<int>((flags >> 8) & 0x7F), false, panes::kCategory2List);
  SelectPickListText(dialog, kCategory1, static_cast<int>(flags & 0x7F), false, panes::kCategory1List);
  const std::pair<int, const std::string*> remembered[] = {{kStock, &stock}, {kCategory2, &second}, {kCategory1, &first}};
  for (const auto& [id, text] : remembered) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text->c_str()));
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
  }
}

void OnStopwatch(HWND dialog) {
  store::CalItem& item = *g_item.item;
  if (Checked(dialog, kStopwatch)) {
    // The tick is started before the item is touched, so a failure unchecks the box and leaves the
    // item's time as it was.
    if (!SetTimer(dialog, kItemTimingTimer, 1000, nullptr)) {
      Check(dialog, kStopwatch, false);
      frame::CalMessageBox(RID_STRING(13608), "", MB_ICONWARNING | MB_OK);
      return;
    }
    // While running, the time word holds now minus the time already worked. With 300 seconds
    // worked at 10000 it becomes 9700; stopping at 10060 gives 10060 - 9700 = 360.
    store::StoreItemTimeWord(Now() - store::LoadItemTimeWord(item), item);
    item.words[5] |= store::kItemTimerRuns;
  } else if (KillTimer(dialog, kItemTimingTimer) || (item.words[5] & store::kItemTimerRuns)) {
    const std::uint32_t worked = Now() - store::LoadItemTimeWord(item);
    store::StoreItemTimeWord(worked, item);
    item.words[5] &= ~store::kItemTimerRuns;
    ShowWorked(dialog, worked);
  }
}

// Undoes what WM_INITDIALOG set up. A path that closes the dialog must go through here, or sync
// stays disallowed and openCalendarDialog keeps a dead window.
void EndItemDialog(HWND dialog, INT_PTR result) {
  SetSyncAllowed(1);
  Cal().openCalendarDialog = nullptr;
  EndDialog(dialog, result);
}

}  // namespace

INT_PTR CALLBACK MDEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The state must be set before FillItemDialog runs, because filling reads the item and the
      // record through it.
      g_item = {};
      g_item.record = reinterpret_cast<EntryDialogRecord*>(lParam);
      g_item.item = static_cast<store::CalItem*>(g_item.record->entry);
      // OnStopwatch changes the item at once, not on OK, so these two words are kept for IDCANCEL,
      // which restores them when words[5] differs.
      g_item.openingFlags = g_item.item->words[5];
      g_item.openingTime = g_item.item->words[7];
      FillItemDialog(dialog);
      const std::uint32_t flags = ShownFlags();
      std::uint32_t letter = (flags >> 28) & 3;
      if (letter == 0) letter = 1;
      const std::uint32_t number = (flags >> 25) & 7;
      // Numbers 0 and 7 stand for a plain letter and leave the code at 0, which kChoosePriority
      // takes as not chosen.
      g_item.code = number == 0 || number == 7 ? 0 : number << 16 | letter;
      Cal().openCalendarDialog = dialog;
      SetEditingRepeatedEntry(0);
      SetSyncAllowed(0);
      Enable(dialog, kDate, Checked(dialog, kHasDate));
      Enable(dialog, kRepeat, g_item.record->storeKind == store::kDayListKind);
      return TRUE;
    }
    case WM_TIMER:
      // Worked out from the clock on each tick, so late or dropped ticks do not falsify the time.
      if (wParam == kItemTimingTimer) ShowWorked(dialog, Now() - store::LoadItemTimeWord(*g_item.item));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kText: Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText))); return TRUE;
        case kStock:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            std::string text = SelectedText(dialog, kStock, false);
            text.resize(512, '\0');
            ExpandCardFieldPlaceholders(text.data(), 512);
            SetItemText(dialog, kText, text.c_str());
            Enable(dialog, IDOK, HasNonBlank(ItemText(dialog, kText)));
          }
          return TRUE;
        case kCategory2:
          if (HIWORD(wParam) == CBN_SELCHANGE) FollowLinkedCategory(dialog);
          return TRUE;
        case kHasDate: Enable(dialog, kDate, Checked(dialog, kHasDate)); return TRUE;
        case kNoPriority: EnableItemPriority(dialog, !Checked(dialog, kNoPriority)); return TRUE;
        case kPriorityA:
        case kPriorityB:
        case kPriorityC: Enable(dialog, kChoosePriority, false); return TRUE;
        case kPriorityCustom: Enable(dialog, kChoosePriority, true); return TRUE;
        case kChoosePriority: {
          // With nothing chosen yet, the priority dialog starts from the defaults. A default of
          // 0x2E000000 has letter 2 and number 7, which becomes 1, giving 0x00010002.
          if (g_item.code == 0) {
            const std::uint32_t flags = *g_item.record->defaultFlags;
            std::uint32_t letter = (flags >> 28) & 3, number = (flags >> 25) & 7;
            if (letter == 0) letter = 1;
            if (number == 0 || number > 6) number = 1;
            g_item.code = number << 16 | letter;
          }
          RunPriorityDialog(dialog, &g_item.code);
          return TRUE;
        }
        case kStopwatch: OnStopwatch(dialog); return TRUE;
        case kDefault:
          if (frame::CalMessageBox(RID_STRING(13061), "", MB_ICONQUESTION | MB_YESNO) == IDYES) {
            // Built from kUnset and not from the item, so the item's time bits stay out of the
            // defaults. The stopwatch mark is removed too, or new entries would open with it
            // checked.
            std::uint32_t flags = kUnset;
            ReadItemDialogFlags(dialog, &flags, g_item.code);
            *g_item.record->defaultFlags = flags & ~store::kItemTimerRuns;
          }
          return TRUE;
        case kLists:
          if (RunPickListEditor(dialog, *g_item.record)) RefillItemDialogLists(dialog);
          return TRUE;
        case kRepeat:
          if (g_item.record->storeKind != store::kDayListKind) return TRUE;
          SetEditingRepeatedEntry(1);
          // The dialog's contents go into a copy that ItemRepeatRecord hands out. The dialog ends
          // with 0, and repeatAfter tells RunItemEntryDialog to go on with the repeat dialog.
          g_repeatItem = *g_item.item;
          StoreItemDialog(dialog, g_repeatItem, g_item.code);
          g_item.repeatAfter = true;
          EndItemDialog(dialog, 0);
          return TRUE;
        case IDOK:
          if (StoreItemDialog(dialog, *g_item.item, g_item.code) != 1) return TRUE;
          if (g_item.listsChanged && panes::SavePickLists(g_item.record->calendarPath) < 0) return TRUE;
          EndItemDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          if (Checked(dialog, kStopwatch)) KillTimer(dialog, kItemTimingTimer);
          if (g_item.item->words[5] != g_item.openingFlags) {
            g_item.item->words[5] = g_item.openingFlags;
            g_item.item->words[7] = g_item.openingTime;
          }
          EndItemDialog(dialog, 0);
          return TRUE;
        case 3333: frame::ShowHelpContext(2520); return TRUE;
      }
      break;
  }
  return FALSE;
}

const store::CalItem& ItemRepeatRecord() { return g_repeatItem; }

// One default word for the day list and one shared by other kinds, kept until the program ends.
// The reference lets the dialog write a new default through its record.
std::uint32_t& ItemDefaultFlags(int kind) {
  static std::uint32_t dayList = kUnset, toDo = kUnset;
  return kind == store::kDayListKind ? dayList : toDo;
}

}  // namespace panes_ui

// Returns 1 for OK and 0 otherwise, also when the user went on to a repeat. The record points into
// this stack frame, so the dialog must end before the function returns.
int RunItemEntryDialog(HWND owner, store::CalItem& item, TimeValue date, int kind) {
  panes_ui::EntryDialogRecord record;
  record.date = &date;
  record.entry = &item;
  record.defaultFlags = &panes_ui::ItemDefaultFlags(kind);
  record.calendarPath = CalendarPath();
  record.storeKind = kind;
  const INT_PTR result =
      panes_ui::RunPaneDialog(RID_DIALOG(1501), owner, panes_ui::MDEntryProc, reinterpret_cast<LPARAM>(&record));
  if (result != IDOK && panes_ui::g_item.repeatAfter) {
    panes_ui::g_item.repeatAfter = false;
    frame::SuspendModalFlag(1);
    OpenRepeatDialog(CalendarPaneOf(store::kDayListKind), owner, store::kDayListKind);
    frame::SuspendModalFlag(0);
  }
  return result == IDOK ? 1 : 0;
}
