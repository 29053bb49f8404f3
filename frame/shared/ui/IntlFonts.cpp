#include "frame/shared/ui/IntlFonts.h"

#include <cstring>

namespace {

constexpr int kScreenDpi = 96;

struct FontSpec {
  int points;
  int weight;
  BYTE family;
  const char* face = "";  // empty: the family's default
};

// The clock's date and time are drawn in a small fixed box on the calendar button: one named
// face (shipped with fonts-dejavu-core) keeps them alike on every desktop and in the tests.
constexpr const char* kClockFace = "DejaVu Sans";

constexpr FontSpec kStatus{8, FW_NORMAL, FF_SWISS | VARIABLE_PITCH};
constexpr FontSpec kText{9, FW_NORMAL, FF_SWISS | VARIABLE_PITCH};
constexpr FontSpec kControl{8, FW_NORMAL, FF_SWISS | VARIABLE_PITCH};
constexpr FontSpec kTab{8, FW_BOLD, FF_SWISS | VARIABLE_PITCH};
constexpr FontSpec kClock{10, FW_BOLD, FF_SWISS | VARIABLE_PITCH, kClockFace};
constexpr FontSpec kClockDate{8, FW_NORMAL, FF_SWISS | VARIABLE_PITCH, kClockFace};

int PixelsPerInch(HDC dc) {
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kScreenDpi;
}

// A font of the given point size at the resolution of dc; a negative height asks for the
// character height without internal leading, as a point size means.
HFONT MakeFont(HDC dc, const FontSpec& want) {
  LOGFONTA lf{};
  lf.lfHeight = -((want.points * PixelsPerInch(dc) + 36) / 72);
  lf.lfWeight = want.weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = want.family;
  std::strncpy(lf.lfFaceName, want.face, sizeof lf.lfFaceName - 1);
  return CreateFontIndirectA(&lf);
}

HFONT MakeScreenFont(const FontSpec& want) {
  HDC screen = GetDC(nullptr);
  HFONT font = MakeFont(screen, want);
  if (screen) ReleaseDC(nullptr, screen);
  return font;
}

// A shared font that a caller deleted after all is made again rather than handed out dead.
HFONT SharedFont(HFONT& slot, HDC dc, const FontSpec& want) {
  if (!slot || GetObjectType(slot) != OBJ_FONT) slot = MakeFont(dc, want);
  return slot;
}

HFONT g_textFont = nullptr;
HFONT g_controlFont = nullptr;
HFONT g_tabFont = nullptr;

}  // namespace

HFONT IntlStatusFont() { return MakeScreenFont(kStatus); }

HFONT IntlCreateTextFont(HDC infoContext) { return SharedFont(g_textFont, infoContext, kText); }

HFONT IntlCreateControlFont(HDC infoContext) { return SharedFont(g_controlFont, infoContext, kControl); }

HFONT IntlCreateTabFont(HDC infoContext) { return SharedFont(g_tabFont, infoContext, kTab); }

HFONT IntlCreateClockFont(HDC paintContext) { return MakeFont(paintContext, kClock); }

HFONT IntlCreateClockDateFont(HDC paintContext) { return MakeFont(paintContext, kClockDate); }
