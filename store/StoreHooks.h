// What the store asks of the calendar window and of later parts of the store, in one place.
// The calendar sets these when it starts; until then each does the least: nothing is marked,
// a low-space retry is cancelled, and no older file form is converted.
#pragma once

#include "platform/maker/TimeTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace store {

struct StoreHooks {
  // The store of `kind` holds unsaved changes (the pane's modified flag).
  std::function<void(int kind)> markPaneModified;
  // Warning 13627 with Retry and Cancel for the file that lacked space; true to retry.
  std::function<bool(const std::string& fileName)> retryAfterLowSpace;
  // Brings a data file with an unrecognised header to the current form; true when it changed
  // the file (the lookup then reopens it).
  std::function<bool(int kind, const std::string& dataName)> convertOlderStoreForms;
  // Tells the user that a calendar could not be upgraded (the text names it and its backup).
  std::function<void(const std::string& text)> showUpgradeMessage;
  // The name of entry `index` of the pick-list of column 13050 or 13051; false when the list has
  // no such entry. `deleted` tells an entry the user deleted.
  std::function<bool(int column, int index, std::string& name, bool& deleted)> pickListEntryName;
  // The list date of the panes (the international library's date format 515).
  std::function<std::string(TimeValue date)> formatListDate;
  // A schedule slot field (with its TAB) that takes another store's texts (as they were given,
  // not their stored form) as a new entry at `slot` (its default time range; -1: no time set): the slot field after it, unchanged when the
  // slot is full or cannot be read. Set by the schedule's slot codec; unset, the schedule takes
  // no field from another store.
  std::function<std::string(const std::string& slotField, const std::string& text1, const std::string& text2,
                            int slot)>
      addToScheduleSlot;
  // A duration in the international library's duration format.
  std::function<std::string(std::uint32_t seconds)> formatDuration;
};

StoreHooks& CurrentStoreHooks();

void MarkStorePaneModified(int kind);
bool RetryAfterLowSpace(const std::string& fileName);
// The call site of the older-form converters: the hook first (the schedule's converters need the
// engine and are installed there), then the store's own converters of the calls log, the day list
// and the to-do lists. A file no converter takes reads as absent and is left exactly as it is.
bool ConvertOlderStoreForms(int kind, const std::string& dataName);
// Until the panes and the international library provide them: no pick-list entries, dates as
// year-month-day and durations as hours:minutes:seconds.
bool PickListEntryName(int column, int index, std::string& name, bool& deleted);
std::string FormatListDate(TimeValue date);
std::string FormatDuration(std::uint32_t seconds);

}  // namespace store
