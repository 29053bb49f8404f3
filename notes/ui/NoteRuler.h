// The ruler over the page's body: its scale in inches, the paragraph's indent markers and its
// tab stops, dragged with the mouse and kept in step with the paragraph at the body's caret;
// the Paragraph (4143) and Tab Stops (4141) boxes and the ruler's toggle (4144).
#pragma once

#include "notes/NoteRulerRules.h"
#include "platform/win/Windows.h"

namespace notes {

LRESULT CALLBACK NoteRulerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The ruler follows the paragraph at the body's selection (nothing while it is hidden).
void SyncRulerWithEditor();
// The ruler's offset follows the body's horizontal scroll (repainted when it changed).
void SyncRulerScroll();
// The indents and tabs of the ruler (pixels), for the page's tests and painting.
const RulerState& NoteRulerState();
// The body's horizontal scroll (pixels) the ruler is drawn with.
int NoteRulerScroll();
// Command 4144.
void ToggleNoteRuler();
bool IsNoteRulerShown();
// The ruler's indents or tabs written to the body's paragraph (kind 1-4: indents, else tabs).
void ApplyRulerToEditor(int kind);
// The ruler's text width from a printed page's width (hundredths of an inch).
void SetRulerTextWidth(int hundredths);

// The paragraph box's fields: indents in twips and the alignment (0 left, 1 right, 2 centre).
struct ParagraphIndents {
  int offset = 0, right = 0, start = 0, alignment = 0;
};
ParagraphIndents GetNoteParagraph(HWND editor);
void SetNoteParagraph(HWND editor, const ParagraphIndents& p);
INT_PTR CALLBACK ParagraphFormatDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK TabStopDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Commands 4143 and 4141 on the focused editor; 1.
int ParagraphCommand(HWND editor);
int TabStopsCommand(HWND editor);

}  // namespace notes
