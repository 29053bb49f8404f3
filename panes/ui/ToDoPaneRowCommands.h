// The to-do pane's row commands: the year's 480 rows cut, copied, pasted, dragged, deleted and
// blank rows inserted across list boundaries, each written through the journal at once and
// undone by pointing the five lists back at their records from before.
#pragma once

#include "panes/ToDoYear.h"
#include "platform/win/Windows.h"

struct ToDoPaneRows {
  HWND pane = nullptr;
  panes::ToDoYearLists* lists = nullptr;
  int year = -1;  // the year the lists were read for
};

bool AnswerToDoRowCommand(const ToDoPaneRows& rows, UINT id, LPARAM lParam, LRESULT* result);
int DeleteToDoSelection(const ToDoPaneRows& rows);
LRESULT UndoToDoRows(const ToDoPaneRows& rows, DWORD code);
