// Registration of the field classes, and the notifications of changed settings and clock.
#include "platform/maker/ui/DateControls.h"
#include "platform/win/ControlImpl.h"

namespace hv {
LRESULT DateFieldProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DatePickerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TimeFieldProc(HWND, UINT, WPARAM, LPARAM);
LRESULT SpinEditProc(HWND, UINT, WPARAM, LPARAM);
}  // namespace hv

void RegisterDateControlClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  hv::EnsureApplication();
  struct Entry {
    LPCSTR name;
    WNDPROC proc;
  };
  const Entry entries[] = {{WC_DATEFIELD, hv::DateFieldProc}, {WC_DATEPICKER, hv::DatePickerProc},
                           {WC_TIMEFIELD, hv::TimeFieldProc}, {WC_LEADTIME, hv::TimeFieldProc},
                           {WC_SPINEDIT, hv::SpinEditProc}};
  for (const auto& e : entries) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = e.proc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = e.name;
    RegisterClassA(&wc);
  }
}

// Formats follow QLocale and the time library at every display; nothing is cached here.
void DateControlsSettingsChanged() {}
void DateControlsTimeChanged() {}
