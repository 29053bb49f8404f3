/*
 * Builds the leading words of new text-safe records and refreshes the change time in stored ones.
 * Values pass through HideHighBits, which works on a shared carrier word, so word 0 is filled from
 * the carrier after the other words are made. The text-buffer forms build the same words as
 * numbers first and then write them out.
 */
#include "store/RecordId.h"

#include "platform/maker/KTime.h"
#include "platform/maker/TimeSource.h"
#include "store/StoreTime.h"
#include "store/TextSafeWord.h"

namespace {

std::uint32_t g_recordCounter = 1;

constexpr int kHeadBytes = 24;  // carrier and words 1-5

std::uint32_t CurrentTimeWord() {
  TimeValue now = 0;
  CurrentTimeValue(&now);
  return static_cast<std::uint32_t>(now);
}

}  // namespace

void NewRecordId(std::uint32_t* creationTime, std::uint32_t* sequenceWord) {
  const TimeValue now = StoreCurrentTime(nullptr);
  const std::uint32_t ticks = zn::TickCount();
  if (creationTime) *creationTime = static_cast<std::uint32_t>(now);
  // With the counter at 1 and ticks 0x9A1234 the word is 0x00011234. The counter part repeats
  // after 65536 identifiers, so the creation time is needed to tell records apart.
  if (sequenceWord) *sequenceWord = ((g_recordCounter & 0xFFFFu) << 16) | (ticks & 0xFFFFu);
  ++g_recordCounter;
}

namespace {

// Words 1-3 of a new head: identifier and time of the last change; the carrier is left in
// `carrier` for word 4 and then word 0.
void NewHeadWords(std::uint32_t& carrier, std::uint32_t* words) {
  carrier = kTextSafeUnset;
  std::uint32_t created = 0;
  std::uint32_t sequence = 0;
  NewRecordId(&created, &sequence);
  words[1] = HideHighBits(carrier, created, 7);
  words[2] = HideHighBits(carrier, sequence, 6);
  words[3] = HideHighBits(carrier, CurrentTimeWord(), 5);
}

char* PutWords(char* at, const std::uint32_t* words, int count) {
  // Four bytes go out per word and no NUL is added, so the buffer needs 24 bytes for a call and 32
  // for an item.
  for (int i = 0; i < count; ++i, at += 4) PutTextSafeWord(at, words[i]);
  return at;
}

}  // namespace

void InitCallRecordWords(std::uint32_t words[6]) {
  std::uint32_t carrier = 0;
  NewHeadWords(carrier, words);
  words[4] = HideHighBits(carrier, 0, 4);
  words[5] = kTextSafeUnset;
  words[0] = carrier;
}

void InitItemRecordWords(std::uint32_t words[8]) {
  std::uint32_t carrier = 0;
  NewHeadWords(carrier, words);
  for (int i = 4; i < 8; ++i) words[i] = kTextSafeUnset;  // word 4 without touching the carrier
  words[0] = carrier;
}

char* InitCallRecordWordsAt(char* at) {
  std::uint32_t words[6];
  InitCallRecordWords(words);
  return PutWords(at, words, 6);
}

char* InitItemRecordWordsAt(char* at) {
  std::uint32_t words[8];
  InitItemRecordWords(words);
  return PutWords(at, words, 8);
}

void StampSlotFieldTime(char* block, int field) {
  if (!block || field < 0) return;
  char* p = block;
  for (int n = 0; n < field; ++n) {
    while (*p && *p != '\t') ++p;
    if (!*p) return;  // fewer fields than asked for
    ++p;
  }
  int length = 0;
  while (p[length] && p[length] != '\t') ++length;
  // An empty field, or one holding no more than its head, keeps its bytes unchanged.
  if (length <= kHeadBytes) return;
  std::uint32_t carrier = GetTextSafeWord(p);
  // The 5 must match the one NewHeadWords uses for word 3, which lies at byte 12. The changed
  // carrier goes back too, since the stored time depends on it.
  const std::uint32_t stored = HideHighBits(carrier, CurrentTimeWord(), 5);
  PutTextSafeWord(p, carrier);
  PutTextSafeWord(p + 12, stored);
}
