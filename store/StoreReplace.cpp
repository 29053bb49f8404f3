/*
 * Replaces a store file's whole content through sys::AtomicWriter and turns the outcome into the
 * store's result codes.
 */
#include "store/StoreReplace.h"

#include "platform/sys/AtomicFile.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"

namespace store {

bool ReplaceStoreFile(const std::string& path, std::string_view bytes) {
  return ReplaceStoreFileWithResult(path, bytes) == kStoreDone;
}

int ReplaceStoreFileWithResult(const std::string& path, std::string_view bytes) {
  // Counted before the attempt, so a failed replacement raises the count too.
  NoteStoreFileWrite();
  sys::AtomicWriter writer;
  if (writer.Open(path) && writer.Write(bytes) && writer.Commit()) return kStoreDone;
  return writer.Error() == sys::FileError::NoSpace ? kStoreNoSpace : kStoreFileError;
}

}  // namespace store
