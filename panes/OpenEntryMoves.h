// Moving the open entries (text, not done) of the calls log or the day list from one day, or
// from a run of past days, into the free rows of a target day. The target day is written and
// read back before any source day is emptied, so a failure or a kill never loses an entry: at
// worst it shows on both days until the source is written.
#pragma once

#include "platform/maker/TimeTypes.h"

#include <functional>
#include <string>

namespace panes {

// A stored field (with or without its TAB) holding an entry with a text that is not done.
bool FieldIsOpen(const std::string& field, int kind);
// The field with its time of last change renewed, as a moved entry gets it.
std::string RestampedField(const std::string& field, int kind);

struct OpenEntryMove {
  std::string basePath;
  int kind = 0;          // 13002 calls, 13003 day list
  TimeValue sourceDate = 0;
  TimeValue targetDate = 0;
  int firstSlot = 0;
  int count = 96;
  bool carry = false;    // every day from the source date up to the day before the target
};

struct OpenEntryMoveResult {
  int moved = 0;         // entries now on the target day
  int fullDays = 0;      // source days that kept open entries for want of room
  int error = 0;         // 0, or the store's negative answer; nothing was lost
};

// `targetFull` is called once for each source day that still holds an open entry after the
// target day filled up (message 13628 in the panes).
OpenEntryMoveResult MoveOpenEntries(const OpenEntryMove& move, const std::function<void()>& targetFull = {});

}  // namespace panes

namespace panes {

// True when the kind's store has changes not yet saved (its journal holds records).
bool StoreHoldsUnsavedChanges(const std::string& basePath, int kind);
// True when any of the four day stores has unsaved changes.
bool AnyDayStoreHoldsChanges(const std::string& basePath);

// Carrying forward when a calendar opens or the day changes. With `saveAtOnce` (settings key
// 13886) the store is saved right away, but only when it held no unsaved changes before the
// carry: a save would otherwise merge the user's unsaved edits. `saved` tells whether it was.
struct CarryResult {
  OpenEntryMoveResult move;
  bool saved = false;
};
CarryResult CarryOpenEntriesForward(const OpenEntryMove& move, bool saveAtOnce,
                                    const std::function<void()>& targetFull = {});

}  // namespace panes
