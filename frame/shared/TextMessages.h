// How the display-free text helpers tell the user of a failure: the frame installs its message
// box at start-up; until then (and in tests) nothing is shown.
#pragma once

#include "platform/sys/WinTypes.h"

// Shows the message of that resource id with message-box flags.
using TextMessageHandler = void (*)(UINT messageId, UINT flags);
void SetTextMessageHandler(TextMessageHandler handler);
void ShowTextMessage(UINT messageId, UINT flags);

// Message 49: not enough memory.
inline constexpr UINT kTextOutOfMemoryMessage = 49;
inline constexpr UINT kTextIconError = 0x00000010u;  // MB_ICONERROR
