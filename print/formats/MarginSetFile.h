// The named margin sets' file: a short list of names with four margins each (inches) as count,
// selection and 67-byte entries. The file is replaced whole; a damaged file reads as an empty
// list and is kept aside for the user. No display needed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace print::planner {

inline constexpr int kMarginSetEntryBytes = 67;
inline constexpr int kMarginSetNameBytes = 35;
inline constexpr int kMarginSetNameMax = 31;

struct MarginSetEntry {
  std::string name;
  double left = 0, right = 0, top = 0, bottom = 0;
};

struct MarginSets {
  std::vector<MarginSetEntry> entries;
  int selected = -1;
};

enum class MarginSetRead { Missing, Read, Damaged };

// Reads the file's bytes. Damage (short header or entries, a negative count, an unterminated
// name, a margin that is not a number from 0 to 100 inches) leaves `out` empty.
MarginSetRead ParseMarginSets(std::string_view bytes, MarginSets& out);
std::string SerializeMarginSets(const MarginSets& sets);
// A name cut to at most 31 bytes of whole characters.
std::string TrimMarginSetName(const std::string& name);

// The file at a path. Load: a damaged file is copied beside it (".damaged") before anything can
// replace it; `aside` gets that copy's path. Save: atomic replacement; no sets deletes the file.
MarginSetRead LoadMarginSetsFrom(const std::string& path, MarginSets& out, std::string* aside);
bool SaveMarginSetsTo(const std::string& path, const MarginSets& sets);

}  // namespace print::planner
