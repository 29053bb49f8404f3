// The to-do pane of the calendar's day views: the year's five to-do lists shown as 480 rows,
// read and written under the year they were read for.
#pragma once

#include "panes/ToDoYear.h"
#include "store/CalItem.h"
#include "platform/win/Windows.h"

inline constexpr int kToDoPaneId = 0x32cd;
inline constexpr int kToDoScrollBarId = 0x32d1;
inline constexpr int kToDoEditorId = 0x32d5;

LRESULT CALLBACK MastWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterToDoClass(HINSTANCE instance);
HWND CreateToDoPane(HWND parent, HINSTANCE instance);
void RegisterToDoPaneKind();

panes::ToDoYearLists& ToDoPaneLists();
// The to-do of the editor's row.
store::CalItem& EditedToDoItem();
// The year (years since 1900) the lists were read for, -1 before any read.
int ToDoPaneYear();
