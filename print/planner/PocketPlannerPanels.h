// The panels of a pocket-planner page: the schedule (time column and ruled entry boxes whose
// texts may carry over to the next page), the calls, the day list and the to-do lists (ruled
// rows with mark columns). Each returns the index of the first line or row it did not place,
// or kPanelDone when the day is complete for it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win/Windows.h"
#include "print/planner/PlannerDays.h"

namespace print::planner {

inline constexpr int kPanelDone = 1000;

struct PanelArgs {
  HDC out = nullptr, ref = nullptr;
  RECT rect{};
  HFONT titleFont = nullptr, entryFont = nullptr, struckFont = nullptr;
  unsigned options = 0;
};

// Draws as many lines of `text` as fit in `rect` (cut where the characters stop fitting, at least
// one character a line); rect.top moves past what was drawn. Null when all of it was drawn,
// else where drawing stopped. Line height 0: the reference's current font.
const char* DrawTextUntilFull(HDC output, HDC reference, const char* text, RECT& rect, int lineHeight);

// The schedule panel's carried texts are cleared at the start of each day.
void ClearScheduleCarried();
// Bytes of text the schedule panel still carries (a page that shrinks nothing made no progress).
std::size_t ScheduleCarriedBytes();
int DrawPocketPlannerSchedulePanel(const PanelArgs& args, const std::vector<ScheduleLine>& lines, int state);

int DrawPocketPlannerCallsPanel(const PanelArgs& args, const PlannerDay& day, int state);
int DrawPocketPlannerDayListPanel(const PanelArgs& args, const PlannerDay& day, int state);
int DrawPocketPlannerToDoPanel(const PanelArgs& args, const PlannerDay& day, int state);

// The panel's title text (a resource string without its mnemonic mark).
std::string PanelTitle(unsigned stringId);

}  // namespace print::planner
