/*
 * Turns a rich-text template into the subject and body streams of a new note. The body is loaded
 * into a text document and its placeholders are filled; only then is the caret marker looked up
 * and removed, so the caret position fits the filled text. The subject is the file's name, filled
 * as a plain string and written through a second document. Small helpers find the template files
 * and settle font size and window position.
 */
#include "notes/NoteTemplates.h"

#include "notes/NotesToolStrings.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "notes/NoteTextStreams.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace notes {

namespace {

std::string StreamOf(const QTextDocument& doc) {
  const QByteArray bytes = rtf::WriteRtf(doc);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Fills the document's placeholders, making each change in the document so formats stay.
void MergeInto(QTextDocument& doc, const MergeValues& values, int limit) {
  QString text = doc.toPlainText();
  std::vector<TextEdit> edits;
  MergeFieldText(text, limit, values, &edits);
  QTextCursor cursor(&doc);
  // The edits are applied in list order without shifting their positions, so each start must be a
  // position in the document as the earlier edits left it.
  for (const TextEdit& e : edits) {
    cursor.setPosition(e.start);
    cursor.setPosition(e.start + e.length, QTextCursor::KeepAnchor);
    cursor.insertText(e.replacement);
  }
}

}  // namespace

std::string TemplateFolder(const std::string& dataFolder) {
  if (dataFolder.empty()) return {};
  return sys::JoinPath(sys::RemoveTrailingSeparator(dataFolder), "template");
}

std::vector<std::string> ListTemplates(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  for (const sys::FolderEntry& e : sys::ListFolder(folder, NotesString(kStrTemplatePattern))) {
    if (e.isFolder) continue;
    const std::string ext = sys::ExtensionPart(e.name);
    names.push_back(e.name.substr(0, e.name.size() - ext.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TemplatePath(const std::string& folder, const std::string& name) { return sys::JoinPath(folder, name + ".rtf"); }

TemplateNote MakeTemplateNote(const std::string& path, const MergeValues& values) {
  TemplateNote out;
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, 64u * 1024 * 1024)) return out;
  QTextDocument body;
  body.setUndoRedoEnabled(false);
  const rtf::ReadResult r = rtf::ReadRtf(body, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // Any other status passes, and the note is made from what the reader put into the document.
  if (r.status == rtf::ReadStatus::NotRtf || r.status == rtf::ReadStatus::SourceFailed) return out;
  MergeInto(body, values, static_cast<int>(body.characterCount()) + 2048);

  const std::string file = sys::FileNamePart(path);
  QString subject = QString::fromUtf8(file.substr(0, file.size() - sys::ExtensionPart(file).size()));
  MergeFieldText(subject, 256, values);
  QTextDocument subjectDoc;
  subjectDoc.setPlainText(subject.left(255));

  const QString marker = QString::fromUtf8(NotesString(kStrTemplateCaret));
  // An empty marker or one that is not found leaves a null cursor, and the caret stays at 0.
  QTextCursor found = marker.isEmpty() ? QTextCursor() : body.find(marker);
  if (!found.isNull()) {
    out.caret = found.selectionStart();
    found.removeSelectedText();
  }
  out.subject = StreamOf(subjectDoc);
  out.body = StreamOf(body);
  out.ok = true;
  return out;
}

// A size out of range goes to 10, not to the nearest limit: 72 stays 72, 73 gives 10.
int ClampNoteFontSize(int points) { return points < 6 || points > 72 ? 10 : points; }

Origin CenteredOrigin(int sw, int sh, int w, int h) { return {(sw - w) / 2, (sh - h) / 2}; }

}  // namespace notes
