// The synchronisation view: the host window in which the synchronisation product's control
// library draws its view, the host's toolbar, the library's callbacks (its menu items, toolbar
// buttons and progress reports) and its menu commands. The library lies outside this program:
// it is loaded only from the install folder, and without it the view does not exist.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr char kControlLibraryName[] = "RUVerozud.dll";
inline constexpr char kSyncHostClass[] = "HV_Halvern_Class";
inline constexpr int kSyncToolbarId = 1001;
inline constexpr int kSyncLibraryWindowId = 1002;

// The library's side of the conversation.
using SyncCallback = LRESULT (*)(int code, WPARAM first, LPARAM second);
using CreateHalvernWindowEntry = HWND (*)(HWND host, int id, SyncCallback callback);
using HalvernWindowMessageEntry = LRESULT (*)(int code, WPARAM first, LPARAM second);
using FindHalvernWindowEntry = HWND (*)();
using DestroyHalvernWindowEntry = void (*)();
// What the library calls back through codes 1 and 5.
using AddSyncMenuItemEntry = int (*)(HMODULE module, int item, const char* name, UINT normal, UINT hot, UINT disabled,
                                     HMENU menu);
using AddClientMenuItemEntry = int (*)(int position, const char* name, HMENU menu);

// A progress report (callback code 20): kind 0 start, 1 end, 2 progress.
struct SyncProgressReport {
  std::int32_t kind = 0;
  const char* text = nullptr;
  std::int32_t overall = 0;
  std::int32_t item = 0;
};

BOOL RegisterSyncHostClass(HINSTANCE instance);
// Whether the library is there to load (its file in the install folder, or built in).
bool IsControlLibraryInstalled();
// Loads the library, makes the host and the library's window: 1 when the view is available.
int LoadSyncControlLibrary();
// At exit: the library's DestroyHalvernWindow, then the library is freed.
void UnloadSyncControlLibrary();
LRESULT CALLBACK SyncHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ControlLibraryCallback(int code, WPARAM first, LPARAM second);
int AddSyncMenuItem(HMODULE module, int item, const char* name, UINT normal, UINT hot, UINT disabled, HMENU menu);
int AddClientMenuItem(int position, const char* name, HMENU menu);
int ReportSyncProgress(const SyncProgressReport* report);
// The view's menu items before a menu opens.
void UpdateSyncMenu(HMENU menu);
void LoadShowLogSetting();
// The host's toolbar (null without the library); shown with the view.
HWND SyncToolbar();
void ShowSyncToolbar(bool show);
// On entering the view: the log setting passed twice and the view shown.
void EnterSyncView();
// Whether a synchronisation runs (the library's code 28); 0 without the library.
bool SyncRunning();

}  // namespace frame
