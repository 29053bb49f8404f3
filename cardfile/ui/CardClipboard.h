// Text to and from the clipboard for the card and note views. Texts are in the program's code
// page; the clipboard holds them as plain text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Windows.h"

namespace card {

inline constexpr UINT kClipboardText = 1;            // plain text in the program's code page
inline constexpr std::size_t kMaxClipboardBytes = 65530;  // taken of the clipboard at most
inline constexpr std::size_t kClipboardSpare = 11;       // zero bytes behind the taken text

// The clipboard's data of the format: at most 65530 bytes (cut on a character boundary),
// followed by 11 zero bytes so that callers may treat it as terminated text. Nothing when the
// clipboard cannot be opened (message 1079), holds no data of the format (message 433) or
// memory runs short (message 49), each shown with the error icon.
std::optional<std::string> GetClipboardBlock(HWND owner, UINT format);

// Puts at most n bytes of the text (cut on a character boundary, at a NUL at the latest) on the
// clipboard as plain text, replacing what was there.
void PutClipboardText(std::string_view text, std::size_t n);

}  // namespace card
