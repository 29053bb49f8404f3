/*
 * Converts between plain text and the text forms a note can arrive in. Bytes of unknown encoding
 * are tested as UTF-8 first, and the older code page is used only when that test fails, so plain
 * ASCII never reaches it.
 */
#include "notes/NoteTextStreams.h"

#include "platform/rtf/CodePage.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/sys/CodePage.h"

#include <QTextDocument>

namespace notes {

std::string PlainTextToNoteStream(const QString& text) {
  QTextDocument doc;
  doc.setUndoRedoEnabled(false);
  doc.setPlainText(text);
  const QByteArray bytes = rtf::WriteRtf(doc);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = sys::DecodeUtf8(bytes, i, cp);
    // A replacement character really present in the text takes three bytes in UTF-8, so only one
    // reported with length 1 marks a malformed byte.
    if (cp == 0xFFFD && n == 1) return false;
    i += n;
  }
  return true;
}

QString DecodeLegacyText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const int page = sys::ActiveCodePage() == CP_SHIFT_JIS ? rtf::kCodePageShiftJis : rtf::kCodePageWestern;
  return rtf::DecodeBytes(bytes.data(), bytes.size(), page);
}

QString NormaliseLineEnds(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      out += u'\n';
      // Skips the LF of a pair, so CR LF CR gives two line ends, not three.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace notes
