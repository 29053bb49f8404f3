// Scripts for the next dialogs that become active, run in order from a timer while the test's
// modal dialog runs (a nested dialog gets the next script).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

namespace labels_test {

inline std::vector<std::function<void(HWND)>>& Scripts() {
  static std::vector<std::function<void(HWND)>> scripts;
  return scripts;
}
inline HWND& LastScriptedDialog() {
  static HWND last = nullptr;
  return last;
}
inline std::vector<HWND>& BusyDialogs() {  // dialogs whose script runs (a nested dialog is open over them)
  static std::vector<HWND> busy;
  return busy;
}

inline void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = GetActiveWindow();
  char cls[32] = {};
  if (!dialog || !GetClassNameA(dialog, cls, sizeof cls) || std::string(cls) != "#32770" ||
      dialog == LastScriptedDialog() || std::find(BusyDialogs().begin(), BusyDialogs().end(), dialog) != BusyDialogs().end())
    return;
  KillTimer(nullptr, id);
  if (Scripts().empty()) return;
  LastScriptedDialog() = dialog;
  auto script = std::move(Scripts().front());
  Scripts().erase(Scripts().begin());
  if (!Scripts().empty()) SetTimer(nullptr, 0, 10, RunScript);
  BusyDialogs().push_back(dialog);
  hv::test::PumpUntilIdle();
  script(dialog);
  BusyDialogs().erase(std::find(BusyDialogs().begin(), BusyDialogs().end(), dialog));
}

inline void OnDialogs(std::vector<std::function<void(HWND)>> scripts) {
  Scripts() = std::move(scripts);
  LastScriptedDialog() = nullptr;
  SetTimer(nullptr, 0, 10, RunScript);
}

inline void ClearScripts() {
  Scripts().clear();
  BusyDialogs().clear();
}

}  // namespace labels_test
