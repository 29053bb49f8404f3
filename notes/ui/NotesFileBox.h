#pragma once
// The desktop's file box as the notebook's commands and tools ask it.
#include <cstddef>
#include <string>

namespace notes {

struct NotesFileBoxAsk {
  bool save = false;
  std::string title;             // empty: the box's own title
  std::string proposed;          // the name shown first
  std::string filter;            // "name|pattern|" pairs
  bool overwritePrompt = false;  // Save As asks its own question about an existing file
  std::size_t maxBytes = 1024;   // the longest name the caller can keep, with its terminator
};

// The chosen path, or empty when the user cancelled.
std::string AskNotesFileName(const NotesFileBoxAsk& ask);

}  // namespace notes
