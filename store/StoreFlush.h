// Grouped flushing of the stores' unsaved changes. A day write appends to the journal and
// changes an entry of the data file; both stay in the system's cache until they are flushed.
// Flushing after every keystroke would make each write wait for the disk, so writes are
// grouped: a store written to is flushed once its oldest unflushed write is a second old, at
// the next store call, at the owner's timer tick, or at the latest when the program exits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace store {

// How long a write may stay unflushed.
inline constexpr std::int64_t kJournalFlushDelayMs = 1000;

// Notes that the store whose files these are has unflushed writes.
void NoteStoreWritten(const std::string& dataName, const std::string& journalName);
// Flushes the stores whose oldest unflushed write is at least a second old. The store calls it
// at each entry point; the window that owns the stores calls it from its timer, so a change is
// on the disk within a second even when nothing else follows it. 1, or -2 when a file could not
// be flushed (it stays due and is tried again).
int FlushDueStoreJournals();
// Flushes every store with unflushed writes now (closing a calendar, exiting): 1 or -2.
int FlushStoreJournals();
// Forgets the unflushed writes of a store whose journal was just deleted (saved or reverted).
void ForgetStoreWrites(const std::string& journalName);
// How many stores wait for a flush.
std::size_t UnflushedStoreCount();

// Tests replace the clock (milliseconds) and watch the flushes (the name of each file synced);
// empty functions put the real ones back.
void SetFlushClockForTesting(std::function<std::int64_t()> nowMs);
void SetFlushObserverForTesting(std::function<void(const std::string& fileName)> observer);

}  // namespace store
