// Window creation and destruction, handles, window words and subclassing, the window tree.
#include "WinTestFixture.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace {

using Msgs = std::vector<UINT>;

// Keeps the order and repeats of `all`, so a test can check how a few messages follow each other
// without failing on others sent in between; a second copy of a kept message still breaks the
// comparison. The values in `keep` must be distinct, or a match is added twice.
Msgs Only(const Msgs& all, std::initializer_list<UINT> keep) {
  Msgs out;
  for (UINT m : all) {
    for (UINT k : keep) {
      if (m == k) out.push_back(m);
    }
  }
  return out;
}

TEST_F(WinTest, CreateSendsMessagesInOrderWithCreateStruct) {
  HWND h = MakeLoggedWindow(WS_OVERLAPPEDWINDOW);
  ASSERT_TRUE(h);
  Msgs got = Only(MessagesFor(h), {WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
  EXPECT_EQ(got, (Msgs{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  for (const auto& m : log) {
    if (m.msg == WM_CREATE) {
      EXPECT_EQ(m.create.cx, 200);
      EXPECT_EQ(m.create.cy, 120);
      EXPECT_EQ(m.createName, "Logged");
    }
  }
  char text[32];
  // The returned length leaves out the terminating null: "Logged" gives 6.
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 6);
  EXPECT_STREQ(text, "Logged");
  EXPECT_FALSE(IsWindowVisible(h));
}

// WM_DESTROY travels from the parent down, while its children still exist, and WM_NCDESTROY comes
// back from the deepest child up. With three levels the expected list is therefore a mirror:
// parent, child, grandchild, then grandchild, child, parent.
TEST_F(WinTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND parent = MakeLoggedWindow();
  HWND child = CreateWindowExA(0, LoggedClass(), "c", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  HWND grandchild = CreateWindowExA(0, LoggedClass(), "g", WS_CHILD, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
  ASSERT_TRUE(child && grandchild);
  EXPECT_EQ(GetParent(grandchild), child);
  // For a WS_CHILD window the menu argument of CreateWindowEx carries the control's id, which is
  // why the 7 passed above finds the child here.
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  bool notified = false;
  for (const auto& m : log) notified |= m.hwnd == parent && m.msg == WM_PARENTNOTIFY && LOWORD(m.wp) == WM_CREATE;
  EXPECT_TRUE(notified);
  log.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& m : log) {
    if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) order.emplace_back(m.hwnd, m.msg);
  }
  std::vector<std::pair<HWND, UINT>> want = {{parent, WM_DESTROY},       {child, WM_DESTROY},
                                             {grandchild, WM_DESTROY},   {grandchild, WM_NCDESTROY},
                                             {child, WM_NCDESTROY},      {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WinTest, DestroyedAndForeignHandlesFailCleanly) {
  HWND h = MakeLoggedWindow();
  ASSERT_TRUE(DestroyWindow(h));
  HMENU menu = CreateMenu();
  // Four kinds of bad handle: one whose window has been destroyed, an arbitrary number, a live
  // handle of another kind, and null.
  HWND foreign[] = {h, reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(menu), nullptr};
  for (HWND bad : foreign) {
    RECT rc{1, 2, 3, 4};
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_FALSE(GetClientRect(bad, &rc));
    EXPECT_EQ(SendMessageA(bad, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetWindowLongA(bad, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongPtrA(bad, GWLP_USERDATA, 5), 0);
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    // SetTimer and InvalidateRect accept a null window with a meaning of its own, so `&& bad`
    // leaves their result unchecked for null and demands failure for the other three.
    EXPECT_FALSE(SetTimer(bad, 1, 10, nullptr) && bad);
    EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE) && bad);
  }
  // These two stay outside the loop because null is valid for them as well: PostMessage then posts
  // to the calling thread and GetDC returns the screen's device context.
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  EXPECT_EQ(GetDC(h), nullptr);
  // A window handle is not a menu, nor a GDI object.
  EXPECT_FALSE(IsMenu(reinterpret_cast<HMENU>(MakeLoggedWindow())));
  // MakeLoggedWindow appends to created_, so back() is the live window made on the line before,
  // not the destroyed h.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(created_.back())));
  DestroyMenu(menu);
}

// Answering WM_CREATE with -1 makes CreateWindowEx give up and return null. The message is
// recorded first, so the log also shows what the refused window received.
LRESULT RefuseCreate(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WinTest::Record(hwnd, msg, wp, lp);
  if (msg == WM_CREATE) return -1;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(WinTest, CreateFailingInWmCreateReturnsNullAndCleansUp) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RefuseCreate;
  wc.lpszClassName = "HvRefuse";
  // The static runs the registration once per process, so the atom stays valid if the test is
  // repeated, while the call below fails on each run because the name is taken.
  static ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // a second registration of the name fails
  // Class names are matched without regard to case, so the lower-case spelling must find HvRefuse.
  HWND h = CreateWindowExA(0, "hvrefuse", "x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h, nullptr);
  ASSERT_FALSE(log.empty());
  // The caller gets no handle from a failed creation, so the log is the only source of one. Its
  // last entry must be WM_NCDESTROY, the final message of a window, and the handle in it must be
  // dead.
  EXPECT_EQ(log.back().msg, WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(log.back().hwnd));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

WNDPROC g_oldProc = nullptr;

// Answers WM_USER + 1 itself, so the original procedure never logs it, and passes the rest on. A
// forwarded message thus appears twice in the log: WM_USER + 2 is 0x402, recorded here as 0x7402
// and then by the original as 0x402. g_oldProc must be set before a message is forwarded.
LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WinTest::Record(hwnd, 0x7000 + msg, wp, lp);  // marked so the order shows which procedure ran
  if (msg == WM_USER + 1) return 42;
  return CallWindowProcA(g_oldProc, hwnd, msg, wp, lp);
}

TEST_F(WinTest, SubclassingSeesMessagesFirstAndChainsWithCallWindowProc) {
  HWND h = MakeLoggedWindow();
  g_oldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  ASSERT_NE(g_oldProc, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
  log.clear();
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(MessagesFor(h), (Msgs{0x7000 + WM_USER + 1}));
  log.clear();
  SendMessageA(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(MessagesFor(h), (Msgs{0x7000 + WM_USER + 2, WM_USER + 2}));
  // Posted messages reach the subclass first too.
  log.clear();
  PostMessageA(h, WM_USER + 3, 0, 0);
  hv::test::PumpUntilIdle();
  // Pumping can deliver other messages too, so the log is filtered here, unlike after the direct
  // sends above.
  EXPECT_EQ(Only(MessagesFor(h), {0x7000 + WM_USER + 3, WM_USER + 3}), (Msgs{0x7000 + WM_USER + 3, WM_USER + 3}));
  // Puts the original procedure back before TearDown destroys the window, so the messages of
  // destruction no longer pass through SubclassProc.
  SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldProc));
}

TEST_F(WinTest, WindowWordsStylesAndProperties) {
  HWND h = MakeLoggedWindow();
  // The logged class reserves 16 extra bytes, addressed by byte offset. Setting a value returns
  // the previous one, and fresh extra bytes are zero, hence the 0 here and at offset 4.
  EXPECT_EQ(SetWindowLongA(h, 0, 1234), 0);
  EXPECT_EQ(GetWindowLongA(h, 0), 1234);
  EXPECT_EQ(SetWindowLongA(h, 4, -5), 0);
  EXPECT_EQ(GetWindowLongA(h, 4), -5);
  EXPECT_EQ(GetWindowWord(h, 0), 1234);
  int value = 0;
  // A 64-bit pointer fills bytes 8 to 15, the last of the 16. The four-byte access at 14 below
  // would need bytes 14 to 17, so both reading and writing it must yield 0.
  SetWindowLongPtrA(h, 8, reinterpret_cast<LONG_PTR>(&value));
  EXPECT_EQ(GetWindowLongPtrA(h, 8), reinterpret_cast<LONG_PTR>(&value));
  EXPECT_EQ(GetWindowLongA(h, 14), 0);  // beyond the extra bytes
  EXPECT_EQ(SetWindowLongA(h, 14, 1), 0);
  SetWindowLongPtrA(h, GWLP_USERDATA, 99);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 99);
  // WS_CAPTION is made of two style bits, so the result is compared with the whole mask; a test
  // for non-zero would pass with the border bit alone.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
  SetPropA(h, "Key", reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetPropA(h, "Key"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(RemovePropA(h, "Key"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetPropA(h, "Key"), nullptr);
  char name[32];
  EXPECT_GT(GetClassNameA(h, name, sizeof name), 0);
  EXPECT_STREQ(name, LoggedClass());
  EXPECT_EQ(FindWindowA(LoggedClass(), "Logged"), h);
  EXPECT_EQ(GetClassLongPtrA(h, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
}

// The parent is a plain WS_POPUP without a frame, so its client origin is also its window corner.
// The child's one-pixel border is then the only offset between the coordinate systems, and the
// sums below rely on that.
TEST_F(WinTest, MoveSizeAndCoordinateMapping) {
  HWND parent = MakeLoggedWindow(WS_POPUP, 300, 200);
  HWND child = CreateWindowExA(0, LoggedClass(), "", WS_CHILD | WS_BORDER, 20, 30, 100, 50, parent, nullptr, nullptr, nullptr);
  RECT rc;
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 98);  // the border takes a pixel each side
  EXPECT_EQ(rc.bottom, 48);
  log.clear();
  ASSERT_TRUE(MoveWindow(child, 40, 50, 120, 70, TRUE));
  Msgs got = Only(MessagesFor(child), {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
  EXPECT_EQ(got, (Msgs{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  for (const auto& m : log) {
    if (m.hwnd == child && m.msg == WM_SIZE) {
      // WM_SIZE carries the client size, not the window size: 120 - 2 = 118 wide and 70 - 2 = 68
      // high.
      EXPECT_EQ(LOWORD(m.lp), 118);
      EXPECT_EQ(HIWORD(m.lp), 68);
    }
  }
  POINT pt{0, 0};
  MapWindowPoints(child, parent, &pt, 1);
  // The child's client origin is its position plus the border: 40 + 1 and 50 + 1. The point (5, 5)
  // below goes through the screen and back to the same origin, giving 41 + 5 = 46 and 51 + 5 = 56.
  EXPECT_EQ(pt.x, 41);
  EXPECT_EQ(pt.y, 51);
  POINT s{5, 5};
  ClientToScreen(child, &s);
  ScreenToClient(parent, &s);
  EXPECT_EQ(s.x, 46);
  EXPECT_EQ(s.y, 56);
  GetWindowRect(child, &rc);
  RECT prc;
  GetWindowRect(parent, &prc);
  EXPECT_EQ(rc.left - prc.left, 40);
  EXPECT_EQ(rc.right - rc.left, 120);
}

TEST_F(WinTest, MinMaxInfoLimitsTopLevelSize) {
  // A lambda without captures converts to a plain function pointer, which is what the window class
  // needs.
  static LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM) = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_GETMINMAXINFO) {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
      mmi->ptMinTrackSize = POINT{150, 100};
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  };
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "HvMinMax";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "HvMinMax", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  created_.push_back(h);
  // Asks for 50 by 50, below the minimum track size the procedure reports, so the window must end
  // up at 150 by 100.
  SetWindowPos(h, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  RECT rc;
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.right - rc.left, 150);
  EXPECT_EQ(rc.bottom - rc.top, 100);
}

TEST_F(WinTest, TreeNavigationEnumerationAndZOrder) {
  HWND parent = MakeLoggedWindow(WS_POPUP);
  HWND a = CreateWindowExA(0, LoggedClass(), "a", WS_CHILD, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND b = CreateWindowExA(0, LoggedClass(), "b", WS_CHILD, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);  // children keep creation order
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  // Raising b to the top of its siblings also makes it the first child, so the enumeration below
  // yields b before a, the reverse of creation order.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
  std::vector<HWND> seen;
  // The callback can't capture, so the vector travels through the LPARAM; returning TRUE keeps the
  // enumeration going.
  EnumChildWindows(parent, [](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{b, a}));
  EXPECT_TRUE(IsChild(parent, a));
  HWND other = MakeLoggedWindow(WS_POPUP);
  // SetParent returns the former parent on success. Once a is under other, the reverse call
  // further down would close a loop and must return null.
  EXPECT_EQ(SetParent(a, other), parent);
  EXPECT_TRUE(IsChild(other, a));
  EXPECT_FALSE(IsChild(parent, a));
  EXPECT_EQ(SetParent(other, a), nullptr);  // no cycles
}

TEST_F(WinTest, ShowEnableAndSysCommands) {
  HWND h = MakeLoggedWindow();
  log.clear();
  // The result tells whether the window was visible before the call, not whether the call
  // succeeded, so showing a hidden window gives FALSE.
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);  // activation gives the window the focus
  Msgs got = Only(MessagesFor(h), {WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS});
  EXPECT_EQ(got, (Msgs{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
  SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(h));
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  // EnableWindow returns whether the window was disabled beforehand: FALSE for this first call,
  // TRUE for the one that enables it again.
  EXPECT_FALSE(EnableWindow(h, FALSE));
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(EnableWindow(h, TRUE));
  EXPECT_EQ(SendMessageA(h, WM_QUERYENDSESSION, 0, 0), TRUE);
  log.clear();
  SendMessageA(h, WM_CLOSE, 0, 0);  // the default closes by destroying
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace

namespace {

// The three ancestors: the parent alone, the top of the parents, the top of parents and owners.
TEST_F(WinTest, AncestorsFollowParentsThenOwners) {
  // Builds the chain grandchild, child, owned by parent links and then owned to owner by an
  // ownership link. GA_ROOT stops at owned, where the parents end; GA_ROOTOWNER also crosses the
  // ownership link and reaches owner.
  HWND owner = MakeLoggedWindow();
  HWND owned = CreateWindowExA(0, LoggedClass(), "owned", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, LoggedClass(), "c", WS_CHILD, 0, 0, 10, 10, owned, nullptr, nullptr, nullptr);
  HWND grandchild = CreateWindowExA(0, LoggedClass(), "g", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owned && child && grandchild);
  EXPECT_EQ(GetAncestor(grandchild, GA_PARENT), child);
  EXPECT_EQ(GetAncestor(owned, GA_PARENT), nullptr);
  EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), owned);
  EXPECT_EQ(GetAncestor(grandchild, GA_ROOTOWNER), owner);
  EXPECT_EQ(GetAncestor(owner, GA_ROOTOWNER), owner);
  EXPECT_EQ(GetAncestor(nullptr, GA_ROOT), nullptr);
  DestroyWindow(owner);
}

TEST_F(WinTest, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  HWND owner = MakeLoggedWindow();
  HWND owned = CreateWindowExA(0, LoggedClass(), "owned", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owned);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  // For a popup without a parent GetParent gives the owner, whereas GetAncestor with GA_PARENT in
  // the test above ignores owners and gives null.
  EXPECT_EQ(GetParent(owned), owner);
  log.clear();
  DestroyWindow(owner);
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& m : log) {
    // Only WM_DESTROY is collected. The owned window gets it before its owner, the opposite of a
    // child, which gets it after its parent.
    if (m.msg == WM_DESTROY) order.emplace_back(m.hwnd, m.msg);
  }
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY}, {owner, WM_DESTROY}}));
  EXPECT_FALSE(IsWindow(owned));
}

}  // namespace

TEST_F(WinTest, ChildWithoutVisibleStyleStaysHiddenWhenItsParentIsShown) {
  HWND parent = MakeLoggedWindow();
  HWND hidden = CreateWindowExA(0, LoggedClass(), "h", WS_CHILD, 0, 0, 20, 20, parent, nullptr, nullptr, nullptr);
  HWND shown = CreateWindowExA(0, LoggedClass(), "s", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, nullptr, nullptr,
                               nullptr);
  ShowWindow(parent, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(hidden));
  // The widget behind the window is checked as well as the window's own answer, so that the two
  // can't disagree about what is on screen.
  EXPECT_FALSE(hv::FindWindowObj(hidden)->widget->isVisible());
  EXPECT_TRUE(hv::FindWindowObj(shown)->widget->isVisible());
  // The parent is already shown, so showing the child alone must make its widget visible at once.
  ShowWindow(hidden, SW_SHOW);
  EXPECT_TRUE(hv::FindWindowObj(hidden)->widget->isVisible());
}
