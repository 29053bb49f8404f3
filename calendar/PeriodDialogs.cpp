/*
 * Runs the two dialogs that edit the calendar's dated periods and its holidays. Each loads its
 * records into a RecordList on opening, lets the add, change and delete buttons alter that list in
 * memory, and writes it back when OK succeeds; Cancel drops it. The combo boxes hold record
 * indexes as item data, so records are marked deleted rather than removed while a dialog is open.
 * Edit functions answer 1 for done, 0 for nothing more to say, and a negative code that the
 * dialog's error function turns into a message. The per-window state must exist before commands
 * are handled and is freed when the dialog ends.
 */
#include "platform/sys/ResourceIds.h"
#include "calendar/PeriodDialogs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "frame/DataFolder.h"
#include "frame/Help.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/Controls.h"

namespace {

// ---- shared helpers ------------------------------------------------------------------------

template <typename Request>
struct DialogState {
  // Borrowed from the caller through lParam, so it must outlive the dialog; the list beside it is
  // the dialog's own working copy.
  Request* request = nullptr;
  calfiles::RecordList list;
};
using PeriodState = DialogState<PeriodDialogRequest>;
using HolidayState = DialogState<HolidayDialogRequest>;

// Each open dialog's state, owned here from WM_INITDIALOG until the dialog ends.
template <typename State>
std::map<HWND, std::unique_ptr<State>>& States() {
  // One static map per State type, so the two dialogs never see each other's entries. The map
  // holds pointers, so a State keeps its address while others come and go.
  static std::map<HWND, std::unique_ptr<State>> states;
  return states;
}
// Null until WM_INITDIALOG has made the state and again after finish has dropped it; callers must
// test it, because controls can send notifications at both times.
template <typename State>
State* StateOf(HWND dialog) {
  auto it = States<State>().find(dialog);
  return it == States<State>().end() ? nullptr : it->second.get();
}
// A state already held under this handle is freed and replaced, so references to it end here.
template <typename State>
State& MakeState(HWND dialog) {
  auto& slot = States<State>()[dialog];
  slot = std::make_unique<State>();
  return *slot;
}
template <typename State>
void DropState(HWND dialog) { States<State>().erase(dialog); }

std::string ItemText(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// With no row selected this falls back to the combo's own window text, so a caller comparing names
// still gets whatever the box shows.
std::string SelectedComboText(HWND dialog, int combo) {
  const LRESULT sel = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return ItemText(dialog, combo);
  char text[128] = {};
  SendDlgItemMessageA(dialog, combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  return text;
}

// Gives the index into the RecordList, not the row in the combo; the two differ as soon as the
// combo sorts its rows or a row is deleted. -1 when nothing is selected.
int SelectedRecord(HWND dialog, int combo) {
  const LRESULT sel = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return -1;
  return static_cast<int>(SendDlgItemMessageA(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

// Returns the row the entry landed on, which callers pass to CB_SETCURSEL, or the combo's negative
// error code; in that case no item data is set.
int AddComboEntry(HWND dialog, int combo, const std::string& name, std::size_t index) {
  const LRESULT at = SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (at >= 0) SendDlgItemMessageA(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(index));
  return static_cast<int>(at);
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

bool Ask(HWND dialog, UINT textId, UINT captionId) {
  return MessageBoxA(dialog, cal::CalendarText(textId).c_str(), cal::CalendarText(captionId).c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A new record goes at the end, or, with the list full, in the place of the first deleted one.
int PlaceNewRecord(HWND dialog, calfiles::RecordList& list, const store::PeriodRecord& record, UINT nameId) {
  if (list.Count() >= calfiles::kMaxListRecords) {
    for (std::size_t i = 0; i < list.Count(); ++i)
      if (list.states[i] == calfiles::kRecordDeleted) {
        // Overwriting in place keeps the other indexes valid, and no combo row points here,
        // because deleting a record also removed its row. The caller adds a new row for the
        // returned index.
        list.records[i] = record;
        list.states[i] = calfiles::kRecordKept;
        return static_cast<int>(i);
      }
    // The user is told here, so callers turn the -1 into 0, for which the error functions show
    // nothing more.
    CalMessageBox(dialog, RID_STRING(13630), cal::CalendarText(nameId).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return -1;
  }
  return static_cast<int>(list.Append(record));
}

// The number controls take their limits and value through pointers to double. Passing the
// addresses of parameters works because SendMessage returns only after the control has handled the
// message; a posted message would arrive after they are gone.
void SetNumber(HWND dialog, int id, double low, double high, double value) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageA(control, DCM_SETDECIMALS, 0, 0);
  SendMessageA(control, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
  SendMessageA(control, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
  SendMessageA(control, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}

void SetNumberValue(HWND dialog, int id, double value) {
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}

// The fraction is cut off, not rounded: 3.9 gives 3. If the control does not answer, the result is
// 0, so callers check or clamp the range themselves.
int GetNumber(HWND dialog, int id) {
  double value = 0;
  SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  return static_cast<int>(value);
}

// 05:00 local time on the day of the picker.
TimeValue DayAtFive(TimeValue t) {
  // Fixing the hour makes two pickers on the same day equal whatever time they carry: a start of
  // 17:30 and an end of 09:00 both become 05:00, so the period is not refused as ending before it
  // starts. An isdst of -1 leaves it to the conversion to decide whether summer time applies on
  // that day.
  TimeFields f = *ZnLocalTime(&t);
  f.tm_hour = 5;
  f.tm_min = f.tm_sec = 0;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// ---- dated periods -------------------------------------------------------------------------

constexpr int kPeriodCombo = 1001, kStartPicker = 1002, kEndPicker = 1006, kPeriodName = 1016, kColourCombo = 1022;

// -3 is an empty name, -5 a duplicate and -6 an end before the start; -1 and -2 are not produced
// by the edit functions here and can arrive from loading or saving. 0 and -4 show nothing, since
// the user has already answered a question, seen a message or heard a beep. The holiday dialog
// numbers its errors differently, so the codes must not be mixed.
void ShowPeriodError(HWND dialog, int r) {
  switch (r) {
    case -6: CalMessageBox(dialog, RID_STRING(13641), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    case -5:
      CalMessageBox(dialog, RID_STRING(13623), cal::CalendarText(RID_STRING(2958)).c_str(), MB_OK | MB_ICONEXCLAMATION);
      break;
    case -3: CalMessageBox(dialog, RID_STRING(13618), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    case -2: CalMessageBox(dialog, RID_STRING(13604), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    case -1: CalMessageBox(dialog, RID_STRING(13603), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    default: break;
  }
}

void ShowPeriodFields(HWND dialog, const store::PeriodRecord& r) {
  SetDlgItemTextA(dialog, kPeriodName, calfiles::RecordName(r).c_str());
  // The date pickers take the time itself in lParam, whereas the number controls take a pointer to
  // a double for the same message.
  SendDlgItemMessageA(dialog, kStartPicker, DCM_SETVALUE, 0, calfiles::PeriodStart(r));
  SendDlgItemMessageA(dialog, kEndPicker, DCM_SETVALUE, 0, calfiles::PeriodEnd(r));
  // A kind above 2 has no radio button and is shown as 0; kind 2 checks 1020. Likewise a colour of
  // 16 or more is shown as entry 5. Saving such a record after a change stores the replacement.
  const int kind = calfiles::PeriodKindOf(r) > 2 ? 0 : calfiles::PeriodKindOf(r);
  CheckRadioButton(dialog, 1018, 1020, 1018 + kind);
  SendDlgItemMessageA(dialog, kColourCombo, CB_SETCURSEL, calfiles::PeriodColourOf(r) < 16 ? calfiles::PeriodColourOf(r) : 5, 0);
}

void PeriodSelectionChanged(HWND dialog, PeriodState& s) {
  const int index = SelectedRecord(dialog, kPeriodCombo);
  const bool any = index >= 0 && static_cast<std::size_t>(index) < s.list.Count();
  Enable(dialog, 1011, any);
  Enable(dialog, 1012, any);
  // Must come before the fields are shown: setting the name makes an edit control notify the
  // dialog, and the kPeriodName handler then turns OK back on. With no record selected OK is
  // enabled directly, so a list emptied by deletion can still be saved.
  Enable(dialog, IDOK, !any);
  if (any) ShowPeriodFields(dialog, s.list.records[static_cast<std::size_t>(index)]);
}

// Paints in three nested rings: colour 4 pixels in, grey frame 2 pixels in, selection frame on the
// edge. The colour comes from the row number, so the combo rows need no text.
void DrawColourSwatch(const DRAWITEMSTRUCT* item) {
  // An owner-drawn combo sends item -1 when it has nothing to draw, which would otherwise pick a
  // colour from the table.
  if (!item || item->itemID == static_cast<UINT>(-1)) return;
  RECT r = item->rcItem;
  if (item->itemAction & ODA_DRAWENTIRE) {
    RECT inner = r;
    InflateRect(&inner, -4, -4);
    HBRUSH fill = CreateSolidBrush(calfiles::kPeriodColours[item->itemID & 15]);
    FillRect(item->hDC, &inner, fill);
    // Only this brush was created here; the stock and system colour brushes used below belong to
    // Windows and must not be deleted.
    DeleteObject(fill);
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    // An unselected row gets a frame in the window colour, which wipes the black one left from
    // when it was selected.
    HBRUSH frame = (item->itemState & ODS_SELECTED) ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
                                                    : GetSysColorBrush(COLOR_WINDOW);
    FrameRect(item->hDC, &r, frame);
  }
  RECT grey = r;
  InflateRect(&grey, -2, -2);
  FrameRect(item->hDC, &grey, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

}  // namespace

// The field is cleared first, so it ends in a zero byte after a copy and is empty after a refusal.
// One byte is kept for that zero: 255 characters fit, 256 are refused rather than cut to a
// different path.
bool SetRequestPath(char (&field)[256], const std::string& path) {
  std::memset(field, 0, sizeof field);
  if (path.size() >= sizeof field) return false;
  std::memcpy(field, path.data(), path.size());
  return true;
}

// Outlives the dialog, so the caller can still ask after it has closed. Opening the dialog resets
// it, and only a successful save sets it.
bool& PeriodsDialogSaved() {
  static bool saved = false;
  return saved;
}

bool& HolidaysDialogSaved() {
  static bool saved = false;
  return saved;
}

namespace {
// The pointer serves only to choose the overload by type and is not read.
bool& SavedFlag(const PeriodState*) { return PeriodsDialogSaved(); }
bool& SavedFlag(const HolidayState*) { return HolidaysDialogSaved(); }
}  // namespace

// Fills the record from the controls: start at byte 12, end at 16, kind at 20, colour at 21. The
// record is cleared at once, so after a negative result it is partly filled and must not be
// stored. Identity and time stamps are left to the caller.
int ReadDatedPeriodFields(HWND dialog, store::PeriodRecord& record) {
  record.fill(0);
  const std::string name = ItemText(dialog, kPeriodName);
  if (name.empty()) return -3;
  calfiles::SetRecordName(record, name);
  const TimeValue start = DayAtFive(static_cast<TimeValue>(SendDlgItemMessageA(dialog, kStartPicker, DCM_GETVALUE, 0, 0)));
  const TimeValue end = DayAtFive(static_cast<TimeValue>(SendDlgItemMessageA(dialog, kEndPicker, DCM_GETVALUE, 0, 0)));
  if (end < start) return -6;
  calfiles::SetRecordWord(record, 12, static_cast<std::uint32_t>(start));
  calfiles::SetRecordWord(record, 16, static_cast<std::uint32_t>(end));
  int kind = 0;
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(dialog, 1018 + i) == BST_CHECKED) {
      kind = i;
      break;
    }
  record[20] = static_cast<std::uint8_t>(kind);
  const LRESULT colour = SendDlgItemMessageA(dialog, kColourCombo, CB_GETCURSEL, 0, 0);
  // No selection stores colour 0, although the dialog itself starts on entry 5.
  record[21] = static_cast<std::uint8_t>(colour >= 0 && colour < 16 ? colour : 0);
  return 1;
}

// Reads, checks for a duplicate among the kept records, stamps, stores and then shows the new
// period as the selected row. The list is untouched on each failing path.
int AddDatedPeriod(HWND dialog, calfiles::RecordList& list) {
  store::PeriodRecord record;
  const int r = ReadDatedPeriodFields(dialog, record);
  if (r < 1) return r;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Kept(i) && calfiles::PeriodsEqual(list.records[i], record, false)) return -5;
  calfiles::StampNewRecord(record, cal::CalendarNow());
  const int index = PlaceNewRecord(dialog, list, record, RID_STRING(13177));
  if (index < 0) return 0;
  const int at = AddComboEntry(dialog, kPeriodCombo, calfiles::RecordName(record), static_cast<std::size_t>(index));
  SendDlgItemMessageA(dialog, kPeriodCombo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  // CB_SETCURSEL sends no selection notice, so the delete and change buttons are enabled by hand.
  Enable(dialog, 1011, true);
  Enable(dialog, 1012, true);
  return 1;
}

// Replaces the selected record under the same index. The question comes before the fields are
// read, so an invalid entry is reported only after the user has agreed to the change.
int ChangeDatedPeriod(HWND dialog, calfiles::RecordList& list) {
  const int selected = SelectedRecord(dialog, kPeriodCombo);
  if (selected < 0 || static_cast<std::size_t>(selected) >= list.Count()) {
    MessageBeep(0);
    return -4;
  }
  if (!Ask(dialog, RID_STRING(15303), RID_STRING(13177))) return 0;
  store::PeriodRecord record;
  const int r = ReadDatedPeriodFields(dialog, record);
  if (r < 1) return r;
  // The period being changed is no duplicate of itself.
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (static_cast<int>(i) != selected && list.Kept(i) && calfiles::PeriodsEqual(list.records[i], record, true)) return -5;
  store::PeriodRecord& target = list.records[static_cast<std::size_t>(selected)];
  // The first 8 bytes are carried over from the old record, since the fields just read left them
  // zero; bytes 8 to 11 then take the current time. The copy must happen before target is
  // overwritten.
  std::copy(target.begin(), target.begin() + 8, record.begin());
  calfiles::SetRecordWord(record, 8, static_cast<std::uint32_t>(cal::CalendarNow()));
  target = record;
  list.states[static_cast<std::size_t>(selected)] = calfiles::kRecordKept;
  const LRESULT sel = SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETCURSEL, 0, 0);
  // A combo row's text cannot be changed in place, so the row is deleted and added again. It may
  // land elsewhere in a sorted list, hence the new position is selected, while the item data keeps
  // the old record index.
  SendDlgItemMessageA(dialog, kPeriodCombo, CB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const int at = AddComboEntry(dialog, kPeriodCombo, calfiles::RecordName(record), static_cast<std::size_t>(selected));
  SendDlgItemMessageA(dialog, kPeriodCombo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  return 1;
}

int DeleteDatedPeriod(HWND dialog, calfiles::RecordList& list) {
  const int selected = SelectedRecord(dialog, kPeriodCombo);
  if (selected < 0 || static_cast<std::size_t>(selected) >= list.Count()) {
    MessageBeep(0);
    return -4;
  }
  if (!Ask(dialog, RID_STRING(15302), RID_STRING(13177))) return 0;
  // Only marked: erasing the record would shift later ones and leave the combo's item data
  // pointing at the wrong periods. The slot can be reused once the list is full.
  list.states[static_cast<std::size_t>(selected)] = calfiles::kRecordDeleted;
  SetDlgItemTextA(dialog, kPeriodName, "");
  const LRESULT sel = SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETCURSEL, 0, 0);
  SendDlgItemMessageA(dialog, kPeriodCombo, CB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const LRESULT count = SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETCOUNT, 0, 0);
  if (count <= 0) {
    SendDlgItemMessageA(dialog, kColourCombo, CB_SETCURSEL, 5, 0);
  } else {
    // Selects the row that moved up into the gap, or the last one: deleting row 2 of 3 leaves 2
    // rows and selects row 1, deleting row 0 selects the new row 0.
    SendDlgItemMessageA(dialog, kPeriodCombo, CB_SETCURSEL, static_cast<WPARAM>(sel < count ? sel : count - 1), 0);
  }
  // Setting the selection from code sends no CBN_SELCHANGE, so the handler is called directly to
  // show the neighbour's fields, or to disable delete and change when no row is left.
  if (auto* s = StateOf<PeriodState>(dialog)) PeriodSelectionChanged(dialog, *s);
  return 1;
}

// Takes a combo row, not a record index. Fields that cannot be read count as changed, which sends
// ApplyDatedPeriodEdit on to ChangeDatedPeriod, where the same error is met again and reported.
int PeriodFieldsUnchanged(HWND dialog, int position, const calfiles::RecordList& list) {
  store::PeriodRecord fields;
  if (ReadDatedPeriodFields(dialog, fields) != 1 || position < 0) return 0;
  const auto index = static_cast<std::size_t>(
      SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0));
  // Also catches a failed lookup: the combo's -1 becomes a huge unsigned index.
  if (index >= list.Count()) return 0;
  const store::PeriodRecord& r = list.records[index];
  return cal::CompareDates(calfiles::PeriodStart(r), calfiles::PeriodStart(fields)) == 0 &&
                 cal::CompareDates(calfiles::PeriodEnd(r), calfiles::PeriodEnd(fields)) == 0 &&
                 calfiles::PeriodKindOf(r) == calfiles::PeriodKindOf(fields) &&
                 calfiles::PeriodColourOf(r) == calfiles::PeriodColourOf(fields) &&
                 calfiles::SameNameNoCase(calfiles::RecordName(r), calfiles::RecordName(fields))
             ? 1
             : 0;
}

// Applies what is still in the fields when OK is pressed, and the name decides how. With "Trip"
// selected and "Trip 2" typed, a second period is added and "Trip" stays; renaming takes the
// change button. With the same name, differing fields go through ChangeDatedPeriod, and unchanged
// ones give 1 so that the save goes ahead.
int ApplyDatedPeriodEdit(HWND dialog, calfiles::RecordList& list) {
  const std::string selectedName = SelectedComboText(dialog, kPeriodCombo);
  const std::string name = ItemText(dialog, kPeriodName);
  if (!calfiles::SameNameNoCase(selectedName, name)) return AddDatedPeriod(dialog, list);
  const LRESULT position = SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETCURSEL, 0, 0);
  if ((position < 0 && !name.empty()) ||
      (position >= 0 && !PeriodFieldsUnchanged(dialog, static_cast<int>(position), list)))
    return ChangeDatedPeriod(dialog, list);
  return 1;
}

// lParam of WM_INITDIALOG must point to a PeriodDialogRequest. Edits touch only the list in the
// state until OK saves it.
INT_PTR CALLBACK ConfDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Made before any control is filled, because setting the controls can already send commands
      // that look the state up.
      PeriodState& s = MakeState<PeriodState>(dialog);
      s.request = reinterpret_cast<PeriodDialogRequest*>(lParam);
      PeriodsDialogSaved() = false;
      const TimeValue today = Cal().currentDate;
      SendDlgItemMessageA(dialog, kStartPicker, DCM_SETVALUE, 0, today);
      SendDlgItemMessageA(dialog, kEndPicker, DCM_SETVALUE, 0, today);
      SendDlgItemMessageA(dialog, kPeriodName, EM_LIMITTEXT, 47, 0);
      for (int id : {1010, 1011, 1012, int{IDOK}}) Enable(dialog, id, false);
      CheckRadioButton(dialog, 1018, 1020, 1018);
      // Sixteen empty strings give the owner-drawn combo its rows; DrawColourSwatch paints them by
      // row number.
      for (int i = 0; i < 16; ++i) SendDlgItemMessageA(dialog, kColourCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
      SendDlgItemMessageA(dialog, kColourCombo, CB_SETCURSEL, 5, 0);
      const int r = calfiles::LoadDatedPeriods(std::string(s.request->calendarPath), frame::GetDataFolder(), s.list);
      // A failed load is reported but the dialog still opens, with whatever the list holds.
      if (r < 0) ShowPeriodError(dialog, r);
      for (std::size_t i = 0; i < s.list.Count(); ++i)
        AddComboEntry(dialog, kPeriodCombo, calfiles::RecordName(s.list.records[i]), i);
      Cal().openCalendarDialog = dialog;
      const PeriodDialogRequest& q = *s.request;
      // Kind 255 means the request names a record by index; other kinds search for a period
      // covering the requested start and end. If neither finds a record, the else branch offers
      // the requested range as a new period.
      const int index = q.kind == 255 ? q.index : calfiles::FindPeriodCovering(s.list, q.start, q.end, q.kind);
      if (index >= 0 && static_cast<std::size_t>(index) < s.list.Count()) {
        const LRESULT count = SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETCOUNT, 0, 0);
        // The row has to be searched by item data, since the record index is not the row number.
        for (LRESULT i = 0; i < count; ++i)
          if (SendDlgItemMessageA(dialog, kPeriodCombo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == index)
            SendDlgItemMessageA(dialog, kPeriodCombo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ShowPeriodFields(dialog, s.list.records[static_cast<std::size_t>(index)]);
        Enable(dialog, 1011, true);
        Enable(dialog, 1012, true);
        // Filling the name field may just have enabled the add button, so it is switched off
        // again: the shown period is already in the list.
        Enable(dialog, 1010, false);
      } else {
        // A zero date leaves the picker on the calendar's current date set above.
        if (q.start) SendDlgItemMessageA(dialog, kStartPicker, DCM_SETVALUE, 0, q.start);
        if (q.end) SendDlgItemMessageA(dialog, kEndPicker, DCM_SETVALUE, 0, q.end);
        CheckRadioButton(dialog, 1018, 1020, 1018 + (q.kind > 2 ? 0 : q.kind));
      }
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m) m->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
      return TRUE;
    }
    case WM_DRAWITEM:
      if (wParam == kColourCombo) DrawColourSwatch(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_WININICHANGE:
      // The settings change reaches top-level windows only, so the shared date settings are
      // refreshed first and the message is then passed on to the two pickers.
      DateControlsSettingsChanged();
      SendDlgItemMessageA(dialog, kStartPicker, WM_WININICHANGE, wParam, lParam);
      SendDlgItemMessageA(dialog, kEndPicker, WM_WININICHANGE, wParam, lParam);
      return TRUE;
    case WM_COMMAND: {
      auto* s = StateOf<PeriodState>(dialog);
      if (!s) break;
      const int id = LOWORD(wParam);
      // Frees the state s points to, so the handler must return right after calling it. EndDialog
      // only marks the dialog for closing; commands still arriving find no state and are ignored.
      auto finish = [&](INT_PTR result) {
        Cal().openCalendarDialog = nullptr;
        EndDialog(dialog, result);
        DropState<PeriodState>(dialog);
      };
      switch (id) {
        case kPeriodCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) PeriodSelectionChanged(dialog, *s);
          return TRUE;
        case kPeriodName: {
          const bool named = GetWindowTextLengthA(GetDlgItem(dialog, kPeriodName)) > 0;
          Enable(dialog, 1010, named);
          // Typing a name turns OK on, but clearing it does not turn it off, so deletions can
          // still be saved with an empty name field.
          if (named) Enable(dialog, IDOK, true);
          return TRUE;
        }
        case 1010: ShowPeriodError(dialog, AddDatedPeriod(dialog, s->list)); return TRUE;
        case 1011: ShowPeriodError(dialog, DeleteDatedPeriod(dialog, s->list)); return TRUE;
        case 1012: ShowPeriodError(dialog, ChangeDatedPeriod(dialog, s->list)); return TRUE;
        case IDOK: {
          int r = ApplyDatedPeriodEdit(dialog, s->list);
          // Only a real save ends the dialog with OK: a refusal or a failed write keeps it open
          // with the edits the user made.
          if (r > 0) r = calfiles::SaveDatedPeriods(std::string(s->request->calendarPath), frame::GetDataFolder(), s->list);
          if (r <= 0) {
            // A 0 shows no message: the user has declined the change or has already been told that
            // the list is full.
            ShowPeriodError(dialog, r);
            return TRUE;
          }
          SavedFlag(s) = true;
          finish(IDOK);
          return TRUE;
        }
        case IDCANCEL: finish(0); return TRUE;
        case 3333: frame::ShowHelpContext(2206); return TRUE;
        default: break;
      }
      break;
    }
    case WM_DESTROY:
      // Does nothing after finish, since erasing a missing key is harmless; it frees the state if
      // the window is destroyed another way.
      DropState<PeriodState>(dialog);
      break;
    default: break;
  }
  return FALSE;
}

// ---- holidays ------------------------------------------------------------------------------

namespace {

constexpr int kHolidayCombo = 1024, kHolidayName = 1039, kMonthSpin = 1005, kDaySpin = 1008, kLeadSpin = 1027,
              kSoundCombo = 1029;

// -9 is a day outside its month, -8 a duplicate and -6 an empty name, unlike the period dialog,
// where -6 concerns the dates. 0 and -7 stay silent.
void ShowHolidayError(HWND dialog, int r) {
  switch (r) {
    case -9: CalMessageBox(dialog, RID_STRING(15213), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    case -8:
      CalMessageBox(dialog, RID_STRING(13623), cal::CalendarText(RID_STRING(2955)).c_str(), MB_OK | MB_ICONEXCLAMATION);
      break;
    case -6: CalMessageBox(dialog, RID_STRING(13618), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    case -2: CalMessageBox(dialog, RID_STRING(13604), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    case -1: CalMessageBox(dialog, RID_STRING(13603), nullptr, MB_OK | MB_ICONEXCLAMATION); break;
    default: break;
  }
}

// A holiday is either a fixed day of the month or a weekday in a given week, and this enables one
// set of controls while disabling the other. 1016 lies inside the id range but is left as it is.
void EnableRuleControls(HWND dialog, bool fixed) {
  Enable(dialog, 1007, fixed);
  Enable(dialog, kDaySpin, fixed);
  for (int id = 1010; id <= 1023; ++id)
    if (id != 1016) Enable(dialog, id, !fixed);
}

void EnableReminderControls(HWND dialog, bool on) {
  for (int id : {1036, kLeadSpin, 1037, 1038, kSoundCombo, 1040}) Enable(dialog, id, on);
}

void ShowHolidayFields(HWND dialog, const calfiles::HolidayRule& h) {
  SetDlgItemTextA(dialog, kHolidayName, h.name.c_str());
  // Weeks 1 to 5 map to 1011 to 1015 and weekdays 0 to 6 to 1017 to 1023. Clamping keeps an
  // out-of-range stored value from checking a button outside its group.
  CheckRadioButton(dialog, 1011, 1015, 1010 + std::clamp(h.week, 1, 5));
  CheckRadioButton(dialog, 1017, 1023, 1017 + std::clamp(h.weekday, 0, 6));
  // Months are stored from 0 and shown from 1, so a stored 11 shows as 12; ReadHolidayFields
  // subtracts the 1 again.
  SetNumberValue(dialog, kMonthSpin, h.month + 1);
  SetNumberValue(dialog, kDaySpin, h.day);
  CheckRadioButton(dialog, 1002, 1003, h.kind == 1 ? 1002 : 1003);
  EnableRuleControls(dialog, h.kind == 1);
  CheckDlgButton(dialog, 1026, h.reminder ? BST_CHECKED : BST_UNCHECKED);
  EnableReminderControls(dialog, h.reminder != 0);
  SetNumberValue(dialog, kLeadSpin, h.daysBefore);
  // Cleared first, so a sound number that matches no entry leaves the list without a selection
  // instead of keeping the previous holiday's sound.
  SendDlgItemMessageA(dialog, kSoundCombo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  const LRESULT count = SendDlgItemMessageA(dialog, kSoundCombo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendDlgItemMessageA(dialog, kSoundCombo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == h.sound)
      SendDlgItemMessageA(dialog, kSoundCombo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  CheckDlgButton(dialog, 1009, h.year == 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Keeps the change button on only while the fields are valid and differ from the selected record.
// The fields are read without reporting errors, as this runs after ordinary commands, including
// typing in the name. An empty name returns early and leaves OK as it was.
void UpdateHolidayChangeButton(HWND dialog, HolidayState& s) {
  const bool named = GetWindowTextLengthA(GetDlgItem(dialog, kHolidayName)) > 0;
  if (!named) {
    Enable(dialog, 1032, false);
    return;
  }
  Enable(dialog, IDOK, true);
  const int index = SelectedRecord(dialog, kHolidayCombo);
  bool differs = false;
  calfiles::HolidayRule fields;
  if (index >= 0 && static_cast<std::size_t>(index) < s.list.Count() && ReadHolidayFields(dialog, fields) == 1)
    differs = !calfiles::HolidayFieldsUnchanged(fields, calfiles::ReadHolidayRule(s.list.records[static_cast<std::size_t>(index)]));
  Enable(dialog, 1032, differs);
}

void HolidaySelectionChanged(HWND dialog, HolidayState& s) {
  const int index = SelectedRecord(dialog, kHolidayCombo);
  Enable(dialog, 1031, index >= 0);
  if (index >= 0 && static_cast<std::size_t>(index) < s.list.Count())
    ShowHolidayFields(dialog, calfiles::ReadHolidayRule(s.list.records[static_cast<std::size_t>(index)]));
}

// Years since 1900, so 2024 comes back as 124. Without a current calendar date, today's date is
// used.
int CurrentYear() {
  TimeValue t = Cal().currentDate ? Cal().currentDate : cal::CalendarNow();
  return ZnLocalTime(&t)->tm_year;
}

}  // namespace

// Resets the rule, then checks the day before the name, so a wrong day is the error reported when
// both are bad. On a negative result the rule is only partly filled.
int ReadHolidayFields(HWND dialog, calfiles::HolidayRule& h) {
  h = calfiles::HolidayRule{};
  h.month = std::clamp(GetNumber(dialog, kMonthSpin) - 1, 0, 11);
  const int year = CurrentYear();
  if (IsDlgButtonChecked(dialog, 1002) == BST_CHECKED) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is already counted from 0 here: April is 3 and allows 30 days, so a day of 31
    // gives -9. The 1900 is added because CurrentYear leaves it out.
    const int days = h.month == 1 && (year + 1900) % 4 == 0 ? 29 : kDays[h.month];
    h.day = GetNumber(dialog, kDaySpin);
    if (h.day > days || h.day < 1) return -9;
    h.kind = 1;
    // A fixed date does not use week and weekday, so they get set values whatever the disabled
    // buttons show; the other branch does the same with the day.
    h.week = 1;
    h.weekday = 0;
  } else {
    h.kind = 0;
    h.day = 1;
    for (int i = 0; i < 5; ++i)
      if (IsDlgButtonChecked(dialog, 1011 + i) == BST_CHECKED) h.week = i + 1;
    for (int i = 0; i < 7; ++i)
      if (IsDlgButtonChecked(dialog, 1017 + i) == BST_CHECKED) h.weekday = i;
  }
  // An unticked 1009 ties the holiday to the current year; ticked, the year keeps its initial
  // value, and ShowHolidayFields ticks the box for a year of 0.
  if (IsDlgButtonChecked(dialog, 1009) != BST_CHECKED) h.year = year;
  h.name = ItemText(dialog, kHolidayName).substr(0, 47);
  if (h.name.empty()) return -6;
  if (IsDlgButtonChecked(dialog, 1026) == BST_CHECKED) {
    h.reminder = 1;
    h.daysBefore = std::clamp(GetNumber(dialog, kLeadSpin), 0, 31);
    const LRESULT sel = SendDlgItemMessageA(dialog, kSoundCombo, CB_GETCURSEL, 0, 0);
    const LRESULT data = sel >= 0 ? SendDlgItemMessageA(dialog, kSoundCombo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0) : 0;
    // The sound must lie between 1 and 255; no selection, or a failed lookup returning -1, stores
    // 0. Without a reminder, lead time and sound keep their initial values.
    h.sound = data > 0 && data < 256 ? static_cast<int>(data) : 0;
  }
  return 1;
}

// Duplicates are looked for among kept records only, so a deleted holiday can be entered again. As
// with periods, a full list gives 0 because PlaceNewRecord has already told the user.
int AddHoliday(HWND dialog, calfiles::RecordList& list) {
  calfiles::HolidayRule h;
  const int r = ReadHolidayFields(dialog, h);
  if (r < 1) return r;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Kept(i) && calfiles::HolidaysEqual(calfiles::ReadHolidayRule(list.records[i]), h)) return -8;
  store::PeriodRecord record{};
  calfiles::WriteHolidayRule(record, h);
  calfiles::StampNewRecord(record, cal::CalendarNow());
  const int index = PlaceNewRecord(dialog, list, record, RID_STRING(13176));
  if (index < 0) return 0;
  const int at = AddComboEntry(dialog, kHolidayCombo, h.name, static_cast<std::size_t>(index));
  SendDlgItemMessageA(dialog, kHolidayCombo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  Enable(dialog, 1031, true);
  Enable(dialog, 1032, true);
  return 1;
}

// Reads and compares before asking, so the user is not asked to confirm an invalid, unchanged or
// duplicate edit.
int ChangeHoliday(HWND dialog, calfiles::RecordList& list) {
  const int selected = SelectedRecord(dialog, kHolidayCombo);
  if (selected < 0 || static_cast<std::size_t>(selected) >= list.Count()) {
    MessageBeep(0);
    return -7;
  }
  calfiles::HolidayRule h;
  const int r = ReadHolidayFields(dialog, h);
  if (r < 1) return r;
  // Unchanged, nothing to do; a copy of another holiday is a duplicate the user is told of,
  // rather than an edit dropped without a word.
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Kept(i) && calfiles::HolidaysEqual(calfiles::ReadHolidayRule(list.records[i]), h))
      return i == static_cast<std::size_t>(selected) ? 0 : -8;
  if (!Ask(dialog, RID_STRING(15212), RID_STRING(13176))) return 0;
  store::PeriodRecord& target = list.records[static_cast<std::size_t>(selected)];
  // Writes into the existing record rather than a fresh one, then puts the current time at byte 8
  // to mark the change.
  calfiles::WriteHolidayRule(target, h);
  calfiles::SetRecordWord(target, 8, static_cast<std::uint32_t>(cal::CalendarNow()));
  list.states[static_cast<std::size_t>(selected)] = calfiles::kRecordKept;
  const LRESULT sel = SendDlgItemMessageA(dialog, kHolidayCombo, CB_GETCURSEL, 0, 0);
  // The row is replaced rather than edited, and the item data keeps pointing at the same record.
  SendDlgItemMessageA(dialog, kHolidayCombo, CB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const int at = AddComboEntry(dialog, kHolidayCombo, h.name, static_cast<std::size_t>(selected));
  SendDlgItemMessageA(dialog, kHolidayCombo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  return 1;
}

// Returns 0 without a beep when nothing is selected. The record stays in the list, marked deleted
// and with its name emptied, so the indexes in the combo remain valid.
int DeleteHoliday(HWND dialog, calfiles::RecordList& list) {
  const int selected = SelectedRecord(dialog, kHolidayCombo);
  if (selected < 0 || static_cast<std::size_t>(selected) >= list.Count()) return 0;
  if (!Ask(dialog, RID_STRING(15211), RID_STRING(45))) return 0;
  list.states[static_cast<std::size_t>(selected)] = calfiles::kRecordDeleted;
  calfiles::SetRecordName(list.records[static_cast<std::size_t>(selected)], "");
  SetDlgItemTextA(dialog, kHolidayName, "");
  const LRESULT sel = SendDlgItemMessageA(dialog, kHolidayCombo, CB_GETCURSEL, 0, 0);
  SendDlgItemMessageA(dialog, kHolidayCombo, CB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const LRESULT count = SendDlgItemMessageA(dialog, kHolidayCombo, CB_GETCOUNT, 0, 0);
  if (count > 0) SendDlgItemMessageA(dialog, kHolidayCombo, CB_SETCURSEL, static_cast<WPARAM>(sel < count ? sel : count - 1), 0);
  // Called by hand because CB_SETCURSEL gives no notice; with no rows left it disables the delete
  // button.
  if (auto* s = StateOf<HolidayState>(dialog)) HolidaySelectionChanged(dialog, *s);
  return 1;
}

// A name different from the selected row's means a new holiday, the same name an edit of that row.
// Invalid fields are reported before ChangeHoliday is reached, and unchanged ones give 1, so OK
// goes straight to saving.
int ApplyHolidayEdit(HWND dialog, calfiles::RecordList& list) {
  const std::string selectedName = SelectedComboText(dialog, kHolidayCombo);
  const std::string name = ItemText(dialog, kHolidayName);
  if (!calfiles::SameNameNoCase(selectedName, name)) return AddHoliday(dialog, list);
  const int selected = SelectedRecord(dialog, kHolidayCombo);
  // With nothing selected and both names empty there is no edit to apply, which lets OK save a
  // list whose last holiday was deleted.
  if (selected < 0) return name.empty() ? 1 : ChangeHoliday(dialog, list);
  calfiles::HolidayRule fields;
  const int r = ReadHolidayFields(dialog, fields);
  if (r < 1) return r;
  if (static_cast<std::size_t>(selected) < list.Count() &&
      !calfiles::HolidayFieldsUnchanged(fields, calfiles::ReadHolidayRule(list.records[static_cast<std::size_t>(selected)])))
    return ChangeHoliday(dialog, list);
  return 1;
}

INT_PTR CALLBACK HolidayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      HolidayState& s = MakeState<HolidayState>(dialog);
      s.request = reinterpret_cast<HolidayDialogRequest*>(lParam);
      HolidaysDialogSaved() = false;
      // The sound list must be filled before a sound is selected below or matched by
      // ShowHolidayFields.
      WriteAlarmSoundList(GetDlgItem(dialog, kSoundCombo));
      SendDlgItemMessageA(dialog, kHolidayName, EM_LIMITTEXT, 47, 0);
      for (int id : {1030, 1031, 1032}) Enable(dialog, id, false);
      TimeValue today = Cal().currentDate ? Cal().currentDate : cal::CalendarNow();
      const TimeFields f = *ZnLocalTime(&today);
      SetNumber(dialog, kMonthSpin, 1, 12, f.tm_mon + 1);
      SetNumber(dialog, kDaySpin, 1, 31, f.tm_mday);
      SetNumber(dialog, kLeadSpin, 0, 31, 0);
      CheckRadioButton(dialog, 1002, 1003, 1002);
      CheckRadioButton(dialog, 1011, 1015, 1011);
      CheckRadioButton(dialog, 1017, 1023, 1017);
      // The enabled controls must agree with the radio button checked above: 1002 is the fixed
      // date, so the week and weekday buttons start disabled.
      EnableRuleControls(dialog, true);
      SendDlgItemMessageA(dialog, kSoundCombo, CB_SETCURSEL, 0, 0);
      EnableReminderControls(dialog, false);
      CheckDlgButton(dialog, 1009, BST_CHECKED);
      Enable(dialog, IDOK, false);
      const int r = calfiles::LoadHolidays(std::string(s.request->calendarPath), frame::GetDataFolder(), s.list);
      if (r < 0) ShowHolidayError(dialog, r);
      for (std::size_t i = 0; i < s.list.Count(); ++i)
        AddComboEntry(dialog, kHolidayCombo, calfiles::RecordName(s.list.records[i]), i);
      Cal().openCalendarDialog = dialog;
      const int index = s.request->index;
      // An index outside the list opens the dialog for a new holiday, with the month and day set
      // above.
      if (index >= 0 && static_cast<std::size_t>(index) < s.list.Count()) {
        const LRESULT count = SendDlgItemMessageA(dialog, kHolidayCombo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
          if (SendDlgItemMessageA(dialog, kHolidayCombo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == index)
            SendDlgItemMessageA(dialog, kHolidayCombo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ShowHolidayFields(dialog, calfiles::ReadHolidayRule(s.list.records[static_cast<std::size_t>(index)]));
        Enable(dialog, 1031, true);
        // Filling the name may have enabled the add and change buttons through its notification;
        // both go off again because the fields still equal the stored holiday.
        Enable(dialog, 1030, false);
      }
      Enable(dialog, 1032, false);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* s = StateOf<HolidayState>(dialog);
      if (!s) break;
      const int id = LOWORD(wParam);
      auto finish = [&](INT_PTR result) {
        Cal().openCalendarDialog = nullptr;
        EndDialog(dialog, result);
        DropState<HolidayState>(dialog);
      };
      // Cases that break go on to refresh the change button below; those that return skip it,
      // either because the state is gone or because the buttons are already right.
      switch (id) {
        case kHolidayCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) HolidaySelectionChanged(dialog, *s);
          break;
        case 1002: case 1003: EnableRuleControls(dialog, id == 1002); break;
        case 1026: EnableReminderControls(dialog, IsDlgButtonChecked(dialog, 1026) == BST_CHECKED); break;
        case kHolidayName:
          if (GetWindowTextLengthA(GetDlgItem(dialog, kHolidayName)) == 0) {
            Enable(dialog, 1030, false);
            Enable(dialog, 1032, false);
            return TRUE;
          }
          Enable(dialog, 1030, true);
          break;
        case 1040: {
          const LRESULT sel = SendDlgItemMessageA(dialog, kSoundCombo, CB_GETCURSEL, 0, 0);
          if (sel >= 0)
            PlayAlarmSound(static_cast<int>(SendDlgItemMessageA(dialog, kSoundCombo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
          break;
        }
        case 1030: ShowHolidayError(dialog, AddHoliday(dialog, s->list)); break;
        case 1031: ShowHolidayError(dialog, DeleteHoliday(dialog, s->list)); break;
        case 1032: ShowHolidayError(dialog, ChangeHoliday(dialog, s->list)); break;
        case IDOK: {
          int r = ApplyHolidayEdit(dialog, s->list);
          if (r > 0) r = calfiles::SaveHolidays(std::string(s->request->calendarPath), frame::GetDataFolder(), s->list);
          // A refusal or a failed write keeps the dialog open with the user's edits.
          if (r <= 0) {
            ShowHolidayError(dialog, r);
            // The edit functions have changed only the list in memory, so after a failed save the
            // user can press OK again or cancel without losing the file's old contents to this
            // edit.
            return TRUE;
          }
          SavedFlag(s) = true;
          finish(IDOK);
          return TRUE;
        }
        case IDCANCEL: finish(0); return TRUE;
        case 3333: frame::ShowHelpContext(2207); return TRUE;
        default: return FALSE;
      }
      // The state is looked up again rather than reusing s, because the command just handled may
      // have run message boxes or other calls during which the dialog could have ended.
      if (auto* live = StateOf<HolidayState>(dialog)) UpdateHolidayChangeButton(dialog, *live);
      return TRUE;
    }
    case WM_DESTROY:
      DropState<HolidayState>(dialog);
      break;
    default: break;
  }
  return FALSE;
}
