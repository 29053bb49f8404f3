// Menus (states, editing, the menu bar and its messages, pop-ups), and message boxes.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QApplication>
#include <QMouseEvent>
#include <QWidgetAction>
#include <vector>

#include "WinTestFixture.h"
#include "platform/win/Controls.h"
#include "platform/win/MenuImpl.h"
#include "platform/win/MenuOwnerDraw.h"

namespace {

// When set, the owner greys item 100 of this pop-up on WM_INITMENUPOPUP; null turns that off.
// TearDown resets this and g_redrawBarOnInit, so a setting made for one test does not act on the
// menus of the next.
HMENU g_greyOnInit = nullptr;
HMENU g_redrawBarOnInit = nullptr;  // the pop-up whose item the owner greys on WM_INITMENU

// Logs the message before acting on it, so whatever the owner's own menu calls cause stands behind
// the message that led to them.
LRESULT MenuProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WinTest::Record(hwnd, msg, wp, lp);
  // The program brings the pop-up up to date as it opens.
  if (msg == WM_INITMENUPOPUP && g_greyOnInit) EnableMenuItem(g_greyOnInit, 100, MF_BYCOMMAND | MF_GRAYED);
  // Programs bring the whole bar up to date when a menu loop starts.
  if (msg == WM_INITMENU && g_redrawBarOnInit) {
    // The id is looked up in the pop-up itself; 102 is Exit in SampleBar, at position 3.
    EnableMenuItem(g_redrawBarOnInit, 102, MF_BYCOMMAND | MF_GRAYED);
    // This redraw runs while the pop-up is still being opened, which is the moment
    // APopupOpeningStaysOpenWhenItsOwnerRedrawsTheBar is about.
    DrawMenuBar(hwnd);
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class MenuTest : public WinTest {
 protected:
  // Makes a shown window of 300 by 200 overall, frame and bar included. The menu may be null, for
  // tests that only need an owner for a pop-up or a message box.
  HWND MakeMenuWindow(HMENU menu) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = MenuProc;
      wc.lpszClassName = "HvMenuTest";
      // The static flag keeps the class from being registered twice in one run, and stays false
      // after a failure so that the next call tries again.
      registered = RegisterClassA(&wc) != 0;
    }
    HWND h = CreateWindowExA(0, "HvMenuTest", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, menu,
                             nullptr, nullptr);
    created_.push_back(h);
    return h;
  }
  void TearDown() override {
    g_greyOnInit = nullptr;
    g_redrawBarOnInit = nullptr;
    WinTest::TearDown();
  }
  // Builds the bar that several tests count positions on: Open is 0, Save (greyed) 1, the
  // separator 2 and Exit 3. Once appended with MF_POPUP the pop-up belongs to the bar, so
  // destroying the bar destroys it too, unless it has been removed first.
  static HMENU SampleBar(HMENU* file) {
    HMENU bar = CreateMenu();
    *file = CreatePopupMenu();
    AppendMenuA(*file, MF_STRING, 100, "&Open");
    AppendMenuA(*file, MF_STRING | MF_GRAYED, 101, "&Save");
    AppendMenuA(*file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(*file, MF_STRING, 102, "E&xit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(*file), "&File");
    return bar;
  }
};

TEST_F(MenuTest, CheckedAndGreyedStatesReachTheShownMenu) {
  HMENU file;
  HMENU bar = SampleBar(&file);
  // CheckMenuItem returns the state from before the call, so the first call answers unchecked and
  // the second checked. The id is asked of the bar but lives in File: a search by command goes
  // down into the pop-ups.
  EXPECT_EQ(CheckMenuItem(bar, 100, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 100, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(bar, 100, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 4u);  // a pop-up reports its item count
  // An unknown id gives -1 from both calls. A zero would read as an item that is enabled and
  // unchecked.
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), static_cast<DWORD>(-1));
  HWND h = MakeMenuWindow(bar);
  ASSERT_EQ(GetMenu(h), bar);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_LT(rc.bottom, 200);  // the bar takes its height from the client area
  QMenuBar* qbar = hv::test::MenuBarOf(h);
  ASSERT_NE(qbar, nullptr);
  ASSERT_EQ(qbar->actions().size(), 1);
  EXPECT_EQ(qbar->actions()[0]->text(), QString("&File"));
  // Set just before the opening. Item 100 is enabled until then, so finding its action disabled
  // below shows that the shown menu takes in what the owner changes in WM_INITMENUPOPUP.
  g_greyOnInit = file;
  log.clear();
  QMenu* popup = hv::test::OpenMenuBarPopup(h, 0);
  ASSERT_NE(popup, nullptr);
  std::vector<UINT> msgs;
  for (const auto& m : log) msgs.push_back(m.msg);
  // The order is part of the contract: the owner hears of the whole menu before the single pop-up,
  // and can bring both up to date before anything is shown. The indexes into the log below rely on
  // these four being all that was logged.
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_MENUSELECT, WM_INITMENUPOPUP}));
  EXPECT_EQ(reinterpret_cast<HMENU>(log[1].wp), bar);
  // The bar's pop-up is reported highlighted, by its position on the bar.
  EXPECT_EQ(log[2].wp, MAKEWPARAM(0, MF_POPUP | MF_HILITE));
  EXPECT_EQ(reinterpret_cast<HMENU>(log[2].lp), bar);
  // WM_INITMENU carries the bar in wParam, WM_INITMENUPOPUP the pop-up that opens.
  EXPECT_EQ(reinterpret_cast<HMENU>(log[3].wp), file);
  auto actions = popup->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[0]->isChecked());
  EXPECT_FALSE(actions[0]->isEnabled());  // greyed by the program in WM_INITMENUPOPUP
  EXPECT_FALSE(actions[1]->isEnabled());
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_TRUE(actions[3]->isEnabled());
  EXPECT_FALSE(actions[3]->isChecked());
  log.clear();
  actions[3]->trigger();
  hv::test::PumpUntilIdle();
  bool command = false;
  // The log is scanned because other menu messages may surround the command. The high word is 0
  // for a menu choice; an accelerator would put 1 there.
  for (const auto& m : log) command |= m.msg == WM_COMMAND && m.wp == MAKEWPARAM(102, 0);
  EXPECT_TRUE(command);
}

// Commands are found through the bar, while positions count only within the menu that is passed.
// The handle used in each call therefore matters as much as the number.
TEST_F(MenuTest, EditingItemsTextsAndIds) {
  HMENU file;
  HMENU bar = SampleBar(&file);
  // Inserting at position 1 puts New between Open and Save, and the count goes from 4 to 5.
  EXPECT_TRUE(InsertMenuA(file, 1, MF_BYPOSITION | MF_STRING, 110, "&New"));
  EXPECT_EQ(GetMenuItemID(file, 1), 110u);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  // ModifyMenuA replaces the id along with the text, so from here on the entry answers to 111 and
  // no longer to 110.
  EXPECT_TRUE(ModifyMenuA(bar, 110, MF_BYCOMMAND | MF_STRING, 111, "Ne&w window"));
  char text[32];
  // The length counts the ampersand but not the terminating null: "Ne&w window" is 11 characters.
  EXPECT_EQ(GetMenuStringA(bar, 111, text, sizeof text, MF_BYCOMMAND), 11);
  EXPECT_STREQ(text, "Ne&w window");
  EXPECT_TRUE(DeleteMenu(bar, 111, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_FALSE(DeleteMenu(bar, 111, MF_BYCOMMAND));
  AppendMenuA(file, MF_STRING, 120, "A");
  AppendMenuA(file, MF_STRING, 121, "B");
  AppendMenuA(file, MF_STRING, 122, "C");
  // The call takes the first and last id of the group and then the one to check. It unchecks the
  // rest of the group, and marks 121 as a radio item as well as checked, which is read back
  // through fType and fState.
  EXPECT_TRUE(CheckMenuRadioItem(file, 120, 122, 121, MF_BYCOMMAND));
  EXPECT_FALSE(GetMenuState(file, 120, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(file, 121, MF_BYCOMMAND) & MF_CHECKED);
  MENUITEMINFOA info{};
  // cbSize has to be set before the call, and fMask names the fields to be filled in.
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE | MIIM_TYPE;
  EXPECT_TRUE(GetMenuItemInfoA(file, 121, FALSE, &info));
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  EXPECT_TRUE(info.fState & MFS_CHECKED);
  // Removing keeps the sub-menu alive; deleting destroys it.
  HMENU sub = GetSubMenu(bar, 0);
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));
  // Once removed, the pop-up is out of reach of DestroyMenu(bar) and has to be destroyed by
  // itself. A second destroy finds no menu behind the handle and returns FALSE.
  EXPECT_TRUE(DestroyMenu(sub));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(DestroyMenu(sub));
  DestroyMenu(bar);
}

TEST_F(MenuTest, TrackPopupMenuAnswersFromScript) {
  HWND h = MakeMenuWindow(nullptr);
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 300, "Cut");
  AppendMenuA(popup, MF_STRING | MF_GRAYED, 301, "Paste");
  log.clear();
  // A scripted answer serves one TrackPopupMenu call. The test scripts three and makes four calls,
  // and the last, left without an answer, counts as dismissed.
  hv::test::ScriptPopupMenu(300);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, 0, h, nullptr), 300);
  bool init = false, exit = false;
  for (const auto& m : log) {
    init |= m.msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(m.wp) == popup;
    exit |= m.msg == WM_EXITMENULOOP;
  }
  // Nothing is pumped in between, so both messages must have reached the owner before
  // TrackPopupMenu returned.
  EXPECT_TRUE(init && exit);
  hv::test::ScriptPopupMenu(301);  // a greyed item cannot be chosen
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, h, nullptr), 0);
  hv::test::ScriptPopupMenu(300);
  log.clear();
  // Without TPM_RETURNCMD the result only says that the call worked, and the chosen id comes as
  // WM_COMMAND, looked for after the pump.
  EXPECT_TRUE(TrackPopupMenu(popup, 0, 10, 10, 0, h, nullptr));
  hv::test::PumpUntilIdle();
  bool command = false;
  for (const auto& m : log) command |= m.msg == WM_COMMAND && LOWORD(m.wp) == 300;
  EXPECT_TRUE(command);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, h, nullptr), 0);  // nothing scripted: dismissed
  DestroyMenu(popup);
}

// Runs message boxes without anyone to click them. An answer comes from the script if the box has
// that button, otherwise from the box's default button.
TEST_F(MenuTest, ScriptedMessageBoxAnswers) {
  HWND h = MakeMenuWindow(nullptr);
  hv::test::ScriptMessageBox(IDNO);
  EXPECT_EQ(MessageBoxA(h, "Save changes?", "Halvern", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  // Without a scripted answer the default button answers.
  EXPECT_EQ(MessageBoxA(h, "Delete?", "Halvern", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(h, "Done", nullptr, MB_OK), IDOK);
  // An answer the box does not offer is not given.
  hv::test::ScriptMessageBox(IDRETRY);
  // OK and Cancel are the only buttons here, so IDRETRY is passed over and the first button, the
  // default, answers.
  EXPECT_EQ(MessageBoxA(h, "Go on?", "Halvern", MB_OKCANCEL), IDOK);
  const auto& calls = hv::test::MessageBoxCalls();
  // Boxes are recorded whether or not an answer was scripted, in call order: Save changes, Delete,
  // Done, Go on. Entry 2 is the one given a null caption, which is shown as "Error".
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].text, "Save changes?");
  EXPECT_EQ(calls[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(calls[2].caption, "Error");
  // The count is compared with its value just before, so beeps made earlier do not matter.
  int beeps = hv::test::BeepCount();
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

}  // namespace

namespace {

TEST_F(MenuTest, MenuLoopReportsSelectionAndItsEnd) {
  HMENU file;
  HMENU bar = SampleBar(&file);
  HWND h = MakeMenuWindow(bar);
  QMenu* popup = hv::test::OpenMenuBarPopup(h, 0);
  ASSERT_NE(popup, nullptr);
  log.clear();
  // The signal is emitted by hand in place of a pointer moving onto Open. For a plain item the low
  // word of WM_MENUSELECT is its id, here 100, whereas the bar's pop-up is reported by position.
  emit popup->actions()[0]->hovered();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().msg, static_cast<UINT>(WM_MENUSELECT));
  EXPECT_EQ(LOWORD(log.back().wp), 100);
  EXPECT_EQ(reinterpret_cast<HMENU>(log.back().lp), file);
  log.clear();
  emit popup->aboutToHide();
  hv::test::PumpUntilIdle();
  std::vector<UINT> msgs;
  for (const auto& m : log) {
    // WM_COMMAND is let through the filter so that its absence below means something: closing
    // without a choice sends no command.
    if (m.msg == WM_MENUSELECT || m.msg == WM_EXITMENULOOP || m.msg == WM_COMMAND) msgs.push_back(m.msg);
  }
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_MENUSELECT, WM_EXITMENULOOP}));
  // This reads the unfiltered log, so the closing WM_MENUSELECT has to be the very first message
  // after the hide.
  EXPECT_EQ(HIWORD(log[0].wp), 0xFFFF);  // the menu closed
}

TEST_F(MenuTest, APopupOpeningStaysOpenWhenItsOwnerRedrawsTheBar) {
  HMENU file;
  HMENU bar = SampleBar(&file);
  HWND h = MakeMenuWindow(bar);
  // Arms the owner: on WM_INITMENU it greys Exit and redraws the bar, all inside the
  // OpenMenuBarPopup call below.
  g_redrawBarOnInit = file;
  QMenuBar* qbar = hv::test::MenuBarOf(h);
  ASSERT_NE(qbar, nullptr);
  // A QPointer turns null when its object is deleted, so a redraw that threw the opening pop-up
  // away would fail the checks below and not leave a dangling pointer.
  QPointer<QMenu> popup = hv::test::OpenMenuBarPopup(h, 0);
  ASSERT_FALSE(popup.isNull());
  hv::test::PumpUntilIdle();
  // The pop-up being opened is the bar's pop-up still, with the owner's change in it.
  ASSERT_FALSE(popup.isNull());
  // It must be the same QMenu object, not an equal one built afresh.
  EXPECT_EQ(qbar->actions()[0]->menu(), popup.data());
  EXPECT_FALSE(popup->actions()[3]->isEnabled());  // Exit, greyed on WM_INITMENU
  emit popup->aboutToHide();
  hv::test::PumpUntilIdle();
  // A bar whose entries change is built anew.
  AppendMenuA(bar, MF_STRING, 200, "&Help");
  // The QMenuBar pointer fetched at the start is still used here: the entries are rebuilt inside
  // the same bar widget.
  DrawMenuBar(h);
  ASSERT_EQ(qbar->actions().size(), 2);
  EXPECT_EQ(qbar->actions()[1]->text(), QString("&Help"));
  ModifyMenuA(bar, 200, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 200, "&About");
  // No DrawMenuBar follows the ModifyMenuA, so the new text and the greying must reach the shown
  // bar by the change itself.
  EXPECT_EQ(qbar->actions()[1]->text(), QString("&About"));
  EXPECT_FALSE(qbar->actions()[1]->isEnabled());
}

}  // namespace

namespace {

// The owner of an owner-drawn pop-up: 30 by 12 for each entry, drawn red when selected and blue
// otherwise; it notes the entry and data of each draw.
std::vector<std::pair<UINT, ULONG_PTR>> g_drawn;
LRESULT CALLBACK OwnerDrawProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    // Other owner-drawn controls send the same message, so anything but a menu entry is answered
    // FALSE, as not handled.
    if (m->CtlType != ODT_MENU) return FALSE;
    m->itemWidth = 30;
    m->itemHeight = 12;
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (d->CtlType != ODT_MENU) return FALSE;
    g_drawn.emplace_back(d->itemID, d->itemData);
    HBRUSH b = CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    FillRect(d->hDC, &d->rcItem, b);
    // A brush is made for each draw and has to be deleted each time, or GDI objects pile up.
    DeleteObject(b);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

// Owner-drawn entries of a pop-up are measured and drawn by the owner (ODT_MENU, with the
// entry's data), and a click on one chooses it.
TEST_F(MenuTest, OwnerDrawnPopupEntriesAreMeasuredDrawnAndChosenThroughTheOwner) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerDrawProc;
  wc.lpszClassName = "HvMenuOwnerDraw";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "HvMenuOwnerDraw", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  created_.push_back(owner);
  HMENU popup = CreatePopupMenu();
  // With MF_OWNERDRAW the last argument is no string but a value kept with the entry; the 7 comes
  // back as itemData in WM_DRAWITEM.
  AppendMenuA(popup, MF_OWNERDRAW, 300, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(7)));
  AppendMenuA(popup, MF_STRING, 301, "Plain");
  g_drawn.clear();
  QMenu qm;
  // The Qt menu is filled directly and never opened, so no menu loop runs and the entry's widget
  // can be tested alone.
  hv::FillQtMenu(&qm, popup, owner, false);
  ASSERT_EQ(qm.actions().size(), 2);
  auto* drawn = qobject_cast<QWidgetAction*>(qm.actions().front());
  ASSERT_NE(drawn, nullptr);
  QWidget* item = drawn->defaultWidget();
  ASSERT_NE(item, nullptr);
  // The size comes from the owner's answer to WM_MEASUREITEM, 30 by 12.
  EXPECT_EQ(item->sizeHint(), QSize(30, 12));
  item->resize(item->sizeHint());
  // Grabbing renders the widget at its current size, hence the resize first. It should lead to a
  // single WM_DRAWITEM, unselected and therefore blue.
  const QImage picture = item->grab().toImage();
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn.front(), (std::pair<UINT, ULONG_PTR>{300, 7}));
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(0, 0, 255));
  // Empties any choice left from before, since taking a choice also resets it. The two calls after
  // the click show this: 300 first, then 0.
  hv::TakeOwnerDrawnChoice();
  // The release alone chooses the entry; no press is sent. The point (5, 5) lies inside the 30 by
  // 12 widget.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(item->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(item, &release);
  EXPECT_EQ(hv::TakeOwnerDrawnChoice(), 300u);
  EXPECT_EQ(hv::TakeOwnerDrawnChoice(), 0u);
  DestroyMenu(popup);
}
