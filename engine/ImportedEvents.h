// An import's events stored as one change of the calendar: the repeating ones as series (the
// pattern file and the repeating-records file written once for all of them), then the one-off
// ones through the slot engine, the whole kept undoable until it is on the disk.
#pragma once

#include <vector>

#include "engine/CalendarEventRecord.h"

// results[i] is what AddImportedEvent gives for records[i] (> 0 stored). 1 when the import is on
// the disk; -2 when it could not be kept, nothing of it stored (every result is -2 then).
int AddImportedEvents(const std::vector<CalendarEventRecord*>& records, std::vector<int>& results);
