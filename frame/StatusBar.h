// The status bar along the bottom of the main window: one line of text (menu help, hints,
// the caption) and a progress gauge with a label while a long card file operation runs.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr UINT kStatusProgress = 1325;     // wParam percent 0-100
inline constexpr UINT kStatusDefaultText = 1326;  // back to the default text
inline constexpr UINT kStatusStoreText = 1327;    // wParam 1 main text, else progress label

ATOM RegisterStatusClass(HINSTANCE instance);
HWND CreateStatusBar(HWND parent, HINSTANCE instance);
LRESULT CALLBACK StatusWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The bar's main text.
std::string StatusBarText(HWND bar);
// The empty diagnostic hook other subsystems pass trace texts to.
void DiagTrace(int value, const char* text);

}  // namespace frame
