/*
 * Holds the one set of pens, brush and fonts that the calendar's windows share, shows its message
 * boxes and maps its windows to help topics. CreateCalendarGdiObjects fills the set, and the
 * accessors lend out its handles without giving up ownership, so they return null before creation
 * and after DestroyCalendarGdiObjects. Both message functions first consult a counter that each
 * living QuietCalendarMessages raises by one.
 */
#include "calendar/CalendarDrawing.h"

#include <string>

#include "calendar/CalendarMessages.h"
#include "platform/sys/ResourceIds.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PaneLayout.h"
#include "frame/shared/TextEdition.h"

namespace {

struct GdiObjects {
  HPEN face = nullptr;
  HPEN shadow = nullptr;
  HBRUSH faceBrush = nullptr;
  HFONT row = nullptr;
  HFONT alternateRow = nullptr;
  HFONT frame = nullptr;  // the organiser frame's and the view tabs' bold font
};
GdiObjects g_objects;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

namespace {
// A count rather than a flag, so that nested quiet scopes work: boxes appear again only when the
// last one has ended.
int g_quietMessages = 0;
// The mask strips icon and default-button bits, so MB_OK | MB_ICONEXCLAMATION still counts as a
// plain OK box. A yes/no box also answers IDCANCEL, a value its own buttons never give, so callers
// must not take "not IDYES" and IDNO as the same.
int QuietAnswer(UINT style) { return (style & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL; }
}  // namespace

QuietCalendarMessages::QuietCalendarMessages() { ++g_quietMessages; }
QuietCalendarMessages::~QuietCalendarMessages() { --g_quietMessages; }

int CalMessageBox(HWND owner, UINT textId, const char* insert, UINT style) {
  if (g_quietMessages > 0) return QuietAnswer(style);
  std::string text = cal::CalendarText(textId, 1024);
  // The one place of the insert: "%s", or the resource library's own placeholder text.
  std::size_t at = text.find("%s");
  if (at == std::string::npos) at = text.find(cal::CalendarText(RID_STRING(33), 3));
  // Plain substitution, not formatting: percent signs in an inserted path show as they are, and a
  // null insert just removes the placeholder.
  if (at != std::string::npos) text.replace(at, 2, insert ? insert : "");
  if (!owner || !IsWindow(owner)) owner = GetFocus();
  const std::string caption = cal::CalendarText(RID_STRING(45));
  return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

int CalMessageText(HWND owner, const std::string& text, UINT style) {
  if (g_quietMessages > 0) return QuietAnswer(style);
  if (!owner || !IsWindow(owner)) owner = GetFocus();
  const std::string caption = cal::CalendarText(RID_STRING(45));
  return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

int CreateCalendarGdiObjects(HINSTANCE) {
  // The metrics are worked out anew on each call, but existing handles are kept; new system
  // colours reach the pens and brush only after a destroy.
  Cal().metrics = cal::MetricsForDpi(ScreenDpi());
  if (!g_objects.face) g_objects.face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  if (!g_objects.shadow) g_objects.shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  if (!g_objects.faceBrush) g_objects.faceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  // Two identical row fonts, 9 points light; the panes pick one for done rows.
  const std::string face = CalendarFaceName(RID_STRING(13804));
  // Negative, so that GDI takes it as character height without internal leading: at 96 dpi, -(9 *
  // 96) / 72 = -12.
  const int height = -(9 * ScreenDpi()) / 72;  // 9 points, by the screen
  for (HFONT* font : {&g_objects.row, &g_objects.alternateRow})
    if (!*font)
      *font = CreateFontA(height, 0, 0, 0, FW_LIGHT, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, 0, 0,
                          VARIABLE_PITCH | FF_SWISS, face.c_str());
  if (!g_objects.frame) {
    const std::string frameFace = CalendarFaceName(RID_STRING(13810));
    const int points = IsJapaneseEdition() ? 9 : 8;
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points at 96 dpi give 804 / 72 = 11,
    // where plain division would give 10.
    g_objects.frame = CreateFontA(-(points * ScreenDpi() + 36) / 72, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                  OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, 0, VARIABLE_PITCH | FF_MODERN,
                                  frameFace.c_str());
  }
  return 1;
}

void DestroyCalendarGdiObjects() {
  if (g_objects.face) DeleteObject(g_objects.face);
  if (g_objects.shadow) DeleteObject(g_objects.shadow);
  if (g_objects.faceBrush) DeleteObject(g_objects.faceBrush);
  if (g_objects.row) DeleteObject(g_objects.row);
  if (g_objects.alternateRow) DeleteObject(g_objects.alternateRow);
  if (g_objects.frame) DeleteObject(g_objects.frame);
  // Back to null, so a second destroy does nothing and a later create builds everything again.
  g_objects = GdiObjects{};
}

HPEN CalendarFacePen() { return g_objects.face; }
HPEN CalendarShadowPen() { return g_objects.shadow; }
HBRUSH CalendarFaceBrush() { return g_objects.faceBrush; }
HFONT CalendarRowFont(bool alternate) { return alternate ? g_objects.alternateRow : g_objects.row; }
HFONT CalendarFrameFont() { return g_objects.frame; }

UINT HelpIdForWindow(HWND window) {
  const CalendarState& c = Cal();
  if (!window) return 2509;
  if (window == c.months[0]) return 2506;
  if (window == c.monthSelector) return 2507;
  if (window == c.yearSelector) return 2508;
  for (int kind = 13001; kind <= 13004; ++kind) {
    HWND pane = CalendarPaneOf(kind);
    if (!pane) continue;
    const UINT id = static_cast<UINT>(2502 + kind - 13001);
    // Matches the pane or its direct children only; deeper descendants end at 0. Kind 13003, for
    // example, gives 2502 + 2 = 2504.
    if (window == pane || GetParent(window) == pane) {
      if (kind == 13004 && reinterpret_cast<LONG_PTR>(window) == PaneGetValue(pane, kSelColumnList)) return 2509;
      return id;
    }
  }
  return 0;
}
