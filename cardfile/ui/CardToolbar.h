// The card book's toolbar: eleven buttons by default out of 24 the user may arrange in the
// customisation dialog; the arrangement is kept in the settings, and whether the toolbar shows
// is a setting of its own. Find Next and Find Previous are enabled while a search runs.
#pragma once

#include "platform/win/Windows.h"

namespace card {

inline constexpr int kCardToolbarId = 3;
inline constexpr int kCardToolbarButtons = 24;
inline constexpr int kCardToolbarDefaults = 11;

// The toolbar of `book` with the saved arrangement (hidden until the book lays it out).
HWND CreateCardToolbar(HWND book);
// The book's toolbar notifications (WM_NOTIFY from control 3); the notification's answer.
LRESULT CardToolbarNotify(HWND book, LPARAM lParam);
// Saves the arrangement of the buttons.
void SaveCardToolbar(HWND toolbar);
// Whether the toolbar shows (the setting; shown when missing), and writing it back.
bool CardToolbarSettingShown();
void WriteCardToolbarSetting(bool shown);
// Find Next and Find Previous follow the open cardfile's search.
void UpdateFindButtons();
// The command of button image n.
UINT CardToolbarCommand(int image);

}  // namespace card
