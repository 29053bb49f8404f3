// A calendar in the intermediate form (its schedule file tagged by string 13267) brought to the
// current form once, with the data folder's files it shares: holidays and periods, repeating
// records and the name list, and its calls log, day list and to-do lists when they are in their
// older form. Everything is built in memory first; only then, after a verified backup of every
// file involved, are the files replaced one by one (the schedule file last, so an interrupted run
// is simply run again on the next open). Any failure puts every file back from the backup and
// tells the user which calendar was left as it was and where its copy is.
#pragma once

#include <functional>
#include <string>

namespace store {

// Rewrites every stored day of a current-form schedule file's bytes in the engine's own
// serialisation; false with a reason when a day does not parse whole. Unset: the days stay as
// the store wrote them.
using StoredDaysRewriter = std::function<bool(std::string& calendarBytes, std::string& error)>;

// True when the schedule file `dataName` carried the intermediate tag and the calendar is now in
// the current form. False when it carries another tag (nothing is touched) or the upgrade failed.
bool UpgradeDataFolder(const std::string& dataName, const StoredDaysRewriter& rewriteDays);

// 1 when the header of `dataName` carries the intermediate tag.
bool HasIntermediateTag(const std::string& dataName);

}  // namespace store
