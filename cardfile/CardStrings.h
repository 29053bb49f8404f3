// Resource string ids that the card file layer uses, and their loading.
#pragma once

#include <string>

#include "platform/sys/ResourceIds.h"

namespace card {

enum CardStringId : unsigned {
  kStrUntitledName = RID_STRING(17),        // "(Untitled)": the untitled cardfile's name in its parentheses
  kMsgOutOfMemory = RID_STRING(49),
  kMsgWriteFailed = RID_STRING(65),
  kMsgCannotCreate = RID_STRING(66),
  kMsgFieldNamesWriteFailed = RID_STRING(80),
  kMsgWorkingFileOpen = RID_STRING(81),
  kMsgNotCardFile = RID_STRING(96),
  kMsgCardFilesOpen = RID_STRING(193),
  kMsgTooManyCards = RID_STRING(496),
  kMsgRecoverQuestion = RID_STRING(1288),
  kMsgReadOnlyCardfile = RID_STRING(1635),
  kMsgSaveChanges = RID_STRING(19),
  kStrBookClass = RID_STRING(2106),
  kStrSliderClass = RID_STRING(2107),
  kStrCardAreaClass = RID_STRING(2108),
  kStrIndexListClass = RID_STRING(2109),
  kStrCardCountFormat = RID_STRING(2116),
  kStrNoCards = RID_STRING(2119),
  kStrCardsWord = RID_STRING(2141),
  kMsgOpenModifiedAgain = RID_STRING(2704),
  kMsgCardfileMissing = RID_STRING(2740),
  kMsgPasteFailed = RID_STRING(1016),
  kMsgLookupNotFound = RID_STRING(100),  // %1: the look-up text in double quotes
  kMsgLookupNoCards = RID_STRING(1427),
  kMsgSearchTextNotFound = RID_STRING(97),  // %1: the search text in double quotes
  kMsgFindWrapForward = RID_STRING(1630),
  kMsgFindWrapBackward = RID_STRING(1631),
  kMsgOverwriteUnrecoveredChanges = RID_STRING(2741),  // %1: the working file  // %1: the path of the cardfile that was not found
  kStrCardFileTag = RID_STRING(1090),
  kStrCardFileTagAlt = RID_STRING(1091),
  kStrCardFileTagV1 = RID_STRING(1099),
  kStrCardFileTagV2 = RID_STRING(1100),
  kStrTempPrefix = RID_STRING(1320),
  kStrWorkingExtension = RID_STRING(1321),
  kStrCardfileExtension = RID_STRING(1322),
  kStrLineBreak = RID_STRING(1328),
  kStrBackupExtension = RID_STRING(1330),
  kStrVersion2Extension = RID_STRING(1331),
  kSettingSectionCardfile = RID_STRING(1349),
  kSettingKeyCardfileList = RID_STRING(1352),
  kSettingKeyLabelWidth = RID_STRING(1354),
  kMsgDiskSpaceForRewrite = RID_STRING(1436),
  kMsgConvertFailed = RID_STRING(1650),
  kStrReorderingFields = RID_STRING(1651),
  kStrWritingCards = RID_STRING(1652),
  kStrCardfileListFile = RID_STRING(2701),
  kMsgListWriteFailed = RID_STRING(2702),
  kMsgNeedNoUntitled = RID_STRING(2703),
  kMsgListOpenFailed = RID_STRING(2706),
  kStrOlderListFile = RID_STRING(2712),
  kStrRecoveryListFile = RID_STRING(2713),
  kStrOpenListFile = RID_STRING(2716),
  // Messages of this layer that stand beside the ones above.
  kMsgCardFileDamaged = RID_STRING(2730),
  kMsgWorkingFileDamaged = RID_STRING(2731),
  kMsgSetFull = RID_STRING(2732),
  kMsgWorkingFilePartlyDamaged = RID_STRING(2733),  // %1: the kept copy of the working file
  kMsgWorkingFileUnreadable = RID_STRING(2734),     // %1: the kept copy of the working file
  kMsgWorkingFileStale = RID_STRING(2735),          // %1: where the working file was put aside
  kMsgRecoveryListWriteFailed = RID_STRING(2736),
  kMsgFieldNamesUnreadable = RID_STRING(2737),
  kMsgWorkingFileNotKeptAside = RID_STRING(2738),      // %1: the working file, left as it was
  kMsgOpenedReadOnlyToKeepChanges = RID_STRING(2739),  // %1: the working file, left as it was
  kMsgOnlyConversionBackup = RID_STRING(2743),         // %1: the backup of the cardfile's older contents
  kStrPhoneticAffixes = RID_STRING(15420),
};

// The resource library (null when it is missing) and the text of one of its strings ("" then).
HINSTANCE CardResources();
std::string CardString(unsigned id);

}  // namespace card
