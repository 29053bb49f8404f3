// The counts the Statistics box shows for a note's body text: characters, words and paragraphs
// (lines and pages come from the editor and the printer).
#pragma once

#include <string>

namespace notes {

struct NoteTextCounts {
  int characters = 0;
  int words = 0;
  int paragraphs = 0;
};

// `text` as the editor gives it, paragraphs ended by CR LF. Blanks and breaks before the first
// word and the breaks between paragraphs are not characters; a run of breaks is one paragraph
// break; trailing breaks are cut before words and paragraphs are counted.
NoteTextCounts CountNoteText(const std::string& text);
// Words: runs ended by a blank, a tab or a CR, or by the end of the text.
int CountWords(const std::string& text);

}  // namespace notes
