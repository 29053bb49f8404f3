/*
 * Draws the picture of the labels dialog by scaling the printer's page to the item, with one
 * factor for both axes. ComputeTestSheet gives the blocks and labels of a sheet and PlaceEnvelope
 * the envelope, in printer pixels, and Scaled turns these into item pixels. Card layouts and
 * designs are built as temporary layout blocks and drawn by PlateDrawLayout. Drawing the sheet
 * also has effects outside the picture: it stores the page, scale, first block and first label in
 * the job and switches the OK button.
 */
#include "labels/ui/LabelPictures.h"

#include <algorithm>
#include <array>
#include <string>

#include "cardfile/CardStrings.h"
#include "labels/SheetGeometry.h"
#include "labels/ui/LabelsDialog.h"
#include "labels/ui/LayoutBlocks.h"
#include "platform/maker/ui/LayoutLibrary.h"

namespace labels {
namespace {

// Owns a GDI object and deletes it at the end of the scope. The object must be out of the device
// context by then, so the drawing functions select the old one back first. Copying is barred
// because two owners would delete the same handle twice.
struct Gdi {
  explicit Gdi(HGDIOBJ o) : object(o) {}
  ~Gdi() {
    if (object) DeleteObject(object);
  }
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;
  HGDIOBJ object;
};

void FillItem(HDC dc, const RECT& r) {
  Gdi brush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  FillRect(dc, &r, static_cast<HBRUSH>(brush.object));
}

// A layout block for drawing, released when it goes.
struct DrawBlock {
  // Passes the positions 0 to 23 unchanged as ordinals. The block may be null afterwards, so
  // callers test it before drawing.
  DrawBlock(const std::string& name, double w, double h, int kind, const std::vector<LayoutElement>& elements,
            const std::vector<std::string>& fieldNames = {}) {
    std::array<std::uint8_t, 24> ordinals{};
    for (std::size_t i = 0; i < ordinals.size(); ++i) ordinals[i] = static_cast<std::uint8_t>(i);
    block = BuildLayoutBlock(name, w, h, kind, elements, ordinals, fieldNames);
  }
  ~DrawBlock() {
    if (block) ReleaseLayout(block);
  }
  DrawBlock(const DrawBlock&) = delete;
  DrawBlock& operator=(const DrawBlock&) = delete;
  HGLOBAL block = nullptr;
};

// Ends a sheet drawing that has no room for a block or label: shows at most `limit` characters of
// the message, empties the stored rectangles and disables OK. The caller still has to restore the
// context and return.
void ShowNoRoom(HWND dialog, HDC dc, const RECT& page, std::size_t limit, LabelJob& job) {
  std::string text = card::CardString(8010).substr(0, limit);
  RECT r = page;
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(dc, mode);
  job.firstLabel = RECT{};
  job.firstBlock = RECT{};
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

// Scales each edge from the page's corner rather than adding up scaled sizes, so rounding doesn't
// build up across the sheet and edges that coincide stay together. Fractions are cut: at scale
// 0.1, 255 becomes 25.
RECT Scaled(const DeviceRect& d, const RECT& page, double sx, double sy) {
  return RECT{page.left + static_cast<int>(d.left * sx), page.top + static_cast<int>(d.top * sy),
              page.left + static_cast<int>(d.right * sx), page.top + static_cast<int>(d.bottom * sy)};
}

void DrawPage(HDC dc, const RECT& page, COLORREF fill, bool dashed) {
  Gdi pen(CreatePen(dashed ? PS_DASHDOTDOT : PS_SOLID, 1, RGB(129, 129, 129)));
  Gdi brush(CreateSolidBrush(fill));
  HGDIOBJ oldPen = SelectObject(dc, pen.object);
  HGDIOBJ oldBrush = SelectObject(dc, brush.object);
  Rectangle(dc, page.left, page.top, page.right, page.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

}  // namespace

void DrawPictureLabelBox(HDC dc, const RECT& rect) {
  Gdi pen(CreatePen(PS_DASH, 1, RGB(0, 127, 0)));
  Gdi brush(CreateSolidBrush(RGB(196, 255, 196)));
  HGDIOBJ oldPen = SelectObject(dc, pen.object);
  HGDIOBJ oldBrush = SelectObject(dc, brush.object);
  RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 4, 4);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void DrawBinderDots(HDC dc, const RECT& block, int blockNumber, int sheetType, int binding) {
  const int w = block.right - block.left, h = block.bottom - block.top;
  // The dots are a twelfth of the shorter side, held to 2 to 5 pixels. A block 60 wide and 100
  // high gets dots of 5 at 25, 50 and 75 below its top.
  const int e = std::clamp(std::min(w, h) / 12, 2, 5);
  const int dy = std::max(h / 4, 2);
  int x = block.left + 3;
  if ((sheetType == 2 || sheetType == 4) && binding != 0) {
    // Bound blocks of these sheet types alternate sides. blockNumber counts from 0, so binding 1
    // puts the dots of block 0 (shown as 1) on the right and those of block 1 on the left; any
    // other nonzero binding does the reverse.
    const bool even = blockNumber % 2 == 0;
    const bool right = binding == 1 ? even : !even;
    x = right ? block.right - e - 3 : block.left + 3;
  }
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int k = 1; k <= 3; ++k) Ellipse(dc, x, block.top + k * dy, x + e, block.top + k * dy + e);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void DrawSheetPicture(HWND dialog, const DRAWITEMSTRUCT& item, LabelJob& job) {
  if (item.itemAction != ODA_DRAWENTIRE) return;
  HDC dc = item.hDC;
  const RECT area = item.rcItem;
  FillItem(dc, area);
  // Restoring the saved state removes the clipping, so every return below this point has to call
  // RestoreDC.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const PrinterMetrics& m = job.metrics;
  const LabelFormatRecord& f = job.current;
  const int areaW = std::max<int>(area.right - area.left, 1), areaH = std::max<int>(area.bottom - area.top, 1);
  double scale = 0;
  RECT page{};
  const std::vector<LayoutElement> layout = SelectedCardLayout(job);
  const SizeInches labelSize = ComputeLabelSize(f, m);
  if (job.zoom == 1) {
    // The first label and its top-left margins fill the item.
    const double wide = (labelSize.width + 2 * f.sheetLeft) * m.dpiX;
    const double high = (labelSize.height + f.sheetTop + f.blockTop) * m.dpiY;
    // A label of 3 inches with a left margin of 0.5 is 4 inches wide here, or 1200 pixels at 300
    // dpi; in an item 240 wide the factor is at most 0.2. The floor of 1.0 prevents a division by
    // zero. The page usually outgrows the item and is clipped.
    scale = std::min(areaW / std::max(wide, 1.0), areaH / std::max(high, 1.0));
    page = RECT{area.left, area.top, area.left + static_cast<int>(m.printableWidth * scale),
                area.top + static_cast<int>(m.printableHeight * scale)};
  } else {
    // The smaller factor shows the whole page. A page of 2400 by 3150 in an item of 240 by 400
    // gets 0.1, so it is 240 by 315 and starts 42 below the top.
    scale = std::min(double(areaW) / m.printableWidth, double(areaH) / m.printableHeight);
    const int w = static_cast<int>(m.printableWidth * scale), h = static_cast<int>(m.printableHeight * scale);
    page = RECT{area.left + (areaW - w) / 2, area.top + (areaH - h) / 2, 0, 0};
    page.right = page.left + w;
    page.bottom = page.top + h;
  }
  DrawPage(dc, page, RGB(255, 255, 192), true);
  job.picturePage = page;
  job.pictureScale = scale;
  job.firstBlock = RECT{};
  const TestSheetFrames frames = ComputeTestSheet(f, m);
  const int perBlock = f.Rows() * f.Columns();
  // System colour brushes belong to Windows and must not be deleted, so this one isn't held in a
  // Gdi.
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  // Enabled first on each drawing, so a format that fits again after one that didn't gets its OK
  // button back; ShowNoRoom disables it.
  EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
  for (std::size_t j = 0; j < frames.blocks.size(); ++j) {
    DeviceRect b = frames.blocks[j];
    if (f.sheetType == 2 && f.shiftSecond && j == 1) {
      // The second block of a shifted sheet is drawn mirrored top to bottom.
      const int top = m.printableHeight - b.bottom;
      // The bottom has to be set before the top, because Height() still needs the old top. On a
      // page 3000 high, a block from 100 to 1400 moves to 1600 to 2900.
      b.bottom = top + b.Height();
      b.top = top;
    }
    if (b.Width() <= 0 || b.Height() <= 0) {
      ShowNoRoom(dialog, dc, page, 160, job);
      RestoreDC(dc, saved);
      return;
    }
    const RECT block = Scaled(b, page, scale, scale);
    if (j == 0) job.firstBlock = block;
    FillRect(dc, &block, window);
    for (int k = 0; k < perBlock; ++k) {
      // Labels are stored block after block: with 8 per block, label 2 of block 1 is entry 10.
      const DeviceRect& l = frames.labels[j * static_cast<std::size_t>(perBlock) + static_cast<std::size_t>(k)];
      if (l.Width() <= 0 || l.Height() <= 0) {
        ShowNoRoom(dialog, dc, page, 39, job);
        RestoreDC(dc, saved);
        return;
      }
      DeviceRect moved = l;
      if (f.sheetType == 2 && f.shiftSecond && j == 1) {
        // The labels move by the same distance as their block, 1500 in a move from 100 to 1600, so
        // their arrangement inside it isn't mirrored.
        const int dy = b.top - frames.blocks[j].top;
        moved.top += dy;
        moved.bottom += dy;
      }
      const RECT label = Scaled(moved, page, scale, scale);
      DrawPictureLabelBox(dc, label);
      // Only the first label shows the card layout; the others stay empty boxes.
      if (j == 0 && k == 0) {
        job.firstLabel = label;
        // Field markers show the card file's field names.
        DrawBlock card("", labelSize.width, labelSize.height, 1, layout, CardFieldNames());
        if (card.block) maker::PlateDrawLayout(dc, &label, card.block, card.block);
      }
    }
    // Drawn after the labels so that the number lies on top of them.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(j) + 1);
    RECT text = block;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, RGB(255, 0, 0));
    DrawTextA(dc, number, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    DrawBinderDots(dc, block, static_cast<int>(j), f.sheetType, f.binding);
  }
  RestoreDC(dc, saved);
}

void DrawEnvelopePicture(HWND, const DRAWITEMSTRUCT& item, LabelJob& job) {
  if (item.itemAction != ODA_DRAWENTIRE) return;
  HDC dc = item.hDC;
  FillItem(dc, item.rcItem);
  RECT area = item.rcItem;
  InflateRect(&area, -4, -4);
  const int areaW = std::max<int>(area.right - area.left, 1), areaH = std::max<int>(area.bottom - area.top, 1);
  double width = 0, height = 0;
  const std::vector<LayoutElement> design = SelectedEnvelopeDesign(job, width, height);
  const std::vector<LayoutElement> layout = SelectedCardLayout(job);
  const CardLayouts& l = job.cardLayouts;
  // Without a selected layout the card measures 2.5 by 1.75 inches.
  const double cw = l.selected < l.count ? l.entries[l.selected].width : 2.5;
  const double ch = l.selected < l.count ? l.entries[l.selected].height : 1.75;
  DrawBlock designBlock("", width, height, 0, design);
  DrawBlock cardBlock("", cw, ch, 1, layout, CardFieldNames());
  // Returns before SaveDC, so there is nothing to restore.
  if (!designBlock.block) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  // Zoomed, the design's first field list fills the item; without one only the background is seen.
  if (job.zoom == 1) {
    const LayoutElement* box = nullptr;
    for (const LayoutElement& e : design)
      if (e.kind == kKindFieldList) {
        box = &e;
        break;
      }
    if (box) {
      const double bw = std::max(box->right - box->left, 1), bh = std::max(box->bottom - box->top, 1);
      const double factor = std::min(areaW / bw, areaH / bh);
      // Shifts the whole design so that the box lands centred. For a box from 200 to 400 in an
      // area 300 wide the factor is 1.5, and the design starts 300 left of the area, which puts
      // the box's left edge at 0.
      const int left = area.left + static_cast<int>((areaW - bw * factor) / 2 - box->left * factor);
      const int top = area.top + static_cast<int>((areaH - bh * factor) / 2 - box->top * factor);
      const RECT whole{left, top, left + static_cast<int>(width * kLayoutResolution * factor),
                       top + static_cast<int>(height * kLayoutResolution * factor)};
      maker::PlateDrawLayout(dc, &whole, designBlock.block, cardBlock.block);
    }
    RestoreDC(dc, saved);
    return;
  }
  const PrinterMetrics& m = job.metrics;
  const double scale = std::min(double(areaW) / m.printableWidth, double(areaH) / m.printableHeight);
  const int w = static_cast<int>(m.printableWidth * scale), h = static_cast<int>(m.printableHeight * scale);
  RECT page{area.left + (areaW - w) / 2, area.top + (areaH - h) / 2, 0, 0};
  page.right = page.left + w;
  page.bottom = page.top + h;
  DrawPage(dc, page, RGB(255, 255, 196), false);
  // The envelope lies where printing puts it.
  EnvelopePlacement placement = job.options.envelope;
  // Changes a copy only: the orientation of the options replaces the one kept in the placement.
  placement.landscape = job.options.landscape;
  const DeviceRect env = PlaceEnvelope(width, height, placement, m);
  const RECT envelope = Scaled(env, page, scale, scale);
  HBRUSH grey = GetSysColorBrush(COLOR_BTNSHADOW);
  FillRect(dc, &envelope, grey);
  maker::PlateDrawLayout(dc, &envelope, designBlock.block, cardBlock.block);
  RestoreDC(dc, saved);
}

}  // namespace labels
