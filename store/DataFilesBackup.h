// The copy of a calendar's files taken before any of them is brought to another form: every
// store's data file and journal, and the repeating-records file of its folder, copied (never
// moved) into a new folder beside the calendar named by string 50099, the date and the time.
// No backup is ever replaced or deleted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace store {

struct CalendarBackup {
  std::string folder;                   // the new backup folder
  std::vector<std::string> originals;   // the files copied, in order
  std::vector<std::string> copies;      // their copies
};

// The files of the calendar at basePath that exist, in the order they are copied.
std::vector<std::string> CalendarFilesToBackUp(const std::string& basePath);
// Copies and verifies byte for byte. False (with `backup.folder` naming what was begun) when a
// folder cannot be made or a copy is missing or differs: the caller must not change anything.
// `extraFiles` that exist (the data folder's files an upgrade rewrites) are copied after them.
bool DataFilesBackup(const std::string& basePath, CalendarBackup& backup,
                     const std::vector<std::string>& extraFiles = {});
// Puts every original back from its copy (atomically each); false when one could not be put back.
bool RestoreFromBackup(const CalendarBackup& backup);

// The message that tells the user a calendar was not upgraded and where its backup is: shown
// through the store's hook, or kept for TakeUpgradeMessage when none is set.
void ReportUpgradeFailure(int messageId, const std::string& basePath, const std::string& backupFolder);
std::string TakeUpgradeMessage();

// The 26-byte header of a data file, empty when it cannot be read: every lookup of a file whose
// tag is not current comes to the converters, which look at the header before reading the file.
std::string ReadTagHeader(const std::string& dataName);

// Every lookup of a file in an older form asks the converters again: a content that failed once is
// not copied or reported again until it changes.
bool UpgradeFailedBefore(const std::string& dataName, std::string_view data, std::string_view journal);
void RememberFailedUpgrade(const std::string& dataName, std::string_view data, std::string_view journal);

}  // namespace store
