// The rows a pane has committed reach the store's journal within a second, the way they do when
// the calendar moves to another day, so that a program killed on the same day loses none of
// them, also while the user is typing the next row (that typing stays in the editor until it is
// committed). The calendar's file, its changed mark and the undo state are left as they are.
#include "calendar/CalendarWindow.h"

#include <array>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "frame/FrameState.h"
#include "store/StoreKinds.h"

namespace {

constexpr std::array<int, 4> kPaneKinds = {store::kCallsKind, store::kDayListKind, store::kScheduleKind,
                                           store::kToDoKind};

// A pane whose automatic write failed (its message was shown) is tried again at every tick
// without a message, until a write succeeds, its day was written some other way or another day
// was loaded: the rows reach the journal as soon as the disk lets them, with one message, not
// one a second.
struct HeldWrite {
  bool held = false;
  TimeValue date = 0;
};
std::array<HeldWrite, kPaneKinds.size()> g_held;

bool IsLive(HWND window) { return window && IsWindow(window); }

// The user is in the middle of something the write must not cut into: a calendar dialog (or a
// pane's own save and its message), a modal box of the program, a mouse drag.
bool Busy() {
  if (IsLive(Cal().openCalendarDialog) || GetCapture()) return true;
  for (HWND top : {frame::Frame().mainWindow, Cal().window})
    if (IsLive(top) && !IsWindowEnabled(top)) return true;
  return false;
}

}  // namespace

void WriteCommittedPaneDays() {
  CalendarState& c = Cal();
  if (!IsLive(c.window) || CalendarPath().empty() || Busy()) return;
  for (std::size_t i = 0; i < kPaneKinds.size(); ++i) {
    const int kind = kPaneKinds[i];
    HeldWrite& held = g_held[i];
    HWND pane = CalendarPaneOf(kind);
    if (!IsLive(pane)) continue;
    // The day panes hold the loaded day; none is loaded after an overview.
    if (kind != store::kToDoKind && c.loadedDate == 0) continue;
    ListPaneState s;
    if (!ReadPaneState(pane, s) || LOWORD(s.modified) == 0 || held.date != c.loadedDate) held = HeldWrite{};
    if (LOWORD(s.modified) == 0) continue;
    // The pane's own write of its day, as the move to another day sends it, of the rows it has
    // committed: a row still being typed is not cut into.
    if (held.held) {
      QuietCalendarMessages quiet;
      if (SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, kSaveCommittedRowsOnly) == 1) held = HeldWrite{};
    } else if (SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, kSaveCommittedRowsOnly) != 1) {
      held = HeldWrite{true, c.loadedDate};
    }
  }
}
