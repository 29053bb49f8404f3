/*
 * Keeps one scratch file and one pending run for the whole program; printing opens the scratch
 * file if needed, gives up when that fails, and otherwise leaves an emptied run behind.
 */
#include "labels/ui/LabelServices.h"

#include "frame/FrameState.h"

namespace labels {

LabelScratchFile& ScratchFile() {
  static LabelScratchFile file;
  return file;
}

int OpenLabelScratchFile() { return ScratchFile().Open() ? 1 : 0; }
void CloseLabelScratchFile() { ScratchFile().Close(); }

LabelRunSetup& PendingLabelRun() {
  static LabelRunSetup run;
  return run;
}

void PrintLabelsOrEnvelopes() {
  LabelScratchFile& scratch = ScratchFile();
  if (!scratch.IsOpen() && !scratch.Open()) return;
  PrintLabelsOrEnvelopes(frame::Frame().mainWindow, PendingLabelRun(), scratch);
  PendingLabelRun() = LabelRunSetup{};
}

}  // namespace labels
