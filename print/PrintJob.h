// The printer the user chose, the running print job and its page state, and the calls every
// page writer makes to start, walk and end a job.
#pragma once

#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace print {

// The chosen printer: copies of its DEVMODE and DEVNAMES. Held when devModeSize is not 0;
// otherwise every operation uses the default printer.
struct HeldPrinter {
  HGLOBAL devModeBlock = nullptr;
  LONG devModeSize = 0;
  HGLOBAL devNamesBlock = nullptr;
  LONG devNamesSize = 0;
  // The copy SaveRestorePrinter keeps around a calendar print dialog.
  HGLOBAL savedDevModeBlock = nullptr;
  LONG savedDevModeSize = 0;
  HGLOBAL savedDevNamesBlock = nullptr;
  LONG savedDevNamesSize = 0;
  bool savedWasDefault = false;
};

inline constexpr int kUnknownPageCount = 32767;

// The job that runs and the page the writers are at; the preview's fields too.
struct PrintJobState {
  HWND abortDialog = nullptr;
  bool aborted = false;
  bool failed = false;
  bool running = false;  // a job is open (StartPrintJob to its end)
  int jobKind = 0;
  void* request = nullptr;
  int pageCount = kUnknownPageCount;
  int pageShown = 1;
  int currentPage = 1;
  int drawPage = 1;
  // The preview.
  int twoPages = 0;
  int firstShown = 1;
  int zoomed = 0;
  int scrollX = 0, scrollY = 0;
  int scrollMaxX = 0, scrollMaxY = 0;
  int visibleWidth = 0, visibleHeight = 0;
  HWND pageWindow = nullptr;
  HWND previewOwner = nullptr;
  int pagesRecorded = 0;
};

HeldPrinter& Held();
PrintJobState& JobState();

// Printer choice.
void ChoosePrinter(HWND owner);
void ChoosePrinterFromDialog(HWND owner);
// Makes a printer dialog's result the held printer, as a confirmed Print Setup does.
void TakeDialogResult(HWND owner, HGLOBAL devNames, HGLOBAL devMode);
// Resizes `destination` to length + 1 zero-filled bytes and copies length bytes of `source`;
// false (nothing copied) when the block cannot be resized.
bool CopyGlobalBlock(HGLOBAL* destination, HGLOBAL source, LONG length);
void SaveRestorePrinter(int restore);

// Contexts and capabilities.
HDC CreatePrinterDC(HWND owner, int orientation, int copies, int bin, int informationOnly);
HDC GetPrinterInfoDC();  // a new context; the caller deletes it
// One information context of the held printer, kept and shared by the callers that only measure
// (never delete it): made again when the printer or its settings change, freed at exit.
HDC SharedPrinterInfoDC();
void ReleaseSharedPrinterInfoDC();
int GetPrinterCapabilities(HWND owner, int* landscape, int* maximumCopies, int* manualBin);
char* FormatPrinterCaption(char* buffer);

// The job.
HDC StartPrintJob(HWND owner, int orientation, int copies, int bin);
HDC BeginPrintJob(HWND owner);
void EndPrintJob(HWND owner, HDC dc);
void FinishPrintJob(HDC dc);
int CheckPrintResult(int result);
bool IsPrintAborted();
BOOL fnAbortProc(HDC dc, int code);
INT_PTR CALLBACK fnAbortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL fnAbortProc_CT(HDC dc, int code);
INT_PTR CALLBACK fnAbortDlgProc_CT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// drawPage = 1 exactly when the writer's current page is the page wanted.
void UpdateLastPageFlag();

// The resource library every printing text and template comes from.
HINSTANCE PrintResources();

}  // namespace print
