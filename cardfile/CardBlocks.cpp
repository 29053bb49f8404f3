/*
 * Hands out zero-filled memory in two forms: blocks that come back locked, or bare handles the
 * caller locks before use. Each form has its matching release, and locked blocks are unlocked
 * before they are freed. The versions for two and three blocks build on one another, and an
 * allocation that fails part way frees what it had already taken.
 */
#include "cardfile/CardBlocks.h"

#include <cstdlib>

#include "cardfile/CardRecords.h"

namespace card {

void* AllocLockedBlock(HGLOBAL* handle, std::size_t n) {
  HGLOBAL block = GlobalAlloc(GHND, n + 1);
  void* data = block ? GlobalLock(block) : nullptr;
  // A block that cannot be locked is freed here: the caller gets null data and a null handle, so
  // it has nothing left to release.
  if (block && !data) {
    GlobalFree(block);
    block = nullptr;
  }
  if (handle) *handle = block;
  return data;
}

void FreeLockedBlock(HGLOBAL handle) {
  if (!handle) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

void* AllocZeroedBuffer(std::size_t n) { return std::calloc(n + 1, 1); }

// Returns null so a caller can free and clear its pointer in one step, as in p = FreeBuffer(p).
void* FreeBuffer(void* buffer) {
  std::free(buffer);
  return nullptr;
}

void FreeBlocks2(HGLOBAL a, HGLOBAL b) {
  FreeLockedBlock(a);
  FreeLockedBlock(b);
}

void FreeBlocks3(HGLOBAL a, HGLOBAL b, HGLOBAL c) {
  FreeBlocks2(a, b);
  FreeLockedBlock(c);
}

int AllocHandles2(HGLOBAL* a, std::size_t sizeA, HGLOBAL* b, std::size_t sizeB) {
  *a = GlobalAlloc(GHND, sizeA);
  if (!*a) return 0;
  *b = GlobalAlloc(GHND, sizeB);
  // The first block must not outlive the failure, because a caller that sees 0 frees nothing.
  if (!*b) {
    GlobalFree(*a);
    *a = nullptr;
    return 0;
  }
  return 1;
}

int AllocHandles3(HGLOBAL* a, std::size_t sizeA, HGLOBAL* b, std::size_t sizeB, HGLOBAL* c, std::size_t sizeC) {
  if (!AllocHandles2(a, sizeA, b, sizeB)) return 0;
  *c = GlobalAlloc(GHND, sizeC);
  if (!*c) {
    FreeHandles2(*a, *b);
    *a = *b = nullptr;
    return 0;
  }
  return 1;
}

void UnlockBlocks2(HGLOBAL a, HGLOBAL b) {
  if (a) GlobalUnlock(a);
  if (b) GlobalUnlock(b);
}

void UnlockBlocks3(HGLOBAL a, HGLOBAL b, HGLOBAL c) {
  UnlockBlocks2(a, b);
  if (c) GlobalUnlock(c);
}

void FreeHandles2(HGLOBAL a, HGLOBAL b) {
  if (a) GlobalFree(a);
  if (b) GlobalFree(b);
}

void FreeHandles3(HGLOBAL a, HGLOBAL b, HGLOBAL c) {
  FreeHandles2(a, b);
  if (c) GlobalFree(c);
}

int AllocCardTextBuffers(HGLOBAL* text, HGLOBAL* note) {
  return AllocHandles2(text, kMaxTextBytes + 3, note, kMaxNoteBytes + 3);
}

int AllocCardTextBuffers3(HGLOBAL* text, HGLOBAL* note, HGLOBAL* text2) {
  return AllocHandles3(text, kMaxTextBytes + 3, note, kMaxNoteBytes + 3, text2, kMaxTextBytes + 3);
}

}  // namespace card
