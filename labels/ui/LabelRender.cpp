/*
 * Scales layouts into device units once, then draws them label by label. The prepare functions
 * turn layout elements into rectangles, fonts and thicknesses relative to a corner; the draw
 * functions shift these to a label, envelope or block and clip them to it. Field lists are matched
 * by their order on the card to the merged texts, which are read from the scratch file as they are
 * drawn. Text can be measured on a reference context while it is drawn on another, so fonts are
 * selected into both. Drawing steps put back the fonts, colours and alignment they change.
 */
#include "labels/ui/LabelRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/maker/ui/LayoutLibrary.h"
#include "platform/win/WinSpool.h"

namespace labels {
namespace {

constexpr int kVerticalEscapement = 2700;
constexpr std::size_t kMaxWrappedLineBytes = 1024;

// Selects a font into the drawing context and the reference context for one drawing step.
class FontScope {
 public:
  // A null font leaves both contexts as they are, and the destructor then has nothing to restore.
  // The scope must end before its font is deleted, since GDI does not delete an object that is
  // still selected.
  FontScope(HDC dc, HDC reference, HFONT font) : dc_(dc), reference_(reference) {
    if (!font) return;
    old_ = SelectObject(dc_, font);
    if (reference_) oldRef_ = SelectObject(reference_, font);
  }
  ~FontScope() {
    if (old_) SelectObject(dc_, old_);
    if (reference_ && oldRef_) SelectObject(reference_, oldRef_);
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC dc_, reference_;
  HGDIOBJ old_ = nullptr, oldRef_ = nullptr;
};

SIZE Extent(HDC dc, const char* text, std::size_t length) {
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(length), &s);
  return s;
}

// Takes the length from the UTF-8 lead byte; a stray continuation byte counts as 1. The result
// never passes the end of the string: a lead byte of 0xE3 asks for 3 bytes but gives 2 when only 2
// are left.
std::size_t CharLength(const std::string& s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - at);
}

// The next wrapped line from `pos`: blanks and words while the width stays within `limit`; a
// single word wider than the limit stays on its line (clipped when drawn).
std::size_t NextWrappedLine(HDC dc, HDC measure, const std::string& text, std::size_t pos, std::size_t end, int limit,
                            int& lineWidth, int& lineHeight) {
  std::size_t taken = pos;
  int words = 0;
  SIZE size{};
  std::size_t lastFit = pos;
  while (taken < end) {
    std::size_t next = taken;
    while (next < end && text[next] == ' ') ++next;
    while (next < end && text[next] != ' ') ++next;
    // Measured from the start of the line each time, so the width covers the blanks between the
    // words as well.
    const SIZE s = Extent(measure, text.data() + pos, next - pos);
    ++words;
    // The first word is accepted at any width, otherwise an overlong word would never be consumed.
    // The test after it then ends the line.
    if (s.cx > limit && words > 1) break;
    lastFit = next;
    size = s;
    lineHeight = std::max<int>(lineHeight, s.cy);
    taken = next;
    if (s.cx > limit) break;
  }
  if (lastFit == pos) lastFit = std::min(end, pos + 1);
  // Breaks are chosen on the measuring context, but the width handed back is taken on the drawing
  // one, because it places centred and right-aligned lines there.
  size = Extent(dc, text.data() + pos, lastFit - pos);
  lineHeight = std::max<int>(lineHeight, size.cy);
  // Capped so that an overlong word starts at the left edge instead of being centred out of the
  // box.
  lineWidth = std::min<int>(size.cx, limit);
  return lastFit;
}

// `line` shortened until it and an ellipsis after it fit `width`.
std::string WithCutMark(HDC measure, std::string line, int width) {
  static const std::string kMark = "\xE2\x80\xA6";
  while (!line.empty()) {
    const std::string marked = line + kMark;
    if (Extent(measure, marked.data(), marked.size()).cx <= width) return marked;
    // Steps back over UTF-8 continuation bytes: for a line ending in C3 A9 it moves from A9 to C3,
    // and both bytes go.
    std::size_t last = line.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80) --last;  // a whole character
    line.erase(last);
  }
  // Returned even when the mark alone is wider than the width; the drawing call clips it.
  return kMark;
}

// A printer that answers the pattern escape draws black rules with it, straight in device
// units. The escape's solid style is black, so a coloured rule is filled with its brush, as in
// the preview.
bool DrawnByEscape(HDC dc, const RECT& r, HBRUSH brush) {
  LOGBRUSH lb{};
  // The mask drops the high byte of the colour, so only red, green and blue decide whether it is
  // black.
  if (GetObjectA(brush, sizeof lb, &lb) != sizeof lb || lb.lbStyle != BS_SOLID || (lb.lbColor & 0xFFFFFF) != 0) return false;
  int asked = DRAWPATTERNRECT;
  if (Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr) <= 0) return false;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // The escape takes device units, so the logical corners are converted first and the size is
  // taken from the converted points.
  LPtoDP(dc, corners, 2);
  DRAWPATRECT pattern{};
  pattern.ptPosition = corners[0];
  pattern.ptSize = POINT{corners[1].x - corners[0].x, corners[1].y - corners[0].y};
  pattern.wStyle = 0;  // solid black
  pattern.wPattern = 0;
  return Escape(dc, DRAWPATTERNRECT, sizeof pattern, reinterpret_cast<LPCSTR>(&pattern), nullptr) > 0;
}

// When the escape is not supported or fails, the same rectangle is filled instead, so the rule
// still appears.
void Rule(HDC dc, const RECT& r, HBRUSH brush) {
  if (!DrawnByEscape(dc, r, brush)) FillRect(dc, &r, brush);
}

// `x2` is the last column drawn, hence the + 1 for the exclusive right edge. The thickness is
// centred on `y`: 3 at y 100 covers rows 99 to 101, and 4 covers 98 to 101.
void HorizontalRule(HDC dc, int x1, int x2, int y, int thickness, HBRUSH brush) {
  if (thickness <= 0) thickness = 1;
  Rule(dc, RECT{x1, y - thickness / 2, x2 + 1, y - thickness / 2 + thickness}, brush);
}

void VerticalRule(HDC dc, int y1, int y2, int x, int thickness, HBRUSH brush) {
  if (thickness <= 0) thickness = 1;
  Rule(dc, RECT{x - thickness / 2, y1, x - thickness / 2 + thickness, y2 + 1}, brush);
}

}  // namespace

// The rectangle's right and bottom are exclusive while the rule helpers take inclusive ends, hence
// the - 1. The loop also stops when nothing is left inside: a rectangle 5 wide and high takes 3
// frames (5, 3, 1) even if 10 are asked for.
void DrawRectFrame(HDC dc, RECT r, int count, HBRUSH brush) {
  if (count <= 0) count = 1;
  for (int i = 0; i < count && r.right > r.left && r.bottom > r.top; ++i) {
    VerticalRule(dc, r.top, r.bottom - 1, r.left, 1, brush);
    VerticalRule(dc, r.top, r.bottom - 1, r.right - 1, 1, brush);
    HorizontalRule(dc, r.left, r.right - 1, r.top, 1, brush);
    HorizontalRule(dc, r.left, r.right - 1, r.bottom - 1, 1, brush);
    InflateRect(&r, -1, -1);
  }
}

namespace {

RECT Offset(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// The output keeps the order of the layout, which DrawLabel relies on to pair field lists with
// their texts. The fonts are created here and owned by the elements, so the vector must live as
// long as anything draws with it.
std::vector<PrintElement> PrepareLayoutElements(HDC dc, const std::vector<LayoutElement>& elements, double widthIn,
                                                double heightIn, double width, double height, bool envelope) {
  // Layout units are 1/96 inch: scaled by the unrounded sizes and rounded once, an edge lies
  // within half a device unit of where the layout puts it, at any size and resolution.
  const double h = width / std::max(1.0, kLayoutResolution * widthIn);
  // The lower bound of 1 avoids dividing by zero for a layout without a size. For a layout 2
  // inches high drawn 600 units high, v is 600 / 192 = 3.125, and an edge at 100 becomes 312.5,
  // rounded to 313.
  const double v = height / std::max(1.0, kLayoutResolution * heightIn);
  const auto at = [](double units) { return static_cast<int>(std::lround(units)); };
  std::vector<PrintElement> out;
  out.reserve(elements.size());
  for (const LayoutElement& e : elements) {
    PrintElement p;
    p.kind = e.kind;
    p.rect.left = at(e.left * h);
    // An edge that falls exactly on the border is moved one unit inside it.
    if (p.rect.left == 0) p.rect.left = 1;
    p.rect.top = at(e.top * v);
    if (p.rect.top == 0) p.rect.top = 1;
    p.rect.right = at(e.right * h);
    p.rect.bottom = at(e.bottom * v);
    p.colour = e.colour;
    // In an envelope design a field list is only the box for the address and gets no font; the
    // text in it is drawn with the card layout's elements.
    const bool textKind = e.kind == kKindText || e.kind == kKindCentredLine || (!envelope && e.kind == kKindFieldList);
    if (textKind) {
      // The font maker reads its description from the encoded element, so the element is encoded
      // into a scratch record and the point size, at least 2, is patched there. The layout element
      // itself stays unchanged.
      std::uint8_t record[offsets::kElementBytes] = {};
      EncodeElement(e, record);
      std::uint8_t* description = record + offsets::kElementFont;
      std::int32_t points = std::max(e.pointSize, 2);
      std::memcpy(description + maker::kFontPointSizeAt, &points, 4);
      p.font.reset(maker::PlateCreateFont(dc, description));
      std::int32_t escapement = 0;
      std::memcpy(&escapement, description + maker::kFontEscapementAt, 4);
      p.vertical = escapement == kVerticalEscapement;
      p.text = e.Text();
      p.flags = e.textFlags;
    } else if (e.kind == kKindLibraryText) {
      p.text = e.Text();
    } else if (e.kind >= kKindFrame) {
      // For frames and rules `fieldCount` holds the line thickness in layout units. It is
      // truncated: 2 at a scale of 3.125 gives 6. A result of 0 is allowed for labels, since the
      // drawing code treats it as 1.
      p.flags = static_cast<int>(e.fieldCount * v);
      if (envelope) p.flags = std::max(p.flags, 1);
    }
    out.push_back(std::move(p));
  }
  return out;
}

PreparedEnvelope PrepareEnvelopeElements(HDC dc, const std::vector<LayoutElement>& design, double widthIn,
                                         double heightIn, const std::vector<LayoutElement>& cardLayout,
                                         const EnvelopePlacement& placement, const PrinterMetrics& m) {
  // Without a field list in the design the card stays empty, and the envelope is drawn without an
  // address.
  PreparedEnvelope out;
  const DeviceRect env = PlaceEnvelope(widthIn, heightIn, placement, m);
  out.envelope = RECT{env.left, env.top, env.right, env.bottom};
  out.design = PrepareLayoutElements(dc, design, widthIn, heightIn, widthIn * m.dpiX, heightIn * m.dpiY, true);
  // The first field list is the addressee box: the card layout is drawn at its size.
  for (std::size_t i = 0; i < design.size(); ++i) {
    if (design[i].kind != kKindFieldList) continue;
    const LayoutElement& box = design[i];
    // The box goes to inches and then to unrounded device units: 288 layout units are 3 inches, or
    // 1800 units at 600 dpi.
    const double w = (box.right - box.left) / double(kLayoutResolution), h = (box.bottom - box.top) / double(kLayoutResolution);
    out.card = PrepareLayoutElements(dc, cardLayout, w, h, w * m.dpiX, h * m.dpiY, false);
    break;
  }
  return out;
}

// Breaks the text into paragraphs at CR, CR LF or LF, then wraps each one at the width of `rect`.
// The rectangle is changed only in the two measuring modes. kMeasureOnly sizes the paragraphs
// unwrapped, while kMeasureWrapped runs the same wrapping loop as drawing, so its answer matches
// what would be drawn.
void DrawLabelWrappedText(HDC dc, HDC reference, const std::string& source, int length, RECT& rect, int flags) {
  if (source.empty() || length == 0) return;
  const std::string_view whole = length < 0 ? std::string_view(source) : std::string_view(source).substr(0, length);
  std::string text;
  text.reserve(whole.size());
  for (char ch : whole) {
    // ExtTextOut does not expand tabs, so each becomes four blanks, which can also be wrapped at.
    if (ch == '\t') text += "    ";
    else text.push_back(ch);
  }
  HDC measure = reference ? reference : dc;
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  int y = rect.top, measuredWidth = 0, totalHeight = 0;
  bool drawnAny = false, stop = false;
  const bool measuring = (flags & kMeasureWrapped) != 0;
  std::size_t pos = 0;
  while (pos < text.size() && !stop) {
    std::size_t end = text.find('\r', pos);
    if (end == std::string::npos) end = text.size();
    std::size_t lineEnd = std::min(end, pos + kMaxWrappedLineBytes);
    // For "A\r\nB" the CR is at 1, so `next` becomes 2 and then 3, and the pair counts as one
    // break.
    std::size_t next = end < text.size() ? end + 1 : end;
    if (next < text.size() && text[next] == '\n') ++next;
    // A lone LF also ends a line.
    const std::size_t lf = text.find('\n', pos);
    // An LF before the next CR ends the line first: in "A\nB\rC" the line ends at 1 and the next
    // starts at 2.
    if (lf != std::string::npos && lf < lineEnd) {
      lineEnd = lf;
      next = lf + 1;
    }
    if (flags & kMeasureOnly) {
      const SIZE s = Extent(measure, text.data() + pos, lineEnd - pos);
      measuredWidth = std::max<int>(measuredWidth, s.cx);
      totalHeight += static_cast<int>(1.1 * s.cy);
    } else {
      std::size_t at = pos;
      do {
        int lineWidth = 0, lineHeight = 0;
        const std::size_t cut = NextWrappedLine(dc, measure, text, at, lineEnd, width, lineWidth, lineHeight);
        if ((flags & 4) && !measuring && lineHeight < height && !drawnAny) y += (height - lineHeight) / 2;
        const int step = static_cast<int>(1.1 * lineHeight);
        // The first line is drawn even when it is too tall for the box, and is then clipped. A
        // later line that would cross the bottom ends the whole text.
        if (!measuring && y + step > rect.bottom && drawnAny) {
          stop = true;
          break;
        }
        // Blanks at the break are skipped so that the next line does not start with them.
        std::size_t following = cut;
        while (following < lineEnd && text[following] == ' ' && following > pos) ++following;
        // The last line that fits while more text follows: it ends with the mark.
        const bool cutHere = (flags & kMarkCut) && y + 2 * step > rect.bottom &&
                             text.find_first_not_of(" \r\n", following) != std::string::npos;
        if (!measuring) {
          std::string line = text.substr(at, cut - at);
          // With the bottom at 100 and a step of 44, the line at 0 is not the last (0 + 88 fits),
          // but the line at 44 is (44 + 88 = 132). The width is measured again because the mark
          // changes the alignment.
          if (cutHere) {
            line = WithCutMark(measure, std::move(line), width);
            lineWidth = std::min<int>(Extent(measure, line.data(), line.size()).cx, width);
          }
          int x = rect.left;
          if (flags & 1) x = rect.left + (width - lineWidth) / 2;
          else if (flags & 2) x = rect.right - lineWidth;
          ExtTextOutA(dc, x, y, ETO_CLIPPED, &rect, line.data(), static_cast<UINT>(line.size()), nullptr);
        }
        drawnAny = true;
        y += step;
        at = following;
        if (cutHere) {
          stop = true;
          break;
        }
      } while (at < lineEnd);
      if (pos == lineEnd) {  // an empty line still takes its height
        const SIZE s = Extent(measure, " ", 1);
        y += static_cast<int>(1.1 * s.cy);
      }
    }
    pos = next;
    if (pos == text.size() && end == text.size()) break;
  }
  if (flags & kMeasureOnly) rect = {rect.left, rect.top, rect.left + measuredWidth, rect.top + totalHeight};
  // May lie below the original bottom; WrappedBottom's callers compare the two to see whether the
  // text fits.
  if (measuring) rect.bottom = y;
  SetTextAlign(dc, oldAlign);
}

// Draws one character at a time, downwards from the top right corner, with the columns going to
// the left. What does not fit in the last column is left out.
void DrawVerticalText(HDC dc, HDC reference, const std::string& text, const RECT& rect) {
  HDC measure = reference ? reference : dc;
  const UINT oldAlign = SetTextAlign(dc, TA_RIGHT | TA_TOP);
  int x = rect.right, y = rect.top;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    // Line breaks are dropped and do not start a new column.
    if (text[i] == '\r' || text[i] == '\n') {
      i += n;
      continue;
    }
    const SIZE s = Extent(measure, text.data() + i, n);
    // The extent is that of horizontal text, so in a font turned by 270 degrees its width is the
    // step down and its height the step to the next column.
    const int a = static_cast<int>(1.1 * s.cx);
    if (y + a > rect.bottom) {
      const int b = static_cast<int>(1.1 * s.cy);
      // A new column needs its full width inside the box. With the box from 0 to 100 and b = 44, a
      // second column starts at 56, but a third at 12 would not fit.
      if (x - b < rect.left + b) break;
      x -= b;
      y = rect.top;
    }
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &rect, text.data() + i, static_cast<UINT>(n), nullptr);
    y += a;
    i += n;
  }
  SetTextAlign(dc, oldAlign);
}

// `rect` is already in the context's coordinates. Field lists are not handled here and fall to the
// default, because their text depends on the label; DrawLabel draws them.
void DrawLayoutElement(const LabelDrawContext& c, const RECT& rect, const PrintElement& e) {
  HDC dc = c.dc;
  switch (e.kind) {
    case kKindText: {
      FontScope font(dc, c.reference, e.font.get());
      const int mode = SetBkMode(dc, TRANSPARENT);
      const COLORREF colour = SetTextColor(dc, e.colour);
      RECT r = rect;
      DrawLabelWrappedText(dc, c.reference, e.text, -1, r, e.flags);
      SetTextColor(dc, colour);
      SetBkMode(dc, mode);
      break;
    }
    case kKindCentredLine: {
      FontScope font(dc, c.reference, e.font.get());
      const int mode = SetBkMode(dc, TRANSPARENT);
      const COLORREF colour = SetTextColor(dc, e.colour);
      const UINT align = SetTextAlign(dc, TA_BASELINE | TA_CENTER);
      // The baseline, not the middle of the letters, sits at half the height. Without ETO_CLIPPED
      // the rectangle does not cut the line.
      ExtTextOutA(dc, rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2, 0, &rect,
                  e.text.data(), static_cast<UINT>(e.text.size()), nullptr);
      SetTextAlign(dc, align);
      SetTextColor(dc, colour);
      SetBkMode(dc, mode);
      break;
    }
    case kKindLibraryText:
      maker::PlateDrawElement(dc, 0, e.text.c_str(), 0, &rect, 0);
      break;
    case kKindFrame: {
      HBRUSH brush = CreateSolidBrush(e.colour);
      DrawRectFrame(dc, rect, e.flags, brush);
      DeleteObject(brush);
      break;
    }
    case kKindVerticalRule:
    case kKindHorizontalRule: {
      HBRUSH brush = CreateSolidBrush(e.colour);
      const int t = std::max(e.flags, 1);
      if (e.kind == kKindVerticalRule) {
        const int mid = rect.left + (rect.right - rect.left) / 2;
        const int left = mid - t / 2, right = std::max(left, left + t);
        VerticalRule(dc, rect.top, rect.bottom, mid, right - left, brush);
      } else {
        const int mid = rect.top + (rect.bottom - rect.top) / 2;
        HorizontalRule(dc, rect.left, rect.right, mid, t, brush);
      }
      DeleteObject(brush);
      break;
    }
    case kKindRoundFrame: {
      HPEN pen = CreatePen(PS_SOLID, 1, e.colour);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      // The hollow brush keeps what is already drawn inside the frame.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      RECT r = rect;
      // A fifth of the shorter side, at least 4: a frame of 200 by 100 gets 20. It shrinks by one
      // with each inner frame, so the curves stay close to parallel.
      int corner = std::max(static_cast<int>(0.2 * std::min(r.right - r.left, r.bottom - r.top)), 4);
      const int times = e.flags == 0 ? 1 : e.flags;
      for (int i = 0; i < times; ++i) {
        RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
        InflateRect(&r, -1, -1);
        if (corner > 4) --corner;
      }
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      break;
    }
    default:
      break;
  }
}

namespace {

// Where the text, wrapped at the box's width in the font now selected, would end.
int WrappedBottom(const LabelDrawContext& c, const std::string& text, const RECT& box, int flags) {
  RECT r = box;
  DrawLabelWrappedText(c.dc, c.reference, text, -1, r, flags | kMeasureWrapped);
  return r.bottom;
}

// A field list's text in the element's font (selected) or, when it does not fit, in the largest
// smaller size that fits, down to two thirds of the element's size; cut with a mark below that.
void DrawFittedText(const LabelDrawContext& c, const PrintElement& e, const std::string& text, RECT box) {
  LOGFONTA lf{};
  // Also taken when the font's description cannot be read, since no smaller size can be derived
  // then.
  if (!e.font || WrappedBottom(c, text, box, e.flags) <= box.bottom ||
      GetObjectA(e.font.get(), sizeof lf, &lf) != sizeof lf || lf.lfHeight == 0) {
    DrawLabelWrappedText(c.dc, c.reference, text, -1, box, e.flags | kMarkCut);
    return;
  }
  // The sign is kept because GDI reads a negative height as character height and a positive one as
  // cell height.
  const int full = std::abs(static_cast<int>(lf.lfHeight)), sign = lf.lfHeight < 0 ? -1 : 1;
  // For a height of 80 the limit is 53 and the step 5, so 75, 70, 65, 60 and 55 are tried. At 55
  // the next step would pass the limit, so the text is drawn there whether it fits or not.
  const int smallest = std::max(1, full * 2 / 3), step = std::max(1, full / 16);
  FontPtr smaller;
  for (int height = full - step; height >= smallest; height -= step) {
    lf.lfHeight = sign * height;
    smaller.reset(CreateFontIndirectA(&lf));
    if (!smaller) break;
    // Ends with each turn, so the font is out of both contexts before the next reset deletes it.
    FontScope scope(c.dc, c.reference, smaller.get());
    const bool fits = WrappedBottom(c, text, box, e.flags) <= box.bottom;
    if (fits || height - step < smallest) {
      DrawLabelWrappedText(c.dc, c.reference, text, -1, box, e.flags | kMarkCut);
      return;
    }
  }
  // Reached when a smaller font could not be made or no smaller size exists; the element's own
  // font is selected again by now.
  DrawLabelWrappedText(c.dc, c.reference, text, -1, box, e.flags | kMarkCut);
}

}  // namespace

void DrawLabel(const LabelDrawContext& c, const RECT& label, int labelNumber) {
  if (!c.card || !c.labels) return;
  const MergedTextRef* refs = c.labels->RefsOf(labelNumber);
  int list = 0;
  for (const PrintElement& e : *c.card) {
    const bool fieldList = e.kind == kKindFieldList;
    // Counted before the clipping test, so a list that lies outside the label still uses up its
    // number and the later ones keep their own texts.
    const int k = fieldList ? list++ : -1;
    RECT r = Offset(e.rect, label.left, label.top);
    RECT clipped{};
    if (!IntersectRect(&clipped, &r, &label)) continue;
    if (!fieldList) {
      DrawLayoutElement(c, clipped, e);
      continue;
    }
    // The index is checked before the reference is read. A list without text draws nothing.
    if (k >= c.labels->fieldLists || refs[k].length <= 0 || !c.scratch) continue;
    const std::string text = c.scratch->Read(refs[k]);
    FontScope font(c.dc, c.reference, e.font.get());
    const int mode = SetBkMode(c.dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(c.dc, e.colour);
    if (c.japanese && e.vertical) DrawVerticalText(c.dc, c.reference, text, clipped);
    else DrawFittedText(c, e, text, clipped);
    SetTextColor(c.dc, colour);
    SetBkMode(c.dc, mode);
  }
}

void DrawEnvelope(const LabelDrawContext& c, const std::vector<PrintElement>& design, const RECT& envelope, int labelNumber) {
  for (const PrintElement& e : design) {
    RECT r = Offset(e.rect, envelope.left, envelope.top);
    RECT clipped{};
    if (!IntersectRect(&clipped, &r, &envelope)) continue;
    // The clipped box acts as the label, so the card elements, prepared at the box's size, are
    // placed from its corner.
    if (e.kind == kKindFieldList) DrawLabel(c, clipped, labelNumber);
    else DrawLayoutElement(c, clipped, e);
  }
}

void PrintLabelBlock(const LabelDrawContext& c, const SheetGeometry& sheet, int block, const std::vector<LabelGroup>& groups,
                     int g, int startRow, int startColumn, const BlockDecoration& decoration) {
  // Group numbers count from 1, so group g is entry g - 1.
  if (g < 1 || g > static_cast<int>(groups.size()) || !c.labels) return;
  const LabelGroup& group = groups[static_cast<std::size_t>(g - 1)];
  int drawn = 0;
  for (int r = 0; r < sheet.rows && drawn < group.count; ++r)
    for (int col = 0; col < sheet.columns && drawn < group.count; ++col) {
      // Skipped cells do not count as drawn. With start row 1 and column 1 on a sheet of 3
      // columns, four cells stay free and the first label goes to row 1, column 1.
      if (g == 1 && (r < startRow || (r == startRow && col < startColumn))) continue;
      const DeviceRect d = sheet.Label(block, r, col);
      const RECT label{d.left, d.top, d.right, d.bottom};
      // The group covers a run of index entries, and the entry gives the label number, which can
      // differ from its position.
      DrawLabel(c, label, c.labels->index[static_cast<std::size_t>(group.first + drawn)].label);
      ++drawn;
    }
  if (!decoration.font || (!decoration.numberGroups && (!decoration.headingLetters || group.letter.empty()))) return;
  const DeviceRect b = sheet.Block(block);
  FontScope font(c.dc, c.reference, decoration.font);
  const int mode = SetBkMode(c.dc, TRANSPARENT);
  if (decoration.numberGroups) {
    RECT r{b.left, b.bottom - decoration.marginBottom, b.right, b.bottom};
    // Flags 5 are 1 + 4, centred both ways within the margin strip.
    DrawLabelWrappedText(c.dc, c.reference, std::to_string(group.number), -1, r, 5);
  }
  if (decoration.headingLetters && !group.letter.empty()) {
    RECT r{b.left, b.top, b.right, b.top + decoration.marginTop};
    DrawLabelWrappedText(c.dc, c.reference, group.letter, -1, r, 5);
  }
  SetBkMode(c.dc, mode);
}

}  // namespace labels
