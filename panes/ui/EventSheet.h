// The event property sheet: the full editor of one calendar event (date, times in the event's
// zone, description, zone, name, alarm, reminder; the note on its second page), working on its
// own record that is filled from and written back to a CalendarEventRecord.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CalendarEventRecord.h"
#include "platform/win/Windows.h"

namespace panes_ui {

inline constexpr std::uint32_t kSheetAlarmOn = 0x20000;
inline constexpr std::uint32_t kSheetKind1 = 0x800000;
inline constexpr std::uint32_t kSheetKind2 = 0x1000000;
inline constexpr std::uint32_t kSheetReminderOn = 0x2000000;
inline constexpr std::uint32_t kSheetMark = 0x4000000;
inline constexpr std::uint32_t kSheetDone = 0x8000000;
inline constexpr std::uint32_t kSheetFurther = 0x10000000;
inline constexpr std::uint32_t kReminderItemFlags = 0x80020;
inline constexpr std::uint32_t kReminderItemMark = 0x80000;

struct ReminderItem {
  std::string title;  // 32 bytes
  std::string text;   // 64 bytes
  std::int32_t value = -1;
  std::uint32_t flags = 0;
};

struct EventSheetRecord {
  std::uint32_t idWord0 = 0, idWord1 = 0;
  TimeValue start = 0, end = 0;  // 0: not set
  std::string description;       // typed: at most 260 bytes; an event's own is kept whole
  std::string note;              // typed: at most 2048 bytes; an event's own is kept whole
  // What the two boxes read when they were given the texts: a box still reading so leaves its
  // text as it was, whatever its length or the box's single line made of it.
  std::string descriptionShown;
  std::string noteShown;
  std::vector<ReminderItem> reminders;
  std::uint32_t flags = 0;
  int reminderHours = 1, reminderMinutes = 0;
  int leadHours = 0, leadMinutes = 15;
  int zone = 0;  // 0: the home zone
  std::int32_t soundIndex = 0;
  std::string name;        // at most 63 bytes, whole characters
  std::string secondName;  // carried through unchanged
  ReminderItem reminder;   // the one being edited
};

// Fills the sheet: id, times and sound always; the rest only for an event with an id.
void EventRecordToSheet(const CalendarEventRecord& record, EventSheetRecord& sheet);
// 1, or 0 when the sheet has no description. The fields the sheet does not carry keep what the
// record held.
int SheetToEventRecord(CalendarEventRecord& record, const EventSheetRecord& sheet);
// 1 confirmed, 0 cancelled.
int EventPropertySheet(HWND owner, EventSheetRecord& sheet, int startPage);
// A new event at time t, one schedule interval long: the engine's answer, 0 when cancelled.
int NewEventSheet(HWND owner, TimeValue t);
// 1 with the record rewritten from the confirmed sheet, else 0 and the record untouched.
int EditEventSheet(HWND owner, CalendarEventRecord& record);
// The home zone's id.
int HomeZoneId();
// The data folder's zone table and event name list.
std::string ZoneTablePath();
std::string EventNameListPath();
// Puts the zone table into the data folder when it has none.
void InstallZoneTable();
// The engine's edit entry opens this sheet from now on.
void InstallEventSheet();

INT_PTR CALLBACK EventPageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NotePageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace panes_ui
