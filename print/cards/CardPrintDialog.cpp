/*
 * Asks the user which cards to print and how, checks the answers against the printer, and then
 * runs the print job. The choices gather in the shared CardPrint() settings: opening the dialog
 * fills them from the stored margins and fonts, and OK or the preview button checks the margins
 * first and the card range second before going on. Fonts sit there in printer units while the
 * dialog is open and change to points and flags just for the moment of saving. PrintCards ties it
 * together by running the dialog, opening the job, writing the pages and closing the job, or by
 * drawing straight away when it is handed a device context.
 */
#include "print/cards/CardPrintDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cardfile/CardIndex.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardListSelection.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "glance/PrintStyleDialog.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/CommDlg.h"
#include "print/PrintFonts.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/Preview.h"
#include "print/cards/CardPageWriter.h"
#include "print/cards/CardPrintSettings.h"

namespace print {

namespace {

constexpr UINT kSection = 20010;
// The keys, the dialog controls below and CardPrintSettings::margins share one index order: left,
// right, top, bottom. Index 2, for instance, is the top margin, with key 20025 and control 135.
constexpr UINT kMarginKeys[4] = {20023, 20024, 20025, 20026};
constexpr int kMarginIds[4] = {131, 133, 135, 137};
// The dialog posts this message to itself, so the warning box opens after the button's command has
// returned.
constexpr UINT kMarginWarning = 1429;
// Set once switching the text off has turned the note on, so that happens a single time per
// opening of the dialog. InitDialog clears it.
bool g_noteTurnedOn = false;

int ScreenDpi() {
  HDC screen = GetDC(frame::Frame().mainWindow);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(frame::Frame().mainWindow, screen);
  return dpi > 0 ? dpi : 96;
}

// The face cut to 31 bytes on a character boundary.
void SetFace(LOGFONTA& font, const char* face) {
  // A face shorter than 32 bytes is copied whole. In a longer one the loop backs off UTF-8
  // continuation bytes: with a two-byte character at bytes 30 and 31, n goes from 31 to 30 and the
  // character is dropped entire. Clearing the field first leaves the terminating zero in place.
  std::size_t n = strnlen(face, 31);
  while (n > 0 && n < std::strlen(face) && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, face, n);
}

void EnableRange(HWND dialog, bool on) {
  for (int id = 108; id <= 111; ++id) EnableWindow(GetDlgItem(dialog, id), on);
}

// The range from the radio buttons; false when the dialog must stay open.
bool TakeRange(HWND dialog) {
  CardPrintSettings& s = CardPrint();
  const card::OpenCardfileState& st = card::OpenCardfile();
  // Cleared before the choice is read, because the settings outlive the dialog and an earlier
  // "marked" choice would otherwise linger.
  s.markedOnly = false;
  if (IsDlgButtonChecked(dialog, 106)) {
    s.rangeStart = 0;
    s.rangeEnd = st.CardCount();
  } else if (IsDlgButtonChecked(dialog, 105)) {
    // The range runs from the first to the last marked card and may hold unmarked ones between
    // them, so the flag has to go with it.
    FindMarkedRange();
    s.markedOnly = true;
  } else if (IsDlgButtonChecked(dialog, 104)) {
    char from[16] = {}, to[16] = {};
    // The size 13 counts the terminating zero and matches the 12-character limit InitDialog puts
    // on both boxes.
    GetDlgItemTextA(dialog, 109, from, 13);
    GetDlgItemTextA(dialog, 111, to, 13);
    if (!from[0]) return false;
    if (!FindCardNameRange(from, to)) {
      // An empty range would start a job with no page in it: warn and stay.
      frame::ShowMessageFromTable(1404, nullptr, MB_ICONWARNING);
      return false;
    }
  } else if (IsDlgButtonChecked(dialog, 103)) {
    s.rangeStart = s.rangeEnd = -1;
  } else {
    s.rangeStart = st.currentCard;
    s.rangeEnd = st.currentCard + 1;
  }
  return true;
}

// The range goes first: if it is refused, the layout and field name choices keep their earlier
// values and the caller leaves the dialog open.
bool TakeChoices(HWND dialog) {
  if (!TakeRange(dialog)) return false;
  CardPrintSettings& s = CardPrint();
  // List row 0 is the continuous list, so the layout is the row less one: row 1 gives 0, row 7
  // gives 6. With no row selected LB_GETCURSEL returns -1, which becomes -2 and is put back to -1
  // below.
  s.layout = static_cast<int>(SendDlgItemMessageA(dialog, 114, LB_GETCURSEL, 0, 0)) - 1;
  if (s.layout < -1 || s.layout > 6) s.layout = -1;
  s.fieldNames = IsDlgButtonChecked(dialog, 112) == BST_CHECKED;
  return true;
}

// Both OK and Cancel come through here, so a font change is stored even when the dialog is
// cancelled.
void SaveFontsIfChanged() {
  if (CardPrint().fontsChanged) SaveCardFonts();
}

void ChooseCardFonts(HWND dialog) {
  HDC info = GetPrinterInfoDC();
  if (!info) return;
  CardPrintSettings& s = CardPrint();
  const int printerDpi = std::max(1, GetDeviceCaps(info, LOGPIXELSY));
  const int screenDpi = ScreenDpi();
  // Copies of the header and card text fonts; the note font is not offered here. The hook gets
  // this array through lCustData, and it is this array, not `shown`, that is copied back
  // afterwards.
  LOGFONTA local[2] = {s.fonts[0], s.fonts[1]};
  for (LOGFONTA& f : local) {
    // Printer height to whole points, then to screen height, both rounded. At 600 dpi a height of
    // -83 gives (300 + 5976) / 600 = 10 points, and at 96 dpi that is -13. The loop after the
    // dialog reverses it: 13 gives 10 points again, and so -83.
    const int points = (printerDpi / 2 + std::abs(static_cast<int>(f.lfHeight)) * 72) / printerDpi;
    f.lfHeight = -((points * screenDpi + 36) / 72);
  }
  LOGFONTA shown = local[0];
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.hDC = info;
  cf.lpLogFont = &shown;
  cf.Flags = CF_PRINTERFONTS | CF_SHOWHELP | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_APPLY |
             CF_FORCEFONTEXIST | CF_NOSIMULATIONS;
  cf.lpfnHook = FontHook;
  cf.lpTemplateName = MAKEINTRESOURCEA(1543);
  cf.hInstance = PrintResources();
  cf.lCustData = reinterpret_cast<LPARAM>(local);
  cf.nSizeMin = 20001;
  cf.nSizeMax = 20002;
  ChooseFontA(&cf);
  for (int k = 0; k < 2; ++k) {
    LOGFONTA f = local[k];
    const int points = (screenDpi / 2 + std::abs(static_cast<int>(f.lfHeight)) * 72) / screenDpi;
    f.lfHeight = -((points * printerDpi + 36) / 72);
    s.fonts[k] = f;
  }
  s.fontsChanged = true;
  DeleteDC(info);
}

void InitDialog(HWND dialog) {
  CardPrintSettings& s = CardPrint();
  const card::OpenCardfileState& st = card::OpenCardfile();
  CheckDlgButton(dialog, 101, BST_CHECKED);
  s.printText = true;
  s.printNote = false;
  g_noteTurnedOn = false;
  CheckDlgButton(dialog, 102, BST_UNCHECKED);
  // The note box is hidden, and in this dialog the note is switched on through ToggleText.
  ShowWindow(GetDlgItem(dialog, 102), SW_HIDE);
  CheckDlgButton(dialog, 112, BST_CHECKED);
  s.rangeStart = st.currentCard;
  s.rangeEnd = st.currentCard + 1;
  // The order of these eight strings matters, since TakeChoices works out the layout from the row
  // number.
  for (UINT id = 1601; id <= 1608; ++id) {
    char text[101] = {};
    LoadStringA(PrintResources(), id, text, sizeof text);
    SendDlgItemMessageA(dialog, 114, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageA(dialog, 114, LB_SETCURSEL, 0, 0);
  CheckRadioButton(dialog, 103, 107, 107);
  EnableWindow(GetDlgItem(dialog, 103), card::CardSelection().Count() > 0);
  EnableWindow(GetDlgItem(dialog, 105), card::AnyCardMarked(st));
  EnableRange(dialog, false);
  SendDlgItemMessageA(dialog, 109, EM_LIMITTEXT, 12, 0);
  SendDlgItemMessageA(dialog, 111, EM_LIMITTEXT, 12, 0);
  glance::SetMarginLimits(dialog);
  for (int i = 0; i < 4; ++i) {
    // Stored in hundredths of an inch, so 75 shows as 0.75. A value that would not fit the 16-bit
    // field falls back to 50.
    const int stored = IntlReadIntSetting(PrintResources(), kSection, kMarginKeys[i], 50);
    s.margins[i] = static_cast<std::uint16_t>(stored >= 0 && stored <= 65535 ? stored : 50);
    double inches = s.margins[i] * 0.01;
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&inches));
  }
  LoadCardFonts();
  // Must run exactly once after loading: a second pass would take the negative printer heights for
  // points.
  ConvertCardFonts(0);
  s.fontsChanged = false;
}

void ToggleText(HWND dialog) {
  CardPrintSettings& s = CardPrint();
  s.printText = !s.printText;
  CheckDlgButton(dialog, 101, s.printText ? BST_CHECKED : BST_UNCHECKED);
  if (!s.printText) {
    // TakeChoices reads this box, so unchecking it turns field names off as well. Switching the
    // text back on enables the box but leaves it unchecked.
    CheckDlgButton(dialog, 112, BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, 112), FALSE);
    if (!g_noteTurnedOn) {
      g_noteTurnedOn = true;
      s.printNote = true;
      CheckDlgButton(dialog, 102, BST_CHECKED);
    }
  } else {
    EnableWindow(GetDlgItem(dialog, 112), TRUE);
  }
}

}  // namespace

// Converts the three shared fonts in place, so callers must know which form they are in. Without a
// printer they stay as they are.
int ConvertCardFonts(int direction) {
  HDC info = GetPrinterInfoDC();
  if (!info) return 0;
  const int dpi = std::max(1, GetDeviceCaps(info, LOGPIXELSY));
  DeleteDC(info);
  for (LOGFONTA& f : CardPrint().fonts) {
    if (direction == 0) {
      const int points = f.lfHeight;
      const bool bold = f.lfWeight != 0;
      // At 300 dpi, 12 points give (3600 + 36) / 72 = 50, stored as -50; the other branch takes it
      // back with (150 + 3600) / 300 = 12.
      f.lfHeight = -((dpi * points + 36) / 72);
      f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    } else {
      f.lfHeight = (dpi / 2 + std::abs(static_cast<int>(f.lfHeight)) * 72) / dpi;
      f.lfWeight = f.lfWeight > FW_NORMAL ? 1 : 0;
    }
  }
  return 1;
}

void LoadCardFonts() {
  CardPrintSettings& s = CardPrint();
  int defaultPoints = 10, defaultBold = 0, defaultItalic = 0;
  std::string defaultFace;
  if (HDC info = GetPrinterInfoDC()) {
    TEXTMETRICA tm{};
    GetTextMetricsA(info, &tm);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(info, sizeof face, face);
    const int dpi = std::max(1, GetDeviceCaps(info, LOGPIXELSY));
    // Height less internal leading is the character height that a negative lfHeight stands for,
    // here turned into points.
    defaultPoints = (dpi / 2 + (tm.tmHeight - tm.tmInternalLeading) * 72) / dpi;
    defaultBold = tm.tmWeight > FW_NORMAL ? 1 : 0;
    defaultItalic = tm.tmItalic ? 1 : 0;
    defaultFace = face;
    DeleteDC(info);
  }
  // This default replaces bad stored sizes below, so it has to lie within 4 to 127 itself.
  if (defaultPoints < 4 || defaultPoints > 127) defaultPoints = 10;
  for (int k = 0; k < 3; ++k) {
    // Four keys in a row per font: face, points, bold, italic. The third font ends at 20022,
    // directly before the margin keys, so a fourth would run into them.
    const UINT key = 20011 + 4 * k;
    LOGFONTA f{};
    char face[256] = {};
    if (!IntlReadStringSetting(PrintResources(), kSection, key, face, sizeof face) || !face[0])
      std::snprintf(face, sizeof face, "%s", defaultFace.c_str());
    SetFace(f, face);
    int points = IntlReadIntSetting(PrintResources(), kSection, key + 1, defaultPoints);
    if (points < 4 || points > 127) points = defaultPoints;
    f.lfHeight = points;
    f.lfWeight = IntlReadIntSetting(PrintResources(), kSection, key + 2, defaultBold) ? 1 : 0;
    f.lfItalic = IntlReadIntSetting(PrintResources(), kSection, key + 3, defaultItalic) ? 1 : 0;
    f.lfCharSet = DEFAULT_CHARSET;
    s.fonts[k] = f;
  }
}

void SaveCardFonts() {
  // The fonts are put into stored form for writing and back into printer units at the end, because
  // printing after OK uses the same settings.
  ConvertCardFonts(1);
  for (int k = 0; k < 3; ++k) {
    const UINT key = 20011 + 4 * k;
    const LOGFONTA& f = CardPrint().fonts[k];
    char face[LF_FACESIZE] = {};
    std::memcpy(face, f.lfFaceName, 31);
    IntlWriteStringSetting(PrintResources(), kSection, key, face);
    IntlWriteStringSetting(PrintResources(), kSection, key + 1, std::to_string(f.lfHeight).c_str());
    IntlWriteStringSetting(PrintResources(), kSection, key + 2, f.lfWeight ? "1" : "0");
    IntlWriteStringSetting(PrintResources(), kSection, key + 3, f.lfItalic ? "1" : "0");
  }
  ConvertCardFonts(0);
}

// The boxes are copied into the settings even when the check fails. Without a printer the limit is
// 100 inches each way.
bool CheckCardMargins(HWND dialog) {
  int width = 10000, height = 10000;
  if (HDC info = GetPrinterInfoDC()) {
    // Printable pixels to hundredths of an inch: 2400 pixels at 300 dpi make 800. A left margin of
    // 500 then allows a right margin of up to 300.
    width = GetDeviceCaps(info, HORZRES) * 100 / std::max(1, GetDeviceCaps(info, LOGPIXELSX));
    height = GetDeviceCaps(info, VERTRES) * 100 / std::max(1, GetDeviceCaps(info, LOGPIXELSY));
    DeleteDC(info);
  }
  CardPrintSettings& s = CardPrint();
  int m[4];
  for (int i = 0; i < 4; ++i) {
    double inches = 0;
    SendDlgItemMessageA(dialog, kMarginIds[i], DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&inches));
    const double hundredths = std::round(inches * 100.0);  // halves away from zero
    m[i] = static_cast<int>(std::clamp(hundredths, 0.0, 65535.0));
    s.margins[i] = static_cast<std::uint16_t>(m[i]);
  }
  return m[0] <= width && m[1] <= width - m[0] && m[2] <= height && m[3] <= height - m[2];
}

// With cards 2, 5 and 9 marked the range is 2 to 10, end exclusive. With none marked it is empty,
// both ends at the card count.
int FindMarkedRange() {
  const card::OpenCardfileState& st = card::OpenCardfile();
  CardPrintSettings& s = CardPrint();
  int first = -1, last = -1;
  for (int i = 0; i < st.CardCount(); ++i)
    if (card::IsCardMarked(&st.index[i])) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0) {
    s.rangeStart = s.rangeEnd = st.CardCount();
    return 0;
  }
  s.rangeStart = first;
  s.rangeEnd = last + 1;
  return 1;
}

// Relies on the index being in the sort order that `dir` describes, as the scans stop at the first
// name that is not before the bound. Returns 0 for an empty range, which TakeRange answers with a
// warning.
int FindCardNameRange(const char* first, const char* second) {
  const card::OpenCardfileState& st = card::OpenCardfile();
  CardPrintSettings& s = CardPrint();
  const std::uint8_t dir = card::SortDirection(st);
  std::string lower = first ? first : "", upper;
  const bool hasSecond = second && second[0];
  if (hasSecond) {
    upper = second;
    // The two names may be typed in either order; the sort direction decides which is the lower
    // bound.
    if (card::CompareCardNames(lower, upper, dir) > 0) std::swap(lower, upper);
  }
  const int count = st.CardCount();
  auto name = [&](int i) { return card::IndexLineOf(st.index[i]); };
  int start = 0;
  while (start < count && card::CompareCardNamePrefix(name(start), lower, static_cast<int>(lower.size()), dir) < 0)
    ++start;
  s.rangeStart = start;
  if (start >= count) {
    s.rangeEnd = count;
    return 0;
  }
  if (!hasSecond) {
    s.rangeEnd = count;
    return 1;
  }
  const int n = static_cast<int>(upper.size());
  // The first loop passes names before the upper bound, the second takes in those that begin with
  // it. With Adams, Baker, Bell and Cole in ascending order, "B" to "B" gives 1 to 3, so Baker and
  // Bell.
  int end = start;
  while (end < count && card::CompareCardNamePrefix(name(end), upper, n, dir) < 0) ++end;
  while (end < count && card::CompareCardNamePrefix(name(end), upper, n, dir) == 0) ++end;
  s.rangeEnd = end;
  return end != start ? 1 : 0;
}

INT_PTR CALLBACK fnPrintCardNote(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog);
      return TRUE;
    case WM_WININICHANGE:
      // Windows broadcasts this message to top-level windows, so the dialog has to hand it on to
      // its child controls.
      for (int id : kMarginIds) SendDlgItemMessageA(dialog, id, WM_WININICHANGE, 0, 0);
      return TRUE;
    case WM_COMMAND:
      break;
    default:
      if (message == kMarginWarning) {
        frame::CalMessageBox(13615, "", MB_ICONWARNING);
        return TRUE;
      }
      return FALSE;
  }
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      // This check also reads the boxes into the settings, so it must come before the margins are
      // written below.
      if (!CheckCardMargins(dialog)) {
        PostMessageA(dialog, kMarginWarning, 0, 0);
        return TRUE;
      }
      if (!TakeChoices(dialog)) return TRUE;
      SaveFontsIfChanged();
      for (int i = 0; i < 4; ++i)
        IntlWriteStringSetting(PrintResources(), kSection, kMarginKeys[i], std::to_string(CardPrint().margins[i]).c_str());
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      SaveFontsIfChanged();
      EndDialog(dialog, 0);
      return TRUE;
    // Preview makes the same checks as OK, but the dialog stays open and neither margins nor fonts
    // are stored.
    case 138: {
      if (!CheckCardMargins(dialog)) {
        PostMessageA(dialog, kMarginWarning, 0, 0);
        return TRUE;
      }
      if (!TakeChoices(dialog)) return TRUE;
      PrintJobState& job = JobState();
      job.jobKind = kCardsJob;
      // The job points at the shared settings, not at a copy of them.
      job.request = &CardPrint();
      job.pageShown = 1;
      job.twoPages = 0;
      job.pageCount = kUnknownPageCount;
      RegisterCardPreviewWriter();
      RunPrintPreview(dialog);
      return TRUE;
    }
    case 101:
      ToggleText(dialog);
      return TRUE;
    case 103: case 104: case 105: case 106: case 107:
      CheckRadioButton(dialog, 103, 107, id);
      EnableRange(dialog, id == 104);
      return TRUE;
    case 117:
      ChoosePrinterFromDialog(dialog);
      glance::SetMarginLimits(dialog);
      return TRUE;
    case 118:
      ChooseCardFonts(dialog);
      return TRUE;
    case 3333:
      frame::ShowHelpContext(110);
      return TRUE;
    default:
      return FALSE;
  }
}

int PrintCards(HDC output, HDC reference) {
  RegisterCardPreviewWriter();
  // Given an output, draws there without a dialog or a job of its own, measuring on the output
  // itself if there is no reference.
  if (output) return PrintCardPages(output, reference ? reference : output, false);
  HWND owner = frame::Frame().mainWindow;
  if (!frame::RunModalDialog(PrintResources(), MAKEINTRESOURCEA(53), owner, fnPrintCardNote)) return 0;
  HDC printer = BeginPrintJob(owner);
  if (!printer) return 0;
  const int pages = PrintCardPages(printer, printer, true);
  FinishPrintJob(printer);
  return pages;
}

}  // namespace print
