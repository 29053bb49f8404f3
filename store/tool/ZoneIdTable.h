// The zone ids of the city database, kept stable across tz database updates. Other files store
// zone ids (repeating series, the local city), so an id once given to a rule keeps it: the ids
// already given out live in a checked-in table (rule key -> id) that the generator reads, and new
// rules take ids no rule has had. Zero-offset rules take only the ids 62, 87, 204, 209 and 211,
// which mean zero offset to their readers, and no other rule takes those.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cityinfo {

inline constexpr int kZeroOffsetIds[] = {62, 87, 204, 209, 211};

// One distinct rule of the database: its key and whether its standard offset is zero.
struct ZoneRuleKey {
  std::string key;
  bool zeroOffset = false;
};

using ZoneIdMap = std::map<std::string, int>;

// Reads the table: lines "id<TAB>rule key", '#' lines and empty lines skipped. A missing file is
// an empty table. False (with why) for a malformed line, an id outside 1-255, or an id or key
// given twice.
bool ReadZoneIdTable(const std::string& path, ZoneIdMap& ids, std::string& why);
// Writes the table in id order, replacing the file whole.
bool WriteZoneIdTable(const std::string& path, const ZoneIdMap& ids, std::string& why);

// Gives every rule its id: a rule in the table keeps its id; a new rule (in the order given)
// takes the first free reserved id when its offset is zero, else the lowest id 1-255 that
// neither the table nor the reserved set holds, and is added to the table. Rules of the table
// that the database lacks keep their ids, which are never given again. False (with why) when the
// table and the rules disagree in a way that would renumber a zone: a zero-offset rule under an
// ordinary id or the reverse, or no id left.
bool AssignZoneIds(const std::vector<ZoneRuleKey>& rules, ZoneIdMap& table, ZoneIdMap& ids, std::string& why);

}  // namespace cityinfo
