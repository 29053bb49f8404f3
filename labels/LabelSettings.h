// The labels' options kept in the settings (section 8140) and how a dialog starts from them:
// label options read the first time a labels dialog opens in a run, envelope options the
// first time an envelope dialog opens; later dialogs keep what the job holds.
#pragma once

#include "labels/SheetGeometry.h"
#include "platform/sys/WinTypes.h"

namespace labels {

inline constexpr UINT kLabelSettingsSection = 8140;

struct LabelOptions {
  bool skipEmptyLines = true, skipEmptyCards = false;
  bool numberGroups = true, headingLetters = true, groupPerLetter = false;
  bool manualFeed = false;
  EnvelopePlacement envelope;       // landscape, feed position, offsets
  bool landscape = false;           // this dialog's orientation
  int startRow = 0, startColumn = 0;
  bool labelsRead = false, envelopesRead = false;  // once per program run
};

// `mode` 0 or 1 labels, 2 envelopes; `canRotate` the printer supports orientation.
void LoadLabelOptions(HINSTANCE resources, LabelOptions& o, int mode, bool canRotate, bool hasManualBin);
void SaveLabelOptions(HINSTANCE resources, const LabelOptions& o, int mode);
// The remembered card layout of the mode (keys 8141, 8143, 8142), made 0 when out of range.
int ReadSelectedCardLayout(HINSTANCE resources, int mode, int layoutCount);
void WriteSelectedCardLayout(HINSTANCE resources, int mode, int selected);

}  // namespace labels
