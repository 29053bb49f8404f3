// The card view's dialogs over the cardfile set: Go To Cardfile (a list of the other cardfiles,
// one chosen) and Close Cardfiles (any number chosen). Both list the paths as the user gave
// them and hand back record numbers, never texts to be matched again.
#pragma once

#include <vector>

#include "platform/win/Windows.h"

namespace card {

inline constexpr int kCardfileListId = 12;

// Fills list view 12 of the dialog: one row per record of the set in tab order, the path as
// typed (the untitled cardfile by its name), the record number as the row's parameter; no row
// selected. `skip` (a record number, or -1) is left out.
void FillCardfileListView(HWND dialog, int skip);
// The record numbers of the selected rows, in row order.
std::vector<int> ChosenCardfileRecords(HWND dialog);

// The record chosen in the Go To Cardfile dialog, or -1 when cancelled.
int RunGotoCardfileDialog(HWND owner);
// The records chosen in the Close Cardfiles dialog; empty when cancelled.
std::vector<int> RunCloseCardfilesDialog(HWND owner);

// Command 210: with fewer than two cardfiles it beeps; otherwise the card is committed and the
// chosen cardfile shown. The focus goes back where it was.
int GotoCardfileCommand(HWND owner);
// Command 103: closes the chosen cardfiles (each asks to save its changes).
int CloseCardfilesCommand(HWND owner);
// Command 120: closes the open cardfile.
int CloseCurrentCardfileCommand();

}  // namespace card
