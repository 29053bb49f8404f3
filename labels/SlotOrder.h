// Which group of labels goes into each block position of each page, so that sheets holding
// several blocks, or printed on both sides, give the groups in order once cut, folded or
// turned over. A position's value is a group number from 1, 0 (the rest of the page stays
// empty) or -1 (this block stays empty).
#pragma once

#include <vector>

#include "labels/LayoutRecords.h"

namespace labels {

// The counters of one sequence; a default-made one is reset.
struct SlotCounters {
  int step = 0;                            // s
  int first = 0, second = 0, turn = 0;     // f, g, t

  int Step(int start, int limit, int step);
  int TwoEnded(int x, int y, int step);
  void Reset() { *this = SlotCounters{}; }
};

// The order code of the format: 1, 4, 7 or 10 by sheet type, plus 1 (back reversed) or 2 for
// two-sided printing. Sheet type 5 has no binding arrangement: it is set to 0.
int SlotOrderCode(LabelFormatRecord& f);

// The group for the next position of a run of `a` positions.
int NextSheetSlot(SlotCounters& c, const LabelFormatRecord& f, int a, int code, bool back);

// The pages from which a two-sided run prints the back side: those after pages / 2.
bool IsBackSidePage(const LabelFormatRecord& f, int pages, int page /* from 1 */);

// Every position of a run of `pages` pages of `blocks` blocks, page by page.
std::vector<int> BuildSlotSequence(LabelFormatRecord& f, int pages, int blocks);
// The positions of page `page` (from 1) alone, walked as the preview does.
std::vector<int> PageSlots(LabelFormatRecord& f, int pages, int blocks, int page);

}  // namespace labels
