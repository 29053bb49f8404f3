#include "print/planner/MarginSets.h"

#include "cardfile/WorkingFile.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/ResourceIds.h"

namespace print::planner {

MarginSets& SharedMarginSets() {
  static MarginSets sets;
  return sets;
}

std::string MarginSetFilePath() { return card::DataFolderFilePath(kMarginSetFileName); }

int LoadMarginSets() {
  std::string aside;
  MarginSets read;
  switch (LoadMarginSetsFrom(MarginSetFilePath(), read, &aside)) {
    case MarginSetRead::Missing: return 0;
    case MarginSetRead::Read: SharedMarginSets() = std::move(read); return 1;
    case MarginSetRead::Damaged:
      SharedMarginSets() = MarginSets{};
      frame::ShowMessageFromTable(RID_STRING(14126), aside.empty() ? MarginSetFilePath().c_str() : aside.c_str(),
                                  MB_ICONWARNING | MB_OK);
      return 0;
  }
  return 0;
}

int SaveMarginSets() { return SaveMarginSetsTo(MarginSetFilePath(), SharedMarginSets()) ? 1 : 0; }

}  // namespace print::planner
