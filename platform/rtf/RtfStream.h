// Streaming rich and plain text through a caller's callback, shaped for the rich edit control's
// stream-in and stream-out messages: the callback, cookie and format flags pass straight through.
#pragma once

#include "platform/rtf/RtfReader.h"
#include "platform/sys/WinTypes.h"

#include <QTextCursor>

#include <cstdint>

namespace rtf {

// Moves up to `cb` bytes between the stream and `buffer`, reporting the count in `*pcb`;
// a nonzero return is an error that stops the stream.
using StreamCallback = DWORD (*)(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb);

// Format flags, with the values of the control's stream formats.
enum StreamFormat : UINT {
  kStreamText = 0x0001,
  kStreamRtf = 0x0002,
  kStreamSelection = 0x8000,  // only the selection: replaced on the way in, written on the way out
};

struct StreamOptions {
  int textCodePage = 65001;  // plain text streams
  int rtfCodePage = 1252;    // code page RTF streams declare and default to
};

struct StreamInResult {
  ReadStatus status = ReadStatus::Ok;
  std::int64_t bytesRead = 0;
  std::int64_t characters = 0;
  DWORD error = 0;  // the callback's error, if it returned one
};

struct StreamOutResult {
  std::int64_t bytesWritten = 0;
  DWORD error = 0;
};

// Reads at most `byteBudget` bytes from the callback (ByteSource::kUnlimited: until it gives 0)
// into the cursor's document, or into its selection with kStreamSelection.
StreamInResult StreamIn(QTextCursor& cursor, UINT format, DWORD_PTR cookie, StreamCallback callback,
                        std::int64_t byteBudget = ByteSource::kUnlimited,
                        const StreamOptions& options = {});

// Writes the cursor's document, or its selection with kStreamSelection, through the callback.
StreamOutResult StreamOut(const QTextCursor& cursor, UINT format, DWORD_PTR cookie,
                          StreamCallback callback, const StreamOptions& options = {});

}  // namespace rtf
