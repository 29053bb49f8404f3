/*
 * Pure layout arithmetic for the book window: stored percentages and a content rectangle go in,
 * child positions come out. The horizontal pass splits the width between index and page column,
 * then the vertical pass splits the column between page and pane area, with the pane snapped to
 * whole rows and the page taking the rest. The divider functions bound a drag, and one turns the
 * release position back into an index percentage.
 */
#include "cardfile/BookLayoutRules.h"

#include <algorithm>

namespace card {

int PaneRowPitch(int logicalDpi) { return logicalDpi == 120 ? 19 : 17; }

int SnapToPaneRows(int height, int pitch) {
  // With pitch 17, height 40 is 6 over two rows and gives 34, while 43 is 9 over and gives 51.
  // Height 20 gives 0, since a lone row survives only at exactly 17.
  const int n = std::max(0, (height - pitch) / pitch);
  const int r = (n + 1) * pitch;
  if (height == r) return height;
  if (height - r >= pitch / 2) return r + pitch;
  return n > 0 ? r : 0;
}

BookLayout ComputeBookLayout(const BookLayoutInput& in) {
  BookLayout out;
  const LayoutRect& c = in.content;
  const int m = kBookMargin;
  out.sliderWidth = in.slider ? 22 : 2;
  out.scrollBarX = c.left + m;
  out.indexX = out.scrollBarX + in.scrollBarWidth;
  const int basis = in.clientWidth + (in.viewButtonsOnLeft ? kViewButtonsOnLeftExtra : 0) - c.left - m;
  const int w = in.indexPercent != 0 ? basis * in.indexPercent / 100 : basis * 2 / 5;
  out.indexWidth = w - out.sliderWidth + 2;
  // With or without the slider its band ends at indexX + w + 3, which leaves kBookMargin pixels
  // before columnX.
  out.sliderX = out.indexX + out.indexWidth + 1;
  out.columnX = out.indexX + w + 9;
  out.columnWidth = c.right - m - out.columnX;
  out.toolbarHeight = in.toolbar ? 25 : 0;
  out.toolbarY = c.top + m;
  out.pageY = out.toolbarY + out.toolbarHeight;
  const int strip = in.lookupCombo ? in.lookupStripHeight + 3 : 0;
  out.indexY = out.toolbarY + out.toolbarHeight + strip;
  out.indexHeight = c.Height() - 2 * m - strip - out.toolbarHeight;
  const int column = strip + out.indexHeight;
  int split = in.splitPercent;
  if (split != 0) {
    out.pageHeight = column * split / 100;
    if (out.pageHeight < kMinimumPageHeight) {
      out.pageHeight = kMinimumPageHeight;
      // 9600 is the 96-pixel minimum times 100: in a column of 300, a split of 25 asks for 75
      // pixels, gets 96 and is reported as 32.
      split = column > 0 ? 9600 / column : split;
    }
  } else {
    out.pageHeight = column - m;
    split = 60;
  }
  out.paneHeight = SnapToPaneRows(column - m - out.pageHeight, in.panePitch);
  out.pageHeight = column - m - out.paneHeight;
  // Rounding the pane up must not take the page under its minimum height.
  if (out.pageHeight < kMinimumPageHeight && out.paneHeight >= in.panePitch) {
    out.paneHeight -= in.panePitch;
    out.pageHeight += in.panePitch;
  }
  out.paneY = out.pageY + out.pageHeight + m;
  out.splitPercent = split;
  return out;
}

int ClampVerticalDivider(int x, int indexLeft, int pageRight) {
  if (x < indexLeft + kMinimumIndexWidth) x = indexLeft + kMinimumIndexWidth;
  // Tested last, so the page's minimum width wins when the window is too narrow for both.
  if (x > pageRight - kMinimumPageWidth) x = pageRight - kMinimumPageWidth;
  return x;
}

int ClampHorizontalDivider(int y, int pageTop, int paneBottom) {
  if (y < pageTop + kMinimumPageHeight) y = pageTop + kMinimumPageHeight;
  if (y > paneBottom) y = paneBottom;
  return y;
}

int IndexPercentAt(int x, int indexLeft, int clientWidth, bool viewButtonsOnLeft, int insetLeft, int insetRight) {
  const int basis = clientWidth + (viewButtonsOnLeft ? kViewButtonsOnLeftExtra : 0) - insetLeft - insetRight;
  // Both this and ComputeBookLayout round down, so a divider may settle slightly left of its
  // release: 333 of 1000 is stored as 33 and laid out as 330.
  return basis > 0 ? (x - indexLeft) * 100 / basis : 0;
}

int ClampLabelDividerDrag(int x, int clientLeft, int clientRight) {
  return std::max(clientLeft + 6, std::min(x, clientRight - 32));
}

int LabelWidthAfterRelease(int x, int clientLeft, int clientRight) {
  x = std::max(clientLeft + 7, std::min(x, clientRight - 32));
  return x - clientLeft + 2;
}

}  // namespace card
