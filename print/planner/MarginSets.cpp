#include "print/planner/MarginSets.h"

#include "cardfile/WorkingFile.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/ResourceIds.h"

namespace print::planner {

MarginSets& SharedMarginSets() {
  static MarginSets sets;
  return sets;
}

namespace {
// True while the sets in memory hold changes that the file could not take.
bool& UnsavedMarginSets() {
  static bool unsaved = false;
  return unsaved;
}
}  // namespace

std::string MarginSetFilePath() { return card::DataFolderFilePath(kMarginSetFileName); }

int LoadMarginSets() {
  // The file holds older sets than the ones the user made and could not save: those stay.
  if (UnsavedMarginSets()) return 0;
  std::string aside;
  MarginSets read;
  switch (LoadMarginSetsFrom(MarginSetFilePath(), read, &aside)) {
    case MarginSetRead::Missing: {
      // Before the user made any: one set of half an inch all round, chosen.
      MarginSets first;
      first.entries.push_back(MarginSetEntry{frame::LoadText(RID_STRING(14130), 64), 0.5, 0.5, 0.5, 0.5});
      first.selected = 0;
      SharedMarginSets() = std::move(first);
      return 1;
    }
    case MarginSetRead::Read: SharedMarginSets() = std::move(read); return 1;
    case MarginSetRead::Damaged:
      SharedMarginSets() = MarginSets{};
      frame::ShowMessageFromTable(RID_STRING(14126), aside.empty() ? MarginSetFilePath().c_str() : aside.c_str(),
                                  MB_ICONWARNING | MB_OK);
      return 0;
  }
  return 0;
}

int SaveMarginSets() {
  if (SaveMarginSetsTo(MarginSetFilePath(), SharedMarginSets())) {
    UnsavedMarginSets() = false;
    return 1;
  }
  // Kept in memory for the run and written again at the next save; the user is told.
  UnsavedMarginSets() = true;
  frame::ShowMessageFromTable(RID_STRING(14129), MarginSetFilePath().c_str(), MB_ICONWARNING | MB_OK);
  return 0;
}

}  // namespace print::planner
