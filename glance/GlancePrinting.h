// The printed glance pages: two weeks, six weeks, one week or one month per page, each with its
// print style's title, heading, pictures or month calendars, footer and date, the layout's day
// grid, and every day's holidays and entries drawn by the day blocks.
#pragma once

#include "glance/rules/GlancePrintStyle.h"
#include "glance/rules/GlanceViewSettings.h"
#include "platform/win/Windows.h"

namespace glance {

// Prints (output null: a job of its own on the main window; output = reference: every page) or
// draws the preview's page shown. The style's fonts are in device units. Returns the pages.
int PrintGlancePages(HDC output, HDC reference, int layoutCode, const GlanceViewSettings& settings,
                     const GlcPrintStyle& style);
// The layout code (14504-14507) of a glance style; 0 for a year style.
int LayoutCodeOfStyle(const GlcPrintStyle& style);
// Converts a style's fonts to the printer's units, runs the writer and converts them back.
int PrintGlanceStyle(HDC output, HDC reference, const GlanceViewSettings& settings, GlcPrintStyle& style);
// The preview's writers of job kinds 12-15 over the style in the job state's request.
void RegisterGlancePreviewWriters();
// The view settings the printed pages follow (week settings for the week layouts).
void SetGlancePrintSettings(const GlanceViewSettings& week, const GlanceViewSettings& month);

}  // namespace glance
