// The print core's shared information context: one per printer, made again when the held printer
// or its settings change (the old one freed), and freed at exit.
#include "PrintTestFixture.h"
#include "platform/win/CommDlg.h"

namespace {

class PrintSharedInfo : public PrintTest {
 protected:
  void TearDown() override {
    print::ReleaseSharedPrinterInfoDC();
    PrintTest::TearDown();
  }
  void ChooseInSetup(const std::string& name) {
    OnNextDialog([name](HWND dialog) {
      HWND combo = GetDlgItem(dialog, cmb1);
      SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    print::ChoosePrinter(main_);
  }
};

TEST_F(PrintSharedInfo, OneContextServesEveryCallUntilThePrinterChangesAndTheOldOneIsFreed) {
  HDC first = print::SharedPrinterInfoDC();
  ASSERT_TRUE(first);
  EXPECT_EQ(GetDeviceCaps(first, LOGPIXELSX), 300);  // the test printer, the desktop's default
  for (int i = 0; i < 5; ++i) EXPECT_EQ(print::SharedPrinterInfoDC(), first);
  ChooseInSetup(hv::kPdfPrinterName);
  HDC pdf = print::SharedPrinterInfoDC();
  ASSERT_TRUE(pdf);
  EXPECT_EQ(GetDeviceCaps(pdf, LOGPIXELSX), 600);
  EXPECT_EQ(GetObjectType(first), 0u) << "the first printer's context is freed";
  EXPECT_EQ(print::SharedPrinterInfoDC(), pdf);
  // The saved printer around a calendar print dialog changes the settings, and back.
  print::SaveRestorePrinter(0);
  HDC manual = print::SharedPrinterInfoDC();
  EXPECT_EQ(GetObjectType(pdf), 0u);
  print::SaveRestorePrinter(1);
  EXPECT_NE(print::SharedPrinterInfoDC(), nullptr);
  EXPECT_EQ(GetObjectType(manual), 0u);
}

TEST_F(PrintSharedInfo, ReleasingAtExitFreesTheContextAndALaterCallMakesANewOne) {
  HDC dc = print::SharedPrinterInfoDC();
  ASSERT_TRUE(dc);
  print::ReleaseSharedPrinterInfoDC();
  EXPECT_EQ(GetObjectType(dc), 0u);
  print::ReleaseSharedPrinterInfoDC();  // twice is harmless
  HDC again = print::SharedPrinterInfoDC();
  ASSERT_TRUE(again);
  EXPECT_EQ(GetObjectType(again), static_cast<DWORD>(OBJ_DC));
}

}  // namespace
