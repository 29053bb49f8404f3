// What the store asks of the calendar window and of later parts of the store, in one place.
// The calendar sets these when it starts; until then each does the least: nothing is marked,
// a low-space retry is cancelled, and no older file form is converted.
#pragma once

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
};

StoreHooks& CurrentStoreHooks();

void MarkStorePaneModified(int kind);
bool RetryAfterLowSpace(const std::string& fileName);
// The call site of the older-form converters: until they exist, a file in an older form reads
// as absent and is left exactly as it is.
bool ConvertOlderStoreForms(int kind, const std::string& dataName);

}  // namespace store
