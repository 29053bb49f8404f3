// What the calendar window and its panes give the code that moves entries in and out of a
// pane's in-place editor: the panes' state, the schedule's layout lookups, the schedule entry's
// texts and the panes' fonts.
#pragma once

#include "platform/win/Windows.h"

#include <cstdint>
#include <string>

// Selectors of the pane state fields.
inline constexpr int kPaneEditorWindow = 2;  // the pane's in-place editor window
inline constexpr int kPaneCurrentRow = 7;    // the row being edited
inline constexpr int kPaneTopLine = 8;       // the first visible line
inline constexpr int kPaneModified = 11;     // nonzero while the pane's day holds unsaved changes
inline constexpr LONG_PTR kNoPaneState = 0xFFFF;

// Planner option bits.
inline constexpr DWORD kPlannerDoneInAlternateFont = 1;
inline constexpr DWORD kPlannerUntitled = 64;

// One field of the pane's state (the editor window comes back as its handle value);
// kNoPaneState when the window has no pane state.
LONG_PTR PaneGetValue(HWND pane, int selector);
// Writes one field (the current row takes the row in its low 16 bits); 1, or 0 when the window
// has no pane state.
int PaneSetValue(HWND pane, LONG_PTR value, int selector);
// The visible row under a client point in the low 16 bits, the column in the high 16 bits;
// 0xFFFFFFFF when no row is there.
DWORD PaneRowFromPoint(HWND pane, int x, int y);
// The length of the protected head of the editor's text (up to its first 0x89 character); -1
// when none; 0 in the Japanese edition.
int ProtectedPrefixLength(HWND editor);
// The planner options word ANDed with the mask.
DWORD TestPlannerOption(DWORD mask);
// The calendar's planner settings file, and a text of it named by resource ids (defaultId -1:
// no default). The reader gives the text's length, 0 when the setting is missing.
void PlannerIniPath(LPCSTR folder, std::string& outPath);
int IniReadStringById(LPCSTR path, UINT sectionId, UINT keyId, LPSTR out, int size, int defaultId);
// The font a pane shows its entries in, and the one for done entries.
HFONT PaneTextFont(HWND pane);
HFONT PaneDoneFont(HWND pane);

// A timed entry of the schedule (shared with the slot engine) and its slot field operations,
// SetScheduleEntryText among them.
#include "engine/ScheduleEntry.h"
#include "panes/rules/ScheduleSlotField.h"

// A place in the schedule's layout: the lines it spans and its columns (sixths of the text
// column). A width of 255 marks "no place".
struct ScheduleBlock {
  BYTE firstLine = 0;
  BYTE lastLine = 0;
  BYTE column = 0;
  BYTE width = 255;
};

// The entry's symbol and time head, its text, and its whole display line for that slot and
// entry index.
std::string FormatScheduleEntryPrefix(HWND pane, const ScheduleEntry& entry);
std::string CopyScheduleEntryText(const ScheduleEntry& entry);
std::string FormatScheduleEntryText(HWND pane, const ScheduleEntry& entry, int start, int end);
// The schedule's list-mode display setting; returns the setting it replaced.
BOOL SetScheduleListMode(HWND pane, BOOL on);

// The visible block under a client point (its index, the descriptor in *block), or -1.
int HitTestScheduleBlock(HWND pane, int x, int y, ScheduleBlock* block);
// The slot (0-95) of a visible line, -1 outside.
int LineToSlot(HWND pane, int line);
// The first free run of columns at a line as a place; 0 when all six columns are taken.
int FindFreeScheduleColumn(HWND pane, ScheduleBlock* block, int line);
// The client rectangle of a place; 0 when none of it is visible.
int ScheduleBlockRect(HWND pane, const ScheduleBlock& block, RECT* rect);
// Repaints a line's time cell, highlighted or plain.
void DrawScheduleTimeCell(HWND pane, int line, BOOL highlighted);

// What the repeat dialog asks of the panes: the pane's current entry of a kind (its text and
// flags and time words; 0 when there is none), the schedule's selected slot (-1 none) and
// default entry length in minutes, the mark of a repeated entry being edited, the calendar's
// open dialog, the pick-lists (entries added; the index of a text, -1 when absent), the custom
// priority picker (0 cancelled), the alarm sound list (entries added) and the sound itself.
int PaneCurrentEntry(int kind, std::string& text, DWORD* flags, DWORD* time);
int ScheduleSelectedSlot();
void SetScheduleSelectedSlot(int slot);
int PaneScheduleDefaultLength();
int EditingRepeatedEntry();
void SetEditingRepeatedEntry(int on);
void SetCalendarOpenDialog(HWND dialog);
int FillPickList(HWND combo, int column);
int FindPickListText(int column, const char* text);
void SelectPickListText(HWND combo, int column, int index);
int RunPriorityPicker(HWND owner, int* value);
int WriteAlarmSoundList(HWND combo);
void PlayAlarmSound(int index);
// The text id of the class name of the calendar's month control, which also marks days 1-31.
inline constexpr unsigned kMiniCalendarClassText = 13511;
