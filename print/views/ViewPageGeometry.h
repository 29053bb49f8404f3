// Where the calendar's planner pages put things: the day, week and month view pages of the view
// print command and the day pages and week and month spreads of the calendar print command.
// Everything is a fixed distance in inches from the printable area's origin plus the page's
// offsets; X and Y are the reference context's pixels per inch.
#pragma once

#include <array>
#include <vector>

#include "platform/win/Windows.h"
#include "print/DayBoxBanners.h"
#include "print/feeds/ScheduleFeed.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "print/views/PrintCommandSettings.h"

namespace print {

// A schedule area: its printed lines' tops (one per masked slot), sides and bottom.
struct ScheduleArea {
  int left = 0, right = 0, bottom = 0;
  std::vector<int> lines;
};

// ---- view print command: day view pages ----
struct DayViewPageGeometry {
  ScheduleArea schedule;
  int listLeft = 0, listRight = 0;
  int callsTop = 0, callsBottom = 0, dayListTop = 0, dayListBottom = 0;
};
SlotMask DayViewSlotMask(int layout);
DayViewPageGeometry DayViewGeometry(int X, int Y, const CalendarViewPrintSettings& s, bool secondSide);

// ---- view print command: week view pages ----
struct WeekViewPageGeometry {
  std::vector<PageDayBox> boxes;  // Monday to Sunday; the other page's days copy other boxes
  RECT heading{};
  std::array<RECT, 7> numbers{};
};
WeekViewPageGeometry WeekViewGeometry(int X, int Y, const CalendarViewPrintSettings& s, bool leftPage);

// ---- view print command: month view pages ----
// The cells of a month's days (s: Monday-first column of day 1).
std::vector<PageDayBox> LayoutMonthViewDays(int X, int Y, int x, int y, int s, int days, bool leftPage, int layout);
// The grid origin of a page.
POINT MonthViewOrigin(int X, int Y, const CalendarViewPrintSettings& s, bool leftPage);
RECT MonthViewHeading(int X, int Y, POINT origin, bool leftPage, int layout);

// ---- print command: day pages ----
// The page's offset pair (hundredths of an inch).
POINT DayPageOffsets(const PrintCommandSettings& s);
SlotMask DayPageSlotMask(const PrintCommandSettings& s);
ScheduleArea DayPageScheduleGeometry(int X, int Y, const PrintCommandSettings& s);
// Calls (layouts 0-2): the area's sides and top, and row i; the number of rows (0 for 3-5).
int DayPageCallRows(const PrintCommandSettings& s);
RECT DayPageCallsRow(int X, int Y, const PrintCommandSettings& s, int row);
// Day list: the code column's left, the text column, row i; the number of rows.
int DayPageDayListRows(const PrintCommandSettings& s);
struct DayListColumns {
  int codeLeft = 0, textLeft = 0, textRight = 0;
};
DayListColumns DayPageDayListGeometry(int X, int Y, const PrintCommandSettings& s);
// Top and bottom of row i.
std::pair<int, int> DayPageDayListRow(int Y, const PrintCommandSettings& s, int row);

// ---- print command: week spreads ----
struct SpreadBox {
  int left = 0, right = 0, top = 0, bottom = 0, lines = 0;
};
struct WeekSpreadBoxes {
  std::array<SpreadBox, 7> schedule, list, band;  // A, B, C of Monday to Sunday
};
WeekSpreadBoxes WeekSpreadGeometry(int X, int Y, const PrintCommandSettings& s);
SlotMask WeekSpreadSlotMask(int day);
std::vector<int> WeekSpreadLines(const SpreadBox& schedule);

// ---- print command: month spreads ----
struct MonthSpreadPage {
  std::vector<PageDayBox> cells;  // content tops
  int gridLeft = 0, gridTop = 0, sundayRight = 0;
};
MonthSpreadPage MonthSpreadGeometry(int X, int Y, const PrintCommandSettings& s, int w0, int days, bool leftPage);

}  // namespace print
