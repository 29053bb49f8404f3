// The one schedule pane's module state and the helpers its files share: the shown day, its
// lines and blocks, the entry under the editor, the typed entry, the mouse state, and the
// geometry of rows and blocks in the pane.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ScheduleEntry.h"
#include "panes/rules/ScheduleLayout.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Controls.h"
#include "platform/win/Windows.h"
#include "store/DayRecord.h"

// The rows a cut, copy or drag hands from the schedule to the calendar's transfer file.
struct ScheduleClipRecord {
  std::string path;
  int storeKind = 0;
  int targetKind = 0;
  int targetSlot = 0;
  int firstSlot = 0;
  int entry = -1;
  int slotCount = 0;
  std::int32_t journalOffset = 0;
  std::int32_t journalLength = 0;
};

struct ScheduleModule {
  HWND pane = nullptr;
  HWND list = nullptr;
  HWND clockList = nullptr;
  store::DayBlocks day;
  TimeValue loadedDate = 0;
  ScheduleLayout layout;
  ScheduleEntry current;
  ScheduleEntry typed;
  std::uint32_t defaultFlags = kUnsetPackedWord;
  SchedulePlace focused{0, 0, 0, 0, 255, 0};
  bool freePlaceFound = true;
  int stripHeight = 0;
  // The editor's entry as the engine knows it, so that a refresh after a change elsewhere finds
  // it again even when its position in the slot moved.
  bool editorEventKnown = false;
  std::uint32_t editorEventId[2] = {0, 0};
  // Mouse.
  int mode = 0;
  bool tracking = false;
  int pressSlot = -1;
  RECT endDrag{};
  bool endDragShown = false;
  ScheduleClipRecord clip;
  DWORD undoState = 0;
  int settingText = 0;  // the pane itself is setting the editor's text
  // Which slots of the day hold entries, and the day text that was read from: every size
  // message builds lines, and only a changed day is read again.
  ScheduleSlotUse slotUse{};
  store::DayBlocks slotUseOf;
  bool slotUseRead = false;
};
ScheduleModule& Sched();

inline constexpr int kScheduleTimeColumn = 1;
inline constexpr int kScheduleTextColumn = 2;

// Geometry of the pane's rows and blocks as the layout code reads it.
ScheduleView ScheduleViewOf(HWND pane);
int ScheduleTopLine(HWND pane);
int ScheduleCurrentRow(HWND pane);
int ScheduleVisibleRows(HWND pane);
HWND ScheduleEditor(HWND pane);
// The pane's title band height (the rows begin below it and the list strip).
int ScheduleTitleBand();
// Where the title band's date ends, in pane coordinates: the clock list starts after it.
int ScheduleTitleRight(HWND pane);
// The day the pane shows: the day it read, the calendar's date before it read one.
TimeValue ScheduleShownDate();
// Sets columns, rows top and visible rows for the client size.
void LayoutScheduleColumns(HWND pane, int width, int height);

// Lines and blocks rebuilt from the day with the kept settings: 1, 0 when the lines cannot be
// built (the old tables stay).
int RebuildScheduleLayout();
// The whole rows the pane has room for below its title band (0 in list mode).
int ScheduleRoomRows(HWND pane);
// Whether the day's lines are those the pane's room asks for now.
bool ScheduleLinesFitRoom(HWND pane);
// The slot of a visible row, -1 outside the lines.
int RowSlot(HWND pane, int row);
// The visible row of a line (may lie outside the visible rows).
int LineRow(HWND pane, int line);

// Puts the editor on a place: by point (the block under it, else the row's first free run) or
// on the row's first free run. Sets the current row, block and focused place; empties the
// editor. 1 when a place was found, 0 when the row's slot is full or the row has no slot.
int PlaceScheduleEditor(HWND pane, int x, int y, int row, bool byPoint);
// Puts the editor on block n and loads its entry (1428); 0 when n is no block.
int ShowEditorOnBlock(HWND pane, int n);
// The shown editor's rectangle in the pane's client coordinates; empty while it is hidden.
RECT EditorRectInPane(HWND pane);
// Makes the block of (row, entry) the current one with the editor on it, or the row's free place
// when it has no such block: whoever moved the editor to a row, the entry a commit replaces is
// the one under the editor.
void SyncScheduleEditorPlace(HWND pane, int row, int entry);
// Moves the editor back onto the focused place after a scroll or a size change, its text kept.
void RepositionScheduleEditor(HWND pane);
// Sends 1427 for the current row and the current block's entry.
int CommitScheduleEditor(HWND pane);
void MarkScheduleModified(HWND pane);
// Lines, blocks and the editor after a change of the day; keeps the old top and current slots in
// view.
int RefreshAfterEngineOperation(HWND pane, int slot, bool takeFocus);
// Reselects the entry at (slot, entry) after the day changed: its block takes the editor.
void RefreshScheduleView(HWND pane, int slot, int entry);

// The slot time texts are made again (after the settings or the time format changed).
void ForgetSlotTimeTexts();

// Scrolling helpers of the commands.
int ScrollToCurrentTime(HWND pane, TimeValue date);
int UpdatePaneScroll(HWND pane, DWORD slots);

// A store failure's message with its insert text.
void ShowScheduleStoreError(HWND pane, int result, UINT insertId);
// Notes the engine's id of the editor's entry (after 1428).
void NoteEditorEvent(int slot, int entry);

// Painting.
void PaintSchedulePane(HWND pane);
int DrawScheduleEntryText(HDC dc, const std::string& head, const std::string& text, const RECT& rect,
                          bool measureOnly);
// The plain fills of done and open blocks and of the current row's time cell: tints of the
// window colour, made again when the colour scheme changes.
HBRUSH ScheduleDoneBrush();
HBRUSH ScheduleBlockBrush();
HBRUSH ScheduleCurrentTimeCellBrush();

// Input.
void ScheduleSetCursor(HWND pane);
void ScheduleButtonDown(HWND pane, int x, int y);
void ScheduleMouseMove(HWND pane, int x, int y, WPARAM keys);
void ScheduleButtonUp(HWND pane, int x, int y);
void ScheduleDoubleClick(HWND pane, int x, int y);
void ScheduleRightButtonDown(HWND pane, int x, int y);
void ScheduleKeyDown(HWND pane, WPARAM key, LPARAM data);
void ScheduleEditorChanged(HWND pane);
// A card's text dropped at a client point: on an empty line it starts a new entry of the line's
// slot, on the entry being edited it goes in at the caret.
void DropCardTextOnSchedule(HWND pane, int x, int y, const std::string& text);
// Opens the entry at (slot, entry) in the event sheet and stores a confirmed sheet; entry -1
// opens a new entry of the slot.
int OpenScheduleEntrySheet(HWND pane, int slot, int entry);

// The list box (strip or list mode).
int CreateScheduleListBox(HWND pane, HINSTANCE instance);
int FillScheduleList(HWND pane, int what);
void LayoutSchedulePane(HWND pane);
void SizeScheduleList(HWND pane);
int MeasureScheduleItem(HWND pane, MEASUREITEMSTRUCT* request);
int DrawScheduleItem(HWND pane, const DRAWITEMSTRUCT* request);
bool ScheduleListMode();

// The clock list in the title band.
int CreateClockList(HWND pane);
void ReloadClockList();
void MoveClockList(HWND pane);
void ClockListSelChange(HWND pane, int notification);
void ReleaseClockList();
// The registered message that the world clock's set of clocks changed (0 before creation).
UINT ClockSetChangedMessage();
// The symbol font of the entry marks, in the font table while the pane exists.
void AddScheduleSymbolFonts();
void RemoveScheduleSymbolFonts();
