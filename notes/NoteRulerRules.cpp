/*
 * Works out where the ruler's marks and snap points lie, and applies tab and indent edits to
 * values the caller owns; nothing is kept between calls. Marker moves turn a ruler x into a text
 * position themselves, while tab edits take positions as given. Tab insertion searches by
 * bisection, so the lists must come in ascending and stay so.
 */
#include "notes/NoteRulerRules.h"

#include <algorithm>
#include <cmath>

namespace notes {

std::vector<RulerMark> RulerScale(int dpi, int scroll, int right) {
  std::vector<RulerMark> marks;
  const int step = std::max(1, dpi / 8);
  for (int b = 0, n = 0;; b += step, ++n) {
    const int x = b - scroll + kRulerInset;
    if (x >= right) break;
    // Skipped marks still advance n, so inch numbers hold when scrolled.
    if (x + step < 0) continue;
    marks.push_back(RulerMark{x, (b % dpi == 0 && b > 0) ? n / 8 : 0});
  }
  return marks;
}

int SnapToSixteenth(int x, int dpi) {
  const int e = std::max(1, dpi / 8), h = std::max(1, dpi / 16);
  // floor, not integer division, keeps the grid right for x left of the inset. At 96 dpi, x = 9
  // gives g0 = 4 and mid = 10, and snaps to 10.
  const int g0 = kRulerInset + static_cast<int>(std::floor(static_cast<double>(x - kRulerInset) / e)) * e;
  const int mid = g0 + h;
  if (x == g0 || x == mid) return x;
  if (x < mid) return x - g0 < mid - x ? g0 : mid;
  return x - mid < g0 + e - x ? mid : g0 + e;
}

bool AddRulerTab(RulerState& ruler, int position) {
  if (static_cast<int>(ruler.tabs.size()) >= kMaxTabStops) return false;
  auto at = std::lower_bound(ruler.tabs.begin(), ruler.tabs.end(), position);
  if (at != ruler.tabs.end() && *at == position) return false;
  ruler.tabs.insert(at, position);
  return true;
}

bool DropRulerTab(RulerState& ruler, int index, int position, bool below) {
  if (index < 0 || index >= static_cast<int>(ruler.tabs.size())) return false;
  // A drop on the tab's own place succeeds unchanged.
  if (!below && std::find(ruler.tabs.begin(), ruler.tabs.end(), position) != ruler.tabs.end())
    return ruler.tabs[static_cast<std::size_t>(index)] == position;
  // Erasing first frees a slot, so a full list can't refuse the re-add.
  ruler.tabs.erase(ruler.tabs.begin() + index);
  if (!below) AddRulerTab(ruler, position);
  return true;
}

void MoveRulerMarker(RulerState& ruler, int kind, int x, int scroll) {
  const int position = x + scroll - kRulerInset;
  switch (kind) {
    case 1: {
      // Taken before left changes, so first keeps its distance from it.
      const int delta = position - ruler.left;
      ruler.left = position;
      ruler.first += delta;
      if (ruler.first < 0) ruler.first = 0;
      if (ruler.first >= ruler.textWidth - ruler.right) ruler.first = ruler.left;
      break;
    }
    case 2: ruler.left = position; break;
    case 3: ruler.first = position; break;
    case 4: ruler.right = ruler.textWidth - scroll - x + kRulerInset; break;
    default: break;
  }
}

bool InsertTabStop(std::vector<int>& twips, double inches) {
  for (int t : twips)
    if (std::fabs(TwipsToInches(t) - inches) < 0.0001) return false;
  if (static_cast<int>(twips.size()) >= kMaxTabStops) return false;
  const int value = InchesToTwips(inches);
  twips.insert(std::lower_bound(twips.begin(), twips.end(), value), value);
  return true;
}

}  // namespace notes
