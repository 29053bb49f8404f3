/*
 * Runs the two calendar print commands from settings to pages. Each command loads the record for
 * the calendar view on show, lets a modal dialog edit that record in place, and saves and prints
 * it when the dialog answers 1. The dialog procedures keep the record and the view code in globals
 * set at WM_INITDIALOG, and the helpers read those to choose titles, layouts, fonts and job kind.
 * OK and preview go through the same store function, so a preview shows what the fields hold; the
 * record belongs to the command function and outlives the dialog.
 */
#include "print/views/ViewPrintDialogs.h"

#include <cmath>
#include <memory>

#include "frame/FrameCommandTargets.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/Preview.h"
#include "print/PrintFonts.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/binder/BinderDialog.h"
#include "print/planner/PlannerDialogFields.h"
#include "print/views/ViewPrintPages.h"

namespace print {

using planner::DateField;
using planner::NumberField;
using planner::SetDateField;
using planner::SetNumberField;

namespace {

// Private message a dialog posts to itself with the control in error as wParam. It is handled once
// the button click has been dealt with, so a warning box or focus change does not run inside that
// click.
constexpr UINT kFieldError = 1429;

// Both codes are handled alike throughout; 0x3000 is the week and 0x4000 the month.
bool IsDayMode(int code) { return code == 0x1000 || code == 0x2000; }

void SetTitle(HWND dialog, UINT id) {
  char title[128] = {};
  LoadStringA(PrintResources(), id, title, sizeof title);
  SetWindowTextA(dialog, title);
}

void SetItemText(HWND dialog, int item, UINT id) {
  char text[128] = {};
  LoadStringA(PrintResources(), id, text, sizeof text);
  SetDlgItemTextA(dialog, item, text);
}

// The strings must have consecutive ids from firstString, and the row index is the layout number
// kept in the flags. A selected value past the last row leaves the combo without a selection,
// which Selection then reads as layout 0.
void FillLayouts(HWND dialog, int combo, UINT firstString, int count, int selected) {
  SendDlgItemMessageA(dialog, combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    LoadStringA(PrintResources(), firstString + static_cast<UINT>(i), text, sizeof text);
    SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// CB_GETCURSEL answers -1 when nothing is selected; that and an index past count become 0, so the
// result can index the offsets and fonts directly.
int Selection(HWND dialog, int combo, int count) {
  const LRESULT n = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
  return n >= 0 && n < count ? static_cast<int>(n) : 0;
}

// The writers are registered first so that the preview can find one for this kind. Only the
// address of the record goes into the job state, so the record must stay alive and hold the stored
// fields for as long as the preview runs.
void StartPreview(HWND dialog, int kind, void* request) {
  RegisterCalendarPrintPreviewWriters();
  PrintJobState& st = JobState();
  st.jobKind = kind;
  st.request = request;
  st.pageShown = 1;
  st.twoPages = 0;
  st.pageCount = kUnknownPageCount;
  RunPrintPreview(dialog);
}

// The seven fonts of week and month pages through the print font box; back into the record
// whatever the box answered (Apply may have changed them).
template <typename Record, typename Convert>
void ChooseSevenFonts(HWND dialog, Record& record, UINT firstName, Convert convert) {
  // CF_PRINTERFONTS lists the fonts of this device context; when none can be had, the box is not
  // shown and the record stays as it was.
  HDC ic = GetPrinterInfoDC();
  if (!ic) return;
  auto slots = std::make_unique<LOGFONTA[]>(7);
  // A last argument of 0 copies the record's font into the slot, 1 copies the slot back.
  for (int i = 0; i < 7; ++i) convert(record, slots[static_cast<std::size_t>(i)], i, 0);
  // The box works on a copy of the first font, while the seven slots travel to the hook through
  // lCustData.
  LOGFONTA shown = slots[0];
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.hDC = ic;
  cf.lpLogFont = &shown;
  cf.Flags = CF_FORCEFONTEXIST | CF_NOSIMULATIONS | CF_APPLY | CF_INITTOLOGFONTSTRUCT | CF_ENABLETEMPLATE | CF_ENABLEHOOK |
             CF_SHOWHELP | CF_PRINTERFONTS;
  cf.lpfnHook = FontHook;
  cf.lpTemplateName = MAKEINTRESOURCEA(1543);
  cf.hInstance = PrintResources();
  cf.lCustData = reinterpret_cast<LPARAM>(slots.get());
  // Without CF_LIMITSIZE the common dialog ignores these two as sizes, so they carry the first and
  // last string id of the font names to the hook: 12003 to 12009 for the week view.
  cf.nSizeMin = static_cast<INT>(firstName);
  cf.nSizeMax = static_cast<INT>(firstName + 6);
  ChooseFontA(&cf);
  for (int i = 0; i < 7; ++i) convert(record, slots[static_cast<std::size_t>(i)], i, 1);
  DeleteDC(ic);
}

// The one font of a day layout.
template <typename Record, typename Convert>
void ChooseOneFont(HWND dialog, Record& record, int index, Convert convert) {
  HDC ic = GetPrinterInfoDC();
  if (!ic) return;
  LOGFONTA font{};
  convert(record, font, index, 0);
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.hDC = ic;
  cf.lpLogFont = &font;
  cf.Flags = CF_FORCEFONTEXIST | CF_NOSIMULATIONS | CF_INITTOLOGFONTSTRUCT | CF_SHOWHELP | CF_PRINTERFONTS;
  // This box has no Apply button, so the font goes back into the record only when the user
  // confirms it; a cancel changes nothing.
  if (ChooseFontA(&cf)) convert(record, font, index, 1);
  DeleteDC(ic);
}

// The system sends a settings change to top-level windows only, so the dialog passes it on to its
// four number boxes, whose ids must be consecutive.
void ForwardToBoxes(HWND dialog, int firstBox, UINT message, WPARAM wParam, LPARAM lParam) {
  for (int id = firstBox; id < firstBox + 4; ++id) SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

// ---- template 210 ----

enum : int { kFirst = 101, kLast = 102, kRadio1 = 103, kRadio2 = 104, kBox1 = 105, kViewFonts = 109, kViewPrinter = 110,
             kViewPreview = 111, kViewLayouts = 112, kRadioCaption = 113, kHelp = 3333 };

// Set at WM_INITDIALOG and used by the later messages; it points at the caller's record and has no
// use after the dialog closes.
CalendarViewPrintSettings* g_viewRecord = nullptr;
int g_viewCode = 0;

// Each layout owns four offsets in hundredths of an inch: layout 2 uses entries 8 to 11, and a
// stored 125 shows as 1.25.
void ShowViewOffsets(HWND dialog, const CalendarViewPrintSettings& r, int layout) {
  for (int i = 0; i < 4; ++i) SetNumberField(dialog, kBox1 + i, r.offsets[static_cast<std::size_t>(4 * layout + i)] * 0.01);
}

void InitViewDialog(HWND dialog, CalendarViewPrintSettings& r) {
  const bool day = IsDayMode(g_viewCode);
  // The template's own texts suit week and month; the day modes replace the caption and both radio
  // labels.
  if (day) {
    SetItemText(dialog, kRadioCaption, 12149);
    SetItemText(dialog, kRadio1, 12147);
    SetItemText(dialog, kRadio2, 12148);
  }
  CheckRadioButton(dialog, kRadio1, kRadio2, r.flags & kViewFirstRadio ? kRadio1 : kRadio2);
  FillLayouts(dialog, kViewLayouts, 12111, 3, r.flags & kViewLayoutMask);
  if (day) SetTitle(dialog, 12001);
  if (g_viewCode == 0x3000) SetTitle(dialog, 12002);
  TimeValue first = 0, last = 0;
  ProposedPrintRange(planner::ShownDay(), g_viewCode, &first, &last);
  SetDateField(dialog, kFirst, first);
  SetDateField(dialog, kLast, last);
  binder::SetBinderOffsetRanges(dialog);
  // The layout is read back from the combo, so the list must be filled before this; a stored
  // layout that could not be selected then shows the offsets of layout 0.
  ShowViewOffsets(dialog, r, Selection(dialog, kViewLayouts, 3));
}

int ViewJobKind() { return IsDayMode(g_viewCode) ? kDayViewJob : g_viewCode == 0x3000 ? kWeekViewJob : kMonthViewJob; }

// ---- template 214 ----

enum : int { kCmdFirst = 29101, kCmdLast = 29102, kCmdLayouts = 29103, kCmdGroup = 29104, kCmdRadio1 = 29105,
             kCmdRadio2 = 29106, kCmdBox1 = 29107, kCmdPreview = 29111, kCmdFonts = 29112, kCmdPrinter = 29113 };

PrintCommandSettings* g_command = nullptr;
int g_commandCode = 0;

// The day modes offer six layouts, week and month three; filling and reading the combo must use
// the same count.
int CommandLayouts() { return IsDayMode(g_commandCode) ? 6 : 3; }

// Offsets are kept per layout group, not per layout, so layouts of one group show the same
// numbers. The boxes run as pairs, horizontal then vertical, for side 1 and then side 2;
// StorePrintCommandDialog must keep this order.
void ShowCommandOffsets(HWND dialog, const PrintCommandSettings& s, int layout) {
  const int g = CommandLayoutGroup(layout);
  SetNumberField(dialog, kCmdBox1, s.offsets[CommandOffsetIndex(g, 1, false)] / 100.0);
  SetNumberField(dialog, kCmdBox1 + 1, s.offsets[CommandOffsetIndex(g, 1, true)] / 100.0);
  SetNumberField(dialog, kCmdBox1 + 2, s.offsets[CommandOffsetIndex(g, 2, false)] / 100.0);
  SetNumberField(dialog, kCmdBox1 + 3, s.offsets[CommandOffsetIndex(g, 2, true)] / 100.0);
}

// An offset may shift the page by at most its printable width or height either way. The limits
// depend on the chosen printer, so this runs again after the printer box.
void SetOffsetBoxRanges(HWND dialog) {
  double w = 0, h = 0;
  planner::PrintableInches(&w, &h);
  planner::SetNumberRange(dialog, kCmdBox1, -w, w);
  planner::SetNumberRange(dialog, kCmdBox1 + 2, -w, w);
  planner::SetNumberRange(dialog, kCmdBox1 + 1, -h, h);
  planner::SetNumberRange(dialog, kCmdBox1 + 3, -h, h);
}

// Only the two date fields get the warning and the focus; a report about another control is
// ignored.
void ShowPrintFieldError(HWND dialog, int control) {
  if (control != kCmdFirst && control != kCmdLast) return;
  frame::CalMessageBox(RID_STRING(13607), "", MB_ICONWARNING | MB_OK);
  planner::FocusField(dialog, control);
}

void InitPrintCommandDialog(HWND dialog, PrintCommandSettings& s) {
  const bool day = IsDayMode(g_commandCode);
  if (day) {
    SetItemText(dialog, kCmdGroup, 29257);
    SetItemText(dialog, kCmdRadio1, 29255);
    SetItemText(dialog, kCmdRadio2, 29256);
  }
  CheckRadioButton(dialog, kCmdRadio1, kCmdRadio2, s.flags & kCommandFirstRadio ? kCmdRadio1 : kCmdRadio2);
  const int layouts = CommandLayouts();
  // The stored layout is held within the list: a stored 5 stays 5 for a day but becomes 2 for a
  // week or month.
  FillLayouts(dialog, kCmdLayouts, day ? 29240 : 29250, layouts, std::min(s.flags & kCommandLayoutMask, layouts - 1));
  if (day) SetTitle(dialog, 29130);
  if (g_commandCode == 0x3000) SetTitle(dialog, 29131);
  TimeValue first = 0, last = 0;
  ProposedPrintRange(planner::ShownDay(), g_commandCode, &first, &last);
  SetDateField(dialog, kCmdFirst, first);
  SetDateField(dialog, kCmdLast, last);
  SetOffsetBoxRanges(dialog);
  ShowCommandOffsets(dialog, s, Selection(dialog, kCmdLayouts, layouts));
}

int CommandJobKind() {
  return IsDayMode(g_commandCode) ? kDayCommandJob : g_commandCode == 0x3000 ? kWeekCommandJob : kMonthCommandJob;
}

}  // namespace

// The half hundredth is added away from zero and the cast then cuts the rest: 1.25 gives 125.5 and
// so 125, -1.25 gives -125, and 0 gives -0.5 and so 0. An infinity or NaN counts as no offset. The
// limits are those of the 16-bit fields the callers store into, and are applied before the cast
// because an oversized double has no defined int value.
int OffsetHundredths(double inches) {
  if (!std::isfinite(inches)) return 0;
  const double v = inches > 0 ? (inches + 0.005) * 100 : (inches - 0.005) * 100;
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int>(v);
}

void ProposedPrintRange(TimeValue shown, int viewCode, TimeValue* first, TimeValue* last) {
  // A view code that is neither week nor month is treated as a day, so both ends are always set.
  if (IsDayMode(viewCode) || (viewCode != 0x3000 && viewCode != 0x4000)) {
    *first = *last = shown;
    return;
  }
  TimeFields f = *ZnLocalTime(&shown);
  f.tm_sec = 1;
  f.tm_min = f.tm_hour = 0;
  // -1 lets the conversion work out for itself whether daylight saving applies on the new date.
  f.tm_isdst = -1;
  if (viewCode == 0x3000) {
    // Steps back to Monday: a Wednesday (3) goes back 2 days, a Sunday (0) goes back 6. The day
    // may drop to zero or below early in a month, which relies on ZnMakeTime carrying into the
    // month before as mktime does.
    f.tm_mday -= f.tm_wday == 0 ? 6 : f.tm_wday - 1;
    *first = ZnMakeTime(&f);
    TimeFields g = *ZnLocalTime(first);
    g.tm_mday += 6;
    g.tm_isdst = -1;
    *last = ZnMakeTime(&g);
  } else {
    f.tm_mday = 1;
    *first = ZnMakeTime(&f);
    TimeFields g = *ZnLocalTime(first);
    // Day 0 of the next month is the last day of this one, which gives the right length for each
    // month, leap years included; December becomes month 12, day 0, and ends on the 31st.
    g.tm_mon += 1;
    g.tm_mday = 0;
    g.tm_isdst = -1;
    *last = ZnMakeTime(&g);
  }
}

int StoreViewPrintDialog(HWND dialog, CalendarViewPrintSettings& r) {
  const TimeValue first = DateField(dialog, kFirst), last = DateField(dialog, kLast);
  // A backwards range is refused before anything is written, so the record keeps its former
  // values; equal dates are a range of one day.
  if (last < first) return kFirst;
  r.firstDay = first;
  r.lastDay = last;
  const int layout = Selection(dialog, kViewLayouts, 3);
  // The flags are rebuilt from the layout and the first radio button alone; other bits of the old
  // value are not kept.
  r.flags = static_cast<std::uint16_t>(layout | (IsDlgButtonChecked(dialog, kRadio1) == BST_CHECKED ? kViewFirstRadio : 0));
  // Only the selected layout's four offsets are written; those of the other layouts stay as
  // loaded.
  for (int i = 0; i < 4; ++i)
    r.offsets[static_cast<std::size_t>(4 * layout + i)] = static_cast<std::int16_t>(OffsetHundredths(NumberField(dialog, kBox1 + i)));
  return 0;
}

// Works as StoreViewPrintDialog does, but the offsets go to the layout's group, so saving one
// layout also moves the others of that group.
int StorePrintCommandDialog(HWND dialog, PrintCommandSettings& s) {
  const TimeValue first = DateField(dialog, kCmdFirst), last = DateField(dialog, kCmdLast);
  if (first > last) return kCmdFirst;
  s.firstDay = first;
  s.lastDay = last;
  const int layout = Selection(dialog, kCmdLayouts, CommandLayouts());
  s.flags = static_cast<std::uint16_t>(layout | (IsDlgButtonChecked(dialog, kCmdRadio1) == BST_CHECKED ? kCommandFirstRadio : 0));
  const int g = CommandLayoutGroup(layout);
  s.offsets[CommandOffsetIndex(g, 1, false)] = static_cast<std::int16_t>(OffsetHundredths(NumberField(dialog, kCmdBox1)));
  s.offsets[CommandOffsetIndex(g, 1, true)] = static_cast<std::int16_t>(OffsetHundredths(NumberField(dialog, kCmdBox1 + 1)));
  s.offsets[CommandOffsetIndex(g, 2, false)] = static_cast<std::int16_t>(OffsetHundredths(NumberField(dialog, kCmdBox1 + 2)));
  s.offsets[CommandOffsetIndex(g, 2, true)] = static_cast<std::int16_t>(OffsetHundredths(NumberField(dialog, kCmdBox1 + 3)));
  return 0;
}

INT_PTR CALLBACK PrintSuccessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_viewRecord = reinterpret_cast<CalendarViewPrintSettings*>(lParam);
      g_viewCode = frame::GetCalendarViewCode();
      // Every later message uses the record, so a dialog started without one ends at once with the
      // cancel answer.
      if (!g_viewRecord) {
        EndDialog(dialog, 0);
        return FALSE;
      }
      InitViewDialog(dialog, *g_viewRecord);
      return TRUE;
    case kFieldError: binder::ShowBinderFieldError(dialog, static_cast<int>(wParam)); return TRUE;
    case WM_WININICHANGE: ForwardToBoxes(dialog, kBox1, message, wParam, lParam); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case kViewPreview:
          if (const int error = StoreViewPrintDialog(dialog, *g_viewRecord)) {
            PostMessageA(dialog, kFieldError, static_cast<WPARAM>(error), 0);
            return TRUE;
          }
          // A preview leaves the dialog open with the fields already stored in the record. A later
          // cancel still saves nothing, because the command writes the settings only on answer 1.
          if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, 1);
          else
            StartPreview(dialog, ViewJobKind(), g_viewRecord);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kViewFonts:
          // The day modes keep one font per layout, so the selected layout picks it; week and
          // month edit all seven. Either way only the record changes until the user prints.
          if (IsDayMode(g_viewCode))
            ChooseOneFont(dialog, *g_viewRecord, Selection(dialog, kViewLayouts, 3), ConvertViewPrintFont);
          else
            ChooseSevenFonts(dialog, *g_viewRecord, g_viewCode == 0x3000 ? 12003 : 12022, ConvertViewPrintFont);
          return TRUE;
        case kViewPrinter:
          ChoosePrinterFromDialog(dialog);
          binder::SetBinderOffsetRanges(dialog);
          return TRUE;
        case kViewLayouts:
          // The boxes are reloaded from the record, so numbers typed for the layout just left are
          // dropped unless OK or preview stored them.
          if (HIWORD(wParam) == CBN_SELCHANGE) ShowViewOffsets(dialog, *g_viewRecord, Selection(dialog, kViewLayouts, 3));
          return TRUE;
        case kHelp: frame::ShowHelpContext(2027); return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK PrintCommandDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_command = reinterpret_cast<PrintCommandSettings*>(lParam);
      g_commandCode = frame::GetCalendarViewCode();
      if (!g_command) {
        EndDialog(dialog, 0);
        return FALSE;
      }
      InitPrintCommandDialog(dialog, *g_command);
      return TRUE;
    case kFieldError: ShowPrintFieldError(dialog, static_cast<int>(wParam)); return TRUE;
    case WM_WININICHANGE: ForwardToBoxes(dialog, kCmdBox1, message, wParam, lParam); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case kCmdPreview:
          // A non-zero result is the control in error and keeps the dialog open; the report is
          // posted, not shown here.
          if (const int error = StorePrintCommandDialog(dialog, *g_command)) {
            PostMessageA(dialog, kFieldError, static_cast<WPARAM>(error), 0);
            return TRUE;
          }
          if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, 1);
          else
            StartPreview(dialog, CommandJobKind(), g_command);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kCmdFonts:
          if (IsDayMode(g_commandCode))
            ChooseOneFont(dialog, *g_command, Selection(dialog, kCmdLayouts, 6), ConvertPrintCommandFont);
          else
            ChooseSevenFonts(dialog, *g_command, g_commandCode == 0x3000 ? 29140 : 29160, ConvertPrintCommandFont);
          return TRUE;
        case kCmdPrinter:
          ChoosePrinterFromDialog(dialog);
          // The new printer may have another printable area, so the limits of the offset boxes are
          // set anew.
          SetOffsetBoxRanges(dialog);
          return TRUE;
        case kCmdLayouts:
          if (HIWORD(wParam) == CBN_SELCHANGE)
            ShowCommandOffsets(dialog, *g_command, Selection(dialog, kCmdLayouts, CommandLayouts()));
          return TRUE;
        case kHelp:
          frame::ShowHelpContext(IsDayMode(g_commandCode) ? 2029 : g_commandCode == 0x3000 ? 2030 : 2031);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

// Command 2027.
int PrintCalendarView(HWND window) {
  const int code = frame::GetCalendarViewCode();
  CalendarViewPrintSettings record{};
  if (IsDayMode(code))
    LoadDayViewPrintSettings(&record);
  else if (code == 0x3000)
    LoadWeekViewPrintSettings(&record);
  else if (code == 0x4000)
    LoadMonthViewPrintSettings(&record);
  else
    return 0;
  // Holds the printer choice before the dialog can change it; each path from here must reach the
  // matching call with 1 below.
  SaveRestorePrinter(0);
  const INT_PTR answer = frame::RunModalDialogParam(PrintResources(), MAKEINTRESOURCEA(RID_DIALOG(210)), window,
                                                    PrintSuccessDlgProc, reinterpret_cast<LPARAM>(&record));
  if (answer == 1) {
    HCURSOR old = SetCursor(frame::Frame().waitCursor);
    // The settings are saved before printing, so they are kept even if the job does not start. The
    // null device contexts mark a real print run, where PlannerJob supplies them; a preview passes
    // its own.
    if (IsDayMode(code)) {
      SaveDayViewPrintSettings(nullptr, &record);
      PrintDayViewPages(nullptr, nullptr, record);
    } else if (code == 0x3000) {
      SaveWeekViewPrintSettings(nullptr, &record);
      PrintWeekViewPages(nullptr, nullptr, record);
    } else {
      SaveMonthViewPrintSettings(nullptr, &record);
      PrintMonthViewPages(nullptr, nullptr, record);
    }
    SetCursor(old);
  }
  SaveRestorePrinter(1);
  return answer == 1 ? 1 : 0;
}

// Command 2029.
int RunCalendarPrint(HWND owner) {
  const int code = frame::GetCalendarViewCode();
  // Other views have no pages here, so the command ends before panes, settings or printer are
  // touched.
  if (!IsDayMode(code) && code != 0x3000 && code != 0x4000) return 0;
  // The pages read the stores: the panes' pending edits go in first.
  if (IsDayMode(code)) frame::CommitAllPanes();
  PrintCommandSettings settings{};
  // The section picks the stored settings for both loading and saving, so day, week and month each
  // remember their own.
  const UINT section = IsDayMode(code) ? kDayCommandSection : code == 0x3000 ? kWeekCommandSection : kMonthCommandSection;
  LoadPrintCommandSettings(section, settings);
  SaveRestorePrinter(0);
  const INT_PTR answer = frame::RunModalDialogParam(PrintResources(), MAKEINTRESOURCEA(RID_DIALOG(214)), owner,
                                                    PrintCommandDlgProc, reinterpret_cast<LPARAM>(&settings));
  if (answer == 1) {
    HCURSOR old = SetCursor(frame::Frame().waitCursor);
    SavePrintCommandSettings(section, settings);
    if (IsDayMode(code))
      PrintCommandDayPages(nullptr, nullptr, settings);
    else if (code == 0x3000)
      PrintCommandWeekPages(nullptr, nullptr, settings);
    else
      PrintCommandMonthPages(nullptr, nullptr, settings);
    SetCursor(old);
  }
  SaveRestorePrinter(1);
  return answer == 1 ? 1 : 0;
}

}  // namespace print
