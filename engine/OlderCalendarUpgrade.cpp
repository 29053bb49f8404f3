/*
 * Brings a schedule data file of an older form to the current one, picking the route by the tag at
 * its head and lending the store's converter the home zone through three callbacks. For the two
 * older tags, data file and journal are read and converted in memory first; the backup, the
 * dropping of the cached open store and the replacement follow in that order. A failure from the
 * conversion on is remembered with the original bytes, so the same contents are turned away early
 * next time.
 */
#include "engine/OlderCalendarUpgrade.h"

#include "engine/HomeTimeZone.h"
#include "engine/SaveUpgradedCalendar.h"
#include "engine/SlotEngine.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/OldestStoreForm.h"
#include "store/OlderCalendarConversion.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

namespace {

// 10:00 local time of a date given as full year and day index.
TimeValue TenOClock(const HomeTimeZone& zone, int year, int dayIndex) {
  TimeFields f{};
  f.tm_year = year - 1900;
  f.tm_mon = 0;
  // Day index 40 goes in as 41 January, which MakeTime has to carry on to 10 February.
  f.tm_mday = 1 + dayIndex;
  f.tm_hour = 10;
  f.tm_isdst = -1;
  TimeValue t = 0;
  zone.MakeTime(&f, &t);
  return t;
}

bool IsLocalDate(const TimeFields& f, int year, int dayIndex) {
  return zn::DaysFromCivil(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday) == zn::DaysFromCivil(year, 1, 1) + dayIndex;
}

// The UTC instant of a local quarter hour: its first occurrence when the clock shows it twice,
// none when the change forward skips it.
bool LocalSlotToUtc(const HomeTimeZone& zone, int year, int dayIndex, int slot, std::int64_t& utc) {
  const std::int64_t wall = (zn::DaysFromCivil(year, 1, 1) + dayIndex) * 86400 + slot * 900;
  const LONG summer = zone.Bias + zone.DaylightBias;
  // Summer time is tried first as it gives the earlier instant. With Bias -60, DaylightBias -60
  // and a change at 01:00 UTC, 02:30 in autumn matches at 00:30 UTC; in spring neither 00:30 nor
  // 01:30 UTC has the offset it was computed with, so that quarter hour does not exist.
  for (LONG bias : {summer, zone.Bias}) {
    const std::int64_t t = wall + static_cast<std::int64_t>(bias) * 60;
    if (zone.OffsetAt(static_cast<TimeValue>(t)) == bias) {
      utc = t;
      return true;
    }
  }
  return false;
}

// The callbacks hold the zone by reference, so the result must not outlive it.
store::OlderCalendarZone ZoneOf(const HomeTimeZone& zone) {
  store::OlderCalendarZone z;
  z.offsetQuarters = [&zone](int year, int dayIndex) {
    // Minutes to quarter hours, in the sign of Bias: -60 gives -4.
    return static_cast<int>(zone.OffsetAt(TenOClock(zone, year, dayIndex)) / 15);
  };
  z.changesOn = [&zone](int year, int dayIndex) {
    if (!zone.HasZoneRules()) return false;
    const TimeValue t = TenOClock(zone, year, dayIndex);
    TimeFields change{};
    if (zone.StandardTransition(t, &change) && IsLocalDate(change, year, dayIndex)) return true;
    return zone.DaylightTransition(t, &change) && IsLocalDate(change, year, dayIndex);
  };
  z.localToUtc = [&zone](int year, int dayIndex, int slot, int& utcYear, int& utcDayIndex, int& utcSlot) {
    // A skipped quarter hour goes to the first one the clock shows after the change.
    std::int64_t t = 0;
    int s = slot;
    while (s < 96 && !LocalSlotToUtc(zone, year, dayIndex, s, t)) ++s;
    // With the clock going from 02:00 to 03:00, slot 8 ends up at slot 12. A search that leaves
    // the day or moves by more than four hours is refused.
    if (s == 96 || s - slot > 16) return false;
    // Rounded down also before 1970, so the slot below cannot turn negative: t = -1 gives day -1
    // and slot 95.
    const std::int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
    std::int64_t y = 0;
    int month = 0, day = 0;
    zn::CivilFromDays(days, y, month, day);
    utcYear = static_cast<int>(y);
    utcDayIndex = static_cast<int>(days - zn::DaysFromCivil(y, 1, 1));
    utcSlot = static_cast<int>((t - days * 86400) / 900);
    return true;
  };
  return z;
}

}  // namespace

bool UpgradeOlderCalendarFile(const std::string& dataName) {
  std::string data, journal, journalName, suffix;
  const std::string header = store::ReadTagHeader(dataName);
  if (header.empty()) return false;
  const auto* head = reinterpret_cast<const unsigned char*>(header.data());
  if (store::TagMatches(head, store::LoadStoreText(store::kScheduleUpgradeTagId, 9))) return SaveUpgradedCalendar(dataName);
  const bool oldest = store::TagMatches(head, store::LoadStoreText(RID_STRING(13250), 9));
  if (!oldest && !store::TagMatches(head, store::OlderStoreTag(store::kScheduleKind))) return false;
  // The header is compared again because the file is read a second time; contents that no longer
  // begin with the recognised tag are left alone.
  if (!sys::ReadWholeFile(dataName, data, std::size_t(1) << 31) || data.compare(0, header.size(), header) != 0)
    return false;
  store::StoreFileNames(&suffix, &journalName, "", store::kScheduleKind);
  if (dataName.size() < suffix.size() || dataName.compare(dataName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string basePath = dataName.substr(0, dataName.size() - suffix.size());
  journalName = basePath + journalName;
  if (sys::FileExists(journalName) && !sys::ReadWholeFile(journalName, journal, std::size_t(1) << 31)) return false;
  if (!SlotEngineCreate() || !SlotEngineZone()) return false;
  if (store::UpgradeFailedBefore(dataName, data, journal)) return false;
  const std::string originalData = data, originalJournal = journal;
  auto fail = [&](int messageId, const std::string& folder) {
    store::RememberFailedUpgrade(dataName, originalData, originalJournal);
    store::ReportUpgradeFailure(messageId, basePath, folder);
    return false;
  };

  std::string older, converted, error;
  bool ok = true;
  if (oldest) {
    ok = store::ConvertOldestStoreBytes(store::kScheduleKind, data, journal, older, error);
    journal.clear();  // its pending days were taken on the way
  } else {
    older = data;
  }
  ok = ok && store::ConvertOlderCalendarBytes(older, journal, ZoneOf(*SlotEngineZone()), converted, error);
  store::CalendarBackup backup;
  // The backup is made even when the conversion failed, so that the report can name its folder.
  if (!store::DataFilesBackup(basePath, backup)) return fail(RID_STRING(13643), backup.folder);
  if (!ok) return fail(RID_STRING(13642), backup.folder);
  // Dropped before the replacement, so no cached store goes on with what it knew of the old
  // contents.
  store::DropOpenStore(basePath, store::kScheduleKind);
  if (!sys::ReplaceFileAtomically(dataName, converted)) {
    store::RestoreFromBackup(backup);
    return fail(RID_STRING(13642), backup.folder);
  }
  return true;
}

void InstallOlderCalendarUpgrade() {
  // The store converts its other kinds itself after the hook.
  store::CurrentStoreHooks().convertOlderStoreForms = [](int kind, const std::string& dataName) {
    return kind == store::kScheduleKind && UpgradeOlderCalendarFile(dataName);
  };
}
