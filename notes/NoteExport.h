// Export of notes: the chosen notes one after the other (the subject behind the page label when
// asked, then the body, each followed by the separator) assembled into one document, written
// out as plain text (UTF-8, CR LF) or handed on as rich text. Also Save body as.
#pragma once

#include "notes/NoteIndexOrder.h"

#include <QTextDocument>

#include <string>
#include <vector>

namespace notes {

enum class ExportScope { CurrentNote = 0, Folders = 1, MarkedOfFolders = 2, Hits = 3 };

struct NoteExportRequest {
  std::vector<int> folders;  // indexes into the set's folders, in the order chosen
  bool withSubjects = true;
  ExportScope scope = ExportScope::CurrentNote;
  bool toClipboard = false;
};

// The index positions the request exports, in export order.
std::vector<int> NotesToExport(const NotesBook& book, const NoteExportRequest& request, const std::vector<int>& hits);

// Appends the notes at `positions` to `doc`. False when a note cannot be read.
bool BuildExportDocument(const NotesSet& set, const std::vector<int>& positions, bool withSubjects, QTextDocument& doc);

// The document as the export file holds it: UTF-8 with CR LF line ends.
std::string ExportPlainText(const QTextDocument& doc);

// Writes the file whole or not at all (the old file stays on failure).
bool WriteExportFile(const std::string& path, const std::string& bytes);

// The name Save body as proposes: the subject (75 characters at most) with \ ? / . : made '-',
// then the rich-text extension.
std::string ProposedBodyFileName(const std::string& subject);

}  // namespace notes
