/*
 * Adapts a caller's stream callback to the RTF and plain text readers and writers. On the way in,
 * the callback is wrapped in a ByteSource that the chosen reader pulls from; on the way out, a
 * ByteSink offers the encoded text to it piece by piece. Callback errors travel beside the status
 * or byte count, in the result's error field.
 */
#include "platform/rtf/RtfStream.h"

#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <vector>

namespace rtf {

StreamInResult StreamIn(QTextCursor& cursor, UINT format, DWORD_PTR cookie, StreamCallback callback,
                        std::int64_t byteBudget, const StreamOptions& options) {
  StreamInResult result;
  ByteSource source(
      [&](char* buffer, std::int64_t max) -> std::int64_t {
        // A null callback gives 0 bytes, which ends the stream without an error.
        if (!callback) return 0;
        LONG got = 0;
        DWORD error = callback(cookie, reinterpret_cast<LPBYTE>(buffer),
                               static_cast<LONG>(std::min<std::int64_t>(max, LONG_MAX)), &got);
        if (error != 0) {
          result.error = error;
          return -1;
        }
        // A negative count becomes 0, the end of the stream, because -1 is kept for errors.
        return std::max<LONG>(got, 0);
      },
      byteBudget);
  const bool whole = !(format & kStreamSelection);
  ReadResult read;
  if (format & kStreamRtf) {
    ReadOptions readOptions;
    readOptions.codePage = options.rtfCodePage;
    readOptions.plainCodePage = options.textCodePage;
    read = ReadRtfFrom(source, cursor, whole, readOptions);
  } else {
    read = ReadPlainTextFrom(source, cursor, whole, options.textCodePage);
  }
  result.status = read.status;
  result.bytesRead = read.bytesRead;
  result.characters = read.charactersInserted;
  return result;
}

StreamOutResult StreamOut(const QTextCursor& cursor, UINT format, DWORD_PTR cookie,
                          StreamCallback callback, const StreamOptions& options) {
  StreamOutResult result;
  const QTextDocument* doc = cursor.document();
  if (!doc || !callback) return result;
  const bool selection = format & kStreamSelection;
  const int from = selection ? cursor.selectionStart() : 0;
  const int to = selection ? cursor.selectionEnd() : -1;
  std::vector<BYTE> copy;
  ByteSink sink = [&](const char* data, std::size_t len) {
    // The callback may take less than offered; what it leaves is offered again.
    while (len > 0) {
      LONG chunk = static_cast<LONG>(std::min<std::size_t>(len, 0x10000));
      LONG taken = 0;
      // The callback takes a non-const buffer, so it gets a copy and cannot alter the writer's
      // bytes.
      copy.assign(data, data + chunk);
      DWORD error = callback(cookie, copy.data(), chunk, &taken);
      if (error != 0) {
        result.error = error;
        return false;
      }
      // Without progress the loop would not end, so a callback that takes nothing stops the output
      // with the error still 0.
      if (taken <= 0) return false;
      // An overstated count would carry data past its end and wrap the unsigned len.
      taken = std::min(taken, chunk);
      result.bytesWritten += taken;
      data += taken;
      len -= static_cast<std::size_t>(taken);
    }
    return true;
  };
  if (format & kStreamRtf) {
    WriteOptions writeOptions;
    writeOptions.codePage = options.rtfCodePage;
    WriteRtfTo(sink, *doc, writeOptions, from, to);
  } else {
    std::string text = WritePlainText(*doc, options.textCodePage, from, to);
    sink(text.data(), text.size());
  }
  return result;
}

}  // namespace rtf
