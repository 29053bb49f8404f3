#include "engine/ImportUndo.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/RepeatPatterns.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/AtomicFile.h"
#include "store/OpenStore.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreFile.h"
#include "store/StoreFlush.h"
#include "store/StoreKinds.h"

// The undo file: the tag, then per kept file its role, whether it existed, its size and (but for
// the journal, which an import only appends to) its bytes.
namespace {

constexpr char kTag[] = "HVIMPORTUNDO1\n";
constexpr std::size_t kTagSize = sizeof kTag - 1;

enum Role : std::uint8_t { kData = 0, kJournal = 1, kPatterns = 2, kRecords = 3, kRoleCount = 4 };

struct KeptFile {
  bool present = false;
  std::uint64_t size = 0;
  std::string bytes;
};

struct Paths {
  std::string file[kRoleCount];
};

Paths PathsOf(const std::string& basePath, const std::string& dataFolder) {
  Paths p;
  store::StoreFileNames(&p.file[kData], &p.file[kJournal], basePath, store::kScheduleKind);
  p.file[kPatterns] = PatternFilePath(basePath);
  if (!dataFolder.empty()) p.file[kRecords] = store::RecFilePath(dataFolder);
  return p;
}

void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool GetU64(const std::string& in, std::size_t& at, std::uint64_t& v) {
  if (in.size() - at < 8) return false;
  v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  at += 8;
  return true;
}

bool ParseUndo(const std::string& in, KeptFile (&kept)[kRoleCount]) {
  if (in.size() < kTagSize || in.compare(0, kTagSize, kTag) != 0) return false;
  std::size_t at = kTagSize;
  for (int role = 0; role < kRoleCount; ++role) {
    if (in.size() - at < 2 || static_cast<unsigned char>(in[at]) != role) return false;
    KeptFile& k = kept[role];
    k.present = in[at + 1] != 0;
    at += 2;
    if (!GetU64(in, at, k.size)) return false;
    if (role == kJournal) continue;
    if (k.size > in.size() - at) return false;
    k.bytes.assign(in, at, static_cast<std::size_t>(k.size));
    at += static_cast<std::size_t>(k.size);
  }
  return at == in.size();
}

// Puts the files back as the undo record keeps them: 1 or -2.
int PutBack(const Paths& paths, const KeptFile (&kept)[kRoleCount]) {
  for (int role : {kPatterns, kRecords, kData}) {
    const std::string& name = paths.file[role];
    if (name.empty()) continue;
    if (kept[role].present) {
      if (!sys::ReplaceFileAtomically(name, kept[role].bytes)) return store::kStoreFileError;
    } else if (sys::FileExists(name) && !sys::DeleteFilePath(name)) {
      return store::kStoreFileError;
    }
  }
  const std::string& journal = paths.file[kJournal];
  if (!kept[kJournal].present) {
    if (sys::FileExists(journal) && !sys::DeleteFilePath(journal)) return store::kStoreFileError;
  } else if (sys::FileExists(journal)) {
    sys::File f;
    if (!f.Open(journal, sys::OpenMode::ReadWrite)) return store::kStoreFileError;
    const std::int64_t size = f.Size();
    if (size < 0) return store::kStoreFileError;
    if (static_cast<std::uint64_t>(size) > kept[kJournal].size &&
        (!f.Truncate(static_cast<std::int64_t>(kept[kJournal].size)) || !f.Sync()))
      return store::kStoreFileError;
  }
  return store::kStoreDone;
}

// Takes the undo file's lock; false when a running import holds it (this process's own too).
bool LockUndo(sys::File& file, const std::string& name) {
  if (!file.Open(name, sys::OpenMode::Read)) return false;
  if (::flock(file.Descriptor(), LOCK_EX | LOCK_NB) != 0) {
    file.Close();
    return false;
  }
  return true;
}

// Calendars whose undo file this process has looked at; an import of this process is never
// taken for a killed one (its undo file is locked).
std::mutex g_checkedMutex;
std::set<std::string>& Checked() {
  static std::set<std::string> checked;
  return checked;
}

int RecoverWithPaths(const std::string& undoName, const Paths& paths) {
  sys::File lock;
  if (!LockUndo(lock, undoName)) return store::kStoreDone;
  std::string bytes;
  KeptFile kept[kRoleCount];
  if (!sys::ReadWholeFile(undoName, bytes) || !ParseUndo(bytes, kept)) {
    // Written atomically, so never half there: a damaged one is kept aside and named by its
    // suffix, and the files stay as they are.
    sys::MovePath(undoName, undoName + ".damaged");
    return store::kStoreFileError;
  }
  const int r = PutBack(paths, kept);
  if (r != store::kStoreDone) return r;
  sys::DeleteFilePath(undoName);
  return store::kStoreDone;
}

}  // namespace

std::string ImportUndoPath(const std::string& basePath) {
  std::string dataName;
  store::StoreFileNames(&dataName, nullptr, basePath, store::kScheduleKind);
  return dataName + ".import-undo";
}

int RecoverKilledImport(const std::string& basePath) {
  if (basePath.empty()) return store::kStoreDone;
  {
    std::lock_guard<std::mutex> hold(g_checkedMutex);
    if (!Checked().insert(basePath).second) return store::kStoreDone;
  }
  const std::string undoName = ImportUndoPath(basePath);
  if (!sys::FileExists(undoName)) return store::kStoreDone;
  const int r = RecoverWithPaths(undoName, PathsOf(basePath, zn::DataFolder()));
  store::DropOpenStore(basePath, store::kScheduleKind);
  if (r != store::kStoreDone) {
    std::lock_guard<std::mutex> hold(g_checkedMutex);
    Checked().erase(basePath);  // tried again at the next open
  }
  return r;
}

ImportUndo::~ImportUndo() {
  if (Active()) RollBack();
}

int ImportUndo::Begin(const std::string& basePath, const std::string& dataFolder) {
  if (Active() || basePath.empty()) return store::kStoreFileError;
  // A killed import of this calendar is put back before a new one keeps the files.
  if (RecoverKilledImport(basePath) != store::kStoreDone) return store::kStoreFileError;
  basePath_ = basePath;
  dataFolder_ = dataFolder;
  undoName_ = ImportUndoPath(basePath);
  const Paths paths = PathsOf(basePath, dataFolder);
  std::string out(kTag, kTagSize);
  for (int role = 0; role < kRoleCount; ++role) {
    const std::string& name = paths.file[role];
    const bool present = !name.empty() && sys::FileExists(name);
    std::string bytes;
    if (present && role != kJournal && !sys::ReadWholeFile(name, bytes)) return store::kStoreFileError;
    std::uint64_t size = bytes.size();
    if (present && role == kJournal) {
      const std::int64_t s = store::StoreFileSize(name);
      if (s < 0) return store::kStoreFileError;
      size = static_cast<std::uint64_t>(s);
    }
    out.push_back(static_cast<char>(role));
    out.push_back(present ? 1 : 0);
    PutU64(out, size);
    out += bytes;
  }
  if (!sys::ReplaceFileAtomically(undoName_, out)) return store::kStoreFileError;
  if (!LockUndo(lock_, undoName_)) {
    sys::DeleteFilePath(undoName_);
    return store::kStoreFileError;
  }
  return store::kStoreDone;
}

int ImportUndo::Commit() {
  if (!Active()) return store::kStoreFileError;
  // What the import appended and pointed at reaches the disk before its way back goes.
  bool synced = store::FlushStoreJournals() == store::kStoreDone;
  const Paths paths = PathsOf(basePath_, dataFolder_);
  for (int role : {kJournal, kData}) {
    sys::File f;
    if (sys::FileExists(paths.file[role]) && (!f.Open(paths.file[role], sys::OpenMode::Read) || !f.Sync())) synced = false;
  }
  if (!synced || !sys::DeleteFilePath(undoName_)) {
    RollBack();
    return store::kStoreFileError;
  }
  lock_.Close();
  return store::kStoreDone;
}

int ImportUndo::RollBack() {
  if (!Active()) return store::kStoreFileError;
  lock_.Close();  // our own lock would keep the recovery out
  const int r = RecoverWithPaths(undoName_, PathsOf(basePath_, dataFolder_));
  store::DropOpenStore(basePath_, store::kScheduleKind);
  if (r != store::kStoreDone) {
    // The next open of the store tries again.
    std::lock_guard<std::mutex> hold(g_checkedMutex);
    Checked().erase(basePath_);
  }
  return r;
}
