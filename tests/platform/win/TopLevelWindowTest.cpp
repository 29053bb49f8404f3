// Top-level windows as the desktop's window manager sees them: maximised and minimised states
// asked of it (the normal rectangle kept for the restore), the first size a window is told,
// dialog flags and owners, modal dialogs blocking their owner's input, placement over the
// owner, and check boxes painted on the dialog's colour.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "DlgSupport.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/ControlImpl.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace {

QWidget* WidgetOf(HWND h) {
  hv::Window* w = hv::FindWindowObj(h);
  return w ? w->widget.data() : nullptr;
}

RECT WindowRect(HWND h) {
  RECT rc{};
  GetWindowRect(h, &rc);
  return rc;
}

// What a modal dialog's procedure saw of its owner while the dialog was up.
struct ModalProbe {
  HWND owner = nullptr;
  bool dialogIsModalWidget = false;
  int ownerKeysWhileModal = -1;
  bool menuOpenedWhileModal = true;
};
ModalProbe g_probe;

int KeyDownsFor(HWND h);

// The owner's menu bar clicked and a key pressed as the desktop would deliver them.
void PokeOwner(HWND owner) {
  QWidget* ow = WidgetOf(owner);
  QTest::keyClick(ow->windowHandle(), Qt::Key_A);
  QMenuBar* bar = hv::test::MenuBarOf(owner);
  QPoint item = bar->actionGeometry(bar->actions().front()).center();
  QTest::mouseClick(ow->windowHandle(), Qt::LeftButton, {}, bar->mapTo(ow, item));
  hv::test::PumpUntilIdle();
}

INT_PTR CALLBACK ProbingProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    PostMessageA(dlg, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP) {
    g_probe.dialogIsModalWidget = QApplication::activeModalWidget() == WidgetOf(dlg);
    int before = KeyDownsFor(g_probe.owner);
    PokeOwner(g_probe.owner);
    g_probe.ownerKeysWhileModal = KeyDownsFor(g_probe.owner) - before;
    g_probe.menuOpenedWhileModal = QApplication::activePopupWidget() != nullptr;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EndDialog(dlg, 5);
    return TRUE;
  }
  return FALSE;
}

class WinTopLevel : public DlgTest {
 public:
  static int KeyDownsFor(HWND h) {
    int n = 0;
    for (const auto& m : log) n += m.hwnd == h && m.msg == WM_KEYDOWN;
    return n;
  }

 protected:
  HWND MakeOwnerWithMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HWND h = CreateWindowExA(0, LoggedClass(), "Owner", WS_OVERLAPPEDWINDOW, 100, 80, 600, 400, nullptr, bar, nullptr,
                             nullptr);
    created_.push_back(h);
    ShowWindow(h, SW_SHOW);
    hv::test::PumpUntilIdle();
    return h;
  }
};

int KeyDownsFor(HWND h) { return WinTopLevel::KeyDownsFor(h); }

TEST_F(WinTopLevel, MaximisingAsksTheWindowManagerAndKeepsTheNormalRectangle) {
  HWND h = MakeLoggedWindow(WS_OVERLAPPEDWINDOW, 300, 200);
  const RECT normal = WindowRect(h);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(WidgetOf(h)->isMaximized()) << "the maximised state was not asked of the window manager";
  EXPECT_TRUE(IsZoomed(h));
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_GT(client.right, 300);
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &normal));

  // Minimised from the maximised state, a restore maximises again.
  ShowWindow(h, SW_MINIMIZE);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(IsIconic(h));
  EXPECT_TRUE(WidgetOf(h)->isMinimized());
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.flags & WPF_RESTORETOMAXIMIZED, WPF_RESTORETOMAXIMIZED);
  ShowWindow(h, SW_RESTORE);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_FALSE(WidgetOf(h)->isMinimized());
  EXPECT_TRUE(WidgetOf(h)->isMaximized());

  // Restored from maximised: back on the normal rectangle.
  ShowWindow(h, SW_RESTORE);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_FALSE(WidgetOf(h)->isMaximized());
  RECT now = WindowRect(h);
  EXPECT_TRUE(EqualRect(&now, &normal));
}

// Made with WS_MAXIMIZE, a window is told the maximised size from its first WM_SIZE on (it is
// laid out once, not first at the rectangle given), and the rectangle given is where it restores.
TEST_F(WinTopLevel, AWindowMadeMaximisedIsSizedMaximisedFromTheStartAndRestoresToTheGivenRectangle) {
  log.clear();
  HWND h = CreateWindowExA(0, LoggedClass(), "Made maximised", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 40, 30, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  created_.push_back(h);
  const RECT given{40, 30, 340, 230};
  std::vector<int> widths;
  for (const auto& m : log) {
    if (m.hwnd == h && m.msg == WM_SIZE) widths.push_back(LOWORD(m.lp));
  }
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(widths.front(), GetSystemMetrics(SM_CXMAXIMIZED)) << "first laid out at the rectangle given";
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_SHOWMAXIMIZED);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(WidgetOf(h)->isMaximized());
  for (const auto& m : log) {
    if (m.hwnd == h && m.msg == WM_SIZE) {
      EXPECT_GT(LOWORD(m.lp), 300) << "laid out at the normal width";
    }
  }
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &given));
  ShowWindow(h, SW_RESTORE);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsZoomed(h));
  RECT now = WindowRect(h);
  EXPECT_TRUE(EqualRect(&now, &given));
}

TEST_F(WinTopLevel, StateChangesMadeByTheWindowManagerReachTheWindow) {
  HWND h = MakeLoggedWindow(WS_OVERLAPPEDWINDOW, 300, 200);
  ShowWindow(h, SW_SHOW);
  hv::test::PumpUntilIdle();
  log.clear();
  WidgetOf(h)->setWindowState(Qt::WindowMinimized);  // as the title bar's button does
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(IsIconic(h));
  auto sized = std::find_if(log.begin(), log.end(), [&](const LoggedMessage& m) { return m.hwnd == h && m.msg == WM_SIZE; });
  ASSERT_NE(sized, log.end());
  EXPECT_EQ(sized->wp, static_cast<WPARAM>(SIZE_MINIMIZED));
  WidgetOf(h)->setWindowState(Qt::WindowNoState);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsIconic(h));
}

TEST_F(WinTopLevel, FirstShowingTellsTheWindowItsClientSize) {
  HWND h = MakeLoggedWindow(WS_OVERLAPPEDWINDOW, 320, 240);
  log.clear();
  ShowWindow(h, SW_SHOWNORMAL);  // no state change, yet the first showing sends the size
  hv::test::PumpUntilIdle();
  RECT client{};
  GetClientRect(h, &client);
  std::vector<LPARAM> sizes;
  for (const auto& m : log) {
    if (m.hwnd == h && m.msg == WM_SIZE) sizes.push_back(m.lp);
  }
  ASSERT_FALSE(sizes.empty()) << "no WM_SIZE on the first showing";
  EXPECT_EQ(LOWORD(sizes.back()), client.right);
  EXPECT_EQ(HIWORD(sizes.back()), client.bottom);
}

TEST_F(WinTopLevel, DialogsAreOwnedDialogWindowsWithTheTitleButtonsTheirStyleNames) {
  HWND owner = MakeOwnerWithMenu();
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), owner, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  hv::test::PumpUntilIdle();
  QWidget* w = WidgetOf(dlg);
  EXPECT_EQ(w->windowType(), Qt::Dialog);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  ASSERT_NE(w->windowHandle(), nullptr);
  EXPECT_EQ(w->windowHandle()->transientParent(), WidgetOf(owner)->windowHandle()) << "not transient for its owner";
  EXPECT_EQ(w->windowModality(), Qt::NonModal) << "a modeless dialog is not modal";

  // Flags follow the style: a main window has both buttons, a dialog that asks has one.
  EXPECT_EQ(hv::TopLevelFlags("Main", WS_OVERLAPPEDWINDOW, 0) & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(hv::TopLevelFlags("Main", WS_OVERLAPPEDWINDOW, 0) & Qt::WindowMaximizeButtonHint);
  Qt::WindowFlags minOnly = hv::TopLevelFlags(WC_DIALOG, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0);
  EXPECT_TRUE(minOnly & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(minOnly & Qt::WindowMaximizeButtonHint);
}

TEST_F(WinTopLevel, ATopmostWindowStaysAboveOthersUntilItIsPlacedNotTopmost) {
  HWND owner = MakeOwnerWithMenu();
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), owner, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(GetWindowLongA(dlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(WidgetOf(dlg)->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(IsWindowVisible(dlg)) << "changing the hint must not hide the window";
  SetWindowPos(dlg, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(GetWindowLongA(dlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(WidgetOf(dlg)->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(IsWindowVisible(dlg));
}

// A window that takes no focus (a splash box) shows without taking the activation, asks the
// window manager for none, and the desktop activating it leaves the active window as it was.
TEST_F(WinTopLevel, AWindowThatTakesNoFocusLeavesTheActiveWindowAlone) {
  HWND owner = MakeOwnerWithMenu();
  ASSERT_EQ(GetActiveWindow(), owner);
  HWND box = CreateWindowExA(WS_EX_NOACTIVATE, LoggedClass(), "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  created_.push_back(box);
  SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_TRUE(WidgetOf(box)->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(WidgetOf(box)->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  WidgetOf(box)->activateWindow();
  hv::test::PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(WinTopLevel, ModalDialogBlocksItsOwnersKeysAndMenuBar) {
  HWND owner = MakeOwnerWithMenu();
  g_probe = ModalProbe{};
  g_probe.owner = owner;
  // Outside a modal dialog the same input reaches the owner and opens its menu.
  int before = KeyDownsFor(owner);
  PokeOwner(owner);
  ASSERT_GT(KeyDownsFor(owner) - before, 0) << "the probe cannot reach the owner at all";
  ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the probe cannot open the menu";
  QApplication::activePopupWidget()->close();
  hv::test::PumpUntilIdle();

  EXPECT_EQ(DialogBoxParamA(res_, MAKEINTRESOURCEA(60100), owner, ProbingProc, 0), 5);
  EXPECT_TRUE(g_probe.dialogIsModalWidget);
  EXPECT_EQ(g_probe.ownerKeysWhileModal, 0) << "the owner took keys while the modal dialog was up";
  EXPECT_FALSE(g_probe.menuOpenedWhileModal) << "the owner's menu opened while the modal dialog was up";
}

TEST_F(WinTopLevel, DialogsArePlacedOverTheirOwnerAsTheTemplateSays) {
  HWND owner = MakeOwnerWithMenu();
  auto tpl = sys::LoadDialogTemplate(res_, 60100);
  ASSERT_TRUE(tpl);
  // Without DS_CENTER: the template's position, from the owner's client area.
  HWND placed = hv::CreateDialogFromTemplate(res_, *tpl, owner, RecordingProc, 0);
  ASSERT_NE(placed, nullptr);
  created_.push_back(placed);
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  RECT r = WindowRect(placed);
  QSize bu = hv::DialogBaseUnits(placed);
  EXPECT_EQ(r.left, origin.x + (tpl->x * bu.width() + 2) / 4);
  EXPECT_EQ(r.top, origin.y + (tpl->y * bu.height() + 4) / 8);

  // DS_CENTER: centred on the owner.
  sys::DialogTemplate centred = *tpl;
  centred.style |= DS_CENTER;
  HWND dlg = hv::CreateDialogFromTemplate(res_, centred, owner, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  RECT o = WindowRect(owner), d = WindowRect(dlg);
  EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
  EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
}

TEST_F(WinTopLevel, CheckBoxesAndRadiosPaintOnTheDialogsColour) {
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), nullptr, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  hv::test::PumpUntilIdle();
  const QColor face(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                    GetBValue(GetSysColor(COLOR_BTNFACE)));
  for (int id : {60103, 60104, 60105, 60106}) {
    QImage img = hv::test::GrabWindow(GetDlgItem(dlg, id));
    ASSERT_FALSE(img.isNull()) << id;
    // The far right of the control holds no text: it is the dialog's colour, top to bottom.
    for (int y = 0; y < img.height(); ++y) {
      EXPECT_EQ(img.pixelColor(img.width() - 2, y), face) << "control " << id << " row " << y;
    }
    // The indicator is whole: its left column is not cut by the control's edge.
    bool edgeTouched = false;
    QColor edge;
    for (int y = 0; y < img.height(); ++y) {
      if (img.pixelColor(0, y) != face) edgeTouched = true, edge = img.pixelColor(0, y);
    }
    EXPECT_FALSE(edgeTouched) << "the indicator of " << id << " is clipped on the left: " << edge.name().toStdString();
  }
  // Grouped radios: the same step from one to the next.
  RECT a = WindowRect(GetDlgItem(dlg, 60104)), b = WindowRect(GetDlgItem(dlg, 60105)), c = WindowRect(GetDlgItem(dlg, 60106));
  EXPECT_NEAR(b.top - a.top, c.top - b.top, 1);
}

}  // namespace

namespace {

TEST_F(WinTopLevel, DrawingOnAHiddenWindowSurvivesAResizeBeforeItIsShown) {
  HWND h = MakeLoggedWindow(WS_OVERLAPPEDWINDOW, 120, 100);  // never shown
  HDC dc = GetDC(h);
  RECT red{0, 0, 40, 30};
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &red, brush);
  DeleteObject(brush);
  ReleaseDC(h, dc);
  SetWindowPos(h, nullptr, 0, 0, 300, 260, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(h, &client);
  QImage img = hv::test::GrabClient(h);
  ASSERT_EQ(img.size(), QSize(client.right, client.bottom));
  EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 0, 0)) << "the drawing was lost in the resize";
  EXPECT_EQ(img.pixelColor(client.right - 5, client.bottom - 5), QColor(255, 255, 255));
}

}  // namespace

namespace {

TEST_F(WinTopLevel, CheckBoxesTakeTheColourTheDialogAnswers) {
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  handler = [green](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    return msg == WM_CTLCOLORSTATIC ? reinterpret_cast<INT_PTR>(green) : 0;
  };
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), nullptr, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  hv::test::PumpUntilIdle();
  for (int id : {60103, 60105}) {
    QImage img = hv::test::GrabWindow(GetDlgItem(dlg, id));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() / 2), QColor(0, 128, 0)) << id;
  }
  handler = nullptr;
  DestroyWindow(dlg);
  DeleteObject(green);
}

}  // namespace
