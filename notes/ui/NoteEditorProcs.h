// The subject and body editors' own keys and messages: Enter and Page Down go from the subject
// to the body, Ctrl+Tab moves between the panes, the list row follows the typed subject and the
// line numbers follow the body's scrolling.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

LRESULT CALLBACK JPSubjectWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK JPEditWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// 1: the body editor takes the focus, 2: the subject editor.
void FocusNotePane(int which);
// The current note's list row shows the subject as typed.
void SubjectTextChanged();
// Ctrl+Tab: subject, body, list, subject...
void CycleNoteFocus(HWND from);

}  // namespace notes
