// The schedule's older forms brought to the current one: the oldest (string 13250) through the
// older (13270), whose local-date days move to UTC dates by the home zone's offset on each day.
// Installed into the store's older-form hook, as the store cannot reach
// the engine's home zone itself.
#pragma once

#include <string>

// Converts the schedule data file `dataName` when it carries tag 13250 or 13270: the whole new
// file built in memory, a verified backup of the calendar's files, one atomic replace. True when
// converted; on failure the file is as it was and the user is told where the backup is.
bool UpgradeOlderCalendarFile(const std::string& dataName);

void InstallOlderCalendarUpgrade();
