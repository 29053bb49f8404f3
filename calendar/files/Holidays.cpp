/*
 * Expands stored holiday records into dated occurrences for a year and derives month marks, week
 * marks and due reminders from them. The marks also need the list of visible names, which is held
 * in statics shared by the whole process: until SetVisibleHolidays has been given a non-empty
 * text, no holiday is marked. Reminders do not consult that list. Dates are built at noon and
 * compared as local days.
 */
#include "calendar/files/Holidays.h"

#include "calendar/rules/CalendarDates.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/CodePage.h"

namespace calfiles {

namespace {

std::string& VisibleList() {
  static std::string list;
  return list;
}
bool& VisibleLoaded() {
  static bool loaded = false;
  return loaded;
}

// When the conversion yields null the fields come back all zero, so callers see day 0 and not a
// crash.
TimeFields FieldsOf(TimeValue t) {
  TimeFields* f = ZnLocalTime(&t);
  return f ? *f : TimeFields{};
}

// Steps the day field and lets ZnMakeTime normalise it, so 32 January becomes 1 February. With
// tm_isdst at -1 the conversion works out summer time itself, and noon stays noon across a clock
// change, which adding multiples of 86400 seconds would not ensure.
TimeValue AddDays(TimeValue t, int days) {
  TimeFields f = FieldsOf(t);
  f.tm_mday += days;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

TimeValue Noon(int year, int month, int day) {
  TimeFields f{};
  f.tm_year = year;
  f.tm_mon = month;
  f.tm_mday = day;
  f.tm_hour = 12;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

int DaysIn(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int y = year + 1900;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The double modulo keeps the table index within 0 to 11 even for a negative month.
  return month == 1 && leap ? 29 : kDays[((month % 12) + 12) % 12];
}

}  // namespace

HolidayRule ReadHolidayRule(const store::PeriodRecord& r) {
  HolidayRule h;
  h.kind = r[12];
  h.year = r[13];
  h.month = r[14];
  h.day = r[15];
  h.week = r[16];
  h.weekday = r[17];
  h.reminder = r[18] | r[19] << 8;
  h.daysBefore = r[20];
  h.sound = r[21];
  h.name = RecordName(r);
  return h;
}

// Each field is cut to its low byte, the reminder to 16 bits over two bytes, low byte first, as
// ReadHolidayRule expects.
void WriteHolidayRule(store::PeriodRecord& r, const HolidayRule& h) {
  r[12] = static_cast<std::uint8_t>(h.kind);
  r[13] = static_cast<std::uint8_t>(h.year);
  r[14] = static_cast<std::uint8_t>(h.month);
  r[15] = static_cast<std::uint8_t>(h.day);
  r[16] = static_cast<std::uint8_t>(h.week);
  r[17] = static_cast<std::uint8_t>(h.weekday);
  r[18] = static_cast<std::uint8_t>(h.reminder);
  r[19] = static_cast<std::uint8_t>(h.reminder >> 8);
  r[20] = static_cast<std::uint8_t>(h.daysBefore);
  r[21] = static_cast<std::uint8_t>(h.sound);
  SetRecordName(r, h.name);
}

// Adds exactly one occurrence per record, in list order, so position i here is record i of the
// list. DueHolidayReminders indexes by that.
std::vector<HolidayOccurrence> HolidayOccurrences(int yearsSince1900, const RecordList& list) {
  std::vector<HolidayOccurrence> out;
  out.reserve(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const HolidayRule h = ReadHolidayRule(list.records[i]);
    HolidayOccurrence o;
    o.name = h.name;
    o.index = i;
    o.sound = h.reminder ? h.sound : -1;
    int year = h.year ? h.year : yearsSince1900;
    if (year < 70) year = 95;
    if (h.kind == 1) {
      o.date = Noon(year, h.month, h.day);
    } else {
      const TimeValue first = Noon(year, h.month, 1);
      const int firstWeekday = FieldsOf(first).tm_wday;
      // Days from the 1st to the first wanted weekday. If the 1st is a Wednesday (3) and the rule
      // wants Monday (1), -2 becomes 5 and the first Monday is the 6th. The added 7 is needed
      // because % keeps the sign.
      const int firstDay = 1 + ((h.weekday - firstWeekday) % 7 + 7) % 7;
      int day = firstDay + (h.week - 1) * 7;
      // Week 5 may not exist. With the first match on the 6th it gives day 34, so in a month of 31
      // days the rule falls back one week to the 27th, the last such weekday.
      if (day > DaysIn(year, h.month)) day = firstDay + (h.week - 2) * 7;
      o.date = AddDays(first, day - 1);
    }
    o.reminder = AddDays(o.date, -h.daysBefore);
    out.push_back(std::move(o));
  }
  return out;
}

// An empty text counts as no list at all.
void SetVisibleHolidays(std::string_view text) {
  VisibleList().assign(text);
  VisibleLoaded() = !text.empty();
}

void ReleaseVisibleHolidays() {
  VisibleList().clear();
  VisibleLoaded() = false;
}

bool HasVisibleHolidays() { return VisibleLoaded(); }

bool IsHolidayVisible(std::string_view name) {
  if (!VisibleLoaded()) return false;
  std::string_view rest = VisibleList();
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    if (line.substr(0, name.size()) == name && line.size() >= name.size()) return true;
    if (end == std::string_view::npos) break;
    // Removes one break character, so CR LF leaves an empty line between two names, which no
    // non-empty name matches.
    rest.remove_prefix(end + 1);
  }
  return false;
}

// Flags are indexed by the day number itself, so flags[0] stays 0 and a full month of 31 days
// needs a count of 32. The range ends before midnight of the next month's first day; for December,
// month 12 rolls over into January.
int MarkMonthHolidays(const RecordList& list, int yearsSince1900, int month, int* flags, int count) {
  for (int i = 0; i < count; ++i) flags[i] = 0;
  const TimeValue from = cal::LocalTimeOf(yearsSince1900, month, 1);
  const TimeValue to = cal::LocalTimeOf(yearsSince1900, month + 1, 1);
  int marks = 0;
  for (const HolidayOccurrence& o : HolidayOccurrences(yearsSince1900, list)) {
    if (o.date < from || o.date >= to || !IsHolidayVisible(o.name)) continue;
    const int day = FieldsOf(o.date).tm_mday;
    if (day < count) flags[day] = 1;
    ++marks;
  }
  return marks;
}

int MarkWeekHolidays(const RecordList& list, TimeValue first, TimeValue last, std::array<int, 7>& flags) {
  flags.fill(0);
  int marks = 0;
  for (const HolidayOccurrence& o : HolidayOccurrences(FieldsOf(first).tm_year, list)) {
    if (cal::CompareDates(o.date, first) < 0 || cal::CompareDates(o.date, last) > 0 || !IsHolidayVisible(o.name))
      continue;
    // Moves the week's start from Sunday to Monday: Sunday 0 becomes 6 and Monday 1 becomes 0.
    flags[static_cast<std::size_t>((FieldsOf(o.date).tm_wday + 6) % 7)] = 1;
    ++marks;
  }
  return marks;
}

std::vector<HolidayOccurrence> DueHolidayReminders(const RecordList& list, TimeValue today) {
  const int year = FieldsOf(today).tm_year;
  std::vector<HolidayOccurrence> thisYear = HolidayOccurrences(year, list);
  std::vector<HolidayOccurrence> nextYear = HolidayOccurrences(year + 1, list);
  std::vector<HolidayOccurrence> due;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (!list.Kept(i)) continue;
    // A holiday of early January reminds in late December of the year before.
    for (const HolidayOccurrence* o : {&thisYear[i], &nextYear[i]})
      if (o->sound != -1 && cal::CompareDates(o->reminder, today) == 0) {
        due.push_back(*o);
        // A rule with its own year yields the same date in both expansions; stopping here keeps it
        // from being reported twice.
        break;
      }
  }
  return due;
}

// Clears bytes 18 to 21 only, leaving the date rule and the name. A reminder word of 0 makes
// HolidayOccurrences report sound -1, which means no reminder. An index past the end is ignored.
void ClearHolidayReminder(RecordList& list, std::size_t index) {
  if (index >= list.Count()) return;
  store::PeriodRecord& r = list.records[index];
  r[18] = r[19] = r[20] = r[21] = 0;
}

bool SameNameNoCase(std::string_view a, std::string_view b) { return sys::FoldCaseUtf8(a) == sys::FoldCaseUtf8(b); }

namespace {
// Leaves out the reminder and the name, the two points on which the comparisons below differ.
bool SameRule(const HolidayRule& a, const HolidayRule& b) {
  return a.kind == b.kind && a.year == b.year && a.month == b.month && a.day == b.day && a.week == b.week &&
         a.weekday == b.weekday && a.daysBefore == b.daysBefore && a.sound == b.sound;
}
}  // namespace

bool HolidaysEqual(const HolidayRule& a, const HolidayRule& b) {
  return SameRule(a, b) && a.reminder == b.reminder && a.name == b.name;
}

bool HolidayFieldsUnchanged(const HolidayRule& a, const HolidayRule& b) {
  return SameRule(a, b) && SameNameNoCase(a.name, b.name);
}

}  // namespace calfiles
