// Message boxes by resource id for the card and note views, and the hook that gives the card
// file storage real message boxes in place of only recording what it would have shown.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace card {

// The resource text of textId with the insert put at its first placeholder ("%s" or "%1").
// The insert is put in as it is: placeholders inside it are not expanded again.
std::string MessageTextWithInsert(const std::string& text, const std::string& insert);

// Shows message textId with the text of insertId (resource string 45 when insertId is 0) at its
// placeholder, captioned with resource string 45; returns the button pressed.
int ShowMessageById(HWND owner, unsigned textId, unsigned insertId, UINT flags);

// Makes the storage layer's messages real boxes owned by the given window (null: the active
// window): errors with the error icon and OK, questions with Yes, No and Cancel, Yes first.
// Hooks already plugged in (the frame's, whose question also offers Yes to All) are kept.
void InstallCardMessageBoxes(HWND owner);

}  // namespace card
