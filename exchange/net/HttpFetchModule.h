// The module that fetches http and https addresses over Qt Network: a shared object beside the
// program, loaded at the first such fetch, so that a start maps neither Qt Network nor the
// libraries below it (Kerberos, the proxy library, the compressors). Its one export is a plain C
// function of this name and type; the program and the module are built together, so the fetch's
// own option and result types pass between them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exchange/net/FetchUrl.h"

inline constexpr const char* kHttpFetchModule = "libhv_http_fetch.so";

extern "C" {
// Fetches `url` (an http or https address of `length` bytes) into `result` under `options`, with
// no more than `cap` bytes of content; `agent` names the program to the server.
using HvFetchHttpFn = void (*)(const char* url, std::size_t length, const exch::FetchOptions* options,
                               std::int64_t cap, const char* agent, exch::FetchResult* result);  // "HvFetchHttp"
}
