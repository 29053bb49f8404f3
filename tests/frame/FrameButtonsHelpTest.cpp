// The organiser frame's bitmap buttons (press, drag off and on, release) and help: F1 on a
// highlighted menu item, F1 in a dialog, the dialogs' help button and help mode.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/OrganiserFrame.h"
#include "frame/SetupFlags.h"
#include "frame/Views.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Cursors.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace frametest {
namespace {


// Drives the organiser frame with mouse messages, menu selections and key events, and judges it by
// painted pixels, the current view and the help pages it asks for. The button tests draw first,
// because the button rectangles follow the last drawing, and then probe single pixels. The help
// tests swap the URL opener for one that records into a shared list, so an expected topic is
// compared with what was really opened. Help mode is entered with command 900 and ends with a
// second 900 or with the first command it explains.
LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Invalidates and paints at once, then empties the message queue, so the grabbed image holds the
// finished drawing. Checks of what a message handler drew by itself use GrabClient directly
// instead, since a repaint would hide a missing draw.
QImage Repainted(HWND w)
{
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    return hv::test::GrabClient(w);
}

// The mask drops the alpha byte, leaving 0xRRGGBB to compare with plain colour literals.
unsigned Rgb(const QImage& image, int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; }

TEST_F(FrameTest, FrameButtonsShowBitmapsAndSwitchOnlyOnReleaseInside)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    ASSERT_EQ(frame::CurrentViewId(), 303);
    HWND view = frame::CurrentViewWindow();
    ASSERT_TRUE(view);
    // A fixed window size comes before the repaint: the rectangles read below must belong to the
    // size on screen.
    MoveWindow(frame::Frame().mainWindow, 0, 0, 900, 640, TRUE);
    QImage image = Repainted(view);
    const RECT calendar = frame::FrameButtonRects()[0];
    ASSERT_FALSE(IsRectEmpty(&calendar));
    // The calendar button's bitmap is drawn (its red face, below the clock's date box), and the
    // drop target's transparent corner shows the frame colour, not the magenta key colour.
    EXPECT_EQ(Rgb(image, calendar.left + 5, calendar.bottom - 5), 0xD66050u);
    // The pixel just left of a button is the probe for its state throughout this test: frame
    // colour when it is up, another colour when it is drawn pressed.
    EXPECT_EQ(Rgb(image, calendar.left - 1, calendar.top + 10), 0xFFFBF0u);  // not pressed
    const RECT notepad = frame::FrameButtonRects()[3];
    EXPECT_NE(Rgb(image, notepad.left - 1, notepad.top + 10), 0xFFFBF0u);  // the current view's: pressed
    RECT client;
    GetClientRect(view, &client);
    const int dropX = frame::FrameButtonRects()[0].left + 6, dropY = client.bottom - 62;
    // The hit area starts by one pixel inside the corner, while the corner pixel itself still
    // shows the frame colour.
    EXPECT_TRUE(frame::PointOnDropTarget(dropX + 1, dropY + 1));
    EXPECT_EQ(Rgb(image, dropX, dropY), 0xFFFBF0u);
    EXPECT_FALSE(hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "frame-buttons.png").empty());

    // Press: drawn pressed at once, nothing switched yet.
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(calendar)));
    EXPECT_EQ(frame::PressedFrameButton(), 0);
    EXPECT_NE(Rgb(hv::test::GrabClient(view), calendar.left - 1, calendar.top + 10), 0xFFFBF0u);
    // Dragged off: the pressed look goes; back on: it returns.
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(POINT{calendar.left - 200, calendar.top}));
    // Pressed and hovered are separate states: dragging off clears the hovered button, and
    // dragging back restores it without a new press.
    EXPECT_EQ(frame::HoveredFrameButton(), frame::kNoButton);
    EXPECT_EQ(Rgb(hv::test::GrabClient(view), calendar.left - 1, calendar.top + 10), 0xFFFBF0u);
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(Centre(calendar)));
    EXPECT_EQ(frame::HoveredFrameButton(), 0);
    EXPECT_NE(Rgb(hv::test::GrabClient(view), calendar.left - 1, calendar.top + 10), 0xFFFBF0u);
    // Released off the button: nothing switches.
    SendMessageA(view, WM_LBUTTONUP, 0, At(POINT{calendar.left - 200, calendar.top}));
    // The queue is emptied before the view is checked, so a switch that was only posted would have
    // happened by now.
    hv::test::PumpUntilIdle();
    EXPECT_EQ(frame::PressedFrameButton(), frame::kNoButton);
    EXPECT_EQ(frame::CurrentViewId(), 303);
    // Pressed and released inside: the calendar view comes.
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(calendar)));
    SendMessageA(view, WM_LBUTTONUP, 0, At(Centre(calendar)));
    hv::test::PumpUntilIdle();
    EXPECT_TRUE(frame::IsAnyCalendarView()) << frame::CurrentViewId();
}

// Draws the frame into made-up rectangles with different setup flags and checks which parts can be
// hit. The window keeps its size: the rectangle passed to the drawing call alone decides the
// layout.
TEST_F(FrameTest, FrameStyleAndHeightDecideButtonsAndDropTarget)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    HWND view = frame::CurrentViewWindow();
    struct Case { DWORD flags; int height; bool buttons; bool drop; int firstLeft; };
    // With the column on the right the first button starts at 900 - 5 - 49 = 846, so the drop
    // target is probed at x 854 and y 610; on the left it starts at 8 and the probe is x 16. In
    // the 300-high case the probe is at y 270 and must miss.
    const Case cases[] = {
        {0x000, 640, true, true, 900 - 5 - 49},   // column on the right
        {0x400, 640, true, true, 57 - 49},        // column on the left
        {0x800, 640, false, false, 0},            // no column: nothing to hit
        {0x000, 300, true, false, 900 - 5 - 49},  // too short for the drop target
    };
    // The flags belong to the whole application. They are put back after the loop, which uses only
    // EXPECT checks, so a failing row still reaches the restore.
    const DWORD saved = frame::ApplicationSetupFlags();
    for (const Case& c : cases) {
        frame::SetApplicationSetupFlags(c.flags);
        HDC dc = GetDC(view);
        frame::DrawOrganiserFrame(dc, RECT{0, 0, 900, c.height}, 0);
        ReleaseDC(view, dc);
        const RECT first = frame::FrameButtonRects()[0];
        EXPECT_EQ(!IsRectEmpty(&first), c.buttons) << c.flags;
        if (c.buttons) {
            EXPECT_EQ(first.left, c.firstLeft) << c.flags;
        }
        const int dropX = c.firstLeft + 8, dropY = c.height - 30;
        EXPECT_EQ(frame::PointOnDropTarget(dropX, dropY) != 0, c.drop) << c.flags << " " << c.height;
    }
    frame::SetApplicationSetupFlags(saved);
}

TEST_F(FrameTest, DropTargetHighlightDrawsOnlyOnChange)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    HWND view = frame::CurrentViewWindow();
    MoveWindow(frame::Frame().mainWindow, 0, 0, 900, 640, TRUE);
    Repainted(view);
    RECT client;
    GetClientRect(view, &client);
    const POINT p{frame::FrameButtonRects()[0].left + 12, client.bottom - 30};  // inside the tray
    HDC dc = GetDC(view);
    const unsigned plain = Rgb(hv::test::GrabClient(view), p.x, p.y);
    frame::HighlightDropTarget(dc);
    const unsigned lit = Rgb(hv::test::GrabClient(view), p.x, p.y);
    EXPECT_NE(lit, plain);
    // A small blue patch over the lit target shows whether the next call draws: a redraw would
    // paint over it. After the clear, the plain colour must be back in its place.
    frame::FillRectColor(dc, p.x - 1, p.y - 1, p.x + 2, p.y + 2, RGB(0, 0, 255));
    frame::HighlightDropTarget(dc);  // already lit: draws nothing
    EXPECT_EQ(Rgb(hv::test::GrabClient(view), p.x, p.y), 0x0000FFu);
    frame::ClearDropTargetHighlight(dc);
    EXPECT_EQ(Rgb(hv::test::GrabClient(view), p.x, p.y), plain);
    ReleaseDC(view, dc);
}

// A list inside a function lets the opener, a lambda with no captures, and the tests share it. It
// lives on from test to test, so SetUp has to empty it.
std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}

// Replaces the URL opener for each test, so no browser starts and the requested address is kept.
// The null opener in TearDown takes the recording one out before the base fixture shuts down.
class HelpTest : public FrameTest {
 protected:
  void SetUp() override
  {
    FrameTest::SetUp();
    Opened().clear();
    frame::SetUrlOpener([](const std::string& url) {
      Opened().push_back(url);
      return true;
    });
  }
  void TearDown() override
  {
    frame::SetUrlOpener(nullptr);
    FrameTest::TearDown();
  }
  // Expected addresses come from the same function the frame offers, so these comparisons check
  // the topic number only. The address form is pinned separately at the end of the first help
  // test.
  static std::string Topic(UINT n) { return frame::HelpTopicUrl(n); }
};

TEST_F(HelpTest, F1OnAHighlightedMenuItemOpensItsTopic)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    HMENU bar = GetMenu(main);
    struct Case { UINT item; UINT flags; bool shift; std::string expected; };
    // Expected is the address opened on release, with an empty string meaning that nothing opens.
    // Item 801 shows that the topic can differ from the command number.
    const std::vector<Case> cases = {
        {102, 0, false, Topic(102)},           // File Open: its own topic
        {801, 0, false, Topic(26015)},         // Help contents item
        {102, 0, true, ""},                    // Shift+F1 does nothing
        {2500, MF_SYSMENU, false, Topic(2500)},
        {61536, MF_SYSMENU, false, ""},        // another system-menu item: nothing
        {0, MF_SEPARATOR, false, ""},
    };
    for (const Case& c : cases) {
        Opened().clear();
        // The item goes in the low word and the flags in the high word; this message tells the
        // frame which item F1 is about, so it must precede the key.
        SendMessageA(main, WM_MENUSELECT, MAKEWPARAM(c.item, c.flags), reinterpret_cast<LPARAM>(bar));
        frame::HandleF1State(main, 2, true, c.shift);   // F1 down: latched only
        EXPECT_TRUE(Opened().empty());
        frame::HandleF1State(main, 2, false, c.shift);  // released
        // An empty expectation becomes an empty list, not a list with one empty address: no call
        // to the opener is allowed.
        const std::vector<std::string> expected =
            c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(Opened(), expected) << c.item;
        EXPECT_FALSE(frame::IsHelpMode());
    }
    EXPECT_NE(Topic(102).find("help/index.html#topic-102"), std::string::npos) << Topic(102);
}

// The main window's menu-bar pop-up that holds a command, opened on screen as a click would,
// with the command's item highlighted when asked.
QMenu* OpenMenuWithItem(HWND main, UINT command, QAction** item, bool highlight = true)
{
    HMENU bar = GetMenu(main);
    // Counts places on the Qt bar, which has no entry for a separator. With a menu, a separator
    // and a menu at Windows positions 0, 1 and 2, the last is number 1 on the Qt bar.
    int onQtBar = 0;
    for (int pos = 0; pos < GetMenuItemCount(bar); ++pos) {
        HMENU sub = GetSubMenu(bar, pos);
        if (!sub && GetMenuItemID(bar, pos) == 0) continue;  // a separator: not on the Qt bar
        bool holds = false;
        // A bar entry with no pop-up has a null sub; testing it first skips the loop and leaves
        // holds false.
        for (int i = 0; sub && i < GetMenuItemCount(sub); ++i) holds |= GetMenuItemID(sub, i) == command;
        if (holds) {
            QMenu* menu = hv::test::OpenMenuBarPopup(main, onQtBar);
            if (!menu) return nullptr;
            // popup returns while the menu stays open, so the test can go on to send it keys.
            menu->popup(QPoint(0, 20));
            hv::test::PumpUntilIdle();
            // The Qt action carries the command number in its data. If none matches, the caller's
            // pointer is left as it was, which is why callers start it at null and check it.
            for (QAction* a : menu->actions())
                if (a->data().toUInt() == command) *item = a;
            if (*item && highlight) menu->setActiveAction(*item);
            return menu;
        }
        ++onQtBar;
    }
    return nullptr;
}

// Delivers the event straight to the widget, whatever has the keyboard focus, and then lets any
// work it posted finish before returning.
void SendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(to, &e);
    hv::test::PumpUntilIdle();
}

TEST_F(HelpTest, F1InTheOpenMenuOfTheRunningProgramOpensTheHighlightedItemsTopic)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    const int view = frame::CurrentViewId();
    // Picks a view that is not the current one, so a command that ran by mistake would show as a
    // changed view.
    const UINT command = view == 303 ? 302 : 303;  // switches the view, unless help takes it
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+F1" : "F1");
        Opened().clear();
        QAction* item = nullptr;
        QMenu* menu = OpenMenuWithItem(main, command, &item);
        ASSERT_TRUE(menu && item && menu->isVisible());
        int triggered = 0;
        // Counts activations of the item itself: F1 must open help without choosing it.
        QObject::connect(item, &QAction::triggered, [&triggered] { ++triggered; });
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        if (shift) SendKey(menu, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        SendKey(menu, QEvent::KeyPress, Qt::Key_F1, mods);
        EXPECT_TRUE(Opened().empty());  // only the release shows help
        SendKey(menu, QEvent::KeyRelease, Qt::Key_F1, mods);
        if (shift) SendKey(menu, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        const std::vector<std::string> expected =
            shift ? std::vector<std::string>{} : std::vector<std::string>{Topic(command)};
        EXPECT_EQ(Opened(), expected);
        EXPECT_FALSE(frame::IsHelpMode());
        EXPECT_EQ(triggered, 0);
        menu->hide();
        // Handles what closing the menu may have posted before the view is compared with the one
        // at the start.
        hv::test::PumpUntilIdle();
        EXPECT_EQ(frame::CurrentViewId(), view);  // the command itself did not run
    }
    // Opened again with nothing highlighted, F1 is about the pop-up, not the item of before.
    Opened().clear();
    QAction* item = nullptr;
    QMenu* menu = OpenMenuWithItem(main, command, &item, false);
    ASSERT_TRUE(menu && item);
    EXPECT_NE(frame::MenuHelpItem(), static_cast<int>(command));
    SendKey(menu, QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    SendKey(menu, QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    // F1 may open a topic for the pop-up here, so the check is only that the earlier item's topic
    // is absent, not that the list is empty.
    EXPECT_TRUE(std::find(Opened().begin(), Opened().end(), Topic(command)) == Opened().end());
    menu->hide();
    hv::test::PumpUntilIdle();
}

TEST_F(HelpTest, HelpModeShowsTheHelpCursorOverTheWindowAndItsViewUntilItEnds)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    HWND view = frame::CurrentViewWindow();
    ASSERT_TRUE(view && view != main);
    // The expected picture and hot spot are read from the resource library, so the test follows
    // the art if it changes.
    auto png = sys::LoadImageResource(frame::Frame().resources, sys::ResourceKind::Cursor, RID_CURSOR(100));
    ASSERT_TRUE(png);
    QImage help;
    ASSERT_TRUE(help.loadFromData(png->png.data(), static_cast<int>(png->png.size()), "PNG"));
    // Both sides of the comparison are brought to one pixel format, so only the picture can make
    // them differ.
    help = help.convertToFormat(QImage::Format_ARGB32);
    // Moves the mouse over the window before reading the widget's cursor, since the cursor is
    // chosen in answer to mouse movement.
    auto shownOver = [](HWND w) {
        hv::test::Mouse(w, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton);
        hv::test::PumpUntilIdle();
        return hv::FindWindowObj(w)->widget->cursor();
    };
    Command(900);
    ASSERT_TRUE(frame::IsHelpMode());
    for (HWND w : {view, main}) {
        const QCursor cursor = shownOver(w);  // the window's own WM_SETCURSOR has had its say
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << (w == view ? "view" : "main window");
        EXPECT_EQ(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), help);
        EXPECT_EQ(cursor.hotSpot(), QPoint(png->hotX, png->hotY));
    }
    Command(900);  // leaves help mode
    ASSERT_FALSE(frame::IsHelpMode());
    // Both windows are asked again, so a help cursor left behind on either one would be found.
    for (HWND w : {view, main}) EXPECT_EQ(shownOver(w).shape(), Qt::ArrowCursor);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    // Its neighbour in the library, the copy-drag cursor, is loaded at start-up.
    auto copy = sys::LoadImageResource(frame::Frame().resources, sys::ResourceKind::Cursor, RID_CURSOR(101));
    ASSERT_TRUE(copy);
    QImage copyImage;
    ASSERT_TRUE(copyImage.loadFromData(copy->png.data(), static_cast<int>(copy->png.size()), "PNG"));
    EXPECT_EQ(hv::IconImage(frame::Frame().copyCursor).convertToFormat(QImage::Format_ARGB32),
              copyImage.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(HelpTest, DialogHelpButtonAndF1InADialogOpenTheDialogsTopic)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    WNDCLASSA wc{};
    wc.lpszClassName = "HelpTestDialog";
    // The topic number 4400 is named only in this procedure, so both the help button and F1 must
    // get it from here. Other commands, such as IDOK, make DialogHelpCommand return false and go
    // on to the default handling.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND && frame::DialogHelpCommand(w, 4400)) return 0;
        return DefWindowProcA(h, m, w, l);
    };
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "HelpTestDialog", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Opened().empty());
    SendMessageA(dialog, WM_COMMAND, frame::kDialogHelpButton, 0);
    EXPECT_EQ(Opened(), std::vector<std::string>{Topic(4400)});
    Opened().clear();
    // The code passed here is 0, where the menu test passes 2. As there, the press and the release
    // are two calls.
    frame::HandleF1State(dialog, 0, true, false);
    frame::HandleF1State(dialog, 0, false, false);
    EXPECT_EQ(Opened(), std::vector<std::string>{Topic(4400)});
    Opened().clear();
    frame::HandleF1State(dialog, 0, true, true);
    frame::HandleF1State(dialog, 0, false, true);  // Shift+F1: nothing
    EXPECT_TRUE(Opened().empty());
    DestroyWindow(dialog);
}

TEST_F(HelpTest, F1InARealDialogPressesItsHelpButton)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // Result 7 is returned only from the help branch, which tells an F1 that reached the help
    // button from a dialog closed by Cancel.
    auto proc = [](HWND dlg, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            HWND edit = GetDlgItem(dlg, 100);
            // The focus is set by hand, and FALSE is returned so that the dialog manager does not
            // move it to its own first control.
            SetFocus(edit);
            // F1 is posted ahead of Cancel and so is handled first. If it is lost, Cancel ends the
            // dialog with IDCANCEL and the test fails instead of hanging.
            PostMessageA(edit, WM_KEYDOWN, VK_F1, 0);
            PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);  // ends the dialog when F1 went nowhere
            return FALSE;
        }
        if (m == WM_COMMAND && frame::DialogHelpCommand(w, 8005)) {
            EndDialog(dlg, 7);
            return TRUE;
        }
        if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) EndDialog(dlg, IDCANCEL);
        return FALSE;
    };
    const INT_PTR result = frame::RunModalDialog(frame::Frame().resources, MAKEINTRESOURCEA(60000),
                                                 frame::Frame().mainWindow, proc);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Opened(), std::vector<std::string>{Topic(8005)});
}

TEST_F(HelpTest, HelpModeShowsTheCommandsTopicInsteadOfRunningIt)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(900);
    ASSERT_TRUE(frame::IsHelpMode());
    Command(102);  // Open: its help, no file dialog
    EXPECT_EQ(Opened(), std::vector<std::string>{Topic(102)});
    // One explained command ends help mode, so the 307 that follows runs as usual and brings the
    // week view.
    EXPECT_FALSE(frame::IsHelpMode());
    EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
    Command(307);
    ASSERT_TRUE(frame::IsWeekView());
    Opened().clear();
    Command(900);
    Command(2029);
    // The topic is looked up, not taken from the command number: command 2029 opens topic 2030.
    EXPECT_EQ(Opened(), std::vector<std::string>{Topic(2030)});
    EXPECT_EQ(frame::CommandHelpContext(2103), 202u);
    EXPECT_EQ(frame::NotepadHelpContext(26055), 4008u);
    // A result of 0 is the lookup's answer for a number it has no topic for.
    EXPECT_EQ(frame::CalendarHelpContext(2999), 0u);
}

}  // namespace
}  // namespace frametest
