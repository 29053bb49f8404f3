#include "cardfile/ui/BookCompanionArea.h"

#include <algorithm>

#include "cardfile/ui/CardListSelection.h"
#include "frame/shared/ui/ChildRect.h"

namespace card {

namespace {

constexpr int kDefaultOpenSplit = 60;

int ScreenPanePitch() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return PaneRowPitch(dpi);
}

// Whether a split leaves the column no pane row, as the layout rules round it.
bool LeavesNoPane(int percent, int column) {
  if (percent <= 0 || column <= 0) return true;
  const int page = std::max(column * percent / 100, kMinimumPageHeight);
  return SnapToPaneRows(column - kBookMargin - page, ScreenPanePitch()) == 0;
}

// The horizontal gap between the page window and the area, at a point of the book.
bool InCompanionDivider(HWND book, HWND page, const CompanionSplit& split, POINT p) {
  if (!page || !BookPaneWindow(book) || split.columnHeight <= 0) return false;
  const RECT r = frame::ChildRectIn(book, page);
  const int paneTop = split.columnTop + split.columnHeight - split.paneHeight;
  return p.x >= r.left && p.x < r.right && p.y >= r.bottom && p.y < paneTop;
}

// The divider released at `y` (book coordinates): the split follows, or the area closes when the
// release leaves it no pane row.
void ReleaseCompanionDivider(HWND book, CompanionSplit& split, int y) {
  if (split.columnHeight <= 0) return;
  y = ClampHorizontalDivider(y, split.columnTop, split.columnTop + split.columnHeight);
  const int percent = (y - split.columnTop) * 100 / split.columnHeight;
  if (LeavesNoPane(percent, split.columnHeight)) {
    StoreSplitPercent(book);  // dragged to the end: the area closes and its split is kept
    return;
  }
  split.percent = percent;
  split.closed = false;
}

}  // namespace

void PrepareCompanionLayout(HWND book, const CompanionSplit& split, BookLayoutInput& in) {
  const bool open = BookPaneWindow(book) && !split.closed;
  in.splitPercent = open ? split.percent : 100;
  in.panePitch = ScreenPanePitch();
}

void PlaceCompanionContainer(HWND book, CompanionSplit& split, const BookLayout& l, bool shown) {
  HWND container = BookPaneWindow(book);
  split.columnTop = l.pageY;
  split.columnHeight = l.pageHeight + kBookMargin + l.paneHeight;
  const bool open = container && !split.closed;
  if (open) split.percent = l.splitPercent;  // the 96-pixel and zero-split rules store their split
  split.paneHeight = open ? l.paneHeight : 0;
  if (!container) return;
  if (split.paneHeight > 0 && shown) {
    MoveWindow(container, l.columnX + 4, l.paneY + 1, l.columnWidth - 8, split.paneHeight - 2, TRUE);
    ShowWindow(container, SW_SHOW);
  } else {
    ShowWindow(container, SW_HIDE);
  }
}

bool CompanionDividerMouse(HWND book, HWND page, CompanionSplit& split, bool fullPage, UINT msg, LPARAM lp,
                           const std::function<void()>& layOut) {
  const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    case WM_SETCURSOR: {
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(book, &p);
      if (!split.dragging && (fullPage || !InCompanionDivider(book, page, split, p))) return false;
      SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
      return true;
    }
    case WM_LBUTTONDOWN:
      if (fullPage || !InCompanionDivider(book, page, split, at)) return false;
      split.dragging = true;
      SetCapture(book);
      return true;
    case WM_LBUTTONUP:
      if (!split.dragging) return false;
      split.dragging = false;
      ReleaseCapture();
      if (!InCompanionDivider(book, page, split, at)) {
        ReleaseCompanionDivider(book, split, at.y);
        layOut();
      }
      return true;
    default:
      return false;
  }
}

LRESULT AnswerCompanionMessage(HWND page, CompanionSplit& split, WPARAM what, const std::function<void()>& layOut) {
  if (what == 1) {
    split.closed = false;
    if (LeavesNoPane(split.percent, split.columnHeight)) split.percent = kDefaultOpenSplit;
    layOut();
  } else if (what == 2) {
    if (!split.closed && split.paneHeight > 0 && split.columnHeight > 0 && page) {
      RECT r{};
      GetWindowRect(page, &r);
      split.percent = std::clamp(static_cast<int>((r.bottom - r.top) * 100 / split.columnHeight), 1, 100);
    }
    split.closed = true;
    layOut();
  }
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(split.percent), static_cast<WORD>(split.paneHeight)));
}

int ApplySplitPercent(HWND book) {
  if (book) SendMessageA(book, kBookCompanionMessage, 1, 0);
  return 1;
}

int StoreSplitPercent(HWND book) {
  if (book) SendMessageA(book, kBookCompanionMessage, 2, 0);
  return 1;
}

bool IsCompanionPaneHidden(HWND book) {
  return !book || HIWORD(SendMessageA(book, kBookCompanionMessage, 0, 0)) == 0;
}

HWND OpenCompanionContainer(HWND book) {
  // The full-page view hides an open area's container; the focus must not go to it then.
  HWND container = BookPaneWindow(book);
  return container && IsWindowVisible(container) && !IsCompanionPaneHidden(book) ? container : nullptr;
}

}  // namespace card
