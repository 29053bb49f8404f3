/*
 * Chooses the notes to export as index positions, reads their streams one after the other into a
 * Qt document, and gives that document out as text for a file. The positions are plain indexes, so
 * the set must not be reordered between choosing them and building the document. A separate helper
 * turns a subject into a file name.
 */
#include "notes/NoteExport.h"

#include "notes/NotesToolStrings.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/sys/AtomicFile.h"

#include <QTextCursor>

namespace notes {

std::vector<int> NotesToExport(const NotesBook& book, const NoteExportRequest& request, const std::vector<int>& hits) {
  std::vector<int> out;
  const auto& entries = book.set.entries;
  const int count = static_cast<int>(entries.size());
  switch (request.scope) {
    case ExportScope::CurrentNote:
      // The current note counts only inside the book's half-open range; otherwise the result is
      // empty.
      if (book.currentNote >= book.rangeStart && book.currentNote < book.rangeEnd && book.currentNote < count)
        out.push_back(book.currentNote);
      break;
    case ExportScope::Folders:
    case ExportScope::MarkedOfFolders:
      // Notes follow the order of the request: folders 2 and 0 give those of 2 first. Scanning the
      // whole index for each folder means its notes need not lie together.
      for (int f : request.folders) {
        if (f < 0 || f >= static_cast<int>(book.set.folders.size())) continue;
        const int id = book.set.folders[static_cast<std::size_t>(f)].id;
        for (int i = 0; i < count; ++i) {
          const NoteIndexEntry& e = entries[static_cast<std::size_t>(i)];
          if (e.folderId != id) continue;
          if (request.scope == ExportScope::MarkedOfFolders && !(e.flags & kEntryMarked)) continue;
          out.push_back(i);
        }
      }
      break;
    case ExportScope::Hits:
      for (int h : hits)
        if (h >= 0 && h < count) out.push_back(h);
      break;
  }
  return out;
}

bool BuildExportDocument(const NotesSet& set, const std::vector<int>& positions, bool withSubjects, QTextDocument& doc) {
  const QString label = QString::fromUtf8(NotesString(kStrPageLabel));
  const QString separator = QString::fromUtf8(NotesString(kStrExportSeparator)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor cursor(&doc);
  NoteStreamReader reader(set);
  // A stored stream ends its last paragraph; in the export the separator ends it instead.
  auto streamIn = [&](const std::string& stream) {
    if (stream.empty()) return;
    cursor.movePosition(QTextCursor::End);
    const int before = cursor.position();
    rtf::ReadRtfAt(cursor, QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())));
    cursor.movePosition(QTextCursor::End);
    // The position check keeps a stream that added nothing from removing the paragraph end of the
    // text before it.
    if (cursor.position() > before && doc.characterAt(cursor.position() - 1) == QChar::ParagraphSeparator)
      cursor.deletePreviousChar();
  };
  for (int p : positions) {
    std::string subject, body;
    // Notes added before the failing one stay in doc, so on false the caller holds a partial
    // document.
    if (p < 0 || p >= static_cast<int>(set.entries.size()) || !reader.Read(set.entries[static_cast<std::size_t>(p)], subject, body))
      return false;
    if (withSubjects) {
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(label);
      streamIn(subject);
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(separator);
    }
    streamIn(body);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(separator);
  }
  return true;
}

std::string ExportPlainText(const QTextDocument& doc) { return rtf::WritePlainText(doc, 65001); }

bool WriteExportFile(const std::string& path, const std::string& bytes) { return sys::ReplaceFileAtomically(path, bytes); }

std::string ProposedBodyFileName(const std::string& subject) {
  std::string name;
  int chars = 0;
  for (std::size_t i = 0; i < subject.size(); ++i) {
    char c = subject[i];
    // Only bytes that begin a character are counted, so the loop stops before the 76th character
    // and the 75th keeps all its bytes.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++chars > 75) break;
    // For example, "1/2: a.b" becomes "1-2- a-b". The bytes of multibyte UTF-8 characters are all
    // 0x80 or above and cannot match here.
    if (c == '\\' || c == '?' || c == '/' || c == '.' || c == ':') c = '-';
    if (c == '\r' || c == '\n') c = ' ';
    name += c;
  }
  std::string ext = NotesString(kExtRichText);
  if (!ext.empty() && ext[0] != '.') ext = "." + ext;
  return name + ext;
}

}  // namespace notes
