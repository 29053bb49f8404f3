// The mnemonic letter of a menu item's or a control's text, as Alt and that letter reach it.
#pragma once

#include <cctype>
#include <string>

namespace restest {

// "Save &As...\tCtrl+S" -> 'a'; 0 when it has none ("&&" is a plain ampersand; nothing after a tab).
inline char Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') { ++i; continue; }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace restest
