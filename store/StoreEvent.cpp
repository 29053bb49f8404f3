/*
 * Turns timed events into their byte text and back, and compares and places them by time. Parsing
 * takes the body first and then the entry text from one shared reader, so each step starts where
 * the last one stopped, and the first fault ends it. Writing appends the same fields in the same
 * order, so a change to a Read needs the matching change in its AppendTo and Length.
 */
#include "store/StoreEvent.h"

#include <cstdlib>

#include "platform/maker/TimeSource.h"
#include "store/StoreEventCounter.h"
#include "store/StoreTime.h"
#include "store/StoreZone.h"

namespace store {

namespace {
bool IsFieldEnd(std::uint8_t b, bool subject) {
  return b == '~' || b == '\t' || (subject && b == 0x7F);
}

// Stops in front of the end byte and leaves it for the caller; running out of input also ends the
// text, without an error.
std::string ReadUpTo(ClassReader& in, bool subject) {
  std::string text;
  std::uint8_t b = 0;
  while (in.Peek(&b) && !IsFieldEnd(b, subject)) {
    text.push_back(static_cast<char>(b));
    in.Skip(1);
  }
  return text;
}
}  // namespace

int StoreEntryText::Read(ClassReader& in) {
  subject.clear();
  note.clear();
  std::uint8_t b = 0;
  // A TAB means the event has no entry text: range and flags keep their earlier values, and the
  // TAB stays unread.
  if (in.Peek(&b) && b == '\t') return 0;
  if (!in.U32(&range) || !in.U32(&flags)) return kMalformedBlock;
  subject = ReadUpTo(in, true);
  if (in.Peek(&b) && b == 0x7F) in.Skip(1);
  note = ReadUpTo(in, false);
  if (in.Peek(&b) && b == '~') in.Skip(1);
  return 0;
}

// Both texts go out unescaped, so neither may hold '~' or TAB, nor the subject a DEL, if they are
// to read back whole.
void StoreEntryText::AppendTo(std::string& out) const {
  AppendU32(out, range);
  AppendU32(out, flags);
  out += subject;
  out.push_back(kTextEnd);
  out += note;
  out.push_back(kEntryEnd);
}

StoreEventBody::StoreEventBody() {
  const TimeValue now = StoreCurrentTime(nullptr);
  idTime = static_cast<std::uint32_t>(now);
  // Counter in the high half, tick count in the low: counter 3 at tick 0x12345 gives 0x00032345.
  idCounter = (static_cast<std::uint32_t>(TakeEventCounter()) << 16) | (zn::TickCount() & 0xFFFFu);
  stamp = now;
  zoneId = HomeStoreZoneId();
}

int StoreEventBody::Read(ClassReader& in) {
  std::uint32_t mark = 0;
  if (!in.U32(&mark) || mark != kStoreBodyMark) return kMalformedBlock;
  std::uint32_t words[8];
  for (auto& w : words)
    if (!in.U32(&w)) return kMalformedBlock;
  lengthField = words[0];
  idTime = words[1];
  idCounter = words[2];
  start = static_cast<TimeValue>(words[3]);
  end = static_cast<TimeValue>(words[4]);
  stamp = static_cast<TimeValue>(words[5]);
  reserved = words[6];
  flags = words[7];
  if (flags & 0x00FFFF00u) return kMalformedBlock;
  if (text.Read(in)) return kMalformedBlock;
  std::uint32_t zone = 0;
  if (!in.U32(&zone)) return kMalformedBlock;
  zoneId = static_cast<std::int32_t>(zone);
  if (zoneId > kMaxStoreZoneId) return kMalformedBlock;
  if (sub.Read(in) || list.Read(in)) return kMalformedBlock;
  if (!in.U32(&mark) || mark != kStoreBodyEndMark) return kMalformedBlock;
  return 0;
}

void StoreEventBody::AppendTo(std::string& out) const {
  AppendU32(out, kStoreBodyMark);
  // The 12 bytes left out are the two marks and this length word.
  AppendU32(out, static_cast<std::uint32_t>(Length() - 12));
  AppendU32(out, idTime);
  AppendU32(out, idCounter);
  AppendU32(out, static_cast<std::uint32_t>(start));
  AppendU32(out, static_cast<std::uint32_t>(end));
  AppendU32(out, static_cast<std::uint32_t>(stamp));
  AppendU32(out, reserved);
  AppendU32(out, flags);
  text.AppendTo(out);
  AppendU32(out, static_cast<std::uint32_t>(zoneId));
  sub.AppendTo(out);
  list.AppendTo(out);
  AppendU32(out, kStoreBodyEndMark);
}

int StoreEvent::Parse(ClassReader& in) {
  if (const int r = body.Read(in)) return r;
  return entry.Read(in);
}

int StoreEvent::Parse(const std::uint8_t* text, std::size_t room, std::size_t* consumed) {
  ClassReader in(text, room);
  const int r = Parse(in);
  if (consumed) *consumed = in.Used();
  return r;
}

void StoreEvent::AppendTo(std::string& out) const {
  body.AppendTo(out);
  entry.AppendTo(out);
}

int StoreEvent::Write(std::uint8_t* out, std::size_t room) const {
  std::string bytes;
  AppendTo(bytes);
  return CopyOut(bytes, out, room);
}

int StoreEvent::IsDuplicateEvent(const StoreEvent& other) const {
  if (entry.subject != other.entry.subject || entry.note != other.entry.note) return 0;
  // Minutes since local midnight, so the date plays no part; two times that cannot be converted
  // both give -1 and match.
  auto hm = [](TimeValue t) {
    const TimeFields* f = StoreLocalTime(t);
    return f ? f->tm_hour * 60 + f->tm_min : -1;
  };
  if (hm(body.start) != hm(other.body.start) || hm(body.end) != hm(other.body.end)) return 0;
  // Widened to signed 64 bits because the unsigned difference would wrap when the other event is
  // newer. 19 seconds apart still matches, 20 does not.
  const std::int64_t gap = static_cast<std::int64_t>(body.idTime) - static_cast<std::int64_t>(other.body.idTime);
  return std::llabs(gap) < 20 ? 1 : 0;
}

int StoreEvent::EventSlotNumber() const {
  StoreTime t(static_cast<std::int32_t>(body.start));
  const TimeFields& f = t.StoreTimeFields();
  // 09:30 gives 1 + 36 + 31 / 15 = 39. The added minute moves 09:14 on to slot 38, and takes 23:59
  // to 97, hence the cap.
  const int n = 1 + f.tm_hour * 4 + (f.tm_min + 1) / 15;
  return n > 96 ? 96 : n;
}

int StoreEvent::SetBodyIdTime(TimeValue value) {
  if (value == 0) return -1;
  body.idTime = static_cast<std::uint32_t>(value);
  return 0;
}

int SameEntryText(const StoreEntryText& a, const StoreEntryText& b) {
  return (a.range == b.range && a.flags == b.flags && a.subject == b.subject && a.note == b.note) ? 1 : 0;
}

}  // namespace store
