// Tooltips: tools with fixed and asked-for text, shown after the pointer rests on a tool.
#include <QElapsedTimer>
#include <QThread>
#include <QToolTip>

#include "platform/win/CommCtrl.h"
#include "DlgSupport.h"

namespace {

// The tooltip belongs to dlg_, and a tool is identified by dlg_ together with its id. Tests feed
// it made-up mouse moves and then run the loop until Qt's tooltip shows the expected state.
class TooltipTest : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    dlg_ = CreateDialogParamA(res_, MAKEINTRESOURCEA(60120), nullptr, RecordingProc, 0);
    ASSERT_NE(dlg_, nullptr);
    created_.push_back(dlg_);
    tip_ = CreateWindowExA(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dlg_, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(tip_, nullptr);
    // A delay of 10 ms keeps the wait for a tip well inside the one second WaitForTip allows.
    SendMessageA(tip_, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  }

  // With no flags set, the tool is the rectangle rc in the client area of dlg_, not a child
  // window. Passing LPSTR_TEXTCALLBACK as text makes the tooltip ask the dialog for it.
  void AddTool(UINT_PTR id, RECT rc, LPSTR text) {
    TOOLINFOA ti{sizeof(TOOLINFOA), 0, dlg_, id, rc, nullptr, text, 0};
    ASSERT_TRUE(SendMessageA(tip_, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  }

  // The buffer starts zeroed, so a tool that no longer exists reads as an empty string. For a
  // callback tool this call itself asks the dialog for the text.
  std::string GetText(UINT_PTR id) {
    char buf[80] = {};
    TOOLINFOA ti{sizeof(TOOLINFOA), 0, dlg_, id, {}, nullptr, buf, 0};
    SendMessageA(tip_, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
    return buf;
  }

  // Hands the tooltip a mouse move through TTM_RELAYEVENT, so the real pointer need not move.
  void Move(int x, int y) {
    MSG m{dlg_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {x, y}, 0};
    SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }

  // Runs the loop until the tip shows `text` or a second passes.
  bool WaitForTip(const QString& text) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
      PumpDialog(dlg_);
      if (QToolTip::isVisible() && QToolTip::text() == text) return true;
      QThread::msleep(5);
    }
    return false;
  }

  // Qt lets a tip fade for a moment after it is told to go.
  bool WaitForNoTip() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
      PumpDialog(dlg_);
      if (!QToolTip::isVisible()) return true;
      QThread::msleep(5);
    }
    return false;
  }

  HWND dlg_ = nullptr, tip_ = nullptr;
};

}  // namespace

TEST_F(TooltipTest, ToolsKeepUpdateAndLoseTheirText) {
  AddTool(1, RECT{0, 0, 50, 20}, const_cast<char*>("Save the card"));
  AddTool(2, RECT{60, 0, 110, 20}, const_cast<char*>("Print"));
  EXPECT_EQ(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0), 2);
  EXPECT_EQ(GetText(1), "Save the card");
  // The window and id in ti name the tool, so the same structure serves the update here and the
  // deletion below.
  TOOLINFOA ti{sizeof(TOOLINFOA), 0, dlg_, 1, {}, nullptr, const_cast<char*>("Save"), 0};
  SendMessageA(tip_, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(GetText(1), "Save");
  // A short buffer gets the start of the text.
  char small[4] = {};
  TOOLINFOA get{sizeof(TOOLINFOA), 0, dlg_, 2, {}, nullptr, small, 0};
  SendMessageA(tip_, TTM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(&get));
  EXPECT_STREQ(small, "Pri");
  SendMessageA(tip_, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(GetText(1), "");
}

TEST_F(TooltipTest, RestingPointerShowsTheTipAskingForCallbackText) {
  AddTool(1, RECT{0, 0, 50, 20}, const_cast<char*>("Save"));
  AddTool(2, RECT{60, 0, 110, 20}, LPSTR_TEXTCALLBACK);
  int asked = 0;
  std::vector<UINT> codes;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    // The cast is harmless for other messages because nm is read only after msg is known to be
    // WM_NOTIFY.
    auto* nm = reinterpret_cast<NMTTDISPINFOA*>(lp);
    if (msg != WM_NOTIFY || nm->hdr.hwndFrom != tip_) return FALSE;
    if (nm->hdr.code != TTN_GETDISPINFO) codes.push_back(nm->hdr.code);
    if (nm->hdr.code == TTN_GETDISPINFO && nm->hdr.idFrom == 2) {
      ++asked;
      // The number in the text grows with each request, so the text on show tells which request
      // produced it: GetText uses "Print 1" and the showing must ask again for "Print 2".
      std::snprintf(nm->szText, sizeof nm->szText, "Print %d", asked);
    }
    return FALSE;
  };
  EXPECT_EQ(GetText(2), "Print 1");
  Move(10, 10);
  EXPECT_TRUE(WaitForTip("Save"));
  // x = 70 lies in the second tool (60 to 110), so the first tip is popped before the second is
  // shown.
  Move(70, 10);
  EXPECT_TRUE(WaitForTip("Print 2"));  // asked again for this showing
  EXPECT_EQ(codes, (std::vector<UINT>{TTN_SHOW, TTN_POP, TTN_SHOW}));

  // Off every tool the tip goes and says so; an inactive control shows nothing.
  codes.clear();
  Move(200, 100);
  EXPECT_TRUE(WaitForNoTip());
  EXPECT_EQ(codes, std::vector<UINT>{TTN_POP});
  SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
  Move(10, 10);
  // Here the wait runs its full second, as success means that no tip appears.
  EXPECT_FALSE(WaitForTip("Save"));
}
