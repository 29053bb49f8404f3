/*
 * Turns a card drop into text in a pane's row. The text comes from a replaceable source or, with
 * none set, from the card book; the point is mapped from the sender's client area to the pane's,
 * and a row of -1 ends the work early. For item panes the edited item is then given its starting
 * flags, and its font and row are refreshed.
 */
#include "panes/ui/CardDrops.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneContainer.h"
#include "calendar/rules/CalendarText.h"
#include "cardfile/ui/CardListSelection.h"
#include "panes/ui/ItemPane.h"
#include "panes/ui/ListPaneWindow.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"

#include <utility>

namespace {

std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}

}  // namespace

void SetCardDropTextSource(std::function<std::string()> source) { Source() = std::move(source); }

std::string CardDropText() { return Source() ? Source()() : card::DraggedCardText(); }

int DropCardTextAt(HWND pane, HWND from, LPARAM point, const std::string& text) {
  if (!pane || text.empty()) return -1;
  // The casts keep the sign: a low word of 0xFFFB means x = -5, not 65531.
  POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  if (from && from != pane) MapClientPoint(from, pane, &at);
  return DropCardTextOnPane(pane, at.x, at.y, text);
}

int DropCardOnItemPane(HWND pane, ItemPaneRows& rows, HWND from, LPARAM point, const std::string& text) {
  const bool dayList = rows.StoreKind() == store::kDayListKind;
  const int row = DropCardTextAt(pane, from, point, text);
  if (row < 0) return -1;
  store::CalItem& item = rows.edited;
  if (item.words[5] == ::kTextSafeUnset && (dayList || item.text1.empty())) {
    item.words[5] = rows.newItemFlags;
    if (dayList) {
      store::SetItemSecondDate(item, cal::CalendarNow());
      store::SetItemFirstDate(item, Cal().currentDate);
    }
  }
  // An item with text may still be unset here, and the bits of that value must not be read as a
  // done mark.
  const bool done = (item.words[5] & store::kItemDone) != 0 && item.words[5] != ::kTextSafeUnset;
  if (HWND editor = ListPaneEditor(pane))
    SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(CalendarRowFont(done && TestPlannerOption(1))), TRUE);
  InvalidatePaneRows(pane, row, row + 1);
  if (dayList) SetFocus(pane);
  return row;
}
