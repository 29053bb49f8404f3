// What the day list and the to-do pane share: rows of calendar items with a done cell, a text
// and one chosen column; the item behind the editor; painting, committing, the done mark by key
// and by click, and dating a row today. Each pane says where its rows live and what follows a
// change of the done mark.
#pragma once

#include "panes/ui/ListPaneMouse.h"
#include "platform/win/Windows.h"
#include "store/CalItem.h"
#include "store/DayRecord.h"
#include "store/TextSafeWord.h"

#include <cstdint>
#include <string>

inline constexpr int kItemDoneColumn = 0;
inline constexpr int kItemTextColumn = 2;
inline constexpr int kItemShownColumn = 3;

class ItemPaneRows {
 public:
  virtual ~ItemPaneRows() = default;
  // The blocks and slot of an absolute row.
  virtual store::DayBlocks& BlocksOfRow(int row) = 0;
  virtual int SlotOfRow(int row) const = 0;
  virtual int RowCount() const = 0;
  virtual int StoreKind() const = 0;
  // After the done mark or the details of the current row changed and the row was committed.
  virtual void AfterDoneChanged(HWND pane) = 0;
  // Rows dragged onto the frame's drop icon: deleted (the to-do pane asks first).
  virtual void DeleteRowsDroppedOnIcon(HWND pane) = 0;

  store::CalItem edited;                    // the item of the editor's row
  int shownColumn = store::kColumnFirstDate;  // the column beside the text
  std::uint32_t newItemFlags = ::kTextSafeUnset;  // flags of a new item (unset: the item's own)
  ListPaneMouse mouse;
  // A to-do is overdue on its due day already; a day-list item only from the day after.
  bool overdueOnItsDay = false;
  // Ctrl+Alt+I, E and O toggle the two categories and the priority (the to-do pane only).
  bool categoryKeys = false;
};

// The editor's text moves through a call record: the two share the text rules and the done bit.
void ShowItemInEditor(HWND pane, const store::CalItem& item);
bool ReadItemEditText(HWND pane, store::CalItem& item);
// An open item whose first date lies on an earlier day than now's (or on now's day too).
bool ItemIsOverdue(const store::CalItem& item, TimeValue now, bool onItsDay = false);
// WM_CTLCOLOREDIT: the editor's colours for the edited item (red text when it is open and its
// date has passed, the done pattern behind a done item, the selection's colours when the row is
// selected); null for another control.
HBRUSH ItemEditorColors(HWND pane, HDC dc, HWND control, const store::CalItem& item);

void LayoutItemPaneColumns(HWND pane, int width);
void PaintItemPane(HWND pane, ItemPaneRows& rows);
// CalMsgEditRow and CalMsgCommitRow for visible row `row`.
int ShowItemRow(HWND pane, ItemPaneRows& rows, int row);
int CommitItemRow(HWND pane, ItemPaneRows& rows, int row);
// A store error of a write or read: 13627, 13603 or 13604.
void ShowItemStoreError(HWND pane, int result);

// The entry dialog for the edited item (`date` the calendar's current date): 1 after OK, with
// flag 0x200000 set, the pane modified and the second date stamped when the item had none.
int EditItemDetails(HWND pane, ItemPaneRows& rows, TimeValue date);
// The column-choice list (a keyboard stop of the pane, never placed): its child id, the column
// its CBN_SELCHANGE notification chose (0 for another notification), and showing a column in it.
inline constexpr int kColumnListId = 0x32e4;
int ChosenColumn(WPARAM wParam, LPARAM lParam);
void SelectShownColumn(HWND pane, int column);
// A new shown column: the rows are drawn again.
void ChangeShownColumn(HWND pane, ItemPaneRows& rows, int column);

// Ctrl+Alt+C toggles the done mark, Ctrl+Alt+U dates the row today, Enter with Ctrl+Alt (or sent
// by the program itself) opens the entry dialog; other keys go to the pane's keyboard handling.
int ItemPaneKeyDown(HWND pane, ItemPaneRows& rows, WPARAM key, LPARAM data);
// The mouse of the list panes (panes/ui/ListPaneMouse.h); a release on the done cell it was
// pressed on toggles the mark (an empty open row beeps).
void ItemPaneButtonDown(HWND pane, ItemPaneRows& rows, int x, int y);
void ItemPaneButtonUp(HWND pane, ItemPaneRows& rows, int x, int y);
// A double click: with Ctrl the row becomes the selection; on the shown column the entry dialog.
// The row menu's Mark Done: the edited row's mark toggled as by Ctrl+Alt+C.
int ToggleItemDoneByCommand(HWND pane, ItemPaneRows& rows);
void ItemPaneDoubleClick(HWND pane, ItemPaneRows& rows, int x, int y);
// The messages the day-list and to-do panes answer alike (painting, sizing, the mouse, the
// editor's colours, showing and committing a row, and what every list pane answers): true with
// the answer in `result` when the message was one of them.
bool AnswerItemPaneMessage(HWND pane, ItemPaneRows& rows, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
