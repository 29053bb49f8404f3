/*
 * Reads compiled tz files: the file is loaded whole, walked with a cursor that remembers an
 * overrun, and kept as transitions, types and footer text. From version 2 on the data comes twice,
 * and the second, 64-bit block replaces the first. TzifOffsetAt answers from the transitions
 * alone.
 */
#include "platform/maker/TzifFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zn {

namespace {

// A big-endian cursor. After the first overrun ok stays false and reads return 0 without moving,
// so ReadBlock can check once at its end.
struct Reader {
  const std::string& b;
  std::size_t pos = 0;
  bool ok = true;
  bool Need(std::size_t n) {
    // Compared by subtraction because pos + n could wrap around.
    if (!ok || n > b.size() || pos > b.size() - n) ok = false;
    return ok;
  }
  std::uint64_t Big(int bytes) {
    if (!Need(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[pos++]);
    return v;
  }
  void Skip(std::uint64_t n) {
    // Clipped to one more than the size, which Need refuses, so narrowing cannot turn a huge count
    // into a small one.
    if (!Need(static_cast<std::size_t>(std::min<std::uint64_t>(n, b.size() + 1)))) return;
    pos += static_cast<std::size_t>(n);
  }
};

struct Counts {
  std::uint64_t isut, isstd, leap, time, type, chars;
};

bool ReadHeader(Reader& r, Counts& c, char& version) {
  // 44 bytes: the 4-byte mark, the version, 15 unused bytes and six 4-byte counts.
  if (!r.Need(44) || r.b.compare(r.pos, 4, "TZif") != 0) return false;
  version = r.b[r.pos + 4];
  r.pos += 20;
  c.isut = r.Big(4);
  c.isstd = r.Big(4);
  c.leap = r.Big(4);
  c.time = r.Big(4);
  c.type = r.Big(4);
  c.chars = r.Big(4);
  // Generous bounds; the size checks below do the real work.
  return r.ok && c.type >= 1 && c.type <= 256 && c.time <= 1000000 && c.chars <= 65536 && c.leap <= 100000;
}

bool ReadBlock(Reader& r, const Counts& c, int timeBytes, TzifData& d) {
  d.times.resize(static_cast<std::size_t>(c.time));
  for (auto& t : d.times) {
    const std::uint64_t raw = r.Big(timeBytes);
    // 32-bit times are signed: 0xFFFFFFFF is -1, one second before 1970.
    t = timeBytes == 4 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)) : static_cast<std::int64_t>(raw);
  }
  d.typeOf.resize(static_cast<std::size_t>(c.time));
  for (auto& i : d.typeOf) i = static_cast<std::uint8_t>(r.Big(1));
  d.types.resize(static_cast<std::size_t>(c.type));
  for (auto& t : d.types) {
    t.utcOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.Big(4)));
    t.isDst = r.Big(1) != 0;
    r.Big(1);  // abbreviation index
  }
  r.Skip(c.chars);
  // A leap entry is a time and a 4-byte correction, 8 or 12 bytes in all.
  r.Skip(c.leap * static_cast<std::uint64_t>(timeBytes + 4));
  r.Skip(c.isstd);
  r.Skip(c.isut);
  if (!r.ok) return false;
  // TzifOffsetAt indexes types without a check and searches times by bisection, so both conditions
  // must hold here.
  for (std::uint8_t i : d.typeOf) {
    if (i >= d.types.size()) return false;
  }
  return std::is_sorted(d.times.begin(), d.times.end());
}

}  // namespace

bool ParseTzif(const std::string& bytes, TzifData& d) {
  d = TzifData{};
  Reader r{bytes};
  Counts c{};
  char version = 0;
  if (!ReadHeader(r, c, version)) return false;
  // Read even when it will be replaced, since the second header starts where this block ends.
  if (!ReadBlock(r, c, 4, d)) return false;
  if (version >= '2') {
    if (!ReadHeader(r, c, version) || !ReadBlock(r, c, 8, d)) return false;
    if (r.pos < bytes.size() && bytes[r.pos] == '\n') {
      const std::size_t end = bytes.find('\n', r.pos + 1);
      if (end != std::string::npos) d.footer = bytes.substr(r.pos + 1, end - r.pos - 1);
    }
  }
  return true;
}

bool ReadTzifFile(const std::string& path, TzifData& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  bytes.reserve(4096);
  char buffer[4096];
  // The last, partial read fails the stream but still delivers bytes, hence the gcount test.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > (1u << 22)) return false;  // no zone file comes near 4 MB
  }
  return ParseTzif(bytes, data);
}

std::int32_t TzifOffsetAt(const TzifData& d, std::int64_t utc, bool* beyond) {
  if (beyond) *beyond = d.times.empty() || utc >= d.times.back();
  if (d.times.empty() || utc < d.times.front()) {
    // Before the first transition: the first standard type, else type 0.
    for (const auto& t : d.types) {
      if (!t.isDst) return t.utcOffset;
    }
    return d.types.empty() ? 0 : d.types.front().utcOffset;
  }
  // A transition's own instant belongs to the new type: with times 100 and 200, utc 200 gives
  // index 1 and 199 gives index 0.
  const auto it = std::upper_bound(d.times.begin(), d.times.end(), utc);
  const std::size_t index = static_cast<std::size_t>(it - d.times.begin()) - 1;
  return d.types[d.typeOf[index]].utcOffset;
}

}  // namespace zn
