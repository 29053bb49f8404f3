// The frame's process-wide values, kept from start-up to exit: the resource library, the main
// window and its parts, the current view, the window groups of the views and the bar flags.
#pragma once

#include <array>
#include <string>

#include "platform/win/Windows.h"

namespace frame {

// Window groups: 0 not wanted, 1 wanted, 2 created.
enum Group : int {
  kGroupMain, kGroupCalendar, kGroupCardBook, kGroupBookClasses, kGroupNotepad, kGroupWorldClock,
  kGroupSyncHost, kGroupSyncTab, kGroupStatusBar, kGroupDdeClass, kGroupPreviewClass, kGroupLaunchBar,
  kGroupBar321, kGroupPlugin, kGroupView305, kGroupCommand1003, kGroupCount
};

// The three bars' flag bytes.
enum Bar : int { kBarStatus, kBarLaunch, kBar321, kBarCount };
inline constexpr BYTE kBarHidden = 0x20;

struct FrameState {
  HINSTANCE instance = nullptr;
  HMODULE resources = nullptr;
  bool japanese = false;
  int scrollBarWidth = 0;
  std::string appName, text32, text45, text2142;
  int currentView = 0;
  HWND mainWindow = nullptr;
  HWND statusBar = nullptr;
  // View windows; a view whose subsystem is missing has an empty organiser page here.
  HWND calendarWindow = nullptr, glanceWindow = nullptr, yearWindow = nullptr;
  HWND cardBook = nullptr, notesBook = nullptr, worldClockHost = nullptr, syncHost = nullptr;
  HACCEL accelerators = nullptr;
  int acceleratorTable = 0;
  HMENU contextMenuBar = nullptr;
  bool creating = true;
  bool quietSaving = false;
  int answerInEffect = 0;
  bool printer = false;
  bool controlLibraryLoaded = false;
  bool paletteReleased = false;
  bool appActive = false;
  bool palettePending = false;
  // The calendar and the overviews tell the user once that no local city is known.
  bool localCityNotice = false;
  HWND rememberedFocus = nullptr;
  int rememberedSubview = 300;
  int showCommand = 1;
  std::array<int, kGroupCount> groups{};
  std::array<BYTE, kBarCount> bars{{0x08, 33, 34}};
  std::array<BYTE, kBarCount> barsAside{};
  bool barsKeptAside = false;
  HBRUSH windowBrush = nullptr, blackBrush = nullptr, faceBrush = nullptr, frameBrush = nullptr;
  HFONT textFont = nullptr, controlFont = nullptr, tabFont = nullptr;
  HCURSOR arrowCursor = nullptr, waitCursor = nullptr;
  HCURSOR copyCursor = nullptr;  // a drag that copies; the arrow when the library has none
  HICON icon = nullptr;
  UINT helpMessage = 0, syncMessage = 0;
  std::string commandLineCardfile;
  int calendarTabFlag = 1;
};

FrameState& Frame();
// Back to the state of a fresh process (tests start the program more than once).
void ResetFrameState();

// The bar flag bytes that count now: the ones kept aside while the world clock is current.
BYTE BarFlags(Bar bar);
// Whether the status bar is on screen: never while the world clock, which hides the bars, is
// current, whatever the user's setting kept aside says.
bool IsStatusBarShown();

// A resource string of the resource library, at most `limit` bytes ("" when missing).
std::string LoadText(UINT id, int limit = 256);
bool TextExists(UINT id);

}  // namespace frame
