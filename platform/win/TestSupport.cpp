/*
 * Drives windows from a test by building Qt events and sending them straight to the widget behind
 * a window handle, then copying out what was drawn. Init comes first, since it creates the
 * application and clears keys and menu choices left by an earlier test. Input is handled before
 * the call returns, but messages posted meanwhile wait for PumpUntilIdle. Handles are looked up on
 * each call, so input to a window that is gone does nothing and a picture of it is a null image.
 */
#include "platform/win/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QCursor>

#include "platform/win/ControlImpl.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/MenuImpl.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
void ScriptPopupChoice(UINT id);
void ClearPopupChoices();
}

namespace hv::test {
namespace {

// A global, so that the clock function reads the current value at each call and AdvanceClock needs
// no new registration.
DWORD g_manualTick = 0;

// A control backed by a Qt widget of its own takes input there; other windows take it on the
// widget that hosts them.
QWidget* InputTarget(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return nullptr;
  return w->nativeWidget ? w->nativeWidget : w->widget.data();
}

QWidget* KeyTarget(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w) return nullptr;
  // Keys typed at a drop-down combo box go to its edit, as they do for the user.
  if (HWND edit = GetDlgItem(hwnd, kComboEditId)) {
    // The class is checked because another kind of window may have a child with the same id; its
    // keys stay with the window itself.
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (QString::fromLatin1(cls).compare(QStringLiteral("ComboBox"), Qt::CaseInsensitive) == 0) w = FindWindowObj(edit);
  }
  return w->nativeWidget ? w->nativeWidget : w->widget.data();
}

}  // namespace

void Init() {
  EnsureApplication();
  EnableTestMode();
  // Each test's keyboard starts with every key up, whatever an earlier test held down.
  ReleaseAllKeys();
  // A pop-up choice that an earlier test scripted and no menu took is not this test's.
  ClearPopupChoices();
}

// Stops after two rounds in a row without a message: Qt events run in one round may post messages,
// and the second round catches what the first stirred up.
int PumpUntilIdle(int* quitCode, HACCEL accel, HWND accelWindow) {
  int dispatched = 0;
  for (int idleRounds = 0; idleRounds < 2;) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    MSG msg;
    bool any = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (msg.message == WM_QUIT) {
        if (quitCode) *quitCode = static_cast<int>(msg.wParam);
        // WM_QUIT does not end the pump; messages behind it are still handled. Neither it nor a
        // key taken by the accelerator table is counted.
        continue;
      }
      if (accel && TranslateAcceleratorA(accelWindow, accel, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      ++dispatched;
      if (dispatched > 100000) return dispatched;  // a window that keeps posting to itself
    }
    idleRounds = any ? 0 : idleRounds + 1;
  }
  return dispatched;
}

void UseManualClock(DWORD start) {
  g_manualTick = start;
  HvSetTestClock([] { return g_manualTick; });
}

// Moves the time and runs nothing by itself; the count wraps to 0 past 32 bits.
void AdvanceClock(DWORD ms) { g_manualTick += ms; }
void UseRealClock() { HvSetTestClock(nullptr); }
void KillThreadTimers() { KillTimersFor(nullptr); }

// Goes to the window's widget whether or not it has the focus; KeyAtFocus follows the focus
// instead.
void Key(HWND hwnd, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  QWidget* target = KeyTarget(hwnd);
  if (!target) return;
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(target, &release);
}

bool KeyAtFocus(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) return false;
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(target, &release);
  return true;
}

void TypeText(HWND hwnd, const QString& text) {
  for (QChar c : text) {
    // Qt's codes for letters and digits are their upper-case ASCII values, so "a" and "A" are both
    // 0x41 and differ in Shift and in the text. Shift goes with capitals alone: "!" is sent
    // without it. Characters beyond ASCII have no code here and travel in the text.
    int key = c.toUpper().unicode();
    if (c == ' ') key = Qt::Key_Space;
    Qt::KeyboardModifiers mods = (c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    if (key > 0x7F) key = Qt::Key_unknown;
    Key(hwnd, key, mods, QString(c));
  }
}

// Takes client coordinates. A native widget uses them as they are; a hosting widget also covers
// the frame, so with margins 4 and 24 the point (10, 10) becomes (14, 34).
void Mouse(HWND hwnd, QEvent::Type type, QPoint client, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  Window* w = FindWindowObj(hwnd);
  QWidget* target = InputTarget(hwnd);
  if (!w || !target) return;
  QMargins m = NonClientMargins(w);
  QPoint local = w->nativeWidget ? client : client + QPoint(m.left(), m.top());
  QPoint global = target->mapToGlobal(local);
  // Qt wants the buttons held after the event: none after a release. A move is sent as plain
  // hovering, whatever `button` says.
  Qt::MouseButtons buttons = (type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button, buttons, mods);
  QApplication::sendEvent(target, &e);
}

void Click(HWND hwnd, QPoint client, Qt::MouseButton button) {
  Mouse(hwnd, QEvent::MouseButtonPress, client, button);
  Mouse(hwnd, QEvent::MouseButtonRelease, client, button);
}

// `delta` is in Qt's eighths of a degree, 120 for one notch of a common wheel, and positive when
// turned away from the user.
void Wheel(HWND hwnd, QPoint client, int delta, Qt::KeyboardModifiers mods) {
  Window* w = FindWindowObj(hwnd);
  QWidget* target = InputTarget(hwnd);
  if (!w || !target) return;
  QMargins m = NonClientMargins(w);
  QPoint local = w->nativeWidget ? client : client + QPoint(m.left(), m.top());
  QWheelEvent e(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
}

void ScriptPopupMenu(UINT id) { ScriptPopupChoice(id); }

QMenuBar* MenuBarOf(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w ? w->menuBar : nullptr;
}

// Emits the signal that a menu sends before it opens, so handlers can fill it, but does not show
// it, so no menu loop holds up the test. Null for an index out of range or an entry without a
// pop-up.
QMenu* OpenMenuBarPopup(HWND hwnd, int index) {
  QMenuBar* bar = MenuBarOf(hwnd);
  if (!bar || index < 0 || index >= bar->actions().size()) return nullptr;
  QMenu* menu = bar->actions()[index]->menu();
  if (menu) emit menu->aboutToShow();
  return menu;
}

QImage GrabWindow(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  if (!w || !w->widget) return QImage();
  return w->widget->grab().toImage();
}

// A copy, so that later drawing in the window does not change the picture the test holds.
QImage GrabClient(HWND hwnd) {
  Window* w = FindWindowObj(hwnd);
  return w ? EnsureBacking(w).copy() : QImage();
}

QImage BitmapImage(HBITMAP bmp) {
  auto* b = FindHandle<GdiBitmap>(bmp, HandleKind::Bitmap);
  return b ? b->image.copy() : QImage();
}

QImage GrabDc(HDC dc) {
  QImage* img = TargetImage(FindDc(dc));
  return img ? img->copy() : QImage();
}

std::string SavePngIn(const std::string& folder, const QImage& image, const std::string& name) {
  QString dir = QString::fromStdString(folder);
  // An empty folder name means the system's temporary folder.
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  QString path = dir + "/" + QString::fromStdString(name);
  // A folder that could not be created shows up here as a failed save, and so as "".
  return image.save(path, "PNG") ? path.toStdString() : std::string();
}

}  // namespace hv::test
