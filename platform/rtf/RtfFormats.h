// The character and paragraph formats rich text carries, as plain values (what an RTF stream
// can say) and their mapping onto Qt's text formats. The reader and the writer both go through
// these two mappings, which is what makes a written document read back identically.
#pragma once

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <array>
#include <cstdint>

namespace rtf {

// Formats Qt has no property for, kept on the text formats so that they round-trip.
enum Property : int {
  kPropProtected = QTextFormat::UserProperty + 0x5200,  // bool: text the user may not change
  kPropAutoColor,       // bool: the text uses the window text colour
  kPropCharset,         // int: the face's character set (0 western, 128 Shift-JIS, ...)
  kPropPitchAndFamily,  // int: pitch in the low two bits, family in the high nibble
  kPropOffset,          // int: baseline offset in twips, positive up
};

// Pitch and family bits of a face.
enum : int {
  kPitchDefault = 0, kPitchFixed = 1, kPitchVariable = 2,
  kFamilyDontCare = 0x00, kFamilyRoman = 0x10, kFamilySwiss = 0x20, kFamilyModern = 0x30,
  kFamilyScript = 0x40, kFamilyDecorative = 0x50,
};

constexpr int kMaxTabStops = 32;
constexpr int kDefaultHalfPoints = 24;  // 12 pt, the size plain RTF text has
constexpr int kMaxHalfPoints = 3276;    // sizes and offsets past this are cut to it
constexpr int kMaxTwips = 1000000;      // indents and tab positions likewise
// Lengths in twips map to document pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;

struct FontKey {
  QString name;
  int charset = 0;
  int pitchAndFamily = 0;
  bool operator==(const FontKey&) const = default;
};

enum class VerticalPosition : std::uint8_t { Normal, Super, Sub };

struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool protect = false;
  VerticalPosition position = VerticalPosition::Normal;
  int font = -1;        // index into the stream's font table; -1: none named
  int halfPoints = kDefaultHalfPoints;
  int color = 0;        // index into the stream's colour table; 0: automatic
  int offsetTwips = 0;
  bool operator==(const CharState&) const = default;
};

enum class Alignment : std::uint8_t { Left, Right, Center, Justify };
enum class TabKind : std::uint8_t { Left, Right, Center, Decimal };

struct ParaState {
  Alignment alignment = Alignment::Left;
  int startIndent = 0;  // \li, twips
  int rightIndent = 0;  // \ri
  int firstIndent = 0;  // \fi, relative to the start indent
  int tabCount = 0;
  std::array<int, kMaxTabStops> tabs{};
  std::array<TabKind, kMaxTabStops> tabKinds{};
  bool bullet = false;
  bool operator==(const ParaState& o) const;
};

// Where a colour comes from: automatic, or an RGB value.
struct ColorEntry {
  bool automatic = true;
  QRgb rgb = 0;
  bool operator==(const ColorEntry&) const = default;
};

// A face name as a font table can hold it: no ';', no control characters, no outer spaces.
QString CleanFontName(const QString& name);

// Char format of a state; `font` and `color` are already resolved from the tables
// (nullptr / automatic when the stream did not name one).
QTextCharFormat MakeCharFormat(const CharState& s, const FontKey* font, const ColorEntry& color);
// The state of a format, with the font and colour left for the caller to look up.
CharState ReadCharState(const QTextCharFormat& f, int defaultHalfPoints);
FontKey ReadFontKey(const QTextCharFormat& f, const FontKey& fallback);
ColorEntry ReadColor(const QTextCharFormat& f);

QTextBlockFormat MakeBlockFormat(const ParaState& s);
// Block format fields only; whether the block is a list item is the caller's to say.
ParaState ReadParaState(const QTextBlockFormat& f);

}  // namespace rtf
