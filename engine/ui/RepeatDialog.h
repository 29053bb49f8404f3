// The repeat dialog of the schedule (template 1002), calls (502) and day list (1503), with which
// the user adds, changes and deletes repeating series, and the question of which occurrences a
// deletion removes (2505).
#pragma once

#include "engine/RepeatPatterns.h"
#include "platform/win/Windows.h"

// The panes' fixed sequence: note whether a repeated entry with text is being edited, send the
// pane command 13054, open the kind's repeat store, run the dialog, save the patterns when
// something changed, close, and report. 1 only when the save succeeded and such an entry was
// being edited.
int OpenRepeatDialog(HWND pane, HWND owner, int kind);
// The dialog's template for a kind (0 for another kind).
int RepeatDialogTemplate(int kind);
INT_PTR CALLBACK RecDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RecDelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the message of a repeat result code and returns the code unchanged (nothing for codes
// of 0 and above, -18, -19, -99 and codes outside -1 to -17).
int ReportRepeatError(HWND window, int code);
int CurrentEntryHasText(int kind);

// The series operations behind the buttons; 16-bit results as the dialog reports them.
int AddSeries(HWND dialog, RepeatStore& store);
int ChangeSeries(HWND dialog, RepeatStore& store);
int DeleteSeries(HWND dialog, RepeatStore& store);
// The rule and the entry the dialog's controls describe: 1 or a repeat code.
int ReadRuleFromDialog(HWND dialog, int kind, store::RepeatRule* rule);
int BuildSeriesEntry(HWND dialog, int kind, RepeatSeriesEntry* entry);

// Control ids.
enum RepeatDialogControl : int {
  kFirstDateField = 1000,
  kLastDateField = 1001,
  kMonthlyByWeekRadio = 1003,
  kMonthlyByDayRadio = 1004,
  kWeeklyRadio = 1005,
  kDailyRadio = 1006,
  kMonthControl = 1034,
  kLastDayBox = 1051,
  kSeriesList = 1072,
  kSubjectEdit = 1075,
  kNoteEdit = 1077,
  kAddButton = 1111,
  kDeleteButton = 1112,
  kChangeButton = 1113,
  kAlarmBox = 1402,
  kSoundList = 1404,
  kLeadTimeField = 1406,
  kSoundTestButton = 1409,
  kStartTimeField = 1410,
  kEndTimeField = 1411,
  kCallDoneBox = 1600,
  kNoPriorityBox = 1204,
  kPriorityA = 1216,
  kPriorityB = 1217,
  kPriorityC = 1218,
  kPriorityCustom = 1219,
  kChoosePriorityButton = 1220,
  kPickList1 = 1201,
  kPickList2 = 1203,
  kDeleteAll = 1801,
  kDeleteFromToday = 1802,
  kDeleteBeforeToday = 1803,
};
// Messages of the month control: 1425 marks days (wParam 31, lParam 31 ints), 1430 reads them.
inline constexpr UINT kMonthSetMarks = 1425;
inline constexpr UINT kMonthGetMarks = 1430;
