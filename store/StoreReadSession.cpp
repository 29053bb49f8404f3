#include "store/StoreReadSession.h"

#include "store/StoreKinds.h"

namespace store {

StoreReadSession::~StoreReadSession() { Close(); }

void StoreReadSession::Open(const std::string& basePath, int kind) {
  Close();
  if (!IsDayStoreKind(kind) || basePath.empty()) return;
  basePath_ = basePath;
  kind_ = kind;
  store_ = OpenStoreFor(basePath_, kind_);
  writesSeen_ = StoreWriteCount();
}

void StoreReadSession::Close() {
  batch_.reset();
  store_.reset();
}

void StoreReadSession::CatchUp() {
  // The calendar's open store again: one evicted from the process's few would no longer be
  // found by the readers that look the store up by its files.
  store_ = OpenStoreFor(basePath_, kind_);
  const std::uint64_t writes = StoreWriteCount();
  if (writes != writesSeen_) {
    // Something in this process wrote a store file: a write in place within the same clock
    // tick need not change what the files' identity shows, so the index is loaded afresh.
    writesSeen_ = writes;
    store_->Drop();
  }
}

bool StoreReadSession::Look() {
  if (!store_) return false;
  if (batch_) return store_->CurrentState() == OpenStore::State::Open;
  CatchUp();
  return store_->Refresh(false) == OpenStore::State::Open;
}

StoreReadSession::Pass::Pass(StoreReadSession* session) : session_(session) {
  if (!session_ || !session_->store_ || session_->batch_) {
    session_ = nullptr;
    return;
  }
  session_->CatchUp();
  session_->batch_.emplace(session_->store_.get());  // looks at the files
}

StoreReadSession::Pass::~Pass() {
  if (session_) session_->batch_.reset();
}

bool StoreReadSession::HasData() { return Look(); }

int StoreReadSession::ReadDay(std::int32_t dateOrKey, DayBlocks& blocks, bool emptyWhenMissing, bool preferJournal) {
  if (!Look()) {
    if (emptyWhenMissing) ClearDayRecord(blocks, kind_);
    return kStoreNothing;
  }
  return store_->ReadDay(dateOrKey, blocks, emptyWhenMissing, preferJournal);
}

StoreIo* StoreReadSession::Data() {
  return store_ && store_->CurrentState() == OpenStore::State::Open && store_->Data().IsOpen() ? &store_->Data() : nullptr;
}

StoreIo* StoreReadSession::Journal() { return store_ ? &store_->Journal() : nullptr; }

}  // namespace store
