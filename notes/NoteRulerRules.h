// The ruler's arithmetic: pixels and twips, the scale's marks, snapping to sixteenths of an inch,
// the tab stops' rules and the markers' moves. Positions are pixels from the text's left edge.
#pragma once

#include <vector>

namespace notes {

inline constexpr int kMaxTabStops = 32;
inline constexpr int kRulerInset = 4;  // the text's left edge lies 4 pixels into the ruler

inline int TwipsToPixels(int twips, int dpi) { return dpi * twips / 1440; }
inline int PixelsToTwips(int pixels, int dpi) { return pixels * 1440 / dpi; }
inline double TwipsToInches(int twips) { return twips / 1440.0; }
inline int InchesToTwips(double inches) { return static_cast<int>(inches * 1440.0); }

// A mark of the scale: its x in the ruler and, on whole inches past 0, the inch's number.
struct RulerMark {
  int x = 0;
  int inch = 0;  // 0: a short mark
};
// The marks every eighth of an inch from the text's left edge (less `scroll`), up to `right`.
std::vector<RulerMark> RulerScale(int dpi, int scroll, int right);

// x snapped to the nearest sixteenth of an inch from the inset (ties go right).
int SnapToSixteenth(int x, int dpi);

// The paragraph as the ruler shows it.
struct RulerState {
  int first = 0;      // first-line indent
  int left = 0;       // the other lines' indent
  int right = 0;      // right indent, from the text width's end
  int textWidth = 0;
  std::vector<int> tabs;  // ascending
};

// A tab added at `position`: refused (false) when 32 exist or one sits there already.
bool AddRulerTab(RulerState& ruler, int position);
// Tab `index` dropped at `position` (below the ruler: `below`): removed when below, moved
// otherwise; a drop onto another tab's place is refused (false) and the tab stays.
bool DropRulerTab(RulerState& ruler, int index, int position, bool below);

// The markers: 1 the indent box (left and first line together), 2 left, 3 first line, 4 right.
// `x` is the marker's new ruler x (already snapped), `scroll` the ruler's scroll offset.
void MoveRulerMarker(RulerState& ruler, int kind, int x, int scroll);

// The Tab Stops box's list: a stop in inches added in order; refused when within 0.0001 inch
// of another or when 32 exist. Positions in twips.
bool InsertTabStop(std::vector<int>& twips, double inches);

}  // namespace notes
