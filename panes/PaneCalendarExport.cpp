/*
 * Turns calendar rows held in day blocks into one iCalendar text in memory. Calls, day list items
 * and to-do items are first brought to a common form and written as VTODO blocks, while schedule
 * entries are written straight as VEVENT blocks. Both renderers take one UTC stamp up front,
 * collect the blocks in a body and put the calendar's head and end around it only when the body
 * holds something. Free text is escaped first and folded afterwards, so the inserted backslashes
 * count towards the line length.
 */
#include "panes/PaneCalendarExport.h"

#include "panes/CallOrdering.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "platform/maker/ZnTime.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/StoreKinds.h"

#include <algorithm>
#include <cstdio>

namespace panes {

namespace {

constexpr int kAllParts = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

// The local date as yyyymmdd, or an empty string when the time cannot be split into fields; an
// empty due date then leaves out the DUE line.
std::string Date(TimeValue t) {
  const TimeFields* f = ZnLocalTime(&t);
  if (!f) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", f->tm_year + 1900, f->tm_mon + 1, f->tm_mday);
  return text;
}

// Falls back to the start of 1970 rather than to an empty string, because every VTODO and VEVENT
// must carry a well-formed DTSTAMP.
std::string UtcStamp(TimeValue t) {
  const TimeFields* f = ZnUtcTime(&t);
  if (!f) return "19700101T000000Z";
  char text[80];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", f->tm_year + 1900, f->tm_mon + 1, f->tm_mday,
                f->tm_hour, f->tm_min, f->tm_sec);
  return text;
}

// The common form of a call and an item, so that both are written by the same code. An empty
// description or due date means that the property is left out.
struct Todo {
  std::string summary, description, due, uid;
  bool done = false;
};

// Only the UID, summary and description can grow long and are folded; the stamp, date and status
// lines always fit within 75 octets.
void AppendTodo(std::string& out, const Todo& todo, const std::string& stamp) {
  out += "BEGIN:VTODO\r\n";
  out += FoldICalendarLine("UID:" + todo.uid);
  out += "DTSTAMP:" + stamp + "\r\n";
  out += FoldICalendarLine("SUMMARY:" + EscapeICalendarText(todo.summary));
  if (!todo.description.empty()) out += FoldICalendarLine("DESCRIPTION:" + EscapeICalendarText(todo.description));
  if (!todo.due.empty()) out += "DUE;VALUE=DATE:" + todo.due + "\r\n";
  out += todo.done ? "STATUS:COMPLETED\r\n" : "STATUS:NEEDS-ACTION\r\n";
  out += "END:VTODO\r\n";
}

// The entry's own identifier and its row keep its UID the same each time the rows are copied.
std::string Uid(int kind, std::uint32_t id, int row) {
  // Kind 13002 with identifier 0x1A in row 5 gives "13002-0000001a-5@halvern".
  char text[64];
  std::snprintf(text, sizeof text, "%d-%08x-%d@halvern", kind, id, row);
  return text;
}

constexpr char kCalendarHead[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Halvern//Halvern Desktop//EN\r\n";

// The local wall time `minute` minutes after the start of the local date of `day` (a minute past
// the day's end falls on the next date), without a zone: the import reads it in the home zone.
std::string LocalDateTime(TimeValue day, int minute) {
  // Whole days in `minute` move the date and the rest becomes the wall time: 1450 gives one day
  // and 10 minutes, so the next date with T001000. The day of the month may run past the month's
  // end here, and ZnMakeTime has to carry it into the next month.
  const TimeFields* local = ZnLocalTime(&day);
  if (!local) return {};
  TimeFields f = *local;
  f.tm_mday += minute / 1440;
  f.tm_hour = 12;  // the date moved at noon, clear of any change of the clocks
  f.tm_min = f.tm_sec = 0;
  f.tm_isdst = -1;
  TimeValue noon = ZnMakeTime(&f);
  const TimeFields* date = ZnLocalTime(&noon);
  if (!date) return {};
  // Hours and minutes come from `minute` itself and not from the converted time, so a change of
  // the clocks on that day cannot shift them.
  const int m = minute % 1440;
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00", date->tm_year + 1900, date->tm_mon + 1, date->tm_mday,
                m / 60, m % 60);
  return text;
}

// An identifier counts only when slot and index both match and at least one of its words is not
// zero. Otherwise the date, slot and index form the UID, which stays the same when the same rows
// are rendered for the same day again.
std::string EventUid(const std::vector<ScheduleEntryId>& ids, TimeValue day, int slot, int index) {
  char text[80];
  for (const ScheduleEntryId& id : ids)
    if (id.slot == slot && id.index == index && (id.word0 || id.word1)) {
      std::snprintf(text, sizeof text, "%d-%08x%08x@halvern", store::kScheduleKind, id.word0, id.word1);
      return text;
    }
  std::snprintf(text, sizeof text, "%d-%s-%d-%d@halvern", store::kScheduleKind, Date(day).c_str(), slot, index);
  return text;
}

}  // namespace

std::string EscapeICalendarText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      // A CR LF pair is one line break, so its LF is skipped and a single \n is written; a lone CR
      // or LF gives one as well.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      // Other control characters are not allowed in a TEXT value and become blanks; the tab is
      // allowed and stays.
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// Walks the line by whole UTF-8 characters, taking each length from the lead byte. A line of 150
// ASCII characters becomes parts of 75, 74 and 1; a two-byte character met after 74 octets moves
// to the next part as a whole.
std::string FoldICalendarLine(const std::string& line) {
  std::string out;
  std::size_t used = 0, limit = 75;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    // A character cut off at the end of the text must not reach past it.
    n = std::min(n, line.size() - i);
    if (used + n > limit) {
      out += "\r\n ";
      used = 0;
      limit = 74;  // the leading blank counts
    }
    out.append(line, i, n);
    used += n;
    i += n;
  }
  out += "\r\n";
  return out;
}

std::string RenderRowsAsICalendar(int kind, store::DayBlocks& first, store::DayBlocks& second, int start, int count,
                                  TimeValue now) {
  const std::string stamp = UtcStamp(now);
  std::string body;
  for (int row = start; row < start + count; ++row) {
    // To-do rows span two lists of 96 slots, the other kinds one. A row outside that range ends
    // the loop, and what was gathered before it is still returned.
    if (row < 0 || row >= (kind == store::kToDoKind ? 192 : 96)) break;
    store::DayBlocks& blocks = row < 96 ? first : second;
    const int slot = row < 96 ? row : row - 96;
    Todo todo;
    if (kind == store::kCallsKind) {
      store::CallSlotRecord call;
      if (store::ReadSlotRecord(call, slot, blocks, kAllParts) != 1 || call.text1.empty()) continue;
      todo.summary = call.text1;
      todo.description = call.text2;
      todo.done = CallIsDone(call);
      // The date is read only when the call has one; otherwise `due` stays empty.
      if (CallHasDate(call)) todo.due = Date(CallDateAsTime(call));
      todo.uid = Uid(kind, call.words[1], row);
    } else if (kind == store::kDayListKind || kind == store::kToDoKind) {
      store::CalItem item;
      if (store::GetCalItem(item, slot, blocks, kAllParts) != 1 || item.text1.empty()) continue;
      todo.summary = item.text1;
      todo.description = item.text2;
      todo.done = (item.words[5] & store::kItemDone) != 0;
      const TimeValue due = store::ItemFirstDate(item);
      // This largest 32-bit value is taken as "no date" and must not be written out as a real day.
      if (due != 0x7FFFFFFF) todo.due = Date(due);
      todo.uid = Uid(kind, item.words[1], row);
    } else {
      return {};
    }
    AppendTodo(body, todo, stamp);
  }
  if (body.empty()) return {};
  return kCalendarHead + body + "END:VCALENDAR\r\n";
}

std::string RenderScheduleRowsAsICalendar(store::DayBlocks& day, TimeValue sourceDay, int first, int count,
                                          const std::vector<ScheduleEntryId>& ids, TimeValue now) {
  const std::string stamp = UtcStamp(now);
  std::string body;
  // The start is raised to 0 but the end is still counted from `first`: first -2 with count 4
  // gives slots 0 and 1.
  for (int slot = std::max(first, 0); slot < first + count && slot < 96; ++slot) {
    ScheduleSlotEntries entries;
    if (ReadScheduleSlot(entries, slot, day, kScheduleAllParts) <= 0) continue;
    for (int index = 0; index < 3; ++index) {
      const ScheduleEntry& e = entries[static_cast<std::size_t>(index)];
      if (!(e.flags & kScheduleHasText)) continue;
      // As the engine reads a stored day: the slot gives the quarter hour, the time word the
      // minute in it and the length; an entry without times is a moment at its slot.
      const bool timed = !IsPackedWordUnset(e.time);
      // Only the minute within the quarter hour is taken from the time word. Slot 38 with start
      // minute 37 gives 570 + 7 = 577, which is 09:37.
      const int start = slot * 15 + (timed ? StartMinuteOf(e.time) % 15 : 0);
      // From 09:37 to 10:15 the length is 60 + 15 - 37 = 38 minutes. An end before the start
      // counts as length 0, so the event gets no DTEND.
      const int length = timed ? std::max(0, (EndHourOf(e.time) - StartHourOf(e.time)) * 60 + EndMinuteOf(e.time) -
                                                 StartMinuteOf(e.time))
                               : 0;
      const std::string begin = LocalDateTime(sourceDay, start);
      // All entries share the source day, so if it cannot be converted no event can be dated and
      // the whole result is empty.
      if (begin.empty()) return {};
      body += "BEGIN:VEVENT\r\n";
      body += FoldICalendarLine("UID:" + EventUid(ids, sourceDay, slot, index));
      body += "DTSTAMP:" + stamp + "\r\n";
      body += "DTSTART:" + begin + "\r\n";
      // RFC 5545 wants an end later than the start: an event of no length has none.
      if (length > 0) body += "DTEND:" + LocalDateTime(sourceDay, start + length) + "\r\n";
      body += FoldICalendarLine("SUMMARY:" + EscapeICalendarText(ShownScheduleEntryText(e)));
      if (!e.note.empty()) body += FoldICalendarLine("DESCRIPTION:" + EscapeICalendarText(e.note));
      body += "END:VEVENT\r\n";
    }
  }
  if (body.empty()) return {};
  return kCalendarHead + body + "END:VCALENDAR\r\n";
}

}  // namespace panes
