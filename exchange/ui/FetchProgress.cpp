/*
 * Keeps the program responsive during a fetch by hooking two callbacks into it. One makes a
 * modeless box when the fetch turns slow, the other is polled for cancellation and pumps messages
 * each time. Both share one ProgressState on the stack of FetchUrlWithProgress, whose address the
 * box keeps in DWLP_USER, so the box has to be destroyed before that function returns.
 */
#include "exchange/ui/FetchProgress.h"

#include <cstdio>
#include <string>

#include "exchange/ExchangeStrings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

namespace exch {
namespace {

struct ProgressState {
  bool cancel = false;
  HWND box = nullptr;
};

HWND g_box = nullptr;

INT_PTR CALLBACK FetchProgressDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(dlg, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    auto* state = reinterpret_cast<ProgressState*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (state) state->cancel = true;
    return TRUE;
  }
  return FALSE;
}

// Lets the box see its messages while the fetch's loop runs.
void PumpBox(HWND box) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message taken here is posted again so that the program's outer message loop still
    // receives it.
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // IsDialogMessageA gives the modeless box its keyboard handling, such as Tab and Esc. Before
    // the box exists, messages are dispatched plainly.
    if (!box || !IsDialogMessageA(box, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
}

}  // namespace

HWND CurrentFetchProgressBox() { return g_box; }

FetchResult FetchUrlWithProgress(HWND owner, std::string_view url, FetchOptions options) {
  ProgressState state;
  HINSTANCE resources = LoadLibraryA("uitext.dll");
  bool ownerDisabled = false;
  options.progressBoxTakesInput = true;
  options.onSlow = [&] {
    // Without the resource library the fetch goes on with no box, and so with no way to cancel.
    if (!resources) return;
    state.box = CreateDialogParamA(resources, MAKEINTRESOURCEA(RID_DIALOG(6270)), owner,
                                   FetchProgressDlgProc, reinterpret_cast<LPARAM>(&state));
    if (!state.box) return;
    g_box = state.box;
    std::string format = ExchangeString(kStrFetching);
    if (format.empty()) format = "Fetching %s ...";
    const std::string shown(url.substr(0, 120));
    char text[300];
    std::snprintf(text, sizeof text, format.c_str(), shown.c_str());
    SetDlgItemTextA(state.box, kIdFetchText, text);
    // An owner that was already disabled is left alone, so the end of the fetch does not enable
    // it.
    if (owner && IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      ownerDisabled = true;
    }
    ShowWindow(state.box, SW_SHOW);
  };
  options.cancelled = [&] {
    PumpBox(state.box);
    return state.cancel;
  };
  FetchResult result = FetchUrlContent(url, options);
  // The owner is enabled before the box goes; otherwise Windows would activate some other window
  // when the box is destroyed.
  if (ownerDisabled) EnableWindow(owner, TRUE);
  if (state.box) DestroyWindow(state.box);
  g_box = nullptr;
  return result;
}

}  // namespace exch
