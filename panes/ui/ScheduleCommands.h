// The schedule pane's commands: rows cut, copied and pasted through the calendar's transfer file
// and the slot engine, the steps of a drag between panes, removing an entry, new settings,
// reopening the calendar, the repeat dialog and the done mark.
#pragma once

#include "calendar/rules/CalendarSettings.h"
#include "platform/win/Windows.h"

struct ScheduleClipRecord;

int CutScheduleRows(HWND pane);
int CopyScheduleRows(HWND pane);
int PasteScheduleRows(HWND pane);
// The calendar's drag protocol between panes (the transfer in DropTransfer()): 13067 takes a
// pointer to the target row and accepts it, 13068 starts the move out of the source, 13069 drops
// at the target row.
int TranslateScheduleDrop(HWND pane, LPARAM record);
int CutScheduleRowsForMove(HWND pane, LPARAM focus);
int DropScheduleRows(HWND pane, LPARAM focus);
// The delete command's work on the selection (rows) or the editor's selected text.
int DeleteScheduleSelection(HWND pane);
// Removes the entry `entry` of the first selected slot; 1 done.
int DeleteScheduleEntry(HWND pane, int firstRow, int endRow, int entry, bool redraw);
int ApplyScheduleSettings(HWND pane, const cal::ScheduleSettings* settings);
int ReopenScheduleCalendar(HWND pane, const char* path);
int OpenScheduleRepeatDialog(HWND pane);
// The transfer record the schedule's last cut, copy or drag filled.
ScheduleClipRecord& ScheduleTransferRecord();

// Seams to the entry dialogs (ScheduleDialogs): the delete command with its question, and the
// question before a repeating entry is opened (1 when it took the opening over).
int DeleteScheduleCommand(HWND pane);
int AskEditRepeatingEntry(HWND pane, int slot, int entry);
// Gives the repeat-scope questions and the due-alarm check their access to the pane, and takes it back.
void InstallDialogAccess(HWND pane);
void RemoveDialogAccess();
// The calendar's open command on a row selection: the question for its entry (1 when it took over).
int AskOpenSelectedEntry(HWND pane);
