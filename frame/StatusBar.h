// The status bar along the bottom of the main window: one line of text (menu help, hints,
// the caption), a progress gauge with a label while a long card file operation runs, and two
// percentage gauges with a status text while a device synchronisation runs.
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
// The synchronisation display: on (1) in place of the text and the card file gauge, or off (0);
// the bar is erased and repainted.
void SetStatusBarSyncMode(int flag);
// The synchronisation's gauges: a percent outside 0-100 leaves that gauge as it is (and one never
// set is not drawn); a null text keeps the text. The bar repaints when it is visible.
void SetStatusSyncProgress(int overall, int item, const char* text);
struct StatusSyncState {
  bool on = false;
  int overall = -1, item = -1;  // -1: not drawn
  std::string text;
};
StatusSyncState StatusSyncProgress();
// The empty diagnostic hook other subsystems pass trace texts to.
void DiagTrace(int value, const char* text);

}  // namespace frame
