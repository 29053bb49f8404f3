// The tab control: items, quiet selection by message, and a click that the parent may refuse.
#include "platform/win/CommCtrl.h"
#include "DlgSupport.h"

namespace {

// Each tab carries lParam 100 + i beside its caption, so a test can still tell the tabs apart once
// their indexes shift: "Address" starts at index 1 with 101 and keeps 101 after index 0 is
// deleted. The child id 90 is the one the tests pass to NotifyCodes.
HWND MakeTabs(HWND parent) {
  HWND tab = CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent,
                             reinterpret_cast<HMENU>(90), nullptr, nullptr);
  const char* names[] = {"General", "Address", "Notes"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(names[i]);
    item.lParam = 100 + i;
    EXPECT_EQ(TabCtrl_InsertItem(tab, i, &item), i);
  }
  return tab;
}

class TabTest : public DlgTest {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use dlg_ and tab_
  // without checking them.
  void SetUp() override {
    DlgTest::SetUp();
    dlg_ = CreateDialogParamA(res_, MAKEINTRESOURCEA(60120), nullptr, RecordingProc, 0);
    ASSERT_NE(dlg_, nullptr);
    created_.push_back(dlg_);
    tab_ = MakeTabs(dlg_);
    ASSERT_NE(tab_, nullptr);
  }
  HWND dlg_ = nullptr, tab_ = nullptr;
};

}  // namespace

TEST_F(TabTest, ItemsAndQuietSelection) {
  HWND tab = tab_;
  EXPECT_EQ(TabCtrl_GetItemCount(tab), 3);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);
  events.clear();
  // TCM_SETCURSEL returns the previous selection, here 0. Index 7 is past the last tab, so it
  // gives -1 and the selection stays at 2.
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 2), 0);
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 7), -1);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
  EXPECT_TRUE(NotifyCodes(WM_NOTIFY, 90).empty());  // no notification for a selection by message

  char buf[32] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = buf;
  // The size counts the terminating zero: 5 leaves room for four characters.
  item.cchTextMax = 5;
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(buf, "Addr");  // cut to the buffer
  EXPECT_EQ(item.lParam, 101);
  // With TCIF_TEXT alone the set replaces the caption and leaves lParam, which is checked as 101
  // again after the deletion below.
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>("Home");
  SendMessageA(tab, TCM_SETITEM, 1, reinterpret_cast<LPARAM>(&item));
  // pszText still points at the literal "Home"; it must go back to the writable buffer before the
  // control fills it.
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(buf, "Home");

  // The display area lies inside the window rectangle and converts back exactly.
  RECT rc{0, 0, 300, 200};
  TabCtrl_AdjustRect(tab, FALSE, &rc);
  RECT first{};
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
  EXPECT_GE(rc.top, first.bottom);
  EXPECT_GT(rc.left, 0);
  EXPECT_LT(rc.right, 300);
  TabCtrl_AdjustRect(tab, TRUE, &rc);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, 300);

  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(TabCtrl_GetItemCount(tab), 2);
  item.mask = TCIF_PARAM;
  SendMessageA(tab, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, 101);  // the item data moved with its tab
  EXPECT_FALSE(SendMessageA(tab, TCM_DELETEITEM, 5, 0));
  SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(TabCtrl_GetItemCount(tab), 0);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), -1);
}

TEST_F(TabTest, ClickAsksTheParentWhichMayRefuse) {
  HWND dlg = dlg_, tab = tab_;
  ShowWindow(dlg, SW_SHOW);
  PumpDialog(dlg);
  bool refuse = true;
  std::vector<UINT> seen;
  // The handler captures refuse and seen by reference, so changing them below alters what the same
  // handler does for the second click.
  handler = [&](HWND d, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg != WM_NOTIFY) return FALSE;
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (nm->hwndFrom != tab) return FALSE;
    seen.push_back(nm->code);
    if (nm->code == TCN_SELCHANGING) {
      // Returning TRUE from a dialog procedure just says the message was handled. The answer the
      // tab control sees is DWLP_MSGRESULT, where nonzero forbids the change.
      SetWindowLongPtrA(d, DWLP_MSGRESULT, refuse);
      return TRUE;
    }
    return FALSE;
  };
  RECT r{};
  SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  QPoint second((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  hv::test::Click(tab, second);
  PumpDialog(dlg);
  EXPECT_EQ(seen, std::vector<UINT>{TCN_SELCHANGING});
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);  // refused

  refuse = false;
  seen.clear();
  hv::test::Click(tab, second);
  PumpDialog(dlg);
  EXPECT_EQ(seen, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);

  // The Right key takes the selection from 1 to 2 and asks the parent first, as a click does.
  seen.clear();
  SetFocus(tab);
  hv::test::Key(tab, Qt::Key_Right);
  PumpDialog(dlg);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
  EXPECT_EQ(seen, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}
