// A read-only run over many days of one store (a print job, a glance view's paint): the store's
// open files and decoded index stay with the run, and within a pass (one page) the files are
// looked at once instead of at every read, so a day costs one positioned read of its record.
//
// The run reads through the calendar's open store (OpenStoreFor), so writes this process makes
// through it keep the index current. Any other write is caught at the next pass or read outside
// a pass: a write through any store file in this process moves StoreWriteCount() and the index
// is loaded again; a change by another program changes the files' identity (OpenStore::Refresh).
// Writes cannot happen inside a pass: a pass must not run the message loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "store/DayRecord.h"
#include "store/OpenStore.h"
#include "store/StoreIo.h"

namespace store {

class StoreReadSession {
 public:
  // A closed session reads every day as absent.
  StoreReadSession() = default;
  StoreReadSession(const StoreReadSession&) = delete;
  StoreReadSession& operator=(const StoreReadSession&) = delete;
  ~StoreReadSession();

  // Starts a run over the store of a calendar (folder and name, no extension) and kind.
  void Open(const std::string& basePath, int kind);
  bool IsOpen() const { return store_ != nullptr; }
  void Close();

  // One look at the files for the reads that follow, until the pass ends; an inner pass, or
  // one on a closed session, does nothing.
  class Pass {
   public:
    explicit Pass(StoreReadSession* session);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    StoreReadSession* session_;
  };

  // Whether the data file is open in the current form (looks at the files outside a pass).
  bool HasData();
  // A day as ReadDayBlocks reads it from the store's data file and journal: 1, 0 none, <0 error.
  int ReadDay(std::int32_t dateOrKey, DayBlocks& blocks, bool emptyWhenMissing, bool preferJournal);
  // The open store's files, for readers that look days up themselves (the slot engine finds the
  // open store that owns them); the data file is nullptr when it is not open.
  StoreIo* Data();
  StoreIo* Journal();
  // Stays the same while what was read through the session is still what the files hold (within
  // a pass; between passes once a pass has looked).
  std::uint64_t Generation() const { return store_ ? store_->LoadStamp() : 0; }

 private:
  // Takes the calendar's open store again and drops its index after writes it may not know.
  void CatchUp();
  // Brings the store's cached state up to the files: true when the data file is open and current.
  bool Look();

  std::string basePath_;
  int kind_ = 0;
  std::shared_ptr<OpenStore> store_;
  std::optional<OpenStore::Batch> batch_;
  std::uint64_t writesSeen_ = 0;
};

}  // namespace store
