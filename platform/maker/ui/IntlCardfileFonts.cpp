/*
 * Makes two small fonts sized for a device context's resolution, both through one helper, and
 * reads the height of the font selected into a context.
 */
#include "platform/maker/ui/IntlCardfileFonts.h"

#include <cstring>

#include "platform/maker/IntlText.h"

namespace {

constexpr int kIndexTabPoints = 8;
constexpr int kNotePagePoints = 7;

HFONT SmallFont(HDC dc, int points, int weight) {
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dpi <= 0) dpi = 96;
  LOGFONTA lf{};
  // At 96 dpi, 8 points give (768 + 36) / 72 = 11, stored as -11; the added 36 rounds to the
  // nearest pixel.
  lf.lfHeight = -((points * dpi + 36) / 72);  // character height, rounded
  lf.lfWeight = weight;
  lf.lfCharSet = static_cast<BYTE>(IntlCodePage() == 932 ? SHIFTJIS_CHARSET : DEFAULT_CHARSET);
  lf.lfPitchAndFamily = static_cast<BYTE>(FF_SWISS);
  std::strncpy(lf.lfFaceName, "Sans Serif", LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

}  // namespace

int IntlFontCharSize(HDC dc) {
  TEXTMETRICA tm{};
  if (!dc || !GetTextMetricsA(dc, &tm)) return 0;
  return static_cast<int>(tm.tmHeight);
}

HFONT IntlCreateIndexTabFont(HDC dc) { return SmallFont(dc, kIndexTabPoints, FW_BOLD); }

HFONT IntlCreateNotePageFont(HDC dc) { return SmallFont(dc, kNotePagePoints, FW_NORMAL); }
