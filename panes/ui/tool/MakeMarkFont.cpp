// Writes the schedule's mark font: a small TrueType file whose glyphs at U+E082-U+E089 are the
// entry marks (the head bytes 0x82-0x89 as the window layer shows them), so that the pane's
// editor and every text drawn in a font that falls back to it shows the marks, not empty boxes.
// Usage: MakeMarkFont <file> <Regular|Bold>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void U8(Bytes& b, unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
// TrueType stores numbers high byte first: 0xE082 becomes E0 82.
void U16(Bytes& b, unsigned v) {
  U8(b, (v >> 8) & 0xFF);
  U8(b, v & 0xFF);
}
// Negative values go out in two's complement, so -200 becomes FF 38.
void S16(Bytes& b, int v) { U16(b, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)))); }
void U32(Bytes& b, std::uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
// Needs at least four characters, since it reads exactly four without looking for the end.
void Tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) U8(b, static_cast<unsigned char>(t[i]));
}

struct Point {
  int x, y;
};
using Contour = std::vector<Point>;  // on-curve points; outer clockwise, holes anticlockwise

struct Glyph {
  int advance = 0;
  std::vector<Contour> contours;
};

// Font units, 1024 to the em with y upward. The marks are drawn around a 600-unit square from 110
// to 710, which leaves 110 on each side of the 820 advance.
constexpr int kEm = 1024, kAdvance = 820, kLeft = 110, kRight = 710, kBottom = 0, kTop = 600;

// The direction of the points decides what is filled: a hole runs against its outer contour, so
// the windings cancel to zero inside it.
Contour Box(int x0, int y0, int x1, int y1, bool hole) {
  if (hole) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Approximates the circle with 24 straight edges, 15 degrees apart, so every point lies on the
// curve and no control points are needed.
Contour Circle(int cx, int cy, int r, bool hole) {
  Contour c;
  constexpr int kSteps = 24;
  for (int i = 0; i < kSteps; ++i) {
    // Clockwise in y-up space: the angle falls.
    const double a = (hole ? 1 : -1) * 2 * M_PI * i / kSteps;
    c.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a)))});
  }
  return c;
}

Contour Diamond(int cx, int cy, int r, bool hole) {
  if (hole) return {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}};
  return {{cx, cy - r}, {cx - r, cy}, {cx, cy + r}, {cx + r, cy}};
}

// A glyph's place in the result is its glyph number, and the cmap in main relies on that order:
// U+E082 is glyph 2 and U+E089 is glyph 9. The diamond's hole is inset by one and a half strokes
// because its sides slant: 70 gives 105 along the axes, about 74 across the side. The note's lines
// run clockwise inside the page's hole, which makes them filled again.
std::vector<Glyph> MarkGlyphs(int stroke) {
  const int cx = (kLeft + kRight) / 2, cy = (kBottom + kTop) / 2, r = (kTop - kBottom) / 2;
  std::vector<Glyph> g(10);
  for (Glyph& one : g) one.advance = kAdvance;
  g[0].advance = kAdvance;  // .notdef: empty
  g[1].advance = kAdvance / 2;  // space
  // 0x82 repeat: a ring with an arrow head on its right.
  g[2].contours = {Circle(cx - 40, cy, r - 40, false), Circle(cx - 40, cy, r - 40 - stroke, true),
                   {{kRight - 150, cy + 20}, {kRight - 40, cy + 150}, {kRight + 60, cy + 20}}};
  // 0x83 a mark carried with the event: a hollow diamond.
  g[3].contours = {Diamond(cx, cy, r, false), Diamond(cx, cy, r - stroke * 3 / 2, true)};
  // 0x84 alarm: a bell, a ring with its clapper below.
  g[4].contours = {Circle(cx, cy + 40, r - 60, false), Circle(cx, cy + 40, r - 60 - stroke, true),
                   Box(cx - 60, kBottom - 40, cx + 60, kBottom + 40, false)};
  // 0x85 note: a page with two lines.
  g[5].contours = {Box(kLeft + 60, kBottom, kRight - 60, kTop, false),
                   Box(kLeft + 60 + stroke, kBottom + stroke, kRight - 60 - stroke, kTop - stroke, true),
                   Box(kLeft + 140, kTop - 200, kRight - 140, kTop - 200 + stroke, false),
                   Box(kLeft + 140, kTop - 380, kRight - 140, kTop - 380 + stroke, false)};
  // 0x86 (no flag shows it): a dot.
  g[6].contours = {Circle(cx, cy, r / 3, false)};
  // 0x87 locked entry: a filled square; 0x88 open entry: a hollow one.
  g[7].contours = {Box(kLeft, kBottom, kRight, kTop, false)};
  // Same outline as the locked square, so the two differ only in the hole; with a stroke of 70 it
  // spans 180 to 640 across and 70 to 530 up.
  g[8].contours = {Box(kLeft, kBottom, kRight, kTop, false),
                   Box(kLeft + stroke, kBottom + stroke, kRight - stroke, kTop - stroke, true)};
  // 0x89 closes the head: a blank.
  return g;
}

// Builds one simple glyph record, padded to four bytes so the next one starts aligned. A glyph
// without contours yields no bytes and leaves the box arguments untouched, so the caller must set
// them beforehand.
Bytes GlyphBytes(const Glyph& g, int& xMin, int& yMin, int& xMax, int& yMax) {
  Bytes b;
  if (g.contours.empty()) return b;
  xMin = yMin = 32767;
  xMax = yMax = -32768;
  for (const Contour& c : g.contours)
    for (const Point& p : c) {
      xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
      xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
    }
  S16(b, static_cast<int>(g.contours.size()));
  S16(b, xMin), S16(b, yMin), S16(b, xMax), S16(b, yMax);
  int end = -1;
  // Each contour is given by the index of its last point, hence the start at -1: two boxes give 3
  // and 7.
  for (const Contour& c : g.contours) U16(b, static_cast<unsigned>(end += static_cast<int>(c.size())));
  U16(b, 0);  // no instructions
  for (const Contour& c : g.contours)
    for (std::size_t i = 0; i < c.size(); ++i) U8(b, 0x01);  // on the curve, long coordinates
  // Coordinates are stored as steps from the previous point, also across contours, with all x
  // steps before all y steps. The filled square gives x steps 110, 0, 600, 0 and y steps 0, 600,
  // 0, -600.
  Point last{0, 0};
  for (const Contour& c : g.contours)
    for (const Point& p : c) S16(b, p.x - last.x), last.x = p.x;
  for (const Contour& c : g.contours)
    for (const Point& p : c) S16(b, p.y - last.y), last.y = p.y;
  while (b.size() % 4) U8(b, 0);
  return b;
}

// Widens each byte to one UTF-16 unit, which is right for plain ASCII names only.
void Utf16(Bytes& b, const std::string& s) {
  for (char c : s) U16(b, static_cast<unsigned char>(c));
}

Bytes NameTable(const std::string& family, const std::string& style) {
  const std::string full = family + (style == "Regular" ? "" : " " + style);
  std::string ps = family + "-" + style;
  // PostScript names may not contain spaces.
  ps.erase(std::remove(ps.begin(), ps.end(), ' '), ps.end());
  const std::vector<std::pair<int, std::string>> names = {{1, family}, {2, style}, {3, ps}, {4, full}, {6, ps}};
  Bytes strings, b;
  U16(b, 0);
  U16(b, static_cast<unsigned>(names.size()));
  // The strings start after the 6-byte header and the 12-byte records, at byte 66 for five names.
  U16(b, static_cast<unsigned>(6 + 12 * names.size()));
  for (const auto& [id, text] : names) {
    // Windows platform, Unicode, US English; the records must stay sorted by name id.
    U16(b, 3), U16(b, 1), U16(b, 0x0409), U16(b, static_cast<unsigned>(id));
    // The length counts bytes, two per character. The offset is taken before the text is appended,
    // so it marks the start of this string.
    U16(b, static_cast<unsigned>(text.size() * 2)), U16(b, static_cast<unsigned>(strings.size()));
    Utf16(strings, text);
  }
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

// Sums big-endian 32-bit words, wrapping on overflow. Missing bytes at the end count as zero,
// which matches the padding in the file: 01 02 03 04 05 gives 0x01020304 + 0x05000000 =
// 0x06020304.
std::uint32_t Checksum(const Bytes& b) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < b.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | (i + k < b.size() ? b[i + k] : 0);
    sum += v;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeMarkFont <file> <Regular|Bold>\n");
    return 2;
  }
  const std::string style = argv[2];
  // Only the exact word Bold selects the thick strokes and bold flags.
  const bool bold = style == "Bold";
  const std::vector<Glyph> glyphs = MarkGlyphs(bold ? 110 : 70);
  const unsigned count = static_cast<unsigned>(glyphs.size());

  Bytes glyf, loca, hmtx;
  int fxMin = 0, fyMin = 0, fxMax = 0, fyMax = 0, maxPoints = 0, maxContours = 0;
  bool any = false;
  for (const Glyph& g : glyphs) {
    // Recorded before the glyph is appended; an empty glyph therefore has the same offset as its
    // successor, which marks it as having no outline.
    U32(loca, static_cast<std::uint32_t>(glyf.size()));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const Bytes one = GlyphBytes(g, x0, y0, x1, y1);
    if (!one.empty()) {
      // The first drawn glyph seeds the font's box; starting from the zeros would hold fxMin at 0
      // instead of 110.
      if (!any) fxMin = x0, fyMin = y0, fxMax = x1, fyMax = y1, any = true;
      fxMin = std::min(fxMin, x0), fyMin = std::min(fyMin, y0), fxMax = std::max(fxMax, x1), fyMax = std::max(fyMax, y1);
      int points = 0;
      for (const Contour& c : g.contours) points += static_cast<int>(c.size());
      maxPoints = std::max(maxPoints, points);
      maxContours = std::max(maxContours, static_cast<int>(g.contours.size()));
    }
    glyf.insert(glyf.end(), one.begin(), one.end());
    U16(hmtx, static_cast<unsigned>(g.advance));
    // The left bearing equals the glyph's own xMin, so outlines are placed without a shift.
    S16(hmtx, one.empty() ? 0 : x0);
  }
  // One entry more than there are glyphs, since a glyph's length is the difference between two
  // neighbouring offsets.
  U32(loca, static_cast<std::uint32_t>(glyf.size()));

  Bytes head;
  // The third value is the checksum adjustment, eight bytes in. It must be zero while the sums are
  // taken and is filled in at the end.
  U32(head, 0x00010000), U32(head, 0x00010000), U32(head, 0), U32(head, 0x5F0F3CF5);
  U16(head, 0x000B), U16(head, kEm);
  for (int i = 0; i < 4; ++i) U32(head, 0);  // created, modified
  S16(head, fxMin), S16(head, fyMin), S16(head, fxMax), S16(head, fyMax);
  // The 1 before the final 0 declares 32-bit offsets in loca and must agree with the U32 entries
  // written above.
  U16(head, bold ? 1 : 0), U16(head, 8), S16(head, 2), S16(head, 1), S16(head, 0);

  Bytes hhea;
  U32(hhea, 0x00010000), S16(hhea, 900), S16(hhea, -200), S16(hhea, 0), U16(hhea, kAdvance);
  S16(hhea, fxMin), S16(hhea, 0), S16(hhea, fxMax), S16(hhea, 1), S16(hhea, 0), S16(hhea, 0);
  for (int i = 0; i < 4; ++i) S16(hhea, 0);
  // Every glyph has its own advance and bearing pair in hmtx, so the metric count equals the glyph
  // count.
  S16(hhea, 0), U16(hhea, count);

  Bytes maxp;
  U32(maxp, 0x00010000), U16(maxp, count), U16(maxp, static_cast<unsigned>(maxPoints));
  U16(maxp, static_cast<unsigned>(maxContours)), U16(maxp, 0), U16(maxp, 0), U16(maxp, 2);
  for (int i = 0; i < 8; ++i) U16(maxp, 0);

  Bytes os2;
  U16(os2, 4), S16(os2, kAdvance), U16(os2, bold ? 700 : 400), U16(os2, 5), U16(os2, 0);
  for (int v : {500, 500, 0, 140, 500, 500, 0, 480, 50, 250}) S16(os2, v);
  S16(os2, 0);
  for (int i = 0; i < 10; ++i) U8(os2, 0);
  U32(os2, 1), U32(os2, 1u << 28), U32(os2, 0), U32(os2, 0);  // Basic Latin, private use
  Tag(os2, "HVRN");
  // The weight flags must agree with the style bit in head, and the first and last characters with
  // the cmap segments.
  U16(os2, bold ? 0x20 : 0x40), U16(os2, 0x20), U16(os2, 0xE089);
  // Repeats the ascent and descent from hhea so that line heights agree whichever table is read;
  // the last value is the descent as a positive number.
  S16(os2, 900), S16(os2, -200), S16(os2, 0), U16(os2, 900), U16(os2, 200);
  U32(os2, 1), U32(os2, 0), S16(os2, 400), S16(os2, 600), U16(os2, 0), U16(os2, 0x20), U16(os2, 0);

  // Unicode cmap: the space, U+E082-U+E089 to glyphs 2-9, and the closing segment.
  Bytes cmap;
  U16(cmap, 0), U16(cmap, 1), U16(cmap, 3), U16(cmap, 1), U32(cmap, 12);
  const unsigned starts[] = {0x20, 0xE082, 0xFFFF}, ends[] = {0x20, 0xE089, 0xFFFF};
  // Added to the character code modulo 65536 to give the glyph: 0x20 gives 1, 0xE085 gives 5, and
  // 0xFFFF wraps to 0, the empty .notdef.
  const int deltas[] = {1 - 0x20, 2 - 0xE082, 1};
  // Format 4, 40 bytes long for three segments. The search values follow from the segment count:
  // doubled it is 6, the largest power of two within 3 gives 4 with logarithm 1, and 2 remains.
  U16(cmap, 4), U16(cmap, 16 + 8 * 3), U16(cmap, 0), U16(cmap, 6), U16(cmap, 4), U16(cmap, 1), U16(cmap, 2);
  for (unsigned e : ends) U16(cmap, e);
  U16(cmap, 0);
  for (unsigned s : starts) U16(cmap, s);
  for (int d : deltas) U16(cmap, static_cast<unsigned>(d) & 0xFFFF);
  // Zero range offsets mean the deltas alone select the glyph.
  for (int i = 0; i < 3; ++i) U16(cmap, 0);

  Bytes post;
  // Version 3 carries no glyph names, so none have to be supplied.
  U32(post, 0x00030000), U32(post, 0), S16(post, -100), S16(post, 50);
  for (int i = 0; i < 5; ++i) U32(post, 0);

  const Bytes name = NameTable("Halvern Marks", style);  // the face the window layer falls back to
  // Sorted by tag, as the table directory requires.
  const std::vector<std::pair<const char*, const Bytes*>> tables = {
      {"OS/2", &os2}, {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
      {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}, {"name", &name}, {"post", &post}};
  const unsigned n = static_cast<unsigned>(tables.size());
  // The largest power of two within the table count feeds the directory's search fields: ten
  // tables give 8 and logarithm 3, hence 128, 3 and 32.
  unsigned power = 1, log = 0;
  while (power * 2 <= n) power *= 2, ++log;
  Bytes font;
  U32(font, 0x00010000), U16(font, n), U16(font, power * 16), U16(font, log), U16(font, n * 16 - power * 16);
  // Table data begins after the 12-byte header and 16 bytes per directory entry, at 172 for ten
  // tables.
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t headOffset = 0;
  for (const auto& [tag, data] : tables) {
    Tag(font, tag);
    U32(font, Checksum(*data));
    U32(font, static_cast<std::uint32_t>(offset));
    U32(font, static_cast<std::uint32_t>(data->size()));
    if (std::string(tag) == "head") headOffset = offset;
    // Offsets advance by the padded size while the entry keeps the real one; the rounding must
    // match the padding in the loop below, or later offsets would miss their tables.
    offset += (data->size() + 3) / 4 * 4;
  }
  for (const auto& entry : tables) {
    font.insert(font.end(), entry.second->begin(), entry.second->end());
    while (font.size() % 4) U8(font, 0);
  }
  // Chosen so that the 32-bit sum of the whole file comes to 0xB1B0AFBA. It is stored high byte
  // first over the zero left in head.
  const std::uint32_t adjust = 0xB1B0AFBAu - Checksum(font);
  for (int k = 0; k < 4; ++k) font[headOffset + 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(adjust >> (24 - 8 * k));

  const std::string out = argv[1];
  // The font is written under a temporary name and renamed once the stream has closed at the end
  // of the block, so a failed write does not leave a partial font under the requested name.
  const std::string temp = out + ".part";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    if (!file) return 1;
  }
  return std::rename(temp.c_str(), out.c_str()) == 0 ? 0 : 1;
}
