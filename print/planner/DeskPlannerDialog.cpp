// The desk-planner print dialog (template 201): range, paper layout, offsets that shift the whole
// print to match the paper, the layout's font, the printer and a preview. One dialog serves both
// families; the record's family flag decides its title, layouts and help topic.
#include <cmath>
#include <string>

#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommDlg.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/binder/BinderSettings.h"
#include "print/planner/DeskPlannerLayouts.h"
#include "print/planner/PlannerDialogFields.h"
#include "print/planner/PlannerPrintSettings.h"

namespace print {

namespace {

using namespace planner;

enum : int {
  kFirst = 1202, kLast = 1206, kOffsetX = 1213, kOffsetY = 1217, kLayouts = 1221, kFonts = 1223, kPrinter = 1224,
  kPreview = 1227, kHelp = 3333, kFieldError = 1429
};

// Borrowed from whoever opened the dialog and set in WM_INITDIALOG. OK, the preview and the font
// box work on this one record, so it has to outlive the dialog, and two of these dialogs cannot be
// open at once.
PlannerPageRecord* g_record = nullptr;

// The family flag adds 0 or 1, so the two kinds must stay consecutive numbers, six layouts first.
int KindOf(const PlannerPageRecord& r) { return kSixLayoutKind + (FamilyFlag(r) ? 1 : 0); }

std::string ResourceText(UINT id) {
  char text[256] = {};
  LoadStringA(PrintResources(), id, text, sizeof text);
  return text;
}

// An offset may move the print by up to the whole printable size either way. The limits come from
// the printer, so they are set again whenever it changes.
void SetOffsetRanges(HWND dialog) {
  double w, h;
  PrintableInches(&w, &h);
  SetNumberRange(dialog, kOffsetX, -w, w);
  SetNumberRange(dialog, kOffsetY, -h, h);
}

// Both dates start on the day shown, so an untouched dialog covers a single day. The layout names
// are consecutive strings per family: the third of the three-layout family is 14116 + 2 = 14118. A
// saved layout number beyond the family's count selects the first.
void InitFamilyDialog(HWND dialog, PlannerPageRecord& r) {
  const TimeValue shown = ShownDay();
  SetDateField(dialog, kFirst, shown);
  SetDateField(dialog, kLast, shown);
  const bool three = FamilyFlag(r) != 0;
  const int count = DeskLayoutCount(KindOf(r));
  for (int i = 0; i < count; ++i)
    SendDlgItemMessageA(dialog, kLayouts, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(ResourceText(static_cast<UINT>((three ? 14116 : 14109) + i)).c_str()));
  SendDlgItemMessageA(dialog, kLayouts, CB_SETCURSEL, r.words[0] < count ? r.words[0] : 0, 0);
  SetWindowTextA(dialog, ResourceText(three ? 14128u : 14127u).c_str());
  SetOffsetRanges(dialog);
  // The record holds hundredths of an inch and the field shows inches, so 125 appears as 1.25.
  SetNumberField(dialog, kOffsetX, HorizontalOffset(r) / 100.0);
  SetNumberField(dialog, kOffsetY, VerticalOffset(r) / 100.0);
}

// Returns 0, or the id of the first field that fails. The record is written only after every check
// has passed, so a refused entry leaves it as it was. Without a printer the offsets may go up to
// 100 inches either way.
int ReadFamilyDialog(HWND dialog, PlannerPageRecord& r) {
  int width = 10000, height = 10000;
  if (HDC ic = GetPrinterInfoDC()) {
    // Printable size in hundredths of an inch: 4800 dots at 600 dpi give 800, that is 8 inches.
    width = GetDeviceCaps(ic, HORZRES) * 100 / GetDeviceCaps(ic, LOGPIXELSX);
    height = GetDeviceCaps(ic, VERTRES) * 100 / GetDeviceCaps(ic, LOGPIXELSY);
    DeleteDC(ic);
  }
  const int x = binder::HundredthsOf(NumberField(dialog, kOffsetX));
  if (x < -width || x > width) return kOffsetX;
  const int y = binder::HundredthsOf(NumberField(dialog, kOffsetY));
  if (y < -height || y > height) return kOffsetY;
  const TimeValue first = DateField(dialog, kFirst), last = DateField(dialog, kLast);
  if (last < first) return kFirst;
  const LRESULT layout = SendDlgItemMessageA(dialog, kLayouts, CB_GETCURSEL, 0, 0);
  if (layout < 0) return kLayouts;
  // The words are unsigned, so a negative offset is kept in two's complement: -50 becomes 65486
  // and must be read back as signed.
  r.words[1] = static_cast<WORD>(x);
  r.words[0] = static_cast<WORD>(layout);
  r.words[3] = static_cast<WORD>(y);
  SetDays(r, first, last);
  return 0;
}

// Takes the id ReadFamilyDialog returned. The focus moves only after the message box closes. A
// missing layout choice has no message and returns before the focus is moved.
void ShowFamilyDialogError(HWND dialog, int id) {
  if (id >= kFirst && id <= 1205)
    frame::CalMessageBox(RID_STRING(13607), "end", MB_ICONWARNING | MB_OK);
  else if (id == kOffsetX || id == kOffsetY)
    frame::CalMessageBox(RID_STRING(13615), "", MB_ICONWARNING | MB_OK);
  else
    return;
  FocusField(dialog, id);
}

// The font of the layout chosen in the list (not the saved one), through the font box.
void ChooseFamilyLayoutFont(HWND dialog, PlannerPageRecord& r) {
  HDC ic = GetPrinterInfoDC();
  if (!ic) return;
  const int kind = KindOf(r);
  const int printerDpi = GetDeviceCaps(ic, LOGPIXELSY);
  // The font box measures on the printer's context, so heights stay in the printer's units.
  ConvertPlannerFontsAt(r, kind, 0, printerDpi);
  // With nothing chosen in the list the box still opens, but on an empty font, and its result is
  // dropped. The box edits a local copy, so Cancel leaves the record's font unchanged.
  const LRESULT layout = SendDlgItemMessageA(dialog, kLayouts, CB_GETCURSEL, 0, 0);
  LOGFONTA font{};
  if (layout >= 0) font = r.fonts[static_cast<std::size_t>(layout)];
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.hDC = ic;
  cf.lpLogFont = &font;
  cf.Flags = CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT | CF_SHOWHELP | CF_PRINTERFONTS | CF_NOSIMULATIONS;
  if (ChooseFontA(&cf) && layout >= 0) r.fonts[static_cast<std::size_t>(layout)] = font;
  // The context must live until the font box has closed. Each path past the first conversion also
  // reaches the second, which keeps the record's fonts from staying in printer units.
  DeleteDC(ic);
  ConvertPlannerFontsAt(r, kind, 1, printerDpi);
}

}  // namespace

INT_PTR CALLBACK PrintDeskPlannerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_record = reinterpret_cast<PlannerPageRecord*>(lParam);
      if (!g_record) {
        EndDialog(dialog, 0);
        return FALSE;
      }
      InitFamilyDialog(dialog, *g_record);
      return TRUE;
    // Posted rather than called, so the message box opens after the button's command has been
    // handled. wParam carries the field's id.
    case kFieldError:
      ShowFamilyDialogError(dialog, static_cast<int>(wParam));
      return TRUE;
    // Windows sends this to top-level windows only, so the dialog hands it on to its two offset
    // fields.
    case WM_WININICHANGE:
      SendDlgItemMessageA(dialog, kOffsetX, message, wParam, lParam);
      SendDlgItemMessageA(dialog, kOffsetY, message, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        // Both buttons store the fields in the record first, because the preview draws from that
        // same record.
        case kPreview: {
          if (const int error = ReadFamilyDialog(dialog, *g_record)) {
            PostMessageA(dialog, kFieldError, static_cast<WPARAM>(error), 0);
            return TRUE;
          }
          if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
          }
          RegisterPlannerPreviewWriters();
          // The job state must be complete before RunPrintPreview. Page 1 is the first day of the
          // range, and the page count stays unknown until the writer reaches the last day.
          PrintJobState& s = JobState();
          s.jobKind = FamilyFlag(*g_record) ? kThreeLayoutJob : kSixLayoutJob;
          s.request = g_record;
          s.pageShown = 1;
          s.twoPages = 0;
          s.pageCount = kUnknownPageCount;
          RunPrintPreview(dialog);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kFonts: ChooseFamilyLayoutFont(dialog, *g_record); return TRUE;
        case kPrinter:
          ChoosePrinterFromDialog(dialog);
          SetOffsetRanges(dialog);
          return TRUE;
        case kHelp: frame::ShowHelpContext(FamilyFlag(*g_record) ? 2008u : 2007u); return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace print
