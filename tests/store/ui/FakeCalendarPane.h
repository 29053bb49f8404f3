// A small calendar pane for the tests: one pane window with an in-place editor, a schedule of
// lines 20 pixels high over six columns, and the options, fonts and settings the store's
// window-bound operations read. It answers the pane services that calendar/PaneServices.h
// declares.
#pragma once

#include "calendar/PaneServices.h"

#include <array>
#include <string>
#include <vector>

struct FakeBlock {
  ScheduleBlock place;
};

struct FakeCalendarPane {
  static constexpr int kLineHeight = 20;
  static constexpr int kColumnWidth = 30;  // six columns after the time cell
  static constexpr int kTimeCellWidth = 40;

  HWND pane = nullptr;
  HWND editor = nullptr;
  LONG_PTR currentRow = 0;
  LONG_PTR topLine = 0;
  DWORD options = 0;
  HFONT textFont = nullptr;
  HFONT doneFont = nullptr;
  BOOL listMode = TRUE;
  BOOL listModeSeenWhileFormatting = TRUE;
  std::vector<int> lineSlots;                       // slot of each line
  std::vector<std::array<bool, 6>> taken;       // columns taken at each line
  std::vector<FakeBlock> blocks;
  std::vector<std::pair<int, BOOL>> timeCellsDrawn;
  std::string soundSetting;                     // the planner setting of the sound folder

  void AddBlock(int line, int column, int width);
};

// The one fake pane the services answer for (null: no window has pane state).
FakeCalendarPane*& CurrentFakePane();
