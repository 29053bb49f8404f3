// A card dropped from the card book onto the calls, day-list or to-do pane (command 9999): the
// card's text goes into the row under the drop point. The text is the card book's drag text
// unless a test sets its own source.
#pragma once

#include "platform/win/Windows.h"

#include <functional>
#include <string>

inline constexpr UINT kCmdDropCardText = 9999;

// The dragged card's text (empty when no card is dragged: a drop then does nothing).
void SetCardDropTextSource(std::function<std::string()> source);
std::string CardDropText();

// The point of a drop (x low, y high, signed, in the client coordinates of `from`) on the pane:
// the text put into the row under it, the row answered, or -1 when the point lies on no row or
// the text is empty (nothing changed).
int DropCardTextAt(HWND pane, HWND from, LPARAM point, const std::string& text);

class ItemPaneRows;
// The day list's and the to-do pane's drop: a row whose item was never given flags takes the
// pane's flags for new items (the day list also dates it: the second date now, the first the
// calendar's current date; the to-do pane only when the row held no text), and the editor takes
// the font of the item. The row, or -1.
int DropCardOnItemPane(HWND pane, ItemPaneRows& rows, HWND from, LPARAM point, const std::string& text);
