// Dialogs from templates: layout in dialog units, the dialog manager's keys, modal and
// modeless dialogs, and the item helpers.
#include <QApplication>

#include "platform/sys/ResourceLoaders.h"
#include "DlgSupport.h"

namespace {

// Gives the control's rectangle in its parent's client coordinates, the space MapDialogRect
// results are in. MapWindowPoints treats the RECT as two points, hence the count of 2, and nullptr
// means from screen coordinates.
RECT ChildRectInParent(HWND ctl) {
  RECT rc;
  GetWindowRect(ctl, &rc);
  MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

std::string ClassName(HWND h) {
  char buf[64] = {};
  GetClassNameA(h, buf, sizeof buf);
  return buf;
}

// Text beyond 255 characters would be cut to fit the buffer.
std::string Text(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

}  // namespace

TEST_F(DlgTest, TemplateIsLaidOutInDialogUnits) {
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), nullptr, RecordingProc, 1234);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  EXPECT_EQ(ClassName(dlg), "#32770");
  EXPECT_EQ(Text(dlg), "Sample Dialog");

  // WM_INITDIALOG carries the parameter and arrives after every control exists.
  ASSERT_FALSE(events.empty());
  // Other messages may be recorded ahead of WM_INITDIALOG, so it is searched for rather than
  // expected first.
  auto init = std::find_if(events.begin(), events.end(), [](const DlgEvent& e) { return e.msg == WM_INITDIALOG; });
  ASSERT_NE(init, events.end());
  EXPECT_EQ(init->lp, 1234);
  EXPECT_EQ(reinterpret_cast<HWND>(init->wp), GetDlgItem(dlg, 60102));  // the first tab stop

  LONG units = GetDialogBaseUnits();
  EXPECT_GT(LOWORD(units), 2);
  EXPECT_GT(HIWORD(units), 6);

  RECT client;
  GetClientRect(dlg, &client);
  // The template's size describes the client area, so it is compared with the client rectangle,
  // not the window's. MapDialogRect scales x by a quarter of the font's average character width
  // and y by an eighth of its height.
  RECT want{0, 0, 220, 150};
  MapDialogRect(dlg, &want);
  EXPECT_EQ(client.right, want.right);
  EXPECT_EQ(client.bottom, want.bottom);

  struct Case {
    int id;
    const char* cls;
    // Edges in dialog units, not position and size: {40, 7, 150, 19} is a control 110 wide and 12
    // high.
    RECT dlu;
  };
  const Case cases[] = {
      {60101, "Static", {7, 9, 37, 17}},     {60102, "Edit", {40, 7, 150, 19}},
      {60103, "Button", {40, 24, 110, 34}},  {60107, "ListBox", {124, 38, 212, 88}},
      {60109, "ScrollBar", {124, 92, 212, 102}}, {IDOK, "Button", {108, 128, 158, 142}},
  };
  for (const auto& c : cases) {
    HWND ctl = GetDlgItem(dlg, c.id);
    ASSERT_NE(ctl, nullptr) << c.id;
    EXPECT_EQ(ClassName(ctl), c.cls) << c.id;
    // MapDialogRect converts in place, so it works on a copy of the table entry.
    RECT px = c.dlu;
    MapDialogRect(dlg, &px);
    RECT got = ChildRectInParent(ctl);
    EXPECT_EQ(got.left, px.left) << c.id;
    EXPECT_EQ(got.top, px.top) << c.id;
    EXPECT_EQ(got.right, px.right) << c.id;
    EXPECT_EQ(got.bottom, px.bottom) << c.id;
  }
  // A drop-down combo box is as high as its selection field, not as its list.
  RECT combo = ChildRectInParent(GetDlgItem(dlg, 60108));
  // Just the height matters here: 60 units converted to pixels is the upper bound for the closed
  // combo box.
  RECT listPx{0, 0, 0, 60};
  MapDialogRect(dlg, &listPx);
  EXPECT_LT(combo.bottom - combo.top, listPx.bottom);
  EXPECT_GT(combo.bottom - combo.top, 10);
  // The default focus went to the first tab stop; the dialog's font reached the controls.
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 60102));
  EXPECT_EQ(SendDlgItemMessageA(dlg, 60102, WM_GETFONT, 0, 0), SendMessageA(dlg, WM_GETFONT, 0, 0));
  EXPECT_NE(SendMessageA(dlg, WM_GETFONT, 0, 0), 0);
}

TEST_F(DlgTest, ModelessDialogTakesKeysThroughIsDialogMessage) {
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60120), nullptr, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  EXPECT_TRUE(IsWindowVisible(dlg));
  HWND e1 = GetDlgItem(dlg, 60121), e2 = GetDlgItem(dlg, 60122);
  ASSERT_EQ(GetFocus(), e1);

  hv::test::TypeText(e1, "abc");
  PumpDialog(dlg);
  EXPECT_EQ(Text(e1), "abc");

  hv::test::Key(GetFocus(), Qt::Key_Tab);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), e2);
  hv::test::TypeText(e2, "Z");
  PumpDialog(dlg);
  EXPECT_EQ(Text(e2), "Z");
  EXPECT_EQ(Text(e1), "abc");  // the Tab went to the dialog manager, not into the text

  hv::test::Key(GetFocus(), Qt::Key_Tab);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  hv::test::Key(GetFocus(), Qt::Key_Backtab, Qt::ShiftModifier);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), e2);

  // Enter is the default button, Esc is IDCANCEL, whatever has the focus.
  events.clear();
  hv::test::Key(GetFocus(), Qt::Key_Return);
  PumpDialog(dlg);
  hv::test::Key(GetFocus(), Qt::Key_Escape);
  PumpDialog(dlg);
  std::vector<WPARAM> commands;
  for (const auto& e : events) {
    if (e.msg == WM_COMMAND) commands.push_back(e.wp);
  }
  // A fatal check, since the lines below index the vector. Exactly two entries also mean that
  // neither key made the edit send a command of its own.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0], MAKEWPARAM(IDOK, BN_CLICKED));
  EXPECT_EQ(commands[1], MAKEWPARAM(IDCANCEL, BN_CLICKED));
  EXPECT_EQ(Text(e2), "Z");

  // Enter on a focused push button presses that button.
  SetFocus(GetDlgItem(dlg, IDCANCEL));
  // Cleared after SetFocus, so that what Enter causes is counted and not the change of focus.
  events.clear();
  hv::test::Key(GetFocus(), Qt::Key_Return);
  PumpDialog(dlg);
  EXPECT_EQ(CommandsFor(IDCANCEL), std::vector<WORD>{BN_CLICKED});
  EXPECT_TRUE(CommandsFor(IDOK).empty());
}

namespace {

// The dialog procedures are plain callbacks, so they share state with the test through these
// globals. The flags start as TRUE and the result as 0, the opposite of what the test expects, so
// a procedure that did not run cannot pass unnoticed.
HWND g_owner = nullptr;
BOOL g_ownerEnabledInside = TRUE;
BOOL g_outerEnabledInsideInner = TRUE;
INT_PTR g_innerResult = 0;
HINSTANCE g_res = nullptr;

// Notes whether its owner is disabled, presses Esc on itself and ends with 7. That value differs
// from IDCANCEL, so the result must come from EndDialog here and not from the button id.
INT_PTR CALLBACK InnerProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Posted, so that WM_APP is handled in the modal loop, when the dialog is set up and has its
      // focus.
      PostMessageA(dlg, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      g_outerEnabledInsideInner = IsWindowEnabled(GetWindow(dlg, GW_OWNER));
      // The user presses Esc in the inner dialog.
      PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, 7);
      return TRUE;
    default:
      return FALSE;
  }
}

// Opens the inner dialog from within its own message handling, then types "done" and presses
// Enter. The Enter comes back as an IDOK command, which ends the dialog with 42.
INT_PTR CALLBACK OuterProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      EXPECT_EQ(lp, 99);
      PostMessageA(dlg, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      g_ownerEnabledInside = IsWindowEnabled(g_owner);
      // Does not return until the inner dialog has ended, so the next line sees whether this
      // dialog was enabled again.
      g_innerResult = DialogBoxParamA(g_res, MAKEINTRESOURCEA(60120), dlg, InnerProc, 0);
      EXPECT_TRUE(IsWindowEnabled(dlg));
      SetDlgItemTextA(dlg, 60102, "done");
      PostMessageA(GetDlgItem(dlg, 60102), WM_KEYDOWN, VK_RETURN, 0x001C0001);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        char buf[16] = {};
        GetDlgItemTextA(dlg, 60102, buf, sizeof buf);
        // The result is 42 only if the text set under WM_APP can still be read back; otherwise it
        // is 1, and the test fails on the value.
        EndDialog(dlg, std::string(buf) == "done" ? 42 : 1);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

TEST_F(DlgTest, ModalDialogsNestAndReturnTheirEndValue) {
  g_owner = MakeLoggedWindow();
  g_res = res_;
  ShowWindow(g_owner, SW_SHOW);
  ASSERT_TRUE(IsWindowEnabled(g_owner));
  INT_PTR r = DialogBoxParamA(res_, MAKEINTRESOURCEA(60100), g_owner, OuterProc, 99);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(g_innerResult, 7);
  EXPECT_FALSE(g_ownerEnabledInside);
  EXPECT_FALSE(g_outerEnabledInsideInner);
  EXPECT_TRUE(IsWindowEnabled(g_owner));
  // The search goes by class alone, so a dialog left open under any title would be found.
  EXPECT_EQ(FindWindowA("#32770", nullptr), nullptr);  // both dialogs are gone
  // A missing template fails cleanly.
  EXPECT_EQ(DialogBoxParamA(res_, MAKEINTRESOURCEA(60199), g_owner, OuterProc, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(g_owner));
}

TEST_F(DlgTest, ArrowsMoveInGroupsAndMnemonicsPickControls) {
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), nullptr, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND first = GetDlgItem(dlg, 60104), second = GetDlgItem(dlg, 60105), third = GetDlgItem(dlg, 60106);
  // CheckRadioButton changes the check marks and not the focus, which is why SetFocus follows.
  CheckRadioButton(dlg, 60104, 60106, 60104);
  SetFocus(first);
  hv::test::Key(first, Qt::Key_Down);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60105), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60104), BST_UNCHECKED);
  hv::test::Key(second, Qt::Key_Down);
  // Sent to the third button, where the key before it leaves the focus. The path is 60105 to 60106
  // and round to 60104.
  hv::test::Key(third, Qt::Key_Down);  // the group wraps around
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), first);

  // Tab leaves the group at the checked radio button's group and goes on to the list box.
  hv::test::Key(GetFocus(), Qt::Key_Tab);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 60107));

  // Alt+N: the label "&Name:" gives the focus to the edit after it; Alt+T checks "&Third".
  hv::test::Key(GetFocus(), Qt::Key_N, Qt::AltModifier, "n");
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 60102));
  // Drops earlier commands, so the single BN_CLICKED expected for 60106 belongs to Alt+T.
  events.clear();
  hv::test::Key(GetFocus(), Qt::Key_T, Qt::AltModifier, "t");
  PumpDialog(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60106), BST_CHECKED);
  EXPECT_EQ(CommandsFor(60106), std::vector<WORD>{BN_CLICKED});

  // F1 asks the dialog for help about the focused control.
  int helpId = 0;
  // The HELPINFO is read while the message is being handled and just the control id is kept. It is
  // 60106 because Alt+T moved the focus to that button.
  handler = [&helpId](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg == WM_HELP) helpId = reinterpret_cast<HELPINFO*>(lp)->iCtrlId;
    return msg == WM_HELP;
  };
  hv::test::Key(GetFocus(), Qt::Key_F1);
  PumpDialog(dlg);
  EXPECT_EQ(helpId, 60106);
}

TEST_F(DlgTest, ItemHelpers) {
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), nullptr, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  struct IntCase {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // The numbers sit on the limits: 4294967295 is the largest unsigned 32-bit value and one more
  // fails; 2147483648 is one past the largest signed value. Blanks around a number are accepted,
  // while a letter after it or a minus sign in an unsigned read is not.
  const IntCase cases[] = {
      {"42", FALSE, TRUE, 42},      {"  -17 ", TRUE, TRUE, static_cast<UINT>(-17)},
      {"-17", FALSE, FALSE, 0},     {"12a", TRUE, FALSE, 0},
      {"", TRUE, FALSE, 0},         {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
  };
  for (const auto& c : cases) {
    SetDlgItemTextA(dlg, 60102, c.text);
    // -1 is neither TRUE nor FALSE, so a call that left ok unwritten would fail the comparison.
    BOOL ok = -1;
    UINT v = GetDlgItemInt(dlg, 60102, &ok, c.isSigned);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // The value is passed as unsigned; TRUE has it read as signed, giving "-5" rather than
  // 4294967291.
  SetDlgItemInt(dlg, 60102, static_cast<UINT>(-5), TRUE);
  EXPECT_EQ(Text(GetDlgItem(dlg, 60102)), "-5");

  CheckDlgButton(dlg, 60103, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60103), BST_CHECKED);
  CheckRadioButton(dlg, 60104, 60106, 60105);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60104), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60105), BST_CHECKED);
  // Tab order is a ring: after the last stop, IDCANCEL, comes the first, the edit 60102, and going
  // backwards crosses the same join. The radio group closes in the same way, from 60106 to 60104.
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDCANCEL), FALSE), GetDlgItem(dlg, 60102));
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 60102), TRUE), GetDlgItem(dlg, IDCANCEL));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 60106), FALSE), GetDlgItem(dlg, 60104));
  // The low word is the default button's id and the high word says that there is one.
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // Button checks are sent as messages: nothing is reported to the dialog.
  EXPECT_TRUE(CommandsFor(60103).empty());
}

TEST_F(DlgTest, SampleDialogPicture) {
  HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(60100), nullptr, RecordingProc, 0);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  SetDlgItemTextA(dlg, 60102, "Ada Lovelace");
  CheckDlgButton(dlg, 60103, BST_CHECKED);
  CheckRadioButton(dlg, 60104, 60106, 60105);
  for (const char* s : {"Monday", "Tuesday", "Wednesday"}) SendDlgItemMessageA(dlg, 60107, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessageA(dlg, 60107, LB_SETCURSEL, 1, 0);
  SendDlgItemMessageA(dlg, 60108, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Weekly"));
  SendDlgItemMessageA(dlg, 60108, CB_SETCURSEL, 0, 0);
  ShowWindow(dlg, SW_SHOW);
  // The window must have been painted before it is grabbed.
  hv::test::PumpUntilIdle();
  QImage img = hv::test::GrabWindow(dlg);
  ASSERT_FALSE(img.isNull());
  SavePicture(img, "dlg_sample_dialog.png");
  // Something was drawn: the picture is not one flat colour.
  QRgb corner = img.pixel(1, 1);
  int differing = 0;
  // Samples one pixel in three in both directions, so more than 100 of the samples, not of the
  // whole picture, have to differ from the corner.
  for (int y = 0; y < img.height(); y += 3) {
    for (int x = 0; x < img.width(); x += 3) differing += img.pixel(x, y) != corner;
  }
  EXPECT_GT(differing, 100);
}
