// The printers the program can print on: the desktop's printers, the PDF printer that is always
// there (and is the default when the desktop names none), and a test printer whose capabilities
// and failures tests set. Each has a page geometry in device units at its resolution.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinSpool.h"

namespace hv {

enum class PrinterKind { Desktop, Pdf, Test };

struct PrinterEntry {
  std::string name;    // the device name
  std::string driver;  // the driver name shown in DEVNAMES
  std::string port;
  PrinterKind kind = PrinterKind::Pdf;
  int dpi = 600;
  int dpiY = 0;               // the vertical resolution when it differs (0: dpi)
  short paper = DMPAPER_A4;   // default paper
  bool landscape = true;      // can print landscape
  int maxCopies = 1;          // DC_COPIES answer (0 or less for a driver that answers nothing useful)
  std::vector<WORD> bins{DMBIN_AUTO};
  int offsetX = 0, offsetY = 0;  // unprintable margin, device units, on each side
};

// Where a page falls in device units for a printer and its settings.
struct PageGeometry {
  int dpi = 600;    // horizontal
  int dpiY = 600;   // vertical
  QSize paper;      // physical page
  QRect printable;  // printable area within the page
};

// Failures and capabilities of the test printer; tests set them.
struct TestPrinterSetup {
  int dpi = 300;
  int dpiY = 0;                  // the vertical resolution when it differs (0: dpi)
  short paper = DMPAPER_LETTER;
  bool landscape = true;
  int maxCopies = 99;
  std::vector<WORD> bins{DMBIN_AUTO, DMBIN_MANUAL};
  int offset = 75;               // unprintable margin on every side, device units
  bool isDefault = true;         // the desktop's default printer while it is registered
  bool failStartDoc = false;     // StartDocA answers SP_ERROR
  int failEndPageAt = 0;         // EndPage of this page (1-based) answers failResult
  int failResult = SP_ERROR;
  bool patternEscape = true;     // answers DRAWPATTERNRECT
  int numColors = -1;            // NUMCOLORS: -1 a colour printer, 2 a monochrome one
  std::string folder;            // where its PDFs go (the PDF printer's file rules)
};

// What the test printer saw.
struct TestPrinterLog {
  int startDocs = 0, endDocs = 0, abortDocs = 0, startPages = 0, endPages = 0;
  int patternRects = 0;  // DRAWPATTERNRECT escapes drawn
  std::string lastDocName;
  std::string lastFile;  // the file of the last finished job
  DEVMODEA lastMode{};   // the settings of the last context made
};

inline constexpr char kPdfPrinterName[] = "PDF Printer";
inline constexpr char kTestPrinterName[] = "Test Printer";

// Every printer, the desktop's first, then the PDF printer, then the test printer when set.
std::vector<PrinterEntry> Printers();
std::optional<PrinterEntry> FindPrinter(const std::string& name);
// The file the PDF printer wrote for the last job that ended, once: later calls give "" until
// another job ends there (the program tells the user where the pages went).
std::string TakeWrittenPdf();
// The desktop's default printer; the PDF printer when it names none.
std::string DefaultPrinterName();
// Leaves the desktop's printers out (tests, so that a machine's printers do not matter).
void HideDesktopPrinters(bool hide);

void SetTestPrinter(std::optional<TestPrinterSetup> setup);
const std::optional<TestPrinterSetup>& TestPrinter();
TestPrinterLog& TestPrinterLogRef();

// The folder the PDF printer writes into (default: the user's documents folder).
std::string PdfPrinterFolder();
void SetPdfPrinterFolder(const std::string& folder);

// A printer's DEVMODE with its defaults; dmFields names every field set.
DEVMODEA DefaultDevMode(const PrinterEntry& printer);
// The page of a printer under a DEVMODE (only fields with their bit count).
PageGeometry GeometryFor(const PrinterEntry& printer, const DEVMODEA* mode);
// DEVNAMES and DEVMODE blocks (moveable global memory) and their names.
HGLOBAL MakeDevNames(const std::string& driver, const std::string& device, const std::string& port);
bool ReadDevNames(HGLOBAL block, std::string* driver, std::string* device, std::string* port);
HGLOBAL MakeDevModeBlock(const DEVMODEA& mode);

// The paper size in tenths of a millimetre for a DMPAPER code (A4 for unknown codes).
QSize PaperTenthsMm(short paper);

}  // namespace hv
