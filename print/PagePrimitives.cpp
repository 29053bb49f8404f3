// Page drawing primitives: measured on the reference context, drawn on the output context, and
// only while the current page is wanted.
#include "print/PagePrimitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/shared/TextEdit.h"
#include "platform/maker/ui/IntlPrint.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/sys/Settings.h"
#include "print/PrintJob.h"

namespace print {
namespace {

// The page flag is shared by the whole job. While it is off, the text walks below still measure
// and advance but put nothing on the page.
bool Drawing() { return JobState().drawPage != 0; }

void SetPrinting(HDC output, HDC reference) {
  // Output straight to the measuring device has no unwanted pages, so drawing is switched on. With
  // two contexts the flag stays as the job set it.
  if (output == reference) JobState().drawPage = 1;
}

// Bytes up to the first CR, LF or the end; PrintDrawText never draws beyond them.
int LineBytes(LPCSTR text) {
  int n = 0;
  while (text[n] && text[n] != '\r' && text[n] != '\n') ++n;
  return n;
}

// Texts this long are wider than any line without being measured.
int MeasureLimit(HDC reference) {
  TEXTMETRICA tm{};
  GetTextMetricsA(reference, &tm);
  // With characters up to 50 wide the limit is 65535 / 50 = 1310 bytes. Anything shorter stays
  // within 16 bits, which the WORD cast in FitsLine depends on.
  return tm.tmMaxCharWidth > 0 ? 0xFFFF / tm.tmMaxCharWidth : 0xFFFF;
}

bool FitsLine(HDC reference, LPCSTR text, int bytes, int width) {
  if (bytes >= MeasureLimit(reference)) return false;
  SIZE size{};
  GetTextExtentPoint32A(reference, text, bytes, &size);
  // The same as a width of at most `width`; a text that fills the line exactly still fits.
  return static_cast<WORD>(size.cx) < width + 1;
}

// Bytes of the fitting part that go on this line: cut at the last blank up to `fit` (a blank
// right after the fitting part keeps its last word on the line), unless the only blank is the
// text's first byte or there is none.
int BreakAtBlank(LPCSTR text, int fit) {
  // In "one two three" a fit of 7 ends at the blank after "two" and gives 7, while a fit of 6 goes
  // back to 3. As k stops at 1, a fit above 0 never gives an empty cut, so the callers' loops move
  // on.
  for (int k = fit; k > 0; --k) {
    if (text[k] == ' ') return k;
  }
  return fit;
}

void ShadeLine(HDC output, HDC reference, const RECT& line) {
  // A fortieth of an inch on either side: 7 units at 300 dpi.
  int widen = GetDeviceCaps(reference, LOGPIXELSX) / 40;
  PrintShadeRect(output, RECT{line.left - widen, line.top, line.right + widen, line.bottom});
}

void DrawLine(HDC output, HDC reference, LPCSTR text, int bytes, const RECT& line, int shade) {
  if (!Drawing()) return;
  // The shade goes first, or it would cover the text. An empty line is still shaded, which keeps a
  // shaded block unbroken.
  if (shade) ShadeLine(output, reference, line);
  if (bytes > 0) PrintDrawText(output, reference, text, bytes, line, kSingleLineFormat);
}

bool SupportsPatterns(HDC dc) {
  // Only a raster printer whose driver knows the escape gets pattern rectangles; displays and
  // metafiles use the ordinary drawing calls.
  if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASPRINTER) return false;
  int escape = DRAWPATTERNRECT;
  return Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
}

void PatternRect(HDC dc, POINT at, POINT size, WORD style, WORD pattern) {
  DRAWPATRECT pr{at, size, style, pattern};
  Escape(dc, DRAWPATTERNRECT, sizeof pr, reinterpret_cast<LPCSTR>(&pr), nullptr);
}

// The wrapped walk shared by PrintTextHeight and MeasureTextHeight.
int WalkText(HDC output, HDC reference, LPCSTR text, const RECT& rect, int lineHeight, int shade, bool draw) {
  // An empty text takes no height. Otherwise the result is the y position below the last line,
  // which can lie past rect.bottom when the last line was clipped.
  if (!text || !*text) return rect.top;
  const int width = rect.right - rect.left;
  int top = rect.top;
  LPCSTR p = text;
  for (;;) {
    if (top + lineHeight > rect.bottom) {  // the last line takes the whole rest, clipped
      if (draw) DrawLine(output, reference, p, static_cast<int>(std::strlen(p)), RECT{rect.left, top, rect.right, rect.bottom}, shade);
      return top + lineHeight;
    }
    int len = static_cast<int>(std::strlen(p));
    RECT line{rect.left, top, rect.right, top + lineHeight};
    if (FitsLine(reference, p, len, width)) {
      if (draw) DrawLine(output, reference, p, len, line, shade);
      return top + lineHeight;
    }
    int fit = IntlFitChars(reference, p, width);
    // Not even one character fits. Going on would never advance, so the rectangle counts as full.
    if (fit == 0) return rect.bottom;
    int cut = draw ? BreakAtBlank(p, fit) : fit;
    if (draw) DrawLine(output, reference, p, cut, line, shade);
    p += cut;
    // The blank at the break belongs to neither line; a second one would start the next line.
    if (*p == ' ') ++p;
    top += lineHeight;
    if (!*p) return top;
  }
}

}  // namespace

// Draws one line at most and returns its height. An empty line draws nothing but returns the
// height of a "w", so a caller can still step down by it.
int PrintDrawText(HDC output, HDC reference, LPCSTR text, int count, const RECT& rect, UINT format) {
  int n = text ? LineBytes(text) : 0;
  if (n == 0) {
    SIZE size{};
    GetTextExtentPoint32A(reference, "w", 1, &size);
    return size.cy;
  }
  // A count of -1 takes the whole line; a larger count than the line has is cut to it.
  if (count != -1) n = std::min(n, count);
  if (output == reference) {
    RECT r = rect;
    return DrawTextA(output, text, n, &r, format);
  }
  // The output may be a metafile, which cannot measure: place the text from the reference.
  SIZE first{};
  GetTextExtentPoint32A(reference, text, 1, &first);
  // The first byte's extent gives the height, which is the same for all text in the font.
  const int h = first.cy;
  int x = rect.left;
  UINT align = TA_LEFT;
  if (format & DT_CENTER) x = (rect.left + rect.right) / 2, align = TA_CENTER;
  else if (format & DT_RIGHT) x = rect.right, align = TA_RIGHT;
  int y = rect.top;
  UINT valign = TA_TOP;
  // Text alignment has no vertical centre, so the top is worked out: a height of 20 between 100
  // and 140 gives 100 + 21 / 2 = 110.
  if (format & DT_VCENTER) y = rect.top + (rect.bottom - h - rect.top + 1) / 2;
  else if (format & DT_BOTTOM) y = rect.bottom, valign = TA_BOTTOM;
  SetTextAlign(output, align | valign);
  ExtTextOutA(output, x, y, ETO_CLIPPED, &rect, text, static_cast<UINT>(n), nullptr);
  // Sets the default alignment, not the one found, as later drawing by x and y expects the top
  // left corner.
  SetTextAlign(output, TA_LEFT | TA_TOP);
  return h;
}

int PrintTextHeight(HDC output, HDC reference, LPCSTR text, const RECT& rect, int lineHeight, int shade) {
  SetPrinting(output, reference);
  return WalkText(output, reference, text, rect, lineHeight, shade, true);
}

int MeasureTextHeight(HDC, HDC reference, LPCSTR text, const RECT& rect, int lineHeight, int) {
  // Never draws, so it needs no output and leaves the job's page flag alone.
  return WalkText(nullptr, reference, text, rect, lineHeight, 0, false);
}

int PrintWrappedText(HDC output, HDC reference, LPSTR text, const RECT& rect, int lineHeight, int shade) {
  SetPrinting(output, reference);
  if (!text || !*text) return rect.top;
  // Works on the caller's own buffer, which is why the text is not const here.
  EncodeTildes(text);
  const int width = rect.right - rect.left;
  int top = rect.top;
  LPCSTR p = text;
  while (*p) {
    // One paragraph: up to CR (a LF right after it goes with it) or the end.
    int plen = 0;
    while (p[plen] && p[plen] != '\r') ++plen;
    // A copy of its own ends the paragraph with a null byte, so the strlen and fitting calls below
    // cannot run into the next one.
    std::string para(p, static_cast<size_t>(plen));
    p += plen;
    if (*p == '\r') {
      ++p;
      if (*p == '\n') ++p;
    }
    const char* q = para.c_str();
    if (!*q) {
      // Only whole lines are printed; rect.bottom as the result tells the caller that the room ran
      // out.
      if (top + lineHeight > rect.bottom) return rect.bottom;
      DrawLine(output, reference, q, 0, RECT{rect.left, top, rect.right, top + lineHeight}, shade);
      top += lineHeight;
      continue;
    }
    while (*q) {
      if (top + lineHeight > rect.bottom) return rect.bottom;
      RECT line{rect.left, top, rect.right, top + lineHeight};
      int len = static_cast<int>(std::strlen(q));
      if (FitsLine(reference, q, len, width)) {
        DrawLine(output, reference, q, len, line, shade);
        top += lineHeight;
        break;
      }
      int fit = IntlFitChars(reference, q, width);
      // Stops at the lines printed so far, as no character fits the width.
      if (fit == 0) return top;
      int cut = BreakAtBlank(q, fit);
      DrawLine(output, reference, q, cut, line, shade);
      q += cut;
      if (*q == ' ') ++q;
      top += lineHeight;
    }
  }
  return top;
}

void PrintWrappedLines(HDC output, HDC reference, LPCSTR text, const RECT& rect, int lineHeight) {
  SetPrinting(output, reference);
  if (rect.top >= rect.bottom || !text || !*text) return;
  // A line height of 0 asks for the selected font's own, with its external leading.
  if (lineHeight == 0) {
    TEXTMETRICA tm{};
    GetTextMetricsA(reference, &tm);
    lineHeight = tm.tmHeight + tm.tmExternalLeading;
  }
  if (lineHeight <= 0) return;
  const int width = rect.right - rect.left;
  int top = rect.top;
  bool first = true;
  // The first line is printed even if it is too high for the rectangle; later ones must fit whole.
  // With 30 units of height and lines of 20, the second would end at 40 and is left out.
  auto room = [&] { return first || top + lineHeight <= rect.bottom; };
  LPCSTR p = text;
  while (*p && room()) {
    int plen = 0;
    while (p[plen] && p[plen] != '\r') ++plen;
    std::string para(p, static_cast<size_t>(plen));
    p += plen;
    if (*p == '\r') {
      ++p;
      if (*p == '\n') ++p;
    }
    const char* q = para.c_str();
    if (!*q) {  // an empty paragraph skips a line
      top += lineHeight;
      first = false;
      continue;
    }
    while (*q && room()) {
      RECT line{rect.left, top, rect.right, top + lineHeight};
      int len = static_cast<int>(std::strlen(q));
      int cut = len;
      if (!FitsLine(reference, q, len, width)) {
        // Cuts at the last character that fits, not at a blank as PrintWrappedText does.
        cut = IntlFitChars(reference, q, width);
        if (cut == 0) return;
      }
      if (Drawing()) PrintDrawText(output, reference, q, cut, line, kSingleLineFormat);
      q += cut;
      if (*q == ' ') ++q;
      top += lineHeight;
      first = false;
    }
  }
}

void PrintTextLine(HDC output, HDC reference, LPCSTR text, const RECT& rect) {
  SetPrinting(output, reference);
  if (!text || LineBytes(text) == 0 || !Drawing()) return;
  // Prints only the first line of the text, since PrintDrawText stops at a line break.
  PrintDrawText(output, reference, text, -1, rect, kSingleLineFormat);
}

int TextHeightIfFits(HDC dc, LPCSTR text, const RECT& rect) {
  if (!text || !*text) return 0;
  SIZE size{};
  // Only the first byte is measured: the question is whether the width holds one character at all.
  // The result is the line height, or 0 if it does not.
  GetTextExtentPoint32A(dc, text, 1, &size);
  return size.cx <= rect.right - rect.left ? size.cy : 0;
}

void PrintShadeRect(HDC dc, const RECT& rect) {
  if (SupportsPatterns(dc)) {
    // Starts one unit inside the rectangle at the left and top, as the brush version below does,
    // so lines drawn there stay visible.
    PatternRect(dc, POINT{rect.left + 1, rect.top + 1}, POINT{rect.right - rect.left - 1, rect.bottom - rect.top - 1}, 2, 10);
    return;
  }
  // The same grey on paper, in a PDF and in the preview.
  HBRUSH brush = CreateSolidBrush(kShadeGrey);
  RECT inner{rect.left + 1, rect.top + 1, rect.right, rect.bottom};
  FillRect(dc, &inner, brush);
  DeleteObject(brush);
}

void PrintHLine(HDC dc, int xFrom, int xTo, int y, int thickness) {
  if (SupportsPatterns(dc)) {
    // The pattern escape works in device units, so the position and length are converted first.
    POINT at{std::min(xFrom, xTo), y};
    POINT len{std::abs(xTo - xFrom), y};
    LPtoDP(dc, &at, 1);
    LPtoDP(dc, &len, 1);
    PatternRect(dc, at, POINT{len.x + 1, thickness}, 0, 100);
  } else if (thickness == 1) {
    // LineTo leaves out its end point and FillRect its right edge, so from 10 to 20 both cover 10
    // to 19. Thicker lines grow downwards from y.
    MoveToEx(dc, xFrom, y, nullptr);
    LineTo(dc, xTo, y);
  } else {
    RECT r{std::min(xFrom, xTo), y, std::max(xFrom, xTo), y + thickness};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
}

void PrintVLine(HDC dc, int yFrom, int yTo, int x, int thickness) {
  if (SupportsPatterns(dc)) {
    POINT at{x, std::min(yFrom, yTo)};
    POINT len{x, std::abs(yTo - yFrom)};
    LPtoDP(dc, &at, 1);
    LPtoDP(dc, &len, 1);
    PatternRect(dc, at, POINT{thickness, len.y + 1}, 0, 100);
  } else if (thickness == 1) {
    MoveToEx(dc, x, yFrom, nullptr);
    LineTo(dc, x, yTo);
  } else {
    // Thicker lines grow to the right of x, so a caller must leave room on that side.
    RECT r{x, std::min(yFrom, yTo), x + thickness, std::max(yFrom, yTo)};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
}

// Draws `count` lines side by side with the selected pen, so the pen decides the colour; the line
// primitives above fill thick lines in black.
void DrawThickHLine(HDC dc, int xFrom, int xTo, int y, int count) {
  for (int i = 0; i < count; ++i) {
    MoveToEx(dc, xFrom, y + i, nullptr);
    LineTo(dc, xTo, y + i);
  }
}

void DrawThickVLine(HDC dc, int yFrom, int yTo, int x, int count) {
  for (int i = 0; i < count; ++i) {
    MoveToEx(dc, x + i, yFrom, nullptr);
    LineTo(dc, x + i, yTo);
  }
}

void PrintBitmap(HDC dc, int left, int top, int right, int bottom, UINT id) {
  HBITMAP bmp = LoadBitmapA(PrintResources(), MAKEINTRESOURCEA(id));
  if (!bmp) return;
  BITMAP info{};
  GetObjectA(bmp, sizeof info, &info);
  HDC screen = GetDC(nullptr);
  // A memory context cannot be modelled on a metafile, so the screen's stands in for it.
  HDC mem = CreateCompatibleDC(GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE ? screen : dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  // White parts leave the page as it is.
  if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY) {
    // On a display the bitmap keeps its own size and is centred vertically: 16 high between 100
    // and 140 starts at 112. Elsewhere it is stretched to fill the rectangle.
    BitBlt(dc, left, (top + bottom - info.bmHeight) / 2, info.bmWidth, info.bmHeight, mem, 0, 0, SRCAND);
  } else {
    StretchBlt(dc, left, top, right - left, bottom - top, mem, 0, 0, info.bmWidth, info.bmHeight, SRCAND);
  }
  // The bitmap must leave the memory context before it can be deleted, so the old one goes back
  // first.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  DeleteObject(bmp);
}

void GetProfileStringById(LPCSTR file, UINT section, UINT key, LPSTR out, int size, int defaultId) {
  char s[120] = {}, k[120] = {}, d[120] = {};
  LoadStringA(PrintResources(), section, s, sizeof s);
  LoadStringA(PrintResources(), key, k, sizeof k);
  // The section, key and default are string resources. With a defaultId of -1 the default stays
  // empty, so a missing entry reads as an empty string.
  if (defaultId != -1) LoadStringA(PrintResources(), static_cast<UINT>(defaultId), d, sizeof d);
  GetPrivateProfileStringA(s, k, d, out, static_cast<DWORD>(size), file);
}

// Takes the names from the same resources as the reader above, so a value written under a pair of
// ids is read back under that pair.
void WriteProfileStringById(LPCSTR file, UINT section, UINT key, LPCSTR value) {
  char s[120] = {}, k[120] = {};
  LoadStringA(PrintResources(), section, s, sizeof s);
  LoadStringA(PrintResources(), key, k, sizeof k);
  WritePrivateProfileStringA(s, k, value, file);
}

}  // namespace print
