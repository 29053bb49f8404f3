// The text form of the registry store (internal to the settings store; tests use it too):
//
//   ; comment
//   [Software\Corvane\Halvern]
//   "Name"="text with \"quotes\" and \n escapes"
//   @="the key's default value"
//   "Count"=dword:0000000a
//   "Blob"=hex:01,ff
//   "Path"=expand:"%HOME%/x"
//   "List"=hex(7):61,00,00
//
// Section names escape control bytes, '%', '[' and ']' as %HH.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/WinTypes.h"

namespace sys::settings {

struct RegValue {
  std::string name;  // as first written; compared without case
  DWORD type = 0;
  std::string data;  // text types: UTF-8 without the final NUL; others raw bytes
};

struct RegKey {
  std::string path;  // "A\B\C" as first written; "" is the root
  std::vector<RegValue> values;
};

// Keys by folded path. Parents come before their children in this order.
using RegTree = std::map<std::string, RegKey>;

// Case-folded form of a key path or value name.
std::string FoldName(std::string_view name);
// Backslash-separated path without empty segments.
std::string NormalizeKeyPath(std::string_view path);
// Adds `path` and every missing parent; returns the key.
RegKey& EnsureKey(RegTree& tree, const std::string& normalizedPath, bool* created = nullptr);

std::string SerializeTree(const RegTree& tree);
// Parses the text; lines that make no sense are skipped and counted in `badLines`.
RegTree ParseTree(std::string_view text, int& badLines);

}  // namespace sys::settings
