// Each view's menu bar, the enabling of its items from the current state, the main window's
// caption, and the menu help shown in the status bar (resource string item id + 21000).
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr UINT kMenuHelpOffset = 21000;

// The menu bar resource of a view (0 for a reserved view, which keeps the menu in use).
int ViewMenuId(int view);
void SetViewMenu(int view);
void UpdateMainMenu();
// WM_INITMENUPOPUP: greys the items of the context menu bar's pop-ups (others are left alone).
int UpdateContextPopup(HWND window, HMENU popup, LPARAM lParam);
// Tracks pop-up `position` of the context menu bar at a point of the window's client area
// (low word x, high word y), owned by the main window. Always 1.
int ShowContextMenu(LPARAM clientPoint, HWND window, int position);
void EnableFilePrintItems(bool enable);
void SetCompanionMenuText(HMENU menu);
std::string BuildMainCaption();
void UpdateMainCaption();
// Path shortened for the caption to at most `maximum` bytes; mode > 0 adds the card file's
// read-only mark when readOnly, mode -1 the notes' (same flag passed by the caller).
std::string ShortenPathForCaption(const std::string& path, size_t maximum, int mode, bool readOnly);
void SetMenuHelpTable();
// WM_MENUSELECT: shows the item's help text (or the pop-up's) in the status bar.
int ShowMenuHelp(HWND window, WPARAM flagsAndItem, HMENU menu);
// The help text id kept for F1 of the highlighted pop-up (0 none).
UINT HighlightedPopupHelpId();

}  // namespace frame
