/*
 * Moves the flags, fonts and offset pairs of a settings record between memory and one settings
 * section per view. Loading and saving walk the same numbered keys and take the font count from
 * CommandFontCount and the array slots from CommandOffsetIndex, so a change to one has to be
 * mirrored in the other. Loading swaps font sizes and offsets that are out of range for defaults.
 * The record's first and last day aren't stored.
 */
#include "print/views/PrintCommandSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/shared/TextEdition.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Settings.h"
#include "print/PrintJob.h"
#include "print/views/CalendarViewPrintSettings.h"

namespace print {

namespace {

constexpr UINT kFlagsKey = 13890;
// Font n is stored at base + n: seven fonts fit between bases ten apart, and three groups between
// the offset bases five apart.
constexpr UINT kFaceKey = 29170, kSizeKey = 29180, kBoldKey = 29190, kItalicKey = 29200;
constexpr UINT kPair1XKey = 29210, kPair1YKey = 29215, kPair2XKey = 29220, kPair2YKey = 29225;
constexpr int kDefaultFlagsText = 29233, kDefaultFace = 13803;

int ReadFlag(UINT section, UINT key) { return IntlReadIntSetting(PrintResources(), section, key, 0) == 1 ? 1 : 0; }

// An out-of-range value becomes 0 instead of wrapping in the cast, where 40000 would turn into
// -25536.
std::int16_t ReadOffset(UINT section, UINT key) {
  const int v = IntlReadIntSetting(PrintResources(), section, key, 0);
  return static_cast<std::int16_t>(v >= -32768 && v <= 32767 ? v : 0);
}

}  // namespace

void LoadPrintCommandSettings(UINT section, PrintCommandSettings& s) {
  char text[120] = {};
  ReadSettingOrDefaultId(section, kFlagsKey, text, sizeof text, kDefaultFlagsText);
  s.flags = ParsePrintFlags(text);
  const int fonts = CommandFontCount(section);
  for (int n = 0; n < fonts; ++n) {
    LOGFONTA f{};
    char face[256] = {};
    ReadSettingOrDefaultId(section, kFaceKey + n, face, sizeof face, kDefaultFace);
    SetPrintFontFace(f, face);
    const int size = IntlReadIntSetting(PrintResources(), section, kSizeKey + n, 8);
    f.lfHeight = size >= 4 && size <= 127 ? size : 8;
    f.lfWeight = ReadFlag(section, kBoldKey + n);
    f.lfItalic = static_cast<BYTE>(ReadFlag(section, kItalicKey + n));
    f.lfCharSet = IsJapaneseEdition() ? 128 : 1;
    // For the day section the loop ends at font 5, so fonts[6] keeps whatever the caller had in
    // it.
    s.fonts[static_cast<std::size_t>(n)] = f;
  }
  for (int g = 0; g < 3; ++g) {
    s.offsets[CommandOffsetIndex(g, 1, false)] = ReadOffset(section, kPair1XKey + g);
    s.offsets[CommandOffsetIndex(g, 1, true)] = ReadOffset(section, kPair1YKey + g);
    s.offsets[CommandOffsetIndex(g, 2, false)] = ReadOffset(section, kPair2XKey + g);
    s.offsets[CommandOffsetIndex(g, 2, true)] = ReadOffset(section, kPair2YKey + g);
  }
}

void SavePrintCommandSettings(UINT section, const PrintCommandSettings& s) {
  sys::SettingsBatch batch;
  char flags[16];
  // The # flag adds a 0X prefix except for zero: 0x1003 is written as 0X1003, and 0 as plain 0.
  std::snprintf(flags, sizeof flags, "%#lX", static_cast<unsigned long>(s.flags));
  IntlWriteStringSetting(PrintResources(), section, kFlagsKey, flags);
  const int fonts = CommandFontCount(section);
  for (int n = 0; n < fonts; ++n) {
    const LOGFONTA& f = s.fonts[static_cast<std::size_t>(n)];
    char face[32] = {};
    // Copying 31 bytes into the zeroed 32 leaves the last one zero, so the name is terminated even
    // if lfFaceName isn't.
    std::memcpy(face, f.lfFaceName, 31);
    IntlWriteStringSetting(PrintResources(), section, kFaceKey + n, face);
    IntlWriteIntSetting(PrintResources(), section, kSizeKey + n, f.lfHeight);
    // ReadFlag accepts only 1, so a weight such as 700 has to be reduced to 1 here, or it would
    // load as not bold.
    IntlWriteIntSetting(PrintResources(), section, kBoldKey + n, f.lfWeight ? 1 : 0);
    IntlWriteIntSetting(PrintResources(), section, kItalicKey + n, f.lfItalic ? 1 : 0);
  }
  for (int g = 0; g < 3; ++g) {
    IntlWriteIntSetting(PrintResources(), section, kPair1XKey + g, s.offsets[CommandOffsetIndex(g, 1, false)]);
    IntlWriteIntSetting(PrintResources(), section, kPair1YKey + g, s.offsets[CommandOffsetIndex(g, 1, true)]);
    IntlWriteIntSetting(PrintResources(), section, kPair2XKey + g, s.offsets[CommandOffsetIndex(g, 2, false)]);
    IntlWriteIntSetting(PrintResources(), section, kPair2YKey + g, s.offsets[CommandOffsetIndex(g, 2, true)]);
  }
}

void ConvertPrintCommandFont(PrintCommandSettings& s, LOGFONTA& font, int index, int direction) {
  // The view print record has the same font conversion; borrow it through a record of fonts.
  CalendarViewPrintSettings fonts;
  fonts.fonts = s.fonts;
  ConvertViewPrintFont(fonts, font, index, direction);
  if (direction == 1) s.fonts = fonts.fonts;
}

}  // namespace print
