// The open calendar as the page writers read it: the day feeds' dated periods, holidays and
// call labels from the calendar's periods file and pick-lists, and the planner pages' days from
// the calendar's stores, in the schedule pane's grid.
#include <utility>

#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/DataFolder.h"
#include "panes/ItemPaneSettings.h"
#include "panes/PickLists.h"
#include "print/views/ViewPrintPages.h"
#include "print/feeds/CalendarDaySources.h"
#include "print/planner/PlannerDayFeed.h"
#include "store/StoreFile.h"

namespace {

int LoadPeriods(const std::string& basePath, std::vector<print::DatedPeriod>& periods) {
  periods.clear();
  calfiles::RecordList list;
  const int r = calfiles::LoadDatedPeriods(basePath, frame::GetDataFolder(), list);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (!list.Kept(i)) continue;
    const store::PeriodRecord& record = list.records[i];
    periods.push_back({calfiles::PeriodStart(record), calfiles::PeriodEnd(record),
                       static_cast<std::uint8_t>(calfiles::PeriodKindOf(record)),
                       static_cast<std::uint8_t>(calfiles::PeriodColourOf(record) & 15), calfiles::RecordName(record)});
  }
  return r;
}

int LoadHolidayDates(const std::string& basePath, int year, std::vector<print::HolidayDate>& dates) {
  dates.clear();
  calfiles::RecordList list;
  const int r = calfiles::LoadHolidays(basePath, frame::GetDataFolder(), list);
  if (r < 0) return r;
  for (calfiles::HolidayOccurrence& o : calfiles::HolidayOccurrences(year, list))
    if (list.Kept(o.index)) dates.push_back({o.date, o.sound, std::move(o.name)});
  // A periods file without holidays anywhere is a calendar without holidays.
  return r == 2 ? 1 : r;
}

void CallLabels(std::vector<std::string>& labels, std::string& noLabel) { panes::CallLabelTexts(labels, noLabel); }

print::planner::PlannerDay ReadOpenCalendarDay(TimeValue day, unsigned parts) {
  const std::string base = store::OpenCalendarBasePath();
  print::planner::PlannerFeedSettings settings;
  settings.schedule = Cal().file.schedule;
  // The writers read the grid after the day: it follows the schedule pane's current settings.
  print::planner::PlannerScheduleGrid() = print::planner::GridOfSchedule(settings.schedule);
  if (!base.empty()) {
    const std::string ini = cal::PlannerIniPath(base);
    settings.dayListColumn = panes::LoadItemPaneSettings(ini, panes::kDayListSettingsSection).sort.shownColumn;
    settings.toDoColumn = panes::LoadItemPaneSettings(ini, panes::kToDoSettingsSection).sort.shownColumn;
  }
  return print::planner::ReadCalendarPlannerDay(base, settings, day, parts);
}

}  // namespace

void InstallCalendarPrintSources() {
  print::CalendarDaySources& s = print::DaySources();
  s.loadDatedPeriods = LoadPeriods;
  s.holidayOccurrences = LoadHolidayDates;
  s.callLabels = CallLabels;
  print::planner::SetPlannerDaySource(ReadOpenCalendarDay);
  // After the day pages the schedule pane shows its own day again.
  print::SetScheduleRepaintHook([] {
    HWND pane = Cal().panes[0];
    if (pane && IsWindow(pane)) {
      InvalidateRect(pane, nullptr, TRUE);
      UpdateWindow(pane);
    }
  });
}
