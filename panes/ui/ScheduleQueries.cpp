// What other parts of the calendar ask of the schedule pane about a point or its entries: the
// entry of the current block, whether the engine marks it or gives it a subject, the pane's
// title and a child's anchor point.
#include <string>

#include "calendar/ListPaneState.h"
#include "calendar/rules/CalendarText.h"
#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/sys/ResourceIds.h"

int CurrentBlockEntry(HWND, int n, int* slot, int* entry) {
  ScheduleModule& m = Sched();
  const int s = ScheduleBlockSlot(m.layout, n), e = ScheduleBlockEntry(m.layout, n);
  if (s < 0 || e < 0 || e > 2) return 0;
  if (slot) *slot = s;
  if (entry) *entry = e;
  ScheduleSlotEntries entries;
  if (ReadScheduleSlot(entries, s, m.day, kScheduleAllParts) >= 0) CopyScheduleEntry(m.current, entries[static_cast<std::size_t>(e)]);
  return 1;
}

int CurrentBlockSlotEntry(HWND pane, int x, int y, int* slot, int* entry) {
  if (slot) *slot = -1;
  if (entry) *entry = -1;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFFu || RowSlot(pane, LOWORD(hit)) < 0 || Sched().layout.currentBlock < 0) return 0;
  return CurrentBlockEntry(pane, Sched().layout.currentBlock, slot, entry);
}

int IsEngineEventAtPoint(HWND pane, int x, int y) {
  int slot = -1, entry = -1;
  if (!CurrentBlockSlotEntry(pane, x, y, &slot, &entry)) return 0;
  return IsLockedEventAt(slot, entry) == 1 ? 1 : 0;
}

int EngineEventHasSubjectAt(HWND pane, int x, int y) {
  int slot = -1, entry = -1;
  if (!CurrentBlockSlotEntry(pane, x, y, &slot, &entry)) return 1;
  return HasSubjectAt(slot, entry) == 0 ? 0 : 1;
}

int LoadSchedulePaneTitle(std::string& out) {
  out = cal::CalendarText(RID_STRING(13171), 120);
  return 1;
}

void ControlAnchorPoint(HWND parent, HWND child, POINT* out) {
  if (!out) return;
  RECT r{};
  GetWindowRect(child, &r);
  POINT p{r.left + 2, (r.top + r.bottom) / 2};
  ScreenToClient(parent, &p);
  *out = p;
}
