/*
 * Registers names under 16-bit numbers in two separate tables, one behind the Global functions and
 * one behind the plain ones. Each call first sorts its argument into integer, string or invalid;
 * integers are answered without touching the table. Strings go through two maps kept in step under
 * one mutex: folded name to number, and number to entry. Adding a known name raises its count, and
 * the deletion that brings the count to zero removes it from both maps.
 */
#include "platform/sys/Atoms.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/sys/CodePage.h"
#include "platform/sys/LastError.h"

namespace {

constexpr std::size_t kMaxName = 255;

struct Entry {
  // The spelling of the first add; later adds in another case share it and GetName returns it.
  std::string name;
  unsigned refs = 0;
};

class AtomTable {
 public:
  ATOM Add(LPCSTR name) {
    ATOM integer;
    switch (ParseInteger(name, integer)) {
      case Kind::Integer: return integer;
      case Kind::Invalid: return Invalid();
      case Kind::String: break;
    }
    std::lock_guard lock(mutex_);
    std::string key = Key(name);
    if (auto it = byKey_.find(key); it != byKey_.end()) {
      ++entries_[it->second].refs;
      return it->second;
    }
    // The search starts after the last number given out, so a freed one is not reused at once.
    // With next_ at 0x3FFF it tries 0xFFFF, then wraps to 0xC000.
    for (unsigned i = 0; i < 0x4000; ++i) {
      ATOM atom = static_cast<ATOM>(0xC000 + (next_ + i) % 0x4000);
      if (entries_.count(atom)) continue;
      next_ = (next_ + i + 1) % 0x4000;
      entries_[atom] = Entry{name, 1};
      byKey_[key] = atom;
      return atom;
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }

  ATOM Find(LPCSTR name) {
    ATOM integer;
    switch (ParseInteger(name, integer)) {
      case Kind::Integer: return integer;
      case Kind::Invalid: return Invalid();
      case Kind::String: break;
    }
    std::lock_guard lock(mutex_);
    auto it = byKey_.find(Key(name));
    if (it == byKey_.end()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    return it->second;
  }

  UINT GetName(ATOM atom, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return Invalid();
    std::string name;
    if (atom == 0) return Invalid();
    if (atom < MAXINTATOM) {
      name = "#" + std::to_string(atom);
    } else {
      std::lock_guard lock(mutex_);
      auto it = entries_.find(atom);
      if (it == entries_.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
      }
      name = it->second.name;
    }
    // Cut to fit without splitting a character of the active page.
    std::size_t n = 0;
    while (n < name.size()) {
      std::size_t len = sys::CharLength(CP_ACP, name.data() + n, name.size() - n);
      // One byte is held back for the NUL: with size 4, at most three bytes of the name are
      // copied.
      if (len == 0 || n + len > static_cast<std::size_t>(size - 1)) break;
      n += len;
    }
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
  }

  ATOM Delete(ATOM atom) {
    // Integer atoms are not counted, so deleting one succeeds and changes nothing.
    if (atom != 0 && atom < MAXINTATOM) return 0;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(atom);
    if (it == entries_.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return atom;
    }
    if (--it->second.refs == 0) {
      // The key is built from the entry's own name, so this must come before the entry is erased.
      byKey_.erase(Key(it->second.name.c_str()));
      entries_.erase(it);
    }
    return 0;
  }

 private:
  enum class Kind { String, Integer, Invalid };

  static ATOM Invalid() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }

  static Kind ParseInteger(LPCSTR name, ATOM& value) {
    if (!name) return Kind::Invalid;
    // Tested before strlen: such a pointer is a number and must not be read through.
    if (IS_INTRESOURCE(name)) {
      auto v = reinterpret_cast<ULONG_PTR>(name);
      if (v == 0 || v >= MAXINTATOM) return Kind::Invalid;
      value = static_cast<ATOM>(v);
      return Kind::Integer;
    }
    std::size_t len = std::strlen(name);
    if (len == 0 || len > kMaxName) return Kind::Invalid;
    // At most five digits count as a number: "#123" gives 123, "#49152" is invalid as it reaches
    // MAXINTATOM, and "#123456" is an ordinary string.
    if (name[0] == '#' && len > 1 && len <= 6 && std::strspn(name + 1, "0123456789") == len - 1) {
      unsigned long v = std::strtoul(name + 1, nullptr, 10);
      if (v == 0 || v >= MAXINTATOM) return Kind::Invalid;
      value = static_cast<ATOM>(v);
      return Kind::Integer;
    }
    return Kind::String;
  }

  static std::string Key(LPCSTR name) {
    std::string text(name);
    // Fold in the active page: UTF-8 folds its letters, other pages their ASCII letters.
    if (sys::ActiveCodePage() == CP_UTF8) return sys::FoldCaseUtf8(text);
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
  }

  std::mutex mutex_;
  std::unordered_map<ATOM, Entry> entries_;
  std::unordered_map<std::string, ATOM> byKey_;
  unsigned next_ = 0;
};

AtomTable& GlobalTable() {
  static AtomTable table;
  return table;
}

AtomTable& LocalTable() {
  static AtomTable table;
  return table;
}

}  // namespace

ATOM GlobalAddAtomA(LPCSTR name) { return GlobalTable().Add(name); }
ATOM GlobalFindAtomA(LPCSTR name) { return GlobalTable().Find(name); }
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) { return GlobalTable().GetName(atom, buffer, size); }
ATOM GlobalDeleteAtom(ATOM atom) { return GlobalTable().Delete(atom); }

ATOM AddAtomA(LPCSTR name) { return LocalTable().Add(name); }
ATOM FindAtomA(LPCSTR name) { return LocalTable().Find(name); }
UINT GetAtomNameA(ATOM atom, LPSTR buffer, int size) { return LocalTable().GetName(atom, buffer, size); }
ATOM DeleteAtom(ATOM atom) { return LocalTable().Delete(atom); }
