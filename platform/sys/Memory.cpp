// The block table: every live block is registered by its handle, so any other value is refused.
#include "platform/sys/Memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/sys/LastError.h"

namespace {

// Larger requests are refused up front rather than handed to the allocator.
constexpr SIZE_T kMaxBlockBytes = SIZE_T(1) << 40;
// The highest count that fits the GMEM_LOCKCOUNT mask of 0x00FF.
constexpr unsigned kMaxLocks = 255;

// One entry of the table. The size is what callers asked for; the capacity is what was allocated,
// and stays larger after a shrink in place.
struct Block {
  unsigned char* data = nullptr;  // null only for an empty moveable block
  SIZE_T size = 0;
  SIZE_T capacity = 0;
  UINT flags = 0;
  unsigned locks = 0;
  bool fixed = false;
};

// Two maps under one mutex: byHandle owns the records, byData leads from a data pointer back to
// its handle. Whatever replaces or frees a block's data must update both.
class BlockTable {
 public:
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Block> byHandle;
  std::unordered_map<std::uintptr_t, std::uintptr_t> byData;

  // Moveable tokens end in 0x6, which no 16-byte aligned heap pointer does, and are never reused.
  std::uintptr_t NextToken() { return (++serial_ << 4) | 0x6; }

  // Call with the mutex held; the pointer is good only until the entry is erased.
  Block* Find(HGLOBAL h) {
    auto it = byHandle.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == byHandle.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    return &it->second;
  }

 private:
  // Raised before use, so the first token is (1 << 4) | 0x6 = 0x16.
  std::uintptr_t serial_ = 0;
};

BlockTable& Table() {
  static BlockTable* table = new BlockTable;  // outlives every static destructor that frees
  return *table;
}

// calloc may return null for zero bytes, so at least one byte is requested and null can only mean
// failure.
unsigned char* AllocateZeroed(SIZE_T bytes) {
  return static_cast<unsigned char*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block block;
  block.fixed = (flags & GMEM_MOVEABLE) == 0;
  block.flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE);
  block.size = bytes;
  // A fixed block needs memory even at zero bytes, because its address is its handle. An empty
  // moveable block gets a token and no data.
  if (block.fixed || bytes != 0) {
    block.data = AllocateZeroed(bytes);
    if (!block.data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block.capacity = bytes;
  }
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::uintptr_t handle =
      block.fixed ? reinterpret_cast<std::uintptr_t>(block.data) : table.NextToken();
  if (block.data) table.byData[reinterpret_cast<std::uintptr_t>(block.data)] = handle;
  table.byHandle.emplace(handle, block);
  return reinterpret_cast<HGLOBAL>(handle);
}

// Tries the cheapest way first: attributes only, then resizing in place, then a move to new
// memory. The entry is changed only after the new memory has been obtained, so a failure leaves
// the old block usable.
HGLOBAL GlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(h);
  if (!block) return nullptr;
  // Here the byte count is ignored and the size stays as it was.
  if (flags & GMEM_MODIFY) {
    if (flags & GMEM_DISCARDABLE) block->flags |= GMEM_DISCARDABLE;
    else block->flags &= ~GMEM_DISCARDABLE;
    return h;
  }
  if (bytes > kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Capacity is kept on a shrink: a block of 100 bytes cut to 40 and then grown to 80 stays where
  // it is, with bytes 40 to 79 cleared again.
  if (bytes <= block->capacity && block->data) {
    // Fits in place: growth within the capacity must read as zero, not as old bytes.
    if (bytes > block->size) std::memset(block->data + block->size, 0, bytes - block->size);
    block->size = bytes;
    return h;
  }
  // Without GMEM_MOVEABLE, a move is allowed only when no caller can be holding the address: the
  // block is moveable and its lock count is zero.
  bool mayMove = (flags & GMEM_MOVEABLE) != 0 || (!block->fixed && block->locks == 0);
  if (!mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  unsigned char* fresh = AllocateZeroed(bytes);
  if (!fresh) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (block->data) {
    // Only the smaller of the two sizes is copied; the rest of the new memory is already zero from
    // calloc.
    std::memcpy(fresh, block->data, block->size < bytes ? block->size : bytes);
    table.byData.erase(reinterpret_cast<std::uintptr_t>(block->data));
    std::free(block->data);
  }
  block->data = fresh;
  block->size = bytes;
  block->capacity = bytes;
  std::uintptr_t handle = reinterpret_cast<std::uintptr_t>(h);
  if (block->fixed) {
    // A fixed block's handle is its pointer, so a move gives it a new handle.
    Block moved = *block;
    // The record was copied first because erasing the entry destroys what block points to. Callers
    // must go on with the returned handle, as the old one is no longer in the table.
    table.byHandle.erase(handle);
    handle = reinterpret_cast<std::uintptr_t>(fresh);
    table.byHandle.emplace(handle, moved);
  }
  table.byData[reinterpret_cast<std::uintptr_t>(fresh)] = handle;
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL h) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(h);
  if (!block) return nullptr;
  if (!block->data) {
    SetLastError(ERROR_INVALID_ADDRESS);  // an empty moveable block has no memory to lock
    return nullptr;
  }
  // Fixed blocks are not counted. At 255 the count stops rising but the pointer is still returned,
  // so deeper locks are not matched by later unlocks.
  if (!block->fixed && block->locks < kMaxLocks) ++block->locks;
  return block->data;
}

// FALSE does not by itself mean failure: the unlock that brings the count to zero also returns it,
// with NO_ERROR set. After two locks, the first unlock returns TRUE and the second FALSE.
BOOL GlobalUnlock(HGLOBAL h) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(h);
  if (!block) return FALSE;
  if (block->fixed) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL h) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(h);
  return block ? block->size : 0;
}

// A null handle counts as success and leaves the last error alone. The lock count is not
// consulted, so pointers from GlobalLock end here too.
HGLOBAL GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.byHandle.find(reinterpret_cast<std::uintptr_t>(h));
  if (it == table.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return h;
  }
  if (it->second.data) {
    table.byData.erase(reinterpret_cast<std::uintptr_t>(it->second.data));
    std::free(it->second.data);
  }
  table.byHandle.erase(it);
  return nullptr;
}

UINT GlobalFlags(HGLOBAL h) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(h);
  if (!block) return GMEM_INVALID_HANDLE;
  UINT result = block->locks & GMEM_LOCKCOUNT;
  if (block->flags & GMEM_DISCARDABLE) result |= GMEM_DISCARDABLE;
  // Set for a moveable block that has no memory yet, such as one allocated with zero bytes.
  if (!block->data) result |= GMEM_DISCARDED;
  return result;
}

// Matches only the exact start of a block's data; a pointer into its middle is not found.
HGLOBAL GlobalHandle(LPCVOID data) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.byData.find(reinterpret_cast<std::uintptr_t>(data));
  if (it == table.byData.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(it->second);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags) { return GlobalReAlloc(block, bytes, flags); }
LPVOID LocalLock(HLOCAL block) { return GlobalLock(block); }
BOOL LocalUnlock(HLOCAL block) { return GlobalUnlock(block); }
SIZE_T LocalSize(HLOCAL block) { return GlobalSize(block); }
HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }

namespace sys {

// Looks in the table directly instead of through Find, so a false answer leaves the last error
// untouched.
bool IsValidGlobalHandle(HGLOBAL h) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.byHandle.count(reinterpret_cast<std::uintptr_t>(h)) != 0;
}

SIZE_T LiveGlobalBlockCount() {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.byHandle.size();
}

}  // namespace sys
