/*
 * Turns a schedule day into its stored bytes and back, and writes and reads the older event form
 * without a body. Writing goes from day to slot to event to body, each level appending to one
 * string, and reading goes down the same levels through one ByteReader. The length functions
 * mirror the writers field by field; two of their results are stored in the record, so a layout
 * change must touch writer, reader and length together. A failed read at any level makes the whole
 * day parse as damaged.
 */
#include "engine/DayRecordCodec.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineTrace.h"
#include "platform/maker/KTime.h"
#include "platform/sys/LittleEndian.h"
#include "store/FieldText.h"

using namespace engine;

// ---- reading primitives ----

bool ByteReader::Skip(std::size_t n) {
  // The damaged test is needed beside the size test: after Fail nothing remains, yet a request for
  // 0 bytes would still pass the size test.
  if (damaged_ || Remaining() < n) {
    Fail();
    return false;
  }
  p_ += n;
  return true;
}

bool ByteReader::GetInt32(std::uint32_t* value) {
  if (damaged_ || Remaining() < 4) {
    Fail();
    return false;
  }
  *value = sys::LoadU32(p_);
  p_ += 4;
  return true;
}

bool ByteReader::GetByte(std::uint8_t* value) {
  if (damaged_ || Remaining() < 1) {
    Fail();
    return false;
  }
  *value = *p_++;
  return true;
}

bool ByteReader::GetBytes(void* out, std::size_t n) {
  if (damaged_ || Remaining() < n) {
    Fail();
    return false;
  }
  std::memcpy(out, p_, n);
  p_ += n;
  return true;
}

// A true result with no text means that none was stored. A presence byte other than 0 or 1 is
// damage.
bool ByteReader::GetCountedText(std::optional<std::string>* text) {
  text->reset();
  std::uint8_t present = 0;
  if (!GetByte(&present)) return false;
  if (present == 0) return true;
  if (present != 1) {
    Fail();
    return false;
  }
  std::uint32_t n = 0;
  if (!GetInt32(&n)) return false;
  // The length comes from the input, so it is checked before any memory is taken or read for it.
  if (n > Remaining()) {
    Fail();
    return false;
  }
  text->emplace(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return true;
}

bool ByteReader::GetTextUntil(char delimiter, std::string* text) {
  text->clear();
  // The delimiter is left in place and a NUL stops the run as well, so the caller has to Peek to
  // learn which of the two ended it.
  const std::uint8_t* q = p_;
  while (q < end_ && *q != static_cast<std::uint8_t>(delimiter) && *q != 0) ++q;
  if (q >= end_) {
    Fail();
    return false;
  }
  text->assign(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(q - p_));
  p_ = q;
  return !damaged_;
}

// ---- writing primitives ----

void PutInt32(std::string& out, std::uint32_t v) {
  // The low byte goes first whatever the machine's own order: kBodyEndMark, 0xFFFEEFFF, is written
  // as FF EF FE FF.
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  out.append(bytes, 4);
}

void PutCountedText(std::string& out, const std::optional<std::string>& text) {
  // No text and an empty text stay different: none takes the single byte 0, an empty one takes
  // byte 1 and a length of 0.
  if (!text) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  PutInt32(out, static_cast<std::uint32_t>(text->size()));
  out += *text;
}

namespace {

// The 5 is the presence byte and the four-byte length, so "abc" takes 8 bytes and no text takes 1.
std::size_t CountedTextLength(const std::optional<std::string>& text) { return text ? 5 + text->size() : 1; }

std::size_t SubRecordLength(const EventSubRecord* sub) {
  // The 12 is the trailing words of the sub-record. One with neither text takes 1 + 1 + 1 + 12 =
  // 15 bytes.
  return sub ? 1 + CountedTextLength(sub->first) + CountedTextLength(sub->second) + 12 : 1;
}

std::size_t ArrayLength(const EventSubRecordArray* array) {
  if (!array) return 1;
  // Presence byte, length and count make 9, the whole size of an array without records.
  std::size_t n = 9;
  for (const auto& r : array->records) n += SubRecordLength(&r);
  return n;
}

void WriteSubRecord(std::string& out, const EventSubRecord* sub) {
  if (!sub) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  PutCountedText(out, sub->first);
  PutCountedText(out, sub->second);
  for (std::uint32_t w : sub->words) PutInt32(out, w);
}

void WriteSubRecordArray(std::string& out, const EventSubRecordArray* array) {
  if (!array) {
    out.push_back('\0');
    return;
  }
  out.push_back('\1');
  // The stored length covers the array from its presence byte on, so an empty array stores 9.
  PutInt32(out, static_cast<std::uint32_t>(ArrayLength(array)));
  PutInt32(out, static_cast<std::uint32_t>(array->records.size()));
  for (const auto& r : array->records) WriteSubRecord(out, &r);
}

bool ReadSubRecord(ByteReader& in, std::unique_ptr<EventSubRecord>* sub) {
  sub->reset();
  std::uint8_t present = 0;
  if (!in.GetByte(&present)) return false;
  if (present == 0) return true;
  if (present != 1) {
    in.Fail();
    return false;
  }
  auto record = std::make_unique<EventSubRecord>();
  if (!in.GetCountedText(&record->first) || !in.GetCountedText(&record->second)) return false;
  for (std::uint32_t& w : record->words)
    if (!in.GetInt32(&w)) return false;
  *sub = std::move(record);
  return true;
}

bool ReadSubRecordArray(ByteReader& in, std::unique_ptr<EventSubRecordArray>* array) {
  array->reset();
  std::uint8_t present = 0;
  if (!in.GetByte(&present)) return false;
  if (present == 0) return true;
  // The length is read to get past it and not used; the count steers the loop.
  std::uint32_t length = 0, count = 0;
  if (present != 1 || !in.Skip(0) || !in.GetInt32(&length) || !in.GetInt32(&count)) {
    in.Fail();
    return false;
  }
  // Each record takes at least one byte: a count beyond what remains is damage, not a request
  // for memory.
  if (count > in.Remaining()) {
    in.Fail();
    return false;
  }
  auto result = std::make_unique<EventSubRecordArray>();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<EventSubRecord> sub;
    if (!ReadSubRecord(in, &sub)) return false;
    // An entry stored as absent becomes a default record, so the entries after it keep their
    // index. Written again, it is a present record.
    result->records.push_back(sub ? std::move(*sub) : EventSubRecord{});
  }
  *array = std::move(result);
  return true;
}

}  // namespace

// ---- lengths ----

std::size_t EventBodyLength(const SlotEventBody& body) {
  // The 44 is eleven four-byte fields: two marks, the length, two id words, start, end, stamp,
  // reserved, flags and zone id. A body without text, sub-record or array adds three presence
  // bytes and comes to 47.
  return 44 + CountedTextLength(body.text) + SubRecordLength(body.sub.get()) + ArrayLength(body.array.get());
}

std::size_t SlotEventLength(const SlotEvent& event) {
  // The 9 is the range word, the flags word and the separator between subject and note.
  return (event.body ? EventBodyLength(*event.body) : 0) + store::StoredFieldTextLength(event.subject) +
         store::StoredFieldTextLength(event.note) + 9;
}

std::size_t DaySlotLength(const DaySlot* slot) {
  if (!slot || slot->IsEmpty()) return 1;
  // Three '~' and the closing TAB are written even where a position has no event.
  std::size_t n = 4;
  for (const SlotEvent* e : slot->events)
    if (e) n += SlotEventLength(*e);
  return n;
}

std::size_t OneDayLength(const OneDayEvent& day) {
  // The 4 is the day mark. A day with no events comes to 4 + 96 = 100 bytes, one TAB for each
  // slot.
  std::size_t n = 4;
  for (int s = 0; s < 96; ++s) n += DaySlotLength(day.SlotAt(s));
  return n;
}

// ---- writing ----

void SerializeEventBody(std::string& out, const SlotEventBody& body) {
  // The order here must match ReadEventBody. The body's alarmSound and previousStart are not
  // written; reading derives them from the event's flags and from start.
  PutInt32(out, kBodyMark);
  // Leaves out the mark, this field and the end mark, so the smallest body of 47 bytes stores 35.
  PutInt32(out, static_cast<std::uint32_t>(EventBodyLength(body) - 12));
  PutInt32(out, body.id.word0);
  PutInt32(out, body.id.word1);
  PutInt32(out, static_cast<std::uint32_t>(body.start));
  PutInt32(out, static_cast<std::uint32_t>(body.end));
  PutInt32(out, static_cast<std::uint32_t>(body.stamp));
  PutInt32(out, body.reserved);
  PutInt32(out, body.flags);
  PutCountedText(out, body.text);
  PutInt32(out, static_cast<std::uint32_t>(body.zoneId));
  WriteSubRecord(out, body.sub.get());
  WriteSubRecordArray(out, body.array.get());
  PutInt32(out, kBodyEndMark);
}

void SerializeSlotEvent(std::string& out, const SlotEvent& event) {
  // Without a body the range word comes first, and ReadEventBody tells the two forms apart by
  // looking for the body mark.
  if (event.body) SerializeEventBody(out, *event.body);
  PutInt32(out, event.range);
  PutInt32(out, event.flags);
  out += store::StoredFieldText(event.subject);
  out.push_back(kTextSeparator);
  out += store::StoredFieldText(event.note);
}

namespace {

// A slot field: a lone TAB, or each position's event (written by `write`) and '~', then TAB.
template <typename Write>
void SerializeSlotField(std::string& out, const DaySlot* slot, Write write) {
  if (!slot || slot->IsEmpty()) {
    out.push_back(kFieldEnd);
    return;
  }
  for (const SlotEvent* e : slot->events) {
    if (e) write(out, *e);
    // The '~' follows a position with no event too, which keeps later events in place: a slot with
    // just its second position filled is '~', the event, '~', '~', TAB.
    out.push_back(kPositionEnd);
  }
  out.push_back(kFieldEnd);
}

}  // namespace

void SerializeDaySlot(std::string& out, const DaySlot* slot) { SerializeSlotField(out, slot, SerializeSlotEvent); }

void SerializeOneDay(std::string& out, const OneDayEvent* day) {
  if (!day) return;
  out.reserve(out.size() + OneDayLength(*day));
  PutInt32(out, kDayMark);
  for (int s = 0; s < 96; ++s) SerializeDaySlot(out, day->SlotAt(s));
}

std::string SerializeOneDay(const OneDayEvent& day) {
  std::string out;
  SerializeOneDay(out, &day);
  return out;
}

// ---- reading ----

bool ReadEventBody(ByteReader& in, SlotEventBody* body) {
  std::uint32_t mark = 0;
  if (in.Remaining() < 4) {
    in.Fail();
    return false;
  }
  in.GetInt32(&mark);
  if (mark != kBodyMark) {
    // An event stored without a body: a default one, its times 0 until the day gives them.
    in.StepBack(4);
    // The bytes just read belong to the range word, hence the step back. The id is made anew on
    // each read, so it does not identify such an event from one load to the next.
    body->id = NewEventId();
    CurrentTimeValue(&body->stamp);
    body->zoneId = GetHomeZoneId();
    body->start = body->end = body->previousStart = 0;
    return true;
  }
  std::uint32_t length = 0, w = 0;
  if (!in.GetInt32(&length)) return false;
  // The length field counts what follows it less the 4 bytes of the end mark... readers skip it,
  // but it can never exceed what remains.
  if (length > in.Remaining()) {
    in.Fail();
    return false;
  }
  if (!in.GetInt32(&body->id.word0) || !in.GetInt32(&body->id.word1)) return false;
  // Times and zone id are signed but stored as unsigned words, so each passes through w and a
  // cast.
  if (!in.GetInt32(&w)) return false;
  body->start = static_cast<TimeValue>(w);
  if (!in.GetInt32(&w)) return false;
  body->end = static_cast<TimeValue>(w);
  if (!in.GetInt32(&w)) return false;
  body->stamp = static_cast<TimeValue>(w);
  if (!in.GetInt32(&body->reserved) || !in.GetInt32(&body->flags)) return false;
  if (!in.GetCountedText(&body->text)) return false;
  if (!in.GetInt32(&w)) return false;
  body->zoneId = static_cast<std::int32_t>(w);
  if (!ReadSubRecord(in, &body->sub) || !ReadSubRecordArray(in, &body->array)) return false;
  if (!in.Skip(4)) return false;  // end mark
  // The event has not been moved since it was read, so its previous start equals its start.
  body->previousStart = body->start;
  return true;
}

bool ReadSlotEvent(ByteReader& in, std::unique_ptr<SlotEvent>* event) {
  event->reset();
  const int next = in.Peek();
  if (next < 0) {
    in.Fail();
    return false;
  }
  // Neither separator is consumed here; ReadOneSlot checks and skips them. True with no event
  // means an empty position, not a failure.
  if (next == kFieldEnd || next == kPositionEnd) return true;
  DiagTrace(0, "SlotEvent: Read");
  auto e = std::make_unique<SlotEvent>();
  e->body = std::make_unique<SlotEventBody>(nullptr);
  if (!ReadEventBody(in, e->body.get())) return false;
  if (!in.GetInt32(&e->range) || !in.GetInt32(&e->flags)) return false;
  if (!in.GetTextUntil(kTextSeparator, &e->subject)) return false;
  if (in.Peek() != kTextSeparator) {  // a NUL where DEL belongs
    in.Fail();
    return false;
  }
  in.Skip(1);
  // A NUL also ends the note and gives true here. ReadOneSlot then finds no '~' and reports the
  // damage.
  if (!in.GetTextUntil(kPositionEnd, &e->note)) return false;
  // Decoding waits until the fields are split, because the text as given may itself hold a TAB,
  // '~' or DEL.
  e->subject = store::TextOfStoredField(e->subject);
  e->note = store::TextOfStoredField(e->note);
  if (e->body->alarmSound == 0) e->body->alarmSound = static_cast<std::int32_t>((e->flags & kFlagAlarmSoundMask) >> 8);
  *event = std::move(e);
  return true;
}

bool ReadOneSlot(ByteReader& in, OneDayEvent& day, int slot) {
  DiagTrace(0, "OneSlot: Inside Read function");
  const int next = in.Peek();
  if (next < 0) {
    in.Fail();
    return false;
  }
  if (next == kFieldEnd) return in.Skip(1);
  // The slot is made once something is known to be stored in it, so a lone TAB adds no slot to the
  // day.
  DaySlot& record = day.MakeSlot(slot);
  for (int p = 0; p < 3; ++p) {
    std::unique_ptr<SlotEvent> event;
    if (!ReadSlotEvent(in, &event)) return false;
    // Events read before a later failure already belong to the day, and go with it when
    // ParseOneDay drops that day.
    record.events[p] = event.release();  // the stored day owns its events
    if (in.Peek() != kPositionEnd) {
      in.Fail();
      return false;
    }
    in.Skip(1);
  }
  if (in.Peek() != kFieldEnd) {
    in.Fail();
    return false;
  }
  return in.Skip(1);
}

int ParseOneDay(std::string_view record, std::unique_ptr<OneDayEvent>* day) {
  auto result = std::make_unique<OneDayEvent>();
  ByteReader in(record);
  std::uint32_t mark = 0;
  // The comma expression loads the mark once four bytes are known to be there. An empty record
  // therefore takes this path and gives an empty day and 0, not damage.
  if (in.Remaining() < 4 || (in.GetInt32(&mark), mark != kDayMark)) {
    *day = std::move(result);
    return 0;
  }
  // The fields carry no slot number, so their order alone ties them to slots, and all 96 must be
  // present.
  for (int s = 0; s < 96; ++s) {
    if (!ReadOneSlot(in, *result, s)) {
      // A damaged record gives an empty day; what the store holds stays as it is.
      *day = std::make_unique<OneDayEvent>();
      return kDamagedRecord;
    }
  }
  // Filling the slots is not an edit, so the day is handed over as unmodified.
  result->SetModified(0);
  *day = std::move(result);
  return 1;
}

// ---- older single form ----

void SerializeSlotEventOld(std::string& out, const SlotEvent& event) {
  PutInt32(out, event.range);
  PutInt32(out, event.flags);
  out += store::StoredFieldText(event.subject);
  out.push_back(kTextSeparator);
  out += store::StoredFieldText(event.note);
}

std::size_t DaySlotOldLength(const DaySlot* slot) {
  if (!slot || slot->IsEmpty()) return 1;
  std::size_t n = 4;
  for (const SlotEvent* e : slot->events)
    if (e) n += store::StoredFieldTextLength(e->subject) + store::StoredFieldTextLength(e->note) + 9;
  return n;
}

// Shares the slot framing with the current form; just the event writer differs, so the body's id,
// times and texts are not in the output.
void SerializeDaySlotOld(std::string& out, const DaySlot* slot) { SerializeSlotField(out, slot, SerializeSlotEventOld); }

bool ReadSingleOld(ByteReader& in, std::unique_ptr<SlotEvent>* event) {
  event->reset();
  const int next = in.Peek();
  if (next < 0) {
    in.Fail();
    return false;
  }
  // A '~' does not count as the end here, unlike in ReadSlotEvent: this form holds one event
  // closed by a TAB, not three positions.
  if (next == kFieldEnd) return true;
  DiagTrace(0, "SlotEvent: ReadSingleOld");
  auto e = std::make_unique<SlotEvent>();
  if (!in.GetInt32(&e->range) || !in.GetInt32(&e->flags)) return false;
  if (!in.GetTextUntil(kTextSeparator, &e->subject)) return false;
  if (in.Peek() != kTextSeparator) {
    in.Fail();
    return false;
  }
  in.Skip(1);
  // The TAB stays unread, so a caller going through a list has to skip it before the next event.
  if (!in.GetTextUntil(kFieldEnd, &e->note)) return false;
  e->subject = store::TextOfStoredField(e->subject);
  e->note = store::TextOfStoredField(e->note);
  *event = std::move(e);
  return true;
}

int WriteDayTextBlocks(const OneDayEvent& day, DayTextBlocks& blocks) {
  for (int b = 0; b < 8; ++b) {
    std::size_t length = 0;
    // The first pass sums the lengths so that the block is reserved once. Block 2, for example,
    // covers slots 24 to 35.
    for (int s = 12 * b; s < 12 * b + 12; ++s) length += DaySlotOldLength(day.SlotAt(s));
    std::string& block = blocks[static_cast<std::size_t>(b)];
    block.clear();
    block.reserve(length);
    // Empty slots still write their TAB, so a block with no events holds twelve TABs and is not an
    // empty string.
    for (int s = 12 * b; s < 12 * b + 12; ++s) SerializeDaySlotOld(block, day.SlotAt(s));
  }
  return 1;
}
