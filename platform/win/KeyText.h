// Keyboard translation between Qt keys and virtual keys, and the text a key produced.
#pragma once

#include <string>

#include "platform/win/WinUser.h"

class QKeyEvent;

namespace hv {

UINT VirtualKeyFromQt(int qtKey, unsigned modifiers, const std::string& text);
int QtKeyFromVirtualKey(UINT vk);
// Keeps the text and modifier keys of a key event; the returned tag travels in MSG::lPrivate.
DWORD StoreKeyText(const std::string& text, unsigned qtModifiers);
// The tag of the newest key event stored (tags grow with every key the desktop delivers).
DWORD NewestKeyTag();
// The modifiers stored with a tag (Qt::KeyboardModifiers bits), or false for no tag.
bool KeyModifiersFor(DWORD tag, unsigned* qtModifiers);
// The characters TranslateMessage makes of a key-down message.
std::string KeyTextFor(const MSG& msg);

}  // namespace hv
