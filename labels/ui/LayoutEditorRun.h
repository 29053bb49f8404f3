// Editing a card layout or an envelope design from the labels dialog: the layout library's
// editor on a block built from the job, then the edit stored back into the job's layouts (the
// same name changes the selected layout, a new name adds a copy), or dropped.
#pragma once

#include "labels/ui/LabelsDialog.h"
#include "platform/win/Windows.h"

namespace labels {

inline constexpr UINT kEditorSnapKey = 8144, kEditorRulersKey = 8145;
inline constexpr int kTooManyCardLayouts = 9063, kTooManyDesigns = 9060;

// `envelopeDesign` edits the selected envelope design (list 501), else the selected card
// layout (list 502). 1 when an edit was stored in the job.
int RunLayoutEditor(HWND dialog, LabelJob& job, bool envelopeDesign);

// The size the card layout is drawn at: the label's, or in envelope mode the selected design's
// addressee box (the default design's when it has none).
SizeInches CardLayoutSize(const LabelJob& job);
// The selected envelope design's addressee box, else the default design's 2.5 x 1.75 inches.
SizeInches AddresseeBoxSize(const LabelJob& job);

}  // namespace labels
