// The drop handle is a global memory block: a count, then the paths one after the other, each
// ending with a zero byte.
#include "platform/win/ShellApi.h"

#include "platform/sys/LittleEndian.h"
#include "platform/sys/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kCountAll = 0xFFFFFFFF;

HGLOBAL BlockOf(HDROP drop) { return reinterpret_cast<HGLOBAL>(drop); }

}  // namespace

namespace hv {

// The caller owns the block until DragFinish frees it. The paths "/a" and "/bc" make 4 + 3 + 4 =
// 11 bytes.
HDROP MakeDropHandle(const std::vector<std::string>& paths) {
  std::string bytes(4, '\0');
  sys::StoreU32(bytes.data(), static_cast<std::uint32_t>(paths.size()));
  for (const std::string& p : paths) {
    // A path is cut at its first zero byte: a zero inside it would read as the end of a path and
    // shift the index of those after it.
    bytes += p.substr(0, p.find('\0'));
    bytes.push_back('\0');
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  if (auto* data = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  return reinterpret_cast<HDROP>(block);
}

}  // namespace hv

// The result for a path is its full length without the zero byte, even when `file` is null or too
// small, so a caller can ask first and then bring length + 1 bytes.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size) {
  HGLOBAL block = BlockOf(drop);
  if (!block) return 0;
  const SIZE_T total = GlobalSize(block);
  const auto* data = static_cast<const char*>(GlobalLock(block));
  if (!data || total < 4) {
    if (data) GlobalUnlock(block);
    return 0;
  }
  const std::uint32_t count = sys::LoadU32(data);
  UINT result = 0;
  if (index == kCountAll) {
    result = count;
  } else if (index < count) {
    SIZE_T at = 4;
    // Paths have no offset table, so earlier ones are stepped over: with "/a" first, index 1
    // starts at 4 + 2 + 1 = 7.
    for (UINT i = 0; i < index && at < total; ++i) at += strnlen(data + at, total - at) + 1;
    if (at < total) {
      const SIZE_T len = strnlen(data + at, total - at);
      result = static_cast<UINT>(len);
      if (file && size > 0) {
        const SIZE_T n = std::min<SIZE_T>(len, size - 1);
        std::memcpy(file, data + at, n);
        file[n] = '\0';
      }
    }
  }
  GlobalUnlock(block);
  return result;
}

void DragFinish(HDROP drop) {
  if (drop) GlobalFree(BlockOf(drop));
}
