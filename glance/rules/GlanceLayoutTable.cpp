/*
 * Turns a window's content rectangle and font sizes into a flat list of boxes that painting and
 * hit testing share. ComputeGlanceLayout puts the page head in record 0, then all headings, then
 * the bodies or cells. HitTestGlanceLayout walks the same list, so the index it returns is a
 * position in that table. Records hold 16-bit coordinates, so the window's values must fit that
 * range.
 */
#include "glance/rules/GlanceLayoutTable.h"

namespace glance {

namespace {

GlanceLayoutRecord Rec(int id, int part, int x, int y, int width, int height) {
  GlanceLayoutRecord r;
  r.id = static_cast<std::int16_t>(id);
  r.part = static_cast<std::int16_t>(part);
  r.x = static_cast<std::int16_t>(x);
  r.y = static_cast<std::int16_t>(y);
  r.width = static_cast<std::int16_t>(width);
  r.height = static_cast<std::int16_t>(height);
  return r;
}

}  // namespace

int MonthGridRows(int blanksBefore, int days) {
  const int n = blanksBefore + days;
  return n > 35 ? 6 : n > 28 ? 5 : 4;
}

int ComputeGlanceLayout(const GlanceLayoutInput& in, std::vector<GlanceLayoutRecord>& table) {
  const bool week = in.kind == 14502;
  if (!week && in.kind != 14503) return -2;
  const int L = in.contentLeft + 5, T = in.contentTop + 6;
  const int R = in.contentRight - (week ? 4 : 5), B = in.contentBottom - 5;
  const int H = 7 * in.smallFontAscent + 12;
  const int E = in.headingHeight + 4;
  std::vector<GlanceLayoutRecord> out;
  out.push_back(Rec(0, 0, (L + R - in.titleWidth) / 2, T, in.titleWidth, H));
  if (week) {
    const int M = (R - L - 6) / 3;
    // U is the body height of a half-height box. Saturday and Sunday share one place, so a full
    // body is 2 * U + E + 1: two half bodies, Sunday's heading and the one-pixel gap between them.
    const int U = (B - T - H - 4 * E - 7) / 4;
    const int y0 = T + H + 3, y1 = y0 + 2 * E + 2 * U + 2;
    auto column = [&](int c) { return L + 2 + c * (M + 1); };
    struct Place { int x, headY, bodyHeight; };
    const Place places[7] = {
        {column(0), y0, 2 * U + E + 1},          {column(1), y0, 2 * U + E + 1},
        {column(2), y0, 2 * U + E + 1},          {column(0), y1, 2 * U + E + 1},
        {column(1), y1, 2 * U + E + 1},          {column(2), y1, U},
        {column(2), y1 + U + E + 1, U},
    };
    for (int d = 0; d < 7; ++d) out.push_back(Rec(d + 1, kPartHeading, places[d].x, places[d].headY, M, E));
    for (int d = 0; d < 7; ++d)
      out.push_back(Rec(d + 1, kPartDay, places[d].x, places[d].headY + E, M, places[d].bodyHeight));
  } else {
    // Blank cells before the 1st. With Monday (1) as first weekday and a 1st on Sunday (0), O is
    // (0 + 7 - 1) % 7 = 6; 31 days then need 37 cells, so six rows.
    const int O = (in.weekdayOfFirst + 7 - in.firstWeekday) % 7;
    const int D = in.daysInMonth;
    const int rows = MonthGridRows(O, D);
    const int C = (R - L - 6) / 7;
    const int RH = (B - rows - T - H - E - 3) / rows;
    for (int j = 0; j < 7; ++j) out.push_back(Rec(j + 1, kPartHeading, L + 2 + j * (C + 1), T + H + 2, C, E));
    for (int r = 0; r < rows; ++r)
      for (int j = 0; j < 7; ++j) {
        // With O = 6 the first row's ids run from -5 to 1, so only its last cell is a day.
        const int id = j - O + 1 + 7 * r;
        out.push_back(Rec(id, id >= 1 && id <= D ? kPartDay : kPartBlank, L + 2 + j * (C + 1),
                          T + H + 2 + E + r * (RH + 1), C, RH));
      }
  }
  // Set last, when the number of records is known: 15 for a week, 50 for a month of six rows.
  out[0].id = static_cast<std::int16_t>(out.size());
  table = std::move(out);
  return 1;
}

int HitTestGlanceLayout(const std::vector<GlanceLayoutRecord>& table, int x, int y) {
  for (std::size_t i = 1; i < table.size(); ++i) {
    const GlanceLayoutRecord& r = table[i];
    if (r.part == kPartHeading) continue;
    // Right and bottom edges are exclusive, so a point in the gap between two boxes hits neither.
    // Blank month cells do hit; callers tell them apart by part.
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace glance
