// Internal state of device contexts and drawing objects shared by the GDI source files.
#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QStaticText>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/HandleTable.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WinSpool.h"

namespace hv {

struct GdiObject : HandleObject {
  bool stock = false;
};

struct GdiPen : GdiObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct GdiBrush : GdiObject {
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  QImage pattern;
  int sysColor = -1;  // a system colour brush follows its colour
};

QFont FontFromLogFont(const LOGFONTA& lf);

// The Qt font is resolved from the LOGFONT when something first draws or measures with it: a
// font made and never used (the stock fonts, a view's fonts made ahead) costs no font look-up,
// and a cell height (a positive lfHeight) is fitted only then.
struct GdiFont : GdiObject {
  LOGFONTA lf{};
  const QFont& Font() const {
    if (!resolved_) {
      font_ = FontFromLogFont(lf);
      resolved_ = true;
    }
    return font_;
  }

 private:
  mutable QFont font_;
  mutable bool resolved_ = false;
};

struct GdiBitmap : GdiObject {
  QImage image;  // RGB32 always; a monochrome bitmap holds black and white pixels
  int bitsPixel = 32;
};

struct GdiRegion : GdiObject {
  QRegion region;
};

struct GdiPalette : GdiObject {
  std::vector<PALETTEENTRY> entries;
};

struct DcState {
  std::shared_ptr<GdiPen> pen;
  std::shared_ptr<GdiBrush> brush;
  std::shared_ptr<GdiFont> font;
  std::shared_ptr<GdiBitmap> bitmap;
  std::shared_ptr<GdiPalette> palette;
  HGDIOBJ penHandle = nullptr, brushHandle = nullptr, fontHandle = nullptr, bitmapHandle = nullptr,
          paletteHandle = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int charExtra = 0;
  QPoint current;
  QPoint viewportOrg;
  QPoint windowOrg;
  QPoint brushOrg;
  int mapMode = MM_TEXT;
  QSize windowExt{1, 1};
  QSize viewportExt{1, 1};
  std::optional<QRegion> clip;  // device coordinates
};

// Logical to device coordinates under a state's origins, extents and mapping mode.
QTransform LogicalToDevice(const DcState& s);

struct PrintTarget;  // a printer behind a DC: its page, settings and running job
struct MetaRecording;  // a memory metafile's records (MetaRecords.h)

// What a printer's painter was last set to (DcPainter): calls that change neither clip nor
// origin leave it as it is, so a page is not filled with state saved and restored per call.
struct KeptPrinterState {
  const QPainter* painter = nullptr;  // null: set everything again
  QTransform logical;                 // the DC's mapping the painter holds
  std::optional<QRegion> clip;
  QTransform full;                    // the painter's whole transform after setting them
};

struct Dc : HandleObject {
  enum class Kind { Window, Memory, Info, Device } kind = Kind::Info;
  HWND hwnd = nullptr;
  bool paint = false;               // made by BeginPaint
  std::optional<QRegion> baseClip;  // the region being painted
  bool drawn = false;               // a window context that was drawn on
  QPaintDevice* device = nullptr;   // Kind::Device: a painter stays open on it
  std::shared_ptr<MetaRecording> recording;  // a metafile context: the calls drawn on it
  std::unique_ptr<QPainter> devicePainter;
  QSize deviceSize;
  int dpi = 96;
  int dpiY = 0;                         // a device's vertical resolution when it differs (0: dpi)
  QPoint deviceOffset;                  // a printer's printable area within the page
  std::shared_ptr<PrintTarget> print;   // printer contexts and information contexts
  KeptPrinterState kept;                // printer contexts only; reset with their painter
  bool metafile = false;
  DcState s;
  std::vector<DcState> saved;
  ~Dc() override;
};


Dc* FindDc(HDC dc);
// The image a DC draws on, or null (information contexts, dead windows).
QImage* TargetImage(Dc* dc);
QSize TargetSize(Dc* dc);
// The effective clip in device coordinates, or nullopt for none.
std::optional<QRegion> EffectiveClip(Dc* dc);
// After drawing: a window shows what was drawn.
void TargetChanged(Dc* dc);
QColor ToColor(Dc* dc, COLORREF c);
QColor ToColor(COLORREF c);
QPen MakePen(Dc* dc);
QBrush MakeBrush(Dc* dc, const GdiBrush* brush);
std::shared_ptr<GdiBrush> BrushFromHandle(HBRUSH brush);
// A device context's painter set to draw in its device units.
QTransform DeviceUnitsTransform(const Dc* dc);
void UseDeviceUnits(QPainter& painter, const Dc* dc);
// The font selected into a DC as it draws there (stretched on a device of unequal resolutions).
QFont DcFont(Dc* d);
QPainter::CompositionMode Rop2Mode(int rop2);
HDC CreateDcOver(QPaintDevice* device, int dpi);  // for printers and metafiles
// Registers a DC made here; its drawing state starts at the defaults.
HDC AddDcHandle(std::shared_ptr<Dc> dc);
// Printer contexts (PrintDc.cpp).
HDC CreatePrinterContext(LPCSTR device, const DEVMODEA* mode, bool info);
int PrinterDeviceCaps(Dc* dc, int index);
void AbandonPrintJob(Dc* dc);

// Shaping a line is the dear part of drawing text, and windows draw the same short texts on every
// repaint: on windows and memory bitmaps, widths and laid-out lines are kept per font and text
// (GdiDrawText.cpp). Printers lay out for their own resolution and never use them.
struct ShapedLine {
  int width = 0;
  QStaticText text;
};
const ShapedLine& ShapedText(const QFont& font, const QFontMetrics& fm, const QString& s);

// Single characters measured once per font (TextMeasureCache.cpp): the values QFontMetrics
// gives for the character, and for the character those bytes hold in the active code page.
int CharAdvance(const QFont& font, const QFontMetrics& fm, QChar c);
// Those advances side by side plus an average character (kerning never widens a line by more):
// a bound within `room` means the line surely fits; -1 when over it or not simply measurable.
int FitBound(const QFont& font, const QFontMetrics& fm, const QString& s, int room);
int CharBytesAdvance(const QFont& font, const QFontMetrics& fm, const char* bytes, int n);
// On printers a measured line keeps its shaping for the drawing that mostly follows:
// MeasurePrinterLine gives what QFontMetrics::horizontalAdvance gives, and
// MeasuredPrinterLineWidth the same again (-1: not measured lately); DrawMeasuredPrinterLine
// draws such a line as QPainter::drawText draws it, or answers false.
int MeasurePrinterLine(const QFont& font, const QString& text);
int MeasuredPrinterLineWidth(const QFont& font, const QString& text);
bool DrawMeasuredPrinterLine(QPainter& p, const QFont& font, const QString& text, int x, int baseline);
// A printer's context drawing a job (its measured lines are kept).
inline bool IsPrinting(const Dc* d) { return d->print && d->kind == Dc::Kind::Device; }
// Sets the painter's font unless it holds an equal one: on a printer every setFont makes a new
// font for the device's resolution, whose engine is then looked up again for the next text.
inline void UsePainterFont(QPainter& p, const QFont& font) {
  if (p.font() != font) p.setFont(font);
}

// A painter opened on a DC's target with its clip and origin applied, closed when it goes.
class DcPainter {
 public:
  explicit DcPainter(Dc* dc);
  ~DcPainter();
  DcPainter(const DcPainter&) = delete;
  DcPainter& operator=(const DcPainter&) = delete;
  bool ok() const { return painter_ != nullptr; }
  QPainter& p() { return *painter_; }
  // Narrows the clip for this call only.
  void IntersectClip(const QRect& rect);

 private:
  void OpenOnPrinter();

  Dc* dc_;
  QPainter* painter_ = nullptr;
  std::unique_ptr<QPainter> own_;
  bool kept_ = false;     // the backing image's painter: its state is saved and restored
  bool printer_ = false;  // a printer's painter: its clip and transform stay for the next call
  bool clipped_ = false;  // this call narrowed the clip
};

}  // namespace hv
