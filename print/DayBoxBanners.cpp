/*
 * Prints the names of dated periods as banners, either across the day boxes of a spread or in a
 * band above a day. Both entry points collect the periods of their days and leave without drawing
 * when there are none, measure on the reference context and draw on the output. The tops of the
 * day boxes are both input and result: each period is laid at the tops left by the ones before it,
 * so the order of the periods decides how banners stack. PaintBanner may change the output's text
 * colour, and its callers put the old one back after drawing the name.
 */
#include "print/DayBoxBanners.h"

#include <algorithm>
#include <string>

#include "frame/FileBackup.h"
#include "glance/rules/PeriodBanners.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/feeds/PeriodFeeds.h"
#include "store/StoreFile.h"

namespace print {

namespace {

bool IsColourDevice(HDC reference) {
  // A device with more than 8 bits per pixel reports -1; a black and white one reports 2.
  const int colours = GetDeviceCaps(reference, NUMCOLORS);
  return colours == -1 || colours > 2;
}

// Colours whose banners take white text.
bool TakesWhiteText(int colour) {
  switch (colour) {
    case 1: case 3: case 5: case 9: case 11: case 12: case 13: case 15: return true;
    default: return false;
  }
}

int EightHeight(HDC reference) { return HIWORD(frame::TextExtentPacked(reference, "8", 1)); }

TimeValue AddDays(TimeValue day, int n) {
  // Counts in calendar days and not in steps of 86400 seconds, so a clock change in between does
  // not shift the hour; -1 leaves summer time to be worked out for the new date.
  TimeFields f = *ZnLocalTime(&day);
  f.tm_mday += n;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// Fills (or shades on a monochrome device) and sets the text colour; the old colour.
COLORREF PaintBanner(HDC output, bool colour, int index, const RECT& r) {
  if (colour) {
    HBRUSH brush = CreateSolidBrush(glance::PeriodColour(index));
    if (JobState().drawPage) FillRect(output, &r, brush);
    DeleteObject(brush);
    if (TakesWhiteText(index)) return SetTextColor(output, RGB(255, 255, 255));
  } else if (JobState().drawPage) {
    PrintShadeRect(output, r);
  }
  // Nothing was changed here, so a caller that restores the returned colour does no harm.
  return GetTextColor(output);
}

}  // namespace

void PrintDayBoxBanners(HDC output, HDC reference, TimeValue firstDay, std::vector<PageDayBox>& boxes) {
  const int n = static_cast<int>(boxes.size());
  if (n == 0) return;
  std::vector<PeriodEntry> periods;
  if (CollectPeriodsInRange(store::OpenCalendarBasePath(), firstDay, AddDays(firstDay, n - 1), periods) != 1 ||
      periods.empty())
    return;
  const int X = GetDeviceCaps(reference, LOGPIXELSX);
  // At 300 dpi the gap is 30, g 15 and t 7; a banner that begins in this range starts 37 units
  // inside its first box.
  const int gap = X / 10, g = X / 20, t = g / 2;
  const int h = EightHeight(reference);
  const bool colour = IsColourDevice(reference);
  for (const PeriodEntry& p : periods) {
    // Offsets count days from firstDay. With 7 boxes, a period from -2 to 3 covers boxes 0 to 3
    // and is open at its start, so its left edge is not set in.
    const bool openStart = p.startOffset < 0, openEnd = p.endOffset >= n;
    const int s = openStart ? 0 : p.startOffset, e = openEnd ? n - 1 : p.endOffset;
    if (s > e || s >= n || e < 0) continue;
    const COLORREF oldColour = GetTextColor(output);
    int piece = s;
    int left = boxes[s].left + (openStart ? 0 : gap);
    bool first = true;
    while (true) {
      // A piece is the part of the period in one row, told by the shared bottom. With rows of 7,
      // days 0 to 9 make the pieces 0 to 6 and 7 to 9.
      int i = piece;
      while (i < e && boxes[i].bottom == boxes[i + 1].bottom) ++i;
      const bool closed = i == e && !openEnd;
      int right = closed ? boxes[i].right - gap : boxes[i].right;
      const int top = boxes[piece].top, bottom = top + h;
      // Without room for a whole banner in this row, the rest of the period is not drawn either.
      if (bottom > boxes[piece].bottom) break;
      if (first && !openStart) left += t;
      int j = piece;
      while (j <= i && !boxes[j].onPage) ++j;
      if (j <= i) {
        // The piece is trimmed to its first and last box on this page. A cut end runs to the box
        // edge, without the set-in of a real start or end.
        int k = i;
        while (k > j && !boxes[k].onPage) --k;
        if (j != piece) left = boxes[j].left;
        if (k != i) right = boxes[k].right;
        const RECT r{left, top, right, bottom};
        PaintBanner(output, colour, p.colour, r);
        if (JobState().drawPage) {
          if (closed) {
            // A shadow of thickness t, shifted right and down; an end that runs on gets only the
            // lower line.
            PrintHLine(output, left, right + t - 1, bottom, t);
            PrintVLine(output, top + t, bottom + t - 1, right, t);
          } else {
            PrintHLine(output, left, right, bottom, t);
          }
        }
        PrintDrawText(output, reference, p.name.c_str(), static_cast<int>(p.name.size()), r, DT_NOPREFIX | DT_CENTER);
        SetTextColor(output, oldColour);
      }
      // Levels the covered boxes of the row with the first one, so the next banner over them lies
      // straight.
      for (int d = piece + 1; d <= i; ++d) boxes[d].top = boxes[piece].top;
      if (i >= e) break;
      piece = i + 1;
      left = boxes[piece].left;
      first = false;
    }
    // Makes room for the banner and a gap, whether or not the boxes are on this page: with h = 40
    // and g = 15 they move down 55.
    for (int d = s; d <= e; ++d) boxes[d].top += g + h;
    SetTextColor(output, oldColour);
  }
}

void PrintPeriodBand(HDC output, HDC reference, TimeValue date, const RECT& band, int days) {
  std::vector<PeriodEntry> periods;
  if (CollectPeriodsInRange(store::OpenCalendarBasePath(), date, AddDays(date, days - 1), periods) != 1 ||
      periods.empty())
    return;
  const int X = GetDeviceCaps(reference, LOGPIXELSX);
  const int gx = X / 10, g = X / 20, s = g / 2;
  const bool colour = IsColourDevice(reference);
  const int h = EightHeight(reference);
  const int rowTop = band.bottom - h, rowBottom = band.bottom;
  // The width before g is added to the right edge below: a single banner ends at band.right - gx +
  // g.
  int W = band.right - gx - band.left;
  if (periods.size() > 2) {
    const int boxLeft = band.left + 90 * W / 100, rule = X / 60;
    // The two banners share the room left of the box's frame, a gap g before it, as two periods
    // share the whole row (taken as they stand, the second banner would lie over the box).
    W = std::max(0, (boxLeft - g - band.left - 3 * g - s) / 2);
    if (JobState().drawPage) {
      PrintVLine(output, rowTop, rowBottom, band.right, rule);
      PrintVLine(output, rowTop, rowBottom, boxLeft - g, rule);
      PrintHLine(output, boxLeft - g, band.right, rowTop, rule);
      PrintHLine(output, boxLeft - g, band.right, rowBottom, rule);
    }
    char more[64] = {};
    LoadStringA(PrintResources(), 50029, more, sizeof more);
    PrintDrawText(output, reference, more, -1, RECT{boxLeft, rowTop, band.right, rowBottom}, kSingleLineFormat);
  } else if (periods.size() == 2) {
    W = 48 * W / 100;
  }
  for (int k = 0; k < 2 && k < static_cast<int>(periods.size()); ++k) {
    const PeriodEntry& p = periods[static_cast<std::size_t>(k)];
    // Two periods at 300 dpi in a band from 0 to 630: W = 48% of 600 = 288, so the banners run
    // from 0 to 303 and from 318 to 606. With three, W is 236 and the second ends at 502, before
    // the box's frame at 525.
    const int left = band.left + k * (W + 2 * g), right = band.left + W + g + k * (W + g);
    const RECT r{left, rowTop, right, rowBottom};
    const COLORREF old = PaintBanner(output, colour, p.colour, r);
    if (JobState().drawPage) {
      PrintHLine(output, left, right + s - 1, rowBottom, s);
      PrintVLine(output, rowTop + s, rowBottom + s - 1, right, s);
    }
    PrintDrawText(output, reference, p.name.c_str(), static_cast<int>(p.name.size()), r, kSingleLineFormat);
    SetTextColor(output, old);
  }
}

}  // namespace print
