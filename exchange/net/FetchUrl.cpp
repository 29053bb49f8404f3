/*
 * Reads a URL whole into memory and reports failure as a text in the result instead of throwing
 * it. FetchUrlContent settles the size cap and then picks the way by scheme: file URLs are read
 * here, while http and https go to a separately loaded module that fills the same result type.
 * FetchUrl wraps this for callers that want a global memory block, and drops the error text.
 */
#include "exchange/net/FetchUrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "exchange/ExchangeStrings.h"
#include "exchange/net/HttpFetchModule.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Settings.h"

namespace exch {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
// The file system types that statfs reports for proc and sysfs on Linux.
constexpr long kProcSuperMagic = 0x9fa0;
constexpr long kSysfsMagic = 0x62656572;

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

FetchResult Fail(std::string why) {
  FetchResult r;
  r.error = std::move(why);
  return r;
}

// file://host/path: the local host only; the user's own regular file, within the cap.
FetchResult FetchFile(std::string_view url, std::int64_t cap) {
  std::string_view rest = url.substr(7);  // after "file://"
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return Fail("the file URL has no path");
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !StartsNoCase(host, "localhost")) return Fail("the file lies on another computer");
  // "localhost" has 9 characters; with the prefix test above this makes the match exact, so
  // "localhost.example" is refused.
  if (!host.empty() && host.size() != 9) return Fail("the file lies on another computer");
  std::string path = DecodeFileUrlPath(rest.substr(slash));
  // A "%00" decodes to a NUL, at which c_str() would end the name and open a different file.
  if (path.find('\0') != std::string::npos) return Fail("the file name is not valid");
  // Non-blocking, so that a FIFO cannot hold the program; checked on the open descriptor.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail("the file cannot be opened: " + std::string(std::strerror(errno)));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Fail("the file cannot be read");
  if (!S_ISREG(st.st_mode)) return Fail("it is not a regular file");
  if (st.st_uid != ::geteuid()) return Fail("the file belongs to another user");
  struct statfs fs {};
  // Files there pass as regular, but their st_size does not tell how much a read yields, so the
  // sized read below cannot serve them.
  if (::fstatfs(fd, &fs) == 0 && (fs.f_type == kProcSuperMagic || fs.f_type == kSysfsMagic))
    return Fail("it is not a regular file");
  if (st.st_size > cap) return Fail("the file is larger than the limit of " + std::to_string(cap / kMiB) + " MiB");
  FetchResult r;
  r.content.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < r.content.size()) {
    ssize_t n = ::read(fd, r.content.data() + got, r.content.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 here means the file shrank after fstat. Failing keeps the zero bytes left by
    // resize from passing as content.
    if (n <= 0) return Fail("the file could not be read whole");
    got += static_cast<std::size_t>(n);
  }
  r.ok = true;
  return r;
}

std::string AgentName() {
  std::string agent = ExchangeString(32);
  return agent.empty() ? std::string("HalvernDesktop") : agent;
}

// The fetch module's entry, loaded from the install folder at the first http or https fetch;
// null when the module is missing or is not the program's.
HvFetchHttpFn HttpFetcher() {
  // Runs once, and a null result is kept too: a module missing at the first fetch is not looked
  // for again until the program restarts.
  static const HvFetchHttpFn fetch = [] {
    HMODULE module = LoadLibraryA(kHttpFetchModule);
    return module ? reinterpret_cast<HvFetchHttpFn>(reinterpret_cast<void*>(GetProcAddress(module, "HvFetchHttp"))) : nullptr;
  }();
  return fetch;
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

std::string DecodeFileUrlPath(std::string_view path) {
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // "%41" becomes 4 * 16 + 1 = 65, "A". A "%" without two hexadecimal digits behind it stays as
    // it is. Decoded bytes are not scanned again, so "%2541" gives "%41".
    if (path[i] == '%' && i + 2 < path.size() && isHex(path[i + 1]) && isHex(path[i + 2])) {
      out.push_back(static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2])));
      i += 2;
    } else {
      out.push_back(path[i]);
    }
  }
  return out;
}

std::int64_t FetchSizeCap() {
  UINT mib = GetProfileIntA("Exchange", "FetchLimitMiB", 64);
  // The setting is held to 1-1024 MiB: 0 counts as 1, and 5000 as 1024.
  if (mib < 1) mib = 1;
  if (mib > 1024) mib = 1024;
  return static_cast<std::int64_t>(mib) * kMiB;
}

FetchResult FetchUrlContent(std::string_view url, const FetchOptions& options) {
  const std::int64_t cap = options.maxBytes > 0 ? options.maxBytes : FetchSizeCap();
  if (StartsNoCase(url, "file://")) return FetchFile(url, cap);
  if (!StartsNoCase(url, "http://") && !StartsNoCase(url, "https://")) return Fail("only http, https and file addresses are fetched");
  // Only the network way needs the Qt application, so file URLs are served above without one.
  if (!QCoreApplication::instance()) return Fail("the program is not running");
  const HvFetchHttpFn fetch = HttpFetcher();
  if (!fetch) return Fail("the program's network module (" + std::string(kHttpFetchModule) + ") is missing");
  FetchResult r;
  // The URL is passed with its length because a string_view need not end in a zero byte. The agent
  // string is a temporary that lives only until this call returns.
  fetch(url.data(), url.size(), &options, cap, AgentName().c_str(), &r);
  return r;
}

HGLOBAL FetchUrl(const char* url, const char* fileName) {
  if (!url || fileName) return nullptr;
  FetchResult r = FetchUrlContent(url);
  if (!r.ok) return nullptr;
  // The extra byte stays zero through GMEM_ZEROINIT and ends the text. The caller owns the
  // returned block and frees it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, r.content.size() + 1);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, r.content.data(), r.content.size());
  GlobalUnlock(block);
  return block;
}

}  // namespace exch
