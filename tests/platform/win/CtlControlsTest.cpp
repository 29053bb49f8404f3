// The standard controls answering their messages and reporting to their parent.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"
#include "DlgSupport.h"

namespace {

std::string Text(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// Makes a modeless dialog from the resource with this number, so the call returns at once and the
// test drives the controls itself. The messages its procedure records are what the tests read back
// through events and CommandsFor.
HWND MakeDialog(HINSTANCE res, int id) {
  return CreateDialogParamA(res, MAKEINTRESOURCEA(static_cast<WORD>(id)), nullptr, DlgTest::RecordingProc, 0);
}

}  // namespace

// The class is looked up without regard to case, and GetClassNameA gives the name as it was
// registered: asked for as EDIT, reported as Edit.
TEST_F(DlgTest, ControlClassesExistWithoutADialog) {
  HWND parent = MakeLoggedWindow();
  HWND edit = CreateWindowExA(0, "EDIT", "x", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent,
                              reinterpret_cast<HMENU>(5), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Text(edit), "x");
  char cls[32] = {};
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
}

// Follows one edit through changes made by the program: setting the whole text starts afresh with
// no modified mark and nothing to undo, while EM_REPLACESEL acts like typing and reports to the
// parent.
TEST_F(DlgTest, EditSelectionReplaceAndUndo) {
  HWND dlg = MakeDialog(res_, 60100);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND edit = GetDlgItem(dlg, 60102);
  SetWindowTextA(edit, "Hello world");
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  SendMessageA(edit, EM_SETSEL, 6, 11);
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 6u);
  EXPECT_EQ(b, 11u);
  events.clear();
  // TRUE asks for a change that can be undone; EM_UNDO below relies on it.
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
  EXPECT_EQ(Text(edit), "Hello there");
  auto codes = CommandsFor(60102);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_CHANGE), codes.end());
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  // The replaced text started at 6 and the new word is five bytes long, so the caret is left at
  // 11.
  EXPECT_EQ(LOWORD(SendMessageA(edit, EM_GETSEL, 0, 0)), 11);
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), "Hello world");

  // Positions are bytes of the program's text: "é" is two.
  SetWindowTextA(edit, "caf\xc3\xa9 bar");
  // The word bar starts at 6: three letters, two bytes for the accented one, one space. An end of
  // -1 means to the end of the text.
  SendMessageA(edit, EM_SETSEL, 6, -1);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("X"));
  EXPECT_EQ(Text(edit), "caf\xc3\xa9 X");
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 7);

  // The limit cuts what does not fit and says so.
  SetWindowTextA(edit, "abc");
  // Three of five bytes are used, so of defg only de fits.
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  SendMessageA(edit, EM_SETSEL, 3, 3);
  events.clear();
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("defg"));
  EXPECT_EQ(Text(edit), "abcde");
  codes = CommandsFor(60102);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
  events.clear();
  SetFocus(edit);
  hv::test::TypeText(edit, "z");
  PumpDialog(dlg);
  EXPECT_EQ(Text(edit), "abcde");
  // The whole list is compared, so a refused key must not report EN_CHANGE either.
  EXPECT_EQ(CommandsFor(60102), std::vector<WORD>{EN_MAXTEXT});
}

TEST_F(DlgTest, MultiLineEditCountsLinesWithCrLf) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND edit = GetDlgItem(dlg, 60133);
  SetWindowTextA(edit, "first\r\nsecond\r\nz");
  EXPECT_EQ(Text(edit), "first\r\nsecond\r\nz");
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 2, 0), 15);
  // EM_LINELENGTH takes a position, not a line number: 8 lies inside second, which has six bytes.
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 8, 0), 6);
  EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 15, 0), 2);
  // EM_GETLINE reads the room in the buffer from its first word and adds no closing zero.
  // Announcing 15 of the 16 zeroed bytes keeps one for the end.
  char line[16] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line - 1;
  EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
  EXPECT_STREQ(line, "second");
  // Enter in a multi-line edit with ES_WANTRETURN makes a new line, not the default button.
  SetFocus(edit);
  // The caret stands behind first and before its line break, so Enter leaves an empty line after
  // it.
  SendMessageA(edit, EM_SETSEL, 5, 5);
  events.clear();
  hv::test::Key(edit, Qt::Key_Return, Qt::NoModifier, "\r");
  PumpDialog(dlg);
  EXPECT_EQ(Text(edit), "first\r\n\r\nsecond\r\nz");
  EXPECT_TRUE(CommandsFor(IDOK).empty());
}

namespace {

// The edit's own procedure, returned by SetWindowLongPtrA. NoDigits hands on to it, so it must be
// set before the edit gets its next message.
WNDPROC g_editProc = nullptr;
std::vector<UINT> g_subclassSaw;

// Notes every message, swallows typed digits by returning 0 and passes the rest to the edit's own
// procedure, without which the edit would neither draw nor take text.
LRESULT CALLBACK NoDigits(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  g_subclassSaw.push_back(msg);
  if (msg == WM_CHAR && wp >= '0' && wp <= '9') return 0;
  return CallWindowProcA(g_editProc, hwnd, msg, wp, lp);
}

}  // namespace

TEST_F(DlgTest, SubclassedEditSeesTypedKeysFirst) {
  HWND dlg = MakeDialog(res_, 60120);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND edit = GetDlgItem(dlg, 60121);
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoDigits)));
  g_subclassSaw.clear();
  SetFocus(edit);
  // Typing has to arrive as key messages through the replaced procedure; text put straight into
  // the control would keep the 1 and the 2.
  hv::test::TypeText(edit, "a1b2");
  PumpDialog(dlg);
  EXPECT_EQ(Text(edit), "ab");
  EXPECT_NE(std::find(g_subclassSaw.begin(), g_subclassSaw.end(), WM_KEYDOWN), g_subclassSaw.end());
}

TEST_F(DlgTest, ListBoxSelectionSortingAndItemData) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND list = GetDlgItem(dlg, 60132);
  for (int i = 0; i < 5; ++i) {
    std::string s = "item " + std::to_string(i);
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    EXPECT_EQ(at, i);
    // The data differs from the index, so mixing up the two would show.
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), 1000 + i);
  }
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 3, 0), 1003);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), LB_ERR);  // not for a multiple-selection list
  events.clear();
  SendMessageA(list, LB_SETSEL, TRUE, 1);
  SendMessageA(list, LB_SETSEL, TRUE, 3);
  EXPECT_TRUE(CommandsFor(60132).empty());  // the program's own changes are not reported
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
  int sel[8] = {};
  ASSERT_EQ(SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(sel)), 2);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 3);

  // A click gives the list the focus, adds an item to the selection and is reported.
  RECT rc;
  SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&rc));
  hv::test::Click(list, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
  PumpDialog(dlg);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 4, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(CommandsFor(60132), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));

  // Deleting an item with data tells the parent.
  events.clear();
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 4);
  auto del = std::find_if(events.begin(), events.end(), [](const DlgEvent& e) { return e.msg == WM_DELETEITEM; });
  EXPECT_NE(del, events.end());

  // A sorted list box keeps its items in order, without regard to case.
  HWND sorted = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, 0, 0, 80, 80, dlg,
                                reinterpret_cast<HMENU>(77), nullptr, nullptr);
  ASSERT_NE(sorted, nullptr);
  for (const char* s : {"pear", "Apple", "banana", "apricot"}) SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  const char* order[] = {"Apple", "apricot", "banana", "pear"};
  for (int i = 0; i < 4; ++i) {
    char buf[32] = {};
    EXPECT_EQ(SendMessageA(sorted, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf)),
              static_cast<LRESULT>(strlen(order[i])));
    EXPECT_STREQ(buf, order[i]);
  }
  // The search matches beginnings, ignores case and starts behind the given index: -1 looks from
  // the top and finds Apple at 0, while 0 goes on to apricot at 1.
  EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AP")), 0);
  EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);
  EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PEAR")), 3);
  EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pea")), LB_ERR);
  EXPECT_EQ(SendMessageA(sorted, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")), 2);
  EXPECT_EQ(SendMessageA(sorted, LB_GETCURSEL, 0, 0), 2);
}

// The colour of each item is kept as its item data, handed back in WM_DRAWITEM and painted there;
// the test then looks for it in a picture of the window.
TEST_F(DlgTest, OwnerDrawnListBoxPaintsItsItems) {
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  // The handler has to be in place before the dialog is made, because the item height can be asked
  // for while the list is being created.
  handler = [](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (d->CtlType != ODT_LISTBOX) return FALSE;
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(d->itemData));
      FillRect(d->hDC, &d->rcItem, b);
      DeleteObject(b);
      return TRUE;
    }
    return FALSE;
  };
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND list = GetDlgItem(dlg, 60131);
  for (COLORREF c : colours) SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(c));  // no strings: data
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), static_cast<LRESULT>(colours[1]));
  ShowWindow(dlg, SW_SHOW);
  // Painting waits for the message loop, so the picture is taken only after the loop has run dry.
  hv::test::PumpUntilIdle();
  QImage img = hv::test::GrabWindow(list);
  ASSERT_FALSE(img.isNull());
  for (int i = 0; i < 3; ++i) {
    RECT rc;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(rc.bottom - rc.top, 20);
    POINT mid{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // The grab covers the window; the client area starts inside its border.
    RECT win, client{0, 0, 0, 0};
    GetWindowRect(list, &win);
    ClientToScreen(list, reinterpret_cast<POINT*>(&client));
    // Item rectangles are in client coordinates, the picture in window coordinates. With a border
    // of 2, client point (10, 10) is pixel (12, 12).
    QColor got = img.pixelColor(mid.x + client.left - win.left, mid.y + client.top - win.top);
    EXPECT_EQ(got, QColor(GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]))) << i;
  }
}

TEST_F(DlgTest, ComboDropDownListSelectionChange) {
  HWND dlg = MakeDialog(res_, 60100);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND combo = GetDlgItem(dlg, 60108);
  for (const char* s : {"Daily", "Weekly", "Monthly"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);  // adding items selects none
  SendMessageA(combo, CB_SETITEMDATA, 2, 31);
  events.clear();
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_TRUE(CommandsFor(60108).empty());
  EXPECT_EQ(Text(combo), "Daily");
  SetFocus(combo);
  events.clear();
  hv::test::Key(combo, Qt::Key_Down);
  hv::test::Key(combo, Qt::Key_Down);
  PumpDialog(dlg);
  // From Daily at 0, two steps down lead to Monthly at 2, with one notification for each step.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), 31);
  auto codes = CommandsFor(60108);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 2);
  char buf[32] = {};
  SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "Weekly");
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("monthly")), 2);
}

// A scroll bar only tells its parent where the user drags; the position is the program's to
// change. The dialog here never answers, so the bar must stay at 20 during the drag and after it.
TEST_F(DlgTest, ScrollBarReportsThumbTrackingAndStaysWhereTheProgramPutsIt) {
  HWND dlg = MakeDialog(res_, 60100);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND bar = GetDlgItem(dlg, 60109);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 20, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 20);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  si.nPos = 500;  // past the end: kept at the last position a page allows
  si.fMask = SIF_POS;
  // The last position is the maximum less the page plus one: 100 - 10 + 1 = 91.
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 91);

  SetScrollPos(bar, SB_CTL, 20, TRUE);
  // The drag needs the Qt widget behind the window handle, as the place of the thumb has to be
  // asked of its style.
  auto* qbar = qobject_cast<QScrollBar*>(hv::FindControl(bar)->widget());
  ASSERT_NE(qbar, nullptr);
  // The option repeats the bar's range, value and page, from which the style works out the thumb's
  // rectangle; the press has to land on the thumb to start a drag.
  QStyleOptionSlider opt;
  opt.initFrom(qbar);
  opt.orientation = Qt::Horizontal;
  opt.minimum = qbar->minimum();
  opt.maximum = qbar->maximum();
  opt.sliderPosition = qbar->sliderPosition();
  opt.sliderValue = qbar->value();
  opt.pageStep = qbar->pageStep();
  opt.singleStep = qbar->singleStep();
  QRect thumb = qbar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, qbar);
  ASSERT_TRUE(thumb.isValid());
  events.clear();
  QPoint start = thumb.center();
  hv::test::Mouse(bar, QEvent::MouseButtonPress, start);
  PumpDialog(dlg);
  for (int dx : {10, 20, 30}) {
    // A move names no button of its own, but the left one must be listed as held, or the bar would
    // not take it for a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), QPointF(qbar->mapToGlobal(start + QPoint(dx, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(qbar, &move);
    PumpDialog(dlg);
  }
  // nTrackPos follows the thumb during the drag, while nPos is the position the program last set.
  SCROLLINFO track{sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, SB_CTL, &track);
  EXPECT_GT(track.nTrackPos, 20);
  EXPECT_EQ(track.nPos, 20);  // the program has not moved it
  hv::test::Mouse(bar, QEvent::MouseButtonRelease, start + QPoint(30, 0));
  PumpDialog(dlg);
  std::vector<WORD> codes;
  int lastTrack = 0;
  for (const auto& e : events) {
    if (e.msg != WM_HSCROLL) continue;
    EXPECT_EQ(reinterpret_cast<HWND>(e.lp), bar);
    codes.push_back(LOWORD(e.wp));
    if (LOWORD(e.wp) == SB_THUMBTRACK) {
      // The drag goes to the right, so no tracked position may be lower than the one before.
      EXPECT_GE(static_cast<int>(HIWORD(e.wp)), lastTrack);
      lastTrack = HIWORD(e.wp);
    }
  }
  ASSERT_GE(codes.size(), 3u);
  // Tracking comes first; the release brings the final position and then the end of the scrolling,
  // in that order.
  EXPECT_EQ(codes.front(), SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  EXPECT_GT(lastTrack, 20);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

TEST_F(DlgTest, ButtonsCheckAndClick) {
  HWND dlg = MakeDialog(res_, 60100);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND check = GetDlgItem(dlg, 60103);
  events.clear();
  SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(CommandsFor(60103), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
  // A click on an auto radio button clears the others of its group only.
  CheckDlgButton(dlg, 60103, BST_CHECKED);
  // 60104 and 60106 share a group, so the second click clears the first button; the check box is
  // outside that group and keeps its mark.
  SendDlgItemMessageA(dlg, 60104, BM_CLICK, 0, 0);
  SendDlgItemMessageA(dlg, 60106, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60104), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60106), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60103), BST_CHECKED);
  // A disabled button ignores BM_CLICK.
  EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
  events.clear();
  SendDlgItemMessageA(dlg, IDOK, BM_CLICK, 0, 0);
  EXPECT_TRUE(CommandsFor(IDOK).empty());
}

TEST_F(DlgTest, WindowScrollBarsKeepTheProgramsValues) {
  HWND w = MakeLoggedWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 10, 45, 0};
  // Here the last position is 50 - 10 + 1 = 41, so the 45 asked for is cut back.
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 41);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 41);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  // Unlike SetScrollInfo, SetScrollPos returns the position before the change.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 3, TRUE), 41);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 3);
  // Starting from 7 shows that the failed call still sets the position to 0.
  SCROLLINFO none{sizeof none, SIF_POS, 0, 0, 0, 7, 0};
  EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &none));  // no horizontal bar was ever set
  EXPECT_EQ(none.nPos, 0);
}

// The parent paints the button when asked by WM_DRAWITEM and notes the state it was given; a click
// is reported as for an ordinary button.
TEST_F(DlgTest, OwnerDrawnButtonIsPaintedByItsParentAndClicks) {
  UINT drawnState = 0xFFFF;
  handler = [&drawnState](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg != WM_DRAWITEM) return FALSE;
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    drawnState = d->itemState;
    HBRUSH b = CreateSolidBrush(RGB(0, 200, 200));
    FillRect(d->hDC, &d->rcItem, b);
    DeleteObject(b);
    return TRUE;
  };
  HWND dlg = MakeDialog(res_, 60120);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND btn = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 4, 4, 40, 20, dlg,
                             reinterpret_cast<HMENU>(77), nullptr, nullptr);
  ASSERT_NE(btn, nullptr);
  EnableWindow(btn, FALSE);
  // The state reaches the handler only with a paint request, so the loop has to run before the
  // check.
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(drawnState & ODS_DISABLED);
  EnableWindow(btn, TRUE);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(drawnState & ODS_DISABLED);
  EXPECT_EQ(hv::test::GrabClient(btn).pixelColor(10, 10), QColor(0, 200, 200));
  events.clear();
  hv::test::Click(btn, QPoint(10, 10));
  PumpDialog(dlg);
  EXPECT_EQ(CommandsFor(77), std::vector<WORD>{BN_CLICKED});
}

TEST_F(DlgTest, UpDownStepsItsBuddyWithinTheRange) {
  HWND dlg = MakeDialog(res_, 60120);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND edit = GetDlgItem(dlg, 60122);
  HWND spin = CreateWindowExA(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 16, 20,
                              dlg, reinterpret_cast<HMENU>(88), nullptr, nullptr);
  ASSERT_NE(spin, nullptr);
  // The buddy has to be set before the position, for UDS_SETBUDDYINT writes each new position into
  // the buddy's text.
  SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageA(spin, UDM_SETRANGE32, 1, 3);
  SendMessageA(spin, UDM_SETPOS32, 0, 2);
  EXPECT_EQ(Text(edit), "2");
  RECT er, sr;
  GetWindowRect(edit, &er);
  GetWindowRect(spin, &sr);
  EXPECT_EQ(sr.left, er.right);  // the arrows sit at the buddy's right
  int deltas = 0;
  handler = [&deltas](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == UDN_DELTAPOS) ++deltas;
    // FALSE lets the step go ahead; a non-zero answer to UDN_DELTAPOS would stop it.
    return FALSE;
  };
  events.clear();
  RECT rc;
  GetClientRect(spin, &rc);
  // A quarter of the way down lies in the upper arrow, which raises the value.
  QPoint upArrow(rc.right / 2, rc.bottom / 4);
  for (int i = 0; i < 3; ++i) hv::test::Click(spin, upArrow);
  PumpDialog(dlg);
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 3);  // held at the top: no wrap
  EXPECT_EQ(Text(edit), "3");
  EXPECT_EQ(deltas, 3);  // asked each time, moved only once
  int scrolls = 0;
  // The clicks start from 2 with a top of 3: the first one moves, the other two are held. Only a
  // real move sends WM_VSCROLL, so one is counted.
  for (const auto& e : events) scrolls += e.msg == WM_VSCROLL && LOWORD(e.wp) == SB_THUMBPOSITION;
  EXPECT_EQ(scrolls, 1);
  SetWindowTextA(edit, "1");
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1);  // typed text is read back
}
