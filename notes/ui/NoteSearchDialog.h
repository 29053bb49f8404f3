// The notes' search: the modeless Find Notes box (4501), the search it runs over the notebook,
// Find Next and Find Previous through the hits and their occurrences on the page, and the hit
// list kept in step with the index.
#pragma once

#include "notes/NoteSearch.h"
#include "platform/win/Windows.h"

#include <QString>

#include <functional>
#include <vector>
#include <string>

namespace notes {

struct NoteSearchSession {
  NoteSearchRequest request;
  bool haveRequest = false;
  NoteSearchHits hits;
  HWND dialog = nullptr;
  bool expanded = false;
  bool askingWrap = false;  // Find in the box only beeps while the wrap question is up
  // What the wrap question answers (tests replace it); null: a message box.
  std::function<bool(const std::string& text)> askWrap;
};
NoteSearchSession& TheNoteSearch();

// Command 4104: commits the page and shows the box (brought to the front when open). 0 when the
// page could not be stored.
int OpenNoteSearch();
INT_PTR CALLBACK SearchNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Runs the stored request: 1 with hits, -1 without (message 2316), 0 when it could not run.
// `show` selects the first occurrence of the first hit.
int RunNoteSearch(bool show);
// Selects the next occurrence on the page: 1, or -1 when there is none.
int FindHitInPage(bool forward, bool restart);
// Commands 4105 (forward) and 4106: the next occurrence or hit; 0 when nothing was shown.
int FindNextHit(bool forward);
// Shows hit 0 after a search from the expanded box.
void ShowSearchHits();
// The search hits' upkeep when the index changes under them.
void NoteMovedForSearch(int oldIndex, int newIndex);
void NoteInsertedForSearch(int index);
void NoteDeletedForSearch(int index);
// Shared with the replace box: the folder list 12 filled with the folders not marked deleted
// (each row's data its folder index), the rows chosen, an editor's text as its find sees it (one
// character per break), and showing hit `n` (its first occurrence selected).
void FillSearchFolderList(HWND dialog);
std::vector<int> ChosenSearchFolders(HWND dialog);
QString EditorFindText(HWND editor);
void ShowSearchHit(int n, bool forward);

// The set was replaced or sorted: no hits.
void ForgetNoteSearch();
// Closes the box (the notes view goes away).
void CloseNoteSearch();

}  // namespace notes
