// The arithmetic of the book window's layout: where the index list, slider, look-up strip, page
// and companion pane area go for a content rectangle and the two stored percentages, how the
// pane area snaps to whole rows, and how far the dividers (and the card's label divider) may be
// dragged. The book window applies these to its children.
#pragma once

namespace card {

struct LayoutRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

inline constexpr int kBookMargin = 6;
inline constexpr int kMinimumPageHeight = 96;
inline constexpr int kMinimumIndexWidth = 80;
inline constexpr int kMinimumPageWidth = 240;
inline constexpr int kViewButtonsOnLeftExtra = 45;

// The pitch of the companion panes' rows: 19 on a 120-dpi screen, else 17.
int PaneRowPitch(int logicalDpi);
// A height rounded to whole pane rows; one row survives only at exactly one pitch.
int SnapToPaneRows(int height, int pitch);

struct BookLayoutInput {
  LayoutRect content;       // the tab strip's content rectangle
  int clientWidth = 0;
  bool slider = true;
  bool toolbar = false;     // a toolbar that is shown (flag 0x4000)
  bool lookupCombo = false;
  int lookupStripHeight = 0;
  int scrollBarWidth = 16;
  bool viewButtonsOnLeft = false;
  int indexPercent = 0;     // 0: two fifths
  int splitPercent = 0;     // 0: the page takes the whole column
  int panePitch = 17;
};

struct BookLayout {
  int sliderWidth = 0;
  int scrollBarX = 0, indexX = 0, indexY = 0, indexWidth = 0, indexHeight = 0;
  int sliderX = 0;
  int columnX = 0, columnWidth = 0;
  int toolbarY = 0, toolbarHeight = 0;
  int pageY = 0, pageHeight = 0;
  int paneY = 0, paneHeight = 0;
  int splitPercent = 0;  // the stored split afterwards (changed by the 96-pixel rule or a zero split)
};

BookLayout ComputeBookLayout(const BookLayoutInput& in);

// A divider band being dragged, clamped. Kind 1 (vertical) returns the band's left edge, kind 2
// (horizontal) its top edge.
int ClampVerticalDivider(int x, int indexLeft, int pageRight);
int ClampHorizontalDivider(int y, int pageTop, int paneBottom);
// The index percent for a vertical divider released at x.
int IndexPercentAt(int x, int indexLeft, int clientWidth, bool viewButtonsOnLeft, int insetLeft, int insetRight);

// The card's label divider: while dragging the line stays within 6 .. right - 32; released, the
// label column width is x + 2 with x within 7 .. right - 32.
int ClampLabelDividerDrag(int x, int clientLeft, int clientRight);
int LabelWidthAfterRelease(int x, int clientLeft, int clientRight);

}  // namespace card
