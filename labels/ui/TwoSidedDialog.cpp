/*
 * Shows the two-sided and binding options of the job's current label format and writes them back
 * on OK. The dialog keeps no state of its own: until OK the choices live in the buttons, and both
 * the picture and the OK branch read the arrangement from there through ChosenArrangement. Cancel
 * therefore has nothing to undo.
 */
#include "labels/ui/TwoSidedDialog.h"

#include "frame/Help.h"
#include "labels/ui/LabelPictures.h"
#include "labels/ui/LabelsDialog.h"
#include "platform/win/Dialogs.h"

namespace labels {
namespace {

constexpr int kSwapLeftRight = 600, kSwapTopBottom = 601, kBackReversed = 602;
constexpr int kArrangement0 = 603, kArrangement2 = 605, kBindingLabel = 606;

// Arrangement 2 is also the answer when no radio button is checked.
int ChosenArrangement(HWND dialog) {
  if (IsDlgButtonChecked(dialog, kArrangement0) == BST_CHECKED) return 0;
  if (IsDlgButtonChecked(dialog, kArrangement0 + 1) == BST_CHECKED) return 1;
  return 2;
}

}  // namespace

void DrawTwoSidedPicture(HWND dialog, const DRAWITEMSTRUCT& item) {
  // Changes of focus or selection alone don't alter the picture, so they are not drawn.
  if (item.itemAction != ODA_DRAWENTIRE) return;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  const int arrangement = ChosenArrangement(dialog);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Two blocks side by side with 4 units around and between them. For a 200 x 100 picture the
  // blocks are 94 x 92 and start 4 and 102 from the left.
  const int bw = w / 2 - 6, bh = h - 8;
  for (int j = 0; j < 2; ++j) {
    RECT block{r.left + 4 + j * (bw + 4), r.top + 4, r.left + 4 + j * (bw + 4) + bw, r.top + 4 + bh};
    HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, block.left, block.top, block.right, block.bottom);
    // The old brush goes back before the dots are drawn, so the shared device context leaves this
    // step unchanged.
    SelectObject(dc, old);
    DrawBinderDots(dc, block, j, 2, arrangement);
  }
}

INT_PTR CALLBACK LbDlg4Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelFormatRecord& f = CurrentLabelJob().current;
  switch (message) {
    case WM_INITDIALOG: {
      // On a one-sided format the three boxes are shown cleared and disabled, and OK then stores
      // them as off.
      const bool twoSided = f.twoSided != 0;
      CheckDlgButton(dialog, kSwapLeftRight, twoSided && f.swapLeftRight ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kSwapTopBottom, twoSided && f.swapTopBottom ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kBackReversed, twoSided && f.backReversed ? BST_CHECKED : BST_UNCHECKED);
      for (int id = kSwapLeftRight; id <= kBackReversed; ++id) EnableWindow(GetDlgItem(dialog, id), twoSided);
      // Binding applies to sheet types 2 and 4. Other types show arrangement 0, which OK also
      // stores.
      const bool binds = f.sheetType == 2 || f.sheetType == 4;
      int arrangement = binds ? f.binding : 0;
      // Arrangement 2 needs a back side, so a one-sided format falls back to 1.
      if (arrangement == 2 && !twoSided) arrangement = 1;
      for (int id = kArrangement0; id <= kBindingLabel; ++id) EnableWindow(GetDlgItem(dialog, id), binds);
      // Has to follow the loop, which enables arrangement 2 along with the rest.
      EnableWindow(GetDlgItem(dialog, kArrangement2), binds && twoSided);
      CheckRadioButton(dialog, kArrangement0, kArrangement2, kArrangement0 + arrangement);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= kArrangement0 && id <= kArrangement2) {
        // Checked before the repaint is requested, because the drawing reads the buttons.
        CheckRadioButton(dialog, kArrangement0, kArrangement2, id);
        InvalidateRect(GetDlgItem(dialog, kPicture), nullptr, TRUE);
        return TRUE;
      }
      if (id == IDOK) {
        f.binding = static_cast<std::uint8_t>(ChosenArrangement(dialog));
        f.swapLeftRight = IsDlgButtonChecked(dialog, kSwapLeftRight) == BST_CHECKED;
        f.swapTopBottom = IsDlgButtonChecked(dialog, kSwapTopBottom) == BST_CHECKED;
        f.backReversed = IsDlgButtonChecked(dialog, kBackReversed) == BST_CHECKED;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        frame::ShowHelpContext(162);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM:
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) DrawTwoSidedPicture(dialog, *item);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace labels
