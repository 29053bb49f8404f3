/*
 * Runs the dialog that edits a print style in the caller's own record, and the small box that
 * shows a header picture. Init fills the fields and keeps the record's address in g_style; OK and
 * Preview both go through Read, which checks the fields and then writes them to that record. A
 * wrong field comes back as its control id, which the dialog posts to itself to show the message
 * and move the focus. The font button works on the record directly, without Read, and the printer
 * button renews the margin limits.
 */
#include "glance/PrintStyleDialog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "glance/PcxDrawing.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/PcxPicture.h"
#include "glance/rules/PrintStyleRules.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/Controls.h"
#include "platform/win/CommDlg.h"
#include "frame/Help.h"
#include "frame/shared/TextEdition.h"
#include "print/PrintFonts.h"
#include "print/Preview.h"
#include "print/PrintJob.h"

namespace glance {

namespace {

constexpr UINT kMsgBadField = 1429;
constexpr int kMarginIds[4] = {131, 133, 135, 137};

// Set by Init and used by the OK, Preview and font commands. The record belongs to the caller and
// has to outlive the modal dialog.
GlcPrintStyle* g_style = nullptr;
HWND g_dialog = nullptr;
TimeValue g_date = 0;

// A date set through SetPrintStyleDialogDate wins, then the open calendar's date, then the clock.
// Zero means unset in the first two.
CivilDate CurrentDate() {
  if (g_date) return LocalDateOf(g_date);
  if (Cal().currentDate) return LocalDateOf(Cal().currentDate);
  return LocalDateOf(static_cast<TimeValue>(time(nullptr)));
}

UINT CaptionOf(std::uint16_t flags) {
  if (flags & kMarkWeek) return 13417;
  if (flags & kMarkTwoWeeks) return 13422;
  if (flags & kMarkSixWeeks) return 13423;
  if (flags & kMarkMonth) return 13418;
  if (flags & kMarkYearCalendars) return 13434;
  if (flags & kMarkYearSummary) return 13435;
  // No mark matched, as for the year grid: Init then leaves the caption of the template.
  return 0;
}

std::string ItemText(HWND dialog, int id) {
  char buffer[256] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

void EnablePictureControls(HWND dialog) {
  // Month calendars and header pictures take the same place at the page head, so ticking the
  // calendars disables the picture controls. The view button 129 also needs a real choice in the
  // list, as index 0 stands for no picture.
  const bool calendars = IsDlgButtonChecked(dialog, 117) == BST_CHECKED;
  for (int id = 121; id <= 128; ++id) EnableWindow(GetDlgItem(dialog, id), !calendars);
  const LRESULT sel = SendDlgItemMessageA(dialog, 127, CB_GETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dialog, 129), !calendars && sel > 0);
}

std::string SelectedPicture(HWND dialog) {
  const LRESULT sel = SendDlgItemMessageA(dialog, 127, CB_GETCURSEL, 0, 0);
  // Covers both index 0 and the negative answer of a list without a selection; callers take the
  // empty string as no picture.
  if (sel <= 0) return {};
  char buffer[64] = {};
  SendDlgItemMessageA(dialog, 127, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

void Init(HWND dialog, GlcPrintStyle& style) {
  g_style = &style;
  g_dialog = dialog;
  CheckDlgButton(dialog, 111, (style.flags & kStylePrintDate) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, 117, (style.flags & kStyleMonthCalendars) ? BST_CHECKED : BST_UNCHECKED);
  if (const UINT caption = CaptionOf(style.flags)) SetWindowTextA(dialog, cal::CalendarText(caption).c_str());
  const DateRange range = ProposedStyleRange(style.flags, CurrentDate());
  // One second past midnight still names the same day.
  SendDlgItemMessageA(dialog, 81, DCM_SETVALUE, DCP_DATE, static_cast<LPARAM>(LocalMidnightOf(range.first) + 1));
  SendDlgItemMessageA(dialog, 85, DCM_SETVALUE, DCP_DATE, static_cast<LPARAM>(LocalMidnightOf(range.last) + 1));
  SetMarginLimits(dialog);
  const std::uint16_t margins[4] = {style.leftMargin, style.rightMargin, style.topMargin, style.bottomMargin};
  for (int i = 0; i < 4; ++i) {
    // The record holds hundredths of an inch: 75 is shown as 0.75. The field gets the address of a
    // local, which is valid because the send returns after the message has been handled.
    double inches = margins[i] * 0.01;
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&inches));
  }
  SendDlgItemMessageA(dialog, 108, EM_LIMITTEXT, 40, 0);
  SendDlgItemMessageA(dialog, 109, EM_LIMITTEXT, 80, 0);
  // The record keeps a longer heading until OK: Cancel must not lose it.
  SetDlgItemTextA(dialog, 108, CutPictureName(style.heading, 40).c_str());
  if (!style.footer.empty()) SetDlgItemTextA(dialog, 109, style.footer.c_str());
  CheckRadioButton(dialog, 121, 122, 121);
  SetDlgItemTextA(dialog, 124, style.leftPicture.c_str());
  SetDlgItemTextA(dialog, 126, style.rightPicture.c_str());
  SendDlgItemMessageA(dialog, 127, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cal::CalendarText(2983, 20).c_str()));
  std::string folder = zn::DataFolder();
  if (!folder.empty()) {
    for (const std::string& name : ListPictureNames(folder))
      SendDlgItemMessageA(dialog, 127, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendDlgItemMessageA(dialog, 127, CB_SETCURSEL, 0, 0);
  EnablePictureControls(dialog);
}

// The page in hundredths of an inch; 10000 each without a printer.
void PageSize(int& width, int& height) {
  width = height = 10000;
  if (HDC info = print::GetPrinterInfoDC()) {
    // For example 2400 pixels at 300 dpi give 800, which is 8.00 inches. The lower bound of 1
    // keeps a driver that reports 0 from causing a division by zero.
    width = GetDeviceCaps(info, HORZRES) * 100 / std::max(1, GetDeviceCaps(info, LOGPIXELSX));
    height = GetDeviceCaps(info, VERTRES) * 100 / std::max(1, GetDeviceCaps(info, LOGPIXELSY));
    DeleteDC(info);
  }
}

// Reads the fields into the record: 0, or the id of the first field that is wrong.
int Read(HWND dialog, GlcPrintStyle& style) {
  int width = 0, height = 0;
  PageSize(width, height);
  StyleMargins m;
  int* fields[4] = {&m.left, &m.right, &m.top, &m.bottom};
  for (int i = 0; i < 4; ++i) {
    double inches = 0;
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&inches));
    *fields[i] = MarginHundredths(inches);
  }
  // The margins and the date order are tested before the first write to the record, so a refused
  // field leaves the style as it was.
  if (const int bad = CheckStyleMargins(m, width, height)) return bad;
  const TimeValue first = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 81, DCM_GETVALUE, DCP_DATE, 0));
  const TimeValue last = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 85, DCM_GETVALUE, DCP_DATE, 0));
  // Equal dates pass and make a range of one day. The first date's field is named as the wrong
  // one.
  if (last < first) return 81;
  // Clears the low four bits and sets the two options again from their boxes; the bits above them
  // stay as they were.
  style.flags = static_cast<std::uint16_t>((style.flags & ~0xF) |
                                           (IsDlgButtonChecked(dialog, 111) == BST_CHECKED ? kStylePrintDate : 0) |
                                           (IsDlgButtonChecked(dialog, 117) == BST_CHECKED ? kStyleMonthCalendars : 0));
  style.heading = SettleStyleText(ItemText(dialog, 108));
  style.footer = SettleStyleText(ItemText(dialog, 109));
  style.leftPicture = SettlePictureName(ItemText(dialog, 124));
  style.rightPicture = SettlePictureName(ItemText(dialog, 126));
  style.leftMargin = static_cast<std::uint16_t>(m.left);
  style.rightMargin = static_cast<std::uint16_t>(m.right);
  style.topMargin = static_cast<std::uint16_t>(m.top);
  style.bottomMargin = static_cast<std::uint16_t>(m.bottom);
  style.firstDate = first;
  style.lastDate = last;
  return 0;
}

void End(HWND dialog, INT_PTR result) {
  g_dialog = nullptr;
  EndDialog(dialog, result);
}

}  // namespace

void SetMarginLimits(HWND dialog) {
  // Without a printer the bounds are 100 inches, the same page that PageSize assumes with its
  // 10000 hundredths.
  double width = 100, height = 100;
  if (HDC info = print::GetPrinterInfoDC()) {
    width = static_cast<double>(GetDeviceCaps(info, HORZRES)) / std::max(1, GetDeviceCaps(info, LOGPIXELSX));
    height = static_cast<double>(GetDeviceCaps(info, VERTRES)) / std::max(1, GetDeviceCaps(info, LOGPIXELSY));
    DeleteDC(info);
  }
  double zero = 0.0;
  for (int i = 0; i < 4; ++i) {
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_SETDECIMALS, 0, 2);
    // The first two ids of kMarginIds are the left and right margins, bounded by the page width;
    // the other two are bounded by its height. The order of that array therefore matters here as
    // well as in Init and Read.
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_SETMAX, 0, reinterpret_cast<LPARAM>(i < 2 ? &width : &height));
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&zero));
  }
}

// The names the print font box lists for a style's slots: first and last string (0 0: none).
std::pair<UINT, UINT> StyleFontNames(std::uint16_t flags) {
  if (flags & kMarkYearGrid) return {15402, 15408};
  if (flags & kMarkWeek) return {14503, 14511};
  if (flags & kMarkTwoWeeks) return {14523, 14532};
  if (flags & kMarkSixWeeks) return {14533, 14542};
  if (flags & kMarkMonth) return {14513, 14522};
  if (flags & kMarkYearCalendars) return {15410, 15416};
  return {0, 0};
}

void ChoosePrintStyleFonts(HWND dialog, GlcPrintStyle& style) {
  HDC ic = print::GetPrinterInfoDC();
  // Without a printer the command does nothing, and the record has not been scaled yet.
  if (!ic) return;
  const int printer = std::max(1, GetDeviceCaps(ic, LOGPIXELSY));
  HDC screenDc = GetDC(nullptr);
  const int screen = std::max(1, GetDeviceCaps(screenDc, LOGPIXELSY));
  ReleaseDC(nullptr, screenDc);
  // Printer units first (as a print does), then screen units through whole points.
  ScaleStyleFonts(style, printer, true);
  std::array<LOGFONTA, kStyleFontSlots> slots{};
  for (int i = 0; i < kStyleFontSlots; ++i) {
    const StyleFont& f = style.fonts[static_cast<std::size_t>(i)];
    LOGFONTA& lf = slots[static_cast<std::size_t>(i)];
    // Rounds to whole points: a height of 100 at 600 dpi gives (300 + 7200) / 600 = 12, and 12
    // points on a 96 dpi screen become a height of -16. The minus sign asks GDI for character
    // height instead of cell height.
    const int points = (printer / 2 + std::abs(f.height) * 72) / printer;
    lf.lfHeight = -((screen * points + 36) / 72);
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    lf.lfCharSet = f.charSet;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", f.face.c_str());
  }
  // The box opens on the first slot; the hook reaches the whole set through lCustData.
  LOGFONTA shown = slots[0];
  const auto [firstName, lastName] = StyleFontNames(style.flags);
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.hDC = ic;
  cf.lpLogFont = &shown;
  cf.Flags = CF_PRINTERFONTS | CF_SHOWHELP | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_APPLY |
             CF_FORCEFONTEXIST | (IsJapaneseEdition() ? 0u : static_cast<DWORD>(CF_NOSIMULATIONS));
  cf.lCustData = reinterpret_cast<LPARAM>(slots.data());
  cf.lpfnHook = print::FontHook;
  cf.lpTemplateName = MAKEINTRESOURCEA(1543);
  cf.hInstance = frame::Frame().resources;
  // CF_LIMITSIZE is not among the flags, so the common dialog does not read these two fields as
  // size limits and they are free to carry the string ids.
  cf.nSizeMin = static_cast<INT>(firstName);
  cf.nSizeMax = static_cast<INT>(lastName);
  ChooseFontA(&cf);
  // Whatever the box answered (Apply may have changed slots): back into the record.
  for (int i = 0; i < kStyleFontSlots; ++i) {
    const LOGFONTA& lf = slots[static_cast<std::size_t>(i)];
    StyleFont& f = style.fonts[static_cast<std::size_t>(i)];
    // The way back goes through whole points too, so an untouched slot keeps its size: 16 at 96
    // dpi gives (48 + 1152) / 96 = 12 points, and 12 points at 600 dpi give 100 again.
    const int points = (screen / 2 + std::abs(static_cast<int>(lf.lfHeight)) * 72) / screen;
    f.height = (printer * points + 36) / 72;
    f.weight = lf.lfWeight;
    f.italic = lf.lfItalic;
    f.charSet = lf.lfCharSet;
    f.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, 31));
  }
  // The box was given this context in hDC, so it can go only after ChooseFontA has returned. The
  // fonts then leave printer units, using the same resolution that brought them in.
  DeleteDC(ic);
  ScaleStyleFonts(style, printer, false);
}

void SetPrintStyleDialogDate(TimeValue date) { g_date = date; }

INT_PTR CALLBACK YearGlcPrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, *reinterpret_cast<GlcPrintStyle*>(lParam));
      return TRUE;
    case kMsgBadField: {
      const int id = static_cast<int>(wParam);
      // The id picks the message: margin fields have one text, date fields another. An id outside
      // both ranges is ignored.
      const UINT text = id >= 131 && id <= 137 ? 13615 : id >= 81 && id <= 87 ? 13607 : 0;
      if (!text) return TRUE;
      frame::ShowMessageFromTable(text, "", MB_OK | MB_ICONEXCLAMATION);
      HWND field = GetDlgItem(dialog, id);
      SetFocus(field);
      // Selects the whole content, so that typing replaces the wrong value.
      SendMessageA(field, EM_SETSEL, 0, -1);
      return TRUE;
    }
    case WM_WININICHANGE:
      // Windows sends this message to top-level windows, so the dialog has to hand it on to its
      // margin fields.
      for (int id : kMarginIds) SendDlgItemMessageA(dialog, id, WM_WININICHANGE, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (const int bad = Read(dialog, *g_style)) {
            // Posted, not sent, so the message box and the change of focus come after the button's
            // own command is done.
            PostMessageA(dialog, kMsgBadField, static_cast<WPARAM>(bad), 0);
            return TRUE;
          }
          End(dialog, 1);
          return TRUE;
        case IDCANCEL:
          End(dialog, 0);
          return TRUE;
        case 82: {
          // Preview draws from the record and not from the fields, so they are read into it first,
          // with the same checks as for OK.
          if (const int bad = Read(dialog, *g_style)) {
            PostMessageA(dialog, kMsgBadField, static_cast<WPARAM>(bad), 0);
            return TRUE;
          }
          print::PrintJobState& job = print::JobState();
          job.jobKind = StyleJobKind(g_style->flags);
          // The preview writer registered in RegisterYearPreviewWriters takes the style from here.
          // The pointer must stay valid while the preview runs, which holds because the dialog
          // stays open below it.
          job.request = g_style;
          job.pageShown = 1;
          // A high count to begin with; for the year grid and the twelve calendars, WalkYears puts
          // in the number of years once it runs in the preview.
          job.pageCount = 0x7FFF;
          job.twoPages = 0;
          print::RunPrintPreview(dialog);
          return TRUE;
        }
        case 117:
          EnablePictureControls(dialog);
          return TRUE;
        case 127:
          if (HIWORD(wParam) == CBN_SELCHANGE) EnablePictureControls(dialog);
          return TRUE;
        case 128:
          // The radio pair 121 and 122 decides which of the two name fields gets the picture. With
          // index 0 chosen the text is empty, which clears that field.
          SetDlgItemTextA(dialog, IsDlgButtonChecked(dialog, 121) == BST_CHECKED ? 124 : 126,
                          SelectedPicture(dialog).c_str());
          return TRUE;
        case 129: {
          // The string lives until the modal box has closed, so its characters can be passed as
          // the parameter.
          const std::string name = SelectedPicture(dialog);
          if (!name.empty())
            frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(2003), dialog, ViewDlgProc,
                                       reinterpret_cast<LPARAM>(name.c_str()));
          return TRUE;
        }
        case 141:
          ChoosePrintStyleFonts(dialog, *g_style);
          return TRUE;
        case 3333:
          frame::ShowHelpContext(2700);
          return TRUE;
        case 142:
          print::ChoosePrinter(dialog);
          // Another printer can have another page size, so the bounds are taken again; the values
          // already in the fields are not reread here.
          SetMarginLimits(dialog);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

namespace {

constexpr int kPictureFrame = 101;

// The picture centred in the frame's client area, over the window colour.
void DrawPictureInFrame(HDC dc, HWND frame, const std::string& name) {
  RECT area;
  GetClientRect(frame, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  DrawPcxPicture(dc, name, area, 1);
}

}  // namespace

// The frame is owner-drawn, so its own painting shows the picture too; the dialog's paint draws
// it through the frame's DC after validating itself.
INT_PTR CALLBACK ViewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The box keeps its own copy, since later messages do not carry the name. Being static it is
  // shared by all instances, so one box at a time can show its picture.
  static std::string name;
  switch (message) {
    case WM_INITDIALOG:
      name = reinterpret_cast<const char*>(lParam);
      SetWindowTextA(dialog, name.c_str());
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(dialog, &ps);
      EndPaint(dialog, &ps);
      if (HWND frame = GetDlgItem(dialog, kPictureFrame)) {
        HDC dc = GetDC(frame);
        DrawPictureInFrame(dc, frame, name);
        ReleaseDC(frame, dc);
      }
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // wParam is the id of the control to draw; for others the answer is FALSE.
      if (wParam != kPictureFrame || !item) break;
      DrawPictureInFrame(item->hDC, item->hwndItem, name);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    default:
      break;
  }
  return FALSE;
}

INT_PTR RunPrintStyleDialog(HWND owner, GlcPrintStyle& style) {
  return frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(2002), owner, YearGlcPrintDlgProc,
                                    reinterpret_cast<LPARAM>(&style));
}

}  // namespace glance
