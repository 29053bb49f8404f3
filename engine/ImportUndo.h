// An import's way back. An import writes many days of the schedule store, the calendar's pattern
// file and the data folder's repeating-records file; no single write can hold all of that. So
// before it writes anything, the files it may change are kept in one undo file beside the
// calendar (written atomically), and the import ends by syncing what it wrote and deleting the
// undo file. A process killed in between leaves the undo file behind: the next open of the
// schedule store puts every file back as it was, so an import is there whole or not at all.
#pragma once

#include <string>

#include "platform/sys/File.h"

class ImportUndo {
 public:
  ImportUndo() = default;
  // Neither committed nor rolled back (a failure or an exception on the way): rolls back.
  ~ImportUndo();
  ImportUndo(const ImportUndo&) = delete;
  ImportUndo& operator=(const ImportUndo&) = delete;

  // Keeps the schedule store's files of the calendar at basePath, its pattern file and the
  // repeating-records file of dataFolder: 1, or -2 when the undo file cannot be written (the
  // import must not start then).
  int Begin(const std::string& basePath, const std::string& dataFolder);
  // Syncs the store's files and deletes the undo file: 1, or -2 (everything is put back then).
  int Commit();
  // Puts every kept file back now: 1, or -2 when a file could not be put back (the undo file
  // stays for the next open to try again).
  int RollBack();
  bool Active() const { return lock_.IsOpen(); }

 private:
  std::string basePath_;
  std::string dataFolder_;
  std::string undoName_;
  sys::File lock_;  // holds the undo file locked while the import runs
};

// The undo file of a calendar's imports.
std::string ImportUndoPath(const std::string& basePath);
// Puts back the files of an import a killed process left unfinished, once per calendar and
// process (an import of this process still running is left alone): 1 when there was nothing
// to do or all was put back, -2 when the files could not be put back.
int RecoverKilledImport(const std::string& basePath);
