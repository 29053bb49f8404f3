// Calls and calendar items inside slot fields: field codecs, masks, sort keys, dates and timers.
#include "PlannerTestSupport.h"

#include "platform/sys/CodePage.h"
#include "store/CalItem.h"
#include "store/CalItemColumns.h"
#include "store/CallSlotRecord.h"
#include "store/FieldText.h"
#include "store/PackedDate.h"
#include "store/PlannerDates.h"
#include "store/RecordFields.h"
#include "store/StoreStrings.h"
#include "store/TextSafeWord.h"

#include <climits>

using namespace store;
using namespace planner_test;

namespace {

// Gives eight blocks of twelve tabs, 96 empty slots; slot n lies in block n / 12, so slot 17 is
// field 5 of block 1 and slot 95 the last field of block 7. The item tests use it too, although it
// is cleared for calls.
DayBlocks EmptyDay() {
  DayBlocks blocks;
  ClearDayRecord(blocks, kCallsKind);
  return blocks;
}

// The texts hold the very bytes the field format reserves. The raw field is checked before it is
// read back, since an encoder and decoder with matching mistakes would still pass a bare round
// trip.
TEST(PlannerRecords, CallTextsKeepTheirSeparatorsAndLineBreaksAndRoundTrip) {
  TempCalendar cal;
  DayBlocks day = EmptyDay();
  CallSlotRecord call;
  InitCallRecord(call);
  call.text1 = "Ring\tBob\x7f at\r\nnine";
  call.text2 = "Note\twith\x7f line\r\nbreak";
  // Every byte of a stored word keeps its top bit set, so none of the 24 bytes before the texts
  // can equal a tab or 0x7F. That is why the flag is added to 0x80808080 and not to zero.
  call.words[5] = kCallDoneFlag | 0x80808080u;
  // The year counts from 1900 and the month from zero, so this is December 31, 2029; read back it
  // gives 1290000 + 1100 + 31 = 1291131.
  SetCallDate(call, 129, 11, 31);
  ASSERT_EQ(WriteSlotRecord(call, 17, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  std::string field = CopySlotField(day.data(), 17);
  EXPECT_EQ(CountSeparators(field, '\t'), 1);
  EXPECT_EQ(field.back(), '\t');
  // A tab is stored as 0x1B T and 0x7F as 0x1B D, which leaves a bare 0x7F to part the two texts
  // and a bare tab to end the field. The literal is split before D because D would otherwise count
  // as a hex digit of the escape.
  EXPECT_EQ(field.substr(24), "Ring\x1bTBob\x1b" "D at\r\nnine\x7fNote\x1bTwith\x1b" "D line\r\nbreak\t");
  for (std::size_t i = 0; i < 24; ++i) EXPECT_TRUE(static_cast<unsigned char>(field[i]) & 0x80) << i;
  CallSlotRecord back;
  ASSERT_EQ(ReadSlotRecord(back, 17, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_EQ(back.text1, call.text1);
  EXPECT_EQ(back.text2, call.text2);
  EXPECT_EQ(back.words[5] & kCallDoneFlag, kCallDoneFlag);
  EXPECT_EQ(back.words[1], call.words[1]);
  int y = 0, m = 0, d = 0;
  ASSERT_TRUE(GetCallDate(back, y, m, d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 1291131);
  // Only the slot's own block changed.
  for (int b = 0; b < 8; ++b)
    if (b != 1) {
      EXPECT_EQ(day[static_cast<std::size_t>(b)], std::string(12, '\t'));
    }
}

TEST(PlannerRecords, TheDoneMarkOfACallIsBitTwentyTwoOfItsFlagWordOnDisk) {
  TempCalendar cal;
  // A stored call: five words, the flag word 0x80C08080 (bytes 20-23, little-endian), the texts.
  const std::string doneWord("\x80\x80\xC0\x80", 4);
  const std::string stored = std::string(20, '\x80') + doneWord + "Ring Bob\x7f" "note\t";
  DayBlocks day = EmptyDay();
  day[0] = stored + std::string(11, '\t');
  CallSlotRecord call;
  ASSERT_EQ(ReadSlotRecord(call, 0, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_NE(call.words[5] & kCallDoneFlag, 0u);
  EXPECT_EQ(call.text1, "Ring Bob");
  // The same word without the bit is a call not done.
  day[0] = std::string(24, '\x80') + "Ring Bob\x7f" "note\t" + std::string(11, '\t');
  ASSERT_EQ(ReadSlotRecord(call, 0, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_EQ(call.words[5] & kCallDoneFlag, 0u);
  // Marking a call done writes exactly that bit.
  CallSlotRecord fresh;
  InitCallRecord(fresh);
  fresh.text1 = "Ring Bob";
  fresh.words[5] |= kCallDoneFlag;
  DayBlocks written = EmptyDay();
  ASSERT_EQ(WriteSlotRecord(fresh, 0, written, kRecordWords | kRecordText1 | kRecordText2), 1);
  // Bit 22 is 0x40 within the third byte, so 0x80 turns into 0xC0 there and the other three bytes
  // stay as they were.
  EXPECT_EQ(CopySlotField(written.data(), 0).substr(20, 4), doneWord);
}

TEST(PlannerRecords, CallWritesEmptyUnchangedAndPaddedSlots) {
  TempCalendar cal;
  DayBlocks day = EmptyDay();
  CallSlotRecord call;
  InitCallRecord(call);
  call.text1 = "subject";
  ASSERT_EQ(WriteSlotRecord(call, 3, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  // Rewriting what is stored changes nothing, not even the time of last change.
  CallSlotRecord same;
  ReadSlotRecord(same, 3, day, kRecordWords | kRecordText1 | kRecordText2);
  const DayBlocks before = day;
  ASSERT_EQ(WriteSlotRecord(same, 3, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_EQ(day, before);
  // An empty text 1 empties the slot.
  same.text1.clear();
  same.text2 = "gone";
  // The mask names text 1 alone, yet an empty text 1 clears the whole slot, words included, and
  // the record's text 2 in memory. The result is 0 here, against 1 for a slot that was stored.
  EXPECT_EQ(WriteSlotRecord(same, 3, day, kRecordText1), 0);
  EXPECT_TRUE(same.text2.empty());
  EXPECT_EQ(day, EmptyDay());
  EXPECT_EQ(WriteSlotRecord(same, 96, day, kRecordText1), kStoreFileError);
  EXPECT_EQ(ReadSlotRecord(same, -1, day, kRecordText1), 0);
  // A block of seven fields is padded to twelve when slot 95 is read.
  day[7] = std::string(7, '\t');
  // Slot 95 needs field 11 of block 7, so a read may lengthen the day it is given; callers cannot
  // count on the blocks staying byte for byte the same.
  ASSERT_EQ(ReadSlotRecord(same, 95, day, kRecordWords | kRecordText1), 1);
  EXPECT_EQ(day[7], std::string(12, '\t'));
  EXPECT_TRUE(same.text1.empty());
  EXPECT_EQ(same.words[5], kTextSafeUnset);
}

TEST(PlannerRecords, ReadingWithoutTextsGivesPlaceholders) {
  TempCalendar cal;
  DayBlocks day = EmptyDay();
  CallSlotRecord call;
  InitCallRecord(call);
  call.text1 = "subject";
  WriteSlotRecord(call, 0, day, kRecordWords | kRecordText1 | kRecordText2);
  CallSlotRecord back;
  ReadSlotRecord(back, 0, day, kRecordWords);
  // With no text in the mask, text 1 holds a stock string and not the call's own subject, while
  // text 2 is just empty. Code that reads only the words must not take text 1 for stored data.
  EXPECT_EQ(back.text1, LoadStoreText(2945));
  EXPECT_FALSE(back.text1.empty());
  EXPECT_EQ(back.text2, "");
}

TEST(PlannerRecords, CallSortKeys) {
  struct Case { std::uint32_t flags; int k1, k2, k3; };
  // Key 1 is the number from bit 16 up, unless bit 9 is set: then it is 32, whatever that number
  // is, as the 21 in the second case shows. Key 2 comes from bits 28 to 30 and key 3 from bits 25
  // to 27, giving 5 and 3 in the third case.
  for (const Case& c : {Case{0x80808080u, 0, 0, 0}, Case{0x80808280u | (21u << 16), 32, 0, 0},
                        Case{0x80808080u | (17u << 16) | (5u << 28) | (3u << 25), 17, 5, 3}}) {
    EXPECT_EQ(CallSortKey1(c.flags), c.k1);
    EXPECT_EQ(CallSortKey2(c.flags), c.k2);
    EXPECT_EQ(CallSortKey3(c.flags), c.k3);
  }
}

TEST(PlannerRecords, PackedDatesKeepTheirLayoutAndReachTwentyTwentyNine) {
  PackedDate p;
  ASSERT_TRUE(PackDate(2003, 2, 14, p));
  // 2003 is 13 years after 1990, binary 1101: the low three bits, 5, go to bit 4 and the eight
  // goes to 0x4000. Month 2 is March, the day sits from bit 8, and 0x8080 keeps both top bits set;
  // the sum is 0xCED2.
  EXPECT_EQ(p.bits, 0x8080 | 2 | (5 << 4) | (14 << 8) | 0x4000);
  EXPECT_EQ(p.highYears, 0u);
  for (int year = 1990; year <= 2029; ++year)
    for (auto [month, day] : {std::pair{0, 1}, std::pair{1, 28}, std::pair{11, 31}}) {
      ASSERT_TRUE(PackDate(year, month, day, p));
      // Four year bits reach from 1990 to 2005; from 2006 on the rest of the offset has to go into
      // highYears, and a caller that drops it reads a date sixteen or more years too early.
      EXPECT_EQ(p.highYears != 0, year >= 2006);
      int y = 0, m = 0, d = 0;
      ASSERT_TRUE(UnpackDate(p, y, m, d));
      EXPECT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
    }
  EXPECT_FALSE(PackDate(1989, 0, 1, p));
  EXPECT_FALSE(PackDate(2030, 0, 1, p));
}

TEST(PlannerRecords, ItemDatesRoundTripAndOlderRecordsReadAsBefore) {
  TempCalendar cal;
  for (int year : {1990, 1998, 2005, 2006, 2014, 2029}) {
    CalItem item;
    InitCalItem(item);
    item.text1 = "due";
    const TimeValue first = Noon(year, 3, 14), second = Noon(year, 12, 31);
    ASSERT_TRUE(SetItemFirstDate(item, first));
    // The mask covers the day, month and year bits of the first date in the upper half of word 6,
    // leaving out the top bits that are set anyway. Setting the second date must not disturb them.
    const std::uint32_t firstBits = item.words[6] & 0x5F7F0000u;
    ASSERT_TRUE(SetItemSecondDate(item, second));
    EXPECT_EQ(item.words[6] & 0x5F7F0000u, firstBits);
    EXPECT_EQ(item.words[6] & 0x80808080u, 0x80808080u);
    DayBlocks day = EmptyDay();
    ASSERT_EQ(PutCalItem(item, 40, day, kRecordWords | kRecordText1 | kRecordText2, false), 1);
    CalItem back;
    ASSERT_EQ(GetCalItem(back, 40, day, kRecordWords | kRecordText1 | kRecordText2), 1);
    // Only the day is stored, so the time of day is lost: noon less ten hours plus 122 seconds is
    // 02:02:02, the fixed time with which item dates come back.
    EXPECT_EQ(ItemFirstDate(back), first - 10 * 3600 + 122) << year;
    EXPECT_EQ(ItemSecondDate(back), second - 10 * 3600 + 122) << year;
    if (year <= 2005) {
      EXPECT_EQ(back.words[4], kTextSafeUnset) << "word 4 as older records hold it";
    }
  }
  // A record written before: word 4 unset, a 2003 date.
  CalItem old;
  InitCalItem(old);
  old.words[6] = 0x80808080u | (static_cast<std::uint32_t>(0x8080 | 2 | (5 << 4) | (14 << 8) | 0x4000) << 16);
  EXPECT_EQ(ItemFirstDate(old), Noon(2003, 3, 14) - 10 * 3600 + 122);
  EXPECT_EQ(ItemSecondDate(old), 0);
  CalItem none;
  InitCalItem(none);
  // The two dates mark "none" differently: a missing first date is INT_MAX, which compares as
  // later than a real one, and a missing second date is 0. Callers must test each for its own
  // value.
  EXPECT_EQ(ItemFirstDate(none), INT_MAX);
  EXPECT_EQ(ItemSecondDate(none), 0);
  EXPECT_FALSE(SetItemFirstDate(none, Noon(2030, 1, 1)));
  EXPECT_EQ(SetItemField(none, 1, static_cast<std::uint32_t>(Noon(1985, 1, 1)), kColumnFirstDate), 0);
}

TEST(PlannerRecords, CopiesAndComparesCarryTheHighYearBits) {
  TempCalendar cal;
  CalItem a, b;
  InitCalItem(a);
  a.text1 = "same";
  SetItemFirstDate(a, Noon(1998, 5, 5));
  CopyCalItem(b, a);
  EXPECT_TRUE(CalItemsEqual(a, b));
  // 2014 packs into the same sixteen bits as 1998; only word 4 tells them apart.
  SetItemFirstDate(b, Noon(2014, 5, 5));
  // Counted from 1990, 1998 is 8 and 2014 is 24, or 16 + 8, so the low four bits agree. A compare
  // or copy that skipped word 4 would confuse the two years.
  EXPECT_EQ(a.words[6], b.words[6]);
  EXPECT_FALSE(CalItemsEqual(a, b));
  CalItem c;
  CopyCalItem(c, b);
  EXPECT_EQ(ItemFirstDate(c), ItemFirstDate(b));
  // An index of -1 clears the date and ignores the value passed along with it.
  EXPECT_EQ(SetItemField(c, -1, 0, kColumnFirstDate), 1);
  EXPECT_EQ(ItemFirstDate(c), INT_MAX);
}

TEST(PlannerRecords, ItemTimeWordAndTimer) {
  CalItem item;
  InitCalItem(item);
  StoreItemTimeWord(0x80000080u, item);
  EXPECT_EQ(item.words[7], 0x80808080u);
  // The value's own top bits cannot stay in word 7, where each byte's top bit is forced on, so
  // they move to bits 16 to 19 of word 5. In 0x80000080 the highest and lowest bytes have theirs
  // set, hence bits 19 and 16.
  EXPECT_EQ(item.words[5] & 0xF0000u, (1u << 19) | (1u << 16));
  for (std::uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x12345678u, 0x80808080u}) {
    StoreItemTimeWord(v, item);
    EXPECT_EQ(LoadItemTimeWord(item), v);
  }
  item.words[5] |= kItemTimerRuns | kItemDone;
  // The time word holds the start while the timer runs and the elapsed seconds once it is stopped:
  // 1000090 - 1000000 = 90. Storing it must leave the timer flag in word 5 alone, or the stop
  // below would find nothing running.
  StoreItemTimeWord(1000000, item);
  StopItemTimer(item, 1000090);
  EXPECT_EQ(LoadItemTimeWord(item), 90u);
  EXPECT_FALSE(item.words[5] & kItemTimerRuns);
  item.words[5] &= ~kItemDone;
  // With the timer flag already gone, a second stop must not take the 90 seconds for a start time
  // and turn them into 1999910.
  StopItemTimer(item, 2000000);
  EXPECT_EQ(LoadItemTimeWord(item), 90u);
  std::string text;
  EXPECT_EQ(FormatCalItemColumn(item, text, 40, kColumnDuration), 1);
  EXPECT_EQ(text, "0:01:30");
}

TEST(PlannerRecords, ItemSlotsAndColumns) {
  TempCalendar cal;
  DayBlocks day = EmptyDay();
  CalItem item;
  InitCalItem(item);
  item.text1 = std::string(60, 'w');
  // The 2 at bit 28 gives the letter B and the 3 at bit 25 the digit.
  SetItemPriority(item, 1, (2u << 28) | (3u << 25));
  ASSERT_EQ(PutCalItem(item, 95, day, kRecordWords | kRecordText1 | kRecordText2, false), 1);
  std::string text;
  EXPECT_EQ(FormatCalItemColumn(item, text, 40, kColumnPriority), 1);
  EXPECT_EQ(text, "B3");
  SetItemPriority(item, 1, (1u << 28) | (7u << 25));
  EXPECT_EQ(FormatCalItemColumn(item, text, 40, kColumnPriority), 1);
  EXPECT_EQ(text, LoadStoreText(13444));
  SetItemPriority(item, 0, 0);
  EXPECT_EQ(FormatCalItemColumn(item, text, 40, kColumnPriority), 0);
  EXPECT_EQ(FormatCalItemColumn(item, text, 100, kColumnText), 1);
  // Text is cut at the width asked for, but at 48 characters at the latest, even when the caller
  // allows 100.
  EXPECT_EQ(text, std::string(48, 'w'));
  EXPECT_EQ(FormatCalItemColumn(item, text, 10, kColumnText), 1);
  EXPECT_EQ(text, std::string(10, 'w'));
  EXPECT_EQ(FormatCalItemColumn(item, text, 10, kColumnFirstDate), 0);
  EXPECT_EQ(FormatCalItemColumn(item, text, 10, 999), 0);
  // Emptying text 1 empties the slot; an item with a flag word reports it.
  CalItem back;
  GetCalItem(back, 95, day, kRecordWords | kRecordText1 | kRecordText2);
  back.text1.clear();
  EXPECT_EQ(PutCalItem(back, 95, day, kRecordText1, false), 0);
  EXPECT_EQ(day, EmptyDay());
  EXPECT_EQ(GetCalItem(back, 96, day, kRecordText1), kStoreFileError);
}

TEST(PlannerRecords, FieldWalksNeverSplitDoubleByteCharacters) {
  // Five fields are asked for and only two exist, so the offset stops at the end of the text, 4.
  EXPECT_EQ(FieldOffset("a\tb\t", 5, '\t'), 4u);
  EXPECT_EQ(SkipFields("a\tb\tc", 1, '\t'), "b\tc");
  std::string block = "x\ty\t";
  // A block with fewer fields than the number to keep, two against twelve here, comes out as
  // twelve empty fields, x and y included. The next case has enough fields: it keeps two and is
  // filled up to twelve.
  TruncateBlockFields(block, 12);
  EXPECT_EQ(block, std::string(12, '\t'));
  block = "a\tb\tc\t";
  TruncateBlockFields(block, 2);
  EXPECT_EQ(block, "a\tb\t" + std::string(10, '\t'));
  ASSERT_TRUE(sys::SetActiveCodePage(932));
  // In code page 932 the byte 0x81 leads a two-byte character, so the 0x09 after it is left alone.
  // Outside such a pair 0x7F is escaped and the tilde is stored as 0x10.
  EXPECT_EQ(StoredFieldText("\x81\x09z\x7f~"), "\x81\x09z\x1b" "D\x10") << "a trail byte is no separator";
  EXPECT_EQ(TextOfStoredField("\x81\x10z\x1b" "D\x10"), "\x81\x10z\x7f~");
  EXPECT_EQ(FieldOffset("\x81\x09" "a\tb", 1, '\t'), 4u);
  ASSERT_TRUE(sys::SetActiveCodePage(65001));
  // In UTF-8 a byte below 0x80 is always a character of its own, so the same 0x09 now counts as
  // the separator.
  EXPECT_EQ(FieldOffset("\x81\x09" "a\tb", 1, '\t'), 2u);
}

TEST(PlannerRecords, SettingsFileDates) {
  TempCalendar cal;
  TimeValue t = 0;
  EXPECT_EQ(ParseDateForIni("3/7/98", t, 1), 1);
  EXPECT_EQ(t, Noon(1998, 3, 7) - 12 * 3600);
  // A two-digit year is taken as 19xx for 98, but 01 is refused and has to be written in full.
  EXPECT_EQ(ParseDateForIni("3/7/01", t, 1), 0);
  EXPECT_EQ(ParseDateForIni("3/7/2001", t, 1), 1);
  EXPECT_EQ(t, Noon(2001, 3, 7) - 12 * 3600);
  // The last argument gives the order of the parts: 1 is month, day, year; 2 is day, month, year;
  // 3 is year, month, day. Another value, such as 4 below, is refused.
  EXPECT_EQ(ParseDateForIni("2029/12/31", t, 3), 1);
  EXPECT_EQ(ParseDateForIni("31/12/2029", t, 2), 1);
  for (const char* bad : {"13/1/2001", "1/32/2001", "1/1/2030", "1/1979", "1/2001/1", "a/1/2001", "1/1/200"})
    EXPECT_EQ(ParseDateForIni(bad, t, 1), 0) << bad;
  EXPECT_EQ(ParseDateForIni("1/1/2001", t, 4), 0);
  for (int year : {1980, 1999, 2006, 2029}) {
    std::string text = FormatDateForIni(Noon(year, 10, 9));
    EXPECT_LE(text.size(), 10u);
    ASSERT_EQ(ParseDateForIni(text, t, 1), 1) << text;
    EXPECT_EQ(t, Noon(year, 10, 9) - 12 * 3600);
  }
  // Thirty days on would fall in January 2030, past the last supported year, so the result is held
  // at the last second of 2029.
  EXPECT_EQ(AddDaysToTime(Noon(2029, 12, 20), 30), Noon(2029, 12, 31) + 12 * 3600 - 1);
  EXPECT_EQ(AddDaysToTime(Noon(2003, 2, 27), 2), Noon(2003, 3, 1));
  EXPECT_EQ(LastOfMonth(Noon(2004, 2, 10)), Noon(2004, 2, 29));
  EXPECT_EQ(FirstOfMonth(Noon(2004, 2, 10)), Noon(2004, 2, 1));
  EXPECT_EQ(AddMonthsToTime(Noon(2004, 11, 10), 3), Noon(2005, 2, 10));
  // December 2026 begins on a Tuesday, so its first Monday, weekday 1, is the 7th.
  EXPECT_EQ(FirstWeekdayInMonth(Noon(2026, 12, 16), 1), Noon(2026, 12, 7));
  EXPECT_TRUE(IsTodayDate(126, 11, 16, Noon(2026, 12, 16)));
  EXPECT_FALSE(IsTodayDate(126, 11, 17, Noon(2026, 12, 16)));
}

}  // namespace
