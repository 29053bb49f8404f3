// The set of cardfiles shown as tabs, and its small list files in the data folder: the
// cardfile list kept between runs (with its older form and the settings fallback), the
// recovery list of cardfiles whose working files hold unsaved changes, and the list of
// cardfiles opened during the run. Paths are kept as the user gave them, stored in UTF-8, and
// compared in canonical form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr std::uint32_t kSetRecordLoaded = 1;
inline constexpr std::uint32_t kSetRecordUntitled = 2;
inline constexpr int kSetRecordBytes = 1662;
inline constexpr int kListPathBytes = 264;
inline constexpr int kSetGrowthFailed = -2;

struct CardfileSetRecord {
  std::uint32_t flags = 0;
  std::string path;
  std::optional<OpenCardfileState> state;  // the cardfile's state while not current (flag 1)
};

struct CardfileSet {
  std::vector<CardfileSetRecord> records;
  int current = 0;
};

CardfileSet& TheCardfileSet();

void StoreCardfileState(const OpenCardfileState& st, CardfileSetRecord& record);
void RestoreCardfileState(OpenCardfileState& st, const CardfileSetRecord& record);
int FindCardfileInSet(const CardfileSet& set, const std::string& path);
// The index of the open cardfile's record (stored into), or kSetGrowthFailed (message shown)
// when the set cannot grow; the set is then unchanged.
int AddCurrentCardfileToSet(CardfileSet& set, const OpenCardfileState& st);
// Test hook: the next growth of the set fails as a memory shortage would.
void FailNextCardfileSetGrowthForTest();
void RemoveCardfileRecord(CardfileSet& set, int n);
bool NoUntitledCardfile(const CardfileSet& set);

// Network shares mounted at start-up: (local mount folder, remote share name).
void EnumNetworkDrives();
void SetNetworkDriveTable(std::vector<std::pair<std::string, std::string>> table);
// Two paths name the same file: a share prefix (followed by a separator or the end) is mapped
// to its local folder, then the canonical forms are compared.
bool PathsEqual(const std::string& a, const std::string& b);

// Start-up: the set from the cardfile list, the older list or the settings fallback, plus the
// cardfiles of the open-cardfile list. Returns 0 when memory runs short.
int LoadCardfileSetList(CardfileSet& set);
// Exit: writes the set (untitled cardfile left out). 1 when the program may close.
int SaveCardfileSetList(CardfileSet& set);
void DeleteWorkingFiles(const CardfileSet& set);
void DeleteWorkingFileOf(const std::string& path);

// The recovery list.
void ListCardfileForRecovery(const std::string& path);
void AddRecoveryPath(const std::string& path);
void RemoveRecoveryPath(const std::string& path);
// Reads the list file; 0 when missing or unreadable. Listed cardfiles that exist (or the
// untitled one) join the set.
int LoadRecoveryList(CardfileSet& set);
const std::vector<std::string>& RecoveryList();
void DeleteRecoveryList();
void ForgetRecoveryList();  // drops the in-memory list (a new run)

// The open-cardfile list: mode 1 add, 0 rename path to newPath, -1 remove.
void UpdateOpenCardfileList(const std::string& path, const std::string& newPath, int mode);
std::vector<std::string> ReadOpenCardfileList();
void DeleteOpenCardfileList();

// Start-up: offers every listed cardfile's unsaved changes back. 1 when something was merged.
int RecoverUnsavedCardChanges(CardfileSet& set, OpenCardfileState& st);

// Copies a cardfile's layout item into another cardfile's working file.
int CopyCardLayout(const OpenCardfileState& from, OpenCardfileState& to);

}  // namespace card
