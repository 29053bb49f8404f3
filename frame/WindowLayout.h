// The window layout kept between runs in a 74-byte file of the data folder: the main window's
// rectangle, the books' split shares and companion panes, and the floating windows' rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win/Windows.h"

namespace frame {

struct WindowLayoutBlock {
  std::int16_t flags = 0;
  std::int16_t spare = 0;
  std::int32_t cardIndexShare = 40, cardPageShare = 99, notesIndexShare = 40, notesPageShare = 99;
  std::int32_t launchBarValue = 0;
  std::int32_t cardPaneKind = 0, notesPaneKind = 0;
  std::array<std::int32_t, 4> spares{};
  RECT bar321{}, launchBar{}, notepadOther{}, notepadInView{}, secondFloating{};
  RECT mainWindow{kNoRect, kNoRect, kNoRect, kNoRect};
  static constexpr LONG kNoRect = static_cast<LONG>(0x80000000u);
};

inline constexpr size_t kLayoutFileBytes = 74;
inline constexpr size_t kOlderLayoutFileBytes = 64;

WindowLayoutBlock& LayoutBlock();
std::string LayoutFilePath();
// The older 64-byte layout file, read only while the current one is missing; never written.
std::string OlderLayoutFilePath();
// Reads the layout file (or the older one); 1.
int LoadWindowLayout();
// Writes the layout; 0 when the file could not be written, else 1.
int SaveWindowLayout();
// The main window's saved rectangle, or CW_USEDEFAULT-like 0x80000000 members for none.
void GetSavedMainWindowRect(int* left, int* top, int* width, int* height);
// Where the main window opens without a saved rectangle: 960 by 680 at (64, 64), moved and
// shrunk as far as it must to lie on the screen with its title bar (a small or scaled screen).
void GetDefaultMainWindowRect(int* left, int* top, int* width, int* height);
// The minimised state of the last exit (section 1500, key 1577).
bool WasMinimized();
void SaveMinimizedState(bool minimized);

std::array<std::uint8_t, kLayoutFileBytes> PackLayout(const WindowLayoutBlock& b);
void UnpackLayout(const std::uint8_t* bytes, size_t count, WindowLayoutBlock& b);
// The older file's fields, in its own order; the spare word and the main window stay as they were.
void UnpackOlderLayout(const std::uint8_t* bytes, size_t count, WindowLayoutBlock& b);

}  // namespace frame
