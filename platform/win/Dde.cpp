/*
 * Keeps each packed pair in a process-wide table and passes a token for it, since two handle-sized
 * values do not fit in one LPARAM. Unpacking only reads the pair, so it can be repeated; the entry
 * stays until FreeDDElParam erases it. One mutex guards the table against calls from several
 * threads. The initiate does not use the table and is sent to one window after another.
 */
#include "platform/win/Dde.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Packed pairs live in a table under small tokens: a stale or foreign token unpacks to nothing.
struct PackTable {
  std::mutex lock;
  std::unordered_map<LPARAM, std::pair<UINT_PTR, UINT_PTR>> pairs;
  LPARAM next = 0x5D000;
};

PackTable& Table() {
  static PackTable table;
  return table;
}

bool IsPacked(UINT msg) { return msg == WM_DDE_ACK || msg == WM_DDE_ADVISE || msg == WM_DDE_DATA || msg == WM_DDE_POKE; }

}  // namespace

LPARAM PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi) {
  // These messages need no entry and no freeing, but each value is cut to 16 bits.
  if (!IsPacked(msg)) return MAKELPARAM(static_cast<WORD>(lo), static_cast<WORD>(hi));
  PackTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  // The counter only goes up, so the token of a freed pair is not given to a later one.
  const LPARAM token = ++t.next;
  t.pairs[token] = {lo, hi};
  return token;
}

BOOL UnpackDDElParam(UINT msg, LPARAM lParam, UINT_PTR* lo, UINT_PTR* hi) {
  UINT_PTR l = 0, h = 0;
  BOOL ok = TRUE;
  if (!IsPacked(msg)) {
    l = LOWORD(static_cast<DWORD_PTR>(lParam));
    h = HIWORD(static_cast<DWORD_PTR>(lParam));
  } else {
    PackTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.pairs.find(lParam);
    if (it == t.pairs.end()) ok = FALSE;
    else std::tie(l, h) = it->second;
  }
  if (lo) *lo = l;
  if (hi) *hi = h;
  return ok;
}

BOOL FreeDDElParam(UINT msg, LPARAM lParam) {
  if (!IsPacked(msg)) return TRUE;
  PackTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.pairs.erase(lParam) ? TRUE : FALSE;
}

int PendingDDElParams() {
  PackTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  return static_cast<int>(t.pairs.size());
}

int SendDdeInitiate(HWND client, ATOM application, ATOM topic) {
  std::vector<HWND> windows;
  // The windows are listed before anything is sent, as a handler may create or destroy windows;
  // hence also the IsWindow check below.
  EnumWindows([](HWND w, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&windows));
  int asked = 0;
  for (HWND w : windows) {
    if (w == client || !IsWindow(w)) continue;
    SendMessageA(w, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client), MAKELPARAM(application, topic));
    ++asked;
  }
  return asked;
}
