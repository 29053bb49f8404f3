// The time-zone library: the current time, the local date and time, the home zone's rules and
// id, the zone used for conversions and notice of a changed zone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/maker/TimeTypes.h"

// Stores the current time; returns it too.
TimeValue CurrentTimeValue(TimeValue* out);
// The current local date and time in the home zone.
void CurrentLocalTime(SYSTEMTIME* out);
// The home zone's rules. Returns 1, or 2 when the current date lies in summer time.
int HomeZoneInformation(TIME_ZONE_INFORMATION* out);
// Writes the home zone's name (at most 31 characters and a NUL) when `name` is given, and its
// id into the low byte of `*id`; returns the id.
int HomeZoneNameAndId(char* name, std::int32_t* id);
// The home zone's name in the tz database ("Europe/Berlin"); empty when the zone has none.
std::string HomeZoneTzName();
// ZnMakeTime and ZnLocalTime work in that zone from now on (0: the home zone). 1 when the zone
// is known, else 0 and nothing changes.
int SetConversionZone(int zoneId, int reserved);
// 1 when the home zone changed since the last call (the system's zone or the local city).
int ZoneSettingsChanged();
// A city's zone rules (region may be null or empty to take the first city of that name).
// 1 when found, else 0 and the record is zeroed.
int ZN_GetCityTZInformation(const char* city, const char* region, TIME_ZONE_INFORMATION* out);
// Makes the city's zone the home zone; with `makeLocal` it also becomes the local city.
int SetHomeZoneFromCity(const BYTE* cityRecord, int makeLocal);
