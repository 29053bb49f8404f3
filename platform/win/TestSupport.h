// Support for tests of windows under QT_QPA_PLATFORM=offscreen: an application object, a loop
// pump, synthetic input, a clock for timers, scripted message boxes and pop-up menus, and
// pictures of windows and DCs saved as PNG for a person to look at.
#pragma once

#include <QEvent>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

class QMenu;
class QMenuBar;

// Replaces the tick count the timers read (null: the real clock again).
void HvSetTestClock(std::function<DWORD()> clock);

namespace hv::test {

struct MessageBoxCall {
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};

// Creates the application object if needed and turns on test mode: message boxes and pop-up
// menus answer from their scripts instead of waiting for a person.
void Init();
void EnableTestMode();
// Real message boxes again (until EnableTestMode), for a test that pictures one.
void DisableTestMode();

// Runs Qt's events and our queue (TranslateMessage, then DispatchMessage) until nothing is left.
// Returns the number of messages dispatched; a WM_QUIT seen is reported through quitCode.
int PumpUntilIdle(int* quitCode = nullptr, HACCEL accel = nullptr, HWND accelWindow = nullptr);

// A clock that moves only when told.
void UseManualClock(DWORD start = 1000);
void AdvanceClock(DWORD ms);
void UseRealClock();

// Ends every timer set with no window (a test's own scripts that wait for a dialog): one left
// waiting by a test that ended first would act on the next test's dialogs.
void KillThreadTimers();

// Input as the desktop would deliver it to the window (or to its control's Qt widget).
void Key(HWND hwnd, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
void TypeText(HWND hwnd, const QString& text);
// A key as the desktop sends it: to the widget that holds the keyboard focus, else to the active
// window. False when no window of the program is active.
bool KeyAtFocus(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
void Mouse(HWND hwnd, QEvent::Type type, QPoint client, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier);
void Click(HWND hwnd, QPoint client, Qt::MouseButton button = Qt::LeftButton);
void Wheel(HWND hwnd, QPoint client, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier);

void ScriptMessageBox(int answer);
const std::vector<MessageBoxCall>& MessageBoxCalls();
void ClearMessageBoxes();
int BeepCount();
// The next TrackPopupMenu chooses this command (0: dismissed).
void ScriptPopupMenu(UINT id);

// The Qt menu bar of a top-level window, and one of its pop-ups opened as a click would.
QMenuBar* MenuBarOf(HWND hwnd);
QMenu* OpenMenuBarPopup(HWND hwnd, int index);

QImage GrabWindow(HWND hwnd);      // the window as on screen, children included
QImage GrabClient(HWND hwnd);      // the window's own drawing (its backing image)
QImage BitmapImage(HBITMAP bmp);   // a bitmap's pixels
QImage GrabDc(HDC dc);             // what a window or memory DC draws on
// Saves a PNG in `folder` (created when missing); returns the path, or "" on failure.
std::string SavePngIn(const std::string& folder, const QImage& image, const std::string& name);
// Saves under the test output folder ($HALVERN_TEST_OUTPUT, else the build's test-output).
inline std::string SavePng(const QImage& image, const std::string& name) {
  std::string folder;
  if (const char* env = std::getenv("HALVERN_TEST_OUTPUT")) folder = env;
#ifdef HALVERN_TEST_OUTPUT
  if (folder.empty()) folder = HALVERN_TEST_OUTPUT;
#endif
  return SavePngIn(folder, image, name);
}

}  // namespace hv::test
