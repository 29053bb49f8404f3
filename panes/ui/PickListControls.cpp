/*
 * Fills and selects list boxes and drop-downs from the pick-lists in memory, loads those lists for
 * a calendar, and gives the store a way to name an entry by its index. Each item carries its
 * entry's index as item data, because its position in the control shifts when deleted entries are
 * left out. The selecting function depends on that data, so a control has to be filled before a
 * selection can be made in it.
 */
#include "panes/ui/PickListControls.h"

#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "panes/PickLists.h"
#include "panes/ui/DialogHelpers.h"
#include "panes/ui/PriorityDialog.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "store/StoreHooks.h"

namespace panes_ui {
namespace {

constexpr int kNoDeletedShownControl = 1000;

// `at` -2 lets the control place the text itself, in sorted order if it has a sort style; another
// value inserts at that position without sorting. A negative answer from the control means nothing
// was added, so no item data is set.
LRESULT Add(HWND control, bool listBox, const std::string& text, int index, int at = -2) {
  LRESULT pos;
  if (at == -2)
    pos = SendMessageA(control, BoxMessage(listBox, LB_ADDSTRING, CB_ADDSTRING), 0, reinterpret_cast<LPARAM>(text.c_str()));
  else
    pos = SendMessageA(control, BoxMessage(listBox, LB_INSERTSTRING, CB_INSERTSTRING), static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(text.c_str()));
  if (pos >= 0) SendMessageA(control, BoxMessage(listBox, LB_SETITEMDATA, CB_SETITEMDATA), static_cast<WPARAM>(pos), index);
  return pos;
}

}  // namespace

int FillPickList(HWND dialog, int controlId, int showIndex, bool listBox, int kind) {
  const panes::PickList* list = panes::PickListByKind(kind);
  if (!list) return -1;
  HWND control = GetDlgItem(dialog, controlId);
  if (!control) return 1;
  const auto& entries = list->entries;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const bool shownDeleted = static_cast<int>(i) == showIndex && controlId != kNoDeletedShownControl;
    if (entries[i].deleted && !shownDeleted) continue;
    Add(control, listBox, std::string(entries[i].Text()), static_cast<int>(i));
  }
  // Entry 0 is the empty choice, which is why the loop starts at 1. With entries 1 to 3 in use
  // except a deleted 2, a list that isn't sorted holds the indexes 0, 1, 3 for a category, but 1,
  // 3, 0 for the stock texts.
  if (!entries.empty() && !entries[0].deleted)
    Add(control, listBox, std::string(entries[0].Text()), 0, kind == panes::kStockTextList ? -2 : 0);
  return 1;
}

int SelectPickListText(HWND dialog, int controlId, int index, bool listBox, int kind) {
  const panes::PickList* list = panes::PickListByKind(kind);
  if (!list || index < 0 || index > static_cast<int>(list->entries.size())) return 0;
  // The count itself reads the empty spare entry, which selects the first item.
  const std::string text =
      index < static_cast<int>(list->entries.size()) ? std::string(list->entries[static_cast<std::size_t>(index)].Text()) : "";
  HWND control = GetDlgItem(dialog, controlId);
  // An exact entry of the same index first: two texts may share a prefix.
  const LRESULT count = SendMessageA(control, BoxMessage(listBox, LB_GETCOUNT, CB_GETCOUNT), 0, 0);
  for (LRESULT i = 0; i < count && !text.empty(); ++i) {
    if (SendMessageA(control, BoxMessage(listBox, LB_GETITEMDATA, CB_GETITEMDATA), static_cast<WPARAM>(i), 0) == index) {
      SendMessageA(control, BoxMessage(listBox, LB_SETCURSEL, CB_SETCURSEL), static_cast<WPARAM>(i), 0);
      return 1;
    }
  }
  // Reached for an empty text, or when the index isn't in the control, such as a deleted entry
  // that was left out. The answer is 1 even if nothing matches.
  SendMessageA(control, BoxMessage(listBox, LB_SELECTSTRING, CB_SELECTSTRING), static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(text.c_str()));
  return 1;
}

int LoadCalendarPickLists(const std::string& basePath) {
  const std::string none = ResourceText(RID_STRING(2149));
  if (!none.empty()) panes::SetEmptyChoiceText(none);
  return panes::LoadPickLists(basePath);
}

void InstallPickListStoreHook() {
  // The list is looked up at each call, so later edits and reloads show at once. Deleted entries
  // are named too, with `deleted` set; a bad column or index leaves both outputs untouched.
  store::CurrentStoreHooks().pickListEntryName = [](int column, int index, std::string& name, bool& deleted) {
    const panes::PickList* list = panes::PickListByKind(column);
    if (!list || index < 0 || index >= static_cast<int>(list->entries.size())) return false;
    name = std::string(list->entries[static_cast<std::size_t>(index)].Text());
    deleted = list->entries[static_cast<std::size_t>(index)].deleted != 0;
    return true;
  };
}

}  // namespace panes_ui

