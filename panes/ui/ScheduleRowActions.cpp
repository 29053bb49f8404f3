// The schedule's row actions that involve the other panes and the calendar: rows dropped from
// another pane become events, the room check before a drop, the row context menu, the list mode
// switch and the done mark command.
#include <algorithm>
#include <new>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHelpers.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarText.h"
#include "engine/PaneDropRecord.h"
#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "panes/ui/ScheduleRowActions.h"
#include "store/SlotRanges.h"
#include "store/StoreKinds.h"

int InsertDroppedDayEvents(HWND pane, store::DayBlocks& day, const std::string& path, const PaneDropTransfer& transfer,
                           int slot) {
  if (slot < 0 || slot > 95 || transfer.span <= 0) return 0;
  // Every dropped row needs room at its own slot; rows the day cannot take would fall off its
  // end, so nothing is added at all.
  const int last = slot + transfer.span - 1;
  if (last > 95 || !CanPlaceSlotRange(slot, last)) return store::kSlotRangeWouldDrop;
  PaneDropRecord drop;
  drop.sourceKind = static_cast<std::int16_t>(transfer.sourceKind);
  drop.targetKind = static_cast<std::int16_t>(store::kScheduleKind);
  drop.dropRow = static_cast<std::int16_t>(slot);
  drop.sourceRow = static_cast<std::int16_t>(transfer.sourceRow % 96);
  drop.rowCount = static_cast<std::int16_t>(transfer.span);
  for (int i = 0; i < 2; ++i) {
    drop.journalOffsets[static_cast<std::size_t>(i)] = transfer.journalOffset[i];
    drop.journalLengths[static_cast<std::size_t>(i)] = transfer.journalLength[i];
  }
  if (drop.journalLengths[0] <= 0) return 0;  // the source left no rows to read
  try {
    const int r = DropFromOtherPane(pane, day, path, drop);
    if (r == 1) GetEngineDayText(day);
    return r;
  } catch (const std::bad_alloc&) {
    CalMessageBox(pane, RID_STRING(13603), nullptr, MB_OK | MB_ICONERROR);
    return 0;
  }
}

int ScheduleDropRoom(HWND pane, int row) {
  const int slot = LineToSlot(pane, row);
  if (slot < 0) return -1;
  store::DayBlocks copy = Sched().day;
  if (IsScheduleSlotFull(copy, slot)) return 0;
  return CanPlaceSlotRange(slot, std::min(slot + 1, 95)) ? 1 : 0;
}

void ShowScheduleRowMenu(HWND pane, int x, int y, WPARAM keys) {
  ScheduleModule& m = Sched();
  // A row holds text where a block is under the editor and its event has a subject.
  const bool hasText = m.layout.currentBlock >= 0 && EngineEventHasSubjectAt(pane, x, y) != 0;
  const bool done = !IsPackedWordUnset(m.current.flags) && (m.current.flags & kScheduleDone) != 0;
  ShowRowContextMenu(pane, x, y, static_cast<int>(keys), hasText, done);
}

int ToggleScheduleListMode(HWND pane) {
  if (!pane) return 0;
  const bool listMode = ScheduleListMode();
  CommitScheduleEditor(pane);
  SetScheduleListModeFlag(listMode ? 0 : 1);
  LayoutSchedulePane(pane);
  if (listMode) {
    RepositionScheduleEditor(pane);
    if (HWND editor = ScheduleEditor(pane)) {
      ShowWindow(editor, SW_SHOW);
      SetFocus(editor);
    }
  } else if (Sched().list) {
    SetFocus(Sched().list);
  }
  InvalidateRect(pane, nullptr, TRUE);
  return 1;
}

// The calendar's clipboard text of copied rows, read back from the transfer file.
static int ScheduleRowsAsText(std::string& out, const store::DayBlocks& day, int first, int count) {
  ScheduleClipRecord record;
  record.firstSlot = first;
  record.slotCount = count;
  return CopyScheduleAsText(out, day, record);
}

void InstallScheduleRowHooks() {
  SetScheduleEventAtPoint(IsEngineEventAtPoint);
  SetScheduleDropCheck(ScheduleDropRoom);
  SetScheduleRowsText(ScheduleRowsAsText);
}
