// Every message the program shows: a message box of a resource text with one insert, one with
// several TAB-separated inserts, and the question dialog with a yes-to-all answer; and the
// launchers of every modal dialog, which refuse to stack one on a common file or font dialog.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr int kAnswerYesToAll = 9;

// The button pressed, or 0 when memory ran out. The insert goes at the placeholder of string 33.
int ShowMessageFromTable(UINT textId, const char* insert, UINT style);
int ShowWarningFromTable(UINT textId);
// Fills the first placeholder of `text` with `insert` into `out`; 1 when one was found. The
// caller's text and insert are never written to; `out` is bounded by `limit` bytes.
int InsertAtPlaceholder(const std::string& text, const char* insert, const std::string& placeholder,
                        std::string& out, size_t limit);
// TAB-separated inserts at each "%%".
int ShowMessageWithInserts(HWND owner, UINT textId, const char* inserts, UINT style);
std::string FillPercentPlaceholders(const std::string& text, const std::string& inserts, size_t limit);
// IDYES, IDNO, kAnswerYesToAll or IDCANCEL; IDCANCEL when memory runs out, so that a save
// question never discards changes for lack of memory.
int ShowMessageDialog(HWND owner, UINT textId, const char* insert);
// Whether the question dialog offers yes to all (set while one question is asked for many files).
void SetYesToAllOffer(bool on);

INT_PTR RunModalDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
BOOL IsDialogWindow(HWND window);
void EnableFloatingWindows(BOOL enable);
void SuspendModalFlag(int park);
bool ModalFlag();
// Set by the opener of a common open, save or font dialog while it is up; F1 reads it.
void SetCommonDialogFlag(bool up);
bool CommonDialogFlag();
// The floating date-picker library, loaded before the first modal dialog and kept for the run.
void FreeDatePickerLibrary();
// The notice that no local city is known, shown once by the calendar and the overviews.
int ShowLocalCityNotice(HWND owner);
INT_PTR CALLBACK LocalCityNoticeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int SuspendFloatingWindows();
int ResumeFloatingWindows(int value);

// For tests: the next allocation of a message text fails, as when memory runs out.
void FailNextMessageAllocationForTest();

}  // namespace frame
