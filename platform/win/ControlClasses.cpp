// Registration of the dialog class and the control classes, done once before the first window
// of one of those classes is made.
#include "platform/win/ControlImpl.h"
#include "platform/win/DialogImpl.h"
#include "platform/win/RichEdit.h"

namespace hv {

// Registers the dialog class and the window classes of the controls, once per process, on the
// first call of RegisterControlClasses. Register gives the control classes listed here the same
// styles, and each its own procedure, background and cursor.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT RichEditProc(HWND, UINT, WPARAM, LPARAM);
void RegisterCommonControlClasses();

namespace {

// A negative background leaves the class without a brush. CS_GLOBALCLASS makes the class available
// to every module, whichever instance creates the window.
void Register(LPCSTR name, WNDPROC proc, int background, LPCSTR cursor = IDC_ARROW) {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background >= 0 ? GetSysColorBrush(background) : nullptr;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

void RegisterControlClasses() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a call that comes back here during registration returns at once.
  done = true;
  EnsureApplication();
  RegisterDialogClass();
  Register(WC_BUTTON, ButtonProc, COLOR_BTNFACE);
  Register(WC_STATIC, StaticProc, COLOR_BTNFACE);
  Register(WC_EDIT, EditProc, COLOR_WINDOW, IDC_IBEAM);
  Register(WC_LISTBOX, ListBoxProc, COLOR_WINDOW);
  Register(WC_COMBOBOX, ComboBoxProc, COLOR_WINDOW);
  Register(WC_SCROLLBAR, ScrollBarProc, COLOR_SCROLLBAR);
  // Both rich edit class names share one procedure.
  Register(RICHEDIT_CLASSA, RichEditProc, COLOR_WINDOW, IDC_IBEAM);
  Register(RICHEDIT_CLASS10A, RichEditProc, COLOR_WINDOW, IDC_IBEAM);
  RegisterCommonControlClasses();
}

}  // namespace hv
