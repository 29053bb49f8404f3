/*
 * Checks the byte form of a day of events: SerializeOneDay writes it, ParseOneDay reads it back,
 * and bytes are compared at fixed offsets. A record is a four-byte mark and 96 slots, each closed
 * by a TAB; a slot in use has three positions, each closed by a tilde. An event is a framed body,
 * two packed words, the subject, a DEL and the note, while the older form has no body. The last
 * test feeds damaged records to the same reader.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/DayRecordCodec.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine_test::Utc;

class SlotSerialization : public engine_test::EngineTest {};

// Reads the lowest byte first, whatever the machine's byte order. Each char goes through uint8_t
// because a negative char would spread its sign over the higher bytes. The caller must make sure
// that at + 3 lies inside the string.
std::uint32_t Word(const std::string& s, std::size_t at) {
  return static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8) |
         (static_cast<std::uint8_t>(s[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}

std::unique_ptr<SlotEvent> MakeEvent(TimeValue start, TimeValue end, std::string subject, std::string note) {
  return std::make_unique<SlotEvent>(start, end, std::move(subject), std::move(note));
}

TEST_F(SlotSerialization, EmptyDayIsTheMarkAndNinetySixTabs) {
  OneDayEvent day;
  const std::string record = SerializeOneDay(day);
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(OneDayLength(day), 100u);
  EXPECT_EQ(Word(record, 0), 0xFFEFEFFFu);
  EXPECT_EQ(record.substr(4), std::string(96, '\t'));
  std::unique_ptr<OneDayEvent> back;
  EXPECT_EQ(ParseOneDay(record, &back), 1);
  EXPECT_EQ(back->IsEmptyDay(), 1);
}

TEST_F(SlotSerialization, EmptyBodyIsFortySevenBytesWithLengthThirtyFive) {
  SlotEventBody body(Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 11));
  std::string out;
  SerializeEventBody(out, body);
  ASSERT_EQ(out.size(), 47u);
  EXPECT_EQ(EventBodyLength(body), 47u);
  EXPECT_EQ(Word(out, 0), 0xFFFEFEFFu);
  // The length counts neither the marks nor itself: 47 bytes less 4 for each mark and 4 for this
  // word leave 35.
  EXPECT_EQ(Word(out, 4), 35u);
  EXPECT_EQ(Word(out, 8), body.id.word0);
  EXPECT_EQ(Word(out, 12), body.id.word1);
  EXPECT_EQ(static_cast<TimeValue>(Word(out, 16)), Utc(2021, 5, 3, 10));
  EXPECT_EQ(static_cast<TimeValue>(Word(out, 20)), Utc(2021, 5, 3, 11));
  EXPECT_EQ(out[36], '\0');  // no text
  EXPECT_EQ(out[41], '\0');  // no sub-record
  EXPECT_EQ(out[42], '\0');  // no array
  EXPECT_EQ(Word(out, 43), 0xFFFEEFFFu);
}

TEST_F(SlotSerialization, EventsInAllThreePositionsRoundTripByteForByte) {
  OneDayEvent day(Utc(2021, 5, 3, 10));
  // All three start within slot 40, 10:00 to 10:15, and so fill its three positions in the order
  // they are added. Slots 41 to 47 get counts alone, since the longest event ends at 12:00.
  auto a = MakeEvent(Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 11), "Dentist", "Bring card");
  auto b = MakeEvent(Utc(2021, 5, 3, 10, 5), Utc(2021, 5, 3, 10, 30), "", "note only");
  auto c = MakeEvent(Utc(2021, 5, 3, 10, 10), Utc(2021, 5, 3, 12), "Lunch", "");
  c->body->text = "short";
  c->body->sub = std::make_unique<EventSubRecord>();
  c->body->sub->first = "first";
  c->body->sub->words[2] = 7;
  c->body->array = std::make_unique<EventSubRecordArray>();
  c->body->array->records.resize(2);
  c->body->array->records[1].second = std::string();
  c->body->flags = kBodyLockMark | (2u << 24);
  c->body->reserved = 0x12345678;
  for (auto* e : {a.release(), b.release(), c.release()}) ASSERT_EQ(day.AddEvent(e), 1);
  const std::string record = SerializeOneDay(day);
  EXPECT_EQ(record.size(), OneDayLength(day));

  std::unique_ptr<OneDayEvent> back;
  ASSERT_EQ(ParseOneDay(record, &back), 1);
  const DaySlot* slot = back->SlotAt(40);
  ASSERT_NE(slot, nullptr);
  for (int p = 0; p < 3; ++p) ASSERT_NE(slot->events[p], nullptr) << p;
  EXPECT_EQ(slot->count, 0) << "counts are not stored";
  EXPECT_EQ(slot->events[0]->Subject(), "Dentist");
  EXPECT_EQ(slot->events[1]->Note(), "note only");
  EXPECT_EQ(slot->events[2]->body->text, std::optional<std::string>("short"));
  EXPECT_EQ(slot->events[2]->IsLocked(), 1);
  // Cover counts are not stored: the slots that only counted the events come back as lone TABs.
  std::string expected = record;
  // Slot 40 is left alone: its last event ends in DEL, one tilde and TAB, which does not match
  // three tildes.
  for (std::size_t at; (at = expected.find("~~~\t")) != std::string::npos;) expected.replace(at, 4, "\t");
  const std::string again = SerializeOneDay(*back);
  EXPECT_EQ(again, expected);
  std::unique_ptr<OneDayEvent> third;
  ASSERT_EQ(ParseOneDay(again, &third), 1);
  EXPECT_EQ(SerializeOneDay(*third), again);
}

TEST_F(SlotSerialization, SlotFramingCases) {
  OneDayEvent day(Utc(2021, 5, 3, 10));
  day.IncrementEventsCount(10, 10, 2);  // a count alone
  auto e = MakeEvent(Utc(2021, 5, 3, 5), Utc(2021, 5, 3, 5, 10), "", "");
  SlotEvent* raw = e.release();
  day.MakeSlot(20).events[2] = raw;  // third position only
  const std::string record = SerializeOneDay(day);
  std::size_t at = 4 + 10;  // slots 0-9 are lone TABs
  EXPECT_EQ(record.substr(at, 4), "~~~\t");
  std::unique_ptr<OneDayEvent> back;
  ASSERT_EQ(ParseOneDay(record, &back), 1);
  ASSERT_NE(back->SlotAt(10), nullptr);
  EXPECT_FALSE(back->SlotAt(10)->HasEvents());
  EXPECT_EQ(back->SlotAt(10)->count, 0);
  const DaySlot* third = back->SlotAt(20);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->events[0], nullptr);
  EXPECT_EQ(third->events[1], nullptr);
  ASSERT_NE(third->events[2], nullptr);
  // An event with neither subject nor note: body, two words, DEL, then the slot's '~'.
  const std::size_t slot20 = 4 + 10 + 4 + 9;
  EXPECT_EQ(record.substr(slot20, 2), "~~");
  const std::size_t eventEnd = slot20 + 2 + 47 + 8;
  EXPECT_EQ(record.substr(eventEnd, 3), "\x7F~\t");
}

TEST_F(SlotSerialization, OlderEventFormGetsADefaultBodyAndTrailingBytesAreIgnored) {
  std::string record;
  PutInt32(record, kDayMark);
  PutInt32(record, 0x8A808980u);  // 10:00 to 09:10? no: start hour 10 minute 0, end 9:0
  record.resize(4);
  // Each byte has 0x80 added, so 0x8A is 10 and 0x80 is 0. Such bytes can never be mistaken for
  // the TAB, tilde or DEL that frame the texts.
  PutInt32(record, 0x8A808B80u);  // 10:00 to 11:00
  PutInt32(record, 0x80808080u | kFlagHasSubject);
  record += "Old\x7Fnote~~~\t";
  record += std::string(95, '\t');
  record += "trailing junk";
  std::unique_ptr<OneDayEvent> day;
  ASSERT_EQ(ParseOneDay(record, &day), 1);
  SlotEvent* e = nullptr;
  ASSERT_EQ(day->GetEventAt(&e, 0, 0), 1);
  ASSERT_NE(e->body, nullptr);
  // The packed 10:00 to 11:00 is not turned into times, so with its default body the event is
  // timeless.
  EXPECT_EQ(e->Start(), 0);
  EXPECT_EQ(e->End(), 0);
  EXPECT_EQ(e->IsTimeless(), 1);
  EXPECT_EQ(e->Subject(), "Old");
  EXPECT_EQ(e->Note(), "note");
}

TEST_F(SlotSerialization, RecordWithoutDayMarkIsAnEmptyDay) {
  std::unique_ptr<OneDayEvent> day;
  // The string is longer than an empty day's 100 bytes, so the missing mark decides. The caller
  // still gets a day, not null.
  EXPECT_EQ(ParseOneDay(std::string(120, '\t'), &day), 0);
  EXPECT_EQ(day->IsEmptyDay(), 1);
}

TEST_F(SlotSerialization, TextBlocksHoldTwelveSlotsEachInTheOlderForm) {
  OneDayEvent day(Utc(2021, 5, 3, 10));
  auto e = MakeEvent(Utc(2021, 5, 3, 10), Utc(2021, 5, 3, 11), "Meet", "Room 4");
  ASSERT_EQ(day.AddEvent(e.release()), 1);
  DayTextBlocks blocks;
  ASSERT_EQ(WriteDayTextBlocks(day, blocks), 1);
  EXPECT_EQ(blocks[0], std::string(12, '\t'));
  // Slots 36-39 and 44-47 empty, 40 the event, 41-43 counted only.
  const std::string slot40 = std::string("\x80\x8B\x80\x8A\xE0\x80\x80\x80", 8) + "Meet\x7FRoom 4~~~\t";
  // Slot 40 falls in block 3, as 40 / 12 = 3, and is the fifth slot there. Its first word, lowest
  // byte first, is 0x8A808B80, 10:00 to 11:00.
  EXPECT_EQ(blocks[3], std::string(4, '\t') + slot40 + "~~~\t~~~\t~~~\t" + std::string(4, '\t'));
  ByteReader in(std::string_view(blocks[3]).substr(4));
  std::unique_ptr<SlotEvent> back;
  ASSERT_TRUE(ReadSingleOld(in, &back));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Subject(), "Meet");
  // Reading a single event stops at the TAB, not at a tilde, so the slot's three tildes end up in
  // the note.
  EXPECT_EQ(back->Note(), "Room 4~~~");
}

// Thousands of damaged records: cut, flipped, with lengths and counts made huge. The reader must
// answer every one without reading outside the record.
TEST_F(SlotSerialization, DamagedRecordsNeverCrashTheReader) {
  OneDayEvent day(Utc(2021, 5, 3, 10));
  for (int i = 0; i < 6; ++i) {
    auto e = MakeEvent(Utc(2021, 5, 3, 3 * i), Utc(2021, 5, 3, 3 * i + 1), "Subject " + std::to_string(i), "Note");
    if (i % 2) {
      e->body->sub = std::make_unique<EventSubRecord>();
      e->body->sub->first = "x";
      e->body->array = std::make_unique<EventSubRecordArray>();
      e->body->array->records.resize(3);
    }
    ASSERT_EQ(day.AddEvent(e.release()), 1);
  }
  const std::string sound = SerializeOneDay(day);
  std::mt19937 random(12345);
  int damaged = 0, read = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string record = sound;
    const int kind = round % 4;
    if (kind == 0) {
      record.resize(random() % record.size());
    } else if (kind == 1) {
      for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k) record[random() % record.size()] = static_cast<char>(random());
    } else if (kind == 2) {
      // Starting past the day mark lets the four 0xFF bytes turn a length or count into 0xFFFFFFFF
      // without losing the mark. The largest start is size - 5, which keeps all four inside the
      // record.
      const std::size_t at = 4 + random() % (record.size() - 8);
      for (int b = 0; b < 4; ++b) record[at + static_cast<std::size_t>(b)] = '\xFF';
    } else {
      std::uniform_int_distribution<int> byte(0, 255);
      record.resize(4 + random() % 400);
      for (std::size_t i = 4; i < record.size(); ++i) record[i] = static_cast<char>(byte(random));
    }
    std::unique_ptr<OneDayEvent> parsed;
    const int r = ParseOneDay(record, &parsed);
    ASSERT_NE(parsed, nullptr);
    if (r == kDamagedRecord) {
      ++damaged;
      EXPECT_EQ(parsed->IsEmptyDay(), 1);
    } else {
      // A record that lost its mark returns 0 and counts as read, with an empty day. The bound,
      // 100 bytes plus twice the record's size, shows that a corrupt count did not inflate the
      // day.
      ++read;
      EXPECT_LE(OneDayLength(*parsed), 4 + 96 + record.size() * 2);
    }
  }
  // Each kind of damage gets 1000 rounds, so more than one kind must have been recognised.
  EXPECT_GT(damaged, 1000);
  EXPECT_GT(read, 0);
}

}  // namespace
