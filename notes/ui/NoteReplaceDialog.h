// The notebook's modeless Search and Replace box (1051): Find Next through the found notes'
// occurrences, Replace one at a time, Replace All in every found note from the hit cursor on;
// and the note tools' keyboard filter and clean-up when the notes view is left.
#pragma once

#include "platform/win/Windows.h"

#include <string>

namespace notes {

struct NoteReplaceSession {
  HWND dialog = nullptr;
  bool prepared = false;  // the search for the box's text and options has run
  int editor = 0;         // where the next search continues: 0 subject, 1 body
};
NoteReplaceSession& TheNoteReplace();

// Command 4129: 0 while the notebook is read-only or holds no note, else 1 (the box shown).
int ShowSearchReplaceDialog();
INT_PTR CALLBACK SearchReplaceNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void CloseSearchReplaceDialog();
// Replaces every occurrence of `text` in the editor, never searching inserted text again;
// whether one was replaced.
bool ReplaceAllInEditor(HWND editor, const std::string& text, const std::string& replacement, bool wholeWord,
                        bool matchCase);
// Offers a message to the open note boxes (their keyboard handling); 1 when one took it.
int RunMessageFilter(MSG* msg);
// The user leaves the notes view: the note boxes close.
void CloseNoteTools();

}  // namespace notes
