// Placeholders for the labels dialogs and the card's envelope layout commands, until those
// dialogs are built: no dialog runs, nothing is chosen, nothing changes.
#include "labels/ui/LabelServices.h"

namespace labels {

INT_PTR CALLBACK LbDlg1Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
int EditCardEnvelopeLayout(HWND) { return 0; }
int CopyCardAddress() { return 0; }
int EnvelopeLayoutElementCount() { return 0; }

}  // namespace labels
