/*
 * Shows one calendar event in a two-page property sheet and turns the result back into an event
 * record. An event record is copied into a sheet record, the page procedures edit that through the
 * shared pointer g_sheet, and after OK it is written into an event record again. Each page stores
 * its controls when it is left, so the sheet record can change before a Cancel; callers therefore
 * work on a sheet of their own and drop it on 0. Inside the open sheet the times are local
 * wall-clock times that read like the event zone's; they are converted when it opens and back
 * after OK.
 */
#include "panes/ui/EventSheet.h"

#include <algorithm>
#include <string_view>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "engine/SlotEngine.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "panes/ZoneTable.h"
#include "panes/rules/AdvanceEndTime.h"
#include "panes/ui/AlarmSounds.h"
#include "panes/ui/DialogHelpers.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "store/NameList.h"
#include "platform/sys/CodePage.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"

namespace panes_ui {
namespace {

// Control ids of the event page (dialog 5041), except kNote, which is the edit box of the note
// page (dialog 5042).
enum : int {
  kDescription = 11, kZone = 3027, kName = 3029, kLead = 3039, kLeadLabel = 3040, kPlay = 3041, kSound = 3042,
  kSoundLabel = 3043, kNote = 3053, kAlarm = 3089, kDate = 3092, kStart = 3094, kEnd = 3096, kReminder = 3189,
  kReminderText = 3190, kReminderTime = 3191, kReminderLabel = 3192,
};
// These limits are for text the user has edited. A longer description or note that came with the
// event is kept whole as long as its box is left alone.
constexpr std::size_t kDescriptionBytes = 260;
constexpr std::size_t kNoteBytes = 2048;
constexpr std::size_t kNameBytes = 63;
constexpr std::size_t kReminderTextChars = 80;

// The record both page procedures work on. EventPropertySheet sets it before the pages exist and
// puts the former value back afterwards, so outside a running sheet it is null.
EventSheetRecord* g_sheet = nullptr;

TimeValue Now() { return cal::CalendarNow(); }

// At most `bytes` bytes of the text, whole characters only.
std::string CutAt(std::string_view text, std::size_t bytes) {
  std::size_t used = 0;
  while (used < text.size()) {
    // At least one byte is taken each round, so a length of 0 from CharLength cannot stall the
    // loop.
    const std::size_t n = std::max<std::size_t>(1, sys::CharLength(sys::ActiveCodePage(), text.data() + used, text.size() - used));
    // A character that would cross the limit is left out whole: two single bytes and a two-byte
    // character cut at 3 give the first two bytes, since 2 + 2 exceeds 3.
    if (used + n > bytes) break;
    used += n;
  }
  return std::string(text.substr(0, used));
}
std::string CutOptionalAt(const std::optional<std::string>& text, std::size_t bytes) {
  return text ? CutAt(std::string_view(*text), bytes) : std::string();
}

// Hands on the control's answer unclamped; the code that stores hours and minutes raises anything
// below 0 to 0 itself.
int ReadPart(HWND dialog, int id, WPARAM part) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, part, 0));
}
void SetPart(HWND dialog, int id, WPARAM part, int value) { SendDlgItemMessageA(dialog, id, DCM_SETVALUE, part, value); }

// The instant whose local wall clock shows what the event's zone shows at t.
TimeValue ZoneToShown(TimeValue t, int zone) {
  // Zone 0 stands for no zone set and counts as home here, so neither case needs converting.
  if (zone == 0 || zone == HomeZoneId()) return t;
  // The fields are taken in the event's zone and rebuilt as local ones. For 09:00 in a zone three
  // hours ahead of home, the result is 09:00 at home, an instant three hours later than t.
  const TimeFields* f = ZnZoneTimeToFields(zone, t);
  if (!f) return t;
  TimeFields fields = *f;
  // The daylight-saving flag belongs to the zone the fields came from; -1 has it worked out anew
  // for the zone they are rebuilt in.
  fields.tm_isdst = -1;
  return ZnZoneFieldsToTime(0, &fields);
}

// The reverse: the local wall clock read as the event zone's.
TimeValue ShownToZone(TimeValue t, int zone) {
  if (zone == 0 || zone == HomeZoneId()) return t;
  // Undoes ZoneToShown: 09:00 on the home clock becomes 09:00 in a zone three hours ahead, an
  // instant three hours earlier.
  const TimeFields* f = ZnLocalTime(&t);
  if (!f) return t;
  TimeFields fields = *f;
  fields.tm_isdst = -1;
  return ZnZoneFieldsToTime(zone, &fields);
}

// A failed conversion gives zeroed fields, so callers need no null check.
TimeFields LocalFields(TimeValue t) {
  const TimeFields* f = ZnLocalTime(&t);
  return f ? *f : TimeFields{};
}

void EnableGroup(HWND dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) Enable(dialog, id, on);
}

// Fills the date, start and end controls. It converts from the event's zone, so it must run once
// per sheet, before StoreSheetTimes has put shown times into the record.
void InitSheetTimes(HWND dialog, const EventSheetRecord& sheet) {
  TimeFields start;
  if (sheet.start) {
    start = LocalFields(ZoneToShown(sheet.start, sheet.zone));
  } else {
    start = LocalFields(Now());
    // A sheet without a start begins at the current quarter hour: 10:37 loses 37 % 15 = 7 minutes
    // and becomes 10:30.
    start.tm_min -= start.tm_min % 15;
  }
  int endHour, endMinute;
  if (sheet.end) {
    const TimeFields end = LocalFields(ZoneToShown(sheet.end, sheet.zone));
    endHour = end.tm_hour;
    endMinute = end.tm_min;
  } else {
    const TimeFields now = LocalFields(Now());
    endHour = now.tm_hour;
    // Without a start, the end stays within the current hour, because endHour is not carried:
    // 10:45 with a default length of 30 gives min(59, 75), so 10:59.
    endMinute = sheet.start ? now.tm_min : std::min(59, start.tm_min + ScheduleDefaultLength());
  }
  TimeFields day = start;
  day.tm_isdst = -1;
  // The time of day inside this value does not matter: StoreSheetTimes takes the date from it and
  // overwrites hour, minute and second.
  SendDlgItemMessageA(dialog, kDate, DCM_SETVALUE, DCP_DATE, ZnMakeTime(&day));
  SetPart(dialog, kStart, DCP_HOUR, start.tm_hour);
  SetPart(dialog, kStart, DCP_MINUTE, start.tm_min);
  SetPart(dialog, kEnd, DCP_HOUR, endHour);
  SetPart(dialog, kEnd, DCP_MINUTE, endMinute);
}

void FillZoneCombo(HWND dialog, int zone) {
  // Read once and kept; read again only when the data folder changed.
  static std::string loadedFrom;
  static std::vector<panes::ZoneTableEntry> table;
  if (loadedFrom != ZoneTablePath()) {
    loadedFrom = ZoneTablePath();
    table = panes::LoadZoneTable(loadedFrom);
  }
  // An event without a zone shows the home zone as its choice.
  if (zone == 0) zone = HomeZoneId();
  // The table names each rule group by its first zone; the user's own zone is named as the
  // system names it.
  const int home = HomeZoneId();
  const std::string homeName = HomeZoneTzName().substr(0, panes::kZoneNameBytes);
  SendDlgItemMessageA(dialog, kZone, CB_RESETCONTENT, 0, 0);
  LRESULT chosen = -1;
  for (const panes::ZoneTableEntry& e : table) {
    const std::string& name = e.id == home && !homeName.empty() ? homeName : e.name;
    const LRESULT at = SendDlgItemMessageA(dialog, kZone, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The zone id travels with the line, because a sorted list can move lines as others are added.
    // StoreEventPage reads the id back, not the position.
    SendDlgItemMessageA(dialog, kZone, CB_SETITEMDATA, static_cast<WPARAM>(at), e.id);
    if (e.id == zone && chosen < 0) chosen = at;
  }
  // With an empty table nothing is selected, and StoreEventPage then keeps the zone the sheet
  // already has.
  if (!table.empty()) {
    // Added sorted: find the chosen zone's line again by its data.
    const LRESULT count = SendDlgItemMessageA(dialog, kZone, CB_GETCOUNT, 0, 0);
    chosen = 0;
    for (LRESULT i = 0; i < count; ++i)
      if (SendDlgItemMessageA(dialog, kZone, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == zone) {
        chosen = i;
        break;
      }
    SendDlgItemMessageA(dialog, kZone, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  }
}

// Emptying the combo also clears its edit field, so the name goes in last. A caller that wants to
// keep typed text must read it before the call, as PSN_SETACTIVE does through the argument.
void FillNameCombo(HWND dialog, const std::string& name) {
  store::NameList list(EventNameListPath());
  list.Load();
  SendDlgItemMessageA(dialog, kName, CB_RESETCONTENT, 0, 0);
  for (const std::string& n : list.Names())
    SendDlgItemMessageA(dialog, kName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  SetItemText(dialog, kName, name);
}

// The reminder box is available while the start in the record has not passed; a start equal to now
// still counts.
void UpdateReminderCheck(HWND dialog) { Enable(dialog, kReminder, g_sheet && g_sheet->start >= Now()); }

// Section and key under which the last reminder text is kept between sheets. StoreEventPage writes
// it and InitEventPage offers it again.
std::string ReminderSection() { return ResourceText(RID_STRING(4402)); }
std::string ReminderKey() { return ResourceText(RID_STRING(4628)); }

// Writes the times to the sheet as shown times, not yet the event zone's; EventPropertySheet
// converts them after OK. On false the sheet's times are unchanged.
bool StoreSheetTimes(HWND dialog, EventSheetRecord& sheet) {
  const TimeValue date = static_cast<TimeValue>(SendDlgItemMessageA(dialog, kDate, DCM_GETVALUE, DCP_DATE, 0));
  TimeFields f = LocalFields(date);
  const int startHour = std::max(0, ReadPart(dialog, kStart, DCP_HOUR));
  const int startMinute = std::max(0, ReadPart(dialog, kStart, DCP_MINUTE));
  int endHour = std::max(0, ReadPart(dialog, kEnd, DCP_HOUR));
  int endMinute = std::max(0, ReadPart(dialog, kEnd, DCP_MINUTE));
  f.tm_hour = startHour;
  f.tm_min = startMinute;
  f.tm_sec = 0;
  f.tm_isdst = -1;
  // Copied before ZnMakeTime gets f by pointer, so that start and end are built from the same date
  // fields.
  TimeFields endFields = f;
  const TimeValue start = ZnMakeTime(&f);
  // An end before the start is the next day's: 22:30 to 01:00 runs past midnight, as typed.
  // An end equal to the start keeps the shortest length.
  const int startOfDay = startHour * 60 + startMinute, endOfDay = endHour * 60 + endMinute;
  // Compared in minutes of the day: 22:30 is 1350 and 01:00 is 60, so that end belongs to the next
  // day.
  const bool nextDay = endOfDay < startOfDay;
  // The minute may pass 59 and is left for ZnMakeTime to carry: 23:50 to 23:50 becomes minute 65
  // of hour 23, which is 00:05. nextDay stays false, so no notice follows.
  if (endOfDay == startOfDay) endMinute = startMinute + 15;
  endFields.tm_hour = endHour;
  endFields.tm_min = endMinute;
  if (nextDay) endFields.tm_mday += 1;
  endFields.tm_isdst = -1;
  const TimeValue end = ZnMakeTime(&endFields);
  // The unsigned comparison makes values with the top bit set count as late times instead of
  // negative ones.
  if (static_cast<std::uint32_t>(end) < static_cast<std::uint32_t>(start)) {
    frame::ShowMessageFromTable(RID_STRING(4613), nullptr, MB_ICONWARNING | MB_OK);
    return false;
  }
  // An end at exactly 00:00 gets no notice, since nothing of the event then falls on the next day.
  if (nextDay && endOfDay > 0) {
    // Said plainly: the schedule shows the appointment on the day it starts, up to midnight.
    char when[INTL_DATE_TEXT_MAX * 2] = {};
    IntlFormatDateTime(when, end, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE);
    frame::ShowMessageFromTable(RID_STRING(4614), when, MB_ICONINFORMATION | MB_OK);
  }
  sheet.start = start;
  sheet.end = end;
  return true;
}

void AddNameToList(HWND dialog, const std::string& name) {
  if (name.empty()) return;
  // The search covers the whole list and ignores case, so a name that differs from a listed one
  // just in case is not added again.
  if (SendDlgItemMessageA(dialog, kName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(name.c_str())) >= 0)
    return;
  // The list is read from the file again instead of taken from the combo, so names saved since the
  // combo was filled are not lost by this save.
  store::NameList list(EventNameListPath());
  list.Load();
  if (!list.InsertSorted(name)) list.Save();  // a failed save does not stop the page
}

// Runs when the event page is left or OK is pressed; false keeps the page open. Values stored
// before a failed check stay in the sheet and are overwritten by the next attempt.
bool StoreEventPage(HWND dialog, EventSheetRecord& sheet) {
  if (!StoreSheetTimes(dialog, sheet)) return false;
  // With no zone chosen (no zone table) the event stays in its own zone: moving it to the home
  // zone would shift its times behind the user's back.
  const LRESULT zone = SelectedData(dialog, kZone, false, 0);
  sheet.zone = zone > 0 ? static_cast<int>(zone) : sheet.zone ? sheet.zone : HomeZoneId();
  sheet.name = CutAt(ItemText(dialog, kName), kNameBytes);
  AddNameToList(dialog, sheet.name);
  // Cleared first and set again from the check box. With the alarm off, the old lead time and
  // sound stay in the sheet.
  sheet.flags &= ~kSheetAlarmOn;
  if (Checked(dialog, kAlarm)) {
    sheet.flags |= kSheetAlarmOn;
    sheet.leadHours = std::max(0, ReadPart(dialog, kLead, DCP_HOUR));
    sheet.leadMinutes = std::max(0, ReadPart(dialog, kLead, DCP_MINUTE));
    sheet.soundIndex = static_cast<std::int32_t>(SelectedData(dialog, kSound, false, -1));
  }
  sheet.flags &= ~kSheetReminderOn;
  if (Checked(dialog, kReminder)) {
    const std::string text = ItemText(dialog, kReminderText).substr(0, kReminderTextChars);
    if (text.empty()) {
      frame::ShowMessageFromTable(RID_STRING(4434), nullptr, MB_ICONWARNING | MB_OK);
      SetFocus(GetDlgItem(dialog, kReminderText));
      return false;
    }
    sheet.flags |= kSheetReminderOn;
    sheet.reminderHours = std::max(0, ReadPart(dialog, kReminderTime, DCP_HOUR));
    sheet.reminderMinutes = std::max(0, ReadPart(dialog, kReminderTime, DCP_MINUTE));
    // Built anew each time from a fixed title and the typed text. The item takes at most 63 bytes
    // of that text, while the remembered value below gets all that was read from the box.
    sheet.reminder = {ResourceText(RID_STRING(4299)).substr(0, 31), text.substr(0, 63), -1, kReminderItemFlags};
    // Written at once, so the text is remembered even if the sheet is cancelled later.
    zn::WriteProductValue(ReminderSection(), ReminderKey(), text);
  } else {
    // An empty item has no flags, which tells AddReminderItem to leave the list alone.
    sheet.reminder = {};
  }
  const std::string typed = ItemText(dialog, kDescription);
  // The comparison is with what the box showed, not with the sheet's text, so an untouched
  // description is stored back exactly, even if it is longer than the limit or has line breaks.
  std::string description = typed == sheet.descriptionShown ? sheet.description : CutAt(typed, kDescriptionBytes);
  if (description.empty()) {
    frame::ShowMessageFromTable(RID_STRING(4190), nullptr, MB_ICONWARNING | MB_OK);
    return false;
  }
  // An edited description is made a single line: each carriage return and line feed becomes one
  // space, so the length stays the same.
  if (typed != sheet.descriptionShown) {
    std::replace(description.begin(), description.end(), '\r', ' ');
    std::replace(description.begin(), description.end(), '\n', ' ');
  }
  sheet.description = description;
  return true;
}

// The description box with the sheet's description; a longer one than the box takes when typed
// is shown whole.
void ShowDescription(HWND dialog, EventSheetRecord& sheet) {
  SendDlgItemMessageA(dialog, kDescription, EM_LIMITTEXT, std::max<std::size_t>(234, sheet.description.size()), 0);
  SetItemText(dialog, kDescription, sheet.description);
  // Read back from the box, so a later comparison detects the user's edits and not a change the
  // control itself made to the text.
  sheet.descriptionShown = ItemText(dialog, kDescription);
}

// Runs once, when the page is first created. Later visits go through PSN_SETACTIVE, which
// refreshes just the description, the name list and the reminder box.
void InitEventPage(HWND dialog) {
  EventSheetRecord& sheet = *g_sheet;
  HWND frameWindow = GetParent(dialog);
  // The page's parent is the sheet's own window, and the context help button in its title bar is
  // taken off there.
  SetWindowLongPtrA(frameWindow, GWL_EXSTYLE, GetWindowLongPtrA(frameWindow, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
  InitSheetTimes(dialog, sheet);
  ShowDescription(dialog, sheet);
  FillZoneCombo(dialog, sheet.zone);
  SendDlgItemMessageA(dialog, kName, CB_LIMITTEXT, 62, 0);
  FillNameCombo(dialog, sheet.name);
  const bool alarm = sheet.flags & kSheetAlarmOn;
  SetPart(dialog, kLead, DCP_HOUR, alarm ? sheet.leadHours : 0);
  // With the alarm off the lead time is offered as 0:15, whatever the sheet holds.
  SetPart(dialog, kLead, DCP_MINUTE, alarm ? sheet.leadMinutes : 15);
  Check(dialog, kAlarm, alarm);
  EnableGroup(dialog, {kLead, kLeadLabel, kPlay, kSound, kSoundLabel}, alarm);
  WriteAlarmSoundList(dialog, CalendarPath(), kSound);
  const LRESULT count = SendDlgItemMessageA(dialog, kSound, CB_GETCOUNT, 0, 0);
  // The first sound stays selected when none carries the sheet's index.
  LRESULT chosen = 0;
  for (LRESULT i = 0; i < count; ++i)
    if (SendDlgItemMessageA(dialog, kSound, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == sheet.soundIndex) chosen = i;
  SendDlgItemMessageA(dialog, kSound, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  const bool reminder = sheet.flags & kSheetReminderOn;
  Check(dialog, kReminder, reminder);
  SendDlgItemMessageA(dialog, kReminderText, EM_LIMITTEXT, kReminderTextChars, 0);
  // The remembered text goes in first; a marked reminder in the sheet then writes its own text
  // over it below. Without one, the time offered is 1:00.
  if (!reminder) {
    std::string remembered;
    if (zn::ReadProductValue(ReminderSection(), ReminderKey(), remembered))
      SetItemText(dialog, kReminderText, remembered.substr(0, kReminderTextChars));
  }
  if (sheet.reminder.flags & kReminderItemMark) {
    SetPart(dialog, kReminderTime, DCP_HOUR, sheet.reminderHours);
    SetPart(dialog, kReminderTime, DCP_MINUTE, sheet.reminderMinutes);
    SetItemText(dialog, kReminderText, sheet.reminder.text);
  } else {
    SetPart(dialog, kReminderTime, DCP_HOUR, 1);
    SetPart(dialog, kReminderTime, DCP_MINUTE, 0);
  }
  EnableGroup(dialog, {kReminderText, kReminderTime, kReminderLabel}, reminder);
  UpdateReminderCheck(dialog);
}

// Replaces the first marked item in the list or, if there is none, adds the new one, so storing
// again does not pile up reminders.
void AddReminderItem(EventSheetRecord& sheet) {
  if (sheet.reminder.flags == 0 || sheet.reminder.text.empty()) return;
  for (ReminderItem& item : sheet.reminders)
    if (item.flags & kReminderItemMark) {
      item = sheet.reminder;
      return;
    }
  sheet.reminders.push_back(sheet.reminder);
}


}  // namespace

int HomeZoneId() { return HomeZoneNameAndId(nullptr, nullptr); }

std::string ZoneTablePath() { return sys::JoinPath(zn::DataFolder(), ResourceText(RID_STRING(4196))); }
std::string EventNameListPath() { return sys::JoinPath(zn::DataFolder(), ResourceText(RID_STRING(4347))); }

// Copies the table to the data folder when it is not there yet. An existing copy is left as it is,
// and with no source nothing happens; FillZoneCombo then reads whatever is there.
void InstallZoneTable() {
  const std::string target = ZoneTablePath();
  const std::string source = sys::JoinPath(sys::InstallFolder(), ResourceText(RID_STRING(4196)));
  if (!sys::FileExists(target) && sys::FileExists(source)) sys::CopyFilePath(source, target, false);
}

// Starts from an empty sheet, so nothing of an earlier event remains. The times are copied as
// instants; InitSheetTimes turns them into the event zone's clock.
void EventRecordToSheet(const CalendarEventRecord& record, EventSheetRecord& sheet) {
  sheet = {};
  sheet.idWord0 = record.idWord0;
  sheet.idWord1 = record.idWord1;
  sheet.start = record.start;
  sheet.end = record.end;
  sheet.soundIndex = record.alarmSound;
  // Unless both id words are set, just the ids, times and sound are taken over; the texts stay
  // empty and the zone stays at its default.
  if (!record.idWord0 || !record.idWord1) return;
  // The event's own texts whole: the sheet changes them only when the user edits them.
  sheet.description = record.subject.value_or(std::string());
  sheet.note = record.note.value_or(std::string());
  sheet.name = CutOptionalAt(record.subText, kNameBytes);
  sheet.secondName = record.shortText.value_or(std::string());
  sheet.zone = record.zoneId;
  if (record.alarmOn) sheet.flags |= kSheetAlarmOn;
  sheet.leadHours = record.leadHours;
  sheet.leadMinutes = record.leadMinutes;
  if (record.threeValued == 1) sheet.flags |= kSheetKind1;
  if (record.threeValued == 2) sheet.flags |= kSheetKind2;
  if (record.flag04) sheet.flags |= kSheetMark;
  if (record.done) sheet.flags |= kSheetDone;
  if (record.secondMark) sheet.flags |= kSheetFurther;
}

// Writes the sheet into the record, or returns 0 with the record untouched when there is no
// description. Fields the sheet does not carry keep their values, which is why EditEventSheet
// passes a copy of the original.
int SheetToEventRecord(CalendarEventRecord& record, const EventSheetRecord& sheet) {
  if (sheet.description.empty()) return 0;
  record.idWord0 = sheet.idWord0;
  record.idWord1 = sheet.idWord1;
  record.start = sheet.start;
  record.end = sheet.end;
  record.subject = sheet.description;
  // Empty texts are stored as absent, the reverse of the value_or calls in EventRecordToSheet.
  record.note = sheet.note.empty() ? std::nullopt : std::optional<std::string>(sheet.note);
  record.subText = sheet.name.empty() ? std::nullopt : std::optional<std::string>(sheet.name);
  record.shortText = sheet.secondName.empty() ? std::nullopt : std::optional<std::string>(sheet.secondName);
  // The record gives the zone and both lead parts one byte each, so they must lie between 0 and
  // 255.
  record.zoneId = static_cast<std::uint8_t>(sheet.zone);
  record.alarmOn = (sheet.flags & kSheetAlarmOn) ? 1 : 0;
  record.leadHours = static_cast<std::uint8_t>(sheet.leadHours);
  record.leadMinutes = static_cast<std::uint8_t>(sheet.leadMinutes);
  // The two flags fold back into one value; if both were set, the first would win.
  record.threeValued = (sheet.flags & kSheetKind1) ? 1 : (sheet.flags & kSheetKind2) ? 2 : 0;
  record.flag04 = (sheet.flags & kSheetMark) ? 1 : 0;
  record.done = (sheet.flags & kSheetDone) ? 1 : 0;
  record.secondMark = (sheet.flags & kSheetFurther) ? 1 : 0;
  record.alarmSound = sheet.soundIndex;
  return 1;
}

INT_PTR CALLBACK EventPageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: InitEventPage(dialog); return TRUE;
    case WM_TIMECHANGE: UpdateReminderCheck(dialog); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // A page cannot end the sheet by itself, so OK and Cancel are passed on as presses of the
        // sheet's own buttons. That way the page is still stored through PSN_KILLACTIVE on OK.
        case IDOK: PropSheet_PressButton(GetParent(dialog), PSBTN_OK); return TRUE;
        case IDCANCEL: PropSheet_PressButton(GetParent(dialog), PSBTN_CANCEL); return TRUE;
        case kPlay: PlaySelectedSound(dialog, kSound, CalendarPath()); return TRUE;
        case kAlarm:
          EnableGroup(dialog, {kLead, kLeadLabel, kPlay, kSound, kSoundLabel}, Checked(dialog, kAlarm));
          return TRUE;
        case kReminder:
          EnableGroup(dialog, {kReminderText, kReminderTime, kReminderLabel}, Checked(dialog, kReminder));
          return TRUE;
        case kStart:
        case kEnd:
          if (HIWORD(wParam) == DCN_CHANGED) {
            // A changed start may pull the end along, but a changed end does not move the start,
            // so the two cannot chase each other.
            if (LOWORD(wParam) == kStart) {
              const int start = ReadPart(dialog, kStart, DCP_HOUR) * 60 + ReadPart(dialog, kStart, DCP_MINUTE);
              const int end = ReadPart(dialog, kEnd, DCP_HOUR) * 60 + ReadPart(dialog, kEnd, DCP_MINUTE);
              const int moved = panes::AdvanceEndTime(start, end, false);
              if (moved != end) {
                // Minutes of the day are split again for the control: 630 becomes hour 10, minute
                // 30.
                SetPart(dialog, kEnd, DCP_HOUR, moved / 60);
                SetPart(dialog, kEnd, DCP_MINUTE, moved % 60);
              }
            }
            UpdateReminderCheck(dialog);
          }
          return TRUE;
        case 3333: frame::ShowHelpContext(10006); return TRUE;
      }
      break;
    case WM_HELP: frame::ShowHelpContext(10006); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == PSN_SETACTIVE) {
        // After an edit was stored, the box still differs from what was last shown. Showing the
        // stored text again makes cuts and replaced line breaks visible and renews the text used
        // for comparison.
        if (ItemText(dialog, kDescription) != g_sheet->descriptionShown) ShowDescription(dialog, *g_sheet);
        FillNameCombo(dialog, ItemText(dialog, kName));
        UpdateReminderCheck(dialog);
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      if (header->code == PSN_KILLACTIVE) {
        // TRUE as the message result refuses to leave the page, so a failed check keeps the user
        // on it; FALSE lets the change or OK go ahead.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, StoreEventPage(dialog, *g_sheet) ? FALSE : TRUE);
        return TRUE;
      }
      if (header->code == PSN_HELP) {
        frame::ShowHelpContext(10006);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK NotePageDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The limit grows with the note: one of 3000 bytes may be edited up to 3000 bytes, while
      // shorter notes get the usual 2048. The cut on leaving follows the same rule.
      SendDlgItemMessageA(dialog, kNote, EM_LIMITTEXT, std::max(kNoteBytes, g_sheet->note.size()), 0);
      SetItemText(dialog, kNote, g_sheet->note);
      g_sheet->noteShown = ItemText(dialog, kNote);
      return TRUE;
    case WM_HELP: frame::ShowHelpContext(10007); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == PSN_KILLACTIVE) {
        const std::string typed = ItemText(dialog, kNote);
        if (typed != g_sheet->noteShown) g_sheet->note = CutAt(typed, std::max(kNoteBytes, g_sheet->note.size()));
        // Leaving the note page is not refused, as a note may be empty.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, FALSE);
        return TRUE;
      }
      if (header->code == PSN_HELP) {
        frame::ShowHelpContext(10007);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

// Runs the sheet modally: 1 after OK, 0 after Cancel or when it could not be opened. The event
// page must have been created, because the conversion after OK expects the shown times it stores;
// the callers here start on page 0.
int EventPropertySheet(HWND owner, EventSheetRecord& sheet, int startPage) {
  LoadLibraryA("pickfloa");
  // The page and header structures hold pointers into these strings, so they must live until
  // PropertySheetA returns.
  const std::string eventTitle = ResourceText(RID_STRING(4264));
  const std::string noteTitle = ResourceText(RID_STRING(4265));
  const std::string caption = ResourceText(RID_STRING(4189));
  PROPSHEETPAGEA pages[2] = {};
  pages[0].dwSize = sizeof(PROPSHEETPAGEA);
  pages[0].dwFlags = PSP_USETITLE | PSP_HASHELP;
  pages[0].hInstance = DialogResources();
  pages[0].pszTemplate = MAKEINTRESOURCEA(RID_DIALOG(5041));
  pages[0].pszTitle = eventTitle.c_str();
  pages[0].pfnDlgProc = EventPageDlgProc;
  // The note page takes over size, flags and instance from the first page; just template, title
  // and procedure differ.
  pages[1] = pages[0];
  pages[1].pszTemplate = MAKEINTRESOURCEA(RID_DIALOG(5042));
  pages[1].pszTitle = noteTitle.c_str();
  pages[1].pfnDlgProc = NotePageDlgProc;
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
  header.hwndParent = owner ? owner : frame::Frame().mainWindow;
  header.hInstance = DialogResources();
  header.pszCaption = caption.c_str();
  header.nPages = 2;
  header.nStartPage = static_cast<UINT>(startPage);
  header.ppsp = pages;
  EventSheetRecord* outer = g_sheet;
  g_sheet = &sheet;
  const INT_PTR result = PropertySheetA(&header);
  g_sheet = outer;
  if (result <= 0) return 0;
  // The zone used is the one chosen in the sheet, so changing the zone keeps the clock time typed:
  // 09:00 stays 09:00 and the instant moves.
  if (sheet.start) sheet.start = ShownToZone(sheet.start, sheet.zone);
  if (sheet.end) sheet.end = ShownToZone(sheet.end, sheet.zone);
  AddReminderItem(sheet);
  return 1;
}

// Opens a sheet for a new event at the full hour of t, so 14:40 starts at 14:00. Returns 0 when
// nothing was added, otherwise the answer of AddEventFromRecord.
int NewEventSheet(HWND owner, TimeValue t) {
  TimeFields f = LocalFields(t);
  f.tm_min = 0;
  f.tm_sec = 0;
  f.tm_isdst = -1;
  TimeFields e = f;
  EventSheetRecord sheet;
  sheet.start = ZnMakeTime(&f);
  // Added to a full hour, the length is simply the minute field, and ZnMakeTime carries it: 90
  // minutes from 14:00 end at 15:30.
  e.tm_min = ScheduleDefaultLength();
  e.tm_isdst = -1;
  sheet.end = ZnMakeTime(&e);
  sheet.zone = HomeZoneId();
  if (!EventPropertySheet(owner, sheet, 0)) return 0;
  CalendarEventRecord record;
  if (!SheetToEventRecord(record, sheet)) return 0;
  const int result = AddEventFromRecord(record);
  if (result > 0) {
    // The schedule is marked as modified before its pane is asked to save and reload. Without an
    // open pane the mark alone remains.
    store::MarkStorePaneModified(store::kScheduleKind);
    if (HWND pane = CalendarPaneOf(store::kScheduleKind)) SendMessageA(pane, CalMsgSaveReload, 0, Cal().currentDate);
  }
  return result;
}

// The caller's record is replaced in one step at the end, so after Cancel or a failed conversion
// it is exactly as it was.
int EditEventSheet(HWND owner, CalendarEventRecord& record) {
  EventSheetRecord sheet;
  EventRecordToSheet(record, sheet);
  if (!EventPropertySheet(owner, sheet, 0)) return 0;
  CalendarEventRecord rewritten = record;
  if (!SheetToEventRecord(rewritten, sheet)) return 0;
  record = std::move(rewritten);
  return 1;
}

// Must run before the calendar asks to edit an event through this hook; StartEntryDialogs does so.
// The owner arrives as a plain pointer and has to be a window handle.
void InstallEventSheet() {
  SetEditEventSheetHook([](void* owner, CalendarEventRecord& record) {
    return EditEventSheet(static_cast<HWND>(owner), record);
  });
}

}  // namespace panes_ui
