// Resource string ids of the card features: field names, queries, text import and export.
#pragma once

#include "platform/sys/ResourceIds.h"

namespace card {

enum CardFeatureStringId : unsigned {
  kStrQueryTokens = RID_STRING(1065),      // the operators' tokens, comma-separated, by code
  kStrQueryWords = RID_STRING(453),        // the same tokens as words (code = position)
  kStrRangeSeparators = RID_STRING(454),   // what separates the bounds of "between"
  kStrBlankMarker = RID_STRING(1326),      // stands for an empty field in a query
  kStrAllFields = RID_STRING(1078),        // the all-fields entry of the field lists
  kStrNameForbidden = RID_STRING(1334),    // characters a field name must not hold
  // Text import and export.
  kStrNoteColumn = RID_STRING(24100),      // the heading of the note's column
  kStrFreeTextColumn = RID_STRING(24101),  // the heading of the lines after the fields
  kStrFieldNumbered = RID_STRING(24102),   // "Field %d": a column without a heading
  kMsgImportInvalidBytes = RID_STRING(24110),   // %1: line
  kMsgImportNul = RID_STRING(24111),
  kMsgImportUnterminated = RID_STRING(24112),   // %1: line, %2: column
  kMsgImportAfterQuote = RID_STRING(24113),
  kMsgImportTooManyRows = RID_STRING(24114),
  kMsgImportTooManyColumns = RID_STRING(24115),
  kMsgImportNothing = RID_STRING(24116),
  kMsgImportTooLong = RID_STRING(24117),        // %1: the lines
  kMsgImportPathOpen = RID_STRING(24118),
  kMsgExportNotSjis = RID_STRING(24119),        // %1: the card's index line
};

}  // namespace card
