// Mouse, capture and focus messages, and input for a control that is a Qt widget passing
// through the window procedure chain.
#include <QLineEdit>

#include "WinTestFixture.h"
#include "platform/win/NativeInput.h"

namespace {

// Keeps the mouse messages in the order they were logged. WM_SETCURSOR and WM_CAPTURECHANGED are
// named separately because their numbers lie outside the WM_MOUSEFIRST to WM_MOUSELAST range.
std::vector<LoggedMessage> Mouse(const std::vector<LoggedMessage>& log) {
  std::vector<LoggedMessage> out;
  for (const auto& m : log) {
    if ((m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST) || m.msg == WM_SETCURSOR || m.msg == WM_CAPTURECHANGED) out.push_back(m);
  }
  return out;
}

TEST_F(WinTest, MouseClicksArriveInClientCoordinatesWithSetCursorFirst) {
  HWND parent = MakeLoggedWindow(WS_POPUP | WS_VISIBLE, 300, 200);
  // The child has a border and an offset in its parent, so a click reported in the parent's or in
  // outer window coordinates would not arrive as (10,20).
  HWND child = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, 50, 40, 100, 80, parent,
                               nullptr, nullptr, nullptr);
  hv::test::PumpUntilIdle();
  log.clear();
  hv::test::Click(child, QPoint(10, 20));
  hv::test::PumpUntilIdle();
  auto got = Mouse(log);
  std::vector<std::pair<HWND, UINT>> order;
  for (auto& m : got) order.emplace_back(m.hwnd, m.msg);
  // Each mouse message is preceded by WM_SETCURSOR to the window under the mouse, which by
  // default asks its parent first.
  std::vector<std::pair<HWND, UINT>> want = {{child, WM_SETCURSOR},   {parent, WM_SETCURSOR}, {child, WM_LBUTTONDOWN},
                                             {child, WM_SETCURSOR},   {parent, WM_SETCURSOR}, {child, WM_LBUTTONUP}};
  // Has to be an ASSERT: the checks below index up to got[5], which exists only if the six
  // messages are there.
  ASSERT_EQ(order, want);
  // The low word of WM_SETCURSOR's lParam is the hit-test result, and the high word is the mouse
  // message that caused it.
  EXPECT_EQ(LOWORD(got[0].lp), HTCLIENT);
  EXPECT_EQ(HIWORD(got[0].lp), WM_LBUTTONDOWN);
  EXPECT_EQ(got[2].hwnd, child);
  EXPECT_EQ(GET_X_LPARAM(got[2].lp), 10);
  EXPECT_EQ(GET_Y_LPARAM(got[2].lp), 20);
  // The button flags of a button-down already include the button being pressed.
  EXPECT_EQ(got[2].wp & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(got[5].msg, static_cast<UINT>(WM_LBUTTONUP));
  // Double clicks: the class asks for them with CS_DBLCLKS.
  log.clear();
  hv::test::Mouse(child, QEvent::MouseButtonDblClick, QPoint(3, 4));
  hv::test::PumpUntilIdle();
  got = Mouse(log);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().msg, static_cast<UINT>(WM_LBUTTONDBLCLK));
  // A disabled window gets no mouse input.
  EnableWindow(child, FALSE);
  log.clear();
  hv::test::Click(child, QPoint(10, 20));
  hv::test::PumpUntilIdle();
  // The log covers the parent too, so the click is not passed up to it either.
  EXPECT_TRUE(Mouse(log).empty());
}

TEST_F(WinTest, CaptureSendsMouseToCapturingWindow) {
  HWND parent = MakeLoggedWindow(WS_POPUP | WS_VISIBLE, 300, 200);
  HWND a = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE, 150, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  hv::test::PumpUntilIdle();
  // SetCapture returns the window that held the capture before, here none.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  log.clear();
  hv::test::Mouse(b, QEvent::MouseMove, QPoint(5, 6));
  hv::test::PumpUntilIdle();
  auto got = Mouse(log);
  ASSERT_EQ(got.size(), 1u);  // no WM_SETCURSOR while the mouse is captured
  EXPECT_EQ(got[0].hwnd, a);
  // The move happens at (5,6) in b, whose left edge is at 150 in the parent, while a starts at 0:
  // 150 + 5 = 155. The result may lie outside a, which is 100 wide.
  EXPECT_EQ(GET_X_LPARAM(got[0].lp), 155);  // in a's client coordinates
  EXPECT_EQ(GET_Y_LPARAM(got[0].lp), 6);
  log.clear();
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // Checked without running the loop: WM_CAPTURECHANGED is sent directly from inside
  // ReleaseCapture, not posted.
  ASSERT_EQ(Mouse(log).size(), 1u);
  EXPECT_EQ(Mouse(log)[0].msg, static_cast<UINT>(WM_CAPTURECHANGED));
}

TEST_F(WinTest, FocusMessagesNameTheOtherWindowAndKeysGoToFocus) {
  HWND parent = MakeLoggedWindow(WS_POPUP | WS_VISIBLE, 300, 200);
  HWND a = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE, 150, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  SetFocus(a);
  log.clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  // Both messages are sent during SetFocus, so they are in the log before any pump, the loss ahead
  // of the gain. Each carries the other window in wParam.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hwnd, a);
  EXPECT_EQ(log[0].msg, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(log[0].wp), b);
  EXPECT_EQ(log[1].hwnd, b);
  EXPECT_EQ(log[1].msg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(log[1].wp), a);
  log.clear();
  // The key is given to the parent, yet the messages must name b, because the focus decides where
  // keys go. WM_CHAR appears between down and up, as the loop translates the key-down before the
  // key-up is handled.
  hv::test::Key(parent, Qt::Key_Return, Qt::NoModifier, "\r");
  hv::test::PumpUntilIdle();
  std::vector<std::pair<HWND, UINT>> keys;
  for (const auto& m : log) {
    if (m.msg >= WM_KEYFIRST && m.msg <= WM_KEYLAST) keys.emplace_back(m.hwnd, m.msg);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<HWND, UINT>>{{b, WM_KEYDOWN}, {b, WM_CHAR}, {b, WM_KEYUP}}));
  DestroyWindow(b);
  // Focus becomes null and does not move to the parent or to a, though both still exist.
  EXPECT_EQ(GetFocus(), nullptr);
}

// A minimal control over QLineEdit, as the control classes will be built.
LRESULT LineEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The Qt widget is attached at WM_CREATE, so later messages have something to be passed to. What
  // PassToNative does not take goes to the default procedure.
  if (msg == WM_CREATE) {
    hv::AttachNativeWidget(hwnd, new QLineEdit);
    return 0;
  }
  if (hv::PassToNative(hwnd, msg, wp, lp)) return 0;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The procedure that DigitsOnlyProc replaced and hands its messages on to; it must be set before
// the subclass gets a message.
WNDPROC g_editProc = nullptr;
std::vector<std::pair<UINT, WPARAM>> g_subclassSaw;

// Notes the message before deciding about it, so a refused letter still appears in g_subclassSaw.
// The key-down of a letter goes through; dropping WM_CHAR alone is enough to keep the letter out
// of the edit, since text is entered by that message.
LRESULT DigitsOnlyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_LBUTTONDOWN) g_subclassSaw.emplace_back(msg, wp);
  if (msg == WM_CHAR && wp >= 'a' && wp <= 'z') return 0;  // the subclass refuses letters
  return CallWindowProcA(g_editProc, hwnd, msg, wp, lp);
}

TEST_F(WinTest, KeysTypedIntoSubclassedEditReachSubclassFirst) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = LineEditProc;
  wc.lpszClassName = "HvTestLineEdit";
  // Static, so the class is registered once in a process; registering the same name again would
  // fail and give 0 if the test is repeated.
  static ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  HWND parent = MakeLoggedWindow(WS_POPUP | WS_VISIBLE, 300, 200);
  HWND edit = CreateWindowExA(0, "HvTestLineEdit", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 24, parent,
                              reinterpret_cast<HMENU>(100), nullptr, nullptr);
  ASSERT_TRUE(edit);
  auto* line = qobject_cast<QLineEdit*>(hv::NativeWidget(edit));
  ASSERT_NE(line, nullptr);
  // From here messages reach DigitsOnlyProc first; the returned value is the old procedure, which
  // it needs to pass them on.
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DigitsOnlyProc)));
  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  g_subclassSaw.clear();
  hv::test::TypeText(edit, "1a2");
  // Nothing reaches the Qt widget until the loop dispatches the messages.
  EXPECT_EQ(line->text(), QString());
  hv::test::PumpUntilIdle();
  EXPECT_EQ(line->text(), QString("12"));
  // A key-down carries the virtual key code, which for letters is the capital, while WM_CHAR
  // carries the character typed: 'A' and then 'a'.
  std::vector<std::pair<UINT, WPARAM>> want = {{WM_KEYDOWN, '1'}, {WM_CHAR, '1'}, {WM_KEYDOWN, 'A'},
                                                {WM_CHAR, 'a'},    {WM_KEYDOWN, '2'}, {WM_CHAR, '2'}};
  EXPECT_EQ(g_subclassSaw, want);
  // Editing keys act through their key-down; accelerators get the key before the control.
  hv::test::Key(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
  hv::test::PumpUntilIdle();
  EXPECT_EQ(line->text(), QString("1"));
  ACCEL table[] = {{FVIRTKEY, '3', 900}};
  HACCEL accel = CreateAcceleratorTableA(table, 1);
  log.clear();
  hv::test::Key(edit, Qt::Key_3, Qt::NoModifier, "3");
  // The loop gets the accelerator table and the window for its commands. It has to try the table
  // before dispatching, so the 3 becomes command 900 at the parent and is never typed into the
  // edit.
  hv::test::PumpUntilIdle(nullptr, accel, parent);
  EXPECT_EQ(line->text(), QString("1"));
  bool command = false;
  for (const auto& m : log) command |= m.hwnd == parent && m.msg == WM_COMMAND && LOWORD(m.wp) == 900;
  EXPECT_TRUE(command);
  DestroyAcceleratorTable(accel);
  // Mouse input passes through the procedure chain too.
  g_subclassSaw.clear();
  hv::test::Click(edit, QPoint(5, 5));
  hv::test::PumpUntilIdle();
  ASSERT_FALSE(g_subclassSaw.empty());
  // The click is seen by the subclass before the Qt widget, in the same way as the keys.
  EXPECT_EQ(g_subclassSaw[0].first, static_cast<UINT>(WM_LBUTTONDOWN));
}

}  // namespace

namespace {

TEST_F(WinTest, WheelGoesToFocusWindowWithDelta) {
  HWND parent = MakeLoggedWindow(WS_POPUP | WS_VISIBLE, 300, 200);
  HWND a = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_VISIBLE, 150, 0, 100, 100, parent, nullptr, nullptr, nullptr);
  SetFocus(a);
  log.clear();
  // The wheel turns over b while a has the focus, so the two possible targets can be told apart.
  hv::test::Wheel(b, QPoint(5, 5), -WHEEL_DELTA, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  std::vector<LoggedMessage> wheels;
  for (const auto& m : log) {
    if (m.msg == WM_MOUSEWHEEL) wheels.push_back(m);
  }
  // The focus window hears it first; the default passes it on to the parent.
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].hwnd, a);
  EXPECT_EQ(wheels[1].hwnd, parent);
  // The high word of wParam is the signed distance, negative when turning towards the user; the
  // low word holds the key flags, here Ctrl.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wp), -WHEEL_DELTA);
  EXPECT_TRUE(LOWORD(wheels[0].wp) & MK_CONTROL);
}

}  // namespace
