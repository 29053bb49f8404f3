/*
 * Loads, extends and saves the table that ties rule keys to zone ids. The generator reads it
 * first, lets AssignZoneIds add new rules to it in memory, and writes it back only if it grew.
 * Each step reports failure as false with a reason, and the generator then stops before the output
 * file is written.
 */
#include "ZoneIdTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace cityinfo {

namespace {

bool Refuse(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

bool IsReserved(int id) { return std::find(std::begin(kZeroOffsetIds), std::end(kZeroOffsetIds), id) != std::end(kZeroOffsetIds); }

}  // namespace

bool ReadZoneIdTable(const std::string& path, ZoneIdMap& ids, std::string& why) {
  ids.clear();
  std::ifstream in(path);
  // A file that exists but cannot be opened must fail: taken as empty, it would let ids already
  // given out go to other rules.
  if (!in) return !std::filesystem::exists(path) || Refuse(why, "cannot read " + path);
  std::set<int> used;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const std::size_t tab = line.find('\t');
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(line.c_str(), &end, 10);
    // The number must end exactly at the first tab and a key must follow: "62<TAB>key" passes, "62
    // <TAB>key" does not. errno catches numbers too large for a long.
    if (tab == std::string::npos || tab == 0 || end != line.c_str() + tab || errno != 0 || tab + 1 >= line.size())
      return Refuse(why, where + "not \"id<TAB>rule key\"");
    if (id < 1 || id > 255) return Refuse(why, where + "zone id outside 1-255");
    if (!used.insert(static_cast<int>(id)).second) return Refuse(why, where + "zone id given twice");
    if (!ids.emplace(line.substr(tab + 1), static_cast<int>(id)).second) return Refuse(why, where + "rule given twice");
  }
  return true;
}

bool WriteZoneIdTable(const std::string& path, const ZoneIdMap& ids, std::string& why) {
  std::vector<std::pair<int, std::string>> rows;
  for (const auto& [key, id] : ids) rows.emplace_back(id, key);
  // The map is ordered by key; pairs with the id first sort by id.
  std::sort(rows.begin(), rows.end());
  // Writing beside the table and renaming afterwards leaves the old table in place when the write
  // fails. The inner block closes the stream before the rename.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "# Zone ids of cityinfo.dat by rule key (offset, summer offset, change rules, abbreviations).\n"
           "# Other files store these ids: never change or reuse a line; new rules are added by the build.\n";
    for (const auto& [id, key] : rows) out << id << '\t' << key << '\n';
    if (!out.flush()) return Refuse(why, "cannot write " + temp);
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) return Refuse(why, "cannot replace " + path);
  return true;
}

bool AssignZoneIds(const std::vector<ZoneRuleKey>& rules, ZoneIdMap& table, ZoneIdMap& ids, std::string& why) {
  ids.clear();
  std::set<int> used;
  // Includes ids of rules absent from `rules`, so those are not handed out again.
  for (const auto& [key, id] : table) used.insert(id);
  for (const ZoneRuleKey& rule : rules) {
    if (ids.count(rule.key)) continue;
    auto known = table.find(rule.key);
    if (known != table.end()) {
      if (IsReserved(known->second) != rule.zeroOffset)
        return Refuse(why, "rule \"" + rule.key + "\" has zone id " + std::to_string(known->second) +
                     (rule.zeroOffset ? ", not a zero-offset id" : ", a zero-offset id"));
      ids[rule.key] = known->second;
      continue;
    }
    int id = 0;
    if (rule.zeroOffset) {
      // Taken in array order: with 62 in use, the next zero-offset rule gets 87.
      for (int reserved : kZeroOffsetIds)
        if (!used.count(reserved)) { id = reserved; break; }
    } else {
      // Fills gaps from below: with 1, 2 and 4 in use, the new rule gets 3.
      for (int candidate = 1; candidate <= 255 && id == 0; ++candidate)
        if (!used.count(candidate) && !IsReserved(candidate)) id = candidate;
    }
    // Rules handled earlier in this call may already be in `table`, so after a failure it must not
    // be saved.
    if (id == 0) return Refuse(why, std::string("no zone id left for ") + (rule.zeroOffset ? "zero-offset " : "") + "rule \"" + rule.key + "\"");
    used.insert(id);
    table[rule.key] = id;
    ids[rule.key] = id;
  }
  return true;
}

}  // namespace cityinfo
