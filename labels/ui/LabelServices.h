// What the card file's commands use of labels and envelopes: the run's scratch file, the
// labels dialog (the command 107-109 as its parameter), the print run after it, and the card's
// envelope layout commands.
#pragma once

#include "labels/ui/LabelPrintRun.h"
#include "platform/win/Windows.h"

namespace labels {

// The scratch file of the label command; 0 when it cannot be opened.
int OpenLabelScratchFile();
void CloseLabelScratchFile();
LabelScratchFile& ScratchFile();

// The run the labels dialog leaves after OK; PrintLabelsOrEnvelopes prints it.
LabelRunSetup& PendingLabelRun();
void PrintLabelsOrEnvelopes();

// The labels dialog (LabelsDialog.cpp), the address commands and the envelope layout command
// (CardAddressCommands.cpp).
INT_PTR CALLBACK LbDlg1Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int EditCardEnvelopeLayout(HWND window);
int CopyCardAddress();
int EnvelopeLayoutElementCount();

}  // namespace labels
