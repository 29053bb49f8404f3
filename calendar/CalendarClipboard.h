// The calendar's clipboard: whole rows of the list panes cut, copied and pasted. The rows travel
// through the calendar's transfer file; the clipboard carries the private "CalTodo" record that
// names them, a picture of the selected rows, and their text and iCalendar forms, rendered only
// when a program asks for them. Without a row selection the commands act on the editors' text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/PaneSelection.h"
#include "calendar/rules/PaneClipRecord.h"
#include "panes/PaneCalendarExport.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// The calendar's clipboard transfer record: filled by the source pane's cut or copy (13062,
// 13063) and by a paste for its target; Undo of codes 0x7000 and 0x8000 reads it.
cal::PaneClipRecord& CalendarClipRecord();
// The second source journal length of the pasted record, kept for the target pane.
std::int32_t& PastedSecondSourceLength();
// What the schedule's copied rows need, besides the transfer file, to be rendered as events: the
// day they were copied from and their entries' identifiers, noted by the schedule at the copy.
struct ScheduleClipSource {
  TimeValue day = 0;
  std::vector<panes::ScheduleEntryId> ids;
};
ScheduleClipSource& CalendarScheduleClipSource();

// The private format "CalTodo" and text/calendar, registered on first use.
UINT CalTodoClipboardFormat();
UINT ICalendarClipboardFormat();

// The request of command 13067: room for `count` rows at `row` (low word a row, the high word
// the pane's current row), mode -1 plain, 1 into a schedule selection, 2 a deletion. The pane
// answers nonzero when it accepts, with `row` turned into the absolute first row.
struct PaneRowRequest {
  std::int32_t row = 0;
  std::int16_t count = 0;
  std::int16_t mode = -1;
};

// Commands 13062, 13063, 13064 of the calendar window: 1 when they acted.
int CutPaneRows(HWND calendar);
int CopyPaneRows(HWND calendar);
int PastePaneRows(HWND calendar);

// The picture of the selected rows in their normal colours; 1 when made.
int CaptureSelectionImage(HBITMAP* out, HWND pane, const PaneSelection& selection);
// The 366-byte clipboard block of the record; 1 when made.
int CopyPaneClipRecord(HGLOBAL* out, const cal::PaneClipRecord& record);
// The heading line and the rows as tab-separated text, read back from the transfer file; 0 when
// nothing is rendered (the rows gone to another program's clipboard, an unreadable file).
int RenderPaneClipboardText(std::string& out, const cal::PaneClipRecord& record);
// The rows as an iCalendar object; empty when nothing is rendered.
std::string RenderPaneClipboardCalendar(const cal::PaneClipRecord& record);
