// The named margin sets of the data folder: a damaged file is reported and empties the list.
#include <QDir>

#include "PrintTestFixture.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "print/planner/MarginSets.h"

namespace {

using namespace print::planner;

// The selection is 1, so a reset to -1 can be seen after a failed load.
MarginSets TwoSets() {
  MarginSets s;
  s.entries.push_back({"Wide", 0.5, 0.5, 0.75, 1.0});
  s.entries.push_back({"Narrow", 0.25, 0.25, 0.25, 0.25});
  s.selected = 1;
  return s;
}

class MarginSetFolder : public PrintTest {};

TEST_F(MarginSetFolder, ADamagedFileInTheDataFolderIsReportedAndEmptiesTheList) {
  const std::string folder = home_.path().toStdString() + "/data/";
  QDir().mkpath(QString::fromStdString(folder));
  card::SetCardDataFolder(folder);
  ASSERT_FALSE(MarginSetFilePath().empty());
  // The length is given because the bytes include zeros; without it the string would end after the
  // first byte.
  ASSERT_TRUE(sys::ReplaceFileAtomically(MarginSetFilePath(), std::string("\x05\x00\x00\x00", 4)));
  // The list is filled beforehand, so finding it empty proves that the failed load cleared it.
  SharedMarginSets() = TwoSets();
  hv::test::ClearMessageBoxes();
  EXPECT_EQ(LoadMarginSets(), 0);
  EXPECT_TRUE(SharedMarginSets().entries.empty());
  EXPECT_EQ(SharedMarginSets().selected, -1);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(".damaged"), std::string::npos);
  SharedMarginSets() = TwoSets();
  EXPECT_EQ(SaveMarginSets(), 1);
  // Emptying the list in memory means the two entries found next can come just from the saved
  // file.
  SharedMarginSets() = MarginSets{};
  EXPECT_EQ(LoadMarginSets(), 1);
  EXPECT_EQ(SharedMarginSets().entries.size(), 2u);
  // The data folder setting outlives the test, so it is reset here.
  card::SetCardDataFolder("");
}

}  // namespace
