// The tooltip control: a list of tools (a rectangle of a window, or a whole window) whose tip
// is shown after the pointer rests on one. The owner relays its mouse messages
// (TTM_RELAYEVENT); a tool whose text is LPSTR_TEXTCALLBACK asks its window for the text each
// time (TTN_GETDISPINFO). The tip itself is Qt's tooltip.
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"

namespace hv {
namespace {

// Runs for initial_ milliseconds from the moment the pointer enters a tool; when it fires, Show
// puts up the tip.
constexpr UINT_PTR kShowTimer = 1;
// Started by Show; when it fires after autopop_ milliseconds, the tip is taken down although the
// pointer has not moved.
constexpr UINT_PTR kPopTimer = 2;

// One registered tool, identified by the pair hwnd and id. With TTF_IDISHWND in flags, id is
// itself a window handle and rect is not used for hit testing.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  // True when the text was given as LPSTR_TEXTCALLBACKA; text is then empty and TextOf asks the
  // window.
  bool callback = false;
  std::string text;
  LPARAM param = 0;
};

class Tooltip : public Control {
 public:
  using Control::Control;

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case TTM_ACTIVATE:
        active_ = wp != 0;
        if (!active_) Pop();
        return 0;
      case TTM_SETDELAYTIME: {
        // The low word is read as signed, so -1 arrives as 0xFFFF and becomes -1 again, which
        // picks the default below instead of 65535 ms.
        int ms = static_cast<short>(LOWORD(lp));
        if (wp == TTDT_INITIAL) initial_ = ms < 0 ? 500 : ms;
        else if (wp == TTDT_AUTOPOP) autopop_ = ms < 0 ? 5000 : ms;
        else if (wp == TTDT_AUTOMATIC) {
          initial_ = ms < 0 ? 500 : ms;
          // One value sets both delays: 300 gives a wait of 300 ms and 3000 ms on screen.
          autopop_ = ms < 0 ? 5000 : ms * 10;
        }
        return 0;
      }
      case TTM_ADDTOOLA: {
        auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
        if (!ti) return FALSE;
        // A known pair is overwritten in place, so the list keeps its order and current_ still
        // points at the same tool.
        if (Tool* old = Find(ti->hwnd, ti->uId)) *old = FromInfo(*ti);
        else tools_.push_back(FromInfo(*ti));
        return TRUE;
      }
      case TTM_DELTOOLA: {
        auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
        if (!ti) return 0;
        // Pop has to run before the erase, because it reads tools_[current_] to send that tool's
        // window TTN_POP.
        if (current_ >= 0 && Same(tools_[current_], ti->hwnd, ti->uId)) Pop();
        std::erase_if(tools_, [ti](const Tool& t) { return Same(t, ti->hwnd, ti->uId); });
        current_ = -1;
        return 0;
      }
      case TTM_NEWTOOLRECTA: {
        auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
        if (Tool* t = ti ? Find(ti->hwnd, ti->uId) : nullptr) t->rect = ti->rect;
        return 0;
      }
      case TTM_UPDATETIPTEXTA: {
        auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
        Tool* t = ti ? Find(ti->hwnd, ti->uId) : nullptr;
        if (!t) return 0;
        SetText(*t, ti->hinst, ti->lpszText);
        if (shown_ && &tools_[current_] == t) Show();  // the tip on screen follows
        return 0;
      }
      case TTM_GETTEXTA: {
        auto* ti = reinterpret_cast<TOOLINFOA*>(lp);
        Tool* t = ti ? Find(ti->hwnd, ti->uId) : nullptr;
        if (!t || !ti->lpszText) return 0;
        size_t room = wp ? static_cast<size_t>(wp) : 80;  // the old form assumes 80 bytes
        // A copy is passed because a callback tool sends a message, and its handler may add or
        // delete tools, which would leave t pointing at moved or erased storage.
        std::string text = TextOf(Tool(*t));
        // The room includes the terminator: with 80 bytes at most 79 characters are copied.
        size_t n = std::min(text.size(), room - 1);
        std::memcpy(ti->lpszText, text.data(), n);
        ti->lpszText[n] = '\0';
        return static_cast<LRESULT>(n);
      }
      case TTM_GETTOOLINFOA: {
        auto* ti = reinterpret_cast<TOOLINFOA*>(lp);
        Tool* t = ti ? Find(ti->hwnd, ti->uId) : nullptr;
        if (!t) return FALSE;
        ti->uFlags = t->flags;
        ti->rect = t->rect;
        ti->hinst = t->hinst;
        ti->lParam = t->param;
        // For a tool with fixed text lpszText is left as the caller passed it; TTM_GETTEXTA is the
        // way to read that text.
        if (t->callback) ti->lpszText = LPSTR_TEXTCALLBACKA;
        return TRUE;
      }
      case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tools_.size());
      case TTM_POP:
        Pop();
        return 0;
      case TTM_RELAYEVENT:
        if (lp) Relay(*reinterpret_cast<const MSG*>(lp));
        return 0;
      case WM_TIMER:
        // A window timer repeats until it is killed, so this makes both timers fire once.
        KillTimer(hwnd(), wp);
        if (wp == kShowTimer && current_ >= 0 && active_) Show();
        if (wp == kPopTimer) Pop();
        return 0;
      case WM_NCDESTROY:
        if (shown_) QToolTip::hideText();
        return Control::Proc(msg, wp, lp);
      default:
        return Control::Proc(msg, wp, lp);
    }
  }

 private:
  static bool Same(const Tool& t, HWND h, UINT_PTR id) { return t.hwnd == h && t.id == id; }

  // The pointer leads into tools_ and holds only until a tool is added or erased.
  Tool* Find(HWND h, UINT_PTR id) {
    for (Tool& t : tools_) {
      if (Same(t, h, id)) return &t;
    }
    return nullptr;
  }

  // Sorts the text pointer into callback marker, nothing, resource id or string. The marker is
  // tested before the text is read, as it is not an address that can be followed.
  static void SetText(Tool& t, HINSTANCE hinst, LPCSTR text) {
    t.hinst = hinst;
    t.callback = text == LPSTR_TEXTCALLBACKA;
    t.text.clear();
    if (t.callback || !text) return;
    if (IS_INTRESOURCE(text)) {  // a string resource of hinst
      char buf[512] = {};
      LoadStringA(hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(text)), buf, sizeof buf);
      t.text = buf;
    } else {
      t.text = text;
    }
  }

  static Tool FromInfo(const TOOLINFOA& ti) {
    Tool t;
    t.flags = ti.uFlags;
    t.hwnd = ti.hwnd;
    t.id = ti.uId;
    t.rect = ti.rect;
    t.param = ti.lParam;
    SetText(t, ti.hinst, ti.lpszText);
    return t;
  }

  // The tool's text; a callback tool asks its window now.
  std::string TextOf(const Tool& t) {
    if (!t.callback) return t.text;
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = hwnd();
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOA;
    info.uFlags = t.flags;
    info.hinst = nullptr;
    // The send returns after the window has handled it, so the answer is in info by the next line.
    if (IsWindow(t.hwnd)) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    // The window may answer in three ways: fill szText, name a string resource of info.hinst, or
    // point lpszText at its own string. Each is copied into the returned string, so nothing
    // depends on the window's buffer afterwards.
    if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACKA) return info.szText;
    if (IS_INTRESOURCE(info.lpszText)) {
      char buf[512] = {};
      LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)), buf, sizeof buf);
      return buf;
    }
    return info.lpszText;
  }

  // The tool under a relayed mouse message, or -1.
  int HitTool(const MSG& m) const {
    // The first match in the order of adding wins, so of two overlapping rectangles the earlier
    // tool shows its tip.
    for (size_t i = 0; i < tools_.size(); ++i) {
      const Tool& t = tools_[i];
      if (t.flags & TTF_IDISHWND) {
        if (reinterpret_cast<HWND>(t.id) == m.hwnd) return static_cast<int>(i);
        continue;
      }
      if (t.hwnd != m.hwnd) continue;
      // Client coordinates can be negative while the mouse is captured: -5 arrives as 0xFFFB, and
      // the cast to short restores it.
      POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
      if (PtInRect(&t.rect, p)) return static_cast<int>(i);
    }
    return -1;
  }

  void Relay(const MSG& m) {
    switch (m.message) {
      case WM_MOUSEMOVE: {
        int hit = HitTool(m);
        // Moves within one tool change nothing, so the wait counts from entering it, and a tip
        // that timed out stays away until the pointer leaves or clicks.
        if (hit == current_) return;
        // Called while current_ still names the old tool, whose window is the one to be told
        // TTN_POP.
        Pop();
        current_ = hit;
        if (hit >= 0 && active_) SetTimer(hwnd(), kShowTimer, static_cast<UINT>(initial_), nullptr);
        return;
      }
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        Pop();  // a click ends the tip; the pointer must rest again
        current_ = -1;
        return;
      default:
        return;
    }
  }

  void Show() {
    if (current_ < 0 || current_ >= static_cast<int>(tools_.size())) return;
    Tool t = tools_[current_];  // a copy: the window asked for text may change the list
    std::string text = TextOf(t);
    if (text.empty()) return;  // nothing to show
    POINT cursor{};
    GetCursorPos(&cursor);
    NMHDR nm{hwnd(), t.id, TTN_SHOW};
    if (IsWindow(t.hwnd)) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
    QToolTip::showText(QPoint(cursor.x, cursor.y + 20), ToQt(text.c_str()));
    shown_ = true;
    // Setting a timer that is already running restarts it, so a tip refreshed by a text change
    // gets the full time again.
    SetTimer(hwnd(), kPopTimer, static_cast<UINT>(autopop_), nullptr);
  }

  void Pop() {
    // Done even when no tip is up, so that leaving a tool during the wait cancels its tip.
    KillTimer(hwnd(), kShowTimer);
    if (!shown_) return;
    // Cleared before TTN_POP goes out, so a handler that sends TTM_POP finds nothing shown and
    // does not start a second round.
    shown_ = false;
    KillTimer(hwnd(), kPopTimer);
    QToolTip::hideText();
    if (current_ >= 0 && current_ < static_cast<int>(tools_.size())) {
      const Tool& t = tools_[current_];
      NMHDR nm{hwnd(), t.id, TTN_POP};
      if (IsWindow(t.hwnd)) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
    }
  }

  std::vector<Tool> tools_;
  // Index into tools_ of the tool under the pointer, or -1. It is set when the pointer enters,
  // before the tip is up, so it can be valid while shown_ is false.
  int current_ = -1;
  bool active_ = true;
  bool shown_ = false;
  int initial_ = 500, autopop_ = 5000;
};

}  // namespace

LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ControlProc<Tooltip>(hwnd, msg, wp, lp); }

}  // namespace hv
