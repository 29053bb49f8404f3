// Notes from text files: decoding a plain-text or rich-text file into a note body, and importing
// a list of files as new notes of the current folder.
#pragma once

#include "notes/NoteIndexOrder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace notes {

constexpr int kMaxBodyCharacters = 1000000;

// True when the name's extension is that of string `extensionId` (a dot and the text, any case).
bool HasExtension(const std::string& name, unsigned extensionId);
bool IsRichTextFileName(const std::string& name);

struct DecodedImport {
  bool ok = false;
  unsigned reason = 0;  // string id of why not
  std::string stream;   // the note body's rich-text stream
};
// Plain text: UTF-8 (with or without BOM), UTF-16 with BOM, else the edition's older code page;
// lines end in CR LF, LF or CR. Rich text must have its header and close every group.
DecodedImport DecodeImportFile(const std::string& bytes, bool richText);

struct ImportError {
  std::string file;
  unsigned reason = 0;
};
struct ImportReport {
  int added = 0;
  std::vector<ImportError> errors;  // each file skipped, with why
};

// Imports the files as notes of the current folder: subject the file's full path, creation times
// `now`, `now` + 1, ... in list order, placed by the folder's order; the last one imported
// becomes current. Files that cannot be read or decoded are skipped and named in the report.
ImportReport ImportTextFiles(NotesBook& book, const std::vector<std::string>& files, std::int32_t now,
                             const SubjectOf& subjectOf);

}  // namespace notes
