// The time library: TimeValue to broken-down time and back in the conversion zone (the home
// zone unless SetConversionZone chose another), in UTC and in a given zone; the city database;
// the local city. Every caller runs on the one GUI thread.
//
// The world-clock view and its commands are in platform/maker/ui/WorldClock.h.
#pragma once

#include "platform/maker/TimeTypes.h"

// Fields read as wall-clock time of the conversion zone; out-of-range fields are normalised and
// written back (with the summer-time flag). A year field of 0-69 means 2000-2069. The result is
// clamped to the TimeValue range.
TimeValue ZnMakeTime(TimeFields* fields);
// Fields of an instant in the conversion zone, in a buffer of the library that the next
// conversion overwrites.
TimeFields* ZnLocalTime(const TimeValue* value);
// The same in UTC (same buffer).
TimeFields* ZnUtcTime(const TimeValue* value);
// The same in a given zone (0: the home zone); same buffer.
TimeFields* ZnZoneTimeToFields(int zoneId, TimeValue value);
// Wall-clock fields of a given zone (0: the home zone) to their instant; fields normalised.
TimeValue ZnZoneFieldsToTime(int zoneId, TimeFields* fields);

// The city database, read whole: open, count, read by number 1..count, close.
int ZnCityDbOpen(const char* path);
WORD ZnCityCount();
// The city's 196-byte record (name at 0, region at 26, zone id at 72), or null for a deleted
// or missing one. Valid until the database is closed.
const BYTE* ZnCityAt(int number);
void ZnCityDbClose();

// Copies the local city's record into `record` (196 bytes); 0 when no local city is set.
int ZnGetLocalCity(BYTE* record);
// Makes the named city (at most 25 characters) the local city and its zone the home zone.
int ZnSetLocalCity(const char* name);
// "City, Region" (or a city name alone) made the home city; 1 when that changed it. Null asks the
// world-clock view to let the user choose (0 while no view exists, or when nothing changed).
int ZnSelectHomeCity(const char* cityAndRegion);
