// A field of another store (a call or a day-list or to-do item) becoming an entry of a schedule
// slot: the store calls this when rows are copied into the schedule.
#pragma once

#include <string>

// The slot field with the texts as a new entry in its first position without text, with the
// slot's default time range (unset for slot -1) and no flags but those of its texts. A full or
// unreadable slot field comes back as it was (an unreadable one as an empty field).
std::string AddTextsToScheduleSlot(const std::string& slotField, const std::string& text1, const std::string& text2,
                                   int slot);
// Installs the above as the store's hook.
void InstallScheduleFieldConversion();
