// A drop-down combo box's text field is an edit window of its own (child 1001): programs find
// it, subclass it and give it the focus; the box passes its text messages on to it and reports
// the edit's changes and focus as its own notifications; dialogs tab through the box as one
// control.
#include <algorithm>

#include "platform/win/ControlImpl.h"
#include "DlgSupport.h"

namespace {

std::string Text(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

HWND MakeDialog(HINSTANCE res, int id) {
  return CreateDialogParamA(res, MAKEINTRESOURCEA(static_cast<WORD>(id)), nullptr, DlgTest::RecordingProc, 0);
}

WNDPROC g_editProc = nullptr;
std::vector<UINT> g_saw;
HWND g_lostFocus = reinterpret_cast<HWND>(-1);

// Keeps upper-case letters out and notes what reached the edit.
LRESULT CALLBACK NoCapitals(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  g_saw.push_back(msg);
  if (msg == WM_SETFOCUS) g_lostFocus = reinterpret_cast<HWND>(wp);
  if (msg == WM_CHAR && wp >= 'A' && wp <= 'Z') return 0;
  return CallWindowProcA(g_editProc, hwnd, msg, wp, lp);
}

constexpr int kEdit = 60133, kCombo = 60134;

}  // namespace

TEST_F(DlgTest, ADropDownComboHasItsOwnEditButADropDownListHasNone) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND edit = GetDlgItem(combo, 1001);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetWindow(combo, GW_CHILD), edit);
  EXPECT_EQ(GetParent(edit), combo);
  EXPECT_EQ(GetDlgCtrlID(edit), 1001);
  char cls[32] = {};
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STRCASEEQ(cls, "Edit");
  // The edit lies inside the box's client area.
  RECT box, field;
  GetWindowRect(combo, &box);
  GetWindowRect(edit, &field);
  EXPECT_GE(field.left, box.left);
  EXPECT_LE(field.right, box.right);
  EXPECT_GT(field.right - field.left, (box.right - box.left) / 2);

  HWND other = MakeDialog(res_, 60100);
  ASSERT_NE(other, nullptr);
  created_.push_back(other);
  EXPECT_EQ(GetWindow(GetDlgItem(other, 60108), GW_CHILD), nullptr);
}

TEST_F(DlgTest, TheBoxPassesItsTextAndSelectionToTheEdit) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND edit = GetDlgItem(combo, 1001);
  for (const char* s : {"Pear", "Apple", "Fig"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  events.clear();
  SetWindowTextA(combo, "typed");
  EXPECT_EQ(Text(edit), "typed");
  EXPECT_EQ(Text(combo), "typed");
  EXPECT_TRUE(CommandsFor(kCombo).empty()) << "text set by the program is not reported";
  SetWindowTextA(edit, "direct");
  EXPECT_EQ(Text(combo), "direct");
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(edit), "Fig");
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(LOWORD(SendMessageA(combo, CB_GETEDITSEL, 0, 0)), 1);
  SendMessageA(combo, CB_LIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(Text(edit), "");
  EnableWindow(combo, FALSE);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EnableWindow(combo, TRUE);
  EXPECT_TRUE(IsWindowEnabled(edit));
}

TEST_F(DlgTest, TypingReachesTheSubclassedEditAndTheBoxReportsTheChange) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND edit = GetDlgItem(combo, 1001);
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoCapitals)));
  g_saw.clear();
  SetFocus(GetDlgItem(dlg, kEdit));
  PumpDialog(dlg);
  // Focus given straight to the edit tells it which window lost the focus.
  SetFocus(edit);
  EXPECT_EQ(g_lostFocus, GetDlgItem(dlg, kEdit));
  events.clear();
  hv::test::TypeText(edit, "aBc");
  PumpDialog(dlg);
  EXPECT_EQ(Text(combo), "ac");
  EXPECT_NE(std::find(g_saw.begin(), g_saw.end(), WM_KEYDOWN), g_saw.end());
  EXPECT_NE(std::find(g_saw.begin(), g_saw.end(), WM_CHAR), g_saw.end());
  const auto codes = CommandsFor(kCombo);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITUPDATE), 2);
  // Keys sent to the box itself go on to its edit.
  g_saw.clear();
  SendMessageA(combo, WM_CHAR, 'd', 1);
  EXPECT_EQ(Text(combo), "acd");
  EXPECT_NE(std::find(g_saw.begin(), g_saw.end(), WM_CHAR), g_saw.end());
  SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

TEST_F(DlgTest, TheBoxHandsItsFocusToTheEditAndReportsFocusOnce) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND edit = GetDlgItem(combo, 1001);
  SetWindowTextA(combo, "whole");
  SetFocus(GetDlgItem(dlg, kEdit));
  PumpDialog(dlg);
  events.clear();
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  DWORD a = 9, b = 9;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 5u) << "the box's text is selected when it takes the focus";
  SetFocus(edit);  // within the box: nothing new to report
  auto codes = CommandsFor(kCombo);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SETFOCUS), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_KILLFOCUS), 0);
  SetFocus(GetDlgItem(dlg, IDOK));
  codes = CommandsFor(kCombo);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_KILLFOCUS), 1);
}

// Tab and Shift+Tab pass through the box as one control, from its edit and into it.
TEST_F(DlgTest, TabOrderPassesThroughTheBoxAsOneControl) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND edit = GetDlgItem(combo, 1001);
  SetFocus(GetDlgItem(dlg, kEdit));
  PumpDialog(dlg);
  hv::test::Key(GetDlgItem(dlg, kEdit), Qt::Key_Tab);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, FALSE), GetDlgItem(dlg, IDOK));
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, TRUE), GetDlgItem(dlg, kEdit));
  hv::test::Key(edit, Qt::Key_Tab);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  hv::test::Key(GetDlgItem(dlg, IDOK), Qt::Key_Backtab, Qt::ShiftModifier);
  PumpDialog(dlg);
  EXPECT_EQ(GetFocus(), edit);
  // Enter in the edit presses the default button.
  events.clear();
  hv::test::Key(edit, Qt::Key_Return, Qt::NoModifier, "\r");
  PumpDialog(dlg);
  EXPECT_FALSE(CommandsFor(IDOK).empty());
}

// Up and Down in the edit step through the list: the item shows in the edit and the parent
// hears of the change.
TEST_F(DlgTest, ArrowsInTheEditStepThroughTheList) {
  HWND dlg = MakeDialog(res_, 60130);
  ASSERT_NE(dlg, nullptr);
  created_.push_back(dlg);
  ShowWindow(dlg, SW_SHOW);
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND edit = GetDlgItem(combo, 1001);
  for (const char* s : {"Pear", "Apple", "Fig"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(edit);
  events.clear();
  hv::test::Key(edit, Qt::Key_Down);
  hv::test::Key(edit, Qt::Key_Down);
  PumpDialog(dlg);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(edit), "Fig");
  auto codes = CommandsFor(kCombo);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 2);
  hv::test::Key(edit, Qt::Key_Up);
  PumpDialog(dlg);
  EXPECT_EQ(Text(combo), "Apple");
  EXPECT_EQ(GetFocus(), edit);
}
