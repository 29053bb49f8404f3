// The calendar's four pick-lists: call labels (13005), item categories (13051, 13050) and stock
// texts (13012). Records elsewhere hold an entry's index, so entries never move: a deleted one
// keeps its place, can be revived, and is reused only when a list is full.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace panes {

inline constexpr int kCallLabelList = 13005;
inline constexpr int kStockTextList = 13012;
inline constexpr int kCategory1List = 13050;
inline constexpr int kCategory2List = 13051;
inline constexpr int kPickListEntryBytes = 55;
inline constexpr int kPickListTextRoom = 49;   // with its NUL
inline constexpr int kPickListMaxEntries = 127;  // a list never grows past this
inline constexpr int kPickListShowInUse = 128;   // FillPickList: show only entries in use
inline constexpr int kPickListHeaderBytes = 26;

struct PickListEntry {
  std::uint16_t deleted = 0;
  std::uint16_t link = 0;      // the second category's linked first category (item dialog)
  std::uint16_t reserved = 0;  // an entry is reused only while this is 0
  std::array<char, kPickListTextRoom> text{};

  std::string_view Text() const;
  void SetText(std::string_view value);
};

struct PickList {
  std::vector<PickListEntry> entries;
};

// The four lists in file order: 13005, 13051, 13050, 13012.
struct PickLists {
  std::array<PickList, 4> lists;
};

PickLists& CurrentPickLists();
// The empty-choice text new lists start with (at most 39 characters).
void SetEmptyChoiceText(std::string_view text);
const std::string& EmptyChoiceText();

// The list of a kind, or null for any other kind.
PickList* PickListByKind(int kind, PickLists& lists = CurrentPickLists());
// The call labels in index order, deleted ones too (a call keeps the index of its label), and the
// text that stands for no label.
void CallLabelTexts(std::vector<std::string>& labels, std::string& noLabel, PickLists& lists = CurrentPickLists());
// 3 found (index, deleted flag out), 2 not found, -1 bad kind. Case-sensitive, deleted included.
int FindPickListText(std::string_view text, int* index, bool* deleted, int kind,
                     PickLists& lists = CurrentPickLists());
// 2 added, 1 revived, -4 full, -1 bad kind.
int AddPickListEntry(std::string_view text, int kind, PickLists& lists = CurrentPickLists());
// 1, -3 not found, -1 bad kind.
int DeletePickListEntry(std::string_view text, int kind, PickLists& lists = CurrentPickLists());
// 1, -3 index at or past the count, -1 bad kind.
int RenamePickListEntry(std::string_view text, int index, int kind, PickLists& lists = CurrentPickLists());

// A new set: three lists holding the empty choice and an empty stock-text list.
PickLists DefaultPickLists();
// The file's bytes for the lists.
std::string PickListFileBytes(const PickLists& lists);
// Reads lists from a file's bytes: 1, -3 wrong tag or a damaged file (lists untouched).
int ParsePickListFile(std::string_view bytes, PickLists& lists);
// The pick-list file of the calendar at basePath (folder and name, no extension).
std::string PickListFilePath(const std::string& basePath);
// 1 (a missing file gives the default lists), -3 the file cannot be read or is damaged: then the
// lists stay as they were.
int LoadPickLists(const std::string& basePath, PickLists& lists = CurrentPickLists());
// 1, -3 the file cannot be written (the old file stays whole).
int SavePickLists(const std::string& basePath, const PickLists& lists = CurrentPickLists());

}  // namespace panes
