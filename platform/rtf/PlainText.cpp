/*
 * Moves plain text between bytes in a code page and a QTextDocument. Reading drains the source,
 * decodes everything in one piece, reduces each line end to '\n' and inserts the result through
 * the cursor. Writing walks the document's raw text, turns its separators into CR LF and encodes
 * the result once at the end.
 */
#include "platform/rtf/PlainText.h"

#include "platform/rtf/CodePage.h"

#include <QTextBlock>

#include <algorithm>

namespace rtf {

namespace {

// Paragraphs become '\n', which QTextCursor::insertText turns into block breaks.
void NormaliseLineEnds(QString& text) {
  if (!text.contains(u'\r')) return;
  // The pairs go first: replacing lone CRs before them would turn "a\r\nb" into "a\n\nb", one
  // paragraph too many.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
}

}  // namespace

void ClearDocument(QTextCursor& cursor) {
  QTextDocument* doc = cursor.document();
  bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  doc->clear();
  doc->setUndoRedoEnabled(undo);
  cursor = QTextCursor(doc);
}

std::int64_t InsertPlainText(QTextCursor& cursor, bool wholeDocument, QString text) {
  NormaliseLineEnds(text);
  if (wholeDocument) ClearDocument(cursor);
  if (!wholeDocument) cursor.beginEditBlock();
  cursor.insertText(text);
  if (!wholeDocument) cursor.endEditBlock();
  return text.size();
}

ReadResult ReadPlainTextFrom(ByteSource& source, QTextCursor& cursor, bool wholeDocument,
                             int codePage) {
  std::string bytes = source.TakeRest(kMaxPlainTextBytes);
  std::size_t skip = 0;
  // With fewer than three bytes the comparison is simply unequal, so `skip` never exceeds the
  // size.
  if (codePage == kCodePageUtf8 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) skip = 3;
  ReadResult result;
  result.charactersInserted = InsertPlainText(
      cursor, wholeDocument, DecodeBytes(bytes.data() + skip, bytes.size() - skip, codePage));
  result.bytesRead = source.Consumed();
  if (source.Failed()) result.status = ReadStatus::SourceFailed;
  return result;
}

std::string WritePlainText(const QTextDocument& doc, int codePage, int from, int to) {
  const QString raw = doc.toRawText();  // paragraphs separated by U+2029, none after the last
  qsizetype end = raw.size();
  if (to >= 0 && to < end) end = to;
  // Clamping against the already reduced `end` makes a reversed range empty: from 8, to 5 gives
  // start 5 and end 5.
  qsizetype start = std::clamp<qsizetype>(from, 0, end);
  QString text;
  text.reserve(end - start + 16);
  for (qsizetype i = start; i < end; ++i) {
    QChar c = raw.at(i);
    switch (c.unicode()) {
      case 0x2029:  // paragraph
      case 0x2028:  // line break inside a paragraph
        text += QStringLiteral("\r\n");
        break;
      case 0xFFFC:  // embedded object: no text of its own
        break;
      default:
        text += c;
    }
  }
  return EncodeText(text, codePage);
}

}  // namespace rtf
