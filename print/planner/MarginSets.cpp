#include "print/planner/MarginSets.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cardfile/WorkingFile.h"
#include "frame/MessageBoxes.h"
#include "frame/shared/TextParse.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/ResourceIds.h"

namespace print::planner {

namespace {


std::int16_t ReadI16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
void WriteI16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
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
  if (count < 0 || static_cast<std::size_t>(count) > (bytes.size() - 4) / kMarginSetEntryBytes) return MarginSetRead::Damaged;
  MarginSets sets;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = p + 4 + static_cast<std::size_t>(i) * kMarginSetEntryBytes;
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
    name.resize(kMarginSetNameBytes, '\0');
    out += name;
    for (double v : {e.left, e.right, e.top, e.bottom}) WriteDouble(out, v);
  }
  return out;
}

MarginSetRead LoadMarginSetsFrom(const std::string& path, MarginSets& out, std::string* aside) {
  QFile file(QString::fromStdString(path));
  if (!file.exists()) return MarginSetRead::Missing;
  if (!file.open(QIODevice::ReadOnly)) {
    out = MarginSets{};
    return MarginSetRead::Damaged;
  }
  // The file is small; a larger one is damage, read no further than needed to say so.
  const QByteArray bytes = file.read(4 + 32767LL * kMarginSetEntryBytes + 1);
  file.close();
  const MarginSetRead result = ParseMarginSets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), out);
  if (result == MarginSetRead::Damaged) {
    std::string copy = path + ".damaged";
    for (int n = 1; QFile::exists(QString::fromStdString(copy)); ++n) copy = path + ".damaged" + std::to_string(n);
    if (sys::ReplaceFileAtomically(copy, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
      if (aside) *aside = copy;
    } else if (aside) {
      aside->clear();
    }
  }
  return result;
}

bool SaveMarginSetsTo(const std::string& path, const MarginSets& sets) {
  if (sets.entries.empty()) {
    QFile::remove(QString::fromStdString(path));
    return !QFile::exists(QString::fromStdString(path));
  }
  return sys::ReplaceFileAtomically(path, SerializeMarginSets(sets));
}

MarginSets& SharedMarginSets() {
  static MarginSets sets;
  return sets;
}

std::string MarginSetFilePath() { return card::DataFolderFilePath(kMarginSetFileName); }

int LoadMarginSets() {
  std::string aside;
  MarginSets read;
  switch (LoadMarginSetsFrom(MarginSetFilePath(), read, &aside)) {
    case MarginSetRead::Missing: return 0;
    case MarginSetRead::Read: SharedMarginSets() = std::move(read); return 1;
    case MarginSetRead::Damaged:
      SharedMarginSets() = MarginSets{};
      frame::ShowMessageFromTable(RID_STRING(14126), aside.empty() ? MarginSetFilePath().c_str() : aside.c_str(),
                                  MB_ICONWARNING | MB_OK);
      return 0;
  }
  return 0;
}

int SaveMarginSets() { return SaveMarginSetsTo(MarginSetFilePath(), SharedMarginSets()) ? 1 : 0; }

}  // namespace print::planner
