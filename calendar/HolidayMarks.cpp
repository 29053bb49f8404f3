// The marks of the open calendar's visible holidays in the month grids, and the visible-holiday
// list of the Japanese edition, read once from the data folder.
#include <cstring>

#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/files/Holidays.h"
#include "calendar/rules/CalendarText.h"
#include "frame/DataFolder.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"

int LoadVisibleHolidays() {
  if (calfiles::HasVisibleHolidays()) return 1;
  std::string text;
  const std::string path = sys::JoinPath(frame::GetDataFolder(), cal::CalendarText(RID_STRING(15418)));
  // A list of names: a few kilobytes; anything larger is not one.
  if (!sys::ReadWholeFile(path, text, 1 << 20) || text.empty()) return 0;
  calfiles::SetVisibleHolidays(text);
  return 1;
}

int MarkMonthHolidays(int yearsSince1900, int month, int* flags, int count) {
  if (!flags || count <= 0) return 0;
  std::memset(flags, 0, sizeof(int) * static_cast<std::size_t>(count));
  // Outside the Japanese edition no holiday is visible, so no day is marked.
  if (!IsJapaneseEdition() || !LoadVisibleHolidays()) return 0;
  calfiles::RecordList list;
  if (calfiles::LoadHolidays(CalendarPath(), frame::GetDataFolder(), list) != 1) return 0;
  return calfiles::MarkMonthHolidays(list, yearsSince1900, month, flags, count);
}
