// Reads an RTF stream into a QTextDocument. The reader is tolerant: control words and
// destinations it does not know are skipped, groups nest through an explicit stack, memory stays
// bounded, and damaged input ends with what could be read plus a status saying what was wrong.
#pragma once

#include "platform/rtf/ByteSource.h"

#include <QByteArrayView>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>

namespace rtf {

enum class ReadStatus {
  Ok,
  NotRtf,         // no RTF header: the bytes were taken as plain text
  Truncated,      // the stream ended inside a group
  TooDeep,        // groups nested past the limit; the excess levels were flattened
  SourceFailed,   // the byte source reported an error
};

struct ReadOptions {
  int codePage = 1252;       // 8-bit text when the stream names no code page
  int plainCodePage = 65001; // input without an RTF header is plain text in this page
};

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  std::int64_t bytesRead = 0;
  std::int64_t charactersInserted = 0;  // paragraph breaks count as one
};

constexpr int kMaxGroupDepth = 512;

// Replaces the whole document. Undo history is dropped.
ReadResult ReadRtf(QTextDocument& doc, QByteArrayView data, const ReadOptions& options = {});
// Replaces the cursor's selection (or inserts at it) as one undo step; the cursor ends after the
// inserted text. Paragraph formats of the stream apply only to paragraphs the stream ends.
ReadResult ReadRtfAt(QTextCursor& cursor, QByteArrayView data, const ReadOptions& options = {});

// The general form: `wholeDocument` replaces the cursor's document, otherwise its selection.
ReadResult ReadRtfFrom(ByteSource& source, QTextCursor& cursor, bool wholeDocument,
                       const ReadOptions& options = {});

// The text alone, as ReadRtf would leave it in the document, without building one: paragraph
// and line breaks are '\n' (as the rich edit's find sees them), no formats, no objects.
// Input without an RTF header is plain text in options.plainCodePage. `text` is replaced; the
// room it had is kept, so that many texts read through one string allocate once.
ReadStatus ReadRtfText(QByteArrayView data, QString& text, const ReadOptions& options = {});

}  // namespace rtf
