// The schedule pane of the calendar's day views: the day's interval lines with their times and
// its timed entries as blocks beside those they overlap, typed in place, their ends dragged,
// rows cut, pasted and dragged through the slot engine, and a list mode.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CalendarEventRecord.h"
#include "engine/ScheduleEntry.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"
#include "store/DayRecord.h"

struct ScheduleLayout;
struct ScheduleClipRecord;

inline constexpr int kSchedulePaneId = 0x32ca;
inline constexpr int kScheduleScrollBarId = 0x32d0;
inline constexpr int kScheduleEditorId = 0x32d4;
inline constexpr int kScheduleListId = 0x32e8;
inline constexpr int kScheduleClockListId = 13132;
inline constexpr int kScheduleEditorNotification = 13012;

LRESULT CALLBACK EvenWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterSchedulePaneClass(HINSTANCE instance);
HWND CreateSchedulePane(HWND parent, HINSTANCE instance);
// Registers the schedule pane at the calendar's pane seam for store 13001.
void RegisterSchedulePaneKind();

// The shown day, its layout and the entry under the editor (tests, printing and the clipboard).
store::DayBlocks& SchedulePaneDay();
const ScheduleLayout& SchedulePaneLayout();
ScheduleEntry& CurrentScheduleEntry();
int CurrentScheduleBlock();

// Reads the day of `date` into the pane: the store's answer (1 found, 0 empty, -1, -2).
int LoadScheduleDay(HWND pane, TimeValue date, int firstLoad);
// After an event was added or changed elsewhere (the event sheet, an import): the day is taken
// from the engine and the event's block selected. 1 when the pane showed it, 0 when its day is
// another, -1 when there is no schedule pane.
int RefreshScheduleForEvent(std::uint32_t word0, std::uint32_t word1, int force);
// Hands a confirmed event sheet to the engine at (slot, entry); 1 stored, 0 after message 2903.
int StoreSheetEvent(HWND pane, CalendarEventRecord& record, int slot, int entry);
// Ctrl+Tab from the editor: the next (or previous) block in view takes the editor.
int StepScheduleBlock(HWND pane, int backwards);
// The slot of a visible row, -1 outside the lines.
int LineToSlot(HWND pane, int row);
// "9:30am": the time of day of a slot, lower-cased. `out` holds 64 bytes.
void FormatSlotTime(char* out, int slot);
// The line that holds the current time when `date` is today, else -1.
int CurrentTimeLine(TimeValue date);
// Scrolls so that the current time's line stands second from the top (when there is one above).
int ScrollToCurrentTime(HWND pane, TimeValue date);
// The schedule's part of the calendar's clipboard text: a line per slot of the record's range.
int CopyScheduleAsText(std::string& out, const store::DayBlocks& day, const ScheduleClipRecord& record);
// Fills the schedule fields of a transfer record from the pane selection.
void FillScheduleClipRecord(HWND pane, ScheduleClipRecord& record, int entry, TimeValue date);
// The alarms of the loaded day (at most 95), kept when the pane leaves today.
int BuildKeptAlarmList(HWND pane, TimeValue date);
// The entry of block n (its slot and index; the current entry is filled): 1, 0 for no block.
int CurrentBlockEntry(HWND pane, int n, int* slot, int* entry);
// The same for the current block when the point lies on a line with a slot; both outs -1 else.
int CurrentBlockSlotEntry(HWND pane, int x, int y, int* slot, int* entry);
// Whether the engine marks the current block's event (its first body flag), and whether that
// event has a subject (1 when the engine has no such event).
int IsEngineEventAtPoint(HWND pane, int x, int y);
int EngineEventHasSubjectAt(HWND pane, int x, int y);
// The pane's title in the calendar's preference and print dialogs. 1.
int LoadSchedulePaneTitle(std::string& out);
// The point 2 pixels inside the child's left edge at its vertical middle, in the parent's client
// coordinates.
void ControlAnchorPoint(HWND parent, HWND child, POINT* out);
// The list mode (the setting), and the done mark of the editor's entry (edit command 2115).
int GetScheduleListMode();
void ToggleScheduleEntryDone(HWND pane);
