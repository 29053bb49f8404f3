/*
 * Keeps a table of stores with unflushed writes, keyed by journal name, and syncs their files in
 * groups. Noting a write adds a store, and a flush removes it once both its files are synced. The
 * tables and hooks are function-local statics, built on first use.
 */
#include "store/StoreFlush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>

namespace store {

namespace {
struct Unflushed {
  std::string dataName;
  std::int64_t since = 0;  // the oldest unflushed write
};

std::map<std::string, Unflushed>& Stores() {
  static std::map<std::string, Unflushed> stores;  // by journal name
  return stores;
}
std::function<std::int64_t()>& Clock() {
  static std::function<std::int64_t()> clock;
  return clock;
}
std::function<void(const std::string&)>& Observer() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

std::int64_t NowMs() {
  if (Clock()) return Clock()();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A file that is gone has nothing left to flush.
bool SyncFile(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  // Any other open error counts as a failure, so the store stays listed.
  if (fd < 0) return errno == ENOENT;
  const bool synced = ::fdatasync(fd) == 0;
  ::close(fd);
  if (Observer()) Observer()(name);
  return synced;
}

int Flush(bool dueOnly) {
  int result = 1;
  const std::int64_t now = NowMs();
  for (auto it = Stores().begin(); it != Stores().end();) {
    // A store noted at 5000 ms is skipped at 5999 and flushed from 6000 on.
    if (dueOnly && now - it->second.since < kJournalFlushDelayMs) {
      ++it;
      continue;
    }
    // The journal first: an entry made durable must find its record there.
    if (SyncFile(it->first) && SyncFile(it->second.dataName)) {
      it = Stores().erase(it);
    } else {
      // The entry keeps its old time, so the next call tries it again at once; the remaining
      // stores are still flushed.
      result = -2;
      ++it;
    }
  }
  return result;
}

void FlushAtExit() { (void)FlushStoreJournals(); }
}  // namespace

void NoteStoreWritten(const std::string& dataName, const std::string& journalName) {
  Stores();  // built before the exit handler is registered, so it outlives the handler
  static const bool registered = std::atexit(FlushAtExit) == 0;
  (void)registered;
  // try_emplace leaves an existing entry alone, so later writes do not move the time forward.
  // Otherwise steady typing could put off the flush without end.
  Stores().try_emplace(journalName, Unflushed{dataName, NowMs()});
}

int FlushDueStoreJournals() { return Stores().empty() ? 1 : Flush(true); }
int FlushStoreJournals() { return Stores().empty() ? 1 : Flush(false); }

void ForgetStoreWrites(const std::string& journalName) { Stores().erase(journalName); }

std::size_t UnflushedStoreCount() { return Stores().size(); }

void SetFlushClockForTesting(std::function<std::int64_t()> nowMs) { Clock() = std::move(nowMs); }
void SetFlushObserverForTesting(std::function<void(const std::string&)> observer) {
  Observer() = std::move(observer);
}

}  // namespace store
