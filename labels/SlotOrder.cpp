/*
 * Works out group numbers for the blocks of multi-block and two-sided sheets. SlotOrderCode picks
 * an arrangement from the format, and NextSheetSlot draws a raw number from the caller's
 * SlotCounters and remaps it for that arrangement. The counters carry over between calls, so
 * positions must be asked for in order, with the same code and run length throughout.
 * BuildSlotSequence and PageSlots both walk from page 1 with reset counters, so a page gets the
 * same numbers from either.
 */
#include "labels/SlotOrder.h"

namespace labels {
namespace {

int RoundUp(int a, int m) { return (a + m - 1) / m * m; }
// Keeps the remainder in 0 to m - 1 for a negative v too: Mod(-1, 4) is 3, where plain % gives -1.
int Mod(int v, int m) { return ((v % m) + m) % m; }

}  // namespace

// The limit is tested before adding, so one value may pass it: Step(1, 4, 1) gives 1, 2, 3, 4, 5,
// then 0, and then starts again. A negative start resets the counter.
int SlotCounters::Step(int start, int limit, int stepBy) {
  if (start < 0) {
    step = 0;
    return 0;
  }
  if (step == 0) return step = start;
  if (step > limit) return step = 0;
  return step += stepBy;
}

// Takes numbers from both ends in turn: TwoEnded(1, 4, 1) gives 1, 4, 2, 3, 0 and TwoEnded(8, 1,
// 2) gives 8, 1, 6, 3, 4, 5, 2, 7, 0.
int SlotCounters::TwoEnded(int x, int y, int stepBy) {
  if (x < 0) {
    first = second = turn = 0;
    return 0;
  }
  if (first == 0) return first = x;
  if (second == 0) return second = y;
  int value;
  if (x < y) value = turn == 0 ? (first += stepBy) : (second -= stepBy);
  else value = turn == 0 ? (first -= stepBy) : (second += stepBy);
  // Steps of 1 stop when the ends meet; steps of 2 pass each other and stop once one runs beyond
  // the other's start.
  const bool done = (stepBy == 1 && first == second) || (x >= y && (second > x || first < y)) ||
                    (x < y && (first > y || second < x));
  if (done) {
    first = second = turn = 0;
    return 0;
  }
  turn ^= 1;
  return value;
}

int SlotOrderCode(LabelFormatRecord& f) {
  int code = 1;
  switch (f.sheetType) {
    case 2: code = 4; break;
    case 5: code = 4; f.binding = 0; break;
    case 3: case 6: code = 7; break;
    case 4: code = 10; break;
    default: break;
  }
  if (f.twoSided) code += f.backReversed ? 1 : 2;
  return code;
}

int NextSheetSlot(SlotCounters& c, const LabelFormatRecord& f, int a, int code, bool back) {
  // The run is padded to a multiple of 2, 4, 6 or 8, and numbers above a become -1 at the end:
  // with a = 6 and e4 = 8, groups 7 and 8 leave their blocks empty.
  const int e2 = RoundUp(a, 2), e4 = RoundUp(a, 4), e6 = RoundUp(a, 6), e8 = RoundUp(a, 8);
  const int type = f.sheetType, binding = f.binding;
  int v = 0;
  switch (code) {
    case 1: case 7:
      v = c.Step(1, a, 1);
      break;
    // With a = 4 the front gets 1, 3 and the back, fed 5 and 7, gets 4, 2; case 3 turns the same
    // two into 2, 4.
    case 2:
      v = c.Step(1, 2 * e2, 2);
      if (back) v = 2 * e2 - v + 1;
      break;
    case 3:
      v = c.Step(1, 2 * e2, 2);
      if (back) v = v + 1 - e2;
      break;
    case 4:
      v = binding == 0 ? c.Step(1, e2, 1) : c.TwoEnded(1, e2, 1);
      break;
    case 5:
      if (binding == 1) {
        v = c.TwoEnded(e4, 1, 2);
      } else if (binding == 2) {
        if (!back) {
          v = c.Step(1, 2 * e4, 2);
          if (Mod(v + 1, 4) == 0) v += 1;
        } else {
          // With e4 = 8 the front gives 1, 4, 5, 8 and the back 7, 6, 3, 2.
          const int w = 2 * e4 - c.Step(1, 2 * e4, 2);
          v = Mod(w + 1, 4) != 0 ? w + 1 : w;
        }
      } else {
        v = c.Step(1, 2 * e4, 2);
        if (back) {
          if (type == 2) v = 2 * e4 - v + 1;
          else v = Mod(v - 1, 4) == 0 ? 2 * e4 - v - 1 : 2 * e4 - v + 3;
        }
      }
      break;
    case 6:
      if (binding == 1) {
        v = c.TwoEnded(e4, 1, 2);
        // With e4 = 8 the raw 4, 5, 2, 7 become 2, 7, 4, 5. A 0 ends the sequence and must stay 0.
        if (back && v != 0) v = (v % 2) ? e4 / 2 + e4 - v : e4 / 2 - v + 2;
      } else if (binding == 2) {
        v = c.Step(1, 2 * e4, 2);
        if (!back) {
          if (Mod(v + 1, 4) == 0) v += 1;
        } else {
          v = Mod(v - 1, 4) == 0 ? v + 2 - e4 : v - 1 - e4;
        }
      } else if (!back) {
        v = c.Step(1, 2 * e4, 2);
        // Resetting after the last front number lets the back side start afresh at 2.
        if (v == e4 - 1 && type == 5) c.Step(-1, 0, 0);
      } else if (type == 2) {
        v = c.Step(1, 2 * e4, 2);
        v = Mod(v - 1, 4) == 0 ? v + 3 - e4 : v - 1 - e4;
      } else {
        v = c.Step(2, 2 * e4, 2);
      }
      break;
    case 8:
      v = c.Step(1, 2 * e6, 2);
      if (back) {
        if (type == 3) v = 2 * e6 - v + 1;
        else if (Mod(v, 3) == 1) v = 2 * e6 - v - 3;
        else if (Mod(v, 3) == 0) v = 2 * e6 - v + 1;
        else v = 2 * e6 - v + 5;
      }
      break;
    case 9:
      if (!back) {
        v = c.Step(1, 2 * e6, 2);
        if (v == e6 - 1 && type == 6) c.Step(-1, 0, 0);
      } else if (type == 3) {
        v = c.Step(1, 2 * e6, 2);
        const int r = Mod(v, 6);
        v = r == 1 ? v + 5 - e6 : r == 3 ? v + 1 - e6 : v - 3 - e6;
      } else {
        v = c.Step(2, 2 * e6, 2);
      }
      break;
    case 10:
      v = binding == 0 ? c.Step(1, e4, 1) : c.TwoEnded(1, e4, 1);
      break;
    case 11:
      if (binding == 1) {
        v = c.TwoEnded(e8, 1, 2);
        if (back && v != 0) {
          if (v % 2 == 0) v = Mod(v, 4) != 0 ? v + 2 : v - 2;
          else v = Mod(v - 1, 4) != 0 ? v - 2 : v + 2;
        }
      } else if (binding == 2) {
        if (!back) {
          v = c.Step(1, 2 * e8, 2);
          if (Mod(v + 1, 4) == 0) v += 1;
        } else {
          const int w = 2 * e8 - c.Step(1, 2 * e8, 2);
          const int r = Mod(w, 8);
          v = r == 7 ? w - 4 : r == 5 ? w - 3 : r == 3 ? w + 4 : w + 5;
        }
      } else if (!back) {
        v = c.Step(1, e8, 2);
        if (v == e8 - 1) c.Step(-1, 0, 0);
      } else {
        // E8, E8 - 2, E8 - 4, ... counted from the reset at the end of the front side.
        v = e8 + 2 - c.Step(2, e8, 2);
        v = (Mod(v, 8) == 0 || Mod(v, 8) == 6) ? v - 4 : v + 4;
      }
      break;
    case 12:
      if (binding == 1) {
        if (!back) {
          v = c.TwoEnded(e8, 1, 2);
          // The front ends on this number, 3 when e8 is 8; the reset lets the back start from 2
          // and e8 - 1.
          if (v == e8 / 2 - 1) c.TwoEnded(-1, 0, 0);
        } else {
          v = c.TwoEnded(2, e8 - 1, 2);
        }
      } else if (binding == 2) {
        v = c.Step(1, e8, 2);
        if (!back) {
          if (Mod(v + 1, 4) == 0) v += 1;
          if (v == e8) c.Step(-1, 0, 0);
        } else {
          v = Mod(v + 1, 4) != 0 ? v + 2 : v - 1;
        }
      } else {
        v = c.Step(1, 2 * e8, 2);
        if (back) {
          const int w = v + 1 - e8;
          v = (Mod(w, 8) == 2 || Mod(w, 8) == 6) ? w + 2 : w - 2;
        }
      }
      break;
    default:
      v = c.Step(1, a, 1);
      break;
  }
  if (v > a || v < 0) return -1;
  return v;
}

bool IsBackSidePage(const LabelFormatRecord& f, int pages, int page) {
  // The halving drops fractions: of 4 pages, 3 and 4 are back sides, and a single page never is.
  return f.twoSided && pages >= 2 && page > pages / 2;
}

std::vector<int> BuildSlotSequence(LabelFormatRecord& f, int pages, int blocks) {
  // The code comes first because SlotOrderCode may clear f.binding, which NextSheetSlot reads.
  const int code = SlotOrderCode(f);
  const int a = pages * blocks;
  SlotCounters c;
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(a > 0 ? a : 0));
  for (int p = 1; p <= pages; ++p) {
    const bool back = IsBackSidePage(f, pages, p);
    for (int j = 0; j < blocks; ++j) out.push_back(NextSheetSlot(c, f, a, code, back));
  }
  return out;
}

std::vector<int> PageSlots(LabelFormatRecord& f, int pages, int blocks, int page) {
  const int code = SlotOrderCode(f);
  const int a = pages * blocks;
  SlotCounters c;
  // Earlier pages are run through and their numbers dropped, only to bring the counters to where
  // this page starts.
  for (int p = 1; p < page; ++p)
    for (int j = 0; j < blocks; ++j) NextSheetSlot(c, f, a, code, IsBackSidePage(f, pages, p));
  std::vector<int> out;
  for (int j = 0; j < blocks; ++j) out.push_back(NextSheetSlot(c, f, a, code, IsBackSidePage(f, pages, page)));
  return out;
}

}  // namespace labels
