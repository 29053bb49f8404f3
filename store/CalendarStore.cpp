/*
 * Loads a calendar and its companion files into memory and produces the bytes of a new set,
 * without writing to disk. Reading decodes the year directory and every stored day, takes pending
 * days from the journal, and copies each event into one of two lists: single events, or
 * occurrences of repeating entries. Building first gives occurrences and their series common keys,
 * then files all events under the day they start on and lays out the years one after another. Read
 * has to succeed before Build, which works on the lists and flags that Read leaves in the object.
 * The first thing that cannot be read or placed stops the work with a reason.
 */
#include "store/CalendarStore.h"

#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "store/DayIndex.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"
#include "store/StoreTime.h"

#include <algorithm>
#include <map>

namespace store {

namespace {

constexpr int kDaysPerBlock = 366;
constexpr std::size_t kBlockSize = kDaysPerBlock * kDayEntrySize;  // 6,222

// Checks no bounds; the caller must have proved that the bytes to be decoded lie in the string.
const unsigned char* U(const std::string& s, std::size_t at) {
  return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

std::string DayName(int year, int dayIndex) {
  // Day indexes count from 0, while messages count from 1: index 0 is shown as "day 1".
  return std::to_string(year) + ", day " + std::to_string(dayIndex + 1);
}

// The zone-free date of an event's start: full year and day index.
void StartDate(const StoreEvent& e, int& year, int& dayIndex) {
  StoreTime t(e.body.start);
  const TimeFields& f = t.StoreTimeFields();
  year = f.tm_year + 1900;
  // Counts from 0 like the entries of a year block, so it serves directly as the entry's index: 1
  // March is 59, or 60 in a leap year.
  dayIndex = f.tm_yday;
}

}  // namespace

std::string CurrentCalendarTag() { return CurrentStoreTag(kScheduleKind); }

CalendarStorePaths CalendarStorePathsFor(const std::string& basePath) {
  CalendarStorePaths p;
  StoreFileNames(&p.calendar, &p.journal, basePath, kScheduleKind);
  const std::string folder = sys::ParentFolder(basePath);
  p.periods = sys::JoinPath(folder, LoadStoreText(RID_STRING(4364), 64));
  p.repeat = RecFilePath(folder);
  // Unlike the other paths, this one does not depend on basePath.
  p.nameList = NameListPath();
  return p;
}

bool CalendarStore::Read(const CalendarStorePaths& paths, std::string& error) {
  // Set before anything is read, so that a calendar without a file still has a header to save. In
  // that case the companion files are not read either and their flags stay false.
  tag = BuildTagHeader(CurrentCalendarTag());
  std::string data, journal;
  if (!sys::FileExists(paths.calendar)) return true;  // saving makes the file
  if (!sys::ReadWholeFile(paths.calendar, data)) return error = "the calendar file cannot be read", false;
  // Everything before the first block, the tag and the directory, is read below without further
  // size checks.
  if (data.size() < static_cast<std::size_t>(kFirstBlockOffset))
    return error = "the calendar file is shorter than its directory", false;
  // A missing journal is accepted and leaves the string empty; a day that needs it then fails the
  // range test in ReadDays.
  if (!paths.journal.empty() && sys::FileExists(paths.journal) && !sys::ReadWholeFile(paths.journal, journal))
    return error = "the calendar's journal cannot be read", false;
  tag = data.substr(0, kTagHeaderSize);
  olderForm = !TagMatches(U(tag, 0), CurrentCalendarTag());
  if (!ReadDays(data, journal, error)) return false;

  if (sys::FileExists(paths.periods)) {
    std::string bytes;
    DataFileCounts counts;
    if (!sys::ReadWholeFile(paths.periods, bytes) || ParsePeriodsFile(bytes, periods, counts) != PeriodsFileResult::Read)
      return error = "the holidays and periods file cannot be read", false;
    hasPeriods = true;
  }
  if (sys::FileExists(paths.repeat)) {
    if (repeat.OpenRecFile(paths.repeat) != 1) return error = "the repeating-records file cannot be read", false;
    hasRepeat = true;
  }
  if (!paths.nameList.empty() && sys::FileExists(paths.nameList)) {
    std::string bytes;
    if (!sys::ReadWholeFile(paths.nameList, bytes)) return error = "the name list cannot be read", false;
    names = NameList(paths.nameList);
    // When the bytes do not parse, hasNames stays false and Build gives no new name list, but
    // reading still succeeds.
    hasNames = names.Parse(bytes);  // another program's file is left as it is
  }
  return true;
}

bool CalendarStore::ReadDays(const std::string& data, const std::string& journal, std::string& error) {
  const YearDirectory dir = DecodeYearDirectory(U(data, kDirectoryOffset));
  for (const YearDirectoryEntry& y : dir.entries) {
    if (y.yearKey <= 0 || y.offset == 0) continue;
    const int year = y.yearKey + 1900;
    // The order matters: the sign is tested before the cast and the size before the subtraction,
    // which would otherwise wrap to a huge number. In a file of 10,000 bytes a block at 5,000 has
    // 5,000 bytes left, fewer than the 6,222 it needs.
    if (y.offset < 0 || static_cast<std::size_t>(y.offset) > data.size() ||
        data.size() - static_cast<std::size_t>(y.offset) < kBlockSize)
      return error = "the block of " + std::to_string(year) + " lies outside the file", false;
    for (int d = 0; d < kDaysPerBlock; ++d) {
      const DayEntry e = DecodeDayEntry(U(data, static_cast<std::size_t>(y.offset) + d * kDayEntrySize));
      // A day marked pending but without a journal length is read from the data file.
      const bool fromJournal = e.pending && e.journalLength > 0;
      const std::string& source = fromJournal ? journal : data;
      const std::int64_t offset = fromJournal ? e.journalOffset : e.dataOffset;
      const std::int64_t length = fromJournal ? e.journalLength : e.dataLength;
      // Tested before the range check, so the offset of an empty day does not matter.
      if (length == 0) continue;
      if (offset < 0 || length < 0 || length > kMaxScheduleRecordLength ||
          static_cast<std::size_t>(offset) > source.size() ||
          static_cast<std::size_t>(length) > source.size() - static_cast<std::size_t>(offset))
        return error = "the day " + DayName(year, d) + " lies outside its file", false;
      StoreDayList day;
      if (day.ParseDayList(U(source, static_cast<std::size_t>(offset)), static_cast<std::size_t>(length)) != 0)
        return error = "the day " + DayName(year, d) + " cannot be read", false;
      for (StoreDaySlot* slot = day.FirstDaySlot(); slot; slot = day.NextDaySlot())
        for (int p = 0; p < 3; ++p)
          if (const StoreEvent* ev = slot->SlotEventAt(p)) {
            // The day list ends with this pass of the loop, so the event is copied to outlive it.
            auto copy = std::make_unique<StoreEvent>(*ev);
            (copy->HasRepeatMark() ? occurrences : singles).push_back(std::move(copy));
          }
    }
  }
  return true;
}

// An occurrence belongs to a series when its body's idTime equals the series' key. The steps below
// bring the two sides to the same values, and their order matters: keys are settled first, because
// the missing dates are worked out from the occurrences found under each key. Without occurrences
// or without a series file nothing is changed.
void CalendarStore::LinkOccurrences() {
  if (occurrences.empty() || !hasRepeat) return;
  // 1. Distinct series keys in order of first appearance, each with its first occurrence.
  struct Key {
    std::uint32_t key;
    StoreEvent* first;
  };
  std::vector<Key> keys;
  for (auto& o : occurrences)
    if (std::none_of(keys.begin(), keys.end(), [&](const Key& k) { return k.key == o->body.idTime; }))
      keys.push_back({o->body.idTime, o.get()});
  const std::size_t seriesCount = repeat.SeriesCount();

  // 2. More keys than series: keys whose first occurrences are duplicates become one key, the one
  // a series of the file holds where there is such a key.
  if (keys.size() > seriesCount) {
    std::vector<Key> kept;
    std::vector<bool> grouped(keys.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (grouped[i]) continue;
      std::vector<std::size_t> group{i};
      // Later keys are compared with the group's first key only, and a grouped key is not looked
      // at again.
      for (std::size_t j = i + 1; j < keys.size(); ++j)
        if (!grouped[j] && keys[i].first->IsDuplicateEvent(*keys[j].first)) {
          grouped[j] = true;
          group.push_back(j);
        }
      // The first key of the group stays when no series of the file holds any of them.
      std::size_t survivor = i;
      for (std::size_t g : group)
        if (repeat.FindSeriesByKey(keys[g].key)) {
          survivor = g;
          break;
        }
      for (std::size_t g : group)
        for (auto& o : occurrences)
          if (o->body.idTime == keys[g].key && g != survivor) o->SetBodyIdTime(keys[survivor].key);
      // With keys K1, K2, K3 and two series, where K1 and K3 are duplicates and the file holds K3,
      // the occurrences of K1 are moved to K3 and kept becomes K3, K2. That is now as many keys as
      // series, so the next step can try to pair them.
      kept.push_back(keys[survivor]);
    }
    keys = std::move(kept);
  }

  // 3. As many keys as series: each key pairs with its first occurrence's series, all or none.
  bool paired = false;
  if (keys.size() == seriesCount) {
    std::vector<int> seriesOf;
    std::vector<bool> taken(seriesCount, false);
    paired = true;
    for (const Key& k : keys) {
      const int s = repeat.FindSeriesForEvent(*k.first);
      // A series may be taken by one key only. The pairs are collected first and applied after the
      // loop, so a failure here leaves every series as it was.
      if (s < 0 || taken[static_cast<std::size_t>(s)]) {
        paired = false;
        break;
      }
      taken[static_cast<std::size_t>(s)] = true;
      seriesOf.push_back(s);
    }
    if (paired)
      for (std::size_t i = 0; i < keys.size(); ++i) {
        RepeatingEvent* series = repeat.SeriesAt(static_cast<std::size_t>(seriesOf[i]));
        series->SetSeriesKey(keys[i].key);
        series->SetSeriesZone(keys[i].first->body.zoneId);
      }
  }
  // 4. Otherwise each occurrence pairs with its own series.
  if (!paired)
    for (auto& o : occurrences) {
      const int s = repeat.FindSeriesForEvent(*o);
      if (s < 0) continue;
      RepeatingEvent* series = repeat.SeriesAt(static_cast<std::size_t>(s));
      // The first occurrence to reach a series without a key supplies one: its own, or a new one
      // when another series already uses it. Later occurrences of that series find the key set.
      if (!series->HasSeriesKey()) {
        std::uint32_t key = o->body.idTime;
        if (repeat.IsKeyTaken(key)) key = NewSeriesKey();
        series->SetSeriesKey(key);
        series->SetSeriesZone(o->body.zoneId);
      }
      // Done in both cases, so the occurrence follows the series even when the key was already
      // there or had to be replaced. An occurrence without a series keeps its old key.
      o->SetBodyIdTime(series->rule.seriesId);
    }

  // 5. Each keyed series derives its missing dates from the occurrences found under its key.
  std::vector<std::uint32_t> done;
  for (std::size_t i = 0; i < seriesCount; ++i) {
    RepeatingEvent* series = repeat.SeriesAt(i);
    if (!series->HasSeriesKey()) continue;
    const std::uint32_t key = series->rule.seriesId;
    // Where several series hold the same key, only the first of them derives its dates.
    if (std::find(done.begin(), done.end(), key) != done.end()) continue;
    done.push_back(key);
    std::vector<TimeValue> found;
    for (auto& o : occurrences)
      if (o->body.idTime == key) {
        o->SetEventMark(1);
        found.push_back(o->body.start);
      }
    series->DeriveMissingDates(found);
  }

  // 6. Series left without a key.
  for (std::size_t i = 0; i < seriesCount; ++i) {
    RepeatingEvent* series = repeat.SeriesAt(i);
    if (series->HasSeriesKey()) continue;
    bool shared = false;
    // Looks for a different series that has the same id; this one then needs a key of its own to
    // be told apart.
    for (std::size_t j = 0; j < seriesCount && !shared; ++j)
      shared = j != i && repeat.SeriesAt(j)->rule.seriesId == series->rule.seriesId &&
               !SameSeries(*repeat.SeriesAt(j), *series);
    if (shared) {
      const std::uint32_t key = NewSeriesKey();
      std::vector<TimeValue> found;
      for (auto& o : occurrences)
        if (o->marks[1] == 0 && series->MatchesEvent(*o)) {
          o->SetBodyIdTime(key);
          o->marks[1] = 1;
          found.push_back(o->body.start);
        }
      // Without a match the new key is dropped and the series is treated as one with no
      // occurrences, below.
      if (!found.empty()) {
        series->SetSeriesKey(key);
        series->DeriveMissingDates(found);
        continue;
      }
    }
    series->MarkAllOccurrencesMissing();
    // Only the low 16 bits of the new key are kept: 0x12345678 would become 0x5678.
    series->SetSeriesKey(NewSeriesKey() & 0xFFFFu);
  }
}

bool CalendarStore::WriteCalendar(std::string& out, std::string& error) {
  // File every event under the day of its start: single events first, then the occurrences.
  std::map<std::pair<int, int>, StoreDayList> days;
  // The order of the lists decides which events enter a quarter hour first. The day lists get
  // plain pointers, while singles and occurrences go on owning the events.
  for (auto* list : {&singles, &occurrences})
    for (auto& ev : *list) {
      int year = 0, dayIndex = 0;
      StartDate(*ev, year, dayIndex);
      if (year < 1970 || year > 2099)
        return error = "an event of " + DayName(year, dayIndex) + " lies outside the calendar's years", false;
      if (days[{year, dayIndex}].AddEventToDay(ev.get()) != 0)
        return error = "the day " + DayName(year, dayIndex) + " holds more than three events in one quarter hour", false;
    }

  std::string header = tag.size() == kTagHeaderSize ? tag : BuildTagHeader("");
  const std::string current = BuildTagHeader(CurrentCalendarTag());
  // Only the tag text is renewed; the header bytes behind it stay as they were read.
  header.replace(0, kTagTextSize, current, 0, kTagTextSize);

  // The years in ascending order, each its block followed by its day records.
  std::vector<int> years;
  // The map is sorted by year and then day, so days of one year are neighbours and comparing with
  // the last year is enough.
  for (const auto& [key, day] : days)
    if (years.empty() || years.back() != key.first) years.push_back(key.first);
  // Keeps the index y below within the directory's entries.
  if (years.size() > static_cast<std::size_t>(kYearCount)) return error = "the calendar holds more than 100 years", false;

  YearDirectory dir;
  std::string body;
  std::int64_t offset = kFirstBlockOffset;
  std::size_t y = 0;
  for (int year : years) {
    std::string block(kBlockSize, '\0');
    std::string records;
    // Day records begin right behind the year's block, so the first one is 6,222 bytes after the
    // block's offset.
    std::int64_t running = offset + static_cast<std::int64_t>(kBlockSize);
    for (int d = 0; d < kDaysPerBlock; ++d) {
      DayEntry e;
      // An empty day also gets the running offset, with length 0. If day 0 starts at 10,000 and
      // has 100 bytes, day 1 gets 10,100, and so does day 2 when day 1 is empty.
      e.dataOffset = static_cast<std::int32_t>(running);
      auto it = days.find({year, d});
      if (it != days.end()) {
        const std::string text = it->second.DayText();
        e.dataLength = static_cast<std::int32_t>(text.size());
        records += text;
        running += static_cast<std::int64_t>(text.size());
      }
      EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + d * kDayEntrySize);
    }
    // The entries hold 32-bit offsets, but running is counted in 64 bits, so this test still sees
    // the true size and refuses the year before its block is added.
    if (running > 0x7FFFFFFF) return error = "the calendar file would be larger than 2 GB", false;
    dir.entries[y].yearKey = static_cast<std::int16_t>(year - 1900);
    dir.entries[y].offset = static_cast<std::int32_t>(offset);
    ++y;
    body += block;
    body += records;
    // The next year's block starts where this year's last record ends.
    offset = running;
  }
  std::string directory(kDirectorySize, '\0');
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(directory.data()));
  // Assigned only at the end, so a failure leaves out untouched.
  out = header + directory + body;
  return true;
}

bool CalendarStore::Build(CalendarStoreOutput& out, std::string& error) {
  // Must come first: it changes keys in the events and in the series, and the bytes of both are
  // made below.
  LinkOccurrences();
  if (!WriteCalendar(out.calendar, error)) return false;
  if (hasPeriods) {
    out.periods = BuildPeriodsFile(periods);
    // Empty bytes are the sign that a list could not be built, not a valid empty file.
    if (out.periods->empty()) return error = "a list of the holidays and periods file is too long", false;
  }
  if (hasRepeat) {
    out.repeat = repeat.FileBytes();
    if (out.repeat->empty()) return error = "a repeating entry cannot be written", false;
  }
  if (hasNames) out.nameList = NameList::Serialize(names.Names());
  // Cleared only when every part was built; after a failure the flag stands and out may be partly
  // filled.
  olderForm = false;
  return true;
}

}  // namespace store
