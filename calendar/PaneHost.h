// The seam between the calendar window and its four list panes: each pane kind registers its
// class and creator here, so that the calendar never links the panes themselves. A kind that has
// not registered gets the read-only stand-in pane of PaneHostPlaceholder.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/Windows.h"
#include "store/DayRecord.h"

struct PaneKind {
  int storeKind = 0;        // 13001 schedule, 13002 calls, 13003 day list, 13004 to-do
  int childId = 0;          // 0x32ca ... 0x32cd
  const char* className = nullptr;
  BOOL (*registerClass)(HINSTANCE instance) = nullptr;
  HWND (*create)(HWND calendar, HINSTANCE instance) = nullptr;
};

// A pane kind's own registration (replaces what was registered for that store kind before).
void RegisterPaneKind(const PaneKind& kind);
// Back to the stand-ins (tests).
void ResetPaneKinds();
// The registered kind, or the stand-in for that store kind.
const PaneKind& PaneKindFor(int storeKind);
// The stand-in pane of a store kind.
const PaneKind& PlaceholderPaneKind(int storeKind);

// The schedule pane's refresh after an event was stored elsewhere (an import): the day is taken
// from the slot engine and the event selected. Set by the schedule pane when it registers: 1 when
// the pane showed the event, 0 when it shows another day; -1 when no such pane exists.
using ScheduleEventRefresh = int (*)(std::uint32_t word0, std::uint32_t word1, int force);
void SetScheduleEventRefresh(ScheduleEventRefresh refresh);
int RefreshScheduleEventIfShown(std::uint32_t word0, std::uint32_t word1, int force);
// The question before an entry of the schedule's row selection is opened (edit this occurrence or
// the whole series): 1 when it took the opening over. Set by the schedule pane; 0 when none is set.
using ScheduleOpenQuestion = int (*)(HWND pane);
void SetScheduleOpenQuestion(ScheduleOpenQuestion question);
int AskScheduleOpenQuestion(HWND pane);
// Ctrl+Tab in the schedule's editor steps to the next (Shift: previous) block in view; set by the
// schedule pane. 0 when nothing stepped.
using ScheduleBlockStepper = int (*)(HWND pane, int backwards);
void SetScheduleBlockStepper(ScheduleBlockStepper stepper);
int StepScheduleEditorBlock(HWND pane, int backwards);
// Whether the schedule's event slot engine marks the block under a pane point as its own event
// (cut, copy and paste are greyed in its row menu then); set by the schedule pane, 0 when none.
using ScheduleEventAtPoint = int (*)(HWND pane, int x, int y);
void SetScheduleEventAtPoint(ScheduleEventAtPoint query);
int IsScheduleEventAtPoint(HWND pane, int x, int y);
// The schedule's checks before rows are dropped on one of its lines: -1 when the line has no
// slot, 0 when the slot already holds three entries or the engine has no room at that slot or
// the next, 1 when the rows may come; set by the schedule pane, 1 when none is set.
using ScheduleDropCheck = int (*)(HWND pane, int row);
void SetScheduleDropCheck(ScheduleDropCheck check);
int CheckScheduleDrop(HWND pane, int row);
// The schedule's rows as the clipboard's text: a line for each slot first .. first + count - 1 of
// the day read back from the transfer file, appended to `out`; set by the schedule pane. 1 when
// done; with none set the text keeps its heading line only.
using ScheduleRowsText = int (*)(std::string& out, const store::DayBlocks& day, int first, int count);
void SetScheduleRowsText(ScheduleRowsText render);
int RenderScheduleRowsText(std::string& out, const store::DayBlocks& day, int first, int count);
// Whether the row being edited in a pane is done (the menus grey the move command for it); each
// pane kind may register its answer, false for a kind that did not.
using PaneRowDoneQuery = int (*)(HWND pane);
void SetPaneRowDoneQuery(int storeKind, PaneRowDoneQuery query);
bool PaneRowIsDone(HWND pane);
