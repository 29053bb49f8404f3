// Builds the city database "cityinfo.dat" from the system's tz database: one city for every
// zone of zone1970.tab, named after the zone, in the country iso3166.tab names first for it,
// with the zone's current annual rule (the rule text at the end of its compiled zone file).
// Cities that keep the same rule share a zone id; the zones of standard offset zero take the
// ids 62, 87, 204, 209 and 211 and no others do. Ids already given out are read from the id
// table (zone-ids.txt beside this file), so an update of the tz database renumbers nothing;
// rules new to the table are added to it.
//
//   MakeCityInfo <zoneinfo folder> <output file> <zone id table>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/maker/CityDatabase.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/TzifFile.h"
#include "platform/maker/ZoneRule.h"
#include "ZoneIdTable.h"

namespace {

struct City {
  zn::CityInfo info;
  std::string ruleKey;
};

std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

std::string RuleKey(const zn::CityInfo& c) {
  const zn::ZoneRule& r = c.rule;
  char key[200];
  std::snprintf(key, sizeof key, "%d %d %d.%d.%d.%d/%d %d.%d.%d.%d/%d %s %s", r.offsetMinutes, r.dstMinutes,
                r.start.kind, r.start.month, r.start.week, r.start.weekday, r.start.minutes, r.end.kind, r.end.month,
                r.end.week, r.end.weekday, r.end.minutes, c.stdAbbrev.c_str(), c.dstAbbrev.c_str());
  std::string text = key;
  while (!text.empty() && text.back() == ' ') text.pop_back();  // the table keeps no trailing blanks
  return text;
}

void PutInt16(std::vector<char>& out, std::size_t at, int v) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  out[at] = static_cast<char>(u & 0xFF);
  out[at + 1] = static_cast<char>(u >> 8);
}

// Links the records (sorted by name in `order`) into a balanced search tree; returns the root.
int LinkTree(const std::vector<int>& order, int lo, int hi, std::vector<std::pair<int, int>>& links) {
  if (lo > hi) return 0;
  const int mid = (lo + hi) / 2;
  const int number = order[static_cast<std::size_t>(mid)];
  links[static_cast<std::size_t>(number)] = {LinkTree(order, lo, mid - 1, links), LinkTree(order, mid + 1, hi, links)};
  return number;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "MakeCityInfo: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: MakeCityInfo <zoneinfo folder> <output file> <zone id table>");
  const std::string dir = argv[1];
  const std::string output = argv[2];
  const std::string tablePath = argv[3];
  std::string why;
  cityinfo::ZoneIdMap table;
  if (!cityinfo::ReadZoneIdTable(tablePath, table, why)) return Fail(why);

  std::map<std::string, std::string> countries;
  for (const auto& row : ReadTable(dir + "/iso3166.tab")) {
    if (row.size() >= 2) countries[row[0]] = row[1];
  }
  const auto zones = ReadTable(dir + "/zone1970.tab");
  if (countries.empty() || zones.empty()) return Fail("no iso3166.tab or zone1970.tab in " + dir);

  std::vector<City> cities;
  std::set<std::string> names;
  for (const auto& row : zones) {
    if (row.size() < 3) continue;
    City c;
    c.info.zoneName = row[2];
    std::string name = row[2].substr(row[2].rfind('/') + 1);
    std::replace(name.begin(), name.end(), '_', ' ');
    const std::string code = row[0].substr(0, 2);
    c.info.region = countries.count(code) ? countries[code] : code;
    if (!names.insert(name).second) name += " (" + code + ")";  // keys of the tree stay unique
    c.info.name = name;
    zn::TzifData data;
    if (!zn::ReadTzifFile(dir + "/" + row[2], data)) return Fail("cannot read zone file " + row[2]);
    if (data.footer.empty() ||
        !zn::ParsePosixTz(data.footer, c.info.rule, &c.info.stdAbbrev, &c.info.dstAbbrev)) {
      // No annual rule to be had: keep the offset in force at the file's end, without summer time.
      c.info.rule = zn::ZoneRule{};
      bool beyond = false;
      c.info.rule.offsetMinutes = zn::TzifOffsetAt(data, INT64_MAX / 2, &beyond) / 60;
      std::fprintf(stderr, "MakeCityInfo: %s: rule text \"%s\" not understood, offset kept\n", row[2].c_str(),
                   data.footer.c_str());
    }
    if (c.info.rule.HasSummerTime() && c.info.rule.start.kind != c.info.rule.end.kind) {
      return Fail(row[2] + ": mixed kinds of yearly changes");
    }
    c.ruleKey = RuleKey(c.info);
    cities.push_back(c);
  }

  // Zone ids: one per distinct rule; rules new to the table are numbered west to east.
  std::set<std::pair<int, std::string>> groups;
  for (const City& c : cities) groups.insert({c.info.rule.offsetMinutes, c.ruleKey});
  std::vector<cityinfo::ZoneRuleKey> rules;
  for (const auto& [offset, key] : groups) rules.push_back({key, offset == 0});
  const std::size_t known = table.size();
  cityinfo::ZoneIdMap ids;
  if (!cityinfo::AssignZoneIds(rules, table, ids, why)) return Fail(why);
  if (table.size() != known && !cityinfo::WriteZoneIdTable(tablePath, table, why)) return Fail(why);
  for (City& c : cities) c.info.zoneId = static_cast<std::uint8_t>(ids[c.ruleKey]);

  // Records numbered in table order; the tree orders them by name, byte by byte.
  const int count = static_cast<int>(cities.size());
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i + 1;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::strcmp(cities[static_cast<std::size_t>(a - 1)].info.name.c_str(),
                       cities[static_cast<std::size_t>(b - 1)].info.name.c_str()) < 0;
  });
  std::vector<std::pair<int, int>> links(static_cast<std::size_t>(count) + 1);
  const int root = LinkTree(order, 0, count - 1, links);

  std::vector<char> out(zn::kRecordFileHeader + static_cast<std::size_t>(count) * zn::kRecordFileRecord, 0);
  PutInt16(out, 0, root);
  PutInt16(out, 2, count);
  for (int n = 1; n <= count; ++n) {
    const std::size_t at = zn::kRecordFileHeader + static_cast<std::size_t>(n - 1) * zn::kRecordFileRecord;
    PutInt16(out, at, links[static_cast<std::size_t>(n)].first);
    PutInt16(out, at + 4, links[static_cast<std::size_t>(n)].second);
    zn::CityRecord record;
    if (!zn::EncodeCity(cities[static_cast<std::size_t>(n - 1)].info, record)) {
      return Fail("city does not fit its record: " + cities[static_cast<std::size_t>(n - 1)].info.zoneName);
    }
    std::memcpy(out.data() + at + zn::kRecordFileLinks, record.data(), record.size());
  }

  const std::string temp = output + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) return Fail("cannot write " + temp);
  }
  std::error_code ec;
  std::filesystem::rename(temp, output, ec);
  if (ec) return Fail("cannot replace " + output);
  return 0;
}
