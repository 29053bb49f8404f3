/*
 * Moves the label and envelope options between the settings and LabelOptions as integers: flags
 * become 0 or 1, offsets hundredths. Loading reads the stored group of labels or envelopes once,
 * guarded by its own flag, while orientation and start position are set afresh on every call.
 * Saving writes just the keys of the given mode.
 */
#include "labels/LabelSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/maker/IntlSettings.h"

namespace labels {
namespace {

int Read(HINSTANCE r, UINT key, int def) { return IntlReadIntSetting(r, kLabelSettingsSection, key, def); }
void Write(HINSTANCE r, UINT key, int value) { IntlWriteIntSetting(r, kLabelSettingsSection, key, value); }
UINT LayoutKey(int mode) { return mode == 2 ? 8142 : mode == 1 ? 8143 : 8141; }

}  // namespace

void LoadLabelOptions(HINSTANCE r, LabelOptions& o, int mode, bool canRotate, bool hasManualBin) {
  if (mode != 2 && !o.labelsRead) {
    o.skipEmptyLines = Read(r, 8151, 1) != 0;
    o.skipEmptyCards = Read(r, 8152, 0) != 0;
    o.numberGroups = Read(r, 8154, 1) != 0;
    o.headingLetters = Read(r, 8155, 1) != 0;
    // A group per letter starts each letter in a new block, which on a one-block sheet is a new
    // page: a user who has not asked for it gets full sheets.
    o.groupPerLetter = Read(r, 8156, 0) != 0;
    o.labelsRead = true;
  }
  if (mode == 2 && !o.envelopesRead) {
    o.envelope.feedPosition = std::clamp(Read(r, 8147, 1), 0, 2);
    o.envelope.horizontalOffset = Read(r, 8149, 0) * 0.01;
    o.envelope.verticalOffset = Read(r, 8150, 0) * 0.01;
    // Until a choice has been stored, manual feed is on just when there is a manual bin.
    o.manualFeed = Read(r, 8153, hasManualBin ? 1 : 0) != 0;
    o.envelopesRead = true;
  }
  // The start position is not among the saved keys, so each dialog begins at the first label.
  o.startRow = o.startColumn = 0;
  // Without rotation support the stored value is not even read; with it, envelopes default to
  // landscape and labels to portrait.
  o.landscape = canRotate && Read(r, mode == 2 ? 8146 : 8148, mode == 2 ? 1 : 0) != 0;
  o.envelope.landscape = o.landscape;
}

void SaveLabelOptions(HINSTANCE r, const LabelOptions& o, int mode) {
  if (mode == 2) {
    Write(r, 8146, o.landscape);
    Write(r, 8147, o.envelope.feedPosition);
    // Rounded because 0.29 * 100 comes out just under 29, which a plain cast would store as 28.
    Write(r, 8149, static_cast<int>(std::lround(o.envelope.horizontalOffset * 100)));
    Write(r, 8150, static_cast<int>(std::lround(o.envelope.verticalOffset * 100)));
    Write(r, 8153, o.manualFeed);
  } else {
    Write(r, 8148, o.landscape);
    Write(r, 8151, o.skipEmptyLines);
    Write(r, 8152, o.skipEmptyCards);
    Write(r, 8154, o.numberGroups);
    Write(r, 8155, o.headingLetters);
    Write(r, 8156, o.groupPerLetter);
  }
}

int ReadSelectedCardLayout(HINSTANCE r, int mode, int layoutCount) {
  const int v = Read(r, LayoutKey(mode), 0);
  return v < 0 || v >= layoutCount ? 0 : v;
}

// No selection (255) is stored as -1, which ReadSelectedCardLayout turns into 0.
void WriteSelectedCardLayout(HINSTANCE r, int mode, int selected) { Write(r, LayoutKey(mode), selected == 255 ? -1 : selected); }

}  // namespace labels
