// The merged texts of a run. They hold addresses, so the file is anonymous: created 0600 and
// unlinked at once in the runtime folder (else the cache folder), gone when it is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace labels {

struct MergedTextRef {
  std::int64_t offset = 0;
  std::int32_t length = 0;  // 0 = empty
};

class LabelScratchFile {
 public:
  LabelScratchFile() = default;
  ~LabelScratchFile() { Close(); }
  LabelScratchFile(const LabelScratchFile&) = delete;
  LabelScratchFile& operator=(const LabelScratchFile&) = delete;

  // In `folder`, or in the runtime folder (else the cache folder) when empty.
  bool Open(const std::string& folder = {});
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Appends a text; an empty text is not written. False on a short write.
  bool Write(std::string_view text, MergedTextRef& ref);
  std::string Read(const MergedTextRef& ref) const;

 private:
  int fd_ = -1;
  std::int64_t end_ = 0;
};

}  // namespace labels
