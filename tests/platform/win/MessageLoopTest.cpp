// The queue and the loop: send versus post, WM_QUIT, blocking GetMessage, TranslateMessage,
// accelerators before dispatch, timers.
#include <QTimer>

#include "WinTestFixture.h"
#include "platform/sys/EventTurn.h"

namespace {

using Msgs = std::vector<UINT>;

// Keeps the messages of one window that a test causes on purpose: commands, timers, keys and
// everything from WM_USER up, registered messages included. Creation, focus and paint messages are
// dropped, so tests can compare whole sequences.
Msgs UserMessages(const std::vector<LoggedMessage>& log, HWND h) {
  Msgs out;
  for (const auto& m : log) {
    if (m.hwnd == h && (m.msg >= WM_USER || m.msg == WM_COMMAND || m.msg == WM_TIMER ||
                        (m.msg >= WM_KEYFIRST && m.msg <= WM_KEYLAST))) {
      out.push_back(m.msg);
    }
  }
  return out;
}

TEST_F(WinTest, SendIsImmediatePostWaitsAndQuitComesAfterPosted) {
  HWND h = MakeLoggedWindow();
  log.clear();
  PostMessageA(h, WM_USER + 1, 0, 0);
  PostMessageA(h, WM_USER + 2, 0, 0);
  SendMessageA(h, WM_USER + 3, 0, 0);
  // The send has run the window procedure before returning, while the two earlier posts still
  // wait.
  EXPECT_EQ(UserMessages(log, h), (Msgs{WM_USER + 3}));
  // The quit request is not queued in line with the posts. It is handed out once no posted message
  // is left, so WM_USER + 4, posted after it, still comes first.
  PostQuitMessage(5);
  PostMessageA(h, WM_USER + 4, 0, 0);
  MSG msg;
  std::vector<UINT> seen;
  // GetMessageA returns 0 for WM_QUIT, which ends the loop undispatched, with the exit code 5 left
  // in wParam.
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    DispatchMessageA(&msg);
    seen.push_back(msg.message);
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
  // Posted messages, even those posted after the quit request, come first; painting waits.
  Msgs user;
  for (UINT m : seen) {
    if (m >= WM_USER) user.push_back(m);
  }
  EXPECT_EQ(user, (Msgs{WM_USER + 1, WM_USER + 2, WM_USER + 4}));
  EXPECT_EQ(UserMessages(log, h), (Msgs{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_USER + 4}));
}

TEST_F(WinTest, PeekMessageFiltersAndLeavesMessagesWhenAsked) {
  HWND a = MakeLoggedWindow();
  HWND b = MakeLoggedWindow();
  // Clears what creating the windows left in the queue, so that only the three posts below are
  // there.
  hv::test::PumpUntilIdle();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_USER + 3, 0, 0);
  MSG msg;
  // The window filter passes over the older message for a, and PM_NOREMOVE leaves b's in place for
  // the next call to take.
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, b, WM_USER, WM_USER + 10, PM_REMOVE));
  // A message posted to no window is found with a null window filter and keeps a null hwnd. The
  // number range picks it out ahead of a's older message.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  // Messages for a destroyed window are dropped with it.
  PostMessageA(a, WM_USER + 5, 0, 0);
  DestroyWindow(a);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(WinTest, QueueStatusTellsWhatWaitsWithoutTakingIt) {
  HWND a = MakeLoggedWindow();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE | QS_KEY), 0u);
  PostMessageA(a, WM_USER + 1, 0, 0);
  // The high word tells the kinds now waiting, the low word those that came since the last call.
  // After one post both hold QS_POSTMESSAGE.
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE | QS_KEY), (DWORD{QS_POSTMESSAGE} << 16) | QS_POSTMESSAGE);
  EXPECT_EQ(GetQueueStatus(QS_KEY), 0u) << "only the kinds asked for";
  PostMessageA(a, WM_KEYDOWN, 'A', 0);
  // A key message the program posts itself counts as key input too. The mask keeps only the low
  // word.
  EXPECT_EQ(GetQueueStatus(QS_KEY) & 0xFFFF, QS_KEY);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, a, WM_USER + 1, WM_USER + 1, PM_NOREMOVE)) << "still queued";
  while (PeekMessageA(&msg, a, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE | QS_KEY), 0u);
}

TEST_F(WinTest, GetMessageWaitsOnQtLoopUntilSomethingArrives) {
  HWND h = MakeLoggedWindow();
  hv::test::PumpUntilIdle();
  // The post is made by a Qt timer, so it can happen only if GetMessageA runs the Qt event loop
  // while it waits. A wait that merely blocked would never end.
  QTimer::singleShot(30, [h] { PostMessageA(h, WM_USER + 9, 1, 2); });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, WM_USER, WM_USER + 10));
  EXPECT_EQ(msg.message, WM_USER + 9u);
  EXPECT_EQ(msg.lParam, 2);
}

TEST_F(WinTest, RegisteredMessagesAndBroadcast) {
  UINT a = RegisterWindowMessageA("HalvernPing");
  EXPECT_GE(a, 0xC000u);
  // Names are compared without regard to case, so both spellings share one number, from the range
  // that starts at 0xC000.
  EXPECT_EQ(RegisterWindowMessageA("halvernping"), a);
  EXPECT_NE(RegisterWindowMessageA("HalvernPong"), a);
  HWND h1 = MakeLoggedWindow();
  HWND h2 = MakeLoggedWindow();
  log.clear();
  // The broadcast is a send, so both top-level windows have logged it by the time it returns and
  // no pump is needed.
  SendMessageA(HWND_BROADCAST, a, 1, 0);
  EXPECT_EQ(UserMessages(log, h1), (Msgs{a}));
  EXPECT_EQ(UserMessages(log, h2), (Msgs{a}));
}

TEST_F(WinTest, TranslateMessageMakesCharactersFromKeys) {
  HWND h = MakeLoggedWindow();
  ShowWindow(h, SW_SHOW);
  hv::test::PumpUntilIdle();
  log.clear();
  hv::test::Key(h, Qt::Key_A, Qt::NoModifier, "a");
  hv::test::Key(h, Qt::Key_A, Qt::ShiftModifier, "A");
  hv::test::Key(h, Qt::Key_E, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
  hv::test::Key(h, Qt::Key_F, Qt::AltModifier, "f");
  hv::test::PumpUntilIdle();
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const auto& m : log) {
    if (m.hwnd == h && m.msg >= WM_KEYFIRST && m.msg <= WM_KEYLAST) got.emplace_back(m.msg, m.wp);
  }
  // The third key has two WM_CHAR between its down and up, because its text is two bytes in UTF-8,
  // 0xC3 and 0xA9. With Alt held, the down, character and up all take their WM_SYS forms. Shift
  // and Alt themselves add no messages here.
  std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_KEYDOWN, 'A'},    {WM_CHAR, 'a'},    {WM_KEYUP, 'A'},     {WM_KEYDOWN, 'A'},    {WM_CHAR, 'A'},
      {WM_KEYUP, 'A'},      {WM_KEYDOWN, 'E'}, {WM_CHAR, 0xC3},     {WM_CHAR, 0xA9},      {WM_KEYUP, 'E'},
      {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}, {WM_SYSKEYUP, 'F'}};
  EXPECT_EQ(got, want);
  // A key-down the program posts itself is translated from the keyboard state.
  log.clear();
  PostMessageA(h, WM_KEYDOWN, 'B', 0);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(UserMessages(log, h), (Msgs{WM_KEYDOWN, WM_CHAR}));
  // No text comes with a posted key, so the character is worked out from the key code and the
  // shift state: B with Shift up gives a small b.
  EXPECT_EQ(log.back().wp, static_cast<WPARAM>('b'));
  // Key state follows retrieval: the shift state of the shifted 'A' was seen in its handler.
  EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
}

TEST_F(WinTest, AcceleratorBecomesCommandBeforeDispatch) {
  HWND h = MakeLoggedWindow();
  ShowWindow(h, SW_SHOW);
  // The first two entries match a virtual key, so they act on the key-down. The third matches a
  // character, so it can act only on the WM_CHAR that translation makes.
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'O', 100}, {FVIRTKEY, VK_F1, 101}, {0, 'x', 102}};
  HACCEL accel = CreateAcceleratorTableA(table, 3);
  ASSERT_TRUE(accel);
  hv::test::PumpUntilIdle();
  log.clear();
  // With Ctrl held the letter's text is a control character: O is 79, less 64 gives 15, or 0x0F.
  hv::test::Key(h, Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0F)));
  hv::test::Key(h, Qt::Key_O, Qt::NoModifier, "o");  // without Ctrl: an ordinary key
  hv::test::Key(h, Qt::Key_F1);
  hv::test::Key(h, Qt::Key_X, Qt::NoModifier, "x");  // a character accelerator
  // The pump is given the table and the window, so a message the table takes is never dispatched.
  hv::test::PumpUntilIdle(nullptr, accel, h);
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const auto& m : log) {
    if (m.hwnd == h && (m.msg == WM_COMMAND || m.msg == WM_KEYDOWN || m.msg == WM_CHAR)) got.emplace_back(m.msg, m.wp);
  }
  // Ctrl+O and F1 leave no WM_KEYDOWN, since the accelerator took it. For x the key-down gets
  // through and only its character is replaced by the command. The high word 1 marks a command as
  // coming from an accelerator.
  std::vector<std::pair<UINT, WPARAM>> want = {{WM_COMMAND, MAKEWPARAM(100, 1)}, {WM_KEYDOWN, 'O'}, {WM_CHAR, 'o'},
                                                {WM_COMMAND, MAKEWPARAM(101, 1)}, {WM_KEYDOWN, 'X'},
                                                {WM_COMMAND, MAKEWPARAM(102, 1)}};
  EXPECT_EQ(got, want);
  ACCEL copy[3];
  EXPECT_EQ(CopyAcceleratorTableA(accel, copy, 3), 3);
  EXPECT_EQ(copy[1].cmd, 101);
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
  MSG msg{h, WM_KEYDOWN, VK_F1, 0, 0, {}, 0};
  EXPECT_EQ(TranslateAcceleratorA(h, accel, &msg), 0);  // a destroyed table does nothing
}

TEST_F(WinTest, AcceleratorForGreyedMenuItemSendsNoCommand) {
  HWND h = MakeLoggedWindow();
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING | MF_GRAYED, 200, "&Save");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  // The menu has to be attached to the window, because that is where TranslateAcceleratorA finds
  // the item for command 200 and its state.
  SetMenu(h, bar);
  ACCEL table[] = {{FVIRTKEY, VK_F2, 200}};
  HACCEL accel = CreateAcceleratorTableA(table, 1);
  log.clear();
  MSG msg{h, WM_KEYDOWN, VK_F2, 0, 0, {}, 0};
  // The result is 1 though no command is sent: the key was matched and used up, so a loop must not
  // dispatch it as well.
  EXPECT_EQ(TranslateAcceleratorA(h, accel, &msg), 1);
  Msgs got;
  for (const auto& m : log) got.push_back(m.msg);
  // The owner gets the chance to bring the menu up to date before the item's state decides, just
  // as when the menu is opened by hand.
  EXPECT_EQ(got, (Msgs{WM_INITMENU, WM_INITMENUPOPUP}));
  EnableMenuItem(bar, 200, MF_BYCOMMAND | MF_ENABLED);
  log.clear();
  EXPECT_EQ(TranslateAcceleratorA(h, accel, &msg), 1);
  EXPECT_EQ(log.back().msg, static_cast<UINT>(WM_COMMAND));
  DestroyAcceleratorTable(accel);
}

std::vector<std::pair<HWND, UINT_PTR>> g_timerProcCalls;

void TimerCallback(HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
  EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
  g_timerProcCalls.emplace_back(hwnd, id);
}

TEST_F(WinTest, TimersFireInDueOrderDrivenByTestClock) {
  // From here time stands at 5000 and moves only through AdvanceClock, so what is due does not
  // depend on how fast the test runs.
  hv::test::UseManualClock(5000);
  HWND h = MakeLoggedWindow();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SetTimer(h, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(h, 2, 40, nullptr), 2u);
  // A timer without a window gets its id from the system; the 0 passed in is not used, so the
  // returned value is the one to keep for KillTimer.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 70, TimerCallback);
  EXPECT_NE(threadTimer, 0u);
  g_timerProcCalls.clear();
  log.clear();
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(UserMessages(log, h).empty());  // nothing is due yet
  // The clock goes to 5100, past all three due times: timer 2 at 5040, the thread timer at 5070
  // and timer 1 at 5100. Timer 2 would have been due again at 5080 but still fires once.
  hv::test::AdvanceClock(100);
  hv::test::PumpUntilIdle();
  std::vector<WPARAM> ids;
  for (const auto& m : log) {
    if (m.hwnd == h && m.msg == WM_TIMER) ids.push_back(m.wp);
  }
  // Each due timer fires once, earliest due first, however late the loop came.
  EXPECT_EQ(ids, (std::vector<WPARAM>{2, 1}));
  ASSERT_EQ(g_timerProcCalls.size(), 1u);
  EXPECT_EQ(g_timerProcCalls[0].second, threadTimer);
  EXPECT_TRUE(KillTimer(h, 2));
  EXPECT_FALSE(KillTimer(h, 2));
  log.clear();
  hv::test::AdvanceClock(100);
  hv::test::PumpUntilIdle();
  ids.clear();
  for (const auto& m : log) {
    if (m.hwnd == h && m.msg == WM_TIMER) ids.push_back(m.wp);
  }
  // Timer 2 is gone, so only timer 1 fires at 5200.
  EXPECT_EQ(ids, (std::vector<WPARAM>{1}));
  // This timer belongs to no window, so destroying h would not stop it.
  KillTimer(nullptr, threadTimer);
  // Timers die with their window.
  DestroyWindow(h);
  hv::test::AdvanceClock(1000);
  EXPECT_EQ(hv::test::PumpUntilIdle(), 0);
}

TEST_F(WinTest, RealTimerWakesBlockingGetMessage) {
  HWND h = MakeLoggedWindow();
  hv::test::PumpUntilIdle();
  SetTimer(h, 7, 20, nullptr);
  MSG msg;
  // Nothing is posted here, so the wait ends only when the timer of 20 ms comes due in real time.
  // The timer's id arrives in wParam.
  ASSERT_TRUE(GetMessageA(&msg, h, WM_TIMER, WM_TIMER));
  EXPECT_EQ(msg.wParam, 7u);
  KillTimer(h, 7);
}

}  // namespace

namespace {

// The event turn each message was handled in, with a nested loop on WM_USER + 2.
std::vector<std::pair<UINT, std::uint64_t>> g_turns;
// Notes the turn in which each test message is handled. WM_USER + 1 sends a message from inside
// the handler, and WM_USER + 2 posts one and takes it in a loop of its own, the two ways a handler
// can be entered again.
LRESULT CALLBACK TurnProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m >= WM_USER && m < WM_USER + 10) {
    g_turns.emplace_back(m, sys::CurrentEventTurn());
    if (m == WM_USER + 1) SendMessageA(h, WM_USER + 3, 0, 0);
    if (m == WM_USER + 2) {
      PostMessageA(h, WM_USER + 4, 0, 0);
      MSG msg;
      while (PeekMessageA(&msg, h, WM_USER + 4, WM_USER + 4, PM_REMOVE)) DispatchMessageA(&msg);
      // WM_USER + 5 is never sent or posted; it only labels the turn seen after the nested loop
      // has ended.
      g_turns.emplace_back(WM_USER + 5, sys::CurrentEventTurn());  // back in the outer handler
    }
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

// Each dispatched message is a turn of its own; a message sent from a handler shares its turn;
// a nested loop's message is another turn and leaves the outer handler in a new one; outside
// every handler there is none.
TEST_F(WinTest, EachDispatchedMessageIsAnEventTurnOfItsOwn) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = TurnProc;
  wc.lpszClassName = "HvTurnTestWindow";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "HvTurnTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  g_turns.clear();
  PostMessageA(h, WM_USER + 1, 0, 0);
  PostMessageA(h, WM_USER + 2, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, h, WM_USER, WM_USER + 10, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(sys::CurrentEventTurn(), 0u);
  // Gives 0 for a message that was not noted. The size and non-zero checks therefore come before
  // the comparisons, where two missing messages would look like one shared turn.
  const auto turn = [](UINT m) {
    for (const auto& [message, number] : g_turns)
      if (message == m) return number;
    return std::uint64_t{0};
  };
  // The five notes are 1, 3, 2, 4 and 5, counted from WM_USER: the sent message falls inside the
  // first handler, and the nested loop runs before the second handler goes on.
  ASSERT_EQ(g_turns.size(), 5u);
  for (const auto& [message, number] : g_turns) EXPECT_NE(number, 0u) << message;
  EXPECT_EQ(turn(WM_USER + 3), turn(WM_USER + 1)) << "sent from the handler";
  EXPECT_NE(turn(WM_USER + 2), turn(WM_USER + 1));
  EXPECT_NE(turn(WM_USER + 4), turn(WM_USER + 2)) << "the nested loop's message";
  EXPECT_NE(turn(WM_USER + 5), turn(WM_USER + 2)) << "after the nested loop";
  EXPECT_NE(turn(WM_USER + 5), turn(WM_USER + 4));
  // A call from outside every handler, as the toolkit's paint and input events make.
  g_turns.clear();
  // No message is being dispatched at this point, yet the handler must still see a turn, so a send
  // from outside has to open one of its own.
  SendMessageA(h, WM_USER + 6, 0, 0);
  ASSERT_EQ(g_turns.size(), 1u);
  EXPECT_NE(g_turns[0].second, 0u);
  DestroyWindow(h);
}
