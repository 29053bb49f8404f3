// The seven print styles of the week, month and year overviews (two weeks, six weeks, one
// week, one month per page; year grid, twelve calendars, summary): their record, the kind mark
// of each, and their keys in the calendar's planner settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/maker/TimeTypes.h"

namespace glance {

// A style's font between print jobs: size in points and a bold flag; during a job, device
// units and the weights 700 and 400 (ScaleStyleFonts).
struct StyleFont {
  std::string face;  // at most 31 bytes
  int height = 0;
  int weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t charSet = 1;
};

inline constexpr std::size_t kStyleTextMax = 80;
inline constexpr std::size_t kPictureNameMax = 13;
inline constexpr int kStyleFontSlots = 10;

// Flag bits: today's date on each page, two month calendars in the page head.
inline constexpr std::uint16_t kStylePrintDate = 0x1;
inline constexpr std::uint16_t kStyleMonthCalendars = 0x2;
// Kind marks.
inline constexpr std::uint16_t kMarkMonth = 0x100;
inline constexpr std::uint16_t kMarkWeek = 0x1000;
inline constexpr std::uint16_t kMarkTwoWeeks = 0x2000;
inline constexpr std::uint16_t kMarkSixWeeks = 0x4000;
inline constexpr std::uint16_t kMarkYearGrid = 0x10;
inline constexpr std::uint16_t kMarkYearCalendars = 0x20;
inline constexpr std::uint16_t kMarkYearSummary = 0x40;

struct GlcPrintStyle {
  TimeValue firstDate = 0;  // set by the dialogs, never stored
  TimeValue lastDate = 0;
  std::string heading;  // at most 80 bytes
  std::string footer;
  std::uint16_t flags = 0;
  std::uint16_t leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;  // 1/100 inch
  std::string leftPicture;  // plain file names without extension, at most 13 bytes
  std::string rightPicture;
  std::array<StyleFont, kStyleFontSlots> fonts{};
};

// The block's order.
enum class StyleIndex : int { YearGrid = 0, TwoWeeks, SixWeeks, Week, Month, YearCalendars, YearSummary };
inline constexpr int kStyleCount = 7;
using GlcPrintStyleBlock = std::array<GlcPrintStyle, kStyleCount>;

// The preview job kind (12-18) of a flags word's mark; -1 for none.
int StyleJobKind(std::uint16_t flags);
// The block index of a flags word's mark; -1 for none.
int StyleIndexOfFlags(std::uint16_t flags);
// The kind mark of a style.
std::uint16_t StyleMark(StyleIndex index);

// A stored option text as a number: hexadecimal with or without a leading 0x/0X; a text that
// does not start with a hexadecimal digit gives 0. Stops at the first other character.
std::uint32_t ParseOptionText(std::string_view text);
// "%#lX" of a value: "0X1003", and "0" for 0.
std::string FormatOptionText(std::uint32_t value);
// Settles a stored picture name: refused (empty) unless a plain file name, else cut to 13
// bytes without splitting a character.
std::string SettlePictureName(std::string_view name);
// Cuts a text to 80 bytes without splitting a character.
std::string SettleStyleText(std::string_view text);

// Reads and writes one style in the planner settings file at iniPath. Reading keeps the dates
// and, for the one-week style, font slot 9; japanese sets the Shift-JIS character set.
void LoadPrintStyle(const std::string& iniPath, StyleIndex index, GlcPrintStyle& style, bool japanese);
bool SavePrintStyle(const std::string& iniPath, StyleIndex index, const GlcPrintStyle& style);

// Font conversion around a print job at the device's vertical resolution: toDevice makes
// (dpi x points + 36) / 72 and 700/400; back makes (dpi / 2 + |height| x 72) / dpi and 1/0.
void ScaleStyleFonts(GlcPrintStyle& style, int dpi, bool toDevice);

}  // namespace glance
