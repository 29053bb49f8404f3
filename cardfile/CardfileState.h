// The state of the open cardfile: its header, locator, layout block, index, index definition
// and reserved entries, with the counters and flags the card operations share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/CardRecords.h"

namespace card {

// A card's identity for as long as it lives in an open cardfile and its working file.
struct CardIdentity {
  std::int32_t stamp = 0;
  std::int16_t serial = 0;
  bool operator==(const CardIdentity&) const = default;
};

inline CardIdentity IdentityOf(const CardIndexEntry& e) { return {e.stamp, e.serial}; }

struct OpenCardfileState {
  std::string path;         // as the user gave it; empty for the untitled cardfile
  std::string workingPath;
  CardFileHeader header{};
  FieldNamesLocator locator{0, kBlockAbsent};
  CardLayoutBlock layout{};
  std::vector<CardIndexEntry> index;  // never empty: an empty cardfile holds one placeholder
  std::array<char, kIndexDefinitionBytes + 1> indexDefinition{};
  std::array<ReservedEntry, kMaxReservedEntries> reserved{};
  int fieldCount = 0;
  std::uint8_t sortDirection = kSortAscending;
  bool readOnly = false;
  bool modified = false;
  bool hasCards = false;
  int currentCard = 0;
  CardIndexEntry currentEntry{};
  int firstVisibleRow = 0;
  int firstListRow = 0;
  std::uint8_t findState = 0;
  std::int32_t findValue = 0;
  int findMode = 1;
  std::string searchText;
  std::string previousSearchText;

  int CardCount() const { return static_cast<int>(index.size()); }
  std::string IndexDefinition() const { return std::string(indexDefinition.data()); }
  void SetIndexDefinition(std::string_view text);
};

// The state of the cardfile that the card operations work on.
OpenCardfileState& OpenCardfile();

// Start-up: an empty untitled state with one placeholder card.
void InitCardFileState(OpenCardfileState& st);
void InitCardIndexEntry(CardIndexEntry& entry, std::uint32_t offset, std::uint8_t flags);
void MakePlaceholderEntry(OpenCardfileState& st, CardIndexEntry& entry);
void InitCardFileHeader(CardFileHeader& header, std::uint8_t flags, int cardCount);
// Serials from this number on are dealt to cards made during the run; serials below it are
// dealt in index order when a file is read (a file holds at most 30,000 cards).
inline constexpr std::int16_t kFreshSerialBase = 30000;
// A stamp and serial for a card made now: unique in the run, and not carried by any card of
// the index.
CardIdentity NewCardIdentity(const OpenCardfileState& st);
// n of them at once (for many new cards: the index is looked through once).
std::vector<CardIdentity> NewCardIdentities(const OpenCardfileState& st, int n);
// Identities for many new cards made one after another: the index is looked through once, and
// each identity a new card ends up carrying is taken, as if that card had joined the index.
class CardIdentitySource {
 public:
  // `more`: how many new cards are about to take theirs.
  explicit CardIdentitySource(const OpenCardfileState& st, std::size_t more = 0);
  // What NewCardIdentity gives with the taken cards in the index.
  CardIdentity Next();
  void Take(const CardIdentity& id);

 private:
  // An open-addressed table of identity keys, at most half full: one allocation for all of them,
  // where a node per card made a large import touch three times the memory.
  bool Has(const CardIdentity& id) const;
  void Insert(std::int64_t key);
  void Grow(std::size_t atLeast);
  std::vector<std::int64_t> slots_;
  std::size_t count_ = 0;
  // Identities taken with stamps one after another (an import stamps its cards so): the serial
  // of each stamp from runStart_ on, two bytes a card and looked up in place, where the table
  // would take eight bytes at a random place.
  std::int64_t runStart_ = 0;
  std::vector<std::int16_t> runSerials_;
};
// Starts dealing fresh identities anew (a new run).
void ResetCardIdentities();
// Deals the serials out again in index order, as reading the cardfile's file would.
void AssignCardSerials(std::vector<CardIndexEntry>& index);

void SetSortDirection(OpenCardfileState& st, std::uint8_t direction);
inline std::uint8_t SortDirection(const OpenCardfileState& st) { return st.sortDirection; }

// Stores the find value and state; a Find that begins keeps the search text as the previous
// one. True when a search became active (the toolbar's find buttons then follow).
bool SetFindState(OpenCardfileState& st, std::uint8_t state, std::int32_t value);
bool IsCurrentCardfilePath(const OpenCardfileState& st, const std::string& path);

int IsCardMarked(const CardIndexEntry* entry);
void ToggleEntryMark(CardIndexEntry& entry);
bool AnyCardMarked(const OpenCardfileState& st);
int CountScopeCards(const std::vector<CardIndexEntry>& index, int n, unsigned scopeFlags);

// Bytes a save of the open cardfile needs.
std::uint64_t EstimateCardfileSize(const OpenCardfileState& st);
// Room for a rewrite that appends every card k times to the working file (message 1436 if not).
int CheckDiskSpace(const OpenCardfileState& st, int k);

}  // namespace card
