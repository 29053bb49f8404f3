/*
 * Keeps a list of field-name pairs in a small binary file and uses it to fill gaps in a field
 * pairing. Loading reads the bytes and parses them into a list; saving formats the list and
 * replaces the file. Between the two, newly listed pairs are merged into that list, and the
 * pairing step looks up each unpaired target in it. The last two functions work on their arguments
 * alone: one turns a pairing round, the other thins out a card index after an append.
 */
#include "cardfile/CardFieldPairs.h"

#include <cstring>

#include "cardfile/CardIndex.h"
#include "cardfile/CardIo.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"

namespace card {
namespace {

inline constexpr unsigned kStrFieldPairsFile = RID_STRING(2806);

// The bound matters because a stored name may fill its field without a terminating zero.
std::string Name(const char* field) { return std::string(field, strnlen(field, 63)); }

// Clearing all 64 bytes first and copying at most 63, cut at a whole character, leaves a
// terminating zero and no stray memory in the saved record.
void Put(char* to, const std::string& name) {
  std::memset(to, 0, 64);
  std::memcpy(to, name.data(), FitCharacters(name, 63));
}

int FindName(std::string_view names, int count, const std::string& name) {
  return FindFieldIndex(names, name, count);
}

}  // namespace

bool ParseFieldPairs(std::string_view bytes, std::vector<FieldPair>& out) {
  out.clear();
  if (bytes.empty()) return true;  // an empty file holds no pairs
  if (bytes.size() < 2) return false;
  // The count is stored low byte first: bytes 3 and 0 mean 3 pairs, which need 2 + 3 * 128 = 386
  // bytes. Bytes beyond that are ignored.
  const std::size_t count = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  if (count > static_cast<std::size_t>(kMaxFieldPairs) || bytes.size() - 2 < count * sizeof(FieldPairRecord))
    return false;
  for (std::size_t i = 0; i < count; ++i) {
    FieldPairRecord r;
    std::memcpy(&r, bytes.data() + 2 + i * sizeof r, sizeof r);
    FieldPair p{Name(r.first), Name(r.second)};
    // One empty name rejects the whole file, including the pairs already read.
    if (p.first.empty() || p.second.empty()) {
      out.clear();
      return false;
    }
    out.push_back(std::move(p));
  }
  return true;
}

std::string FormatFieldPairs(const std::vector<FieldPair>& pairs) {
  // Pairs past the limit are left out of the bytes, so the count written matches the records and
  // stays within what the parser accepts.
  const std::size_t n = std::min<std::size_t>(pairs.size(), kMaxFieldPairs);
  std::string bytes(2 + n * sizeof(FieldPairRecord), '\0');
  bytes[0] = static_cast<char>(n & 0xFF);
  bytes[1] = static_cast<char>(n >> 8);
  for (std::size_t i = 0; i < n; ++i) {
    FieldPairRecord r;
    Put(r.first, pairs[i].first);
    Put(r.second, pairs[i].second);
    std::memcpy(bytes.data() + 2 + i * sizeof r, &r, sizeof r);
  }
  return bytes;
}

std::string FieldPairsFilePath() {
  std::string name = CardString(kStrFieldPairsFile);
  if (name.empty()) name = "fieldpairs.dat";
  return CardDataFolder() + name;
}

bool LoadFieldPairs(std::vector<FieldPair>& out) {
  out.clear();
  DiskFile f(FieldPairsFilePath(), DiskFile::Mode::Read);
  // A file that exists but cannot be opened is a failure, unlike a missing one, so a caller can
  // tell it from an empty list.
  if (!f) return !FileExists(FieldPairsFilePath());
  // Caps the read at 2 + 128 * 100 = 12802 bytes, the largest valid content, whatever the file's
  // size.
  const std::uint64_t size = std::min<std::uint64_t>(f.Size(), 2 + 128ull * kMaxFieldPairs);
  std::string bytes(size, '\0');
  if (size && !f.ReadAt(0, bytes.data(), size)) return false;
  return ParseFieldPairs(bytes, out);
}

bool SaveFieldPairs(const std::vector<FieldPair>& pairs) {
  return sys::ReplaceFileAtomically(FieldPairsFilePath(), FormatFieldPairs(pairs));
}

bool RememberFieldPairs(std::vector<FieldPair>& remembered, const std::vector<FieldPair>& listed) {
  bool changed = false;
  for (const auto& p : listed) {
    if (p.first.empty() || p.second.empty() || CompareNoCase(p.first, p.second) == 0) continue;
    bool found = false;
    for (auto& r : remembered) {
      // The name matched stays and its partner is replaced: with (Phone, Tel) remembered, listing
      // (Tel, Mobile) gives (Mobile, Tel). The first remembered pair that matches ends the search.
      if (CompareNoCase(r.first, p.first) == 0 || CompareNoCase(r.second, p.first) == 0) {
        std::string& other = CompareNoCase(r.first, p.first) == 0 ? r.second : r.first;
        if (CompareNoCase(other, p.second) != 0) other = p.second, changed = true;
        found = true;
      } else if (CompareNoCase(r.first, p.second) == 0 || CompareNoCase(r.second, p.second) == 0) {
        std::string& other = CompareNoCase(r.first, p.second) == 0 ? r.second : r.first;
        if (CompareNoCase(other, p.first) != 0) other = p.first, changed = true;
        found = true;
      }
      if (found) break;
    }
    // A full list drops new pairs but still takes changes to those it holds.
    if (!found && remembered.size() < static_cast<std::size_t>(kMaxFieldPairs)) {
      remembered.push_back(p);
      changed = true;
    }
  }
  return changed;
}

void ApplyRememberedPairs(const std::vector<FieldPair>& remembered, std::string_view sourceNames, int sourceCount,
                          std::string_view targetNames, int targetCount, std::vector<int>& map) {
  map.resize(static_cast<std::size_t>(std::max(targetCount, 0)), -1);
  // Marks source fields already taken, including those paired on entry, so that no remembered pair
  // gives a source field to a second target.
  std::vector<bool> used(static_cast<std::size_t>(std::max(sourceCount, 0)), false);
  for (int m : map)
    if (m >= 0 && m < sourceCount) used[static_cast<std::size_t>(m)] = true;
  for (int t = 0; t < targetCount; ++t) {
    if (map[static_cast<std::size_t>(t)] >= 0) continue;
    const std::string target(CutAtColon(GetTextLine(targetNames, t)));
    for (const auto& r : remembered) {
      std::string other;
      if (CompareNoCase(r.first, target) == 0) other = r.second;
      else if (CompareNoCase(r.second, target) == 0) other = r.first;
      else continue;
      const int s = FindName(sourceNames, sourceCount, other);
      if (s >= 0 && !used[static_cast<std::size_t>(s)]) {
        map[static_cast<std::size_t>(t)] = s;
        used[static_cast<std::size_t>(s)] = true;
      }
      // The first remembered pair naming the target decides, even when its partner is missing from
      // the source or already taken; the target then stays at -1.
      break;
    }
  }
}

// For example, {1, -1, 0} with length 3 becomes {2, 0, -1}. If two entries name the same field,
// the later one wins.
std::vector<int> InvertFieldMap(const std::vector<int>& map, int inverseLength) {
  std::vector<int> inverse(static_cast<std::size_t>(std::max(inverseLength, 0)), -1);
  for (std::size_t i = 0; i < map.size(); ++i)
    if (map[i] >= 0 && map[i] < inverseLength) inverse[static_cast<std::size_t>(map[i])] = static_cast<int>(i);
  return inverse;
}

// Only neighbours are compared, so equal index lines must already stand next to each other. Other
// modes leave the index as it is.
int RemoveAppendedDuplicates(std::vector<CardIndexEntry>& index, int mode) {
  if (mode != 1 && mode != 2) return static_cast<int>(index.size());
  const auto droppable = [mode](const CardIndexEntry& e) {
    const bool appended = e.flags & kEntryAppended;
    return mode == 1 ? !appended : appended;
  };
  std::size_t i = 0;
  while (i + 1 < index.size()) {
    CardIndexEntry& a = index[i];
    CardIndexEntry& b = index[i + 1];
    // Exactly one of the two must be droppable, so equal cards that were both appended, or both
    // there before, are kept.
    if (CompareNoCase(IndexLineOf(a), IndexLineOf(b)) == 0 && droppable(a) != droppable(b)) {
      index.erase(index.begin() + static_cast<std::ptrdiff_t>(droppable(a) ? i : i + 1));
      // Staying put catches runs: in mode 2, an existing card followed by two appended equals
      // loses the first, then is compared with the second and loses that too.
      continue;  // compare again at the same place
    }
    ++i;
  }
  return static_cast<int>(index.size());
}

}  // namespace card
