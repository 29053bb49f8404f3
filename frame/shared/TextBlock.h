// A zero-filled moveable memory block, locked for as long as this object lives.
#pragma once

#include "platform/sys/Memory.h"

class TextBlock {
 public:
  explicit TextBlock(SIZE_T bytes) : handle_(GlobalAlloc(GHND, bytes)) {
    if (handle_) data_ = static_cast<char*>(GlobalLock(handle_));
  }
  ~TextBlock() {
    if (handle_) {
      if (data_) GlobalUnlock(handle_);
      GlobalFree(handle_);
    }
  }
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  // Null when the block could not be had.
  char* get() const { return data_; }

 private:
  HGLOBAL handle_;
  char* data_ = nullptr;
};
