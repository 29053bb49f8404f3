/*
 * Checks the packing that keeps bit 7 set in every stored byte, so that binary words can sit
 * inside tab-separated text, and the record heads built from it. HideHighBits moves the real bit 7
 * of a word's four bytes into a carrier word, and RestoreHighBits puts them back. One carrier
 * serves four words with shifts 7, 6, 5 and 4, so a changed word and its carrier have to be stored
 * together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/RecordId.h"
#include "store/TextSafeWord.h"

TEST(TextSafeWord, HidesAllOnesWithShiftSeven) {
  std::uint32_t carrier = kTextSafeUnset;
  EXPECT_EQ(HideHighBits(carrier, 0xFFFFFFFFu, 7), 0xFFFFFFFFu);
  // Shift 7 takes bit 7 of each byte to bit 0 of the same carrier byte; with the carrier's own bit
  // 7 that makes 0x81.
  EXPECT_EQ(carrier, 0x81818181u);
  EXPECT_EQ(RestoreHighBits(carrier, 0xFFFFFFFFu, 7), 0xFFFFFFFFu);
}

TEST(TextSafeWord, HidingZeroWithShiftFourClearsItsCarrierBits) {
  std::uint32_t carrier = 0xFFFFFFFFu;
  // Shift 4 uses bit 3 of each carrier byte. Zero bits must be cleared there and not merely left
  // unset, so 0xFF becomes 0xF7.
  EXPECT_EQ(HideHighBits(carrier, 0, 4), 0x80808080u);
  EXPECT_EQ(carrier & 0x08080808u, 0u);
  EXPECT_EQ(carrier, 0xF7F7F7F7u);
}

TEST(TextSafeWord, FourWordsOfAGroupRoundTripThroughOneCarrier) {
  const std::uint32_t values[4] = {0xDEADBEEFu, 0x00000080u, 0x7F7F7F7Fu, 0x80000001u};
  std::uint32_t carrier = kTextSafeUnset;
  std::uint32_t stored[4];
  // 0xDEADBEEF has bit 7 set in all four bytes and sets bit 0 throughout the carrier. 0x00000080
  // is stored as 0x80808080 and sets bit 1 in the lowest carrier byte alone.
  for (int k = 0; k < 4; ++k) stored[k] = HideHighBits(carrier, values[k], 7 - k);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(stored[k] & 0x80808080u, 0x80808080u) << "every stored byte keeps bit 7";
    EXPECT_EQ(RestoreHighBits(carrier, stored[k], 7 - k), values[k]) << k;
  }
  EXPECT_EQ(carrier & 0x80808080u, 0x80808080u);
  EXPECT_EQ(carrier & 0x70707070u, 0u) << "bits 4-6 of a new carrier stay clear";
  // The shift belongs to the word's place: restoring word 1 with word 2's shift goes wrong.
  EXPECT_NE(RestoreHighBits(carrier, stored[0], 6), values[0]);
}

TEST(RecordId, SameSecondIdsDifferInTheCounterHalf) {
  std::uint32_t t1 = 0, s1 = 0, t2 = 0, s2 = 0;
  NewRecordId(&t1, &s1);
  NewRecordId(&t2, &s2);
  // The counter is the upper 16 bits of the second word, one step per identifier.
  EXPECT_EQ((s2 >> 16) - (s1 >> 16), 1u);
  std::uint32_t t = 0, s = 0;
  for (int i = 0; i < 65536; ++i) NewRecordId(&t, &s);
  EXPECT_EQ(s >> 16, s2 >> 16) << "the counter half repeats after 65536 identifiers";
}

TEST(RecordId, NewHeadsAreTextSafeAndCarryTheIdentifier) {
  char field[40];
  std::memset(field, 0, sizeof field);
  char* end = InitItemRecordWordsAt(field);
  ASSERT_EQ(end - field, 32);
  for (int i = 0; i < 32; ++i) EXPECT_GE(static_cast<unsigned char>(field[i]), 0x80) << i;
  std::uint32_t words[6];
  InitCallRecordWords(words);
  EXPECT_EQ(words[5], kTextSafeUnset);
  // Word 0 is the carrier of words 1 to 4; word 4 has shift 4 and starts as zero.
  EXPECT_EQ(RestoreHighBits(words[0], words[4], 4), 0u);
  std::uint32_t created = 0;
  NewRecordId(&created, nullptr);
  const std::uint32_t restored = RestoreHighBits(words[0], words[1], 7);
  // The subtraction is unsigned, so a creation time later than the second reading would wrap to a
  // huge number and fail too.
  EXPECT_LE(created - restored, 2u) << "word 1 is the creation time";
}

TEST(RecordId, StampRenewsOnlyFieldsLongerThanTheHead) {
  char head[25];
  InitCallRecordWordsAt(head);
  // Field 0 empty, field 1 a full head with text, field 2 exactly 24 bytes.
  std::string block = "\t" + std::string(head, 24) + "note\t" + std::string(head, 24) + "\t";
  const std::string before = block;
  // Clear word 3 of field 1 so a renewal is visible.
  std::uint32_t carrier = GetTextSafeWord(&block[1]);
  // Word 3 begins 12 bytes into the head and has shift 5. Hiding changes the carrier as well, so
  // word 0 is written back next.
  PutTextSafeWord(&block[1 + 12], HideHighBits(carrier, 5, 5));
  PutTextSafeWord(&block[1], carrier);
  const std::string cleared = block;
  StampSlotFieldTime(block.data(), 0);
  StampSlotFieldTime(block.data(), 2);
  EXPECT_EQ(block, cleared) << "an empty field and a 24-byte field stay as they are";
  StampSlotFieldTime(block.data(), 1);
  const std::uint32_t stamped = RestoreHighBits(GetTextSafeWord(&block[1]), GetTextSafeWord(&block[13]), 5);
  EXPECT_GT(stamped, 1000000000u);
  // Offset 25 is the first byte after field 1's head, so its text and field 2 must be untouched.
  EXPECT_EQ(block.substr(25), cleared.substr(25));
  StampSlotFieldTime(block.data(), 7);  // no such field: nothing happens
}
