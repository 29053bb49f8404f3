// Runs a block of a test in a given active code page and puts the default back afterwards.
#pragma once

#include "platform/sys/CodePage.h"

class ScopedCodePage {
 public:
  explicit ScopedCodePage(UINT codePage) : old_(sys::ActiveCodePage()) { sys::SetActiveCodePage(codePage); }
  ~ScopedCodePage() { sys::SetActiveCodePage(old_); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;

 private:
  UINT old_;
};

// Samples: "日本語" in UTF-8 (three bytes a character) and "あいう" in Shift-JIS (two bytes).
// 表 (0x95 0x5C) and ミ (0x83 0x7E) end in the bytes of a backslash and a tilde.
inline constexpr const char* kUtf8Nihongo = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
inline constexpr const char* kSjisAiu = "\x82\xa0\x82\xa2\x82\xa4";
inline constexpr const char* kSjisHyo = "\x95\x5c";
inline constexpr const char* kSjisMi = "\x83\x7e";
