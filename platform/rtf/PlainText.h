// Plain text in and out of a QTextDocument, in a code page: UTF-8 by default, Shift-JIS (932)
// in the Japanese edition. Lines end with CR LF on the way out; CR LF, LF or CR are taken.
#pragma once

#include "platform/rtf/ByteSource.h"
#include "platform/rtf/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <string>

namespace rtf {

constexpr std::int64_t kMaxPlainTextBytes = 256LL * 1024 * 1024;

// Empties the cursor's document with no undo step (and no history left) and puts the cursor
// at its start.
void ClearDocument(QTextCursor& cursor);

// Replaces the document (wholeDocument) or the cursor's selection with the source's text.
ReadResult ReadPlainTextFrom(ByteSource& source, QTextCursor& cursor, bool wholeDocument,
                             int codePage);
// Inserts already decoded text the same way; used when an RTF stream turns out to be plain text.
std::int64_t InsertPlainText(QTextCursor& cursor, bool wholeDocument, QString text);

// The text of [from, to) (the whole document when to < 0) in the code page.
std::string WritePlainText(const QTextDocument& doc, int codePage, int from = 0, int to = -1);

}  // namespace rtf
