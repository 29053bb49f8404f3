/*
 * Keeps the two faces of a timed event in step: the body's absolute start and end, and the packed
 * local range and flags word used for display. ComputeRange and ComputeDisplayRange derive the
 * range from the body and finish in RefreshFlags; FixTimes and GiveBodyForDay go the other way and
 * make the body's times from the range. An event may have no body, so the methods test for one
 * before they touch it. The alarm sound lives in both the body and the flags word, and a refresh
 * copies it from the body.
 */
#include "engine/SlotEvent.h"

#include <cstdlib>

#include "engine/EngineTime.h"
#include "platform/maker/KTime.h"

using namespace engine;

std::int32_t GetHomeZoneId() {
  std::int32_t id = 0;
  HomeZoneNameAndId(nullptr, &id);
  return id & 0xFF;
}

SlotEventBody::SlotEventBody() : id(NewEventId()), zoneId(GetHomeZoneId()) { CurrentTimeValue(&stamp); }

SlotEventBody::SlotEventBody(TimeValue s, TimeValue e) : SlotEventBody() {
  start = s;
  end = e;
  previousStart = s;
}

// Delegates first, so the id and previousStart are set as for any new body; then the stamp and
// zone it filled in are replaced. Empty texts leave `text` unset and `sub` null.
SlotEventBody::SlotEventBody(TimeValue s, TimeValue e, TimeValue st, const std::string& t,
                             const std::string& subText, std::int32_t zone)
    : SlotEventBody(s, e) {
  stamp = st;
  zoneId = zone;
  if (!t.empty()) text = t;
  if (!subText.empty()) {
    sub = std::make_unique<EventSubRecord>();
    sub->first = subText;
  }
}

// The sub-records are owned through unique_ptr, so the copy gets its own and can outlive or differ
// from the source.
SlotEventBody::SlotEventBody(const SlotEventBody& other, int keepId)
    : id(other.id, keepId),
      start(other.start),
      end(other.end),
      stamp(other.stamp),
      reserved(other.reserved),
      flags(other.flags),
      text(other.text),
      zoneId(other.zoneId),
      alarmSound(other.alarmSound),
      previousStart(other.previousStart) {
  if (other.sub) sub = std::make_unique<EventSubRecord>(*other.sub);
  if (other.array) array = std::make_unique<EventSubRecordArray>(*other.array);
}

// Setting the same time again leaves previousStart alone: from 100, SetStart(200) twice still
// gives previousStart 100.
void SlotEventBody::SetStart(TimeValue time) {
  if (time != start) {
    previousStart = start;
    start = time;
  }
}

SlotEvent::SlotEvent(TimeValue start, TimeValue end, std::string s, std::string n)
    : body(std::make_unique<SlotEventBody>(start, end)), subject(std::move(s)), note(std::move(n)) {
  ComputeRange();
}

SlotEvent::SlotEvent(std::unique_ptr<SlotEventBody> b, std::string s, std::string n, std::uint32_t f)
    : body(std::move(b)), flags(f), subject(std::move(s)), note(std::move(n)) {
  ComputeRange();
}

// The range is copied, not computed again, so a range made for a certain slot by
// ComputeDisplayRange survives the copy.
SlotEvent::SlotEvent(const SlotEvent& other, int keepId)
    : range(other.range), flags(other.flags), subject(other.subject), note(other.note) {
  if (other.body) body = std::make_unique<SlotEventBody>(*other.body, keepId);
}

int SlotEvent::SetRepeatMark(bool on) {
  flags = on ? (flags | kFlagRepeatMark) : (flags & ~kFlagRepeatMark);
  return 1;
}

int SlotEvent::SetSeriesMark(bool on) {
  if (!body) return 0;
  body->SetFlagBit(kBodySeriesMark, on);
  return 1;
}

void SlotEvent::SetId(const EventId& id) {
  if (body) body->id = id;
}

void SlotEvent::SetSeriesValue(std::uint32_t value) {
  if (body) body->id.word0 = value;
}

void SlotEvent::SetSubject(const std::string& text) {
  subject = text;
  if (!text.empty()) flags |= kFlagHasSubject;
}

void SlotEvent::SetNote(const std::string& text) {
  note = text;
  if (!text.empty()) flags |= kFlagHasNote;
}

void SlotEvent::Reset(TimeValue start, TimeValue end, const std::string& s, const std::string& n) {
  if (body) {
    body->SetStart(start);
    body->end = end;
  }
  subject = s;
  note = n;
  ComputeRange();
}

void SlotEvent::StampNow() {
  if (body) CurrentTimeValue(&body->stamp);
}

void SlotEvent::SetAlarmSound(int index) {
  if (body) body->alarmSound = index;
}

// Bits 8-14 hold the sound: flags with 0x0300 there give sound 3. Call it before a range is
// computed, since RefreshFlags overwrites these bits from the body.
void SlotEvent::TakeAlarmSound() {
  if (body) body->alarmSound = static_cast<std::int32_t>((flags & kFlagAlarmSoundMask) >> 8);
}

void SlotEvent::RefreshFlags() {
  flags |= kUnsetWord;
  if (!subject.empty()) flags |= kFlagHasSubject;
  if (!note.empty()) flags |= kFlagHasNote;
  if (body) flags = (flags & ~kFlagAlarmSoundMask) | ((static_cast<std::uint32_t>(body->alarmSound) & 0x7F) << 8);
}

void SlotEvent::ComputeRange() {
  if (!body) return;
  const TimeFields s = LocalFieldsOf(body->start);
  const TimeFields e = LocalFieldsOf(body->end);
  range = PackRange(s.tm_hour, s.tm_min, e.tm_hour, e.tm_min);
  RefreshFlags();
}

void SlotEvent::ComputeDisplayRange(int slot) {
  if (!body) return;
  const TimeFields s = LocalFieldsOf(body->start);
  const TimeFields e = LocalFieldsOf(body->end);
  // An event carried over from the day before is drawn from midnight: 23:00 to 1:00 shows as 0:00
  // to 1:00.
  if (slot == 0 && s.tm_mday != e.tm_mday) {
    range = PackRange(0, 0, e.tm_hour, e.tm_min);
  } else {
    // d is the real length in minutes, o the minutes past the quarter hour: an event at 9:10 drawn
    // at slot 36 starts at 540 + 10 = 550.
    const int d = static_cast<int>((static_cast<std::int64_t>(body->end) - body->start) / 60);
    const int o = MinuteOfDay(s) % 15;
    const int start = slot * 15 + o;
    int finish;
    if (d + start > 1440) {
      finish = 1440;
    } else {
      // l is the length by the local clock. It differs from d by an hour across a daylight change
      // and by far more across midnight; for those the end is built from d, corrected by 60
      // minutes where the daylight flag changes.
      const int l = (e.tm_hour - s.tm_hour) * 60 - s.tm_min + e.tm_min;
      if (std::abs(l - d) < 30) {
        finish = start + l;
      } else if (s.tm_isdst <= 0 && e.tm_isdst > 0) {
        finish = start + d + 60;
      } else if (s.tm_isdst > 0 && e.tm_isdst <= 0) {
        finish = start + d - 60;
      } else {
        finish = start + d;
      }
    }
    if (finish < start) finish = start;
    if (finish > 1440) finish = 1440;
    range = PackRange(start / 60, start % 60, finish / 60, finish % 60);
  }
  RefreshFlags();
}

void SlotEvent::MoveToSlot(TimeValue dayTime, int slot) {
  if (!body) return;
  const int m = RangeIsUnset(range) ? 0 : RangeStartMinute(range) % 15;
  const TimeValue start = LocalDateAtMinute(dayTime, slot * 15 + m);
  // Uses the body's old start, so it has to come before SetStart. The length is kept in seconds,
  // whatever the clock does in between.
  const TimeValue end = body->end + (start - body->start);
  body->SetStart(start);
  body->end = end;
  ComputeDisplayRange(slot);
}

// The length comes from the range alone, and a negative one counts as 0. previousStart is set
// directly to the new start, so no move is recorded. Slot -1 without an offset is minute -15,
// shown as 1425, or 23:45.
void SlotEvent::FixTimes(TimeValue dayTime, int slot) {
  if (!body) return;
  const int s = (RangeIsUnset(range) ? 0 : RangeStartMinute(range) % 15) + slot * 15;
  int duration = 0;
  if (!RangeIsUnset(range))
    duration = (RangeEndHour(range) - RangeStartHour(range)) * 60 + RangeEndMinute(range) - RangeStartMinute(range);
  if (duration < 0) duration = 0;
  const TimeValue start = LocalDateAtMinute(dayTime, s);
  body->start = start;
  body->previousStart = start;
  body->end = start + duration * 60;
  // A slot moved before or past the local date shows its time of day.
  const int shown = ((s % 1440) + 1440) % 1440;
  const int until = shown + duration;
  range = PackRange(shown / 60, shown % 60, until / 60, until % 60);
}

// With an unset range this returns 0, but the event has a body from then on; its times are left as
// they were.
int SlotEvent::GiveBodyForDay(TimeValue dayTime) {
  if (!body) body = std::make_unique<SlotEventBody>();
  if (RangeIsUnset(range)) return 0;
  body->start = LocalDateAtMinute(dayTime, RangeStartHour(range) * 60 + RangeStartMinute(range));
  body->previousStart = body->start;
  body->end = LocalDateAtMinute(dayTime, RangeEndHour(range) * 60 + RangeEndMinute(range));
  return 1;
}
