/*
 * Checks how the options for label printing come out of the stored settings. Each test writes
 * settings by number into the label section, loads them for a family (0, 1 or 2) and looks at the
 * result. The fixture first points the user folders into a temporary folder and loads the resource
 * library that the setting calls are given.
 */
#include "labels/LabelSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "tests/labels/LabelsTestSupport.h"
#include "tests/support/UserFolders.h"

namespace {

using namespace labels;

class LabelsSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    halvern_test::PointUserFoldersInto(dir_.Path());
    setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    res_ = LoadLibraryA("uitext.dll");
    ASSERT_NE(res_, nullptr) << "the resource library is missing";
  }
  labels_test::TempFolder dir_;
  HINSTANCE res_ = nullptr;
};

TEST_F(LabelsSettings, APrinterThatCannotRotatePrintsPortraitWhateverIsStored) {
  IntlWriteIntSetting(res_, kLabelSettingsSection, 8148, 1);
  IntlWriteIntSetting(res_, kLabelSettingsSection, 8146, 1);
  LabelOptions o;
  // The fourth argument tells whether the printer can rotate; without it the result is portrait
  // for either family tried here.
  LoadLabelOptions(res_, o, 0, false, false);
  EXPECT_FALSE(o.landscape);
  LoadLabelOptions(res_, o, 2, false, true);
  EXPECT_FALSE(o.landscape);
  // The same object turns to landscape now, so the forced portrait did not replace the stored
  // choice.
  LoadLabelOptions(res_, o, 0, true, false);
  EXPECT_TRUE(o.landscape);
}

TEST_F(LabelsSettings, OptionsAreReadOncePerRunAndTheStartIsResetAtEveryDialog) {
  IntlWriteIntSetting(res_, kLabelSettingsSection, 8152, 1);
  IntlWriteIntSetting(res_, kLabelSettingsSection, 8147, 2);
  // Stored in hundredths: 25 is read back as 0.25.
  IntlWriteIntSetting(res_, kLabelSettingsSection, 8149, 25);
  LabelOptions o;
  LoadLabelOptions(res_, o, 0, true, true);
  EXPECT_TRUE(o.skipEmptyCards);
  o.skipEmptyCards = false;  // changed in the option dialog, not yet stored
  // Unlike skipEmptyCards, this change must not outlive the next load.
  o.startRow = 3;
  LoadLabelOptions(res_, o, 1, true, true);
  EXPECT_FALSE(o.skipEmptyCards) << "the job's values stay for later dialogs";
  EXPECT_EQ(o.startRow, 0);
  // The first envelope dialog still reads the stored envelope options.
  LoadLabelOptions(res_, o, 2, true, true);
  EXPECT_EQ(o.envelope.feedPosition, 2);
  EXPECT_DOUBLE_EQ(o.envelope.horizontalOffset, 0.25);
  EXPECT_TRUE(o.manualFeed) << "manual feed defaults on with a manual bin";
}

TEST_F(LabelsSettings, EachFamilyRemembersItsOwnCardLayout) {
  WriteSelectedCardLayout(res_, 0, 2);
  WriteSelectedCardLayout(res_, 1, 1);
  WriteSelectedCardLayout(res_, 2, 255);
  EXPECT_EQ(ReadSelectedCardLayout(res_, 0, 3), 2);
  EXPECT_EQ(ReadSelectedCardLayout(res_, 1, 3), 1);
  EXPECT_EQ(ReadSelectedCardLayout(res_, 2, 3), 0) << "none is stored as -1 and read as the first";
  // The last argument is the number of layouts: the stored 2 is valid among three, but among two
  // only 0 and 1 are.
  EXPECT_EQ(ReadSelectedCardLayout(res_, 0, 2), 0) << "out of range gives the first";
}

}  // namespace
