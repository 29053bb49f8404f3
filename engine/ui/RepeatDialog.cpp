/*
 * Runs the modal dialog in which the repeating series of one kind (schedule, calls or day list)
 * are added, changed and deleted. OpenRepeatDialog opens the store, hands it to RecDlgProc through
 * the init message, and saves once after the dialog closes if an operation succeeded. Adding and
 * changing read the controls into a rule (ReadRuleFromDialog) and a text record
 * (BuildSeriesEntry); ShowSeries does the reverse. The series list ties its items to the store by
 * pattern index, kept as item data. The running dialog's state is in the single g_dialog, so two
 * such dialogs cannot run at once.
 */
#include "engine/ui/RepeatDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/MiniCalendar.h"
#include "calendar/PaneServices.h"
#include "engine/EngineTime.h"
#include "engine/RepeatSeriesOps.h"
#include "engine/RepeatSeriesText.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEvent.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "store/CalItem.h"
#include "store/RecordFields.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

constexpr UINT kPaneRepeatCommand = 13054;
constexpr UINT kMonthDisplayCommand = 13076;
constexpr LPARAM kMonthDayMarking = 0x3000;

// The running dialog: its store, whether something changed, and the custom priority last
// chosen (kept between dialogs).
struct DialogState {
  RepeatStore* store = nullptr;
  int changed = 0;
  int customPriority = 0x11;  // number 1, letter 1
  HWND month = nullptr;
};
DialogState g_dialog;

// Loaded at the first call and kept for the life of the process; the handle is not freed.
HINSTANCE Resources() {
  static HINSTANCE resources = LoadLibraryA("uitext.dll");
  return resources;
}

// The zeroed buffer makes a missing string come back empty, which CreateMonthControl tests for.
// Texts are cut at 255 characters.
std::string ResourceText(UINT id) {
  char text[256] = {};
  LoadStringA(Resources(), id, text, sizeof text);
  return text;
}

struct TypeGroup {
  int radio;
  std::vector<int> controls;
};
// The order is the rule type: entry t belongs to ruleType t + 1, so monthly by week is 1, monthly
// by day 2, weekly 3 and daily 4. The interval arrays below follow the same order and must be
// changed together with it.
const TypeGroup kGroups[] = {
    {kMonthlyByWeekRadio, {1010, 1011, 1013, 1015, 1016, 1017, 1018, 1019, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028}},
    {kMonthlyByDayRadio, {1029, 1030, 1032, 1033, kMonthControl, kLastDayBox}},
    {kWeeklyRadio, {1035, 1036, 1038, 1040, 1041, 1042, 1043, 1044, 1045, 1046}},
    {kDailyRadio, {1047, 1048, 1050}},
};
constexpr int kIntervalFields[] = {1011, 1030, 1036, 1048};
constexpr double kIntervalMax[] = {12, 366, 52, 366};
// Box w stands for bit w of the rule's weekMask.
constexpr int kWeekBoxes[] = {1015, 1016, 1017, 1018, 1019};
// Monday to Saturday, then Sunday, as weekday bits 1-6 and 0.
constexpr int kMonthlyWeekdayBoxes[] = {1028, 1022, 1023, 1024, 1025, 1026, 1027};
// The position in the array is the bit in weekdayMask: Monday and Friday ticked give bits 1 and 5,
// 0x22.
constexpr int kWeeklyWeekdayBoxes[] = {1046, 1040, 1041, 1042, 1043, 1044, 1045};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// The three kinds use different templates, so a control that the current one lacks is passed over.
void Enable(HWND dialog, int id, bool on) {
  if (HWND c = GetDlgItem(dialog, id)) EnableWindow(c, on ? TRUE : FALSE);
}

void ShowGroup(HWND dialog, int radio) {
  for (const auto& g : kGroups)
    for (int id : g.controls)
      if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, g.radio == radio ? SW_SHOW : SW_HIDE);
}

// Returns the rule type 1-4, or 0 when no type is chosen.
int CheckedType(HWND dialog) {
  for (int t = 0; t < 4; ++t)
    if (Checked(dialog, kGroups[t].radio)) return t + 1;
  return 0;
}

// Number fields pass their value through a pointer to double, unlike the date fields below, whose
// value is the message result itself. A missing control leaves 0.
double NumberField(HWND dialog, int id) {
  double value = 0;
  SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  return value;
}
void SetNumberField(HWND dialog, int id, double value) {
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}
TimeValue DateField(HWND dialog, int id) {
  return static_cast<TimeValue>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, 0));
}
void SetDateField(HWND dialog, int id, TimeValue value) { SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, value); }
// The part goes in wParam. Callers that store the result clamp it with std::max, so a negative
// answer counts as 0.
int TimePart(HWND dialog, int id, WPARAM part) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, part, 0));
}
void SetTimeParts(HWND dialog, int id, int hour, int minute) {
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, DCP_HOUR, hour);
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, DCP_MINUTE, minute);
}

// The buffer is larger than the 2048 characters InitRepeatDialog allows in the note, so a typed
// note is not cut here.
std::string ItemText(HWND dialog, int id) {
  char text[2100] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TimeFields Local(TimeValue t) {
  const TimeFields* f = ZnLocalTime(&t);
  return f ? *f : TimeFields{};
}

// Takes a copy, so the caller's fields stay as they were. The -1 asks for daylight time to be
// worked out for the date instead of carrying over the flag of another date.
TimeValue MakeLocal(TimeFields f) {
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

void ShowSoundControls(HWND dialog, bool on) {
  for (int id : {1403, 1404, 1405, 1406, 1409}) Enable(dialog, id, on);
}

// The series text's subject as the list shows it ('~' again for 0x10).
std::string ShownSubject(const std::string& text, int kind) {
  std::string subject;
  store::ParseSlotFieldText(subject, text, kind);
  return subject;
}

std::string ShownNote(const std::string& text, int kind) {
  std::string note;
  store::ParseSlotFieldNote(note, text, kind);
  return note;
}

// The list leaves out patterns of other kinds or states, so an item's position is not the
// pattern's index; the index travels as item data.
int AddListItem(HWND dialog, const std::string& subject, int index) {
  const int at = static_cast<int>(SendDlgItemMessageA(dialog, kSeriesList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(subject.c_str())));
  SendDlgItemMessageA(dialog, kSeriesList, CB_SETITEMDATA, at, index);
  return at;
}

// Gives an index into the store's patterns, or -1 when nothing is selected.
int SelectedPattern(HWND dialog) {
  const LRESULT at = SendDlgItemMessageA(dialog, kSeriesList, CB_GETCURSEL, 0, 0);
  if (at < 0) return -1;
  return static_cast<int>(SendDlgItemMessageA(dialog, kSeriesList, CB_GETITEMDATA, at, 0));
}

void EnableSeriesButtons(HWND dialog) {
  const bool selected = SendDlgItemMessageA(dialog, kSeriesList, CB_GETCURSEL, 0, 0) >= 0;
  Enable(dialog, kChangeButton, selected);
  Enable(dialog, kDeleteButton, selected);
}

// A day-list item's priority and pick-list entries from its flags word.
void ShowItemFlags(HWND dialog, std::uint32_t flags) {
  // Bits 25-27 are the number, bits 28-29 the letter, and 0x40000000 says there is a priority.
  // Numbers 1 to 6 select the custom button; others show the plain letter: 0x3E000000 holds number
  // 7 and letter 3, so C.
  const int number = static_cast<int>((flags >> 25) & 7);
  int letter = static_cast<int>((flags >> 28) & 3);
  if (letter == 0) letter = 1;
  for (int id : {kPriorityA, kPriorityB, kPriorityC, kPriorityCustom}) Check(dialog, id, false);
  if (number >= 1 && number <= 6) {
    Check(dialog, kPriorityCustom, true);
  } else {
    // Relies on the ids of A, B and C being consecutive.
    Check(dialog, kPriorityA + letter - 1, true);
  }
  const bool priority = flags & 0x40000000u;
  Check(dialog, kNoPriorityBox, !priority);
  for (int id : {kPriorityA, kPriorityB, kPriorityC, kPriorityCustom}) Enable(dialog, id, priority);
  Enable(dialog, kChoosePriorityButton, priority && number >= 1 && number <= 6);
  SelectPickListText(GetDlgItem(dialog, kPickList1), store::kColumnCategory2, static_cast<int>((flags >> 8) & 0x7F));
  SelectPickListText(GetDlgItem(dialog, kPickList2), store::kColumnCategory1, static_cast<int>(flags & 0x7F));
}

void ShowSeries(HWND dialog, const RepeatStore& s, int index) {
  const store::RepeatRule& r = s.rules[index];
  SetDateField(dialog, kFirstDateField, r.firstDate);
  SetDateField(dialog, kLastDateField, r.lastDate);
  // The types that are not in use get interval 1, so switching type does not show a value left
  // from the series shown before.
  for (int t = 0; t < 4; ++t) {
    Check(dialog, kGroups[t].radio, r.ruleType == t + 1);
    SetNumberField(dialog, kIntervalFields[t], r.ruleType == t + 1 ? r.interval : 1);
  }
  for (int w = 0; w < 5; ++w) Check(dialog, kWeekBoxes[w], r.ruleType == 1 && ((r.weekMask >> w) & 1));
  for (int d = 0; d < 7; ++d) {
    Check(dialog, kMonthlyWeekdayBoxes[d], r.ruleType == 1 && ((r.weekdayMask >> d) & 1));
    Check(dialog, kWeeklyWeekdayBoxes[d], r.ruleType == 3 && ((r.weekdayMask >> d) & 1));
  }
  // The month control takes 31 ints, one for each day of the month; bit 31 of dayMask has no day
  // there and goes to the last-day box.
  int marks[31] = {};
  for (int i = 0; i < 31; ++i) marks[i] = r.ruleType == 2 && ((r.dayMask >> i) & 1);
  if (g_dialog.month) SendMessageA(g_dialog.month, kMonthSetMarks, 31, reinterpret_cast<LPARAM>(marks));
  Check(dialog, kLastDayBox, r.ruleType == 2 && (r.dayMask >> 31));
  // A rule type outside 1-4 would index past kGroups, so it falls back to the weekly controls.
  ShowGroup(dialog, r.ruleType >= 1 && r.ruleType <= 4 ? kGroups[r.ruleType - 1].radio : kWeeklyRadio);
  const std::string& text = s.entries[index].text;
  SetDlgItemTextA(dialog, kSubjectEdit, ShownSubject(text, s.entryKind).c_str());
  SetDlgItemTextA(dialog, kNoteEdit, ShownNote(text, s.entryKind).c_str());
  std::uint32_t w1 = 0, w2 = 0, w3 = 0;
  if (s.entryKind == store::kScheduleKind) {
    // A schedule text starts with two 32-bit words, the range and then the flags; a shorter one
    // has no times to show.
    if (text.size() < 8) return;
    const std::uint32_t range = sys::LoadU32(text.data());
    const std::uint32_t flags = sys::LoadU32(text.data() + 4);
    SetTimeParts(dialog, kStartTimeField, engine::RangeStartHour(range), engine::RangeStartMinute(range));
    SetTimeParts(dialog, kEndTimeField, engine::RangeEndHour(range), engine::RangeEndMinute(range));
    // The alarm's lead time is packed as hours in bits 24-28 and minutes in bits 16-21.
    SetTimeParts(dialog, kLeadTimeField, static_cast<int>((flags >> 24) & 0x1F), static_cast<int>((flags >> 16) & 0x3F));
    const int sound = static_cast<int>((flags & kFlagAlarmSoundMask) >> 8);
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, kSoundList, CB_GETCOUNT, 0, 0));
    // Cleared first, so a sound that is not in the list shows as no selection instead of the
    // previous series' sound.
    SendDlgItemMessageA(dialog, kSoundList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    for (int i = 0; i < count; ++i)
      if (SendDlgItemMessageA(dialog, kSoundList, CB_GETITEMDATA, i, 0) == sound)
        SendDlgItemMessageA(dialog, kSoundList, CB_SETCURSEL, i, 0);
    Check(dialog, kAlarmBox, flags & 0x2);
    ShowSoundControls(dialog, flags & 0x2);
  } else if (store::ParseSlotFieldWords(w1, w2, w3, text, s.entryKind) == 1 || text.size() >= 24) {
    const std::uint32_t flags = sys::LoadU32(text.data() + 20);
    if (s.entryKind == store::kCallsKind) {
      Check(dialog, kCallDoneBox, flags & store::kCallDoneFlag);
    } else {
      ShowItemFlags(dialog, flags);
    }
  }
}

void FillSeriesList(HWND dialog, const RepeatStore& s) {
  SendDlgItemMessageA(dialog, kSeriesList, CB_RESETCONTENT, 0, 0);
  // The item data stays right only while patterns keep their places in the store: DeleteSeries
  // takes out one item and renumbers none of the others.
  for (int i = 0; i < s.Count(); ++i)
    if (s.entries[i].entryKind == s.entryKind && s.entries[i].state == kPatternStored)
      AddListItem(dialog, ShownSubject(s.entries[i].text, s.entryKind), i);
}

void CreateMonthControl(HWND dialog) {
  g_dialog.month = nullptr;
  WNDCLASSA wc{};
  HWND frame = GetDlgItem(dialog, 1033);
  // The calendar registers its month control under the resource library's class name.
  const std::string monthClass = ResourceText(RID_STRING(13511));  // the month control's class name
  if (!frame || monthClass.empty() || !GetClassInfoA(nullptr, monthClass.c_str(), &wc)) {
    // Without the panes' month control no day can be marked: the type is not offered.
    Enable(dialog, kMonthlyByDayRadio, false);
    return;
  }
  // The placeholder's rectangle is in screen coordinates, while a child window is placed in those
  // of its parent, hence the conversion.
  RECT r{};
  GetWindowRect(frame, &r);
  POINT topLeft{r.left, r.top};
  ScreenToClient(dialog, &topLeft);
  // Created without WS_VISIBLE: ShowGroup shows it by its id when the monthly-by-day type is
  // chosen.
  g_dialog.month = CreateWindowExA(0, monthClass.c_str(), "", WS_CHILD | WS_TABSTOP | kMiniDayList, topLeft.x, topLeft.y,
                                   r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMonthControl)), nullptr, nullptr);
}

void SendMonthDisplayFlags() {
  if (g_dialog.month) SendMessageA(g_dialog.month, WM_COMMAND, kMonthDisplayCommand, kMonthDayMarking);
}

// Slots are quarter hours: slot 40 is 600 minutes, 10:00. The end must stay on the same day, so
// slot 95 (23:45) with a length of 30 ends at 23:59 and not at 0:15.
void SetScheduleTimesFromSlot(HWND dialog, int slot) {
  const int start = slot * 15;
  int end = start + PaneScheduleDefaultLength();
  if (end >= 24 * 60) end = 23 * 60 + 59;
  SetTimeParts(dialog, kStartTimeField, start / 60, start % 60);
  SetTimeParts(dialog, kEndTimeField, end / 60, end % 60);
}

// Starts the dialog from the pane's current entry. The words begin as unset, so a pane that fills
// in no time is told apart from one that does.
void PrefillFromCurrentEntry(HWND dialog, const RepeatStore& s) {
  std::string text;
  DWORD flags = kUnsetPackedWord, time = kUnsetPackedWord;
  const int has = PaneCurrentEntry(s.entryKind, text, &flags, &time);
  if (s.entryKind == store::kScheduleKind) {
    const int slot = ScheduleSelectedSlot();
    if (has && time != kUnsetPackedWord && time != 0) {
      SetTimeParts(dialog, kStartTimeField, engine::RangeStartHour(time), engine::RangeStartMinute(time));
      SetTimeParts(dialog, kEndTimeField, engine::RangeEndHour(time), engine::RangeEndMinute(time));
      SetTimeParts(dialog, kLeadTimeField, static_cast<int>((flags >> 24) & 0x1F), static_cast<int>((flags >> 16) & 0x3F));
      Check(dialog, kAlarmBox, flags & 0x2);
      ShowSoundControls(dialog, flags & 0x2);
      // A selected slot overrides the entry's own start but not its end: slot 37 gives 37 / 4 = 9
      // hours and 1 * 15 minutes, 9:15.
      if (slot >= 0 && slot <= 95) SetTimeParts(dialog, kStartTimeField, slot / 4, (slot % 4) * 15);
    } else if (slot >= 0 && slot <= 95) {
      SetScheduleTimesFromSlot(dialog, slot);
      SetTimeParts(dialog, kLeadTimeField, 0, 15);
      Check(dialog, kAlarmBox, false);
      ShowSoundControls(dialog, false);
    }
    // The selected slot is used up here, so a later dialog does not start from it again.
    SetScheduleSelectedSlot(-1);
  } else if (s.entryKind == store::kCallsKind && has) {
    Check(dialog, kCallDoneBox, flags & store::kCallDoneFlag);
  } else if (s.entryKind == store::kDayListKind && has) {
    ShowItemFlags(dialog, flags);
  }
  if (has && !text.empty()) {
    // The first series whose subject begins with the entry's text, ignoring case.
    const LRESULT at = SendDlgItemMessageA(dialog, kSeriesList, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) {
      SendDlgItemMessageA(dialog, kSeriesList, CB_SETCURSEL, at, 0);
      // CB_SETCURSEL sends no notification, so the selection change is sent by hand. It runs
      // ShowSeries, which replaces the values filled in above with those of the series found.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSeriesList, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, kSeriesList)));
    }
  }
}

void InitRepeatDialog(HWND dialog, RepeatStore* s) {
  g_dialog.store = s;
  g_dialog.changed = 0;
  TimeValue today = static_cast<TimeValue>(frame::CalendarCurrentDate());
  TimeFields f = Local(today);
  // tm_year counts from 1900, so this is December 2029. The date goes back a month because the
  // last date is set a month after it: 15 December becomes 15 November, with 15 December as the
  // last date.
  if (f.tm_year == 129 && f.tm_mon == 11) {
    f.tm_mon = 10;
    today = MakeLocal(f);
  }
  SetDateField(dialog, kFirstDateField, today);
  f = Local(today);
  // Month 12 is left for the conversion to carry into the next year: 20 December gives 20 January.
  f.tm_mon += 1;
  SetDateField(dialog, kLastDateField, MakeLocal(f));
  // Intervals are whole numbers from 1 up to the limit of their type, which also keeps them within
  // the rule's 16-bit field.
  for (int t = 0; t < 4; ++t) {
    const double low = 1, high = kIntervalMax[t];
    SendDlgItemMessageA(dialog, kIntervalFields[t], DCM_SETDECIMALS, 0, 0);
    SendDlgItemMessageA(dialog, kIntervalFields[t], DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
    SendDlgItemMessageA(dialog, kIntervalFields[t], DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
    SetNumberField(dialog, kIntervalFields[t], 1);
  }
  SendDlgItemMessageA(dialog, kSubjectEdit, EM_LIMITTEXT, 257, 0);
  SendDlgItemMessageA(dialog, kNoteEdit, EM_LIMITTEXT, 2048, 0);
  if (s->entryKind == store::kDayListKind) {
    Check(dialog, kPriorityA, true);
    Enable(dialog, kChoosePriorityButton, false);
    FillPickList(GetDlgItem(dialog, kPickList1), store::kColumnCategory2);
    FillPickList(GetDlgItem(dialog, kPickList2), store::kColumnCategory1);
    SendDlgItemMessageA(dialog, kPickList1, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog, kPickList2, CB_SETCURSEL, 0, 0);
  }
  if (s->entryKind == store::kScheduleKind) {
    TimeValue now = 0;
    CurrentTimeValue(&now);
    const TimeFields n = Local(now);
    // Starts at the full hour: at 14:37 the slot is 14 * 4 = 56, which is 14:00.
    SetScheduleTimesFromSlot(dialog, n.tm_hour * 4);
    SetTimeParts(dialog, kLeadTimeField, 0, 15);
    ShowSoundControls(dialog, false);
    WriteAlarmSoundList(GetDlgItem(dialog, kSoundList));
  }
  // Must come before ShowGroup, which finds the month control by its id and sets whether it is
  // visible.
  CreateMonthControl(dialog);
  Check(dialog, kWeeklyRadio, true);
  ShowGroup(dialog, kWeeklyRadio);
  // Add waits for a subject, Change and Delete for a selected series.
  for (int id : {kAddButton, kChangeButton, kDeleteButton}) Enable(dialog, id, false);
  const int loaded = ReportRepeatError(dialog, LoadRepeatPatterns(*s));
  if (loaded > 0) FillSeriesList(dialog, *s);
  if (s->patternsRefused) {
    // Nothing read cannot be changed: a save would lose the series the file holds.
    for (int id : {kAddButton, kChangeButton, kDeleteButton, kSeriesList}) Enable(dialog, id, false);
  }
  SetCalendarOpenDialog(dialog);
  // Comes after the list is filled, because it searches the list for the entry's text.
  PrefillFromCurrentEntry(dialog, *s);
  SetEditingRepeatedEntry(0);
  SendMonthDisplayFlags();
}

// The success texts for the kinds follow one another in the resources, so the kind's distance from
// the schedule kind is added to the base id.
int SuccessTextId(int kind, int base) { return base + (kind - store::kScheduleKind); }

// Entries added, changed or deleted as asked: news, not a warning.
void ShowSuccess(HWND dialog, int kind, int base, UINT wordId) {
  frame::CalMessageBox(static_cast<UINT>(SuccessTextId(kind, base)), ResourceText(wordId).c_str(), MB_ICONINFORMATION | MB_OK);
  (void)dialog;
}

// Runs an operation with the wait cursor; after a success the dialog has changed something.
template <typename F>
int RunOperation(F operation) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const int r = operation();
  // SetCursor gives null when there was no cursor before; the arrow then replaces the wait cursor.
  SetCursor(previous ? previous : LoadCursorA(nullptr, IDC_ARROW));
  return r;
}

// The flag becomes the dialog's result and makes OpenRepeatDialog save. Leaving by the cancel
// button no longer discards the work, so the button gets another caption.
void MarkChanged(HWND dialog) {
  g_dialog.changed = 1;
  SetDlgItemTextA(dialog, IDCANCEL, ResourceText(RID_STRING(2959)).c_str());
}

int TemplateFor(int kind) { return RepeatDialogTemplate(kind); }

}  // namespace

int RepeatDialogTemplate(int kind) {
  switch (kind) {
    case store::kScheduleKind: return RID_DIALOG(1002);
    case store::kCallsKind: return RID_DIALOG(502);
    case store::kDayListKind: return RID_DIALOG(1503);
    default: return 0;
  }
}

// Returns the code unchanged, so it can be wrapped around a call whose result is still needed.
// Success and codes the table does not hold go back without a message.
int ReportRepeatError(HWND /*window*/, int code) {
  struct Message {
    int code;
    UINT text;
    UINT insert;
  };
  static const Message kMessages[] = {
      {kRepeatNoMemory, RID_STRING(13603), 0},          {kRepeatFileError, RID_STRING(13604), 0},
      {kRepeatBadArguments, RID_STRING(15004), 0},      {-4, RID_STRING(15005), 0},
      {-5, RID_STRING(15006), 0},                       {kRepeatBadInterval, RID_STRING(15007), 0},
      {kRepeatTooMany, RID_STRING(15018), 0},           {kRepeatEndBeforeStart, RID_STRING(13607), RID_STRING(2921)},
      {kRepeatNoWeek, RID_STRING(15010), 0},            {kRepeatNoDay, RID_STRING(15011), 0},
      {kRepeatNoWeekday, RID_STRING(15012), 0},         {-12, RID_STRING(15013), 0},
      {kRepeatNoSubject, RID_STRING(13619), 0},         {kRepeatNoSelection, RID_STRING(13617), RID_STRING(2963)},
      {kRepeatNoOccurrence, RID_STRING(15016), 0},      {kRepeatDuplicate, RID_STRING(13623), RID_STRING(2964)},
      {kRepeatEndTimeBeforeStart, RID_STRING(15017), 0},
  };
  for (const auto& m : kMessages)
    if (m.code == code) {
      const std::string insert = m.insert ? ResourceText(m.insert) : std::string();
      frame::CalMessageBox(m.text, insert.c_str(), MB_ICONWARNING | MB_OK);
      break;
    }
  return code;
}

// Asks the pane for the text alone, passing null for the two words. It gives 0 unless a repeated
// entry is being edited.
int CurrentEntryHasText(int kind) {
  if (!EditingRepeatedEntry()) return 0;
  std::string text;
  return PaneCurrentEntry(kind, text, nullptr, nullptr) && !text.empty() ? 1 : 0;
}

// Returns 1 for a complete rule, 0 when no type is chosen, or the code of the first thing found
// wrong. The rule is cleared at the start and filled as the checks go, so after a failure it is
// only partly set.
int ReadRuleFromDialog(HWND dialog, int kind, store::RepeatRule* rule) {
  *rule = store::RepeatRule{};
  rule->firstDate = DateField(dialog, kFirstDateField);
  rule->lastDate = DateField(dialog, kLastDateField);
  // Equal dates pass: a series may cover a single day.
  if (rule->lastDate < rule->firstDate) return kRepeatEndBeforeStart;
  if (kind == store::kScheduleKind) {
    const int sh = TimePart(dialog, kStartTimeField, DCP_HOUR), sm = TimePart(dialog, kStartTimeField, DCP_MINUTE);
    const int eh = TimePart(dialog, kEndTimeField, DCP_HOUR), em = TimePart(dialog, kEndTimeField, DCP_MINUTE);
    // Both times are set on the first date, so comparing them compares times of day; an event
    // running past midnight is refused, one of zero length is not.
    TimeFields f = Local(rule->firstDate);
    f.tm_hour = std::max(sh, 0);
    f.tm_min = std::max(sm, 0);
    f.tm_sec = 0;
    rule->startTime = MakeLocal(f);
    f.tm_hour = std::max(eh, 0);
    f.tm_min = std::max(em, 0);
    rule->endTime = MakeLocal(f);
    if (rule->endTime < rule->startTime) return kRepeatEndTimeBeforeStart;
    // The quarter hour that holds the start: 9:50 gives 9 * 4 + 50 / 15 = 39.
    rule->startSlot = static_cast<std::int16_t>(std::max(sh, 0) * 4 + std::max(sm, 0) / 15);
  } else {
    // Calls and day-list items have no time of day, hence no slot.
    rule->startSlot = -1;
  }
  const int type = CheckedType(dialog);
  if (type == 0) return 0;
  rule->ruleType = static_cast<std::int16_t>(type);
  rule->interval = static_cast<std::int16_t>(NumberField(dialog, kIntervalFields[type - 1]));
  // Needs both a week and a weekday: the second week box with Tuesday gives weekMask 0x02 and
  // weekdayMask 0x04.
  if (type == 1) {
    for (int w = 0; w < 5; ++w)
      if (Checked(dialog, kWeekBoxes[w])) rule->weekMask |= static_cast<std::uint8_t>(1 << w);
    if (!rule->weekMask) return kRepeatNoWeek;
    for (int d = 0; d < 7; ++d)
      if (Checked(dialog, kMonthlyWeekdayBoxes[d])) rule->weekdayMask |= static_cast<std::uint8_t>(1 << d);
    if (!rule->weekdayMask) return kRepeatNoWeekday;
  } else if (type == 2) {
    // The zeroed array makes a missing month control read as no days marked. Days 1 and 15 with
    // the last-day box give bits 0, 14 and 31, 0x80004001.
    int marks[31] = {};
    if (g_dialog.month) SendMessageA(g_dialog.month, kMonthGetMarks, 31, reinterpret_cast<LPARAM>(marks));
    for (int i = 0; i < 31; ++i)
      if (marks[i]) rule->dayMask |= 1u << i;
    if (Checked(dialog, kLastDayBox)) rule->dayMask |= 1u << 31;
    if (!rule->dayMask) return kRepeatNoDay;
  } else if (type == 3) {
    for (int d = 0; d < 7; ++d)
      if (Checked(dialog, kWeeklyWeekdayBoxes[d])) rule->weekdayMask |= static_cast<std::uint8_t>(1 << d);
    if (!rule->weekdayMask) return kRepeatNoWeekday;
  }
  return 1;
}

// Packs the controls into the text of the kind, in the layout ShowSeries unpacks; a change to the
// bits has to be made in both.
int BuildSeriesEntry(HWND dialog, int kind, RepeatSeriesEntry* entry) {
  entry->entryKind = static_cast<std::int16_t>(kind);
  entry->state = kPatternStored;
  const std::string subject = ItemText(dialog, kSubjectEdit);
  const std::string note = ItemText(dialog, kNoteEdit);
  if (kind == store::kScheduleKind) {
    const int sh = TimePart(dialog, kStartTimeField, DCP_HOUR), sm = TimePart(dialog, kStartTimeField, DCP_MINUTE);
    const int eh = TimePart(dialog, kEndTimeField, DCP_HOUR), em = TimePart(dialog, kEndTimeField, DCP_MINUTE);
    if (eh * 60 + em < sh * 60 + sm) return kRepeatEndTimeBeforeStart;
    // Starts from the unset pattern and adds the fields: an alarm with a lead of 0:15 and sound 3
    // gives 0x808F8382. The masks keep a value from spilling into its neighbour's bits.
    std::uint32_t flags = 0x80808080u;
    if (Checked(dialog, kAlarmBox)) flags |= 0x2;
    flags |= static_cast<std::uint32_t>(std::max(TimePart(dialog, kLeadTimeField, DCP_HOUR), 0) & 0x1F) << 24;
    flags |= static_cast<std::uint32_t>(std::max(TimePart(dialog, kLeadTimeField, DCP_MINUTE), 0) & 0x3F) << 16;
    const LRESULT at = SendDlgItemMessageA(dialog, kSoundList, CB_GETCURSEL, 0, 0);
    if (at >= 0)
      flags |= (static_cast<std::uint32_t>(SendDlgItemMessageA(dialog, kSoundList, CB_GETITEMDATA, at, 0)) & 0x7F) << 8;
    entry->text = ScheduleSeriesText(engine::PackRange(sh, sm, eh, em), flags, subject, note);
  } else if (kind == store::kCallsKind) {
    entry->text = CallSeriesText(subject, note, Checked(dialog, kCallDoneBox));
  } else {
    std::uint32_t bits = 0;
    // With no priority the bit 0x40000000 and the letter and number stay 0. The plain letters
    // carry number 7, which keeps them apart from the custom numbers 1 to 6.
    if (!Checked(dialog, kNoPriorityBox)) {
      bits |= 0x40000000u;
      if (Checked(dialog, kPriorityA)) bits |= 0x1E000000u;
      else if (Checked(dialog, kPriorityB)) bits |= 0x2E000000u;
      else if (Checked(dialog, kPriorityC)) bits |= 0x3E000000u;
      else if (Checked(dialog, kPriorityCustom)) {
        // customPriority has the letter in its high four bits and the number in its low four;
        // values out of range fall back to 1.
        int letter = (g_dialog.customPriority >> 4) & 0xF, number = g_dialog.customPriority & 0xF;
        if (letter < 1 || letter > 3) letter = 1;
        if (number < 1 || number > 6) number = 1;
        // The same as a shift by 25: letter 2 with number 3 is 19, giving 0x26000000.
        bits |= static_cast<std::uint32_t>(number + letter * 8) * 0x2000000u;
      }
    }
    const int first = FindPickListText(store::kColumnCategory2, ItemText(dialog, kPickList1).c_str());
    if (first >= 0 && first <= 128) {
      bits |= static_cast<std::uint32_t>(first) << 8;
      const int second = FindPickListText(store::kColumnCategory1, ItemText(dialog, kPickList2).c_str());
      if (second >= 0 && second <= 128) bits |= static_cast<std::uint32_t>(second);
    }
    TimeValue now = 0;
    CurrentTimeValue(&now);
    entry->text = DayListSeriesText(subject, note, bits, now);
  }
  return 1;
}

// The checks run before anything reaches the store, so a refused series leaves it as it was.
int AddSeries(HWND dialog, RepeatStore& s) {
  const bool empty = ItemText(dialog, kSubjectEdit).empty();
  if (empty) return kRepeatNoSubject;
  if (s.Count() >= kMaxRepeatPatterns) return kRepeatTooMany;
  store::RepeatRule rule;
  int r = ReadRuleFromDialog(dialog, s.entryKind, &rule);
  if (r != 1) return r;
  TimeValue now = 0;
  CurrentTimeValue(&now);
  rule.zoneId = GetHomeZoneId();
  // The id starts as the current time in seconds and is counted up while another series has it.
  rule.seriesId = static_cast<std::uint32_t>(now);
  rule.changedAt = now;
  while (FindSeriesById(s, rule.seriesId) >= 0) ++rule.seriesId;  // two series made in one second
  RepeatSeriesEntry entry;
  if ((r = BuildSeriesEntry(dialog, s.entryKind, &entry)) != 1) return r;
  r = AddSeriesToStore(dialog, s, rule, std::move(entry), false);
  // Negative codes are passed on; other results than 1 mean that no series was added and are
  // reported as having no occurrence.
  if (r != 1) return r < 1 && r != 0 ? r : kRepeatNoOccurrence;
  // Counts on AddSeriesToStore having put the new pattern last.
  const int at = AddListItem(dialog, ItemText(dialog, kSubjectEdit), s.Count() - 1);
  SendDlgItemMessageA(dialog, kSeriesList, CB_SETCURSEL, at, 0);
  EnableSeriesButtons(dialog);
  return 1;
}

int ChangeSeries(HWND dialog, RepeatStore& s) {
  if (ItemText(dialog, kSubjectEdit).empty()) return kRepeatNoSubject;
  const int index = SelectedPattern(dialog);
  if (index < 0) return kRepeatNoSelection;
  // Asked before the controls are read, since exceptions made to single occurrences are at stake;
  // any answer but Yes leaves the series alone.
  if (SeriesHasExceptions(s, index) &&
      frame::CalMessageBox(RID_STRING(50097), ResourceText(RID_STRING(50098)).c_str(), MB_ICONWARNING | MB_YESNO) != IDYES)
    return kRepeatChangeRefused;
  store::RepeatRule rule;
  int r = ReadRuleFromDialog(dialog, s.entryKind, &rule);
  if (r != 1) return r;
  TimeValue now = 0;
  CurrentTimeValue(&now);
  rule.changedAt = now;
  rule.zoneId = GetHomeZoneId();
  RepeatSeriesEntry entry;
  if ((r = BuildSeriesEntry(dialog, s.entryKind, &entry)) != 1) return r;
  r = ChangeSeriesInStore(dialog, s, index, rule, std::move(entry), false);
  if (r != 1) return r;
  // A list item's text cannot be changed in place, so the item is removed and added again under
  // the new subject. The pattern keeps its index, which the new item carries.
  const LRESULT at = SendDlgItemMessageA(dialog, kSeriesList, CB_GETCURSEL, 0, 0);
  SendDlgItemMessageA(dialog, kSeriesList, CB_DELETESTRING, at, 0);
  const int added = AddListItem(dialog, ItemText(dialog, kSubjectEdit), index);
  SendDlgItemMessageA(dialog, kSeriesList, CB_SETCURSEL, added, 0);
  return 1;
}

// Returns 1 plus the choice made, so 1 is the whole series, 2 from today and 3 before today;
// RecDlgProc picks the success text by it.
int DeleteSeries(HWND dialog, RepeatStore& s) {
  const int index = SelectedPattern(dialog);
  if (index < 0) return kRepeatNoSelection;
  BYTE choice = 0;
  if (DialogBoxParamA(Resources(), MAKEINTRESOURCEA(RID_DIALOG(2505)), dialog, RecDelDlgProc,
                      reinterpret_cast<LPARAM>(&choice)) != 1)
    return kRepeatDeleteCancelled;
  const int mode = choice == 1 ? kRemoveFromToday : choice == 2 ? kRemoveBeforeToday : kRemoveAll;
  bool whole = false;
  const int r = DeleteSeriesByIndex(dialog, s, index, mode, &whole);
  if (r < 0) return r;
  // When the series is gone, its item and texts go too. Otherwise it lives on with what remains,
  // and the fields are loaded again to show that.
  if (whole) {
    SendDlgItemMessageA(dialog, kSeriesList, CB_DELETESTRING, SendDlgItemMessageA(dialog, kSeriesList, CB_GETCURSEL, 0, 0), 0);
    SetDlgItemTextA(dialog, kSubjectEdit, "");
    SetDlgItemTextA(dialog, kNoteEdit, "");
    SendDlgItemMessageA(dialog, kSeriesList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EnableSeriesButtons(dialog);
  } else {
    ShowSeries(dialog, s, index);
  }
  return 1 + choice;
}

INT_PTR CALLBACK RecDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitRepeatDialog(dialog, reinterpret_cast<RepeatStore*>(lParam));
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no store and are left to the default handling.
  if (message != WM_COMMAND || !g_dialog.store) return FALSE;
  RepeatStore& s = *g_dialog.store;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case kMonthlyByWeekRadio:
    case kMonthlyByDayRadio:
    case kWeeklyRadio:
    case kDailyRadio:
      ShowGroup(dialog, id);
      return TRUE;
    case kSeriesList:
      if (code == CBN_SELCHANGE) {
        EnableSeriesButtons(dialog);
        const int index = SelectedPattern(dialog);
        if (index >= 0 && index < s.Count()) ShowSeries(dialog, s, index);
        SendMonthDisplayFlags();
      }
      return TRUE;
    case kSubjectEdit:
      // Setting the edit's text from code notifies as typing does, so Add also follows the subject
      // when ShowSeries fills it in or DeleteSeries clears it.
      Enable(dialog, kAddButton, !ItemText(dialog, kSubjectEdit).empty() && !s.patternsRefused);
      return TRUE;
    case kAddButton:
    case kChangeButton:
    case kDeleteButton: {
      // The three buttons share one path: the operation runs under the wait cursor, and the cursor
      // is restored before a message box can appear.
      const int r = ReportRepeatError(dialog, RunOperation([&] {
                                        return id == kAddButton      ? AddSeries(dialog, s)
                                               : id == kChangeButton ? ChangeSeries(dialog, s)
                                                                     : DeleteSeries(dialog, s);
                                      }));
      if (r > 0) {
        MarkChanged(dialog);
        if (id == kAddButton) ShowSuccess(dialog, s.entryKind, 13632, RID_STRING(2960));
        if (id == kChangeButton) ShowSuccess(dialog, s.entryKind, 13632, RID_STRING(2962));
        if (id == kDeleteButton) {
          ShowSuccess(dialog, s.entryKind, r == 1 ? 13632 : r == 2 ? 13635 : 13638, RID_STRING(2961));
          SendMonthDisplayFlags();
        }
      }
      return TRUE;
    }
    case kNoPriorityBox: {
      const bool on = !Checked(dialog, kNoPriorityBox);
      for (int p : {kPriorityA, kPriorityB, kPriorityC, kPriorityCustom}) Enable(dialog, p, on);
      Enable(dialog, kChoosePriorityButton, on && Checked(dialog, kPriorityCustom));
      return TRUE;
    }
    case kPriorityA:
    case kPriorityB:
    case kPriorityC:
      Enable(dialog, kChoosePriorityButton, false);
      return TRUE;
    case kPriorityCustom:
      Enable(dialog, kChoosePriorityButton, true);
      return TRUE;
    case kChoosePriorityButton:
      // The picker changes the value in place; it has no effect on a series until BuildSeriesEntry
      // reads it with the custom button checked.
      RunPriorityPicker(dialog, &g_dialog.customPriority);
      return TRUE;
    case kAlarmBox:
      ShowSoundControls(dialog, Checked(dialog, kAlarmBox));
      return TRUE;
    case kSoundTestButton: {
      const LRESULT at = SendDlgItemMessageA(dialog, kSoundList, CB_GETCURSEL, 0, 0);
      if (at >= 0) PlayAlarmSound(static_cast<int>(SendDlgItemMessageA(dialog, kSoundList, CB_GETITEMDATA, at, 0)));
      return TRUE;
    }
    case 3333:
      frame::ShowHelpContext(frame::CalendarHelpContext(static_cast<UINT>(s.entryKind - 10800)));
      return TRUE;
    // The one way out of the dialog; the window's close box arrives here too, as the default
    // handling turns it into IDCANCEL. The result is 1 if an operation succeeded.
    case IDCANCEL:
      SetCalendarOpenDialog(nullptr);
      EndDialog(dialog, g_dialog.changed);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK RecDelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept between messages because lParam carries the pointer in WM_INITDIALOG alone. It points to
  // a local of DeleteSeries, which is valid while this modal dialog runs.
  static BYTE* choice = nullptr;
  switch (message) {
    case WM_INITDIALOG:
      choice = reinterpret_cast<BYTE*>(lParam);
      SetCalendarOpenDialog(dialog);
      CheckRadioButton(dialog, kDeleteAll, kDeleteBeforeToday, kDeleteAll);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (choice)
            *choice = Checked(dialog, kDeleteFromToday) ? 1 : Checked(dialog, kDeleteBeforeToday) ? 2 : 0;
          SetCalendarOpenDialog(nullptr);
          EndDialog(dialog, 1);
          return TRUE;
        // The choice is left untouched; the result 0 makes DeleteSeries return before it changes
        // the store.
        case IDCANCEL:
          SetCalendarOpenDialog(nullptr);
          EndDialog(dialog, 0);
          return TRUE;
        case 9:
          frame::ShowHelpContext(2527);
          return TRUE;
      }
      return FALSE;
    case WM_HELP:
      frame::ShowHelpContext(2527);
      return TRUE;
    default:
      return FALSE;
  }
}

// Returns 1 only if changes were saved and the pane was editing a repeated entry with text when
// the dialog was asked for.
int OpenRepeatDialog(HWND pane, HWND owner, int kind) {
  // Has to be read first: InitRepeatDialog resets the editing mark this depends on.
  const int hadText = CurrentEntryHasText(kind);
  SendMessageA(pane, WM_COMMAND, kPaneRepeatCommand, 0);
  RepeatStore s;
  if (OpenRepeatStore(s, store::OpenCalendarBasePath(), kind) != 1) {
    frame::CalMessageBox(RID_STRING(13603), "", MB_ICONERROR | MB_OK);
    return 0;
  }
  // Windows cannot create a dialog whose template names an unregistered control class, so this
  // precedes the dialog.
  RegisterDateControlClasses();
  const INT_PTR changed = frame::RunModalDialogParam(Resources(), MAKEINTRESOURCEA(TemplateFor(kind)), owner,
                                                     RecDlgProc, reinterpret_cast<LPARAM>(&s));
  int saved = 0;
  // A result of 0 means nothing was changed, and a dialog that failed to open does not give 1
  // either; in both cases the file is not written.
  if (changed == 1) saved = ReportRepeatError(owner, SaveRepeatPatterns(s));
  CloseRepeatStore(s);
  // The store is a local of this function, so the pointer must not outlive the call.
  g_dialog.store = nullptr;
  return saved == 1 && hadText == 1 ? 1 : 0;
}
