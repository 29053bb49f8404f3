// A whole file mapped read-only into memory: its bytes are read where the system's file cache
// holds them, with no copy into buffers of our own and no fresh memory taken for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the file as it is now (an empty file maps to no bytes); false when it cannot be opened
  // or mapped. Bytes appended later lie outside the mapping; the file must not be cut short while
  // it is mapped.
  bool Open(const std::string& path);
  bool IsOpen() const { return open_; }
  std::string_view Bytes() const { return {data_, size_}; }
  // The bytes [offset, offset + length); false when they do not lie wholly inside the mapping.
  bool Slice(std::int64_t offset, std::int64_t length, std::string_view& out) const;

 private:
  void Release();
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool open_ = false;
};

}  // namespace sys
