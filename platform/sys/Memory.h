// Moveable memory blocks behind checked handles. A stale, freed or foreign handle is rejected
// with a null/zero result and ERROR_INVALID_HANDLE as the last error; it never crashes.
//
// GMEM_FIXED blocks are handed out as their own data pointer (callers may use the handle as the
// pointer); moveable blocks get an opaque token that only GlobalLock turns into a pointer.
#pragma once

#include "platform/sys/WinTypes.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// GlobalFlags result bits.
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_INVALID_HANDLE 0x8000u

#define LMEM_FIXED GMEM_FIXED
#define LMEM_MOVEABLE GMEM_MOVEABLE
#define LMEM_ZEROINIT GMEM_ZEROINIT
#define LHND GHND
#define LPTR GPTR

// Allocates `bytes` (0 is allowed: an empty block). New memory is always zero-filled, so
// GMEM_ZEROINIT is the behaviour whether or not it is asked for. Null on failure.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Resizes a block, keeping its content up to the smaller size and zero-filling growth. A locked
// moveable block, or a fixed block, only moves when GMEM_MOVEABLE is passed (its old pointer is
// then invalid). With GMEM_MODIFY only the attributes change. Null on failure (the block is
// untouched).
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// The block's data; the lock count of a moveable block goes up by one (at most 255 nested).
LPVOID GlobalLock(HGLOBAL block);
// Nonzero while the block stays locked; 0 with NO_ERROR once unlocked, 0 with ERROR_NOT_LOCKED
// when it was not locked, 0 with ERROR_INVALID_HANDLE for a bad handle.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes; 0 for a bad handle (last error set) or an empty block.
SIZE_T GlobalSize(HGLOBAL block);
// Null on success; the handle itself on failure (a bad handle, or a block still locked is freed
// anyway, as the platform does).
HGLOBAL GlobalFree(HGLOBAL block);
// The lock count in GMEM_LOCKCOUNT plus GMEM_DISCARDABLE/GMEM_DISCARDED; GMEM_INVALID_HANDLE
// for a bad handle.
UINT GlobalFlags(HGLOBAL block);
// The handle of a block from its data pointer (as GlobalLock returned it); null when unknown.
HGLOBAL GlobalHandle(LPCVOID data);

// The local-heap calls share the same table.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
SIZE_T LocalSize(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);

namespace sys {
// True when `block` names a live block of the table.
bool IsValidGlobalHandle(HGLOBAL block);
// Number of live blocks (for leak checks in tests).
SIZE_T LiveGlobalBlockCount();
}  // namespace sys
