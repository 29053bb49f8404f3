/*
 * Converts named margin sets to and from a small binary file and loads or saves it. The reader and
 * writer share one layout: a 16-bit count and selection, then fixed-size entries, with numbers
 * stored low byte first. Loading parses the bytes and sets a damaged file's contents aside, while
 * saving serializes the list and replaces the file in one step.
 */
#include "print/formats/MarginSetFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frame/shared/TextParse.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"

namespace print::planner {

namespace {


// The cast restores the sign: bytes FF FF give 65535, then -1, the selection value for none.
std::int16_t ReadI16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
void WriteI16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Built byte by byte because the doubles sit at odd offsets in an entry, where a direct read could
// be misaligned.
double ReadDouble(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
void WriteDouble(std::string& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
bool SaneMargin(double v) { return std::isfinite(v) && v >= 0 && v <= 100; }

}  // namespace

std::string TrimMarginSetName(const std::string& name) {
  char out[kMarginSetNameMax + 1] = {};
  CopyBytesDbcsSafe(out, name.c_str(), kMarginSetNameMax);
  return out;
}

MarginSetRead ParseMarginSets(std::string_view bytes, MarginSets& out) {
  out = MarginSets{};
  if (bytes.size() < 4) return MarginSetRead::Damaged;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const int count = ReadI16(p);
  const int selected = ReadI16(p + 2);
  // Dividing the space left bounds the count before any entry is touched: 138 bytes hold two
  // entries, so a count of 3 is damage. Extra bytes at the end are accepted.
  if (count < 0 || static_cast<std::size_t>(count) > (bytes.size() - 4) / kMarginSetEntryBytes) return MarginSetRead::Damaged;
  MarginSets sets;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = p + 4 + static_cast<std::size_t>(i) * kMarginSetEntryBytes;
    // The terminator must lie within the name field, or building the string would run on into the
    // margins.
    const void* end = std::memchr(e, 0, kMarginSetNameBytes);
    if (!end) return MarginSetRead::Damaged;
    MarginSetEntry entry;
    entry.name = TrimMarginSetName(std::string(reinterpret_cast<const char*>(e)));
    entry.left = ReadDouble(e + 35);
    entry.right = ReadDouble(e + 43);
    entry.top = ReadDouble(e + 51);
    entry.bottom = ReadDouble(e + 59);
    if (!SaneMargin(entry.left) || !SaneMargin(entry.right) || !SaneMargin(entry.top) || !SaneMargin(entry.bottom))
      return MarginSetRead::Damaged;
    sets.entries.push_back(std::move(entry));
  }
  // A selection out of range is corrected, not treated as damage: 5 with three sets becomes 2, and
  // an empty list gives -1.
  sets.selected = std::clamp(selected, -1, count - 1);
  out = std::move(sets);
  return MarginSetRead::Read;
}

std::string SerializeMarginSets(const MarginSets& sets) {
  std::string out;
  const int count = static_cast<int>(std::min<std::size_t>(sets.entries.size(), 32767));
  WriteI16(out, count);
  WriteI16(out, std::clamp(sets.selected, -1, count - 1));
  for (int i = 0; i < count; ++i) {
    const MarginSetEntry& e = sets.entries[static_cast<std::size_t>(i)];
    std::string name = TrimMarginSetName(e.name);
    // Zero padding keeps entries at their fixed size and gives the parser its terminator, as the
    // trimmed name is shorter than the field.
    name.resize(kMarginSetNameBytes, '\0');
    out += name;
    for (double v : {e.left, e.right, e.top, e.bottom}) WriteDouble(out, v);
  }
  return out;
}

MarginSetRead LoadMarginSetsFrom(const std::string& path, MarginSets& out, std::string* aside) {
  sys::RemoveStaleTemporariesOnce(path);  // left by rewrites of an earlier run that a crash cut short
  if (!sys::PathExists(path)) return MarginSetRead::Missing;
  sys::File file;
  std::string bytes;
  if (file.Open(path, sys::OpenMode::Read)) {
    // Count 32767 is the most a file can hold; bytes past it are never needed.
    bytes.resize(4 + 32767 * static_cast<std::size_t>(kMarginSetEntryBytes));
    const std::int64_t got = file.Read(bytes.data(), bytes.size());
    // A failed or empty read leaves no bytes, which the parser reports as damaged.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  const MarginSetRead result = file.IsOpen() ? ParseMarginSets(bytes, out) : MarginSetRead::Damaged;
  if (result == MarginSetRead::Damaged) {
    out = MarginSets{};
    std::string copy = path + ".damaged";
    // Takes the first free name, so earlier copies are not overwritten: ".damaged", then
    // ".damaged1", ".damaged2".
    for (int n = 1; sys::PathExists(copy); ++n) copy = path + ".damaged" + std::to_string(n);
    if (file.IsOpen() && sys::ReplaceFileAtomically(copy, bytes)) {
      if (aside) *aside = copy;
    } else if (aside) {
      // An empty path tells the caller that no copy was made, as when the file could not be
      // opened.
      aside->clear();
    }
  }
  return result;
}

bool SaveMarginSetsTo(const std::string& path, const MarginSets& sets) {
  if (sets.entries.empty()) {
    sys::DeleteFilePath(path);
    // Success means that no file remains, so saving an empty list where none existed also
    // succeeds.
    return !sys::PathExists(path);
  }
  return sys::ReplaceFileAtomically(path, SerializeMarginSets(sets));
}

}  // namespace print::planner
