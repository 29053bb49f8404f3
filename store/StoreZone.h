// The store classes' local city and time zone: a city record's UTC offset and summer-time rule,
// local/UTC conversion in that zone, and the current time. Module state, one thread.
#pragma once

#include <cstdint>

#include "platform/maker/TimeTypes.h"

// Loads the store zone from the local city ("LocalCity" of section "Main") in the data
// folder's "cityinfo.dat". Without that city the system's zone serves; a missing city file is
// reported once, and conversions do not try again until this is called again.
void LoadLocalCity();
// Zone 0: the home city again (1 when that changed the zone); the current zone: 1; another:
// the first city of that zone (1), or 0 when no city has it.
int SelectStoreZone(int zoneId, int makeHome);
// Forgets the loaded zone, as in a fresh process: the next conversion loads it again.
void ResetStoreZoneForTesting();
// 1 when the zone changed. `record` is a 196-byte city record, or null.
int SetCurrentCity(const std::uint8_t* record, int makeHome);
int CurrentStoreZoneId();
int HomeStoreZoneId();
// 1 when the current zone is one of the zones of standard offset zero (62, 87, 204, 209, 211).
int IsListedZone();
// The current city record (196 bytes).
const std::uint8_t* CurrentStoreCity();

// Wall-clock fields of the store zone (may be out of range) to UTC; the fields are normalised in
// place and their summer-time flag set.
TimeValue StoreMakeTime(TimeFields* fields);
// The fields of an instant in the store zone; valid until the next call.
TimeFields* StoreLocalTime(TimeValue value);
void StoreCurrentLocalTime(SYSTEMTIME* out);

// Reads a value of the product's key (section "Main"...) into `buffer` (NUL-terminated, at most
// size - 1 bytes); 1 when read.
int ReadMainValue(char* buffer, const char* section, const char* value, int size);
