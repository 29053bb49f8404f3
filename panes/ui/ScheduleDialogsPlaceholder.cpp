// Stand-ins for the schedule's calls into the entry dialogs until they are built: the delete
// command removes without a question only what is no occurrence of a repeating entry (else it
// beeps), and no question comes before a repeating entry is opened. Each does the least and
// claims nothing.
#include "engine/SlotEngine.h"
#include "panes/ui/ScheduleCommands.h"
#include "panes/ui/ScheduleModule.h"

int DeleteScheduleCommand(HWND pane) {
  const ScheduleModule& m = Sched();
  const int n = m.layout.currentBlock;
  if (n >= 0) {
    const int slot = ScheduleBlockSlot(m.layout, n), entry = ScheduleBlockEntry(m.layout, n);
    if (IsRepeatOccurrenceAt(slot, entry) == 1 || IsSeriesEventAt(slot, entry) == 1) {
      MessageBeep(0);
      return 0;
    }
  }
  return DeleteScheduleSelection(pane);
}

int AskEditRepeatingEntry(HWND, int, int) { return 0; }
