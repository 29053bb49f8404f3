/*
 * Shows a priority code as two groups of radio buttons and packs the choice back into the code.
 * The dialog works on a copy that the runner owns and passes by address, and the caller's value is
 * written only after OK.
 */
#include "panes/ui/PriorityDialog.h"

#include "panes/ui/DialogHelpers.h"
#include "platform/sys/ResourceIds.h"

namespace panes_ui {
namespace {

constexpr int kLetterA = 1010;
constexpr int kNumber1 = 1013;

// Needs consecutive control numbers. With nothing checked it answers 1, so the packed code stays
// in range.
int FirstChecked(HWND dialog, int first, int count) {
  for (int i = 0; i < count; ++i)
    if (Checked(dialog, first + i)) return i + 1;
  return 1;
}

}  // namespace

INT_PTR CALLBACK PriorityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      const std::uint32_t code = *reinterpret_cast<std::uint32_t*>(lParam);
      int letter = static_cast<int>(code & 0xFFFF);
      int number = static_cast<int>(code >> 16);
      // Each half is corrected by itself. 0x00030002 checks letter 2 (control 1011) and number 3
      // (control 1015); 0 checks the first of both, so OK then yields 0x00010001.
      if (letter < 1 || letter > 3) letter = 1;
      if (number < 1 || number > 6) number = 1;
      Check(dialog, kLetterA + letter - 1, true);
      Check(dialog, kNumber1 + number - 1, true);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* code = reinterpret_cast<std::uint32_t*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
        *code = static_cast<std::uint32_t>(FirstChecked(dialog, kNumber1, 6)) << 16 |
                static_cast<std::uint32_t>(FirstChecked(dialog, kLetterA, 3));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

int RunPriorityDialog(HWND owner, std::uint32_t* code) {
  if (!code) return 0;
  std::uint32_t work = *code;
  if (RunPaneDialog(RID_DIALOG(1504), owner, PriorityDlgProc, reinterpret_cast<LPARAM>(&work)) != IDOK) return 0;
  *code = work;
  return 1;
}

}  // namespace panes_ui
