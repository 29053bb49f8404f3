/*
 * Draws one month as a framed calendar box with a shadow and returns how far it reaches. Sizes are
 * measured on the reference DC and drawn on the output DC; when both are the same DC the box is
 * being printed, otherwise previewed. The box is placed first, from the resolution and the fonts'
 * line heights; then come title, frame, shadow, weekday row and day numbers, and last the DCs get
 * their old fonts back.
 */
#include "glance/PrintMonthBox.h"

#include <algorithm>
#include <string>

#include "frame/shared/DateHelpers.h"
#include "glance/rules/GlanceDates.h"
#include "platform/maker/IntlFormat.h"
#include "print/PagePrimitives.h"

namespace glance {

namespace {

struct Metrics {
  int line = 0, average = 0;
};

Metrics MetricsOf(HDC reference, HFONT font) {
  HGDIOBJ old = SelectObject(reference, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(reference, &tm);
  SelectObject(reference, old);
  return {tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth};
}

int WidthOf(HDC reference, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(reference, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void Select(HDC output, HDC reference, HFONT font) {
  SelectObject(output, font);
  if (reference != output) SelectObject(reference, font);
}

}  // namespace

MonthBoxExtent PrintMonthBox(HDC output, HDC reference, int month, int year, int x, int y, HFONT titleFont,
                             HFONT dayFont) {
  const int X = GetDeviceCaps(reference, LOGPIXELSX), Y = GetDeviceCaps(reference, LOGPIXELSY);
  const Metrics day = MetricsOf(reference, dayFont), title = MetricsOf(reference, titleFont);
  const int L = day.line, T = title.line;
  // A column is a seventh of an inch plus two average characters: at 300 dpi with an average of
  // 10, CW is 42 + 20 = 62, W is 434 and the shadow depth d is 10. SummaryRun::Frame repeats this
  // width to keep its list clear of the boxes, so change both together.
  const int CW = X / 7 + 2 * day.average, W = 7 * CW, d = X / 30;
  MonthBoxExtent result;
  int left = 0, right = 0;
  if (x >= 0) {
    left = x;
    right = x + W;
    result.extent = x + d + W;
  } else {
    // The negated x is the right edge of the shadow, so the box ends d before it: x = -2000 with W
    // = 434 and d = 10 gives 1556 to 1990.
    left = -x - d - W;
    right = -x - d;
    result.extent = left;
  }
  // Title, weekday row and six lines for the days, whatever the month, so boxes in the same fonts
  // are equally high. PageFrame adds up the same height when it measures without drawing.
  const int top = y, bottom = y + 7 * L + T;
  result.bottom = bottom + d;
  const HGDIOBJ oldOut = SelectObject(output, titleFont);
  const HGDIOBJ oldRef = reference != output ? SelectObject(reference, titleFont) : nullptr;
  // Title: the month and year centred at the top.
  char text[INTL_DATE_TEXT_MAX] = {};
  // Noon of the 1st, so that an hour's shift in local time cannot slip the title into the month
  // before.
  IntlFormatDateTime(text, LocalMidnightOf(CivilDate{year, month, 1}) + 12 * 3600, INTL_STYLE_MONTH_YEAR);
  const std::string name = text;
  const int titleWidth = WidthOf(reference, name);
  const int titleLeft = left + (W - titleWidth) / 2, titleRight = titleLeft + titleWidth;
  print::PrintDrawText(output, reference, name.c_str(), static_cast<int>(name.size()), RECT{left, top, right, top + T},
                       DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Frame and shadow: hairlines on paper, single units in the preview.
  const bool printing = output == reference;
  auto hline = [&](int x1, int x2, int at, int thick) {
    if (printing) print::PrintHLine(output, x1, x2, at, std::max(1, thick));
    else print::DrawThickHLine(output, x1, x2, at, 1);
  };
  auto vline = [&](int y1, int y2, int at, int thick) {
    if (printing) print::PrintVLine(output, y1, y2, at, std::max(1, thick));
    else print::DrawThickVLine(output, y1, y2, at, 1);
  };
  // The top edge runs through the middle of the title, in two pieces that stop X / 20 short of the
  // text. The thickness is 4 at 300 dpi; below 75 dpi it comes to 0, which the lambdas raise to 1.
  const int frameTop = top + T / 2, hx = Y / 75, vx = X / 75;
  hline(left, titleLeft - X / 20, frameTop, hx);
  hline(titleRight + X / 20, right, frameTop, hx);
  vline(frameTop, bottom, left, vx);
  hline(left, right, bottom, hx);
  if (printing) {
    print::PrintHLine(output, left + X / 20, right + d - 1, bottom, std::max(1, Y / 30));
    print::PrintVLine(output, frameTop + Y / 20, bottom + Y / 30 - 1, right, std::max(1, d));
  } else {
    print::DrawThickHLine(output, left + X / 20, right + d - 1, bottom, std::max(1, Y / 30));
    print::DrawThickVLine(output, frameTop + Y / 20, bottom + Y / 30 - 1, right, std::max(1, d));
  }
  // Weekday names (as much of each as its column holds) and a rule under them.
  Select(output, reference, dayFont);
  const int rowTop = top + T;
  for (int w = 0; w < 7; ++w) {
    char weekday[16] = {};
    IntlWeekdayName(weekday, w, sizeof weekday);
    std::string shown = weekday;
    while (shown.size() > 1 && WidthOf(reference, shown) > CW) shown.pop_back();
    print::PrintDrawText(output, reference, shown.c_str(), static_cast<int>(shown.size()),
                         RECT{left + w * CW, rowTop, left + (w + 1) * CW, rowTop + L}, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  hline(left + X / 20, right - X / 20, rowTop + L, hx);
  // Days: from the column of the 1st's weekday.
  const int first = WeekdayOf(CivilDate{year, month, 1});
  const int days = MonthDayCount(month, year);
  // Weeks the month touches: 31 days from column 5 make 36 cells and need 6 rows, 28 days from
  // column 0 need 4. The six lines of height are then shared out, so fewer rows stand further
  // apart.
  const int rows = days + first > 35 ? 6 : days + first > 28 ? 5 : 4;
  const int daysTop = rowTop + L, rowHeight = (bottom - daysTop + 1) / rows;
  for (int n = 0; n < days; ++n) {
    const int cell = first + n, cx = left + (cell % 7) * CW, cy = daysTop + (cell / 7) * rowHeight;
    const std::string number = std::to_string(n + 1);
    print::PrintDrawText(output, reference, number.c_str(), static_cast<int>(number.size()),
                         RECT{cx, cy, cx + CW, cy + rowHeight}, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(output, oldOut);
  if (oldRef) SelectObject(reference, oldRef);
  return result;
}

}  // namespace glance
