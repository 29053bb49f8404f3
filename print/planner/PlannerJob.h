// The run of a planner or ring-binder page writer: with no output context it starts a print job
// of its own and prints every page; with one it is the preview and draws only the page shown,
// measuring (drawPage 0) through the pages before it.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print::planner {

class PlannerJob {
 public:
  PlannerJob(HDC output, HDC reference);
  ~PlannerJob();
  PlannerJob(const PlannerJob&) = delete;
  PlannerJob& operator=(const PlannerJob&) = delete;

  bool Started() const { return reference_ != nullptr; }
  bool Printing() const { return printing_; }
  HDC Out() const { return output_; }
  HDC Ref() const { return reference_; }
  // Printing: StartPage.
  void BeginPage();
  // Ends a page. False when the run stops here: an abort or a failed page when printing, the
  // page shown in the preview (then pageCount is set when `lastPage`).
  bool EndPage(bool lastPage);

 private:
  HDC output_ = nullptr;
  HDC reference_ = nullptr;
  bool printing_ = false;
};

// The next day: the day of the month + 1, normalised.
TimeValue NextDay(TimeValue day);
// Fields of a day (a copy of the library's buffer).
TimeFields FieldsOf(TimeValue day);

// A font made from a record's device-form LOGFONT, optionally struck out; deleted with the object.
class PrintFont {
 public:
  PrintFont() = default;
  explicit PrintFont(const LOGFONTA& font, bool struck = false);
  ~PrintFont();
  PrintFont(const PrintFont&) = delete;
  PrintFont& operator=(const PrintFont&) = delete;
  HFONT Get() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// Selects a font on both contexts for a scope.
class SelectBoth {
 public:
  SelectBoth(HDC output, HDC reference, HFONT font);
  ~SelectBoth();
  SelectBoth(const SelectBoth&) = delete;
  SelectBoth& operator=(const SelectBoth&) = delete;

 private:
  HDC output_, reference_;
  HGDIOBJ oldOutput_ = nullptr, oldReference_ = nullptr;
};

// tmHeight + tmExternalLeading of the context's current font.
int LineHeight(HDC dc);
int TextWidth(HDC dc, const char* text);
// Whether drawing happens on this page.
bool Drawing();

}  // namespace print::planner
