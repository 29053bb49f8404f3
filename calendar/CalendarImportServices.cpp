// What the vCalendar import asks of the calendar window: the schedule refreshed for each stored
// event, the last event's day shown, the import's messages. While no calendar window exists the
// refresh and the day do nothing.
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "exchange/CalendarWindowServices.h"
#include "store/StoreKinds.h"

namespace {

HWND LiveCalendarWindow() {
  HWND window = Cal().window;
  return window && IsWindow(window) ? window : nullptr;
}

// The schedule holds changes to save. The schedule pane takes its day from the engine, which
// holds the new event, so that its own older day is never written over it; any other pane (the
// stand-in) reads the shown day again.
void RefreshScheduleForEvent(const CalendarEventRecord& record) {
  if (!LiveCalendarWindow()) return;
  MarkCalendarPaneModified(store::kScheduleKind);
  if (RefreshScheduleEventIfShown(record.idWord0, record.idWord1, 1) >= 0) return;
  if (HWND schedule = CalendarPaneOf(store::kScheduleKind)) {
    SendMessageA(schedule, CalMsgSaveReload, 0, Cal().currentDate);
    InvalidateRect(schedule, nullptr, FALSE);
  }
}

void ShowDayOfEvent(TimeValue start) {
  if (HWND window = LiveCalendarWindow()) SendDateRefreshTo(window, start);
}

// A refused rule or a skipped event is worth telling even with the calendar closed.
void ShowImportMessage(const std::string& text) { CalMessageText(LiveCalendarWindow(), text, MB_OK | MB_ICONHAND); }
void ShowImportNotice(const std::string& text) { CalMessageText(LiveCalendarWindow(), text, MB_OK | MB_ICONINFORMATION); }
void ShowImportReport(const std::string& text, bool skipped) {
  CalMessageText(LiveCalendarWindow(), text, MB_OK | (skipped ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace

void InstallCalendarWindowServices() {
  exch::CalendarWindowServices& s = exch::CalendarWindow();
  s.refreshScheduleForEvent = RefreshScheduleForEvent;
  s.showDayOfEvent = ShowDayOfEvent;
  s.showMessage = ShowImportMessage;
  s.showNotice = ShowImportNotice;
  s.showReport = ShowImportReport;
}
