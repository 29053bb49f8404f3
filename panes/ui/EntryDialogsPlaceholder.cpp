// Stand-ins for the call, item and sort dialogs until the entry dialogs are built: each answers
// Cancel and changes nothing.
#include "panes/ui/EntryDialogs.h"

int RunCallEntryDialog(HWND, store::CallSlotRecord&, TimeValue, std::uint32_t&) { return 0; }
int RunItemEntryDialog(HWND, store::CalItem&, TimeValue, int) { return 0; }
int RunItemSortDialog(HWND, ItemSortChoice&) { return 0; }
