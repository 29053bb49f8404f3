// Timers: WM_TIMER is made by the loop when a timer is due and nothing else is waiting; a
// timer fires at most once per retrieval, however late the loop comes round.
#include <functional>

#include "platform/sys/Clock.h"
#include "platform/win/TestSupport.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  // A wrapping 32-bit tick count, so two of these are ordered by the sign of their difference, not
  // with a plain less-than.
  DWORD due;
  std::uint64_t order;
};

std::vector<Timer> g_timers;
std::uint64_t g_order = 0;
UINT_PTR g_nextThreadTimer = 0x7FFF;
std::function<DWORD()> g_testClock;

bool Matches(const Timer& t, HWND filter) {
  if (!filter) return true;
  // A filter of -1 picks only the timers that belong to no window.
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return t.hwnd == nullptr;
  return t.hwnd == filter || IsChild(filter, t.hwnd);
}

// The signed difference survives the tick wrap: due 0xFFFFFFF0 and now 0x10 differ by 32, so the
// timer is due.
bool Due(const Timer& t, DWORD now) { return static_cast<LONG>(now - t.due) >= 0; }

}  // namespace

DWORD GetTickCountForWindows() { return g_testClock ? g_testClock() : GetTickCount(); }

void KillTimersFor(HWND hwnd) {
  std::erase_if(g_timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

bool TakeDueTimer(HWND filter, MSG* out, bool remove) {
  DWORD now = GetTickCountForWindows();
  Timer* best = nullptr;
  for (auto& t : g_timers) {
    if (!Matches(t, filter) || !Due(t, now)) continue;
    // The longest overdue timer wins, and equal due times go by creation order.
    if (!best || static_cast<LONG>(t.due - best->due) < 0 || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (!best) return false;
  POINT pt{};
  GetCursorPos(&pt);
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, pt, 0};
  // The next period counts from now, so missed ones are dropped: with elapse 100 and due 1000, a
  // take at 1350 gives 1450. Without remove the timer stays due.
  if (remove) best->due = now + best->elapse;
  return true;
}

int MillisToNextTimer() {
  if (g_timers.empty()) return -1;
  DWORD now = GetTickCountForWindows();
  LONG least = 0x7FFFFFFF;
  for (auto& t : g_timers) least = std::min<LONG>(least, static_cast<LONG>(t.due - now));
  // An overdue timer gives 0, which stays distinct from the -1 for no timers.
  return static_cast<int>(std::max<LONG>(least, 0));
}

// The message's value is matched against live timers, so a WM_TIMER left over from a killed or
// replaced timer yields null instead of a stale callback.
TIMERPROC CheckedTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc) {
  for (auto& t : g_timers) {
    if (t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc) return t.proc;
  }
  return nullptr;
}

}  // namespace hv

using namespace hv;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  // The upper bound keeps due - now within a positive LONG, which Due and MillisToNextTimer rely
  // on.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  DWORD now = GetTickCountForWindows();
  if (hwnd || id) {
    for (auto& t : g_timers) {
      if (t.hwnd == hwnd && t.id == id) {
        t.elapse = elapse;
        t.proc = proc;
        t.due = now + elapse;
        return hwnd ? (id ? id : 1) : id;
      }
    }
  }
  // Without a window an unmatched id is discarded and a fresh one issued, the first being 0x8000.
  if (!hwnd) id = ++g_nextThreadTimer;
  g_timers.push_back(Timer{hwnd, id, elapse, proc, now + elapse, g_order++});
  WakeLoop();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto before = g_timers.size();
  std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return g_timers.size() != before;
}

void HvSetTestClock(std::function<DWORD()> clock) { g_testClock = std::move(clock); }
