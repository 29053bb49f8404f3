// Card fields merged into notes in the notes view: Insert Field, the Merge command with its
// choices, the Fill Field box for placeholders no card field fills, and the timed run over the
// cards. The page's template stays in memory for the whole run.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// Command 4114: the modeless Insert Field box.
int ShowInsertFieldDialog();
// Command 4115 (65537) and card drops: `init` low word preselects printing, high word the cards.
int MergeCardsIntoNote(LPARAM init);
// Cards dragged from a list and released at `screen` (screen coordinates): on the note page they
// merge into the current note, with printing preselected and the list's selection (`selection`)
// or the current card. 0 when the point is not on the page.
int DropCardsOnNotePage(POINT screen, bool selection);
// One card of a running timed merge; false when the run has ended.
bool RunMergeTick();
// Leaving the notes view closes the boxes and finishes a run.
int CloseMergeTools();
// The open Fill Field box (null when none).
HWND FillFieldDialog();
// The open Insert Field box (null when none).
HWND InsertFieldDialog();

INT_PTR CALLBACK CardMergeNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK FillFieldDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK InsertFieldDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace notes
