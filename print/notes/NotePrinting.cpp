#include "print/notes/NotePrinting.h"

#include <algorithm>

#include "frame/FrameState.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteOutput.h"
#include "panes/ui/RichTextCopy.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlSettings.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"

namespace print {

namespace {

constexpr UINT kNotesSection = 29010;
constexpr UINT kMarginKeys[4] = {20023, 20024, 20025, 20026};

struct NoteRun {
  bool printing = false;
  bool stopped = false;
  int counter = 0;
  HDC reference = nullptr;
};
NoteRun g_run;
bool g_noteCopied = false;
HWND g_subject = nullptr, g_body = nullptr;

HWND MakeEditor(DWORD style) {
  HWND owner = frame::Frame().mainWindow;
  return CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | style, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
}

int TwipsToDevice(HDC dc, int twips, bool horizontal) {
  return static_cast<int>(static_cast<long long>(twips) * GetDeviceCaps(dc, horizontal ? LOGPIXELSX : LOGPIXELSY) / 1440);
}

// Ends the page and begins the next; false (and the run stops) on a failure or a cancel.
bool BreakPage(HDC output, const FORMATRANGE& range, bool pageNumbers) {
  ++g_run.counter;
  if (!g_run.printing) {
    ++JobState().currentPage;
    UpdateLastPageFlag();
    return true;
  }
  PrintNotePageNumber(output, range, g_run.counter - 1, pageNumbers);
  const int ended = EndPage(output);
  if (ended < 0) {
    CheckPrintResult(ended);
    g_run.stopped = true;
    return false;
  }
  if (IsPrintAborted()) {
    g_run.stopped = true;
    return false;
  }
  const int started = StartPage(output);
  if (started <= 0) {
    CheckPrintResult(started < 0 ? started : SP_ERROR);
    g_run.stopped = true;
    return false;
  }
  SetBkMode(output, TRANSPARENT);
  return true;
}

bool Drawn() { return g_run.printing || g_run.counter == JobState().pageShown; }

// A plain face `points` high on the context's device.
HFONT PrintPointFont(HDC dc, int points) {
  LOGFONTA lf{};
  lf.lfHeight = -((GetDeviceCaps(dc, LOGPIXELSY) * points + 36) / 72);
  lf.lfWeight = FW_NORMAL;
  return CreateFontIndirectA(&lf);
}

}  // namespace

int NotePageCounter() { return g_run.counter; }

HWND PrintSubjectEditor() {
  if (!g_subject || !IsWindow(g_subject)) g_subject = MakeEditor(ES_AUTOHSCROLL);
  return g_subject;
}

HWND PrintBodyEditor() {
  if (!g_body || !IsWindow(g_body)) {
    g_body = MakeEditor(ES_MULTILINE);
    if (g_body) SendMessageA(g_body, EM_EXLIMITTEXT, 0, 1000000);
  }
  return g_body;
}

void ForgetCopiedNote() { g_noteCopied = false; }

NotePrintRequest CurrentNoteRequest() {
  NotePrintRequest r;
  for (int i = 0; i < 4; ++i) {
    const int v = IntlReadIntSetting(PrintResources(), kNotesSection, kMarginKeys[i], 100);
    r.margins[i] = static_cast<std::uint16_t>(v >= 0 && v <= 65535 ? v : 100);
  }
  return r;
}

void PrintNotePageNumber(HDC dc, const FORMATRANGE& range, int number, bool shown) {
  if (!shown) return;
  // The number in the header's 10-point face: the context's stock font is a screen size, a
  // speck on paper.
  HFONT font = PrintPointFont(dc, 10);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int top = TwipsToDevice(dc, range.rc.bottom, false);
  RECT band{TwipsToDevice(dc, range.rc.left, true), top, TwipsToDevice(dc, range.rc.right, true),
            top + std::max(100, static_cast<int>(tm.tmHeight))};
  const std::string text = std::to_string(number);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &band, DT_BOTTOM | DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void FormatNoteBody(HWND editor, HDC output, FORMATRANGE& range, double topMargin, bool preview, bool pageNumbers) {
  HDC target = range.hdcTarget;
  const int continuationTop = PixelsToTwips(target, static_cast<int>(GetDeviceCaps(target, LOGPIXELSY) * topMargin), 0);
  const LONG length = static_cast<LONG>(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return;
  const RECT entry = range.rc;
  range.chrg = {0, length};
  bool freshPage = false;
  for (int guard = 0; guard <= length + 1 && !g_run.stopped; ++guard) {
    range.rc.bottom = entry.bottom;
    const LRESULT next = SendMessageA(editor, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range));
    if (next < 0) break;
    range.rc.bottom = std::min(range.rc.bottom, entry.bottom);
    if (next <= range.chrg.cpMin) {
      // Nothing fitted: below other text, the band moves to a new page; on a fresh page the
      // note cannot be placed at all and is cut, so that the run goes on.
      if (freshPage) break;
    } else {
      if (Drawn()) SendMessageA(editor, EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(&range.rc));
      if (next >= length) break;
      range.chrg.cpMin = static_cast<LONG>(next);
    }
    if (!BreakPage(output, range, pageNumbers && !preview)) break;
    range.rc = RECT{entry.left, continuationTop, entry.right, entry.bottom};
    freshPage = true;
  }
  range.rc.top = range.rc.bottom;
  range.rc.bottom = entry.bottom;
  SendMessageA(editor, EM_FORMATRANGE, 1, 0);
}

void PrintNoteHeader(HWND subject, HDC output, FORMATRANGE& range, const RECT& page, const std::string& date,
                     double topMargin, bool preview, bool pageNumbers) {
  HDC target = range.hdcTarget;
  const LONG left = range.rc.left, right = range.rc.right;
  const int continuationTop = PixelsToTwips(target, static_cast<int>(GetDeviceCaps(target, LOGPIXELSY) * topMargin), 0);
  // The date in a 10-point face: the contexts' stock font is a screen size, tiny on paper.
  HFONT dateFont = PrintPointFont(target, 10);
  HGDIOBJ oldTarget = SelectObject(target, dateFont);
  HGDIOBJ oldOutput = output != target ? SelectObject(output, dateFont) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(target, date.c_str(), static_cast<int>(date.size()), &size);
  if (!preview) {
    RECT r{TwipsToDevice(target, range.rc.left, true), TwipsToDevice(target, range.rc.top, false),
           TwipsToDevice(target, range.rc.right, true), TwipsToDevice(target, range.rc.top, false) + size.cy};
    DrawTextA(output, date.c_str(), static_cast<int>(date.size()), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    range.rc.top += PixelsToTwips(target, size.cy + 2, 0);
    if (range.rc.top > range.rc.bottom) {
      if (BreakPage(output, range, pageNumbers)) range.rc.top = continuationTop;
    }
  }
  SelectObject(target, oldTarget);
  if (oldOutput) SelectObject(output, oldOutput);
  DeleteObject(dateFont);
  range.rc.right -= PixelsToTwips(target, size.cx + 3, 1);
  if (!g_run.stopped && SendMessageA(subject, WM_GETTEXTLENGTH, 0, 0) > 0)
    FormatNoteBody(subject, output, range, topMargin, preview, pageNumbers);
  if (!preview && !g_run.stopped) {
    if (range.rc.top + PixelsToTwips(target, 20, 0) > range.rc.bottom) {
      if (BreakPage(output, range, pageNumbers)) range.rc.top = continuationTop;
    }
    PrintHLine(output, page.left, page.right, TwipsToDevice(target, range.rc.top, false), 2);
    range.rc.top += PixelsToTwips(target, 20, 0);
  }
  range.rc.left = left;
  range.rc.right = right;
}

namespace {

// The page of a run: the format range within the margins, the page rectangle for the header
// rule, and the top margin in inches (continuation pages start there).
struct NotePage {
  FORMATRANGE range{};
  RECT page{};
  double top = 0;
  LONG topTwips = 0;
};

NotePage LayOutNotePage(HDC output, HDC reference, const NotePrintRequest& r) {
  NotePage p;
  const int dx = std::max(1, GetDeviceCaps(reference, LOGPIXELSX)), dy = std::max(1, GetDeviceCaps(reference, LOGPIXELSY));
  int width = GetDeviceCaps(reference, PHYSICALWIDTH), height = GetDeviceCaps(reference, PHYSICALHEIGHT);
  if (width <= 0 || height <= 0) width = GetDeviceCaps(reference, HORZRES), height = GetDeviceCaps(reference, VERTRES);
  double left = r.margins[0] / 100.0, right = r.margins[1] / 100.0, top = r.margins[2] / 100.0, bottom = r.margins[3] / 100.0;
  const double offsetX = GetDeviceCaps(reference, PHYSICALOFFSETX) / static_cast<double>(dx);
  const double offsetY = GetDeviceCaps(reference, PHYSICALOFFSETY) / static_cast<double>(dy);
  left = std::max(0.0, left - offsetX);
  top = std::max(0.0, top - offsetY);
  right += offsetX;
  bottom += offsetY;
  const double pageW = width / static_cast<double>(dx), pageH = height / static_cast<double>(dy);
  p.range.hdc = output;
  p.range.hdcTarget = reference;
  p.range.rcPage = RECT{0, 0, width * 1440 / dx, height * 1440 / dy};
  p.range.rc = p.range.rcPage;
  // Margins that would leave less than an inch are not applied.
  if (left + right + 1 < pageW)
    p.range.rc.left = static_cast<LONG>(left * 1440), p.range.rc.right = static_cast<LONG>((pageW - right) * 1440);
  if (top + bottom + 1 < pageH)
    p.range.rc.top = static_cast<LONG>(top * 1440), p.range.rc.bottom = static_cast<LONG>((pageH - bottom) * 1440);
  p.page = RECT{static_cast<LONG>(dx * left), static_cast<LONG>(dy * top), static_cast<LONG>(width - dx * right - 1),
                static_cast<LONG>(height - dy * bottom - 1)};
  p.top = top;
  p.topTwips = p.range.rc.top;
  return p;
}

// The run's first page: started when printing, counted in the preview. False when the printer
// refused it.
bool BeginFirstNotePage(HDC output) {
  g_run.counter = 1;
  if (g_run.printing) {
    JobState().drawPage = 1;
    const int s = StartPage(output);
    if (s <= 0) {
      CheckPrintResult(s < 0 ? s : SP_ERROR);
      g_run.stopped = true;
      return false;
    }
  } else {
    JobState().currentPage = 1;
    UpdateLastPageFlag();
  }
  SetBkMode(output, TRANSPARENT);
  return true;
}

std::string NoteDateText(std::int32_t created) {
  char text[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(text, static_cast<TimeValue>(created), INTL_STYLE_SHORT_DATE);
  return text;
}

// One note of a list run, already in the print editors: its header and body.
void PrintLoadedNote(HDC output, NotePage& p, const NotePrintRequest& r, std::int32_t created) {
  if (r.header)
    PrintNoteHeader(PrintSubjectEditor(), output, p.range, p.page, NoteDateText(created), p.top, !g_run.printing,
                    r.pageNumbers);
  if (!g_run.stopped) FormatNoteBody(PrintBodyEditor(), output, p.range, p.top, !g_run.printing, r.pageNumbers);
}

// Between two notes of a run printed each on its own page. False when the run stops here (a
// failure or cancel, or in the preview the page shown is done).
bool NewNotePage(HDC output, NotePage& p, const NotePrintRequest& r) {
  if (!g_run.printing && JobState().drawPage) return false;
  if (!BreakPage(output, p.range, r.pageNumbers)) return false;
  p.range.rc.top = p.topTwips;
  return true;
}

// The notes of scopes 1 to 4, one after another: the folders' notes (scope 2 only the marked
// ones), the search hits or the list's selected rows.
void PrintNoteList(HDC output, NotePage& p, const NotePrintRequest& r) {
  std::vector<int> selectors;  // folder rows, or -2 hits, -3 selected rows
  if (r.scope == 1 || r.scope == 2)
    for (int folder : r.folders) selectors.push_back(static_cast<std::int16_t>(folder & 0xFFFF));
  else
    selectors.push_back(r.scope == 3 ? -2 : -3);
  // Every note to print, in order, as (selector, index).
  std::vector<std::pair<int, int>> notes;
  for (int selector : selectors) {
    if (selector < 0 && (r.scope == 1 || r.scope == 2)) continue;
    int start = 0, count = 0;
    notes::GetNoteRange(selector, &start, &count);
    for (int i = 0; i < count; ++i) notes.emplace_back(selector, selector >= 0 ? start + i : i);
  }
  HWND subject = PrintSubjectEditor(), body = PrintBodyEditor();
  g_noteCopied = false;  // the print editors hold other notes now
  bool printedOne = false;
  for (std::size_t n = 0; n < notes.size() && !g_run.stopped; ++n) {
    const auto [selector, index] = notes[n];
    std::int32_t created = 0;
    if (selector >= 0)
      created = notes::LoadNoteForOutput(index, r.scope == 2, subject, body);
    else if (selector == -2)
      created = notes::LoadSearchHitNote(index, subject, body);
    else
      created = notes::LoadSelectedNote(index, subject, body);
    if (created == -1 || created == 0) continue;
    if (printedOne && r.newPagePerNote && !NewNotePage(output, p, r)) break;
    PrintLoadedNote(output, p, r, created);
    printedOne = true;
    // The preview stops once the page shown is behind it.
    if (!g_run.printing && JobState().pageShown < g_run.counter) break;
  }
}

}  // namespace

void PrintNotePages(HDC output, HDC reference, const void* request) {
  const NotePrintRequest fallback = CurrentNoteRequest();
  const auto& r = request ? *static_cast<const NotePrintRequest*>(request) : fallback;
  g_run = NoteRun{};
  HDC own = nullptr;
  if (!output) {
    own = StartPrintJob(frame::Frame().mainWindow, -1, r.copies, -1);
    if (!own) {
      JobState().pageCount = 1;
      return;
    }
    output = reference = own;
    g_run.printing = true;
  }
  g_run.reference = reference;
  if (r.scope >= 0 && r.scope <= 4 && !IsPrintAborted()) {
    NotePage p = LayOutNotePage(output, reference, r);
    if (BeginFirstNotePage(output)) {
      if (r.scope == 0) {
        HWND subject = PrintSubjectEditor(), body = PrintBodyEditor();
        if (!g_noteCopied && subject && body) {
          panes_ui::CopyRichText(subject, notes::GetPageSubjectEdit());
          panes_ui::CopyRichText(body, notes::GetPageBodyEdit());
          g_noteCopied = true;
        }
        if (r.header)
          PrintNoteHeader(subject, output, p.range, p.page, notes::PageHeaderDateText(), p.top, !g_run.printing,
                          r.pageNumbers);
        if (!g_run.stopped) FormatNoteBody(body, output, p.range, p.top, !g_run.printing, r.pageNumbers);
      } else {
        PrintNoteList(output, p, r);
      }
      if (g_run.printing && !g_run.stopped && !IsPrintAborted()) {
        PrintNotePageNumber(output, p.range, g_run.counter, r.pageNumbers);
        const int ended = EndPage(output);
        if (ended < 0) CheckPrintResult(ended);
      }
    }
  }
  if (own) FinishPrintJob(own);
  JobState().pageCount = std::max(1, g_run.counter);
}

void RegisterNotePreviewWriter() {
  RegisterPreviewWriter(kNotesJob, [](HDC output, HDC reference) { PrintNotePages(output, reference, JobState().request); },
                        true);
}

}  // namespace print
