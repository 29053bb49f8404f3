/*
 * Deals out the stamp-and-serial identities that tell cards apart, and sets up, queries and sizes
 * the state of the open cardfile. Identities come from one pair of run-wide counters. A single new
 * card has its identity checked by a scan of the index; for many, CardIdentitySource first loads
 * the index keys into a hash table, and the caller alternates Next and Take. An empty cardfile
 * still holds one placeholder entry, which the identity checks pass over.
 */
#include "cardfile/CardfileState.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <climits>

#include "cardfile/CardIo.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "platform/sys/Paths.h"

namespace card {

// Longer text is cut, and the zero fill keeps the rest terminated. The text must not be a view of
// indexDefinition itself, which is cleared before the copy.
void OpenCardfileState::SetIndexDefinition(std::string_view text) {
  indexDefinition.fill('\0');
  std::memcpy(indexDefinition.data(), text.data(), std::min<std::size_t>(text.size(), kIndexDefinitionBytes - 1));
}

OpenCardfileState& OpenCardfile() {
  static OpenCardfileState state;
  return state;
}

namespace {
std::int32_t g_freshStamp = 0;
// Wider than the 16-bit serial, so that it can step to 32768 and be seen as past the last one.
std::int32_t g_freshNext = kFreshSerialBase;

CardIdentity FreshIdentity() {
  // A stamp is never taken again in the run: past the last serial of a second the next second is
  // borrowed, and the clock catching up must not start that borrowed second over.
  const std::int32_t now = CurrentTimeValue();
  if (now > g_freshStamp) {
    g_freshStamp = now;
    g_freshNext = kFreshSerialBase;
  }
  // Past the last serial in one second, the identity moves on to the next second.
  if (g_freshNext > 0x7FFF) {
    ++g_freshStamp;
    g_freshNext = kFreshSerialBase;
  }
  return {g_freshStamp, static_cast<std::int16_t>(g_freshNext++)};
}
}  // namespace

// The current second can be dealt again after this, so only the check against the index keeps new
// identities apart from earlier ones.
void ResetCardIdentities() {
  g_freshStamp = 0;
  g_freshNext = kFreshSerialBase;
}

void InitCardIndexEntry(CardIndexEntry& entry, std::uint32_t offset, std::uint8_t flags) {
  std::memset(&entry, 0, sizeof entry);
  entry.offset = offset;
  entry.flags = flags;
  CardIdentity id = FreshIdentity();
  entry.stamp = id.stamp;
  entry.serial = id.serial;
}

void MakePlaceholderEntry(OpenCardfileState& st, CardIndexEntry& entry) {
  InitCardIndexEntry(entry, 0, kEntryPlaceholder);
  st.hasCards = false;
}

void InitCardFileState(OpenCardfileState& st) {
  st = OpenCardfileState{};
  // The count is 1 although there is no card yet, because the placeholder takes up an index entry.
  InitCardFileHeader(st.header, 0, 1);
  st.index.resize(1);
  MakePlaceholderEntry(st, st.index[0]);
  st.currentEntry = st.index[0];
}

void InitCardFileHeader(CardFileHeader& header, std::uint8_t flags, int cardCount) {
  std::memset(&header, 0, sizeof header);
  // Descending wins when both direction bits are given; with neither, the header carries no
  // direction.
  if (flags & kSortDescending)
    header.flags = kSortDescending;
  else if (flags & kSortAscending)
    header.flags = kSortAscending;
  header.flags |= flags & (kHeaderCarriedFlag | kHeaderPhoneField);
  header.created = CurrentTimeValue();
  header.cardCount = static_cast<std::uint16_t>(cardCount);
  header.reservedCount = 0;
}

CardIdentity NewCardIdentity(const OpenCardfileState& st) {
  for (;;) {
    CardIdentity id = FreshIdentity();
    bool taken = std::any_of(st.index.begin(), st.index.end(), [&](const CardIndexEntry& e) {
      return !(e.flags & kEntryPlaceholder) && IdentityOf(e) == id;
    });
    if (!taken) return id;
  }
}

std::vector<CardIdentity> NewCardIdentities(const OpenCardfileState& st, int n) {
  const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
  CardIdentitySource source(st, count);
  std::vector<CardIdentity> out;
  out.reserve(count);
  while (out.size() < count) {
    out.push_back(source.Next());
    source.Take(out.back());
  }
  return out;
}

namespace {
// The stamp sits above the low 16 bits: stamp 2 with serial 30000 gives 161072. The unsigned cast
// stops a negative serial from spreading its sign over the stamp.
std::int64_t IdentityKey(const CardIdentity& id) {
  return (static_cast<std::int64_t>(id.stamp) << 16) | static_cast<std::uint16_t>(id.serial);
}
}  // namespace

namespace {
// No key is this: a stamp and a serial make at most 48 bits.
constexpr std::int64_t kNoIdentity = INT64_MIN;

// The low bits of the product depend on the serial alone, so cards with equal serials would crowd
// together; the shift brings in bits the stamp has reached. The mask needs a power-of-two table
// size.
std::size_t IdentitySlot(std::int64_t key, std::size_t mask) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
}  // namespace

CardIdentitySource::CardIdentitySource(const OpenCardfileState& st, std::size_t more) {
  // Must come first, even for an empty index: Has and Insert need a table with slots. 100 entries
  // get 256 slots.
  Grow(st.index.size());
  runSerials_.reserve(more);
  for (const CardIndexEntry& e : st.index)
    if (!(e.flags & kEntryPlaceholder)) Insert(IdentityKey(IdentityOf(e)));
}

CardIdentity CardIdentitySource::Next() {
  for (;;) {
    const CardIdentity id = FreshIdentity();
    if (!Has(id)) return id;
  }
}

// If the first stamp taken is 500, then 501 extends the run, while a second 500 or a jump to 900
// goes into the table.
void CardIdentitySource::Take(const CardIdentity& id) {
  if (runSerials_.empty()) runStart_ = id.stamp;
  if (id.stamp == runStart_ + static_cast<std::int64_t>(runSerials_.size())) runSerials_.push_back(id.serial);
  else Insert(IdentityKey(id));
}

bool CardIdentitySource::Has(const CardIdentity& id) const {
  const std::int64_t inRun = id.stamp - runStart_;
  if (inRun >= 0 && inRun < static_cast<std::int64_t>(runSerials_.size()) &&
      runSerials_[static_cast<std::size_t>(inRun)] == id.serial)
    return true;
  // A run stamp with another serial may still be in the table, so a miss above is not final. The
  // probe ends because at least half the slots stay empty.
  const std::int64_t key = IdentityKey(id);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = IdentitySlot(key, mask);; i = (i + 1) & mask) {
    if (slots_[i] == key) return true;
    if (slots_[i] == kNoIdentity) return false;
  }
}

void CardIdentitySource::Insert(std::int64_t key) {
  // Growing comes before the slot is worked out, since it changes the mask and moves the keys. The
  // ninth key turns 16 slots into 32.
  if (2 * (count_ + 1) > slots_.size()) Grow(count_ + 1);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = IdentitySlot(key, mask);
  for (; slots_[i] != kNoIdentity; i = (i + 1) & mask)
    if (slots_[i] == key) return;
  slots_[i] = key;
  ++count_;
}

void CardIdentitySource::Grow(std::size_t atLeast) {
  std::size_t size = 16;
  while (size < 2 * atLeast) size *= 2;
  if (size <= slots_.size()) return;
  std::vector<std::int64_t> old(size, kNoIdentity);
  // After the swap the old keys are in the local vector. Inserting them again cannot grow the
  // table further, as it is already large enough for them all.
  old.swap(slots_);
  count_ = 0;
  for (const std::int64_t key : old)
    if (key != kNoIdentity) Insert(key);
}

void AssignCardSerials(std::vector<CardIndexEntry>& index) {
  std::unordered_map<std::int32_t, std::int16_t> next;
  next.reserve(index.size());
  // A stamp not met before starts at 0: stamps 7, 7, 9, 7 get serials 0, 1, 0, 2.
  for (auto& e : index) e.serial = next[e.stamp]++;
}

void SetSortDirection(OpenCardfileState& st, std::uint8_t direction) {
  st.sortDirection = direction == kSortDescending ? kSortDescending : kSortAscending;
}

bool SetFindState(OpenCardfileState& st, std::uint8_t state, std::int32_t value) {
  st.findValue = value;
  if (state == 1) st.previousSearchText = st.searchText;
  // Read before the state is overwritten. Going from 1 to 2 returns false, as a search was already
  // active; 0 to 2 returns true.
  const bool wasActive = st.findState == 1 || st.findState == 2;
  st.findState = state;
  return (state == 1 || state == 2) && !wasActive;
}

bool IsCurrentCardfilePath(const OpenCardfileState& st, const std::string& path) {
  // An untitled cardfile matches only an empty path, and SamePath is never asked about one.
  if (st.path.empty() || path.empty()) return st.path.empty() && path.empty();
  return sys::SamePath(st.path, path);
}

int IsCardMarked(const CardIndexEntry* entry) { return entry && (entry->flags & kEntryMarked) ? 8 : 0; }

void ToggleEntryMark(CardIndexEntry& entry) { entry.flags ^= kEntryMarked; }

bool AnyCardMarked(const OpenCardfileState& st) {
  return std::any_of(st.index.begin(), st.index.end(), [](const CardIndexEntry& e) { return e.flags & kEntryMarked; });
}

int CountScopeCards(const std::vector<CardIndexEntry>& index, int n, unsigned scopeFlags) {
  // Without the marked flag n comes back as given, not limited to the index. With it, the marks
  // among the first n entries are counted: marks at 0, 3 and 4 with n = 4 give 2.
  if (!(scopeFlags & kEntryMarked)) return n;
  n = std::min<int>(n, static_cast<int>(index.size()));
  return static_cast<int>(std::count_if(index.begin(), index.begin() + n, [](const CardIndexEntry& e) { return e.flags & kEntryMarked; }));
}

std::uint64_t EstimateCardfileSize(const OpenCardfileState& st) {
  std::uint64_t total = 6289;
  // Two cards with bodies of 100 and 50 bytes, no layout and no reserved entries come to 6289 +
  // 164 + 114 = 6567.
  for (const auto& e : st.index) total += BodyBytes(e) + 64;
  total += (st.layout.flags & kBlockAbsent) ? 0 : st.layout.length;
  total += 44u * st.header.reservedCount;
  return total;
}

int CheckDiskSpace(const OpenCardfileState& st, int k) {
  // Each index entry adds 2k + 65 bytes to the save estimate: 710 for 10 entries with k = 3. Space
  // is looked for in the working file's folder, which need not be the cardfile's own.
  std::uint64_t need = EstimateCardfileSize(st) + static_cast<std::uint64_t>(st.index.size()) * (2u * k + 65);
  std::string folder = DirectoryOfPath(st.workingPath);
  if (EnoughDiskSpace(folder, need)) return 1;
  ShowMessageFromTable(kMsgDiskSpaceForRewrite);
  return 0;
}

}  // namespace card
