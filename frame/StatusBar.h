// The status bar along the bottom of the main window: one line of text (menu help, hints,
// the caption) and a progress gauge with a label while a long card file operation runs.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr UINT kStatusProgress = 1325;     // wParam percent 0-100
inline constexpr UINT kStatusDefaultText = 1326;  // back to the default text
inline constexpr UINT kStatusStoreText = 1327;    // wParam 1 main text, else progress label

// The gauge is 20 blocks; block k covers 8 pixels from the gauge's left + 8k + 2.
inline constexpr int kGaugeBlocks = 20;
// How many blocks show the percent: (20 x + 40) / 100.
constexpr int GaugeBlocksFor(int percent) { return (kGaugeBlocks * percent + 40) / 100; }

ATOM RegisterStatusClass(HINSTANCE instance);
HWND CreateStatusBar(HWND parent, HINSTANCE instance);
LRESULT CALLBACK StatusWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The bar's main text.
std::string StatusBarText(HWND bar);
// The font the bar draws in: the one set by WM_SETFONT, else its own default font.
HFONT StatusBarFont(HWND bar);
// Where the progress gauge is drawn; empty until the first progress run lays it out.
RECT StatusGaugeRect(HWND bar);
// The empty diagnostic hook other subsystems pass trace texts to.
void DiagTrace(int value, const char* text);

}  // namespace frame
