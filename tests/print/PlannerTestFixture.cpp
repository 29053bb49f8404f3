/*
 * Gives the planner tests a 600 dpi Letter printer and feeds the page writers from a map of days.
 * SetUp installs both, so it has to run before a test prints or previews. Finished jobs are read
 * back as the PDF named in the printer log, while previews are recorded in a metafile and replayed
 * onto a bitmap.
 */
#include "PlannerTestFixture.h"

#include <QPainter>
#include <QPdfSelection>
#include <cstring>

#include "platform/maker/ZnTime.h"
#include "print/PrintJob.h"

void PlannerTest::SetUp() {
  PrintTest::SetUp();
  hv::TestPrinterSetup setup;
  setup.dpi = 600;
  setup.offset = 0;
  setup.paper = DMPAPER_LETTER;
  UseTestPrinter(setup);
  print::planner::SetPlannerDaySource([this](TimeValue day, unsigned parts) {
    // Any time of a day reads that day.
    const TimeFields f = *ZnLocalTime(&day);
    const TimeValue key = Day(1900 + f.tm_year, f.tm_mon + 1, f.tm_mday);
    reads_.emplace_back(key, parts);
    auto it = days_.find(key);
    // A day not in the map reads as a default PlannerDay and is still logged in reads_.
    return it == days_.end() ? print::planner::PlannerDay{} : it->second;
  });
}

void PlannerTest::TearDown() {
  // The day source captures this fixture, so it is removed before the fixture goes away.
  print::planner::SetPlannerDaySource({});
  PrintTest::TearDown();
}

TimeValue PlannerTest::Day(int year, int month, int day) {
  TimeFields f{};
  f.tm_sec = 1;
  f.tm_mday = day;
  f.tm_mon = month - 1;
  f.tm_year = year - 1900;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

std::unique_ptr<QPdfDocument> PlannerTest::Pdf() const {
  auto doc = std::make_unique<QPdfDocument>();
  doc->load(QString::fromStdString(hv::TestPrinterLogRef().lastFile));
  return doc;
}

QRectF PlannerTest::TextRect(QPdfDocument& doc, int page, const QString& text) {
  const QString all = doc.getAllText(page).text();
  const int at = all.indexOf(text);
  if (at < 0) return {};
  // Only the first occurrence is found, so a test needs a text that is unique on the page or comes
  // first.
  return doc.getSelectionAtIndex(page, at, static_cast<int>(text.size())).boundingRectangle();
}

QImage PlannerTest::Render(QPdfDocument& doc, int page, int dpi) {
  const QSizeF points = doc.pagePointSize(page);
  const QSize size(static_cast<int>(points.width() * dpi / 72), static_cast<int>(points.height() * dpi / 72));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.drawImage(0, 0, doc.render(page, size));
  return image;
}

PlannerPageRecord PlannerTest::Record(int kind, TimeValue first, TimeValue last, unsigned options) {
  PlannerPageRecord r{};
  // The first day fills bytes 0 to 3 of `reserved` and the last day bytes 4 to 7.
  std::memcpy(r.reserved, &first, 4);
  std::memcpy(r.reserved + 4, &last, 4);
  r.words[0] = static_cast<WORD>(options);
  if (kind == 13016) r.words[2] = 1;
  for (LOGFONTA& f : r.fonts) {
    std::strcpy(f.lfFaceName, "Arial");
    f.lfHeight = 8;
    f.lfWeight = 0;
  }
  return r;
}

QImage PlannerTest::PreviewImage(const std::function<void(HDC, HDC)>& writer, int page) {
  HDC ref = print::GetPrinterInfoDC();
  POINT paper{}, offset{};
  Escape(ref, GETPHYSPAGESIZE, 0, nullptr, &paper);
  Escape(ref, GETPRINTINGOFFSET, 0, nullptr, &offset);
  // Letter at 600 dpi is 5100 by 6600 units, so the image is 1275 by 1650.
  const QSize size(paper.x / 4, paper.y / 4);
  HDC meta = CreateMetaFileA(nullptr);
  print::JobState().pageShown = page;
  print::JobState().pageCount = print::kUnknownPageCount;
  writer(meta, ref);
  HMETAFILE mf = CloseMetaFile(meta);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, size.width(), size.height());
  HGDIOBJ old = SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, size.width(), size.height(), WHITENESS);
  SetMapMode(mem, MM_ANISOTROPIC);
  SetWindowExtEx(mem, paper.x, paper.y, nullptr);
  SetViewportExtEx(mem, size.width(), size.height(), nullptr);
  // The negative origin moves the drawing in by the unprintable edge, so it lands where it would
  // on paper.
  SetWindowOrgEx(mem, -offset.x, -offset.y, nullptr);
  PlayMetaFile(mem, mf);
  QImage image = hv::test::BitmapImage(bmp);
  // A bitmap still selected into a device context cannot be deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteMetaFile(mf);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  DeleteDC(ref);
  return image;
}
