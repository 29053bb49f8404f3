// The jotter page: the page window of the notes book. A framed header holds the label, the
// subject editor and the note's date; below it an optional ruler strip, an optional line-number
// gutter and the body editor. The notes in memory live in TheNotes().
#pragma once

#include "platform/win/Windows.h"

#include <functional>
#include <string>

namespace notes {

// Loads the rich edit control once; 1 when it can be used.
int LoadRichEditLibrary();
// Registers the ruler and jotter page classes; the page class's atom, 0 on failure.
ATOM RegisterNoteClasses(HINSTANCE instance);
// The jotter page as child 3 of the notes book window.
HWND CreateJotterPage(HINSTANCE instance, HWND book);
LRESULT CALLBACK JotterPageWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Where the page's parts go in a client rectangle.
struct JotterLayout {
  RECT header{}, subject{}, ruler{}, bodyFrame{}, body{}, gutter{};
};
int PageHeaderHeight(int subjectHeight);
JotterLayout ComputeJotterLayout(const RECT& client, int subjectHeight, int labelWidth, int dateWidth, bool ruler,
                                 bool lineNumbers);
// Lays the page of TheNotes() out; nothing while its client area is empty.
void LayoutJotterPage(BOOL repaint);
JotterLayout CurrentJotterLayout();

// The header drawn again (the date may have changed).
void RepaintPageHeader(HWND page);
// The gutter drawn again when line numbers are shown.
void RepaintLineNumbers();
// After a settings change: the page laid out again and its editors redrawn.
void RelayoutNotePage();

// Puts the current note (or the blank page) into the editors, with the read-only state.
void ShowCurrentNote();
// Who keeps a copy of the page's note (printing does) hears here when that copy is stale:
// another note was shown, or the page's text or formats changed.
void SetCurrentNoteChangedNotice(std::function<void()> notice);
// Sets the default formats of both editors (subject bold).
void SetDefaultPageFormats();

// Accessors of the page.
HWND GetPageSubjectEdit();
HWND GetPageBodyEdit();
HWND GetPageRuler();
// 1: the row stands for the blank new page of an empty folder; 0: the row shows the current
// note; -1 otherwise.
int TestCurrentNoteRow(int row);
void FocusPageEdit(HWND window);
// Makes the note of list row `row` (0 = the first shown) current.
void SelectNoteRow(int row);
// Ctrl+Shift with Page Up, Page Down, End, Home, or the page codes 1000/1001: steps the note;
// 1 when the key was taken.
int StepCurrentNote(int key);
// The list's visible rows (at least 1).
int NoteRowsPerPage();

// The plain text of the date shown in the header.
std::string PageHeaderDateText();

}  // namespace notes
