// The records of a window's tab strip: its own tabs along the bottom of its content area and the
// five view tabs the organiser frame draws as large buttons. The frame builds and paints the main
// window's strip; the books fill theirs from the cardfile set and the notes folders.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace frame {

struct TabEntry {
  std::string label;  // at most 24 characters
  int command = 0;
  int parameter = 0;
  HWND owner = nullptr;
  int x = 0, width = 0, y = 0, height = 0;
  WORD flags = 0;  // bit 0: disabled
};

struct TabGroup {
  std::vector<TabEntry> tabs;
  int selected = 0;
  int firstVisible = 0;
  int lastVisible = -1;
  HFONT font = nullptr;  // one of the shared tab fonts; not owned
};

struct TabStrip {
  TabGroup own;
  TabGroup views;
  HBRUSH selectedBrush = nullptr;  // fills the selected own tab; not owned
  HBRUSH secondBrush = nullptr;
  RECT content{};
  COLORREF colour = 0x008000;
};

}  // namespace frame
