// Resource string ids of the notebook's exchange tools: older notebooks, merging and copying
// notes, imports, exports, mail and the card-field merge.
#pragma once

#include "notes/NotesStrings.h"

namespace notes {

enum NotesToolStringId : unsigned {
  kMsgNoSuchFile = RID_STRING(97),                 // %1 was not found.
  kStrImportFilter = RID_STRING(2327),
  kStrOldPieceSuffix = RID_STRING(2347),           // %1: the piece number
  kQuestionReplaceOldFiles = RID_STRING(2382),
  kMsgMergeIntoUntitled = RID_STRING(626),
  kMsgMergeIntoItself = RID_STRING(2349),
  kStrMergeTitle = RID_STRING(2344),
  kMsgMergeNoSpace = RID_STRING(1436),
  kMsgImportMissing = RID_STRING(2343),
  kStrPageLabel = RID_STRING(2266),
  kStrExportSeparator = RID_STRING(1328),
  kStrEmailFieldName = RID_STRING(2980),
  kStrRecipientFormat = RID_STRING(2407),
  kStrMessengerTitle = RID_STRING(50024),
  kStrMessengerValue = RID_STRING(50025),
  kStrMessengerKey = RID_STRING(50043),
  kStrSaveBodyTitle = RID_STRING(50088),
  kStrMergeToday = RID_STRING(2317),
  kStrMergeNow = RID_STRING(2318),
  kStrMergeSetting1 = RID_STRING(2319),
  kStrMergeSetting2 = RID_STRING(2320),
  kStrMergeLogTag = RID_STRING(2305),
  kStrMergeLogFolder = RID_STRING(2325),
  kQuestionFillAllMode = RID_STRING(2282),
  kQuestionSkipAllMode = RID_STRING(2283),
  kQuestionFillAllValue = RID_STRING(2284),
  kStrTemplateLastPath = RID_STRING(2403),          // setting names
  kStrTemplateAsk = RID_STRING(2404),
  kStrTemplatePattern = RID_STRING(2405),
  kStrTemplateCaret = RID_STRING(2409),
  kStrNewTemplateName = RID_STRING(2416),           // a template made from a note without subject
  // Messages of these tools beside the ones above.
  kMsgImportFailed = RID_STRING(2560),             // %1: the file, %2: the reason
  kStrImportNulByte = RID_STRING(2561),
  kStrImportTooLong = RID_STRING(2562),
  kStrImportNotRtf = RID_STRING(2563),
  kStrImportRtfCut = RID_STRING(2564),
  kStrImportUnreadable = RID_STRING(2565),
  kMsgMailAddressLeftOut = RID_STRING(2566),       // %1: the addresses left out
  kMsgMailTooLong = RID_STRING(2567),
  kMsgMergeDamaged = RID_STRING(2568),             // %1: the damaged file
  kMsgMailNoOpener = RID_STRING(2569),
};

}  // namespace notes
