/*
 * Prints labels, envelopes or the address list from the card views after a dialog, using a scratch
 * file that serves one command.
 */
#include "frame/LabelCommand.h"

#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "labels/ui/LabelServices.h"
#include "labels/ui/LabelsDialog.h"
#include "platform/sys/ResourceIds.h"

namespace frame {

int RunLabelCommand(UINT command) {
  if (command < 107 || command > 109) return 0;
  if (!IsCardfileView(CurrentViewId())) return 1;
  if (!Neighbours().getCardCommandState().holdsCards) {
    MessageBeep(0);  // only the empty placeholder card: nothing to print
    return 1;
  }
  // The card is committed first, and a refused commit keeps the scratch file from being opened. A
  // dialog result of 0 skips the printing.
  if (Neighbours().commitCurrentCard() && labels::OpenLabelScratchFile()) {
    if (RunModalDialogParam(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(3000)), Frame().mainWindow,
                            labels::LbDlg1Proc, static_cast<LPARAM>(command))) {
      labels::PrintLabelsOrEnvelopes();
      RedrawCurrentCard();
    }
  }
  labels::CloseLabelScratchFile();
  return 1;
}

}  // namespace frame
