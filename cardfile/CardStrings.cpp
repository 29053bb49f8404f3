#include "cardfile/CardStrings.h"

#include <map>

namespace card {

std::string CardString(unsigned id) {
  // Stand-in until the resource library is linked: the same texts as resources/src/cardfile.txt.
  static const std::map<unsigned, std::string> texts = {
      {kStrUntitledName, "(Untitled)"},
      {kStrCardFileTag, "HVCRD3"},
      {kStrCardFileTagAlt, "HVCRD4"},
      {kStrCardFileTagV1, "HVCRD1"},
      {kStrCardFileTagV2, "HVCRD2"},
      {kStrTempPrefix, "hvc"},
      {kStrWorkingExtension, ".hcw"},
      {kStrCardfileExtension, ".hcf"},
      {kStrLineBreak, "\r\n"},
      {kStrBackupExtension, ".hcb"},
      {kStrVersion2Extension, ".hc2"},
      {kStrCardfileListFile, "cardset.dat"},
      {kStrOlderListFile, "cardset.old"},
      {kStrRecoveryListFile, "cardrecv.dat"},
      {kStrOpenListFile, "cardopen.dat"},
  };
  auto it = texts.find(id);
  return it == texts.end() ? std::string{} : it->second;
}

}  // namespace card
