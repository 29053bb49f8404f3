// The year view's three print styles: the year grid (job kind 16), twelve month calendars (17)
// and the year summary (18), their print commands (15402, 15405, 15406) and preview pages.
// Every writer takes its style's fonts in printer units (ScaleStyleFonts); the commands and
// previews convert around it.
#pragma once

#include "glance/rules/GlancePrintStyle.h"
#include "platform/win/Windows.h"

namespace glance {

inline constexpr int kYearGridJob = 16, kYearCalendarsJob = 17, kYearSummaryJob = 18;

// Output null: a print job of their own; otherwise the preview's page shown. The pages written.
int PrintYearGridPages(HDC output, HDC reference, const GlcPrintStyle& style);
int PrintYearCalendarsPages(HDC output, HDC reference, const GlcPrintStyle& style);
int PrintYearSummaryPages(HDC output, HDC reference, const GlcPrintStyle& style);
// A style printed with its fonts converted around the writer.
int PrintYearStyle(HDC output, HDC reference, GlcPrintStyle& style);
// Commands 15402, 15405 and 15406: the style's dialog, then the pages on OK. 1 when printed.
int RunYearStylePrint(HWND owner, StyleIndex index);
void RegisterYearPreviewWriters();

// The light grey rules of the grid (also the planner pages' grey rule).
void PrintDottedHLine(HDC dc, int x1, int x2, int y);
void PrintDottedVLine(HDC dc, int y1, int y2, int x);

}  // namespace glance
