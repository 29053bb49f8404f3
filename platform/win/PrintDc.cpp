// Printer contexts and print jobs: CreateDCA/CreateICA for printers, their device capabilities
// and escapes, StartDocA to EndDoc with the abort procedure, and the PDF printer's file rules.
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/PrintImpl.h"

namespace hv {
namespace {

// One counter for all printer contexts. It is raised before use, so the first job is number 1 and
// a job number is never mistaken for an error.
int& JobCounter() {
  static int n = 0;
  return n;
}

// Gives the print target only for contexts that can print: information contexts and other DCs
// yield null. The Dc is stored in out even then.
PrintTarget* Job(HDC dc, Dc** out = nullptr) {
  Dc* d = FindDc(dc);
  if (out) *out = d;
  return (d && d->print && !d->print->info) ? d->print.get() : nullptr;
}

bool IsTest(const PrintTarget* t) { return t->printer.kind == PrinterKind::Test; }

// Builds the page from the paper size, in tenths of a millimetre (2100 is 210 mm), and takes the
// orientation from the page geometry. Letter landscape at 300 by 600 dpi is 3300 by 5100 pixels,
// yet 11 by 8.5 inches, so it counts as landscape.
QPageLayout LayoutFor(const PrintTarget* t) {
  QSize tenths = PaperTenthsMm((t->mode.dmFields & DM_PAPERSIZE) ? t->mode.dmPaperSize : t->printer.paper);
  QPageSize size(QSizeF(tenths.width() / 10.0, tenths.height() / 10.0), QPageSize::Millimeter, QString(),
                 QPageSize::ExactMatch);
  // Compared in inches: on a printer whose rows are finer than its columns the pixel counts
  // would call a landscape page portrait.
  const bool landscape = static_cast<double>(t->page.paper.width()) / std::max(t->page.dpi, 1) >
                         static_cast<double>(t->page.paper.height()) / std::max(t->page.dpiY, 1);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Ends the painter on the job's device and forgets the device; the DC draws nothing after.
void ClosePainter(Dc* d) {
  // The painter has to end while its device still exists, so callers destroy the PDF writer or
  // printer only after this.
  if (d->devicePainter && d->devicePainter->isActive()) d->devicePainter->end();
  d->devicePainter.reset();
  d->kept = KeptPrinterState{};
  d->device = nullptr;
  d->kind = Dc::Kind::Info;
}

// No procedure means carry on; a zero answer asks for the job to be cancelled.
bool CallAbortProc(HDC dc, PrintTarget* t) { return !t->abortProc || t->abortProc(dc, 0); }

int OpenPdfJob(Dc* d, PrintTarget* t) {
  t->folder = IsTest(t) && !TestPrinter()->folder.empty() ? TestPrinter()->folder : PdfPrinterFolder();
  QDir().mkpath(QString::fromStdString(t->folder));
  // The temporary file lies in the target folder, so the finished PDF can be linked or renamed
  // into place without crossing file systems.
  QString pattern = QString::fromStdString(t->folder + "/." + SafePdfBaseName(t->docName) + ".XXXXXX.part");
  t->temp = std::make_unique<QTemporaryFile>(pattern);
  if (!t->temp->open()) {
    t->temp.reset();
    return SP_ERROR;
  }
  t->pdf = std::make_unique<QPdfWriter>(t->temp.get());
  t->pdf->setResolution(t->printer.dpi);
  t->pdf->setPageLayout(LayoutFor(t));
  t->pdf->setTitle(QString::fromStdString(t->docName));
  t->pdf->setCreator(QStringLiteral("Halvern Desktop"));
  d->devicePainter = std::make_unique<QPainter>();
  d->kept = KeptPrinterState{};
  if (!d->devicePainter->begin(t->pdf.get())) {
    // Undone in reverse order: the painter uses the writer, and the writer uses the file.
    d->devicePainter.reset();
    t->pdf.reset();
    t->temp.reset();
    return SP_ERROR;
  }
  d->device = t->pdf.get();
  return 1;
}

int OpenDesktopJob(Dc* d, PrintTarget* t) {
  t->desktop = std::make_unique<QPrinter>(QPrinter::HighResolution);
  t->desktop->setPrinterName(QString::fromStdString(t->printer.name));
  t->desktop->setResolution(t->printer.dpi);
  // Puts the origin at the corner of the paper instead of the printable area.
  t->desktop->setFullPage(true);
  t->desktop->setPageLayout(LayoutFor(t));
  t->desktop->setDocName(QString::fromStdString(t->docName));
  if ((t->mode.dmFields & DM_COPIES) && t->mode.dmCopies > 1) t->desktop->setCopyCount(t->mode.dmCopies);
  d->devicePainter = std::make_unique<QPainter>();
  d->kept = KeptPrinterState{};
  // On failure the painter goes before the printer it refers to, and the context is left without a
  // device.
  if (!t->desktop->isValid() || !d->devicePainter->begin(t->desktop.get())) {
    d->devicePainter.reset();
    t->desktop.reset();
    return SP_ERROR;
  }
  d->device = t->desktop.get();
  return 1;
}

// Writes the finished PDF under its name; SP_OUTOFDISK when the disk is full.
int FinishPdfJob(PrintTarget* t) {
  if (!t->temp) return SP_ERROR;
  // The contents must be on disk before the file gets its final name; a full disk can show up
  // here.
  bool ok = t->temp->flush() && ::fsync(t->temp->handle()) == 0;
  // Kept at once, before another call can change it.
  int err = errno;
  if (!ok) return err == ENOSPC || err == EDQUOT ? SP_OUTOFDISK : SP_ERROR;
  // The mask can only be read by setting it, so it is put back right away. It gives the PDF the
  // rights of an ordinary new file: with a mask of 022, 0666 becomes 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(t->temp->handle(), 0666 & ~mask);
  std::string path = ClaimPdfName(*t->temp, t->folder, SafePdfBaseName(t->docName));
  t->temp.reset();  // the temporary name goes; the claimed name keeps the content
  if (path.empty()) return SP_ERROR;
  if (IsTest(t)) TestPrinterLogRef().lastFile = path;
  else WrittenPdf() = path;
  return 1;
}

}  // namespace

// Turns a document name into a file name that stays inside the folder: slashes, backslashes and
// control characters become underscores, and dots and spaces at the end are dropped. "a/b. "
// becomes "a_b", and ".." shrinks to nothing and ends as "Document".
std::string SafePdfBaseName(const std::string& docName) {
  std::string out;
  for (unsigned char c : docName) {
    bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\';
    out += bad ? '_' : static_cast<char>(c);
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (!out.empty() && out.front() == '.') out.front() = '_';  // never hidden, never ".."
  // Long names stop at a character boundary, well inside the file system's limit.
  if (out.size() > 200) {
    // UTF-8 continuation bytes start with the bits 10. If a two-byte character sits at 199 and
    // 200, the cut moves back to 199 and the whole character is left out.
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out.empty() ? std::string("Document") : out;
}

// Gives the finished file the first free name and returns its path, or an empty string on failure.
// Trying to create the name is itself the test for whether it is free, so an existing file is not
// replaced even if it appears at the last moment.
std::string ClaimPdfName(QTemporaryFile& temp, const std::string& folder, const std::string& base) {
  // The temporary file may have no name yet: link its open descriptor.
  std::string source = "/proc/self/fd/" + std::to_string(temp.handle());
  for (int n = 1; n < 10000; ++n) {
    // The names run "base.pdf", "base (2).pdf", "base (3).pdf" and so on, up to 9999.
    std::string name = n == 1 ? base + ".pdf" : base + " (" + std::to_string(n) + ").pdf";
    std::string path = folder + "/" + name;
    // The entry under /proc is a symbolic link; following it links the open file and not the
    // entry.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return path;
    if (errno == EEXIST) continue;
    // File systems without hard links: a rename that refuses to replace.
    std::string named = temp.fileName().toStdString();
    if (::renameat2(AT_FDCWD, named.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      // The file itself now bears the final name, so the temporary object must no longer remove
      // it.
      temp.setAutoRemove(false);
      return path;
    }
    if (errno == EEXIST) continue;
    // Any other error would meet the next number as well, so the search stops.
    return std::string();
  }
  return std::string();
}

// Creates a printer context from the printer's defaults plus those settings of the caller that are
// flagged in dmFields and acceptable. An empty device name means the default printer; an unknown
// one gives null.
HDC CreatePrinterContext(LPCSTR device, const DEVMODEA* mode, bool info) {
  std::string name = (device && *device) ? device : DefaultPrinterName();
  auto printer = FindPrinter(name);
  if (!printer) return nullptr;
  auto t = std::make_shared<PrintTarget>();
  t->printer = *printer;
  t->info = info;
  DEVMODEA dm = DefaultDevMode(*printer);
  if (mode) {
    // Orientation is taken over only if the printer can do landscape and the value is one of the
    // two known ones.
    if ((mode->dmFields & DM_ORIENTATION) && printer->landscape &&
        (mode->dmOrientation == DMORIENT_PORTRAIT || mode->dmOrientation == DMORIENT_LANDSCAPE)) {
      dm.dmOrientation = mode->dmOrientation;
    }
    if ((mode->dmFields & DM_PAPERSIZE) && mode->dmPaperSize > 0) dm.dmPaperSize = mode->dmPaperSize;
    if ((mode->dmFields & DM_COPIES) && mode->dmCopies > 0) dm.dmCopies = mode->dmCopies;
    if (mode->dmFields & DM_DEFAULTSOURCE) dm.dmDefaultSource = mode->dmDefaultSource;
  }
  t->mode = dm;
  // Worked out after the merge, because it is given the final paper and orientation.
  t->page = GeometryFor(*printer, &dm);
  if (printer->kind == PrinterKind::Test) TestPrinterLogRef().lastMode = dm;
  auto d = std::make_shared<Dc>();
  // A context meant for printing starts this way too; StartDocA turns it into a drawing device.
  d->kind = Dc::Kind::Info;
  d->dpi = t->page.dpi;
  d->dpiY = t->page.dpiY;
  d->deviceSize = t->page.printable.size();
  d->deviceOffset = t->page.printable.topLeft();
  d->print = std::move(t);
  return AddDcHandle(std::move(d));
}

int PrinterDeviceCaps(Dc* d, int index) {
  const PageGeometry& g = d->print->page;
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES: return g.printable.width();
    case VERTRES: return g.printable.height();
    // Pixels to whole millimetres, with 25.4 mm to the inch kept in integers: 4800 pixels at 600
    // dpi give 4800 * 254 / 6000 = 203.
    case HORZSIZE: return g.printable.width() * 254 / (g.dpi * 10);
    case VERTSIZE: return g.printable.height() * 254 / (g.dpiY * 10);
    case LOGPIXELSX: return g.dpi;
    case LOGPIXELSY: return g.dpiY;
    case PHYSICALWIDTH: return g.paper.width();
    case PHYSICALHEIGHT: return g.paper.height();
    case PHYSICALOFFSETX: return g.printable.left();
    case PHYSICALOFFSETY: return g.printable.top();
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return IsTest(d->print.get()) ? TestPrinter()->numColors : -1;
    case NUMBRUSHES: case NUMPENS: return -1;
    case ASPECTX: return g.dpiY;  // the relative width and height of a device pixel
    case ASPECTY: return g.dpi;
    // The diagonal of a device pixel's aspect: 600 by 600 gives 848, while 300 by 600 gives 671.
    case ASPECTXY: return g.dpi == g.dpiY ? g.dpi * 1414 / 1000 : static_cast<int>(std::lround(std::hypot(g.dpi, g.dpiY)));
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case COLORRES: return 24;
    default: return 0;
  }
}

// Drops an open job without finishing it. With no open document it does nothing, so it can be
// called again after a job has ended.
void AbandonPrintJob(Dc* d) {
  PrintTarget* t = d->print.get();
  if (!t || !t->docOpen) return;
  // Comes before the painter ends, since ending it would complete the job and send it to the
  // printer.
  if (t->desktop && d->devicePainter && d->devicePainter->isActive()) t->desktop->abort();
  ClosePainter(d);
  t->pdf.reset();
  t->desktop.reset();
  t->temp.reset();  // removes the partial PDF
  t->memory.reset();
  t->docOpen = t->pageOpen = false;
}

}  // namespace hv

using namespace hv;

int SetAbortProc(HDC dc, ABORTPROC proc) {
  PrintTarget* t = Job(dc);
  if (!t) return SP_ERROR;
  t->abortProc = proc;
  return 1;
}

int StartDocA(HDC dc, const DOCINFOA* info) {
  Dc* d = nullptr;
  PrintTarget* t = Job(dc, &d);
  // One document at a time: a second start is refused until the first has ended or been abandoned.
  if (!t || t->docOpen) return SP_ERROR;
  t->docName = (info && info->lpszDocName && *info->lpszDocName) ? info->lpszDocName : "Document";
  if (IsTest(t)) {
    TestPrinterLogRef().lastDocName = t->docName;
    if (TestPrinter()->failStartDoc) return SP_ERROR;
  }
  // Everything but a desktop printer, the test printer included, prints through the PDF path.
  int r = t->printer.kind == PrinterKind::Desktop ? OpenDesktopJob(d, t) : OpenPdfJob(d, t);
  if (r <= 0) return r;
  if (IsTest(t)) ++TestPrinterLogRef().startDocs;
  // Set only once the job is open, so a failed start leaves an information context that draws
  // nothing.
  d->kind = Dc::Kind::Device;
  t->memory = std::make_unique<PrintJobMemory>();
  t->docOpen = true;
  t->pageOpen = false;
  t->pages = 0;
  return ++JobCounter();
}

int StartPage(HDC dc) {
  Dc* d = nullptr;
  PrintTarget* t = Job(dc, &d);
  if (!t || !t->docOpen) return SP_ERROR;
  // The spooler hands over between pages: the abort procedure keeps the program responsive.
  if (!CallAbortProc(dc, t)) {
    AbandonPrintJob(d);
    return SP_APPABORT;
  }
  // Checked again because the abort procedure is the program's own code and may have called
  // AbortDoc itself.
  if (!t->docOpen) return SP_ERROR;
  // Starting the painter has already opened the first page, so a new one is requested only from
  // the second page on.
  if (t->pages > 0) {
    bool ok = t->pdf ? t->pdf->newPage() : (t->desktop && t->desktop->newPage());
    if (!ok) return SP_ERROR;
  }
  ++t->pages;
  t->pageOpen = true;
  if (IsTest(t)) ++TestPrinterLogRef().startPages;
  return 1;
}

int EndPage(HDC dc) {
  Dc* d = nullptr;
  PrintTarget* t = Job(dc, &d);
  if (!t || !t->docOpen || !t->pageOpen) return SP_ERROR;
  // Only marks the page as closed; the move to a new sheet happens in the next StartPage.
  t->pageOpen = false;
  if (IsTest(t)) {
    ++TestPrinterLogRef().endPages;
    // Pages count from 1 here, as StartPage has already raised the number.
    if (TestPrinter()->failEndPageAt == t->pages) return TestPrinter()->failResult;
  }
  return 1;
}

int EndDoc(HDC dc) {
  Dc* d = nullptr;
  PrintTarget* t = Job(dc, &d);
  if (!t || !t->docOpen) return SP_ERROR;
  // The order matters: the painter ends, then the writer is destroyed and completes the PDF, and
  // only then is the file flushed and named.
  ClosePainter(d);
  int r = 1;
  if (t->pdf) {
    t->pdf.reset();
    r = FinishPdfJob(t);
  } else {
    t->desktop.reset();
  }
  // After a failed finish this removes the temporary file.
  t->temp.reset();
  t->memory.reset();
  t->docOpen = t->pageOpen = false;
  if (IsTest(t) && r > 0) ++TestPrinterLogRef().endDocs;
  return r;
}

int AbortDoc(HDC dc) {
  Dc* d = nullptr;
  PrintTarget* t = Job(dc, &d);
  if (!t) return SP_ERROR;
  // Counted first, because AbandonPrintJob clears docOpen.
  if (IsTest(t) && t->docOpen) ++TestPrinterLogRef().abortDocs;
  AbandonPrintJob(d);
  return 1;
}

// Looks the context up directly and not through Job(), so information contexts can be queried as
// well. Zero means unsupported or bad input.
int Escape(HDC dc, int escape, int inSize, LPCSTR in, void* out) {
  Dc* d = FindDc(dc);
  if (!d || !d->print) return 0;
  PrintTarget* t = d->print.get();
  // Pattern rectangles are available everywhere except on a test printer that has them switched
  // off.
  bool pattern = !(t->printer.kind == PrinterKind::Test && !TestPrinter()->patternEscape);
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!in || inSize < static_cast<int>(sizeof(int))) return 0;
      int asked = 0;
      // Copied out, since a char buffer need not be aligned for an int.
      std::memcpy(&asked, in, sizeof asked);
      return (asked == QUERYESCSUPPORT || asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET ||
              (asked == DRAWPATTERNRECT && pattern)) ? 1 : 0;
    }
    case GETPHYSPAGESIZE:
      if (out) *static_cast<POINT*>(out) = POINT{t->page.paper.width(), t->page.paper.height()};
      return 1;
    case GETPRINTINGOFFSET:
      if (out) *static_cast<POINT*>(out) = POINT{t->page.printable.left(), t->page.printable.top()};
      return 1;
    case DRAWPATTERNRECT: {
      if (!pattern || !in || inSize < static_cast<int>(sizeof(DRAWPATRECT))) return 0;
      DRAWPATRECT pr;
      std::memcpy(&pr, in, sizeof pr);
      DcPainter dp(d);
      if (!dp.ok()) return 1;  // an information context draws nothing
      // Style 0 is black and 1 is white; other styles take wPattern as a percentage of black, held
      // to 0 to 100. 25 gives 255 - 63 = 192, a light grey, and 100 gives 0.
      int level = pr.wStyle == 0 ? 0 : pr.wStyle == 1 ? 255 : 255 - 255 * std::clamp<int>(pr.wPattern, 0, 100) / 100;
      if (IsTest(t)) ++TestPrinterLogRef().patternRects;
      QPainter& p = dp.p();
      // Device units of the printable area, whatever the mapping (left as they are when the
      // painter holds them already: setting them again makes a PDF restate its drawing state).
      if (const QTransform units = DeviceUnitsTransform(d); p.transform() != units) p.setTransform(units);
      p.fillRect(QRect(pr.ptPosition.x, pr.ptPosition.y, pr.ptSize.x, pr.ptSize.y), QColor(level, level, level));
      return 1;
    }
    default: return 0;
  }
}
