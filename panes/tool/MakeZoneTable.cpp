// Writes the event sheet's zone table from the city database: one record per zone id (the
// first city's tz name for it), in id order.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "panes/ZoneTable.h"
#include "platform/maker/CityDatabase.h"
#include "platform/maker/CityRecord.h"
#include "platform/sys/AtomicFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeZoneTable <cityinfo.dat> <output file>\n");
    return 2;
  }
  std::vector<zn::CityRecord> cities;
  if (!zn::ReadCityFile(argv[1], cities) || cities.empty()) {
    std::fprintf(stderr, "MakeZoneTable: cannot read %s\n", argv[1]);
    return 1;
  }
  std::map<int, std::string> zones;
  for (const zn::CityRecord& c : cities) {
    const int id = zn::CityZoneId(c.data());
    const std::string name = zn::CityZoneName(c.data());
    if (id > 0 && !name.empty() && !zones.count(id)) zones[id] = name;
  }
  std::vector<panes::ZoneTableEntry> entries;
  for (const auto& [id, name] : zones) entries.push_back({static_cast<std::uint8_t>(id), name});
  return sys::ReplaceFileAtomically(argv[2], panes::ZoneTableBytes(entries)) ? 0 : 1;
}
