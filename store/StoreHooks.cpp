#include "store/StoreHooks.h"

namespace store {

StoreHooks& CurrentStoreHooks() {
  static StoreHooks hooks;
  return hooks;
}

void MarkStorePaneModified(int kind) {
  if (CurrentStoreHooks().markPaneModified) CurrentStoreHooks().markPaneModified(kind);
}

bool RetryAfterLowSpace(const std::string& fileName) {
  return CurrentStoreHooks().retryAfterLowSpace && CurrentStoreHooks().retryAfterLowSpace(fileName);
}

bool ConvertOlderStoreForms(int kind, const std::string& dataName) {
  return CurrentStoreHooks().convertOlderStoreForms &&
         CurrentStoreHooks().convertOlderStoreForms(kind, dataName);
}

}  // namespace store
