// The toolbar: buttons from a strip, clicks, checks, customisation and the saved layout.
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"
#include "DlgSupport.h"

namespace {

// The window procedure is a plain callback with no access to the test object, so it records into
// these globals; the test clears them before it creates the window.
std::vector<UINT> g_tbn;
std::vector<WORD> g_clicks;
const char* const kNames[] = {"Open", "Save", "Print", "Find"};

// Plays two parts: the parent that answers the toolbar's notifications, and the user who works the
// customise dialog. TBN_BEGINADJUST posts WM_APP, and WM_APP then drives the dialog from inside
// its own message loop.
LRESULT CALLBACK ToolbarParent(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) g_clicks.push_back(LOWORD(wp));
  if (msg == WM_NOTIFY) {
    // Until the code is known only hdr may be read, since a tooltip's notification has a different
    // structure behind the same header.
    auto* nm = reinterpret_cast<NMTOOLBARA*>(lp);
    UINT code = nm->hdr.code;
    // The two requests for information stay out of the log, because the test checks its first and
    // last entries.
    if (code != TBN_GETBUTTONINFO && code != TTN_NEEDTEXT) g_tbn.push_back(code);
    switch (code) {
      case TBN_GETBUTTONINFO:
        // The toolbar asks for index 0, 1, 2 and so on until it is told FALSE, so index 4 ends the
        // list of available buttons. The check also keeps kNames within its bounds.
        if (nm->iItem < 0 || nm->iItem >= 4) return FALSE;
        // Image index i goes with command 100 + i, as in the test's own button array. Index 2
        // therefore gives command 102 with the check style, and index 3 gives 103, "Find", which
        // the toolbar does not hold at first.
        nm->tbButton = TBBUTTON{nm->iItem, 100 + nm->iItem, TBSTATE_ENABLED, nm->iItem == 2 ? BYTE{TBSTYLE_CHECK} : BYTE{TBSTYLE_BUTTON}, {}, 0, 0};
        strncpy(nm->pszText, kNames[nm->iItem], static_cast<size_t>(nm->cchText));
        return TRUE;
      case TBN_QUERYINSERT: case TBN_QUERYDELETE:
        // TRUE permits the insertion or removal; zero would make the toolbar refuse the user's
        // change.
        return TRUE;
      case TBN_BEGINADJUST:
        // At this point the dialog does not exist yet, and TB_CUSTOMIZE will not return until it
        // closes. A posted message waits in the queue until the dialog's loop takes it.
        PostMessageA(hwnd, WM_APP, 0, 0);
        return 0;
      default:
        return 0;
    }
  }
  if (msg == WM_APP) {
    // The user adds "Find", removes "Open" and closes the dialog.
    HWND dlg = FindWindowA("#32770", "Customize Toolbar");
    EXPECT_NE(dlg, nullptr);
    // A start index of -1 searches the whole list. List 201 holds the buttons that can still be
    // added, so "Find" is in it and "Save", already on the toolbar, is not.
    LRESULT find = SendDlgItemMessageA(dlg, 201, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Find"));
    EXPECT_GE(find, 0);
    EXPECT_EQ(SendDlgItemMessageA(dlg, 201, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Save")), LB_ERR);
    SendDlgItemMessageA(dlg, 201, LB_SETCURSEL, static_cast<WPARAM>(find), 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(203, BN_CLICKED), 0);
    // List 202 holds the current buttons in toolbar order; its entry 0 is "Open". Commands 203 and
    // 204 add and remove the selected entry.
    SendDlgItemMessageA(dlg, 202, LB_SETCURSEL, 0, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(204, BN_CLICKED), 0);
    // The changes were applied as they were made, so IDCANCEL closes the dialog without undoing
    // them. It is posted, so this handler finishes before the dialog goes.
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Reads the layout back from the control as command ids, with 0 standing for a separator, so one
// vector comparison covers both order and grouping.
std::vector<int> Ids(HWND tb) {
  std::vector<int> out;
  LRESULT n = SendMessageA(tb, TB_BUTTONCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    TBBUTTON b{};
    SendMessageA(tb, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    out.push_back((b.fsStyle & TBSTYLE_SEP) ? 0 : b.idCommand);
  }
  return out;
}

// Draws a 64x15 strip of four 16-pixel cells. FillRect leaves out the right and bottom edges, so
// each square covers columns 2 to 13 and rows 2 to 12 of its cell. The caller owns the bitmap and
// must delete it.
HBITMAP MakeStrip() {
  HDC screen = GetDC(nullptr);
  // The bitmap is made compatible with the screen, not with the memory DC: a new memory DC holds a
  // monochrome bitmap, and the colours would be lost.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 15);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 200), RGB(200, 150, 0)};
  for (int i = 0; i < 4; ++i) {
    RECT rc{i * 16 + 2, 2, i * 16 + 14, 13};
    HBRUSH b = CreateSolidBrush(colours[i]);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  // The bitmap has to leave this DC before it can be selected into another one.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bmp;
}

}  // namespace

TEST_F(DlgTest, ToolbarIsCustomisedAndRestoredFromTheSettingsStore) {
  // The class outlives the test, so when the test is repeated in one process a second registration
  // would fail the assertion.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ToolbarParent;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "ToolbarTestParent";
    ASSERT_NE(RegisterClassA(&wc), 0);
    registered = true;
  }
  g_tbn.clear();
  g_clicks.clear();
  HWND parent = CreateWindowExA(0, "ToolbarTestParent", "Toolbar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 320, 120,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  created_.push_back(parent);
  const TBBUTTON initial[] = {
      {0, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
      {1, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
      {0, 0, 0, TBSTYLE_SEP, {}, 0, 0},
      {2, 102, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, 0},
  };
  HBITMAP strip = MakeStrip();
  // With no module instance given, the bitmap argument is taken as a bitmap handle rather than a
  // resource id. The structure size at the end tells the toolbar which TBBUTTON layout the caller
  // uses.
  HWND tb = CreateToolbarEx(parent, WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE, 50, 4, nullptr,
                            reinterpret_cast<UINT_PTR>(strip), initial, 4, 0, 0, 16, 15, sizeof(TBBUTTON));
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(Ids(tb), (std::vector<int>{100, 101, 0, 102}));
  hv::test::PumpUntilIdle();

  // A click is a command to the parent; a check button keeps its state.
  RECT rc;
  // TB_GETITEMRECT takes a position, in which the separator counts: 3 is command 102. The check
  // and enable messages below take command ids instead.
  ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rc)));
  hv::test::Click(tb, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(g_clicks, std::vector<WORD>{102});
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 102, 0));
  SendMessageA(tb, TB_ENABLEBUTTON, 101, FALSE);
  EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONENABLED, 101, 0));
  SendMessageA(tb, TB_ENABLEBUTTON, 101, TRUE);
  QImage picture = hv::test::GrabWindow(parent);
  ASSERT_FALSE(picture.isNull());
  SavePicture(picture, "ctl_toolbar.png");

  // The call blocks while ToolbarParent works the dialog, so its result is ready on return: {100,
  // 101, 0, 102} loses 100 and gains 103 at the end.
  SendMessageA(tb, TB_CUSTOMIZE, 0, 0);
  EXPECT_EQ(Ids(tb), (std::vector<int>{101, 0, 102, 103}));
  ASSERT_FALSE(g_tbn.empty());
  EXPECT_EQ(g_tbn.front(), static_cast<UINT>(TBN_BEGINADJUST));
  EXPECT_EQ(g_tbn.back(), static_cast<UINT>(TBN_ENDADJUST));
  // One notification for the button added and one for the button removed.
  EXPECT_EQ(std::count(g_tbn.begin(), g_tbn.end(), static_cast<UINT>(TBN_TOOLBARCHANGE)), 2);

  TBSAVEPARAMSA sp{HKEY_CURRENT_USER, "Software\\Corvane\\HalvernTest", "Toolbar"};
  ASSERT_TRUE(SendMessageA(tb, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&sp)));
  while (SendMessageA(tb, TB_BUTTONCOUNT, 0, 0)) SendMessageA(tb, TB_DELETEBUTTON, 0, 0);
  // The original buttons go back first, so the restore has to replace a layout that differs from
  // the saved one.
  SendMessageA(tb, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(initial));
  ASSERT_TRUE(SendMessageA(tb, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&sp)));
  EXPECT_EQ(Ids(tb), (std::vector<int>{101, 0, 102, 103}));
  // The initial array gives 102 no checked state, so the check can only come from the saved value.
  EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONCHECKED, 102, 0));  // states come back too

  // A damaged saved value leaves the toolbar as it is.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, sp.pszSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
  const BYTE junk[] = {1, 2, 3, 4, 5};
  RegSetValueExA(key, "Toolbar", 0, REG_BINARY, junk, sizeof junk);
  RegCloseKey(key);
  // Removing 101 makes the current layout differ from the saved one. If it stays {0, 102, 103},
  // the failed restore neither cleared the toolbar nor rebuilt it.
  SendMessageA(tb, TB_DELETEBUTTON, 0, 0);
  EXPECT_FALSE(SendMessageA(tb, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&sp)));
  EXPECT_EQ(Ids(tb), (std::vector<int>{0, 102, 103}));
  DeleteObject(strip);
}

// A press on a toolbar button, as the desktop delivers it, leaves the focus in the edit (the
// editor a format button acts on); the toolbar never takes it.
TEST_F(DlgTest, APressOnAToolbarButtonLeavesTheFocusWhereItWas) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ToolbarFocusParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "ToolbarFocusParent", "Toolbar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 320, 120,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  created_.push_back(parent);
  const TBBUTTON buttons[] = {{0, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}};
  HBITMAP strip = MakeStrip();
  HWND tb = CreateToolbarEx(parent, WS_VISIBLE, 50, 4, nullptr, reinterpret_cast<UINT_PTR>(strip), buttons, 1, 0, 0, 16,
                            15, sizeof(TBBUTTON));
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 50, 200, 24, parent, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(tb && edit);
  hv::test::PumpUntilIdle();
  SetFocus(edit);
  ASSERT_EQ(GetFocus(), edit);
  hv::Control* control = hv::FindControl(tb);
  ASSERT_TRUE(control && control->widget());
  const auto pressables = control->widget()->findChildren<QToolButton*>();
  ASSERT_FALSE(pressables.empty());
  // The press goes once to a button and once to the toolbar's own widget, since either could take
  // the focus.
  for (QWidget* target : {static_cast<QWidget*>(pressables.front()), control->widget()}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(target->mapToGlobal(QPoint(3, 3))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Marks the event as coming from the window system. QApplication gives focus on a click for
    // such events, so with an unmarked press the focus check would prove nothing.
    QSpontaneKeyEvent::setSpontaneous(&press);
    qApp->notify(target, &press);
    // The button list is empty on release because the left button is already up by then.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(target->mapToGlobal(QPoint(3, 3))),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(target, &release);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(GetFocus(), edit);
  }
  DeleteObject(strip);
}

// A toolbar too narrow for its buttons shows the overflow button, its arrow drawn; one wide
// enough does not show it.
TEST_F(DlgTest, AToolbarNarrowerThanItsButtonsShowsTheOverflowArrow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ToolbarOverflowParent";
  RegisterClassA(&wc);
  const TBBUTTON buttons[] = {
      {0, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}, {1, 101, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
      {2, 102, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0}, {3, 103, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0},
  };
  HBITMAP strip = MakeStrip();
  // Builds a toolbar in a new window of the given width and returns its visible button without an
  // action, or null. WS_POPUP has no frame, so the whole width is client area. The window is left
  // open, which keeps the returned button usable by the caller.
  auto overflowButton = [&](int width) -> QToolButton* {
    HWND parent = CreateWindowExA(0, "ToolbarOverflowParent", "Toolbar", WS_POPUP | WS_VISIBLE, 20, 20, width, 60,
                                  nullptr, nullptr, nullptr, nullptr);
    created_.push_back(parent);
    HWND tb = CreateToolbarEx(parent, WS_VISIBLE, 50, 4, nullptr, reinterpret_cast<UINT_PTR>(strip), buttons, 4, 0, 0,
                              16, 15, sizeof(TBBUTTON));
    hv::test::PumpUntilIdle();
    hv::Control* control = hv::FindControl(tb);
    if (!control || !control->widget()) return nullptr;
    for (QToolButton* b : control->widget()->findChildren<QToolButton*>())
      if (!b->defaultAction() && b->isVisible()) return b;  // the buttons of the strip each have their action
    return nullptr;
  };
  EXPECT_EQ(overflowButton(300), nullptr);
  QToolButton* overflow = overflowButton(50);
  ASSERT_NE(overflow, nullptr);
  const QImage face = overflow->grab().toImage();
  int dark = 0;
  // Each pixel with a grey value below 100 adds one to the count.
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) dark += qGray(face.pixel(x, y)) < 100;
  EXPECT_GT(dark, 3) << "the arrow is drawn";
  DeleteObject(strip);
}

TEST_F(DlgTest, ImageListCutsBitmapsAndDrawsWithItsMask) {
  HBITMAP strip = MakeStrip();  // four 16x15 images: a coloured square on black
  HIMAGELIST list = ImageList_Create(16, 15, ILC_COLOR32 | ILC_MASK, 4, 4);
  ASSERT_NE(list, nullptr);
  // Black becomes the transparent colour. The 64-pixel strip is cut into 64 / 16 = 4 images, and
  // the result is the index of the first one added.
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(0, 0, 0)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 15);

  HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 20, 20);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, target);
  RECT all{0, 0, 20, 20};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // On a white ground a masked-out pixel stays white, so it can be told from a black one that was
  // drawn.
  FillRect(dc, &all, white);
  ASSERT_TRUE(ImageList_Draw(list, 2, dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 0, 200));      // the third image's square
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // its black corner is masked out
  EXPECT_FALSE(ImageList_Draw(list, 9, dc, 0, 0, ILD_NORMAL));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(white);
  DeleteObject(target);
  ReleaseDC(nullptr, screen);

  HWND parent = MakeLoggedWindow();
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 30, parent,
                            reinterpret_cast<HMENU>(9), nullptr, nullptr);
  ASSERT_NE(tb, nullptr);
  // The result is the previous image list; 0 means there was none.
  EXPECT_EQ(SendMessageA(tb, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)), 0);
  EXPECT_EQ(SendMessageA(tb, TB_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(list));
  // The toolbar goes before the list it uses. The list must then still exist for the first
  // ImageList_Destroy to succeed, which shows the toolbar did not destroy it.
  DestroyWindow(tb);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));  // a destroyed list is refused, not freed twice
  DeleteObject(strip);
}
