// The custom sheet's test page: the frame of the page (when the sheet has margins), of every
// block and of every label, placed exactly as printing places the labels.
#pragma once

#include "labels/LayoutRecords.h"

namespace labels {

// One page on the chosen printer; 1 when the page ended well.
int PrintTestSheet(const LabelFormatRecord& format, bool landscape);

}  // namespace labels
