#include "store/StoreReplace.h"

#include "platform/sys/AtomicFile.h"

namespace store {

bool ReplaceStoreFile(const std::string& path, std::string_view bytes) {
  return sys::ReplaceFileAtomically(path, bytes);
}

}  // namespace store
