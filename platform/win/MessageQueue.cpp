// The message queue and loop: sent messages call the procedure directly; posted messages and
// input wait in our queue; GetMessage blocks on Qt's event loop while nothing is waiting.
#include "platform/win/TimeChangeWatch.h"
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>
#include <QByteArray>
#include <deque>
#include <map>
#include <optional>

#include "platform/sys/EventTurn.h"
#include "platform/win/MessageHooks.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"
#include "platform/win/KeyText.h"
#include "platform/win/MenuImpl.h"

namespace hv {

extern int g_callDepth;
void BuryWidgets();

namespace {

std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;
DWORD g_lastTime = 0;
POINT g_lastPos{};
int g_sendDepth = 0;
bool g_waiting = false;  // inside Qt's loop, waiting for something to arrive

bool InFilter(const MSG& m, HWND hwnd, UINT first, UINT last) {
  if (first || last) {
    if (m.message < first || m.message > last) return false;
  }
  if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return m.hwnd == nullptr;
  if (hwnd) return m.hwnd == hwnd || IsChild(hwnd, m.hwnd);
  return true;
}

DWORD g_lastKeyTag = 0;

void NoteRetrieved(const MSG& m) {
  g_lastTime = m.time;
  g_lastPos = m.pt;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && m.lPrivate) g_lastKeyTag = m.lPrivate;
  unsigned mods = 0;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && KeyModifiersFor(m.lPrivate, &mods)) {
    // The modifiers as they were when the key was struck.
    if ((GetKeyState(VK_SHIFT) < 0) != ((mods & Qt::ShiftModifier) != 0)) NoteKeyEvent(VK_SHIFT, mods & Qt::ShiftModifier, false);
    if ((GetKeyState(VK_CONTROL) < 0) != ((mods & Qt::ControlModifier) != 0)) NoteKeyEvent(VK_CONTROL, mods & Qt::ControlModifier, false);
    if ((GetKeyState(VK_MENU) < 0) != ((mods & Qt::AltModifier) != 0)) NoteKeyEvent(VK_MENU, mods & Qt::AltModifier, false);
  }
  if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
    // A mouse message carries the Shift and Ctrl keys as they were at that moment: a key let go
    // while no window of ours had the keyboard is up again here.
    const WORD keys = LOWORD(m.wParam);
    if ((GetKeyState(VK_SHIFT) < 0) != ((keys & MK_SHIFT) != 0)) NoteKeyEvent(VK_SHIFT, keys & MK_SHIFT, false);
    if ((GetKeyState(VK_CONTROL) < 0) != ((keys & MK_CONTROL) != 0)) NoteKeyEvent(VK_CONTROL, keys & MK_CONTROL, false);
  }
  switch (m.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: NoteKeyEvent(static_cast<UINT>(m.wParam), true, false); break;
    case WM_KEYUP: case WM_SYSKEYUP: NoteKeyEvent(static_cast<UINT>(m.wParam), false, false); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: NoteKeyEvent(VK_LBUTTON, true, false); break;
    case WM_LBUTTONUP: NoteKeyEvent(VK_LBUTTON, false, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: NoteKeyEvent(VK_RBUTTON, true, false); break;
    case WM_RBUTTONUP: NoteKeyEvent(VK_RBUTTON, false, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: NoteKeyEvent(VK_MBUTTON, true, false); break;
    case WM_MBUTTONUP: NoteKeyEvent(VK_MBUTTON, false, false); break;
    default: break;
  }
}

// One pass over the sources in the documented order: posted messages and input, the quit
// request, then painting, then timers.
bool Take(LPMSG out, HWND hwnd, UINT first, UINT last, bool remove) {
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (!InFilter(*it, hwnd, first, last)) continue;
    if (remove && OpenMenuTakesKey(*it)) {
      // Taken out first: the menu may post its command, and the search starts again after it.
      const MSG key = *it;
      g_queue.erase(it);
      GiveKeyToOpenMenu(key);
      return Take(out, hwnd, first, last, remove);
    }
    *out = *it;
    if (remove) {
      g_queue.erase(it);
      // The cursor shape is settled just before the mouse message it belongs to.
      if (out->message >= WM_MOUSEFIRST && out->message <= WM_MBUTTONDBLCLK && !CaptureWindow()) {
        DeliverCursor(out->hwnd, HTCLIENT, out->message);
      }
    }
    NoteRetrieved(*out);
    return true;
  }
  if (g_quitPosted && (!(first || last) || (WM_QUIT >= first && WM_QUIT <= last))) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, MessageTimeNow(), g_lastPos, 0};
    if (remove) g_quitPosted = false;
    return true;
  }
  if ((!(first || last) || (WM_PAINT >= first && WM_PAINT <= last)) && TakePaintMessage(hwnd, out)) {
    out->time = MessageTimeNow();
    return true;
  }
  if ((!(first || last) || (WM_TIMER >= first && WM_TIMER <= last)) && TakeDueTimer(hwnd, out, remove)) {
    NoteRetrieved(*out);
    return true;
  }
  return false;
}

void ProcessQtEvents(bool wait) {
  EnsureApplication();
  BuryWidgets();
  NoteQtInputRound();
  if (!wait) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // Our timers live in our own table; a Qt timer only wakes the loop when the next one is due.
  QTimer wake;
  wake.setSingleShot(true);
  int next = MillisToNextTimer();
  if (next >= 0) wake.start(std::max(next, 1));
  g_waiting = true;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  g_waiting = false;
}

std::map<std::string, UINT>& RegisteredMessages() {
  static std::map<std::string, UINT> names;
  return names;
}

}  // namespace

DWORD LastRetrievedKeyTag() { return g_lastKeyTag; }

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = ShareWindow(hwnd);
  if (!w || !w->proc) return 0;
  // A call from outside every handler (an input or paint event of the toolkit) is a turn of its own.
  std::optional<sys::EventTurn> turn;
  if (g_sendDepth == 0) turn.emplace();
  ++g_sendDepth;
  LRESULT r = CallWindowProcA(w->proc, hwnd, msg, wp, lp);
  --g_sendDepth;
  return r;
}

void PostInput(const MSG& msg) {
  // Mouse moves coalesce: only the latest position waits in the queue.
  if (msg.message == WM_MOUSEMOVE && !g_queue.empty() && g_queue.back().message == WM_MOUSEMOVE &&
      g_queue.back().hwnd == msg.hwnd) {
    g_queue.back() = msg;
    return;
  }
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) NoteMousePosition(msg.pt);
  g_queue.push_back(msg);
}

void RemoveMessagesFor(HWND hwnd) {
  std::erase_if(g_queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

DWORD MessageTimeNow() { return GetTickCountForWindows(); }

void WakeLoop() {
  // Only a loop that sleeps needs waking; posting from inside its own event handling does not.
  if (g_waiting && qApp) QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
}

}  // namespace hv

using namespace hv;

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : TopLevelWindows()) Send(h, msg, wp, lp);
    return 0;
  }
  return Send(hwnd, msg, wp, lp);
}

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND item = GetDlgItem(dlg, id);
  return item ? Send(item, msg, wp, lp) : 0;
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT, UINT, DWORD_PTR* result) {
  if (hwnd != HWND_BROADCAST && !IsWindow(hwnd)) return 0;
  LRESULT r = SendMessageA(hwnd, msg, wp, lp);
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd != HWND_BROADCAST && !IsWindow(hwnd)) return FALSE;
  SendMessageA(hwnd, msg, wp, lp);
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  POINT pt{};
  GetCursorPos(&pt);
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : TopLevelWindows()) g_queue.push_back(MSG{h, msg, wp, lp, MessageTimeNow(), pt, 0});
    WakeLoop();
    return TRUE;
  }
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  g_queue.push_back(MSG{hwnd, msg, wp, lp, MessageTimeNow(), pt, 0});
  WakeLoop();
  return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wp, LPARAM lp) { return PostMessageA(nullptr, msg, wp, lp); }

void PostQuitMessage(int exitCode) {
  g_quitPosted = true;
  g_quitCode = exitCode;
  WakeLoop();
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) return -1;
  CheckForTimeChange();
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) && !IsWindow(hwnd)) return -1;
  ProcessQtEvents(false);
  for (;;) {
    if (Take(msg, hwnd, first, last, true)) {
      hv::RunGetMessageHooks(msg, true);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    ProcessQtEvents(true);
  }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  CheckForTimeChange();
  // Draining a full queue need not visit Qt for every message; input still comes in each
  // millisecond, and always before the queue is reported empty.
  static QElapsedTimer sinceQt;
  bool pumped = false;
  if (g_queue.empty() || !sinceQt.isValid() || sinceQt.elapsed() >= 1) {
    ProcessQtEvents(false);
    sinceQt.start();
    pumped = true;
  }
  const bool removing = (remove & PM_REMOVE) != 0;
  if (Take(msg, hwnd, first, last, removing)) {
    if (removing) hv::RunGetMessageHooks(msg, true);
    return TRUE;
  }
  if (pumped) return FALSE;
  ProcessQtEvents(false);
  sinceQt.start();
  if (!Take(msg, hwnd, first, last, removing)) return FALSE;
  if (removing) hv::RunGetMessageHooks(msg, true);
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  UINT waiting = 0;
  for (const MSG& m : g_queue) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) waiting |= QS_KEY;
    else if (m.message == WM_MOUSEMOVE) waiting |= QS_MOUSEMOVE;
    else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) waiting |= QS_MOUSEBUTTON;
    else waiting |= QS_POSTMESSAGE;
  }
  if (g_quitPosted) waiting |= QS_POSTMESSAGE;
  MSG m{};
  if (TakePaintMessage(nullptr, &m)) waiting |= QS_PAINT;
  if (TakeDueTimer(nullptr, &m, false)) waiting |= QS_TIMER;
  waiting &= flags;
  return (static_cast<DWORD>(waiting) << 16) | waiting;
}

BOOL WaitMessage() {
  MSG m;
  if (PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  ProcessQtEvents(true);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  std::string text = KeyTextFor(*msg);
  if (text.empty()) return FALSE;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Multi-byte characters arrive one byte per message, lead byte first, as in the ANSI world.
  std::deque<MSG> chars;
  for (unsigned char c : text) {
    chars.push_back(MSG{msg->hwnd, charMsg, c, msg->lParam, msg->time, msg->pt, 0});
  }
  g_queue.insert(g_queue.begin(), chars.begin(), chars.end());
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  const sys::EventTurn turn;  // nested in a handler's own loop too: that ends the handler's turn
  if (msg->message == WM_TIMER && msg->lParam) {
    if (TIMERPROC proc = CheckedTimerProc(msg->hwnd, msg->wParam, msg->lParam)) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTimeNow());
      return 0;
    }
  }
  if (!msg->hwnd || !IsWindow(msg->hwnd)) return 0;
  NoteDispatched(*msg);
  LRESULT r = Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  NoteDispatched(MSG{});
  if (msg->message == WM_PAINT) FinishPaintDispatch(msg->hwnd);
  return r;
}

DWORD GetMessageTime() { return g_lastTime; }
DWORD GetMessagePos() { return MAKELONG(static_cast<WORD>(g_lastPos.x), static_cast<WORD>(g_lastPos.y)); }
BOOL InSendMessage() { return FALSE; }  // one thread: every send is from ourselves

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key = QByteArray(name).toLower().toStdString();
  auto& names = RegisteredMessages();
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(names.size());
  if (id > 0xFFFF) return 0;
  names.emplace(key, id);
  return id;
}

long BroadcastSystemMessageA(DWORD, LPDWORD, UINT msg, WPARAM wp, LPARAM lp) {
  for (HWND h : TopLevelWindows()) Send(h, msg, wp, lp);
  return 1;
}

DWORD GetCurrentThreadId() { return 1; }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD pid) {
  if (!IsWindow(hwnd)) return 0;
  if (pid) *pid = static_cast<DWORD>(QCoreApplication::applicationPid());
  return 1;
}

namespace hv {
namespace {
MSG g_dispatched{};
}
void NoteDispatched(const MSG& msg) { g_dispatched = msg; }
const MSG& CurrentDispatched() { return g_dispatched; }
}  // namespace hv
