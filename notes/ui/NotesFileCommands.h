// The notebook's file commands: New, Open, Save, Save As, the recent files, and the set opened
// when the notes book is made.
#pragma once

#include <string>

namespace notes {

// At the creation of the page: the remembered set, else an empty untitled notebook.
void OpenLastNotes();
// Opens the set `name` as the notebook and shows it: 1, or 0 with message 2413 (or the
// damage message) and the notebook in place unchanged. The set it replaces is closed.
int ShowNotesSet(const std::string& name, bool reportRefusal = true);
int NewNotesFile();
// Open (open = true) or Save As; with `ask`, the question to save comes first.
int OpenOrSaveNotesAs(bool open, bool ask);
// Save (4004): under the set's name unless untitled or read-only, then as Save As.
int SaveNotesCommand();
int OpenRecentNotesFile(unsigned command);
// Closes the open set's files: its working files are removed, unless the set is read-only
// (New, Open and the program's close, once the question to save has been answered).
void CloseNotesFiles();
// The recent list into its file (when the main window closes).
void SaveRecentNotesFilesNow();

}  // namespace notes
