// The planner print command (13056): the dialog of the kind on its record, the pages printed
// only from OK, the settings saved only then, and the desk planners' printer in portrait with
// manual feed while their dialog is up.
#include <QFile>

#include "PlannerTestFixture.h"
#include "calendar/CalendarState.h"
#include "calendar/PlannerPageSettings.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/sys/Modules.h"
#include "print/PrintJob.h"

namespace {

class PlannerCommand : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    LoadLibraryA("pickfloa");
    path_ = home_.path().toStdString() + "/week.cal";
    Cal().file.settings.calendarPath = path_;
  }
  void TearDown() override {
    Cal().file.settings.calendarPath.clear();
    PlannerTest::TearDown();
  }
  bool SettingsWritten() const { return QFile::exists(QString::fromStdString(cal::PlannerIniPath(path_))); }
  std::string path_;
};

TEST_F(PlannerCommand, CancelPrintsAndSavesNothingAndOkPrintsTheDaysAndSaves) {
  PlannerPages().kinds[1] = Record(13015, 0, 0, 0);
  days_[Day(2026, 3, 10)] = print::planner::PlannerDay{};
  int bin = 0, orientation = 0;
  OnNextDialog([&](HWND d) {
    HDC ic = print::GetPrinterInfoDC();
    DeleteDC(ic);
    bin = hv::TestPrinterLogRef().lastMode.dmDefaultSource;
    orientation = hv::TestPrinterLogRef().lastMode.dmOrientation;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(PrintPlannerPages(main_, 13015), 0);
  EXPECT_EQ(hv::TestPrinterLogRef().startDocs, 0);
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(bin, DMBIN_MANUAL);
  EXPECT_EQ(orientation, DMORIENT_PORTRAIT);
  OnNextDialog([&](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(PrintPlannerPages(main_, 13015), 1);
  EXPECT_EQ(hv::TestPrinterLogRef().endDocs, 1);
  EXPECT_TRUE(SettingsWritten());
  // The record's fonts are back in their stored form.
  EXPECT_EQ(PlannerPages().kinds[1].fonts[0].lfHeight, 8);
}

}  // namespace
