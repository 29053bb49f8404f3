// The calls log pane of the calendar's day views: 96 rows of the calls of the current date,
// edited in place, marked done or dated today from the keyboard, kept in the calls order.
#pragma once

#include "platform/win/Windows.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"

inline constexpr int kCallPaneId = 0x32cb;
inline constexpr int kCallScrollBarId = 0x32ce;
inline constexpr int kCallEditorId = 0x32d2;
// Cell codes of the pane's columns.
inline constexpr int kCallDoneColumn = 0;
inline constexpr int kCallIconColumn = 1;
inline constexpr int kCallTextColumn = 2;
inline constexpr int kCallDateColumn = 3;

LRESULT CALLBACK CallWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterCallPaneClass(HINSTANCE instance);
HWND CreateCallPane(HWND parent, HINSTANCE instance);
// Registers the calls pane at the calendar's pane seam for store 13002.
void RegisterCallPaneKind();

// The pane's loaded day and the call of the editor's row (tests and the clipboard rendering).
store::DayBlocks& CallPaneDay();
// The flag word new calls start with, and keeping it with the calendar's settings after the call
// dialog changed it.
std::uint32_t& CallPaneDefaultFlags();
void KeepCallPaneDefaultFlags();
store::CallSlotRecord& CurrentCall();
// Toggles the current call's done mark (the row context menu too).
void ToggleCallDone(HWND pane);
// Orders the loaded day and reloads the editor's row.
int SortDayCalls(HWND pane);
