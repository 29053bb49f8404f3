// The last step of bringing an intermediate-form calendar to the current form: every stored day
// read by the engine and written again in its own serialisation, so the saved file holds exactly
// what the engine writes.
#pragma once

#include <string>

// Rewrites the days of a current-form schedule file's bytes (no pending entries) through the
// engine's day codec, offsets recomputed. False with a reason, `bytes` unchanged, when a block or
// day lies outside the file or a day does not parse whole.
bool RewriteStoredDays(std::string& bytes, std::string& error);

// Upgrades the calendar whose schedule file `dataName` carries the intermediate tag, the days
// rewritten by RewriteStoredDays. True when the calendar is now current.
bool SaveUpgradedCalendar(const std::string& dataName);
