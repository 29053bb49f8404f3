// What the books' shared windows ask of the notebook: the notes a search found (their subjects
// and folders), showing a note chosen in a list, and cards dropped on the note page. The notebook
// plugs its own functions in while its window exists; without one the answers are that there
// is nothing (no hits, empty texts, no page).
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace card {

struct BookNotesHooks {
  // The search hits: how many, and the note number of hit i.
  std::function<int()> hitCount;
  std::function<int(int hit)> hitNote;
  // A note's subject and the name of its folder (empty when unknown).
  std::function<std::string(int note)> noteSubject;
  std::function<std::string(int note)> noteFolderName;
  // Shows the note of row `row` chosen in `list` (flag 1: from a click or Enter).
  std::function<int(HWND list, int row, int flag)> selectNoteListRow;
  // Cards dragged from a list and released at `screen`: on the note page they merge into the
  // current note (`selection`: the list's selected cards, else the current card). 1 when taken.
  std::function<int(POINT screen, bool selection)> dropCardsOnNotePage;
};

BookNotesHooks& NotesHooks();
// The answers without a notebook window (the notebook puts them back when its window goes).
void ResetNotesHooks();

}  // namespace card
