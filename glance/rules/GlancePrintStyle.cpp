/*
 * Moves print styles between the planner settings file and GlcPrintStyle records, and converts
 * their fonts for a print job. One table row per style names its section, kind mark, default
 * flags, job kind and font keys, and loading, saving and the mark lookups all work from it.
 * Loading settles whatever the file holds: flags are masked, texts cut and odd picture names
 * refused. Saving writes the record as it stands, so fonts must be back in points and bold flags
 * before SavePrintStyle runs.
 */
#include "glance/rules/GlancePrintStyle.h"

#include <cstdio>
#include <cstdlib>

#include "calendar/rules/PlannerIni.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/PcxPicture.h"

namespace glance {

namespace {

// One row of the table. Font keys may repeat between rows because each style reads them in its own
// section.
struct StyleKeys {
  UINT section;
  std::uint16_t mark;
  int flagsDefault;  // string id of the default flags text
  int jobKind;
  int slotCount;
  // Face, height, weight and italic sit at key, key + 1, key + 2 and key + 3, so two groups in one
  // section must start at least four apart. Entries past slotCount are zero and must not be used
  // as keys.
  std::array<UINT, kStyleFontSlots> fontKeys;  // first key of each slot's group of four
};

// Indexed by StyleIndex.
constexpr std::array<StyleKeys, kStyleCount> kStyles = {{
    {kSectionYearGridStyle, kMarkYearGrid, kStrYearStyleFlags, 16, 7,
     {14010, 13943, 14014, 14018, 14022, 13927, 14030}},
    {kSectionTwoWeekStyle, kMarkTwoWeeks, kStrTwoWeekStyleFlags, 14, 10,
     {14034, 13943, 14014, 14018, 14038, 14026, 14030, 14042, 14046, 14050}},
    {kSectionSixWeekStyle, kMarkSixWeeks, kStrSixWeekStyleFlags, 15, 10,
     {14034, 13943, 14014, 14018, 14038, 14026, 14030, 14042, 14046, 14050}},
    {kSectionWeekStyle, kMarkWeek, kStrWeekStyleFlags, 13, 9,
     {14034, 13943, 14014, 14018, 14038, 14030, 14042, 14046, 14050}},
    {kSectionMonthStyle, kMarkMonth, kStrMonthStyleFlags, 12, 10,
     {14034, 13943, 14014, 14018, 14038, 14026, 14030, 14042, 14046, 14050}},
    {kSectionYearCalendarsStyle, kMarkYearCalendars, kStrYearStyleFlags, 17, 7,
     {14010, 13943, 14014, 14018, 14038, 14059, 14026}},
    {kSectionYearSummaryStyle, kMarkYearSummary, kStrYearStyleFlags, 18, 6,
     {14010, 13943, 14014, 14018, 14030, 14042}},
}};

// Rows are found by position, so the table, StyleIndex and the style block must keep the same
// order.
const StyleKeys& KeysOf(StyleIndex index) { return kStyles[static_cast<int>(index)]; }

std::string CutText(std::string_view text, std::size_t maxBytes) { return CutPictureName(text, maxBytes); }

}  // namespace

int StyleJobKind(std::uint16_t flags) {
  const int index = StyleIndexOfFlags(flags);
  return index < 0 ? -1 : kStyles[index].jobKind;
}

// Rows are tried in block order, so a word carrying several marks gives the first: 0x1100 holds
// both the week and the month mark and gives Week, index 3.
int StyleIndexOfFlags(std::uint16_t flags) {
  for (int i = 0; i < kStyleCount; ++i)
    if (flags & kStyles[i].mark) return i;
  return -1;
}

std::uint16_t StyleMark(StyleIndex index) { return KeysOf(index).mark; }

// Digits are read as hexadecimal even without a prefix, so "12" gives 18. Each digit shifts the
// value by four bits, and beyond eight significant digits the leading ones drop out.
std::uint32_t ParseOptionText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
  std::uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The longest result, "0XFFFFFFFF", takes 11 bytes with its terminator. ParseOptionText accepts
// the capital 0X, so a saved value reads back unchanged.
std::string FormatOptionText(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%#lX", static_cast<unsigned long>(value));
  return buffer;
}

// The whole name is checked before the cut, so a separator past byte 13 still refuses the name
// instead of being cut away.
std::string SettlePictureName(std::string_view name) {
  if (name.empty() || !IsPlainPictureName(name)) return {};
  return CutPictureName(name, kPictureNameMax);
}

std::string SettleStyleText(std::string_view text) { return CutText(text, kStyleTextMax); }

void LoadPrintStyle(const std::string& iniPath, StyleIndex index, GlcPrintStyle& style, bool japanese) {
  const StyleKeys& keys = KeysOf(index);
  char buffer[128];
  cal::IniReadStringById(iniPath, keys.section, kKeyStyleFlags, buffer, 120, keys.flagsDefault);
  // Only the two print flags are taken from the file; the mark comes from the table. A stored
  // 0x1003 in the month section becomes 0x3 | 0x100 = 0x103, so a wrong mark in the file can't
  // change a style's kind.
  style.flags = static_cast<std::uint16_t>((ParseOptionText(buffer) & (kStylePrintDate | kStyleMonthCalendars)) |
                                           keys.mark);
  style.heading = SettleStyleText(cal::IniReadTextById(iniPath, keys.section, kKeyStyleHeading, ""));
  style.footer = SettleStyleText(cal::IniReadTextById(iniPath, keys.section, kKeyStyleFooter, ""));
  style.leftPicture = SettlePictureName(cal::IniReadTextById(iniPath, keys.section, kKeyStyleLeftPicture, ""));
  style.rightPicture = SettlePictureName(cal::IniReadTextById(iniPath, keys.section, kKeyStyleRightPicture, ""));
  for (int slot = 0; slot < keys.slotCount; ++slot) {
    const UINT key = keys.fontKeys[slot];
    StyleFont& font = style.fonts[slot];
    char face[32];
    cal::IniReadStringById(iniPath, keys.section, key, face, sizeof face, kStrStyleFontFace);
    font.face = face;
    // Missing keys give 24 points for slot 0, 14 for slot 1 and 8 for the rest; the first two are
    // also bold by default.
    font.height = cal::IniReadIntById(iniPath, keys.section, key + 1, slot == 0 ? 24 : slot == 1 ? 14 : 8);
    font.weight = cal::IniReadIntById(iniPath, keys.section, key + 2, slot <= 1 ? 1 : 0);
    font.italic = static_cast<std::uint8_t>(cal::IniReadIntById(iniPath, keys.section, key + 3, 0));
  }
  const UINT marginKeys[4] = {kKeyLeftMargin, kKeyRightMargin, kKeyTopMargin, kKeyBottomMargin};
  std::uint16_t* margins[4] = {&style.leftMargin, &style.rightMargin, &style.topMargin, &style.bottomMargin};
  for (int i = 0; i < 4; ++i)
    *margins[i] = static_cast<std::uint16_t>(cal::IniReadIntById(iniPath, keys.section, marginKeys[i], 0));
  // Covers all ten slots, including those this style has no keys for. The character set isn't
  // stored, so it must be set on each load.
  for (StyleFont& font : style.fonts) font.charSet = japanese ? 128 : 1;
}

// Every write runs even after one has failed, because the call stands to the left of "&& ok"; the
// result is true only when all succeeded. Swapping the operands would skip the writes after the
// first failure.
bool SavePrintStyle(const std::string& iniPath, StyleIndex index, const GlcPrintStyle& style) {
  const StyleKeys& keys = KeysOf(index);
  bool ok = cal::IniWriteStringById(iniPath, keys.section, kKeyStyleFlags, FormatOptionText(style.flags));
  ok = cal::IniWriteStringById(iniPath, keys.section, kKeyStyleHeading, style.heading) && ok;
  ok = cal::IniWriteStringById(iniPath, keys.section, kKeyStyleFooter, style.footer) && ok;
  ok = cal::IniWriteStringById(iniPath, keys.section, kKeyStyleLeftPicture, style.leftPicture) && ok;
  ok = cal::IniWriteStringById(iniPath, keys.section, kKeyStyleRightPicture, style.rightPicture) && ok;
  for (int slot = 0; slot < keys.slotCount; ++slot) {
    const UINT key = keys.fontKeys[slot];
    const StyleFont& font = style.fonts[slot];
    ok = cal::IniWriteStringById(iniPath, keys.section, key, font.face) && ok;
    ok = cal::IniWriteIntById(iniPath, keys.section, key + 1, font.height) && ok;
    ok = cal::IniWriteIntById(iniPath, keys.section, key + 2, font.weight) && ok;
    ok = cal::IniWriteIntById(iniPath, keys.section, key + 3, font.italic) && ok;
  }
  ok = cal::IniWriteIntById(iniPath, keys.section, kKeyLeftMargin, style.leftMargin) && ok;
  ok = cal::IniWriteIntById(iniPath, keys.section, kKeyRightMargin, style.rightMargin) && ok;
  ok = cal::IniWriteIntById(iniPath, keys.section, kKeyTopMargin, style.topMargin) && ok;
  ok = cal::IniWriteIntById(iniPath, keys.section, kKeyBottomMargin, style.bottomMargin) && ok;
  return ok;
}

// The two directions must be called in pairs: a second call the same way scales the heights again,
// and a second call back turns the bold flag 1 into 0, as it isn't above 400.
void ScaleStyleFonts(GlcPrintStyle& style, int dpi, bool toDevice) {
  if (dpi <= 0) return;
  for (StyleFont& font : style.fonts) {
    if (toDevice) {
      // Adding half the divisor rounds to nearest. At 600 dpi, 10 points give (6000 + 36) / 72 =
      // 83 units; the way back gives (300 + 83 * 72) / 600 = 10.
      font.height = (dpi * font.height + 36) / 72;
      font.weight = font.weight ? 700 : 400;
    } else {
      font.height = (dpi / 2 + std::abs(font.height) * 72) / dpi;
      font.weight = font.weight > 400 ? 1 : 0;
    }
  }
}

}  // namespace glance
