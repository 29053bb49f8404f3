// The print preview: a modal box over the main window that shows one page, two pages side by
// side, or one page at real size with scroll bars, drawn by the page writer of the job's kind.
// Each page is recorded once, in memory, the first time it is shown, and replayed after.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace print {

// A page writer: draws the page JobState().pageShown on `output`, measuring on `reference`.
using PreviewPageProc = std::function<void(HDC output, HDC reference)>;

// Job kinds and their writers; later subsystems register theirs. A writer registered as drawing
// on the screen (notes, labels) runs on every paint instead of being recorded.
// `reference` makes the kind's reference context when the printer's default one will not do.
void RegisterPreviewWriter(int kind, PreviewPageProc writer, bool drawsOnScreen = false,
                           std::function<HDC()> reference = {});
void UnregisterPreviewWriter(int kind);

void RegisterPreviewClass(HINSTANCE instance);
// The caller sets jobKind, request, pageShown = 1, twoPages = 0 and pageCount first.
INT_PTR RunPrintPreview(HWND owner);
// The floating windows over the program (the floating Notepad, bit 8): with 0 the visible ones
// are hidden and their mask returned; with a mask those are shown again. The preview hides them
// while it is up, since nothing else may take input then.
inline constexpr int kFloatingNotepadMask = 8;
int HideFloatingWindows(int restoreMask);
INT_PTR CALLBACK PreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintPreviewPage(HDC dc);
// How many times the writers ran (tests count that each page is drawn once).
int PreviewWriterRuns();

inline constexpr UINT kCmdPrintCurrentNote = 4008;
inline constexpr int kNotesJob = 2;
inline constexpr int kLabelsJob = 20;

}  // namespace print
