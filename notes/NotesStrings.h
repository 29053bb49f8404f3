// Resource string ids that the notes file layer uses, and their loading.
#pragma once

#include <string>

#include "platform/sys/ResourceIds.h"

namespace notes {

enum NotesStringId : unsigned {
  kStrUntitledName = RID_STRING(17),  // "(Untitled)": the default set's base name in its parentheses
  kMsgOutOfMemory = RID_STRING(49),
  kMsgWriteFailed = RID_STRING(65),
  kStrRecentNotesFile = RID_STRING(939),
  kStrIndexTag = RID_STRING(1090),    // the first six bytes open every note index
  kMsgReadOnlySaveOwnName = RID_STRING(1635),
  kStrDefaultNotesFile = RID_STRING(2261),
  kStrTempPrefix = RID_STRING(2265),
  kStrDefaultFolderName = RID_STRING(2274),
  kExtOlderFolderList = RID_STRING(2321),
  kExtOlderTexts = RID_STRING(2322),
  kExtOlderIndex = RID_STRING(2323),
  kExtRichText = RID_STRING(2328),
  kExtPlainText = RID_STRING(2329),
  kExtFolderList = RID_STRING(2331),
  kExtWorkingFolderList = RID_STRING(2332),
  kExtIndex = RID_STRING(2333),
  kExtRecords = RID_STRING(2334),
  kExtWorkingRecords = RID_STRING(2335),
  kMsgCannotOpenNotes = RID_STRING(2413),     // %1: the name
  kMsgNotesDamaged = RID_STRING(2470),        // %1: the damaged file
  kMsgNotesPathTooLong = RID_STRING(2471),    // %1: the path
  kMsgWorkingRecordsPartlyDamaged = RID_STRING(2860),  // %1: the copy kept of the working records
  kMsgWorkingRecordsUnreadable = RID_STRING(2861),     // %1: the copy kept of the working records
};

std::string NotesString(unsigned id);

}  // namespace notes
