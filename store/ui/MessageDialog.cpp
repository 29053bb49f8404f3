/*
 * Fills a four-button dialog whose template belongs to its opener: the first message switches the
 * buttons on or off by a bit mask and sets the two texts, and a later button press ends the dialog
 * with a number from 1 to 4.
 */
#include "store/ui/MessageDialog.h"

#include <cstring>
#include <string>

namespace {

constexpr int kFirstButton = 2001;
constexpr int kTextControl = 2005;
constexpr int kText2Control = 2006;

// The texts are fixed-size fields: a text that fills its field has no terminator.
void SetBoundedText(HWND dialog, int id, const char* text, std::size_t room) {
  SetDlgItemTextA(dialog, id, std::string(text, strnlen(text, room)).c_str());
}

}  // namespace

INT_PTR CALLBACK MSGDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* params = reinterpret_cast<const store::MessageDialogParams*>(lParam);
      if (params) {
        // A button the template leaves out is skipped. A mask of 5 (binary 0101) enables 2001 and
        // 2003 and greys 2002 and 2004.
        for (int i = 0; i < 4; ++i)
          if (HWND button = GetDlgItem(dialog, kFirstButton + i))
            EnableWindow(button, (params->buttonMask >> i) & 1 ? TRUE : FALSE);
        SetBoundedText(dialog, kTextControl, params->text, sizeof params->text);
        SetBoundedText(dialog, kText2Control, params->text2, sizeof params->text2);
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 2001: EndDialog(dialog, 1); return TRUE;
        case 2002: EndDialog(dialog, 2); return TRUE;
        case 2003: EndDialog(dialog, 3); return TRUE;
        case 2004:
        case IDCANCEL: EndDialog(dialog, 4); return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}
