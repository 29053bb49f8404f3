/*
 * Keeps a case-blind sorted list of names in memory and moves it to and from a small signed file.
 * Load finds the path, creates a missing file or hands the bytes to Parse, which adds each name
 * through InsertSorted; Save writes the list back through Serialize. FindName relies on the order
 * that InsertSorted keeps. Save does not look at the file it replaces, so callers need to act on
 * Load's result first.
 */
#include "store/NameList.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "store/StoreStrings.h"

#include <cctype>
#include <cstring>

namespace store {

namespace {

constexpr std::size_t kFieldSize = 64;

// Compares byte by byte; when one name is the beginning of the other, the shorter sorts first.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i])) & 0xFF;
    const int cb = std::tolower(static_cast<unsigned char>(b[i])) & 0xFF;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::string NameListSignature() { return LoadStoreText(RID_STRING(1093), 64); }

// A value longer than `size` makes the query fail, so it is refused rather than cut. The registry
// does not promise a closing NUL; the caller has to provide for it.
bool ReadRegistryValue(const char* subKey, const char* valueName, char* buffer, std::size_t size) {
  HKEY key = nullptr;
  // Reading needs no write rights: a settings store the user cannot write still answers.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD bytes = static_cast<DWORD>(size);
  const LONG result = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &bytes);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

std::string NameListPath() {
  char folder[256] = {};
  // One byte less than the array is offered, which keeps room for the closing NUL.
  const std::string valueName = LoadStoreText(RID_STRING(4349), 64);
  if (valueName.empty() || !ReadRegistryValue(kProgramRegistryKey, valueName.c_str(), folder, 255)) return {};
  folder[255] = '\0';
  if (!folder[0]) return {};
  return sys::JoinPath(folder, LoadStoreText(RID_STRING(4347), 64));
}

// Stops at the first greater name, whose index is also the place to insert. In {Apple, Cherry},
// "BANANA" gives false and 1, "CHERRY" true and 1.
bool NameList::FindName(std::string_view name, std::size_t& position) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const int c = CompareNoCase(names_[i], name);
    if (c == 0) { position = i; return true; }
    if (c > 0) { position = i; return false; }
  }
  position = names_.size();
  return false;
}

bool NameList::InsertSorted(std::string_view name) {
  std::size_t at = 0;
  // The spelling that came first stays when only the case differs.
  if (FindName(name, at)) return true;
  names_.insert(names_.begin() + static_cast<std::ptrdiff_t>(at), std::string(name));
  return false;
}

std::string NameList::Serialize(const std::vector<std::string>& names) {
  std::string bytes = NameListSignature();
  char count[4];
  sys::StoreU32(count, static_cast<std::uint32_t>(names.size()));
  bytes.append(count, 4);
  for (const std::string& name : names) {
    std::string field(kFieldSize, '\0');
    // Copying at most 63 bytes into a zeroed field leaves at least one NUL at its end.
    std::memcpy(field.data(), name.data(), std::min(name.size(), kFieldSize - 1));
    bytes += field;
  }
  return bytes;
}

bool NameList::Parse(std::string_view bytes) {
  const std::string signature = NameListSignature();
  // An empty signature would match any file, so it is refused.
  if (signature.empty() || bytes.size() < signature.size() || bytes.substr(0, signature.size()) != signature)
    return false;
  std::size_t at = signature.size();
  // A file that ends within or before the count is accepted as a list without names.
  if (bytes.size() < at + 4) return true;
  const std::uint32_t count = sys::LoadU32(bytes.data() + at);
  at += 4;
  // The bytes present limit the loop as well, so a count larger than the file cannot read past its
  // end.
  for (std::uint32_t i = 0; i < count && at + kFieldSize <= bytes.size(); ++i, at += kFieldSize) {
    const std::string_view field = bytes.substr(at, kFieldSize);
    // A field without NUL is taken at its full 64 bytes. Names join those already held, and
    // sorting them in again copes with a file that is unordered or has repeats.
    InsertSorted(field.substr(0, std::min(field.find('\0'), kFieldSize)));
  }
  return true;
}

NameListLoad NameList::Load() {
  const std::string path = Path();
  if (path.empty()) return NameListLoad::NoPath;
  sys::RemoveStaleTemporariesOnce(path);  // left by rewrites of an earlier run that a crash cut short
  if (!sys::FileExists(path)) {
    // A missing list is started empty; a failed write leaves it missing, which is no loss.
    return sys::ReplaceFileAtomically(path, Serialize({})) ? NameListLoad::CreatedEmpty : NameListLoad::Unreadable;
  }
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, std::size_t(64) << 20)) return NameListLoad::Unreadable;
  // A file of another program or a damaged one is never overwritten by an empty list.
  return Parse(bytes) ? NameListLoad::Loaded : NameListLoad::ForeignFile;
}

bool NameList::Save() const {
  const std::string path = Path();
  return !path.empty() && sys::ReplaceFileAtomically(path, Serialize(names_));
}

}  // namespace store
