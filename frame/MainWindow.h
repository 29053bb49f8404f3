// The program's one top-level window: its window procedure, and the layout of the view
// windows, the bars and the status bar inside its client area.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

LRESULT CALLBACK CardfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LayoutMainWindow(HWND mainWindow, int width, int height, int sizeFlag);
void GetViewAreaRect(RECT* out);
void GetViewAreaInsets(int* left, int* top, int* width, int* height);
void OnSettingChange();
// The caption shown while minimised: the document's file name only.
void ShortenMinimizedCaption(HWND window);
// Removes the untitled card file's working file at the end of the run.
void DeleteTemporaryFiles();

}  // namespace frame
