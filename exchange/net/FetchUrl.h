// Reading a URL whole into memory: http and https over the network (the URL's own port, the
// system's proxy), and file URLs of the user's own regular files. The call is synchronous for
// its callers but runs a local event loop, so a progress box can offer Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Memory.h"

class QSslCertificate;

namespace exch {

struct FetchOptions {
  std::int64_t maxBytes = 0;       // 0: the setting [Exchange] FetchLimitMiB (64 MiB by default)
  int connectTimeoutMs = 15000;    // until the first answer of the server
  int totalTimeoutMs = 60000;
  int maxRedirects = 5;
  int slowAfterMs = 500;
  // Called once when the fetch has run slowAfterMs (the progress box appears), and polled
  // while it runs; returning true cancels.
  std::function<void()> onSlow;
  std::function<bool()> cancelled;
  // The caller keeps input from the other windows (its progress box is modal): the local
  // loop then lets user input through to that box. Without it no input is handled.
  bool progressBoxTakesInput = false;
  // Certificates trusted beyond the system's (tests with their own authority).
  std::vector<QSslCertificate>* extraAuthorities = nullptr;
};

struct FetchResult {
  bool ok = false;
  std::string content;
  std::string error;  // why nothing was fetched, for the import's message
};

// The size cap from the settings, in bytes.
std::int64_t FetchSizeCap();
FetchResult FetchUrlContent(std::string_view url, const FetchOptions& options = {});

// The content in a moveable, zero-filled block followed by a zero byte; null on any failure.
// Only memory mode is served: a file name gives null.
HGLOBAL FetchUrl(const char* url, const char* fileName);

// 0-9 for "0"-"9", 10-15 for "A"-"F" and "a"-"f", 0 otherwise.
int HexDigitValue(char c);
// The path of a file URL with every "%" and two hexadecimal digits replaced by their byte.
std::string DecodeFileUrlPath(std::string_view path);

}  // namespace exch
