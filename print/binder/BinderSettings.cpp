/*
 * Reads and writes the binder settings, with one section per kind of spread, and converts them for
 * the device and the dialog. Stored fonts have points and a weight of 0 or 1; BinderDeviceFont
 * makes the form for a context, which must not be saved back. The day range is not stored, and
 * ProposedBinderRange works it out from a shown day.
 */
#include "print/binder/BinderSettings.h"

#include <cstring>
#include <string>

#include "frame/FrameState.h"
#include "frame/shared/TextEdition.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ZnTime.h"
#include "platform/win/Windows.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"

namespace print::binder {

namespace {
constexpr UINT kOffsetKeys[4] = {12125, 12126, 12127, 12128};
// Four numbers per font (face, height, weight, italic): the last is 12129 + 12 + 3 = 12144, right
// below kWeekSection.
UINT FontKey(int i, int field) { return static_cast<UINT>(12129 + 4 * i + field); }
HINSTANCE Module() { return frame::Frame().resources; }
std::string DefaultFace() {
  char text[LF_FACESIZE] = {};
  LoadStringA(Module(), RID_STRING(13803), text, sizeof text);
  return text;
}
}  // namespace

void LoadBinderSettings(UINT section, BinderPrintSettings& s) {
  const UINT sec = section;
  const std::string face = DefaultFace();
  for (int i = 0; i < 4; ++i) {
    LOGFONTA f{};
    char name[LF_FACESIZE] = {};
    if (!IntlReadStringSetting(Module(), sec, FontKey(i, 0), name, sizeof name) || !name[0])
      std::strncpy(name, face.c_str(), sizeof name - 1);
    std::memcpy(f.lfFaceName, name, sizeof name);
    f.lfHeight = IntlReadIntSetting(Module(), sec, FontKey(i, 1), 8);
    f.lfWeight = IntlReadIntSetting(Module(), sec, FontKey(i, 2), 0) ? 1 : 0;
    f.lfItalic = IntlReadIntSetting(Module(), sec, FontKey(i, 3), 0) ? 1 : 0;
    // The character set is not stored but follows the edition: 128 is SHIFTJIS_CHARSET, 1 is
    // DEFAULT_CHARSET.
    f.lfCharSet = IsJapaneseEdition() ? 128 : 1;
    s.fonts[static_cast<std::size_t>(i)] = f;
  }
  short* offsets[4] = {&s.leftX, &s.leftY, &s.rightX, &s.rightY};
  for (int i = 0; i < 4; ++i) *offsets[i] = static_cast<short>(IntlReadIntSetting(Module(), sec, kOffsetKeys[i], 0));
}

void SaveBinderSettings(UINT section, const BinderPrintSettings& s) {
  const UINT sec = section;
  for (int i = 0; i < 4; ++i) {
    const LOGFONTA& f = s.fonts[static_cast<std::size_t>(i)];
    IntlWriteStringSetting(Module(), sec, FontKey(i, 0), std::string(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)).c_str());
    IntlWriteIntSetting(Module(), sec, FontKey(i, 1), f.lfHeight);
    IntlWriteIntSetting(Module(), sec, FontKey(i, 2), f.lfWeight ? 1 : 0);
    IntlWriteIntSetting(Module(), sec, FontKey(i, 3), f.lfItalic ? 1 : 0);
  }
  const short offsets[4] = {s.leftX, s.leftY, s.rightX, s.rightY};
  for (int i = 0; i < 4; ++i) IntlWriteIntSetting(Module(), sec, kOffsetKeys[i], offsets[i]);
}

LOGFONTA BinderDeviceFont(const LOGFONTA& stored, int dpiY) {
  LOGFONTA f = stored;
  // A negative height asks GDI for the character height without internal leading. The 36 is for
  // rounding: 10 points at 600 dpi give 6036 / -72 = -83.
  f.lfHeight = (dpiY * stored.lfHeight + 36) / -72;
  f.lfWeight = stored.lfWeight ? 700 : 400;
  return f;
}

// The added half hundredth makes up for inexact binary fractions: 0.29 * 100 alone is cut to 28,
// with it to 29.
int HundredthsOf(double inches) { return static_cast<int>((inches > 0 ? inches + 0.005 : inches - 0.005) * 100); }

}  // namespace print::binder

namespace print::binder {

void ProposedBinderRange(TimeValue shown, bool weekSpreads, TimeValue* first, TimeValue* last) {
  TimeFields f = *ZnLocalTime(&shown);
  f.tm_hour = f.tm_min = 0;
  f.tm_sec = 1;
  f.tm_isdst = -1;
  TimeFields a = f, b = f;
  if (weekSpreads) {
    // The day may fall outside the month, which ZnMakeTime corrects: for Wednesday the 2nd, a gets
    // day 0 and b day 6.
    a.tm_mday -= f.tm_wday == 0 ? 6 : f.tm_wday - 1;
    b.tm_mday = a.tm_mday + 6;
  } else {
    a.tm_mday = 1;
    b.tm_mday = 1;
    b.tm_mon += 1;
    b.tm_mday = 0;  // the last day of the month
  }
  *first = ZnMakeTime(&a);
  *last = ZnMakeTime(&b);
}

}  // namespace print::binder
