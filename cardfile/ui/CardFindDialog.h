// The card view's Find: the dialog that asks what to look for and where (card names, card texts
// or marked cards), and the commands Find, Find Next and Find Previous that carry it out over the
// open cardfile, moving to the card found and selecting the text in its body.
#pragma once

#include "platform/win/Windows.h"

namespace card {

inline constexpr int kFindTextEdit = 11;
inline constexpr int kFindNamesButton = 440;
inline constexpr int kFindTextsButton = 441;
inline constexpr int kFindMarkedButton = 451;
inline constexpr int kFindTextChars = 25;

// The Find dialog: 0 when cancelled, else the search kind (1 card names, 2 card texts, 8 marked
// cards); the text goes to the open cardfile's search text.
int RunFindCardDialog(HWND owner);
// Command 501: asks, then searches; a search that found nothing asks again.
int FindCardCommand(HWND owner);
// Commands 504 (forward) and 509: the last Find again from the current card; beeps without one.
int FindNextCard(bool forward);

}  // namespace card
