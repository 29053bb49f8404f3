// The day list pane of the calendar's day views: the items of the current date in the fixed day
// order, overdue items in red, one chosen column beside the text.
#pragma once

#include "platform/win/Windows.h"
#include "store/CalItem.h"
#include "store/DayRecord.h"

inline constexpr int kDayListPaneId = 0x32cc;
inline constexpr int kDayListScrollBarId = 0x32cf;
inline constexpr int kDayListEditorId = 0x32d3;
inline constexpr int kDatePickerId = 0x32df;
// Creation style bit: the pane keeps a hidden date picker of its own.
inline constexpr LONG_PTR kDayListWithDatePicker = 0x1;

LRESULT CALLBACK DayWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterDayListClass(HINSTANCE instance);
HWND CreateDayListPane(HWND parent, HINSTANCE instance);
void RegisterDayListPaneKind();

store::DayBlocks& DayListPaneDay();
store::CalItem& EditedDayItem();
// The column shown beside the text (13050-13055, 13059).
int DayListShownColumn();
// An open item whose first date lies on an earlier day than now's.
bool DayItemIsOverdue(const store::CalItem& item, TimeValue now);
