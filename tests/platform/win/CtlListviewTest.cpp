// The list view: columns and items, selection kept as item states and reported to the parent.
#include <QTreeWidget>

#include "platform/win/CommCtrl.h"
#include "platform/win/ControlImpl.h"
#include "DlgSupport.h"

namespace {

// What one LVN_ITEMCHANGED said. The fields are copied out because the notification's structure
// need not outlive the call that delivers it.
struct Change {
  int item;
  UINT oldState, newState;
  LPARAM param;
};

// Keeps a list view inside a dialog whose handler records what the list reports. Make comes first
// in each test: the other helpers send to list_, and the records fill only once the handler is
// set.
class ListViewTest : public DlgTest {
 protected:
  void Make(DWORD style) {
    dlg_ = CreateDialogParamA(res_, MAKEINTRESOURCEA(60120), nullptr, RecordingProc, 0);
    ASSERT_NE(dlg_, nullptr);
    created_.push_back(dlg_);
    list_ = CreateWindowExA(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 260, 150, dlg_,
                            reinterpret_cast<HMENU>(91), nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    // Installed after the list exists, as it tells the list's notifications from others by
    // comparing with list_. It returns FALSE throughout, so it observes without claiming a
    // message.
    handler = [this](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
      if (msg != WM_NOTIFY) return FALSE;
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
      if (nm->hdr.hwndFrom != list_) return FALSE;
      if (nm->hdr.code == LVN_ITEMCHANGED) changes_.push_back({nm->iItem, nm->uOldState, nm->uNewState, nm->lParam});
      if (nm->hdr.code == NM_DBLCLK) dblclk_.push_back(nm->iItem);
      return FALSE;
    };
  }

  // Inserts the row with its first text and data, then sets the text of column 1 in a second
  // message. That one uses the index the list returned, not the one asked for: a row asked for at
  // 99 behind two others lands at 2.
  int Add(int at, const char* name, const char* phone, LPARAM data) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<char*>(name);
    item.lParam = data;
    int i = ListView_InsertItem(list_, &item);
    LVITEMA sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(phone);
    SendMessageA(list_, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    return i;
  }

  // The buffer starts zeroed, so a row that doesn't exist, such as 7 of 3, reads as an empty text.
  std::string TextOf(int i, int sub) {
    char buf[64] = {};
    LVITEMA item{};
    item.iSubItem = sub;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    SendMessageA(list_, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return buf;
  }

  // Only the bits in mask change; a bit set in state but not in mask has no effect.
  void SetState(int i, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }

  HWND dlg_ = nullptr, list_ = nullptr;
  std::vector<Change> changes_;
  std::vector<int> dblclk_;
};

}  // namespace

TEST_F(ListViewTest, ReportColumnsItemsAndTexts) {
  Make(LVS_REPORT);
  // The values are in the structure's order: mask, alignment, width, text, text size and subitem.
  // The same structure is used again below with only the text changed.
  LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<char*>("Name"), 0, 0};
  EXPECT_EQ(SendMessageA(list_, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col)), 0);
  col.pszText = const_cast<char*>("Phone");
  EXPECT_EQ(SendMessageA(list_, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col)), 1);
  EXPECT_EQ(Add(0, "Baker", "555-1", 10), 0);
  EXPECT_EQ(Add(0, "Adams", "555-2", 20), 0);  // inserted before
  EXPECT_EQ(Add(99, "Clark", "555-3", 30), 2);  // past the end: appended
  EXPECT_EQ(ListView_GetItemCount(list_), 3);
  EXPECT_EQ(TextOf(0, 0), "Adams");
  EXPECT_EQ(TextOf(1, 1), "555-1");
  EXPECT_EQ(TextOf(2, 1), "555-3");
  EXPECT_EQ(TextOf(7, 0), "");

  // A column inserted in front moves the texts with their columns.
  col.pszText = const_cast<char*>("Flag");
  // The new column takes index 0, so names move from column 0 to 1 and phones from 1 to 2.
  EXPECT_EQ(SendMessageA(list_, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col)), 0);
  EXPECT_EQ(TextOf(0, 1), "Adams");
  EXPECT_EQ(TextOf(0, 2), "555-2");

  LVITEMA item{};
  item.mask = LVIF_PARAM;
  // Row 1 is Baker, added first with data 10 and pushed down when Adams was inserted at 0. The
  // data has moved along with the row.
  item.iItem = 1;
  ASSERT_TRUE(SendMessageA(list_, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 10);
  EXPECT_TRUE(ListView_DeleteItem(list_, 0));
  EXPECT_EQ(TextOf(0, 1), "Baker");
  // Two rows are left after the first deletion, so index 5 must be refused.
  EXPECT_FALSE(ListView_DeleteItem(list_, 5));
  ListView_DeleteAllItems(list_);
  EXPECT_EQ(ListView_GetItemCount(list_), 0);
}

TEST_F(ListViewTest, SelectionStatesAreReportedAndFound) {
  Make(LVS_REPORT | LVS_SINGLESEL);
  LVCOLUMNA col{LVCF_TEXT, 0, 0, const_cast<char*>("Name"), 0, 0};
  SendMessageA(list_, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
  for (int i = 0; i < 4; ++i) Add(i, "item", "", 100 + i);
  // The search begins after the index given, so -1 includes row 0. For the same reason a search
  // from 2 below doesn't find row 2 itself.
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), -1);

  SetState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(ListView_GetItemState(list_, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 2);
  EXPECT_EQ(ListView_GetNextItem(list_, 2, LVNI_SELECTED), -1);
  // Selecting and focusing in one message must give one report carrying both bits, not one for
  // each bit. Its data is 102, as the rows were added with 100 + i.
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0].item, 2);
  EXPECT_EQ(changes_[0].oldState, 0u);
  EXPECT_EQ(changes_[0].newState, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(changes_[0].param, 102);

  // Single selection: choosing another item takes the selection from the first.
  changes_.clear();
  // The mask leaves the focus bit out, which is why row 2 can lose its selection and still keep
  // the focus.
  SetState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(ListView_GetItemState(list_, 2, LVIS_SELECTED), 0u);
  EXPECT_EQ(ListView_GetItemState(list_, 2, LVIS_FOCUSED), LVIS_FOCUSED);  // focus stays
  bool lost = false, gained = false;
  // The loss and the gain may come in either order and among other changes, so the whole list is
  // searched for each.
  for (const auto& c : changes_) {
    lost |= c.item == 2 && (c.oldState & LVIS_SELECTED) && !(c.newState & LVIS_SELECTED);
    gained |= c.item == 0 && (c.newState & LVIS_SELECTED);
  }
  EXPECT_TRUE(lost);
  EXPECT_TRUE(gained);

  // A click by the user is reported the same way; a double click names the item.
  ShowWindow(dlg_, SW_SHOW);
  PumpDialog(dlg_);
  changes_.clear();
  auto* tree = qobject_cast<QTreeWidget*>(hv::FindControl(list_)->widget());
  ASSERT_NE(tree, nullptr);
  // The item's rectangle is relative to the viewport, while the click is given relative to the
  // whole tree. Without mapTo the point would be off by what lies around the viewport, such as the
  // header above it.
  QPoint row3 = tree->viewport()->mapTo(tree, tree->visualItemRect(tree->topLevelItem(3)).center());
  hv::test::Click(list_, row3);
  PumpDialog(dlg_);
  EXPECT_EQ(ListView_GetNextItem(list_, -1, LVNI_SELECTED), 3);
  EXPECT_FALSE(changes_.empty());
  // Other rows may report first, row 0 losing its selection for one, so only the last change is
  // tied to row 3.
  EXPECT_EQ(changes_.back().item, 3);
  hv::test::Mouse(list_, QEvent::MouseButtonDblClick, row3);
  PumpDialog(dlg_);
  EXPECT_EQ(dblclk_, std::vector<int>{3});
}
