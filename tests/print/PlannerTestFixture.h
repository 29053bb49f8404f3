// Shared set-up of the planner and ring-binder page tests: the test printer at 600 dpi with its
// printable area at the page corner (so PDF points are device units * 72 / 600), a day source
// of made-up days, PDFs read back by text, and previews rendered to images.
#pragma once

#include <QImage>
#include <QPdfDocument>
#include <QRectF>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "PrintTestFixture.h"
#include "calendar/PlannerPageSettings.h"
#include "print/planner/PlannerDays.h"

class PlannerTest : public PrintTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // 00:00:01 of a day.
  static TimeValue Day(int year, int month, int day);
  // The day's data the writers read (by day), and the parts they asked for.
  std::map<TimeValue, print::planner::PlannerDay> days_;
  std::vector<std::pair<TimeValue, unsigned>> reads_;
  // The last finished job's PDF.
  std::unique_ptr<QPdfDocument> Pdf() const;
  // Where a text sits on a page, in points; empty when it is not there.
  static QRectF TextRect(QPdfDocument& doc, int page, const QString& text);
  // The page rendered at `dpi` (white background).
  static QImage Render(QPdfDocument& doc, int page, int dpi);
  // A record of a kind with 8-point fonts in stored form (bold off).
  static PlannerPageRecord Record(int kind, TimeValue first, TimeValue last, unsigned options);
  // The preview page `page` of a writer, drawn on a recording and replayed at a quarter of 600 dpi.
  QImage PreviewImage(const std::function<void(HDC, HDC)>& writer, int page);
};

inline double Pt(int deviceUnits) { return deviceUnits * 72.0 / 600.0; }
