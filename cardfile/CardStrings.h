// Resource string ids that the card file layer uses, and their loading.
#pragma once

#include <string>

namespace card {

enum CardStringId : unsigned {
  kStrUntitledName = 17,        // "(Untitled)": the untitled cardfile's name in its parentheses
  kMsgOutOfMemory = 49,
  kMsgWriteFailed = 65,
  kMsgCannotCreate = 66,
  kMsgFieldNamesWriteFailed = 80,
  kMsgWorkingFileOpen = 81,
  kMsgNotCardFile = 96,
  kMsgCardFilesOpen = 193,
  kMsgTooManyCards = 496,
  kMsgRecoverQuestion = 1288,
  kStrCardFileTag = 1090,
  kStrCardFileTagAlt = 1091,
  kStrCardFileTagV1 = 1099,
  kStrCardFileTagV2 = 1100,
  kStrTempPrefix = 1320,
  kStrWorkingExtension = 1321,
  kStrCardfileExtension = 1322,
  kStrLineBreak = 1328,
  kStrBackupExtension = 1330,
  kStrVersion2Extension = 1331,
  kSettingSectionCardfile = 1349,
  kSettingKeyCardfileList = 1352,
  kMsgDiskSpaceForRewrite = 1436,
  kMsgConvertFailed = 1650,
  kStrReorderingFields = 1651,
  kStrWritingCards = 1652,
  kStrCardfileListFile = 2701,
  kMsgListWriteFailed = 2702,
  kMsgNeedNoUntitled = 2703,
  kMsgListOpenFailed = 2706,
  kStrOlderListFile = 2712,
  kStrRecoveryListFile = 2713,
  kStrOpenListFile = 2716,
  // Messages of this layer that stand beside the ones above.
  kMsgCardFileDamaged = 2730,
  kMsgWorkingFileDamaged = 2731,
  kMsgSetFull = 2732,
};

// The text of a resource string of the card file layer.
std::string CardString(unsigned id);

}  // namespace card
