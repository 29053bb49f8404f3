/*
 * Counts what the current note's body holds and shows the figures in a box. When the box opens,
 * the body's text is read out once for the word, character and paragraph counts, while the editor
 * itself supplies the line count and, by a trial layout on the printer's metrics, the page count.
 * StatisticsCommand remembers the focus window and gives the focus back after the modal box
 * closes.
 */
#include "notes/ui/NoteStatisticsDialog.h"

#include "notes/NoteStatistics.h"
#include "notes/ui/NotesPrintServices.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace notes {

namespace {

HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

// The body's text with each paragraph ended by CR LF, as the counts expect it.
std::string BodyTextWithBreaks(HWND body) {
  const int n = GetWindowTextLengthA(body);
  // Twice the length plus two leaves room for characters of two bytes and for the ending zero,
  // which the loop below stops at.
  std::vector<char> buffer(static_cast<std::size_t>(n) * 2 + 2, '\0');
  TEXTRANGEA range{{0, n}, buffer.data()};
  SendMessageA(body, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  std::string text;
  for (const char* p = buffer.data(); *p; ++p) {
    text += *p;
    // A lone CR gains its LF here, while a CR already followed by LF is left alone: "a\rb" becomes
    // "a\r\nb".
    if (*p == '\r' && p[1] != '\n') text += '\n';
  }
  return text;
}

void SetNumber(HWND dialog, int id, int value) { SetDlgItemTextA(dialog, id, std::to_string(value).c_str()); }

}  // namespace

int CountNotePages(HWND body) {
  HDC printer = GetPrinterInfoDC();
  const LONG length = GetWindowTextLengthA(body);
  if (!printer || length == 0) return 1;
  const int dpiX = std::max(1, GetDeviceCaps(printer, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(printer, LOGPIXELSY));
  auto margin = [](UINT key) { return IntlReadIntSetting(Texts(), RID_STRING(29010), key, 100); };
  const int left = margin(RID_STRING(20023)), right = margin(RID_STRING(20024));
  const int top = margin(RID_STRING(20025)), bottom = margin(RID_STRING(20026));
  const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
  FORMATRANGE fr{};
  fr.hdc = fr.hdcTarget = printer;
  fr.rcPage = {0, 0, width * 1440 / dpiX, height * 1440 / dpiY};
  // Margins are hundredths of an inch and the layout works in twips, 1440 to the inch. A printable
  // width of 4800 dots at 600 dpi is 11520 twips; margins of 100 on both sides put the area from
  // 1440 to 10080.
  const RECT area{left * 1440 / 100, top * 1440 / 100, width * 1440 / dpiX - right * 1440 / 100,
                  height * 1440 / dpiY - bottom * 1440 / 100};
  fr.chrg = {0, length};
  int pages = 0;
  while (pages < 100000) {
    // The control may alter the rectangle while it formats, so each page starts again from the
    // full area.
    fr.rc = area;
    const LRESULT next = SendMessageA(body, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&fr));
    ++pages;
    // Besides the end of the text, a position that does not advance stops the count, since the
    // same page would otherwise be measured until the limit.
    if (next < 0 || next >= length || next <= fr.chrg.cpMin) break;
    fr.chrg.cpMin = static_cast<LONG>(next);
  }
  // A null range makes the control drop the layout data it cached for the printer.
  SendMessageA(body, EM_FORMATRANGE, 0, 0);
  return std::max(1, pages);
}

INT_PTR CALLBACK GetStatisticsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND body = TheNotes().page.body;
      const std::string text = BodyTextWithBreaks(body);
      const NoteTextCounts counts = CountNoteText(text);
      SetNumber(dialog, 440, CountNotePages(body));
      SetNumber(dialog, 441, counts.words);
      SetNumber(dialog, 442, counts.characters);
      SetNumber(dialog, 443, counts.paragraphs);
      // An empty rich edit still reports one line, so empty text is shown as 0.
      SetNumber(dialog, 444, text.empty() ? 0 : static_cast<int>(SendMessageA(body, EM_GETLINECOUNT, 0, 0)));
      RECT r{};
      GetWindowRect(dialog, &r);
      SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK) {
        EndDialog(dialog, 0);
        return 1;
      }
      if (LOWORD(wp) == 3333 && TheNotes().ask.showHelp) TheNotes().ask.showHelp(4172);
      return 1;
    default:
      return 0;
  }
}

int StatisticsCommand() {
  NotesView& v = TheNotes();
  HWND focus = GetFocus();
  HWND owner = v.commandTarget ? v.commandTarget : v.bookWindow;
  DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4519)), owner, GetStatisticsDlgProc, 0);
  if (focus && IsWindow(focus)) SetFocus(focus);
  return 1;
}

}  // namespace notes
