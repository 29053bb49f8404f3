// The print job: starting it with the printing box up and the main window disabled, the abort
// procedure that keeps the program responsive, ending, abandoning and the spooler's errors.
#include "print/PrintJob.h"

#include <chrono>

#include "frame/FrameState.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "platform/maker/IntlText.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Printers.h"

namespace print {

HeldPrinter& Held() {
  static HeldPrinter held;
  return held;
}

PrintJobState& JobState() {
  static PrintJobState state;
  return state;
}

HINSTANCE PrintResources() {
  if (frame::Frame().resources) return frame::Frame().resources;
  static HINSTANCE own = LoadLibraryA("uitext.dll");
  return own;
}

void UpdateLastPageFlag() {
  PrintJobState& s = JobState();
  s.drawPage = s.currentPage == s.pageShown ? 1 : 0;
}

bool IsPrintAborted() { return JobState().aborted; }

namespace {

std::string Text(UINT id) {
  char buf[512] = {};
  LoadStringA(PrintResources(), id, buf, sizeof buf);
  return buf;
}

// Enables the windows a job disabled and closes the printing box.
void CloseAbortDialog(HWND owner) {
  PrintJobState& s = JobState();
  EnableWindow(owner ? owner : frame::Frame().mainWindow, TRUE);
  frame::EnableFloatingWindows(TRUE);
  if (s.abortDialog && IsWindow(s.abortDialog)) DestroyWindow(s.abortDialog);
  s.abortDialog = nullptr;
}

// A job that cannot end well is abandoned: nothing spooled, no partial file. Pages that went into
// a PDF file are not on paper: the user is told where the file is.
void EndOrAbandon(HDC dc) {
  if (JobState().failed || JobState().aborted) AbortDoc(dc);
  else if (EndDoc(dc) <= 0) AbortDoc(dc);
  else if (const std::string file = hv::TakeWrittenPdf(); !file.empty())
    frame::ShowMessageFromTable(RID_STRING(116), file.c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace

HDC StartPrintJob(HWND, int orientation, int copies, int bin) {
  PrintJobState& s = JobState();
  if (s.running) {  // the printing box pumps messages: a second job would nest inside the first
    MessageBeep(0);
    return nullptr;
  }
  HDC dc = CreatePrinterDC(nullptr, orientation, copies, bin, 0);
  if (dc) {
    SetAbortProc(dc, fnAbortProc);
    std::string name = frame::BuildMainCaption();
    DOCINFOA info{sizeof(DOCINFOA), name.c_str(), nullptr, nullptr, 0};
    if (StartDocA(dc, &info) > 0) {
      s.failed = false;
      s.aborted = false;
      HWND main = frame::Frame().mainWindow;
      s.abortDialog = CreateDialogParamA(PrintResources(), MAKEINTRESOURCEA(RID_DIALOG(9)), main, fnAbortDlgProc, 0);
      if (s.abortDialog) {
        if (main) EnableWindow(main, FALSE);
        ShowWindow(s.abortDialog, SW_SHOWNORMAL);
        s.running = true;
        return dc;
      }
      AbortDoc(dc);
    }
  }
  frame::ShowWarningFromTable(RID_STRING(99));
  if (dc) DeleteDC(dc);
  return nullptr;
}

HDC BeginPrintJob(HWND owner) { return StartPrintJob(owner, -1, -1, -1); }

void EndPrintJob(HWND owner, HDC dc) {
  PrintJobState& s = JobState();
  if (s.abortDialog) {
    EndOrAbandon(dc);
    CloseAbortDialog(owner);
  } else if (dc) {
    AbortDoc(dc);  // cancelled: the job is dropped
  }
  if (dc) DeleteDC(dc);
  s.running = false;
}

void FinishPrintJob(HDC dc) {
  PrintJobState& s = JobState();
  if (!s.aborted) {
    EndOrAbandon(dc);
    CloseAbortDialog(nullptr);
  } else if (dc) {
    AbortDoc(dc);
  }
  if (dc) DeleteDC(dc);
  s.aborted = false;
  s.running = false;
}

int CheckPrintResult(int result) {
  PrintJobState& s = JobState();
  s.failed = true;
  if (!(result & SP_NOTREPORTED)) return result;
  UINT text = 0;
  if (result == SP_OUTOFMEMORY) text = RID_STRING(114);
  else if (result == SP_OUTOFDISK) text = RID_STRING(115);
  else if (result == SP_ERROR && !s.aborted) text = RID_STRING(99);
  if (!text) return result;
  return frame::ShowMessageFromTable(text, nullptr, MB_OK | MB_ICONERROR);
}

BOOL fnAbortProc(HDC, int) {
  PrintJobState& s = JobState();
  // A look at the system's events costs a system call and a page can take less than a
  // millisecond: they are looked at every 20 ms at most, which still answers Cancel at once to
  // the eye. Whatever waits in the queue already is handled on every call.
  static std::chrono::steady_clock::time_point lastLook;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook < std::chrono::milliseconds(20) && !GetQueueStatus(QS_ALLINPUT)) return s.aborted ? FALSE : TRUE;
  lastLook = now;
  MSG msg;
  // What waits now, and a bound, so that a window that keeps posting cannot hold the job.
  for (int n = 0; n < 256 && !s.aborted && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (s.abortDialog && IsDialogMessageA(s.abortDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return s.aborted ? FALSE : TRUE;
}

INT_PTR CALLBACK fnAbortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  PrintJobState& s = JobState();
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowTextA(dialog, Text(RID_STRING(45)).c_str());
      std::string what;
      if (frame::IsCardListView()) {
        std::string path = frame::Neighbours().cardfilePath ? frame::Neighbours().cardfilePath() : std::string();
        what = path.empty() ? Text(RID_STRING(17)) : path.substr(static_cast<size_t>(IntlFileNameIndex(path.c_str())));
      } else if (frame::IsNotepadView()) {
        what = Text(RID_STRING(1459));
      } else {
        what = Text(RID_STRING(50022));
      }
      SetDlgItemTextA(dialog, 11, what.c_str());
      SetFocus(dialog);
      return TRUE;
    }
    case WM_INITMENU:
      EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      s.aborted = true;
      CloseAbortDialog(nullptr);
      return TRUE;
    default: return FALSE;
  }
}

BOOL fnAbortProc_CT(HDC dc, int code) {
  if (!JobState().abortDialog) return TRUE;
  return fnAbortProc(dc, code);
}

INT_PTR CALLBACK fnAbortDlgProc_CT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      JobState().aborted = true;
      EnableWindow(GetParent(dialog), TRUE);
      frame::EnableFloatingWindows(TRUE);
      DestroyWindow(dialog);
      if (JobState().abortDialog == dialog) JobState().abortDialog = nullptr;
      return TRUE;
    }
    return fnAbortDlgProc(dialog, message, wParam, lParam);
  }
  SetWindowTextA(dialog, Text(RID_STRING(45)).c_str());
  std::string name = frame::Neighbours().calendarDocName ? frame::Neighbours().calendarDocName() : std::string();
  if (name.empty()) name = Text(RID_STRING(17));  // the calendar has no name yet
  size_t slash = name.find_last_of("/\\");
  SetDlgItemTextA(dialog, 10, (slash == std::string::npos ? name : name.substr(slash + 1)).c_str());
  return TRUE;
}

}  // namespace print
