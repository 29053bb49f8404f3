// The store classes' binary texts, event records, day slots and day lists, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "store/PeriodRecords.h"
#include "store/StoreDayList.h"
#include "store/StoreEvent.h"
#include "store/StoreTime.h"
#include "store/StoredText.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace store;

// The pointer borrows the string's buffer, so the string must outlive it and stay unchanged;
// callers pass the size separately.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Works for any type with AppendTo. The output starts empty, so the result is exactly what that
// object appends.
std::string Form(const auto& object) {
  std::string out;
  object.AppendTo(out);
  return out;
}

// The event lasts 30 minutes on 2 March 2026. Creating it also draws a new id, so two events with
// equal arguments still differ in bytes.
StoreEvent EventAt(int hour, int minute, const std::string& subject = "") {
  StoreEvent e;
  e.body.start = StoreTime(2026, 3, 2, hour, minute, 0).Value();
  e.body.end = e.body.start + 1800;
  e.entry.subject = subject;
  return e;
}

TEST(StoreStoredText, EmptyAndShortTextsHaveTheirStoredForms) {
  EXPECT_EQ(Form(StoredText()), std::string(1, '\0'));
  const std::string abc = Form(StoredText("abc"));
  // A presence byte of 1, a four-byte length with the low byte first, then the characters: 1 + 4 +
  // 3 = 8. The explicit size keeps the zeros inside the literal.
  EXPECT_EQ(abc, std::string("\1\3\0\0\0abc", 8));
  StoredText back;
  std::size_t used = 0;
  EXPECT_EQ(back.Read(Bytes(abc), abc.size(), &used), 0);
  EXPECT_EQ(back.Text(), "abc");
  EXPECT_EQ(used, 8u);
}

TEST(StoreStoredText, ALengthPastTheEndOrABadPresenceByteIsRefused) {
  StoredText t;
  std::size_t used = 0;
  // The length claims 9 characters where 3 remain, so the reader has to check it against the bytes
  // left.
  const std::string longer("\1\x09\0\0\0abc", 8);
  EXPECT_EQ(t.Read(Bytes(longer), longer.size(), &used), kMalformedBlock);
  // The presence byte is 0 or 1; 2 is refused before any length is looked at, as none follows
  // here.
  const std::string two("\2", 1);
  EXPECT_EQ(t.Read(Bytes(two), two.size(), &used), kMalformedBlock);
}

TEST(StoreStoredText, AnEmptyPairIsOneZeroByteAndReadsBackWithZeroWords) {
  // The short form has no room for words, so 5, 6 and 7 are lost on writing.
  const TextPair pair("", "", 5, 6, 7);
  const std::string bytes = Form(pair);
  EXPECT_EQ(bytes, std::string(1, '\0'));
  // Filled beforehand, so the checks show that reading a short form clears old texts and words.
  TextPair back("x", "y", 1, 2, 3);
  std::size_t used = 0;
  ASSERT_EQ(back.Read(Bytes(bytes), bytes.size(), &used), 0);
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(back.Word(0) + back.Word(1) + back.Word(2), 0u);
}

TEST(StoreStoredText, AListOfOnePairIsTwentySevenBytes) {
  TextPairList list;
  EXPECT_EQ(Form(list), std::string(1, '\0'));
  list.Append(TextPair("a", "b"));
  const std::string bytes = Form(list);
  // List mark, pair mark and two six-byte texts make 14, three zero words add 12, and a zero byte
  // ends the list: 27.
  const std::string expected = std::string("\1\1\1\1\0\0\0a\1\1\0\0\0b", 14) + std::string(12, '\0') + std::string(1, '\0');
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), 27u);
  EXPECT_EQ(list.Length(), 27u);
}

TEST(StoreStoredText, AnEmptyPairInsideAListSurvivesTheRoundTrip) {
  TextPairList list;
  list.Append(TextPair("a", "b", 1, 2, 3));
  // After the first pair a zero byte ends the list, so this pair can't be written in its one-byte
  // form: the reader would stop there with a count of 1.
  list.Append(TextPair("", "", 0, 0, 0));
  list.Append(TextPair("c", "", 4, 5, 6));
  const std::string bytes = Form(list);
  EXPECT_EQ(bytes.size(), list.Length());
  TextPairList back;
  std::size_t used = 0;
  ASSERT_EQ(back.Read(Bytes(bytes), bytes.size(), &used), 0);
  EXPECT_EQ(used, bytes.size());
  ASSERT_EQ(back.Count(), 3u);
  EXPECT_TRUE(back.At(1).IsEmpty());
  EXPECT_EQ(back.At(2).First(), "c");
  // The last word of the last pair would come out wrong if the empty pair before it took up the
  // wrong number of bytes.
  EXPECT_EQ(back.At(2).Word(2), 6u);
}

// The byte after the list mark belongs to a pair, so a zero there is an empty pair and not the
// end; the next zero is the end.
TEST(StoreStoredText, AListWhoseFirstPairIsInShortFormIsStillRead) {
  const std::string bytes("\1\0\0", 3);  // list, an empty pair in its short form, end
  TextPairList back;
  std::size_t used = 0;
  ASSERT_EQ(back.Read(Bytes(bytes), bytes.size(), &used), 0);
  EXPECT_EQ(back.Count(), 1u);
  EXPECT_EQ(used, 3u);
}

TEST(StoreEventRecord, ANewEventIsFiftySevenBytesWithLengthFieldThirtyFive) {
  planner_test::TempCalendar calendar;
  StoreEvent e;
  const std::string bytes = Form(e);
  ASSERT_EQ(bytes.size(), 57u);
  EXPECT_EQ(e.body.Length(), 47u);
  EXPECT_EQ(e.Length(), 57u);
  EXPECT_EQ(sys::LoadU32(bytes.data()), kStoreBodyMark);
  // The length field leaves out the mark, itself and the end mark, 4 bytes each: 47 - 12 = 35.
  EXPECT_EQ(sys::LoadU32(bytes.data() + 4), 35u);
  EXPECT_EQ(sys::LoadU32(bytes.data() + 43), kStoreBodyEndMark);
  // The entry part adds 10 bytes to the body's 47: eight of 0x80, then 0x7F and a tilde.
  EXPECT_EQ(bytes.substr(47, 8), std::string(8, '\x80'));
  EXPECT_EQ(bytes.substr(55), "\x7F~");
  StoreEvent back;
  std::size_t used = 0;
  ASSERT_EQ(back.Parse(Bytes(bytes), bytes.size(), &used), 0);
  EXPECT_EQ(used, 57u);
  // The parsed event was created with an id of its own, so equal bytes also show that Parse
  // replaced it.
  EXPECT_EQ(Form(back), bytes);
}

TEST(StoreEventRecord, NewEventsDrawFromOneCounter) {
  planner_test::TempCalendar calendar;
  StoreEvent a, b;
  // The counter is in the upper 16 bits. The mask keeps the difference at 1 even when it wraps
  // from 65535 to 0 between the two events.
  EXPECT_EQ(((b.body.idCounter >> 16) - (a.body.idCounter >> 16)) & 0xFFFF, 1u);
}

TEST(StoreEventRecord, TextsAndNoteRoundTrip) {
  planner_test::TempCalendar calendar;
  StoreEvent e;
  e.body.text.SetText("abc");
  e.entry.note = "x";
  e.body.list.Append(TextPair("p", "q", 1, 2, 3));
  const std::string bytes = Form(e);
  // An empty text and an empty list already take one byte each in the 47, so the 8-byte text adds
  // 7 and the 27-byte list adds 26.
  EXPECT_EQ(e.body.Length(), 47u + 7 + 26);
  StoreEvent back;
  std::size_t used = 0;
  ASSERT_EQ(back.Parse(Bytes(bytes), bytes.size(), &used), 0);
  // A note without a subject must not move into the subject's place.
  EXPECT_EQ(back.entry.subject, "");
  EXPECT_EQ(back.entry.note, "x");
  EXPECT_EQ(back.body.text.Text(), "abc");
  EXPECT_EQ(Form(back), bytes);
}

TEST(StoreEventRecord, DamagedFieldsGiveTheMalformedBlockCode) {
  planner_test::TempCalendar calendar;
  StoreEvent e;
  const std::string good = Form(e);
  struct Case { const char* name; std::size_t at; std::uint32_t word; };
  // Offsets into the 57-byte record of a new event. The word 0x100 sets bit 8, the lowest of the
  // flag bits that must be zero.
  const Case cases[] = {{"mark", 0, 0x12345678u}, {"flags bits 8-23", 32, 0x100u}, {"zone 2561", 37, 2561u},
                        {"end mark", 43, 0}};
  for (const auto& c : cases) {
    // A new copy each time, so that a case fails by its own damage and not by an earlier one.
    std::string bad = good;
    sys::StoreU32(bad.data() + c.at, c.word);
    StoreEvent back;
    std::size_t used = 0;
    EXPECT_EQ(back.Parse(Bytes(bad), bad.size(), &used), kMalformedBlock) << c.name;
  }
  std::string presence = good;
  // Offset 36 is a presence byte, just before the zone at 37.
  presence[36] = 2;
  StoreEvent back;
  std::size_t used = 0;
  EXPECT_EQ(back.Parse(Bytes(presence), presence.size(), &used), kMalformedBlock);
  // The bytes are good but the stated size ends inside the body, and Parse must go by the size.
  EXPECT_EQ(back.Parse(Bytes(good), 30, &used), kMalformedBlock);
}

// Slots count from 1 and a start is taken one minute late: 10:14 is minute 614, and 615 / 15 + 1 =
// 42, while 10:13 gives 41. At 23:59 the sum would be 97, so it is held at 96.
TEST(StoreEventRecord, SlotNumbersCountQuarterHoursAndStopAtNinetySix) {
  planner_test::TempCalendar calendar;
  EXPECT_EQ(EventAt(10, 14).EventSlotNumber(), 42);
  EXPECT_EQ(EventAt(10, 15).EventSlotNumber(), 42);
  EXPECT_EQ(EventAt(10, 13).EventSlotNumber(), 41);
  EXPECT_EQ(EventAt(0, 0).EventSlotNumber(), 1);
  EXPECT_EQ(EventAt(23, 45).EventSlotNumber(), 96);
  EXPECT_EQ(EventAt(23, 59).EventSlotNumber(), 96);
}

TEST(StoreEventRecord, DuplicatesAreCreatedWithinTwentySeconds) {
  planner_test::TempCalendar calendar;
  StoreEvent a = EventAt(9, 0, "s"), b = EventAt(9, 0, "s");
  // The limit is exclusive: with equal times and subject, 19 seconds apart is a duplicate and 20
  // is not.
  b.body.idTime = a.body.idTime + 19;
  EXPECT_EQ(a.IsDuplicateEvent(b), 1);
  b.body.idTime = a.body.idTime + 20;
  EXPECT_EQ(a.IsDuplicateEvent(b), 0);
  // Zero is refused as a creation time.
  EXPECT_EQ(a.SetBodyIdTime(0), -1);
}

TEST(StoreDaySlotList, ASlotWithOneEventIsItsTextTwoTildesAndATab) {
  planner_test::TempCalendar calendar;
  StoreEvent e = EventAt(9, 0);
  StoreDaySlot slot;
  ASSERT_EQ(slot.AddSlotEvent(&e), 0);
  std::string text;
  slot.AppendTo(text);
  // A slot has three places. Each empty one is a tilde and the tab closes the slot, so one event
  // adds 3 bytes to its own length.
  EXPECT_EQ(text, Form(e) + "~~\t");
  EXPECT_EQ(slot.SlotTextLength(), e.Length() + 3);
  StoreEvent f = EventAt(9, 0), g = EventAt(9, 0), h = EventAt(9, 0);
  slot.AddSlotEvent(&f);
  slot.AddSlotEvent(&g);
  // The fourth event is turned away and the three already held stay.
  EXPECT_EQ(slot.AddSlotEvent(&h), -1);
  EXPECT_EQ(slot.Count(), 3);
  StoreDaySlot later;
  later.AddSlotEvent(&e);
  later.ClearStoreDaySlot();
  // Slot numbers start at 1, so 0 marks a slot without a time. Before clearing it was 37, for
  // 09:00.
  EXPECT_EQ(later.FirstSlotIndex(), 0);
}

TEST(StoreDaySlotList, StoreTimesGiveTheirZoneFreeFields) {
  StoreTime t;
  SetStoreTimeValue(t, StoreTime(2026, 3, 2, 10, 15, 0).Value());
  TimeFields f;
  StoreTimeToFields(t, &f);
  EXPECT_EQ(f.tm_hour, 10);
  EXPECT_EQ(f.tm_min, 15);
  EXPECT_EQ(f.tm_mday, 2);
  // Weekdays count from Sunday as 0, and 2 March 2026 is a Monday.
  EXPECT_EQ(f.tm_wday, 1);
}

TEST(StoreDaySlotList, AnEmptyDayIsTheMarkAndNinetySixTabs) {
  StoreDayList day;
  const std::string text = day.DayText();
  // Four bytes of mark plus one tab for each of the 96 quarter hours.
  EXPECT_EQ(text.size(), 100u);
  EXPECT_EQ(day.DayListLength(), 100u);
  EXPECT_EQ(text.substr(4), std::string(96, '\t'));
  StoreDayList back;
  EXPECT_EQ(back.ParseDayList(Bytes(text), text.size()), 0);
  EXPECT_EQ(back.SlotCount(), 0u);
  // Without the mark the tabs alone are not accepted as a day.
  EXPECT_EQ(back.ParseDayList(Bytes(text) + 4, text.size() - 4), kMalformedBlock);
}

TEST(StoreDaySlotList, EventsAreLaidInAscendingSlotsAndRoundTrip) {
  planner_test::TempCalendar calendar;
  StoreEvent ten1 = EventAt(10, 0, "a"), ten2 = EventAt(10, 0, "b"), nine = EventAt(9, 0, "c"),
             ten3 = EventAt(10, 0, "d"), ten4 = EventAt(10, 0, "e");
  StoreDayList day;
  ASSERT_EQ(day.AddEventToDay(&ten1), 0);
  ASSERT_EQ(day.AddEventToDay(&ten2), 0);
  ASSERT_EQ(day.AddEventToDay(&nine), 0);
  ASSERT_EQ(day.AddEventToDay(&ten3), 0);
  // The 10:00 slot already has its three events, although the 09:00 event was added between them.
  EXPECT_EQ(day.AddEventToDay(&ten4), -1);
  EXPECT_EQ(day.FirstDaySlot()->FirstSlotIndex(), 37);
  // Continues from FirstDaySlot above, so the order of these two calls matters. Slots come by
  // time, not by order of adding.
  EXPECT_EQ(day.NextDaySlot()->FirstSlotIndex(), 41);
  const std::string text = day.DayText();
  const std::string nineText = Form(nine) + "~~\t";
  const std::string tenText = Form(ten1) + Form(ten2) + Form(ten3) + "\t";
  // 36 tabs stand for slots 1 to 36, three for 38 to 40 and 55 for 42 to 96. With the closing tabs
  // of the two filled slots that makes 96.
  EXPECT_EQ(text, text.substr(0, 4) + std::string(36, '\t') + nineText + std::string(3, '\t') + tenText +
                      std::string(55, '\t'));
  EXPECT_EQ(day.DayListLength(), text.size());
  StoreDayList back;
  ASSERT_EQ(back.ParseDayList(Bytes(text), text.size()), 0);
  EXPECT_EQ(back.SlotCount(), 2u);
  EXPECT_EQ(back.DayText(), text);
  // 31 + 28 + 2 = 61, counted from 1 for 1 January. The year below counts from 1900.
  EXPECT_EQ(back.DayListDayOfYear(), 61);
  EXPECT_EQ(back.DayListYear(), 126);
}

TEST(StoreDaySlotList, AnEventAtTheLastMinutesGoesToTheLastField) {
  planner_test::TempCalendar calendar;
  StoreEvent late = EventAt(23, 59);
  StoreDayList day;
  ASSERT_EQ(day.AddEventToDay(&late), 0);
  const std::string text = day.DayText();
  EXPECT_EQ(text.size(), day.DayListLength());
  // The event closes slot 96, so 95 empty slots come first and nothing may follow its own tab.
  EXPECT_EQ(text.substr(4, 95), std::string(95, '\t'));
  StoreDayList back;
  EXPECT_EQ(back.ParseDayList(Bytes(text), text.size()), 0);
}

TEST(StoreDaySlotList, ABadPositionStopsTheParseKeepingTheSlotsBefore) {
  planner_test::TempCalendar calendar;
  StoreEvent nine = EventAt(9, 0);
  StoreDayList day;
  day.AddEventToDay(&nine);
  std::string text = day.DayText();
  // Skips the mark, the 36 empty slots and the 09:00 slot with its 3 closing bytes, then two more
  // tabs, to reach slot 40.
  text[4 + 36 + nine.Length() + 3 + 2] = 'x';  // a field after the 09:00 slot
  StoreDayList back;
  EXPECT_EQ(back.ParseDayList(Bytes(text), text.size()), kMalformedBlock);
  // A failed parse doesn't empty the list, so a caller must look at the result and not at the slot
  // count.
  EXPECT_EQ(back.SlotCount(), 1u);
}

TEST(StorePeriodRecords, ConvertedHolidaysKeepFortyEightCharacters) {
  planner_test::TempCalendar calendar;
  // Byte i holds i + 1, so a value in the result tells its source: 7 came from offset 6 and 9 from
  // offset 8.
  std::uint8_t older[kOlderPeriodRecordSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (std::size_t i = 10; i < kOlderPeriodRecordSize; ++i) older[i] = 'h';
  PeriodRecord out{};
  ConvertOlderHoliday(older, out);
  // Reading up to the first zero checks both the 48 characters from offset 22 and that a zero
  // follows them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data() + 22)), std::string(48, 'h'));
  EXPECT_EQ(out[12], 1);
  EXPECT_EQ(out[18], 7);
  EXPECT_EQ(out[20], 9);
  ConvertOlderPeriod(older, out);
  EXPECT_EQ(sys::LoadU32(out.data() + 16), sys::LoadU32(older + 4));
  PeriodRecordList holidays(PeriodKind::Holiday), periods(PeriodKind::DatedPeriod);
  // Byte 12 tells the kinds apart, 1 for a holiday and 0 for a dated period, in new records as in
  // the converted holiday.
  EXPECT_EQ(holidays.AddNew()[12], 1);
  EXPECT_EQ(periods.AddNew()[12], 0);
}

}  // namespace
