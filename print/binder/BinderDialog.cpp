/*
 * Runs the modal box that sets up a ring-binder print, then prints or previews it.
 * RunBinderPrintIn loads the saved settings into a local object and hands its address to the
 * dialog procedure, which keeps it in g_state; the controls are filled from it and written back on
 * OK or Preview. Preview passes the same object on through JobState() while the box stays open.
 * Settings are saved, and pages printed, only after OK, so a cancelled box drops font changes too.
 */
#include "print/binder/BinderDialog.h"

#include <cmath>

#include "frame/MessageBoxes.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommDlg.h"
#include "print/Preview.h"
#include "print/PrintFonts.h"
#include "print/PrintJob.h"
#include "print/binder/BinderPages.h"
#include "print/planner/PlannerDialogFields.h"

namespace print::binder {

namespace {

using namespace planner;

// The four offset ids must stay consecutive and in this order: loops address them as kLeftX + i in
// step with leftX, leftY, rightX, rightY.
enum : int { kFirst = 101, kLast = 102, kPreview = 103, kLeftX = 105, kLeftY, kRightX, kRightY, kFonts = 109, kPrinter = 110,
             kHelp = 3333, kFieldError = 1429 };

struct DialogState {
  BinderPrintSettings* settings = nullptr;
  bool week = true;
};
// settings points at a local of RunBinderPrintIn, so it is valid only while the box runs. week
// must be set before the box opens, since WM_INITDIALOG brings only the settings.
DialogState g_state;

void InitBinderDialog(HWND dialog, BinderPrintSettings& s, bool week) {
  if (week) {
    char title[128] = {};
    LoadStringA(PrintResources(), 12120, title, sizeof title);
    SetWindowTextA(dialog, title);
  }
  TimeValue first = 0, last = 0;
  ProposedBinderRange(ShownDay(), week, &first, &last);
  SetDateField(dialog, kFirst, first);
  SetDateField(dialog, kLast, last);
  SetBinderOffsetRanges(dialog);
  const short values[4] = {s.leftX, s.leftY, s.rightX, s.rightY};
  for (int i = 0; i < 4; ++i) SetNumberField(dialog, kLeftX + i, values[i] / 100.0);
}

// Four fonts through the print font box.
void ChooseBinderFonts(HWND dialog, BinderPrintSettings& s) {
  HDC ic = GetPrinterInfoDC();
  if (!ic) return;
  // The font box measures on the printer's context, so heights are in the printer's units.
  const int dpi = GetDeviceCaps(ic, LOGPIXELSY);
  LOGFONTA slots[4];
  for (int i = 0; i < 4; ++i) slots[i] = BinderDeviceFont(s.fonts[static_cast<std::size_t>(i)], dpi);
  // The box gets this copy of the first font; all four travel to FontHook through lCustData, and
  // what stands in slots afterwards is read back.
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
  cf.lCustData = reinterpret_cast<LPARAM>(slots);
  // Without CF_LIMITSIZE the font box does not take these as size limits.
  cf.nSizeMin = 12121;
  cf.nSizeMax = 12124;
  ChooseFontA(&cf);
  for (int i = 0; i < 4; ++i) {
    LOGFONTA f = slots[i];
    // Back from device units to points, rounded by half the dpi: 10 points at 600 dpi became -83,
    // and (300 + 83 * 72) / 600 gives 10 again.
    f.lfHeight = (dpi / 2 + std::abs(f.lfHeight) * 72) / dpi;
    f.lfWeight = f.lfWeight > 400 ? 1 : 0;
    s.fonts[static_cast<std::size_t>(i)] = f;
  }
  DeleteDC(ic);
}

}  // namespace

// An offset may move a page by at most the printable width or height either way. That area depends
// on the printer, so this runs again after a printer change.
void SetBinderOffsetRanges(HWND dialog) {
  double w, h;
  PrintableInches(&w, &h);
  SetNumberRange(dialog, kLeftX, -w, w);
  SetNumberRange(dialog, kRightX, -w, w);
  SetNumberRange(dialog, kLeftY, -h, h);
  SetNumberRange(dialog, kRightY, -h, h);
}

void ShowBinderFieldError(HWND dialog, int control) {
  if (control != kFirst && control != kLast) return;
  frame::CalMessageBox(RID_STRING(13607), "", MB_ICONWARNING | MB_OK);
  FocusField(dialog, control);
}

int StoreBinderDialog(HWND dialog, BinderPrintSettings& s) {
  const TimeValue first = DateField(dialog, kFirst), last = DateField(dialog, kLast);
  // Checked before anything is stored, so a reversed range leaves the settings as they were; two
  // equal days pass.
  if (first > last) return kFirst;
  s.firstDay = first;
  s.lastDay = last;
  short* values[4] = {&s.leftX, &s.leftY, &s.rightX, &s.rightY};
  for (int i = 0; i < 4; ++i) *values[i] = static_cast<short>(HundredthsOf(NumberField(dialog, kLeftX + i)));
  return 0;
}

INT_PTR CALLBACK PrintBinderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_state.settings = reinterpret_cast<BinderPrintSettings*>(lParam);
      if (!g_state.settings) {
        EndDialog(dialog, 0);
        return FALSE;
      }
      InitBinderDialog(dialog, *g_state.settings, g_state.week);
      return TRUE;
    case kFieldError: ShowBinderFieldError(dialog, static_cast<int>(wParam)); return TRUE;
    case WM_WININICHANGE:
      // Windows sends this message to top-level windows only, so the boxes inside the dialog have
      // to be handed it.
      for (int id = kLeftX; id <= kRightY; ++id) SendDlgItemMessageA(dialog, id, message, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case kPreview: {
          if (const int error = StoreBinderDialog(dialog, *g_state.settings)) {
            // Posted, not shown at once, so that the message box opens after this command has been
            // handled.
            PostMessageA(dialog, kFieldError, static_cast<WPARAM>(error), 0);
            return TRUE;
          }
          if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
          }
          RegisterBinderPreviewWriters();
          PrintJobState& st = JobState();
          st.jobKind = g_state.week ? kBinderWeekJob : kBinderMonthJob;
          st.request = g_state.settings;
          st.pageShown = 1;
          st.twoPages = 0;
          st.pageCount = kUnknownPageCount;
          RunPrintPreview(dialog);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kFonts: ChooseBinderFonts(dialog, *g_state.settings); return TRUE;
        case kPrinter:
          ChoosePrinterFromDialog(dialog);
          SetBinderOffsetRanges(dialog);
          return TRUE;
        case kHelp: frame::ShowHelpContext(2028); return TRUE;
      }
      break;
  }
  return FALSE;
}

int RunBinderPrintIn(HWND owner, bool weekSpreads) {
  BinderPrintSettings settings;
  if (weekSpreads)
    LoadBinderWeekSettings(settings);
  else
    LoadBinderMonthSettings(settings);
  g_state.week = weekSpreads;
  SaveRestorePrinter(0);
  // Run as every modal box of the program, so that its date fields work in the first box of a run.
  const INT_PTR answer = frame::RunModalDialogParam(PrintResources(), MAKEINTRESOURCEA(RID_DIALOG(211)), owner,
                                                    PrintBinderDlgProc, reinterpret_cast<LPARAM>(&settings));
  // Only OK ends the box with 1; any other answer skips both saving and printing.
  if (answer == 1) {
    HCURSOR old = SetCursor(frame::Frame().waitCursor);
    if (weekSpreads) {
      SaveBinderWeekSettings(settings);
      PrintBinderWeekPages(nullptr, nullptr, settings);
    } else {
      SaveBinderMonthSettings(settings);
      PrintBinderMonthPages(nullptr, nullptr, settings);
    }
    SetCursor(old);
  }
  SaveRestorePrinter(1);
  return answer == 1 ? 1 : 0;
}

}  // namespace print::binder
