// The printer registry, printer settings and the printer questions (OpenPrinterA,
// DocumentPropertiesA, DeviceCapabilitiesA).
#include "platform/win/Printers.h"

#include <utility>

#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/win/PrintImpl.h"
#include "platform/win/WindowImpl.h"

namespace hv {
namespace {

// A reference to a function-local static, so HideDesktopPrinters writes the same flag that
// Printers and DefaultPrinterName read.
bool& DesktopHidden() {
  static bool hidden = false;
  return hidden;
}

std::optional<TestPrinterSetup>& TestSetup() {
  static std::optional<TestPrinterSetup> setup;
  return setup;
}

std::string& PdfFolder() {
  static std::string folder;
  return folder;
}

short LocalePaper() {
  return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? DMPAPER_LETTER : DMPAPER_A4;
}

// A default size outside the named cases, such as A3, is reported as A4.
short PaperCode(const QPageSize& size) {
  switch (size.id()) {
    case QPageSize::Letter: return DMPAPER_LETTER;
    case QPageSize::Legal: return DMPAPER_LEGAL;
    case QPageSize::A5: return DMPAPER_A5;
    default: return DMPAPER_A4;
  }
}

PrinterEntry PdfPrinter() {
  PrinterEntry p;
  p.name = kPdfPrinterName;
  p.driver = "pdf";
  p.port = "PDF:";
  p.kind = PrinterKind::Pdf;
  p.dpi = 600;
  p.paper = LocalePaper();
  p.maxCopies = 1;
  return p;
}

// Fills the field with zeros and copies at most size - 1 characters, so a long name is cut but
// still ends in a zero. The size must be at least 1.
void CopyName(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::strncpy(out, text.c_str(), size - 1);
}

}  // namespace

// Builds the list afresh on each call, so a changed test setup or hidden flag shows at the next
// call and callers get copies.
std::vector<PrinterEntry> Printers() {
  std::vector<PrinterEntry> list;
  if (!DesktopHidden()) {
    EnsureApplication();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
      PrinterEntry p;
      p.name = info.printerName().toStdString();
      // FindPrinter takes the first match and desktop printers come first, so a desktop printer
      // under a built-in name would hide the built-in one.
      if (p.name.empty() || p.name == kPdfPrinterName || p.name == kTestPrinterName) continue;
      p.driver = info.makeAndModel().isEmpty() ? "cups" : info.makeAndModel().toStdString();
      p.port = info.location().isEmpty() ? p.name + ":" : info.location().toStdString();
      p.kind = PrinterKind::Desktop;
      p.dpi = 600;
      p.paper = PaperCode(info.defaultPageSize());
      p.maxCopies = 999;
      list.push_back(std::move(p));
    }
  }
  // Added whatever the flags say, so the list is never empty.
  list.push_back(PdfPrinter());
  if (const auto& t = TestSetup()) {
    PrinterEntry p;
    p.name = kTestPrinterName;
    p.driver = "test";
    p.port = "TEST:";
    p.kind = PrinterKind::Test;
    p.dpi = t->dpi;
    p.dpiY = t->dpiY;
    p.paper = t->paper;
    p.landscape = t->landscape;
    p.maxCopies = t->maxCopies;
    p.bins = t->bins;
    // The margin is in device units on both axes: 75 units are a quarter inch at 300 dpi but half
    // an inch at 150.
    p.offsetX = p.offsetY = t->offset;
    list.push_back(std::move(p));
  }
  return list;
}

// Exact, case-sensitive match. The entry is returned by value because the list ends with the call.
std::optional<PrinterEntry> FindPrinter(const std::string& name) {
  for (PrinterEntry& p : Printers()) {
    if (p.name == name) return p;
  }
  return std::nullopt;
}

// A test printer marked as default wins, then the desktop's default, then the PDF printer.
std::string DefaultPrinterName() {
  if (TestSetup() && TestSetup()->isDefault) return kTestPrinterName;
  if (!DesktopHidden()) {
    EnsureApplication();
    QString name = QPrinterInfo::defaultPrinterName();
    // Checked against the list, so that a default which Printers leaves out falls through to the
    // PDF printer.
    if (!name.isEmpty() && FindPrinter(name.toStdString())) return name.toStdString();
  }
  return kPdfPrinterName;
}

void HideDesktopPrinters(bool hide) { DesktopHidden() = hide; }

// Removing or replacing the setup also clears the log, so counts start from zero for each setup.
void SetTestPrinter(std::optional<TestPrinterSetup> setup) {
  TestSetup() = std::move(setup);
  TestPrinterLogRef() = TestPrinterLog{};
}

const std::optional<TestPrinterSetup>& TestPrinter() { return TestSetup(); }

TestPrinterLog& TestPrinterLogRef() {
  static TestPrinterLog log;
  return log;
}

std::string& WrittenPdf() {
  static std::string file;
  return file;
}

// The exchange reads and clears in one step, which is what makes a second call return nothing.
std::string TakeWrittenPdf() { return std::exchange(WrittenPdf(), std::string()); }

// A folder that was set wins; setting an empty one brings back the documents folder, or the home
// folder if Qt knows no documents folder.
std::string PdfPrinterFolder() {
  if (!PdfFolder().empty()) return PdfFolder();
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  return docs.toStdString();
}

void SetPdfPrinterFolder(const std::string& folder) { PdfFolder() = folder; }

// Width by height in portrait; GeometryFor swaps them for landscape.
QSize PaperTenthsMm(short paper) {
  switch (paper) {
    case DMPAPER_LETTER: return QSize(2159, 2794);
    case DMPAPER_LEGAL: return QSize(2159, 3556);
    case DMPAPER_A5: return QSize(1480, 2100);
    // Envelopes, portrait (the short side across).
    case DMPAPER_ENV_10: return QSize(1048, 2413);
    case DMPAPER_ENV_DL: return QSize(1100, 2200);
    case DMPAPER_ENV_C5: return QSize(1620, 2290);
    case DMPAPER_ENV_C6: return QSize(1140, 1620);
    default: return QSize(2100, 2970);
  }
}

DEVMODEA DefaultDevMode(const PrinterEntry& printer) {
  DEVMODEA dm{};
  CopyName(dm.dmDeviceName, sizeof dm.dmDeviceName, printer.name);
  dm.dmSpecVersion = 0x0401;
  dm.dmSize = sizeof(DEVMODEA);
  // These bits matter when the block comes back as input: DocumentPropertiesA and GeometryFor take
  // a field only if its bit is set.
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = printer.paper;
  dm.dmCopies = 1;
  dm.dmDefaultSource = printer.bins.empty() ? static_cast<short>(DMBIN_AUTO) : static_cast<short>(printer.bins.front());
  dm.dmPrintQuality = static_cast<short>(printer.dpi);
  dm.dmYResolution = static_cast<short>(printer.dpiY > 0 ? printer.dpiY : printer.dpi);
  dm.dmScale = 100;
  dm.dmColor = 1;
  dm.dmDuplex = 1;
  dm.dmCollate = 1;
  dm.dmLogPixels = static_cast<WORD>(printer.dpi);
  return dm;
}

// Without a mode the page is the printer's default paper in portrait.
PageGeometry GeometryFor(const PrinterEntry& printer, const DEVMODEA* mode) {
  short paper = printer.paper;
  bool landscape = false;
  if (mode) {
    if ((mode->dmFields & DM_PAPERSIZE) && mode->dmPaperSize > 0) paper = mode->dmPaperSize;
    if ((mode->dmFields & DM_ORIENTATION) && printer.landscape) landscape = mode->dmOrientation == DMORIENT_LANDSCAPE;
  }
  QSize tenths = PaperTenthsMm(paper);
  PageGeometry g;
  g.dpi = printer.dpi;
  g.dpiY = printer.dpiY > 0 ? printer.dpiY : printer.dpi;
  // Tenths of a millimetre to device units, rounded to nearest by adding half the divisor: A4
  // width 2100 at 600 dpi gives 12601270 / 2540 = 4961. The product is formed in long long so it
  // can't overflow an int.
  auto px = [](int t, int dpi) { return static_cast<int>((static_cast<long long>(t) * dpi * 10 + 1270) / 2540); };
  // Swapped before the conversion, so each side is scaled by the resolution of the axis it ends up
  // on.
  if (landscape) tenths.transpose();
  g.paper = QSize(px(tenths.width(), g.dpi), px(tenths.height(), g.dpiY));
  // The margin comes off both sides: Letter at 300 dpi is 2550 by 3300, and an offset of 75 leaves
  // 2400 by 3150.
  g.printable = QRect(printer.offsetX, printer.offsetY, g.paper.width() - 2 * printer.offsetX,
                      g.paper.height() - 2 * printer.offsetY);
  return g;
}

}  // namespace hv

using namespace hv;

namespace {

// Open printer handles: a token per OpenPrinterA, the printer's name behind it.
std::map<std::uintptr_t, std::string>& OpenedPrinters() {
  static std::map<std::uintptr_t, std::string> opened;
  return opened;
}

// An unknown or closed handle gives an empty name, which FindPrinter doesn't find because Printers
// skips nameless entries.
std::string OpenedName(HANDLE printer) {
  auto it = OpenedPrinters().find(reinterpret_cast<std::uintptr_t>(printer));
  return it == OpenedPrinters().end() ? std::string() : it->second;
}

}  // namespace

// The handle is cleared before the lookup, so a failed open leaves null in it. A null name fails
// too; it doesn't stand for the default printer.
BOOL OpenPrinterA(LPCSTR name, HANDLE* printer, void*) {
  if (!printer) return FALSE;
  *printer = nullptr;
  std::string n = name ? name : "";
  if (!FindPrinter(n)) return FALSE;
  static std::uintptr_t next = 0x7000;
  // The handle is only a map key, not an address. The counter just goes up, so the first is 0x7001
  // and a closed handle isn't handed out again.
  OpenedPrinters()[++next] = n;
  *printer = reinterpret_cast<HANDLE>(next);
  return TRUE;
}

// erase returns the number of entries removed, so closing a handle twice answers FALSE the second
// time.
BOOL ClosePrinter(HANDLE printer) {
  return OpenedPrinters().erase(reinterpret_cast<std::uintptr_t>(printer)) ? TRUE : FALSE;
}

// The device name takes precedence over the handle. The printer is looked up again each time, so a
// handle whose printer has left the list gives -1.
LONG DocumentPropertiesA(HWND, HANDLE printer, LPCSTR device, DEVMODEA* out, const DEVMODEA* in, DWORD mode) {
  std::string name = device ? device : OpenedName(printer);
  auto p = FindPrinter(name);
  if (!p) return -1;
  if (mode == 0) return static_cast<LONG>(sizeof(DEVMODEA));
  if (!(mode & DM_OUT_BUFFER) || !out) return IDOK;
  // Starts from the defaults and merges the caller's fields into a local copy; the output is
  // written last, so input and output may be the same buffer.
  DEVMODEA dm = DefaultDevMode(*p);
  if ((mode & DM_IN_BUFFER) && in) {
    if ((in->dmFields & DM_ORIENTATION) && p->landscape) dm.dmOrientation = in->dmOrientation;
    if (in->dmFields & DM_PAPERSIZE) dm.dmPaperSize = in->dmPaperSize;
    // Zero or negative copies leave the default of 1.
    if ((in->dmFields & DM_COPIES) && in->dmCopies > 0) dm.dmCopies = in->dmCopies;
    if (in->dmFields & DM_DEFAULTSOURCE) dm.dmDefaultSource = in->dmDefaultSource;
  }
  *out = dm;
  return IDOK;
}

int DeviceCapabilitiesA(LPCSTR device, LPCSTR, WORD capability, LPSTR output, const DEVMODEA*) {
  auto p = FindPrinter(device ? device : "");
  if (!p) return -1;
  switch (capability) {
    case DC_ORIENTATION: return p->landscape ? 90 : 0;
    case DC_COPIES: return p->maxCopies;
    case DC_BINS: {
      // Without a buffer only the count is returned, so a caller can ask first, then pass room for
      // that many WORDs; no size is checked here.
      if (output) std::memcpy(output, p->bins.data(), p->bins.size() * sizeof(WORD));
      return static_cast<int>(p->bins.size());
    }
    case DC_PAPERS: {
      static const WORD kPapers[] = {DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A4, DMPAPER_A5};
      if (output) std::memcpy(output, kPapers, sizeof kPapers);
      return 4;
    }
    default: return -1;
  }
}
