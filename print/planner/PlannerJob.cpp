/*
 * Carries a page writer through its pages, either in a print job it starts and ends itself or
 * across a preview context it is given. The writer checks Started(), then pairs BeginPage with
 * EndPage until EndPage returns false or its pages run out. Page number and drawing state live in
 * the shared job state, which the font and measuring helpers also consult.
 */
#include "print/planner/PlannerJob.h"

#include <cstring>

#include "frame/FrameState.h"
#include "platform/maker/ZnTime.h"
#include "print/PrintJob.h"

namespace print::planner {

PlannerJob::PlannerJob(HDC output, HDC reference) {
  PrintJobState& s = JobState();
  if (!output) {
    HDC dc = BeginPrintJob(frame::Frame().mainWindow);
    // Both contexts stay null here, so Started() is false and the destructor ends no job.
    if (!dc) return;
    output_ = reference_ = dc;
    printing_ = true;
    s.drawPage = 1;
  } else {
    output_ = output;
    reference_ = reference ? reference : output;
    s.currentPage = 1;
    UpdateLastPageFlag();
  }
}

PlannerJob::~PlannerJob() {
  if (printing_) EndPrintJob(frame::Frame().mainWindow, output_);
  // The preview may have left drawing off; it is turned on again for whatever runs next.
  JobState().drawPage = 1;
}

void PlannerJob::BeginPage() {
  if (printing_) StartPage(output_);
  SetBkMode(output_, TRANSPARENT);
}

bool PlannerJob::EndPage(bool lastPage) {
  PrintJobState& s = JobState();
  if (printing_) {
    if (IsPrintAborted()) return false;
    // The leading :: reaches the GDI function; without it the name would mean this method.
    const int result = ::EndPage(output_);
    if (result < 0) {
      CheckPrintResult(result);
      return false;
    }
    return !IsPrintAborted();
  }
  // With page 3 shown, pages 1 and 2 advance the counter and return true, and page 3 returns
  // false.
  if (s.currentPage >= s.pageShown) {
    if (lastPage) s.pageCount = s.pageShown;
    return false;
  }
  ++s.currentPage;
  UpdateLastPageFlag();
  return true;
}

TimeFields FieldsOf(TimeValue day) {
  TimeFields f = *ZnLocalTime(&day);
  return f;
}

TimeValue NextDay(TimeValue day) {
  TimeFields f = FieldsOf(day);
  // Counting calendar days instead of adding 86400 seconds keeps the clock time across a
  // daylight-time change; January 32 becomes February 1.
  f.tm_mday += 1;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

PrintFont::PrintFont(const LOGFONTA& font, bool struck) {
  LOGFONTA copy = font;
  if (struck) copy.lfStrikeOut = 1;
  font_ = CreateFontIndirectA(&copy);
}

PrintFont::~PrintFont() {
  if (font_) DeleteObject(font_);
}

SelectBoth::SelectBoth(HDC output, HDC reference, HFONT font) : output_(output), reference_(reference) {
  if (!font) return;
  // A page only measured draws nothing: the preview's recording need not hear of the font.
  if (reference_ != output_ && !Drawing()) output_ = reference_;
  oldOutput_ = SelectObject(output_, font);
  if (reference_ != output_) oldReference_ = SelectObject(reference_, font);
}

// GDI does not delete a font that is still selected, so this object must go before the PrintFont
// it uses: declare the font first.
SelectBoth::~SelectBoth() {
  if (oldOutput_) SelectObject(output_, oldOutput_);
  if (oldReference_) SelectObject(reference_, oldReference_);
}

int LineHeight(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

int TextWidth(HDC dc, const char* text) {
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  return s.cx;
}

bool Drawing() { return JobState().drawPage != 0; }

}  // namespace print::planner
