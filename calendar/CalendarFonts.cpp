// The calendar's font factory with faces the user may replace in win.ini, and the small text
// and frame drawing shared by its windows and dialogs.
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FileBackup.h"
#include "frame/FrameState.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"

// Builds GDI fonts and draws label text and item frames on a caller's device context. A font
// request resolves its face name first, with the win.ini entry keyed by the default face taking
// precedence, and the resulting font can then be passed to the label drawing. The frame functions
// take their rectangle and state from an owner-draw item.
std::string CalendarFaceName(UINT faceTextId) {
  const std::string face = cal::CalendarText(faceTextId, 30);
  if (face.empty()) return face;
  const std::string section = cal::CalendarText(RID_STRING(13761));
  char replaced[31] = {};
  GetProfileStringA(section.c_str(), face.c_str(), face.c_str(), replaced, sizeof replaced);
  // An entry that is present but blank leaves the buffer empty, so the default face stands.
  return replaced[0] ? std::string(replaced) : face;
}

// The caller owns the returned font and must delete it. A zero faceTextId passes no face name,
// leaving GDI to choose by the other attributes.
HFONT CreateProfileFont(HDC dc, UINT faceTextId, int points, int weight, BOOL italic) {
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  const bool japanese = frame::Frame().japanese;
  const std::string face = faceTextId ? CalendarFaceName(faceTextId) : std::string();
  // Adding 36 rounds to the nearest pixel: 10 points at 96 dpi gives -996 / 72, thus -13. The
  // negative height asks for character height, not cell height.
  return CreateFontA(-(points * dpi + 36) / 72, 0, 0, 0, weight, italic ? 1 : 0, 0, 0,
                     japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET, OUT_STRING_PRECIS, CLIP_STROKE_PRECIS, DEFAULT_QUALITY,
                     japanese ? VARIABLE_PITCH : VARIABLE_PITCH | FF_SWISS, face.empty() ? nullptr : face.c_str());
}

DWORD DrawLabelText(HDC dc, RECT* rect, const char* text, HFONT font, UINT format, COLORREF colour) {
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  if (!old) return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(font) & 0xFFFF);
  const int mode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextA(dc, text, -1, rect, format);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(dc, mode);
  // Measured before the old font returns, since the extent depends on the selected font.
  const DWORD extent = frame::TextExtentPacked(dc, text, text ? static_cast<int>(std::char_traits<char>::length(text)) : 0);
  SelectObject(dc, old);
  // Height low, width high: the callers place the next line by the height.
  return MAKELONG(HIWORD(extent), LOWORD(extent));
}

namespace {

// A negative amount shrinks the rectangle.
RECT Inflated(const DRAWITEMSTRUCT* item, int amount) {
  RECT r = item->rcItem;
  InflateRect(&r, amount, amount);
  return r;
}

}  // namespace

void DrawItemSelectionFrame(const DRAWITEMSTRUCT* item, int amount) {
  if (!item) return;
  const RECT r = Inflated(item, amount);
  if (item->itemState & ODS_SELECTED) {
    FrameRect(item->hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  // Painting in the window colour erases a frame left from the selected state, provided amount is
  // the same in both calls.
  HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FrameRect(item->hDC, &r, window);
  DeleteObject(window);
}

void DrawItemFocusFrame(const DRAWITEMSTRUCT* item, int amount) {
  if (!item) return;
  const RECT r = Inflated(item, amount);
  if (!(item->itemState & ODS_FOCUS)) {
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FrameRect(item->hDC, &r, window);
    DeleteObject(window);
  }
  FrameRect(item->hDC, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}
