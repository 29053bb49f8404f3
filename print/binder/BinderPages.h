// The ring-binder page writers: each week of the range as a spread of two pages (Monday to
// Wednesday left, Thursday to Sunday right), or each month as a spread (Monday to Wednesday
// columns left, Thursday to Sunday right). Every day is a box at a fixed place of the paper,
// moved by the page's offsets, filled top-down with its holidays and entries; nothing else prints.
#pragma once

#include <array>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"
#include "print/binder/BinderSettings.h"

namespace print::binder {

struct DayBox {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool onPage = false;
};

// The seven boxes (Monday first) of a week page in device units of `dpi` (x, y).
std::array<DayBox, 7> BinderWeekBoxes(int dpiX, int dpiY, const BinderPrintSettings& s, bool leftPage);
// The cells of a month's days (index d = day - 1) on one page of the spread; w0 is the Monday-first
// weekday of day 1.
std::array<DayBox, 31> BinderMonthGrid(int dpiX, int dpiY, const BinderPrintSettings& s, int w0, int days, bool leftPage);

// What a day shows (the week or month view's options): 0x2 holidays, 0x4 schedule, 0x8 calls,
// 0x10 day list. The week and month views' print options (CalendarPrintOptions.h).
unsigned& BinderWeekOptions();
unsigned& BinderMonthOptions();

// Output null: a print job of their own; otherwise the preview's page shown. Fonts stored form.
void PrintBinderWeekPages(HDC output, HDC reference, const BinderPrintSettings& settings);
void PrintBinderMonthPages(HDC output, HDC reference, const BinderPrintSettings& settings);
// The preview's writer of job kinds 10 and 11 (the job's request is the settings).
void PreviewBinderPage(HDC output, HDC reference);
void RegisterBinderPreviewWriters();

}  // namespace print::binder
