/*
 * Converts one event between the flat record, its 64-byte image and the engine's SlotEvent. The
 * byte image carries the fixed fields at set offsets and no texts. The SlotEvent bridges spread
 * the record over two places, the event's packed flags word and its body, and gather it again from
 * there, so a change to a bit or shift on one side needs the same change on the other.
 */
#include "engine/CalendarEventRecord.h"

#include <cstring>

#include "platform/sys/LittleEndian.h"

namespace {

using sys::LoadU32;
using sys::StoreU32;

std::optional<std::string> TextOrNone(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

std::array<std::uint8_t, kCalendarEventRecordSize> PackCalendarEventRecord(const CalendarEventRecord& r) {
  // Zero-filling matters: bytes 28 to 43 and 57 to 63 are not written below and must come out as
  // 0.
  std::array<std::uint8_t, kCalendarEventRecordSize> b{};
  StoreU32(&b[0], r.idWord0);
  StoreU32(&b[4], r.idWord1);
  StoreU32(&b[8], static_cast<std::uint32_t>(r.start));
  StoreU32(&b[12], static_cast<std::uint32_t>(r.end));
  StoreU32(&b[16], static_cast<std::uint32_t>(r.previousStart));
  StoreU32(&b[20], static_cast<std::uint32_t>(r.previousEnd));
  StoreU32(&b[24], static_cast<std::uint32_t>(r.stamp));
  b[44] = r.zoneId;
  b[45] = r.alarmOn;
  b[46] = r.leadHours;
  b[47] = r.leadMinutes;
  b[48] = r.threeValued;
  b[49] = r.flag04;
  b[50] = r.done;
  b[51] = r.lock;
  b[52] = r.secondMark;
  // The sound starts at byte 53, straight after the nine single bytes 44 to 52, so it is not
  // aligned to four.
  StoreU32(&b[53], static_cast<std::uint32_t>(r.alarmSound));
  return b;
}

CalendarEventRecord UnpackCalendarEventRecord(const std::array<std::uint8_t, kCalendarEventRecordSize>& b) {
  CalendarEventRecord r;
  r.idWord0 = LoadU32(&b[0]);
  r.idWord1 = LoadU32(&b[4]);
  r.start = static_cast<TimeValue>(LoadU32(&b[8]));
  r.end = static_cast<TimeValue>(LoadU32(&b[12]));
  r.previousStart = static_cast<TimeValue>(LoadU32(&b[16]));
  r.previousEnd = static_cast<TimeValue>(LoadU32(&b[20]));
  r.stamp = static_cast<TimeValue>(LoadU32(&b[24]));
  r.zoneId = b[44];
  r.alarmOn = b[45];
  r.leadHours = b[46];
  r.leadMinutes = b[47];
  r.threeValued = b[48];
  r.flag04 = b[49];
  r.done = b[50];
  r.lock = b[51];
  r.secondMark = b[52];
  r.alarmSound = static_cast<std::int32_t>(LoadU32(&b[53]));
  return r;
}

int RecordToEvent(CalendarEventRecord& r, std::unique_ptr<SlotEvent>* event, const SlotEvent* model) {
  // Flag bits that are not rewritten below survive from the model, or from this default when there
  // is none.
  std::uint32_t flags = model ? model->flags : 0x80808080u;
  const std::string subject = r.subject.value_or(std::string());
  const std::string note = r.note.value_or(std::string());
  auto body = std::make_unique<SlotEventBody>(r.start, r.end, r.stamp, r.shortText.value_or(std::string()),
                                              r.subText.value_or(std::string()), r.zoneId);
  // Hours take bits 24 to 28 and minutes bits 16 to 21. A lead of 1 hour 30 turns the default
  // 0x80808080 into 0x819E8080. Larger values are cut to the field: 33 hours would be kept as 1.
  flags = (flags & ~(0x1Fu << 24)) | (static_cast<std::uint32_t>(r.leadHours & 0x1F) << 24);
  flags = (flags & ~(0x3Fu << 16)) | (static_cast<std::uint32_t>(r.leadMinutes & 0x3F) << 16);
  auto bit = [&flags](std::uint32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); };
  bit(0x08, r.done != 0);
  bit(0x04, r.flag04 != 0);
  bit(0x02, r.alarmOn != 0);
  bit(0x10, r.lock != 0);
  bit(kFlagHasNote, !note.empty());
  bit(kFlagHasSubject, !subject.empty());
  // The flags word has seven bits for the sound, 0 to 127, while the body keeps the whole number;
  // EventToRecord reads the flags.
  flags = (flags & ~kFlagAlarmSoundMask) | ((static_cast<std::uint32_t>(r.alarmSound) & 0x7F) << 8);
  body->alarmSound = r.alarmSound;
  // An id counts as missing when both words are 0. The id the new body already has then goes back
  // to the caller, which is why the record is not const.
  if (r.idWord0 != 0 || r.idWord1 != 0) {
    body->id = EventId(r.idWord0, r.idWord1);
  } else {
    r.idWord0 = body->id.word0;
    r.idWord1 = body->id.word1;
  }
  // The lock is kept twice, as flag 0x10 and as this body mark. EventToRecord reads the body mark,
  // so the two must be set together.
  body->SetFlagBit(kBodyLockMark, r.lock != 0);
  body->SetFlagBit(kBodySecondMark, r.secondMark != 0);
  body->SetThreeValuedByte(r.threeValued);
  *event = std::make_unique<SlotEvent>(std::move(body), subject, note, flags);
  return 1;
}

int EventToRecord(const SlotEvent* event, CalendarEventRecord* r) {
  *r = CalendarEventRecord{};
  if (!event || !event->body) {
    // The record was reset above, so previousStart and previousEnd stay 0 here, as they do for a
    // real event.
    r->start = r->end = r->stamp = -1;
    return 0;
  }
  const SlotEventBody& b = *event->body;
  r->idWord0 = b.id.word0;
  r->idWord1 = b.id.word1;
  r->start = b.start;
  r->end = b.end;
  r->stamp = b.stamp;
  r->subject = TextOrNone(event->subject);
  r->note = TextOrNone(event->note);
  r->shortText = b.text && !b.text->empty() ? b.text : std::nullopt;
  // An empty text is handed over as none, so a reader of the record has one case to test for all
  // four texts.
  r->subText = b.sub && b.sub->first && !b.sub->first->empty() ? b.sub->first : std::nullopt;
  r->zoneId = static_cast<std::uint8_t>(b.zoneId);
  r->alarmSound = static_cast<std::int32_t>((event->flags & kFlagAlarmSoundMask) >> 8);
  r->leadHours = static_cast<std::uint8_t>((event->flags >> 24) & 0x1F);
  r->leadMinutes = static_cast<std::uint8_t>((event->flags >> 16) & 0x3F);
  r->alarmOn = (event->flags & 0x02) ? 1 : 0;
  r->flag04 = (event->flags & 0x04) ? 1 : 0;
  r->done = (event->flags & 0x08) ? 1 : 0;
  r->lock = (b.flags & kBodyLockMark) ? 1 : 0;
  r->secondMark = (b.flags & kBodySecondMark) ? 1 : 0;
  r->threeValued = static_cast<std::uint8_t>(b.ThreeValuedByte());
  return 1;
}
