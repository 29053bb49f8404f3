/*
 * Reports installed fonts to the program's callback through one loop that serves both public
 * functions. The loop walks all families or just the named one, turns each into a LOGFONTA at the
 * resolution of the device context, and calls back at once. An answer of 0 from the callback ends
 * the walk.
 */
#include "platform/win/FontEnum.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

LOGFONTA FontOf(const QString& family, int pixelHeight) {
  LOGFONTA lf{};
  lf.lfHeight = pixelHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = static_cast<BYTE>(QFontDatabase::isFixedPitch(family) ? FIXED_PITCH : VARIABLE_PITCH);
  const QByteArray name = family.toUtf8();
  // Longer names are cut to LF_FACESIZE - 1 bytes and still end with a zero.
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", name.constData());
  return lf;
}

int Enumerate(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) {
  if (!proc) return 0;
  const int dpi = dc && GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  int answer = 0;
  const QStringList families = family ? QStringList{QString::fromUtf8(family)} : QFontDatabase::families();
  for (const QString& f : families) {
    if (family && !QFontDatabase::families().contains(f, Qt::CaseInsensitive)) return 0;
    TEXTMETRICA tm{};
    if (QFontDatabase::isSmoothlyScalable(f) || !family) {
      // Twelve points at 96 dpi make 16 pixels. The minus sign asks for character height, not cell
      // height.
      const LOGFONTA lf = FontOf(f, -(12 * dpi / 72));
      const DWORD type = QFontDatabase::isSmoothlyScalable(f) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
      answer = proc(&lf, &tm, type, data);
      if (!answer) return 0;
      continue;
    }
    for (int points : QFontDatabase::pointSizes(f)) {
      // Adding 36, half of 72, rounds to the nearest pixel: 11 points at 96 dpi give 1092 / 72 =
      // 15, not 14.
      const LOGFONTA lf = FontOf(f, -((points * dpi + 36) / 72));
      answer = proc(&lf, &tm, RASTER_FONTTYPE, data);
      if (!answer) return 0;
    }
  }
  return answer;
}

}  // namespace

int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) { return Enumerate(dc, family, proc, data); }
int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM data) { return Enumerate(dc, face, proc, data); }
