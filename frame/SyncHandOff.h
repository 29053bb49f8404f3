// The hand-off with the synchronisation product: before a synchronisation the data files it
// reads are saved and let go, after it they are read again. The steps arrive as the main
// window's registered message (string 4517), the step in wParam.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

// 0: may a synchronisation start (0 yes, 1 not now); 1: it starts (0 files closed, 1 refused);
// 2: it ended; 3: allow again. Others answer 0.
LRESULT SyncPermissionStep(WPARAM step);
// 1 when the synchronised files were saved and let go, 0 when a save was refused or failed
// (every file then stays open).
int CloseDataFilesForSync();
void ReopenDataFilesAfterSync();

// The synchronised files as the product names them (empty when not named): the calendar's
// store, the card file, the notes file and the world clock's list.
struct SyncSources {
  std::string calendar, cardfile, notes, worldClock;
};
SyncSources ReadSyncSources();
// The calendar a synchronised store belongs to: its folder and name without the extension
// and the store's four-character suffix.
std::string SyncedCalendarPath(const std::string& storePath);

}  // namespace frame
