/*
 * Loads and saves the print settings of the three calendar views and converts their fonts between
 * stored points and device heights. Loading and saving use the same key arithmetic within a view's
 * section, so a change to one must be matched in the other. The record keeps fonts in stored form;
 * the scaling and conversion functions produce the form GDI needs. The void pointer wrappers at
 * the end bind each view to its section and font count.
 */
#include "print/views/CalendarViewPrintSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/FrameState.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Settings.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"

namespace print {

namespace {

constexpr UINT kFlagsKey = 13890;
constexpr UINT kFaceKey = 12043;    // + 4n: face, size, bold, italic of font n
// The twelve offsets take keys 12031 to 12042, right up to kFaceKey; a thirteenth would overwrite
// the first font's face.
constexpr UINT kOffsetKey = 12031;  // + i: offset element i
constexpr UINT kDefaultFlagsText = 12103;

std::string ReadText(UINT section, UINT key, UINT defaultId, int room) {
  std::string buffer(static_cast<std::size_t>(room) + 1, '\0');
  ReadSettingOrDefaultId(section, key, buffer.data(), room + 1, static_cast<int>(defaultId));
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

// Only a stored 1 counts as set; 2 or -1 reads as 0.
int ReadFlag(UINT section, UINT key) { return IntlReadIntSetting(PrintResources(), section, key, 0) == 1 ? 1 : 0; }

}  // namespace

void ReadSettingOrDefaultId(UINT section, UINT key, char* out, int size, int defaultId) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  if (IntlReadStringSetting(PrintResources(), section, key, out, size)) return;
  char text[48] = {};
  if (defaultId != -1) LoadStringA(PrintResources(), static_cast<UINT>(defaultId), text, sizeof text);
  // Also terminates the default and cuts it to size - 1 bytes.
  std::snprintf(out, static_cast<std::size_t>(size), "%s", text);
}

std::uint16_t ParsePrintFlags(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  const unsigned long value = std::strtoul(p, &end, 16);
  // strtoul accepts a sign and would turn "-1" into 0xFFFF after masking, so signed text is
  // rejected. "12345" keeps its low 16 bits, 0x2345.
  if (end == p || *p == '-' || *p == '+') return 0;
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

void SetPrintFontFace(LOGFONTA& font, const std::string& face) {
  // Steps back while the first byte left out is a UTF-8 continuation byte. If a two-byte character
  // occupies bytes 30 and 31, n drops from 31 to 30 and the whole character is left out.
  std::size_t n = std::min<std::size_t>(face.size(), 31);
  while (n > 0 && n < face.size() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, face.data(), n);
}

void LoadViewPrintSettings(UINT section, int fontCount, CalendarViewPrintSettings& record) {
  record.flags = ParsePrintFlags(ReadText(section, kFlagsKey, kDefaultFlagsText, 119));
  for (int i = 0; i < 12; ++i) {
    const int v = IntlReadIntSetting(PrintResources(), section, kOffsetKey + i, 0);
    // A value outside the 16-bit range becomes 0 instead of wrapping to an unrelated offset.
    record.offsets[i] = static_cast<std::int16_t>(v >= -32768 && v <= 32767 ? v : 0);
  }
  const UINT defaultFace = section == kDayViewPrintSection ? 13805 : 13803;
  for (int n = 0; n < fontCount && n < 7; ++n) {
    LOGFONTA f{};
    const UINT key = kFaceKey + 4 * n;
    SetPrintFontFace(f, ReadText(section, key, defaultFace, 255));
    const int size = IntlReadIntSetting(PrintResources(), section, key + 1, 8);
    // Sizes outside 4 to 127 points fall back to 8, so zero or negative heights never reach the
    // scaling code.
    f.lfHeight = size >= 4 && size <= 127 ? size : 8;
    f.lfWeight = ReadFlag(section, key + 2);
    f.lfItalic = static_cast<BYTE>(ReadFlag(section, key + 3));
    f.lfCharSet = DEFAULT_CHARSET;
    record.fonts[n] = f;
  }
}

void SaveViewPrintSettings(UINT section, int fontCount, const CalendarViewPrintSettings& record) {
  sys::SettingsBatch batch;
  char flags[16];
  // Writes 0x1002 as "0X1002" and zero as plain "0"; ParsePrintFlags reads both back.
  std::snprintf(flags, sizeof flags, "%#lX", static_cast<unsigned long>(record.flags));
  IntlWriteStringSetting(PrintResources(), section, kFlagsKey, flags);
  for (int n = 0; n < fontCount && n < 7; ++n) {
    const LOGFONTA& f = record.fonts[n];
    const UINT key = kFaceKey + 4 * n;
    char face[32] = {};
    std::memcpy(face, f.lfFaceName, 31);
    IntlWriteStringSetting(PrintResources(), section, key, face);
    IntlWriteIntSetting(PrintResources(), section, key + 1, f.lfHeight);
    IntlWriteIntSetting(PrintResources(), section, key + 2, f.lfWeight ? 1 : 0);
    IntlWriteIntSetting(PrintResources(), section, key + 3, f.lfItalic ? 1 : 0);
  }
  for (int i = 0; i < 12; ++i) IntlWriteIntSetting(PrintResources(), section, kOffsetKey + i, record.offsets[i]);
}

// Expects stored form and must run once per font: a second call would take FW_NORMAL for bold and
// flip the height's sign.
void ScaleViewPrintFont(LOGFONTA& font) {
  int dpi = 0;
  if (HDC info = GetPrinterInfoDC()) {
    dpi = GetDeviceCaps(info, LOGPIXELSY);
    DeleteDC(info);
  } else {
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  const bool bold = font.lfWeight != 0;
  // Adding 36 rounds to the nearest pixel, and the negative result asks GDI for character height,
  // not cell height. 10 points at 600 dpi give 6036 / -72 = -83.
  font.lfHeight = (dpi * font.lfHeight + 36) / -72;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
}

void ConvertViewPrintFont(CalendarViewPrintSettings& record, LOGFONTA& font, int index, int direction) {
  if (index < 0 || index >= static_cast<int>(record.fonts.size())) return;
  // Serves only to find out whether a printer exists; the resolution comes from the screen.
  HDC info = GetPrinterInfoDC();
  if (!info) return;
  DeleteDC(info);
  HDC screen = GetDC(nullptr);
  const int dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  LOGFONTA& stored = record.fonts[static_cast<std::size_t>(index)];
  if (direction == 0) {
    font = stored;
    font.lfHeight = (dpi * stored.lfHeight + 36) / -72;
    font.lfWeight = stored.lfWeight ? FW_BOLD : FW_NORMAL;
  } else {
    stored = font;
    // Reverses the conversion above with rounding: at 96 dpi, 10 points became -13, and (48 + 936)
    // / 96 gives 10 again. The absolute value lets positive heights through as well.
    stored.lfHeight = (dpi / 2 + std::abs(static_cast<int>(font.lfHeight)) * 72) / dpi;
    // Weights above 400, such as 500, are stored as bold and come back as FW_BOLD.
    stored.lfWeight = font.lfWeight > FW_NORMAL ? 1 : 0;
  }
}

void ConvertViewPrintFontSlots(CalendarViewPrintSettings& record, LOGFONTA* fontSlots, int count, int direction) {
  // A null array does nothing, and slots beyond the record's seven fonts are skipped by the index
  // check in ConvertViewPrintFont.
  for (int n = 0; fontSlots && n < count; ++n) ConvertViewPrintFont(record, fontSlots[n], n, direction);
}

// The pointer must refer to a CalendarViewPrintSettings, since the cast cannot check it. Fonts 3
// to 6 keep what they held.
void LoadDayViewPrintSettings(void* record) {
  if (record) LoadViewPrintSettings(kDayViewPrintSection, 3, *static_cast<CalendarViewPrintSettings*>(record));
}
// The unnamed text argument has no effect on what is saved or where.
void SaveDayViewPrintSettings(const char*, const void* record) {
  if (record) SaveViewPrintSettings(kDayViewPrintSection, 3, *static_cast<const CalendarViewPrintSettings*>(record));
}
void LoadWeekViewPrintSettings(void* record) {
  if (record) LoadViewPrintSettings(kWeekViewPrintSection, 7, *static_cast<CalendarViewPrintSettings*>(record));
}
void SaveWeekViewPrintSettings(const char*, const void* record) {
  if (record) SaveViewPrintSettings(kWeekViewPrintSection, 7, *static_cast<const CalendarViewPrintSettings*>(record));
}
void LoadMonthViewPrintSettings(void* record) {
  if (record) LoadViewPrintSettings(kMonthViewPrintSection, 7, *static_cast<CalendarViewPrintSettings*>(record));
}
void SaveMonthViewPrintSettings(const char*, const void* record) {
  if (record) SaveViewPrintSettings(kMonthViewPrintSection, 7, *static_cast<const CalendarViewPrintSettings*>(record));
}

}  // namespace print
