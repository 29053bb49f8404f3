/*
 * Draws the head of a pocket-planner page and works out its height in the same pass.
 * DrawPocketPlannerPageHeader stacks three texts at the left, then gives the remaining width to
 * DrawHeaderMonthCalendars, which decides how many calendars fit and has DrawMonthCalendar draw
 * them. Sizes are measured on the reference context while output depends on Drawing(), so a
 * measuring pass returns the same bottom as a drawing pass. The calendars hand back their bottom
 * and left edge packed in one long, and the holidays go into the gap that is left.
 */
#include "print/planner/PocketPlannerHeader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/maker/CivilTime.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/planner/PlannerJob.h"

namespace print::planner {

namespace {

void HRule(HDC dc, int x1, int x2, int y) {
  if (Drawing()) PrintHLine(dc, x1, x2, y, 1);
}

TimeFields MonthFrom(const TimeFields& day, int delta) {
  TimeFields f = day;
  // The day is set to 1 before the month moves, or January 31 plus one month would become February
  // 31 and run on into March. ZnMakeTime is relied on to bring month -1 or 12 into the
  // neighbouring year.
  f.tm_mday = 1;
  f.tm_mon += delta;
  f.tm_isdst = -1;
  TimeValue v = ZnMakeTime(&f);
  return FieldsOf(v);
}

TimeValue ValueOf(TimeFields f) {
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

}  // namespace

int MonthCalendarCell(HDC reference, HFONT font) {
  SelectBoth select(reference, reference, font);
  // With a "W" 30 units wide at 600 dpi a cell is 60 + 12 = 72 units, and a calendar of seven
  // cells is 504.
  return 2 * TextWidth(reference, "W") + GetDeviceCaps(reference, LOGPIXELSX) / 50;
}

int DrawMonthCalendar(HDC out, HDC ref, const RECT& rect, const TimeFields& day, HFONT font, bool current) {
  SelectBoth select(out, ref, font);
  char names[7][16] = {};
  for (int w = 0; w < 7; ++w) IntlWeekdayName(names[w], w, 16);
  SIZE first{};
  GetTextExtentPoint32A(ref, names[0], static_cast<int>(std::strlen(names[0])), &first);
  // One row height serves the title, the weekday names and the weeks, so the grid below can be
  // placed by multiplying it.
  const int d = first.cy + GetDeviceCaps(ref, LOGPIXELSY) / 50;
  const int b = (rect.right - rect.left) / 7;
  RECT title{rect.left, rect.top, rect.right, rect.top + d};
  if (Drawing()) {
    // The shading goes down before the text, which it would otherwise cover.
    if (current) PrintShadeRect(out, title);
    char text[INTL_DATE_TEXT_MAX] = {};
    IntlFormatDateTime(text, ValueOf(day), INTL_STYLE_MONTH_YEAR);
    PrintDrawText(out, ref, text, -1, title, DT_CENTER | kSingleLineFormat);
  }
  HRule(out, rect.left, rect.right, title.top);
  HRule(out, rect.left, rect.right, title.bottom);
  const int namesTop = title.bottom;
  for (int w = 0; w < 7 && Drawing(); ++w)
    PrintDrawText(out, ref, names[w], -1, RECT{rect.left + w * b, namesTop, rect.left + (w + 1) * b, namesTop + d}, DT_CENTER | kSingleLineFormat);
  const int n = zn::DaysInMonth(1900 + day.tm_year, day.tm_mon + 1);
  // Steps back from the given day to the weekday of the 1st. If the 10th is a Monday (1), 9 % 7 is
  // 2 and 1 - 2 is -1; adding 7 gives 6, a Saturday. The extra + 7 is needed because % keeps the
  // sign.
  const int firstWeekday = ((day.tm_wday - (day.tm_mday - 1) % 7) % 7 + 7) % 7;
  int lastBottom = namesTop + d;
  for (int i = 0; i < n; ++i) {
    const int pos = firstWeekday + i;
    // The added 1 skips the row of weekday names. Day 31 in a month that starts on weekday 6 has
    // position 36: column 1, sixth week row.
    RECT cell{rect.left + (pos % 7) * b, namesTop + (pos / 7 + 1) * d, rect.left + (pos % 7 + 1) * b, namesTop + (pos / 7 + 2) * d};
    lastBottom = cell.bottom;
    // The skip comes after lastBottom is set, so the height is right without drawing.
    if (!Drawing()) continue;
    if (current && i + 1 == day.tm_mday) PrintShadeRect(out, cell);
    const std::string number = std::to_string(i + 1);
    PrintDrawText(out, ref, number.c_str(), -1, cell, DT_CENTER | kSingleLineFormat);
  }
  return lastBottom + GetDeviceCaps(ref, LOGPIXELSY) / 10;
}

long DrawHeaderMonthCalendars(HDC out, HDC ref, const RECT& area, const TimeFields& day, HFONT font) {
  const int c = MonthCalendarCell(ref, font);
  const int a = area.right - area.left;
  const int right = area.right;
  int bottom = area.top, blockLeft = right;
  // from and to are distances from the right edge, so the block stays flush right whatever its
  // number of calendars.
  auto draw = [&](int from, int to, const TimeFields& month, bool current) {
    bottom = std::max(bottom, DrawMonthCalendar(out, ref, RECT{right - from, area.top, right - to, area.bottom}, month, font, current));
    blockLeft = std::min(blockLeft, right - from);
  };
  if (c <= 0 || a < 7 * c) return (static_cast<long>(area.top) << 16) | (area.right & 0xFFFF);
  // Three calendars need 7 + 1 + 7 + 1 + 7 = 23 cells, two need 15 and one needs 7. With 72-unit
  // cells, a width of 1200 passes 1080 but not 1656, so the previous and current months are drawn.
  if (a >= 23 * c) {
    draw(23 * c, 16 * c, MonthFrom(day, -1), false);
    draw(15 * c, 8 * c, day, true);
    draw(7 * c, 0, MonthFrom(day, 1), false);
  } else if (a >= 15 * c) {
    draw(15 * c, 8 * c, MonthFrom(day, -1), false);
    draw(7 * c, 0, day, true);
  } else {
    draw(7 * c, 0, day, true);
  }
  // Both values must stay below 32768, as the caller reads the left edge back as a signed 16-bit
  // number.
  return (static_cast<long>(bottom) << 16) | ((blockLeft - GetDeviceCaps(ref, LOGPIXELSX) / 10) & 0xFFFF);
}

int DrawPocketPlannerPageHeader(HDC out, HDC ref, const RECT& area, const TimeFields& day, const HeaderFonts& fonts,
                                const char* holidays) {
  char weekday[128] = {}, monthYear[INTL_DATE_TEXT_MAX] = {};
  IntlWeekdayName(weekday, day.tm_wday, sizeof weekday);
  IntlFormatDateTime(monthYear, ValueOf(day), INTL_STYLE_MONTH_YEAR);
  const std::string number = std::to_string(day.tm_mday);
  struct Piece {
    HFONT font;
    const char* text;
  } pieces[3] = {{fonts.dayNumber, number.c_str()}, {fonts.weekday, weekday}, {fonts.monthYear, monthYear}};
  int top = area.top, textRight = area.left;
  for (const Piece& p : pieces) {
    SelectBoth select(out, ref, p.font);
    SIZE size{};
    GetTextExtentPoint32A(ref, p.text, static_cast<int>(std::strlen(p.text)), &size);
    // The test comes before the piece is drawn, but pieces above it may already be on the page
    // when -1 is returned.
    if (area.left + size.cx > area.right || top + size.cy > area.bottom) return -1;
    if (Drawing()) TextOutA(out, area.left, top, p.text, static_cast<int>(std::strlen(p.text)));
    top += size.cy;
    textRight = std::max(textRight, area.left + static_cast<int>(size.cx));
  }
  int bottom = top;
  const long calendars = DrawHeaderMonthCalendars(out, ref, RECT{textRight, area.top, area.right, area.bottom}, day, fonts.monthCalendar);
  const int calendarsBottom = static_cast<int>(calendars >> 16);
  const int calendarsLeft = static_cast<short>(calendars & 0xFFFF);
  bottom = std::max(bottom, calendarsBottom);
  if (holidays && *holidays) {
    SelectBoth select(out, ref, fonts.entry);
    const int dpiX = GetDeviceCaps(ref, LOGPIXELSX);
    // The height of the holiday text is not used, so a long list does not lower the header's
    // bottom.
    PrintTextHeight(out, ref, holidays, RECT{textRight + dpiX / 10, area.top, calendarsLeft, area.bottom}, LineHeight(ref), 0);
  }
  return bottom;
}

}  // namespace print::planner
