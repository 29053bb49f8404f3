// Memory blocks of the card file code: zero-filled movable blocks with one spare zero byte (so
// a text that fills n bytes stays terminated), and the standard card text buffers. Every
// handle argument may be null, which is skipped.
#pragma once

#include <cstddef>

#include "platform/sys/Memory.h"
#include "platform/sys/WinTypes.h"

namespace card {

// n + 1 zero bytes, locked; null (and a null handle) when memory is short.
void* AllocLockedBlock(HGLOBAL* handle, std::size_t n);
void FreeLockedBlock(HGLOBAL handle);
void* AllocZeroedBuffer(std::size_t n);
void* FreeBuffer(void* buffer);
void FreeBlocks2(HGLOBAL a, HGLOBAL b);
void FreeBlocks3(HGLOBAL a, HGLOBAL b, HGLOBAL c);
int AllocHandles2(HGLOBAL* a, std::size_t sizeA, HGLOBAL* b, std::size_t sizeB);
int AllocHandles3(HGLOBAL* a, std::size_t sizeA, HGLOBAL* b, std::size_t sizeB, HGLOBAL* c, std::size_t sizeC);
void UnlockBlocks2(HGLOBAL a, HGLOBAL b);
void UnlockBlocks3(HGLOBAL a, HGLOBAL b, HGLOBAL c);
void FreeHandles2(HGLOBAL a, HGLOBAL b);
void FreeHandles3(HGLOBAL a, HGLOBAL b, HGLOBAL c);
// A text block of 4802 bytes and a note block of 24578 bytes (a second text block with 3).
int AllocCardTextBuffers(HGLOBAL* text, HGLOBAL* note);
int AllocCardTextBuffers3(HGLOBAL* text, HGLOBAL* note, HGLOBAL* text2);

}  // namespace card
