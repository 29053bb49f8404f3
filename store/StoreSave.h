// Saving a store (merging its journal into a compacted new data file), throwing its unsaved
// changes away, and the checks the calendar's save commands make first.
#pragma once

#include <string>

namespace store {

// Merges the journal of the kind's store at sourceBase into a new data file at targetBase (the
// same path for a plain save). The new file is built beside the target, flushed and put in place
// atomically; only then is the journal dropped, so a failure leaves the store as it was.
// 1 saved, -1 memory, -2 file error, -99 not enough space (the user cancelled the retry).
int SaveStoreFiles(const std::string& sourceBase, const std::string& targetBase, int kind);
// The same into another calendar, the source left as it is (its journal with it): a Save As
// that writes every store under the new name first, and gives up the old journals only once all
// are written. -3 for the same base path.
int CopyStoreFiles(const std::string& sourceBase, const std::string& targetBase, int kind);
// Clears every pending entry and deletes the journal: 1, -1 or -2.
int DiscardPendingChanges(const std::string& basePath, int kind);
// Throws away the unsaved changes of the four day stores of the open calendar (their pending
// entries and journals): 1.
int DeleteStoreJournals();
// 1 when the drive of `path` has more free space than the open calendar's nine files take.
int CheckStoreDiskSpace(const std::string& path);
// 1 when every existing file of the calendar's nine kinds, and every existing journal of its day
// stores, can be opened for reading and writing.
int CheckStoreFilesWritable(const std::string& basePath);
// Copies the periods and repeat-pattern files from the source calendar to the target: 1 when
// both copies succeed (or the paths are the same), else 0.
int CopyPeriodAndPatternFiles(const std::string& targetBase, const std::string& sourceBase);

}  // namespace store
