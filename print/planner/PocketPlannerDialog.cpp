// The pocket-planner print dialog (template 200): the range, the page format and what each panel
// shows, the options, the fonts, the named margin set, the printer and a preview. It edits the
// pocket-planner record; margins come from the chosen named set.
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "frame/DialogExpand.h"
#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "print/Preview.h"
#include "print/PrintFonts.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/binder/BinderSettings.h"
#include "print/planner/MarginSetDialog.h"
#include "print/planner/MarginSets.h"
#include "print/planner/PlannerDialogFields.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerPanels.h"

namespace print {

namespace {

using namespace planner;

// Two groups rely on consecutive numbers: the four format buttons from kFormat0 and the three
// panel labels from kLabel1. kFieldError is not a control; the dialog posts it to itself as a
// message number.
enum : int {
  kFirst = 1102, kLast = 1106, kMarginList = 1107, kHeaderBox = 1109, kEmptyBox = 1110, kFullTextBox = 1111,
  kOnePageBox = 1112, kDoneBox = 1113, kNotesBox = 1114, kEditSets = 1116, kPanel1 = 1123, kPanel2 = 1124, kPanel3 = 1125,
  kFontsButton = 1126, kPrinterButton = 1127, kPreviewButton = 1128, kFormat0 = 1131, kLabel1 = 1226, kMore = 1578,
  kHelp = 3333, kFieldError = 1429
};
// These controls follow the expanded state of the dialog: enabled while it is expanded, disabled
// while it is collapsed.
constexpr int kOptionControls[] = {kHeaderBox, kEmptyBox, kNotesBox, kFullTextBox, kDoneBox, kOnePageBox, kFontsButton, kPrinterButton};
// Maps a format button's offset to bits 6 and 7 of the option word. The order is not numeric:
// button 0 stores 0xC0 and button 1 stores 0, so the table is needed in both directions.
constexpr unsigned kFormatWord[4] = {0xC0, 0x00, 0x40, 0x80};

// Borrowed from the caller through WM_INITDIALOG and edited in place, so the record must outlive
// the dialog. Being a single global, it serves one open dialog at a time.
PlannerPageRecord* g_record = nullptr;

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Show(HWND dialog, int id, bool show) { ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }
void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }

void EnablePocketPlannerOptionControls(HWND dialog, int state) {
  for (int id : kOptionControls) Enable(dialog, id, state == frame::kDialogExpanded);
}

// The format must be 0 to 3, as it indexes the label table directly; a label of 0 hides that
// label. Format 2, for example, shows and enables panels 1 and 2 and hides panel 3.
void ShowPocketPlannerFormatControls(HWND dialog, int format) {
  const UINT labels[4][3] = {{14123, 14124, 14125}, {14120, 0, 0}, {14120, 14121, 0}, {14120, 14121, 14122}};
  for (int i = 0; i < 3; ++i) {
    const UINT text = labels[format][i];
    Show(dialog, kLabel1 + i, text != 0);
    if (text) SetDlgItemTextA(dialog, kLabel1 + i, PanelTitle(text).c_str());
  }
  const bool fixed = format == 0;
  // Format 0 has fixed contents: its three lists are shown but disabled. The selections made here
  // replace the user's earlier choices, which do not come back when another format is picked.
  if (fixed) {
    SendDlgItemMessageA(dialog, kPanel1, CB_SETCURSEL, kDayListPanel, 0);
    SendDlgItemMessageA(dialog, kPanel2, CB_SETCURSEL, kCallsPanel, 0);
    SendDlgItemMessageA(dialog, kPanel3, CB_SETCURSEL, kSchedulePanel, 0);
  }
  Enable(dialog, kPanel1, !fixed);
  Show(dialog, kPanel2, format != 1);
  Enable(dialog, kPanel2, format >= 2);
  Show(dialog, kPanel3, format == 0 || format == 3);
  Enable(dialog, kPanel3, format == 3);
}

// Rebuilding the whole list keeps its positions equal to the indexes in the shared sets. A
// selected value of -1 leaves the combo box without a selection.
void FillMarginList(HWND dialog) {
  SendDlgItemMessageA(dialog, kMarginList, CB_RESETCONTENT, 0, 0);
  const MarginSets& sets = SharedMarginSets();
  for (const MarginSetEntry& e : sets.entries) SendDlgItemMessageA(dialog, kMarginList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
  SendDlgItemMessageA(dialog, kMarginList, CB_SETCURSEL, static_cast<WPARAM>(sets.selected), 0);
}

void InitPocketPlannerDialog(HWND dialog, PlannerPageRecord& r) {
  // Both ends of the range start on the shown day; a range already stored in the record is not
  // read.
  const TimeValue shown = ShownDay();
  SetDateField(dialog, kFirst, shown);
  SetDateField(dialog, kLast, shown);
  const unsigned o = Options(r);
  Check(dialog, kHeaderBox, o & kHeader);
  Check(dialog, kFullTextBox, o & kFullText);
  // This box is the inverse of its option bit: checked means that kContinue is off.
  // ReadPocketPlannerDialog inverts it again.
  Check(dialog, kOnePageBox, !(o & kContinue));
  Check(dialog, kEmptyBox, o & kLeaveOutEmpty);
  Check(dialog, kDoneBox, o & kDoneEntries);
  Check(dialog, kNotesBox, o & kNotes);
  for (int list : {kPanel1, kPanel2, kPanel3})
    for (UINT title : {13171u, 13172u, 13173u})
      SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PanelTitle(title).c_str()));
  // The panel choices take two bits each, and not in panel order: bits 0-1 are panel 1, bits 2-3
  // panel 3 and bits 4-5 panel 2. ReadPocketPlannerDialog must pack them the same way.
  SendDlgItemMessageA(dialog, kPanel1, CB_SETCURSEL, o & 0x3, 0);
  SendDlgItemMessageA(dialog, kPanel3, CB_SETCURSEL, (o >> 2) & 0x3, 0);
  SendDlgItemMessageA(dialog, kPanel2, CB_SETCURSEL, (o >> 4) & 0x3, 0);
  int format = 1;
  for (int f = 0; f < 4; ++f)
    if ((o & 0xC0) == kFormatWord[f]) format = f;
  CheckRadioButton(dialog, kFormat0, kFormat0 + 3, kFormat0 + format);
  // This has to follow the selections above, because format 0 overrides them with its fixed
  // contents.
  ShowPocketPlannerFormatControls(dialog, format);
  LoadMarginSets();
  FillMarginList(dialog);
  frame::SetDialogExpanded(dialog, frame::kDialogCollapsed);
  EnablePocketPlannerOptionControls(dialog, frame::kDialogCollapsed);
}

// Returns 0, or the id of the control to report. The record is written after the last check, so a
// rejected input leaves it untouched. A first day equal to the last is accepted as a one-day
// range.
int ReadPocketPlannerDialog(HWND dialog, PlannerPageRecord& r) {
  const TimeValue first = DateField(dialog, kFirst), last = DateField(dialog, kLast);
  if (last < first) return kFirst;
  // The word is rebuilt from zero, so a bit that has no control in this dialog is cleared on every
  // successful read.
  unsigned o = 0;
  if (Checked(dialog, kHeaderBox)) o |= kHeader;
  if (Checked(dialog, kFullTextBox)) o |= kFullText;
  if (!Checked(dialog, kOnePageBox)) o |= kContinue;
  if (Checked(dialog, kEmptyBox)) o |= kLeaveOutEmpty;
  if (Checked(dialog, kDoneBox)) o |= kDoneEntries;
  if (Checked(dialog, kNotesBox)) o |= kNotes;
  auto selection = [&](int id) {
    const LRESULT s = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    // A list without a selection reports -1, which counts as choice 0 rather than spilling ones
    // into the other fields.
    return s < 0 ? 0u : static_cast<unsigned>(s) & 0x3;
  };
  // With choices 1, 2 and 0 for panels 1, 2 and 3 this adds 1 | 2 << 4 | 0, which is 0x21.
  o |= selection(kPanel1) | selection(kPanel2) << 4 | selection(kPanel3) << 2;
  int format = -1;
  for (int f = 0; f < 4; ++f)
    if (Checked(dialog, kFormat0 + f)) format = f;
  if (format < 0) return kFormat0 + 1;
  o |= kFormatWord[format];
  SetDays(r, first, last);
  r.words[0] = static_cast<WORD>(o);
  return 0;
}

// The selection follows the list; the sets are saved; the margins come from the chosen set.
void TakeMarginSet(HWND dialog, PlannerPageRecord& r) {
  MarginSets& sets = SharedMarginSets();
  const LRESULT s = SendDlgItemMessageA(dialog, kMarginList, CB_GETCURSEL, 0, 0);
  // An index outside the list becomes -1, so the code below can use the selection as a subscript
  // after testing its sign.
  sets.selected = s >= 0 && s < static_cast<LRESULT>(sets.entries.size()) ? static_cast<int>(s) : -1;
  SaveMarginSets();
  // With no sets at all the four margin words become 0. Otherwise words 1 to 4 take left, right,
  // top and bottom in that order; word 0 holds the options and is not touched.
  if (sets.entries.empty()) {
    for (int i = 1; i <= 4; ++i) r.words[i] = 0;
  } else if (sets.selected >= 0) {
    const MarginSetEntry& e = sets.entries[static_cast<std::size_t>(sets.selected)];
    const double values[4] = {e.left, e.right, e.top, e.bottom};
    for (int i = 0; i < 4; ++i) r.words[1 + i] = static_cast<WORD>(binder::HundredthsOf(values[i]));
  }
  // Sets listed but none chosen: the stored margins stay.
}

void ShowPocketPlannerDialogError(HWND dialog, int id) {
  if (id >= kFirst && id <= 1105) {
    frame::CalMessageBox(RID_STRING(13607), "end", MB_ICONWARNING | MB_OK);
    FocusField(dialog, id);
  } else if (id >= 1115 && id <= 1121) {
    frame::CalMessageBox(RID_STRING(13615), "", MB_ICONWARNING | MB_OK);
    FocusField(dialog, id);
  } else if (id == kPanel1 || id == kPanel3) {
    frame::CalMessageBox(RID_STRING(13617), "panel", MB_ICONWARNING | MB_OK);
    SetFocus(GetDlgItem(dialog, id));
  }
}

// The six fonts through the print font box, in the order day number, weekday, month and year,
// month calendar, panel title, entry.
void ChoosePocketPlannerFonts(HWND dialog, PlannerPageRecord& r) {
  // Without a printer context the function returns before any font is converted, so the record
  // stays as it was.
  HDC ic = GetPrinterInfoDC();
  if (!ic) return;
  const int printerDpi = GetDeviceCaps(ic, LOGPIXELSY);
  // The font box measures on the printer's context, so heights stay in the printer's units.
  constexpr int kOrder[6] = {kDayNumberFont, kWeekdayFont, kMonthYearFont, kMonthCalendarFont, kPanelTitleFont, kEntryFont};
  // This phase 0 call and the phase 1 call at the end belong together and must use the same dpi.
  // In between, the record's fonts are in the printer's units, so an early return added here would
  // leave them that way.
  ConvertPlannerFontsAt(r, kPocketKind, 0, printerDpi);
  std::array<LOGFONTA, 6> slots{};
  for (int i = 0; i < 6; ++i) {
    slots[static_cast<std::size_t>(i)] = r.fonts[static_cast<std::size_t>(kOrder[i])];
  }
  // The font box gets a copy of the first slot, while the hook receives all six through lCustData.
  // What the slots hold afterwards is stored in the record; neither this copy nor the box's return
  // value is looked at.
  LOGFONTA shown = slots[0];
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.hDC = ic;
  cf.lpLogFont = &shown;
  cf.Flags = CF_PRINTERFONTS | CF_SHOWHELP | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_APPLY | CF_FORCEFONTEXIST |
             CF_NOSIMULATIONS;
  cf.lpfnHook = FontHook;
  cf.lpTemplateName = MAKEINTRESOURCEA(1543);
  cf.hInstance = PrintResources();
  cf.lCustData = reinterpret_cast<LPARAM>(slots.data());
  // CF_LIMITSIZE is not among the flags, so the font box does not treat these two numbers as size
  // limits.
  cf.nSizeMin = 14102;
  cf.nSizeMax = 14107;
  ChooseFontA(&cf);
  // The same order table is used backwards here, so each font returns to the place it was taken
  // from.
  for (int i = 0; i < 6; ++i) r.fonts[static_cast<std::size_t>(kOrder[i])] = slots[static_cast<std::size_t>(i)];
  DeleteDC(ic);
  ConvertPlannerFontsAt(r, kPocketKind, 1, printerDpi);
}

}  // namespace

// The dialog ends with 1 on OK and with 0 on Cancel or when no record was given. The other
// commands work on the record or the shared margin sets and leave it open.
INT_PTR CALLBACK PrintPocketPlannerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_record = reinterpret_cast<PlannerPageRecord*>(lParam);
      if (!g_record) {
        EndDialog(dialog, 0);
        return FALSE;
      }
      InitPocketPlannerDialog(dialog, *g_record);
      return TRUE;
    case kFieldError: ShowPocketPlannerDialogError(dialog, static_cast<int>(wParam)); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The format buttons are handled ahead of the switch because they are recognised as a range;
      // id - kFormat0 is the format number the helper expects.
      if (id >= kFormat0 && id <= kFormat0 + 3) {
        CheckRadioButton(dialog, kFormat0, kFormat0 + 3, id);
        ShowPocketPlannerFormatControls(dialog, id - kFormat0);
        return TRUE;
      }
      switch (id) {
        case kMore:
          if (frame::DialogExpandedState() == frame::kDialogCollapsed) {
            frame::SetDialogExpanded(dialog, frame::kDialogExpanded);
            EnablePocketPlannerOptionControls(dialog, frame::kDialogExpanded);
          } else {
            frame::SetDialogExpanded(dialog, frame::kDialogCollapsed);
            EnablePocketPlannerOptionControls(dialog, frame::kDialogCollapsed);
            // The focus may be on one of the controls just disabled, and a disabled control takes
            // no keys, so it moves to the button that stays usable.
            SetFocus(GetDlgItem(dialog, kMore));
          }
          return TRUE;
        case kMarginList:
          // The choice goes into the shared sets at once, so the set dialog and the refill after
          // it start from the current selection.
          if (HIWORD(wParam) == CBN_SELCHANGE)
            SharedMarginSets().selected = static_cast<int>(SendDlgItemMessageA(dialog, kMarginList, CB_GETCURSEL, 0, 0));
          return TRUE;
        case kEditSets:
          planner::RunMarginSetDialog(dialog);
          // The set dialog works on the shared sets, so the list is filled again from them.
          FillMarginList(dialog);
          return TRUE;
        case kFontsButton: ChoosePocketPlannerFonts(dialog, *g_record); return TRUE;
        case kPrinterButton: ChoosePrinterFromDialog(dialog); return TRUE;
        case IDOK:
        // OK and preview share the reading step, so a preview also writes the record and saves the
        // margin sets. Cancel after a preview returns 0 but does not undo what was written.
        case kPreviewButton: {
          if (const int error = ReadPocketPlannerDialog(dialog, *g_record)) {
            // Posting rather than calling lets this command finish first; the message box and the
            // move of the focus come when the message is handled.
            PostMessageA(dialog, kFieldError, static_cast<WPARAM>(error), 0);
            return TRUE;
          }
          TakeMarginSet(dialog, *g_record);
          if (id == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
          }
          RegisterPlannerPreviewWriters();
          PrintJobState& s = JobState();
          s.jobKind = kPocketJob;
          // The preview job borrows the dialog's record, which therefore must already hold the
          // values just read. The page position and count are reset so that nothing from an
          // earlier job remains.
          s.request = g_record;
          s.pageShown = 1;
          s.twoPages = 0;
          s.pageCount = kUnknownPageCount;
          RunPrintPreview(dialog);
          return TRUE;
        }
        case IDCANCEL: {
          // Cancel still keeps and saves the chosen margin set, with the same range check as
          // TakeMarginSet, but leaves the margins in the record alone.
          MarginSets& sets = SharedMarginSets();
          const LRESULT s = SendDlgItemMessageA(dialog, kMarginList, CB_GETCURSEL, 0, 0);
          sets.selected = s >= 0 && s < static_cast<LRESULT>(sets.entries.size()) ? static_cast<int>(s) : -1;
          SaveMarginSets();
          EndDialog(dialog, 0);
          return TRUE;
        }
        case kHelp: frame::ShowHelpContext(2006); return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

}  // namespace print
