// A sorted list of names without duplicates (compared without case), kept in a small file whose
// folder a registry value of the program names:
//
//   signature (string 1093, no NUL) | int32 count | count x 64-byte fields (text, NUL, zeros)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The program's key under the local machine root.
inline constexpr const char* kProgramRegistryKey = "Software\\Corvane\\Halvern Desktop\\Version 1\\Main";

// Reads a value of a key under the local machine root, asking only for read access. The value's
// type is not checked; false when the key or the value cannot be read.
bool ReadRegistryValue(const char* subKey, const char* valueName, char* buffer, std::size_t size);
// The folder of the registry value 4349 joined with the file name 4347; empty without the value.
std::string NameListPath();

enum class NameListLoad { Loaded, CreatedEmpty, NoPath, ForeignFile, Unreadable };

class NameList {
 public:
  NameList() = default;
  explicit NameList(std::string path) : path_(std::move(path)), pathSet_(true) {}

  // A missing file is written empty; a file with another signature is left exactly as it is and
  // nothing is read from it. Whole fields only: a short last field ends the list.
  NameListLoad Load();
  // Replaces the file atomically; false without a path or when the write fails.
  bool Save() const;
  // True when the name was there already (nothing changes).
  bool InsertSorted(std::string_view name);
  bool FindName(std::string_view name, std::size_t& position) const;

  const std::vector<std::string>& Names() const { return names_; }
  std::string Path() const { return pathSet_ ? path_ : NameListPath(); }

  // The file's bytes for a list of names (names cut to 63 characters).
  static std::string Serialize(const std::vector<std::string>& names);
  // Parses bytes of the file: false when the signature differs.
  bool Parse(std::string_view bytes);

 private:
  std::vector<std::string> names_;
  std::string path_;
  bool pathSet_ = false;
};

std::string NameListSignature();

}  // namespace store
