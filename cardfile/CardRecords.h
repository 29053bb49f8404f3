// Byte layouts of the card file and of its working file, and the limits every reader checks.
// The records are stored little-endian and byte-packed; the structs below have exactly the
// stored layout, so whole arrays are read and written in one go.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "card files are little-endian");

namespace card {

inline constexpr int kMaxCards = 30000;
inline constexpr int kMaxTextBytes = 4799;    // card text and field-name text
inline constexpr int kMaxNoteBytes = 24575;
inline constexpr int kMaxItemWords = 250;
inline constexpr int kIndexLineBytes = 47;    // index line without its NUL
inline constexpr int kIndexDefinitionBytes = 128;
inline constexpr int kMaxReservedEntries = 16;
inline constexpr int kFieldNameBytes = 60;    // names are compared on at most this many bytes
inline constexpr int kMaxLayoutItemBytes = 16 * 1024 * 1024;  // sanity bound for a layout item

// Sort direction bits of the header's flags byte.
inline constexpr std::uint8_t kSortAscending = 2;
inline constexpr std::uint8_t kSortDescending = 4;
inline constexpr std::uint8_t kHeaderCarriedFlag = 0x10;
inline constexpr std::uint8_t kHeaderPhoneField = 0x20;

// Index entry flags.
inline constexpr std::uint8_t kEntryPlaceholder = 1;
inline constexpr std::uint8_t kEntryChanged = 2;
inline constexpr std::uint8_t kEntryInWorkingFile = 4;
inline constexpr std::uint8_t kEntryMarked = 8;
inline constexpr std::uint8_t kEntryDeleted = 0x10;
inline constexpr std::uint8_t kEntryAppended = 0x20;

// Locator and layout block flags.
inline constexpr std::uint32_t kBlockAbsent = 1;
inline constexpr std::uint32_t kBlockInWorkingFile = 4;

// Working file record markers. A record is superseded by adding 5 to its marker in place.
inline constexpr std::uint8_t kMarkFieldNames = 0;
// Commit of a batch: u32 offset of the batch's first record follows. A rewrite of every card
// writes its records already superseded and makes them live all at once with this record, so
// a crash half-way leaves the cards and field names as they were before it.
inline constexpr std::uint8_t kMarkBatchCommit = 1;
inline constexpr std::uint32_t kBatchCommitBytes = 5;
inline constexpr std::uint8_t kMarkCard = 2;
inline constexpr std::uint8_t kMarkDeletedCard = 3;  // tombstone: the entry copy, no body
inline constexpr std::uint8_t kMarkLayout = 4;
inline constexpr std::uint8_t kMarkSuperseded = 5;   // added to a live marker

// The first record of a working file names the saved card file that its records were made
// against: a superseded field-name record (which every reader skips) whose text is this tag,
// then the saved file's size (u64), modification time in nanoseconds (i64) and a digest of its
// first bytes (u64), all little-endian. Records made against another save never apply.
inline constexpr char kWorkingFileMarkTag[8] = {'H', 'V', 'W', 'M', 'A', 'R', 'K', '1'};
inline constexpr std::uint16_t kWorkingFileMarkTextBytes = 32;
inline constexpr std::uint32_t kWorkingFileMarkBytes = 3 + kWorkingFileMarkTextBytes;

#pragma pack(push, 1)
struct CardFileHeader {
  char tag[8];
  std::uint8_t flags;
  std::uint8_t zero9;
  std::uint16_t cardCount;
  std::uint16_t reservedCount;
  std::uint8_t carried14[34];
  std::int16_t phoneField;
  std::uint8_t carried50[2];
  std::int32_t created;
  std::int32_t saved;
};

struct FieldNamesLocator {
  std::uint32_t offset;
  std::uint8_t flags;
};

struct CardLayoutBlock {
  std::uint32_t offset;
  std::uint32_t length;
  std::uint32_t flags;
  std::uint8_t layouts[1284];  // owned by the labels subsystem, carried untouched
};

struct CardIndexEntry {
  std::uint32_t offset;
  std::int32_t stamp;          // creation time of the card
  // Tells apart cards created in the same second, so that every card of the open cardfile
  // has a stable identity (stamp, serial) that working-file records carry. Saved files hold 0:
  // the serials are dealt out again, in index order, whenever a card file is read.
  std::int16_t serial;
  std::uint16_t textLength;
  std::uint16_t noteLength;
  std::uint8_t flags;
  std::uint8_t itemCount;
  char line[48];
};

struct ReservedEntry {
  std::uint8_t bytes[44];
};

struct OldIndexEntry {
  std::uint32_t offset;
  std::uint8_t flags;
  char line[55];
  std::uint16_t textLength;
  std::uint16_t noteLength;
};
#pragma pack(pop)

static_assert(sizeof(CardFileHeader) == 60);
static_assert(sizeof(FieldNamesLocator) == 5);
static_assert(sizeof(CardLayoutBlock) == 1296);
static_assert(sizeof(CardIndexEntry) == 64);
static_assert(sizeof(ReservedEntry) == 44);
static_assert(sizeof(OldIndexEntry) == 64);

inline constexpr std::uint32_t kHeaderOffset = 0;
inline constexpr std::uint32_t kLocatorOffset = 60;
inline constexpr std::uint32_t kLayoutBlockOffset = 65;
inline constexpr std::uint32_t kIndexOffset = 1361;
inline constexpr std::uint32_t kCardRecordHead = 1 + sizeof(CardIndexEntry);      // 65
inline constexpr std::uint32_t kLayoutRecordHead = 1 + sizeof(CardLayoutBlock);   // 1297

// The largest card record of a working file: marker, entry, text, note and item words.
inline constexpr std::size_t kMaxCardRecordBytes =
    kCardRecordHead + kMaxTextBytes + kMaxNoteBytes + 4 * kMaxItemWords;
// The largest card body of a card file.
inline constexpr std::size_t kMaxBodyBytes = kMaxTextBytes + kMaxNoteBytes + 4 * kMaxItemWords;

// Offset of the field-name record of a current-version file with n cards and m reserved entries.
constexpr std::uint32_t FieldNamesOffset(std::uint32_t n, std::uint32_t m) {
  return 64 * n + 44 * m + 1489;
}

// Bytes of an entry's body (text, note, item words).
constexpr std::uint32_t BodyBytes(const CardIndexEntry& e) {
  return std::uint32_t{e.textLength} + e.noteLength + 4u * e.itemCount;
}

// True when `length` bytes from `offset` lie inside a file of `size` bytes (no overflow).
constexpr bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// n below the limit stays; otherwise the limit less one (the stored maxima are limit - 1).
constexpr int ClampLength(int n, int limit) { return n < limit ? n : limit - 1; }

}  // namespace card
