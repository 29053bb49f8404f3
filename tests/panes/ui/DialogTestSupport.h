// The panes' dialogs under test: a calendar window for their state, and small drivers for the
// controls of a dialog a script finds while it runs modally.
#pragma once

#include "tests/calendar/CalendarTestSupport.h"

#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

#include <string>
#include <vector>

namespace dialogtest {

// A button click as the dialog sees it.
inline void Press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// A check box or radio set and its click told.
inline void Tick(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
  Press(dialog, id);
}
inline bool IsTicked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// A drop-down's line chosen by its text, with the selection change told.
inline void Choose(HWND dialog, int id, const std::string& text, bool listBox = false) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, listBox ? static_cast<UINT>(LB_FINDSTRINGEXACT) : static_cast<UINT>(CB_FINDSTRINGEXACT),
                                         static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(dialog, id, listBox ? static_cast<UINT>(LB_SETCURSEL) : static_cast<UINT>(CB_SETCURSEL), static_cast<WPARAM>(at), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, listBox ? static_cast<WORD>(LBN_SELCHANGE) : static_cast<WORD>(CBN_SELCHANGE)),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
inline std::string Text(HWND dialog, int id) {
  char text[4096] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}
// The texts of a list box or drop-down in order.
inline std::vector<std::string> Lines(HWND dialog, int id, bool listBox) {
  std::vector<std::string> out;
  const LRESULT count = SendDlgItemMessageA(dialog, id, listBox ? static_cast<UINT>(LB_GETCOUNT) : static_cast<UINT>(CB_GETCOUNT), 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendDlgItemMessageA(dialog, id, listBox ? static_cast<UINT>(LB_GETTEXT) : static_cast<UINT>(CB_GETLBTEXT), static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}
inline void Picture(HWND window, const std::string& name) {
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(hv::test::SavePng(hv::test::GrabWindow(window), name).empty()) << name;
}

}  // namespace dialogtest
