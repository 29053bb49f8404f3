// The print font box: elements listed with their fonts, sizes checked, Apply writing at once,
// and element names kept whole.
#include <cstring>

#include "PrintTestFixture.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintFonts.h"

namespace {

class PrintFonts : public PrintTest {};

std::string Entry(HWND dialog, int i) {
  char buf[300] = {};
  SendDlgItemMessageA(dialog, 1120, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

void Apply(HWND dialog, const char* size) {
  SetDlgItemTextA(dialog, 1138, size);
  SendMessageA(dialog, WM_COMMAND, 1026, 0);
  hv::test::PumpUntilIdle();  // the warning is posted
}

TEST_F(PrintFonts, SizesOutsideFourTo127AreRefusedAndApplyLastsAfterCancel) {
  LOGFONTA fonts[3]{};
  for (LOGFONTA& lf : fonts) {
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    lf.lfHeight = -16;  // 12 points on the screen, as callers convert them for the list
    lf.lfWeight = FW_NORMAL;
  }
  fonts[1].lfWeight = FW_BOLD;
  LOGFONTA shown = fonts[0];
  HDC ic = CreateICA("test", hv::kTestPrinterName, nullptr, nullptr);
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = main_;
  cf.hDC = ic;
  cf.lpLogFont = &shown;
  cf.Flags = CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_PRINTERFONTS | CF_APPLY | CF_SHOWHELP;
  cf.lpfnHook = print::FontHook;
  cf.lpTemplateName = MAKEINTRESOURCEA(1543);
  cf.hInstance = print::PrintResources();
  cf.lCustData = reinterpret_cast<LPARAM>(fonts);
  cf.nSizeMin = 14201;
  cf.nSizeMax = 14203;
  std::vector<std::string> seen;
  std::vector<size_t> warnings;
  OnNextDialog([&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_print_fonts.png");
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1120, LB_GETCOUNT, 0, 0), 3);
    seen.push_back(Entry(dialog, 1));
    // The second element: its font shows in the boxes.
    SendDlgItemMessageA(dialog, 1120, LB_SETCURSEL, 1, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1120, LBN_SELCHANGE), 0);
    char face[64] = {};
    GetDlgItemTextA(dialog, 1136, face, sizeof face);
    seen.push_back(face);
    for (const char* size : {"3", "128", "4", "127"}) {
      Apply(dialog, size);
      warnings.push_back(hv::test::MessageBoxCalls().size());
      seen.push_back(Entry(dialog, 1));
    }
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(ChooseFontA(&cf));
  DeleteDC(ic);
  ASSERT_EQ(seen.size(), 6u);
  char name[64] = {};
  LoadStringA(print::PrintResources(), 14202, name, sizeof name);
  EXPECT_EQ(seen[0], std::string(name) + ":  DejaVu Sans,Bold,12,");
  EXPECT_EQ(seen[1], "DejaVu Sans");
  EXPECT_EQ(warnings, (std::vector<size_t>{1, 2, 2, 2}));  // 3 and 128 refused with the warning
  EXPECT_EQ(seen[2], seen[0]);
  EXPECT_EQ(seen[3], seen[0]);
  EXPECT_EQ(seen[4], std::string(name) + ":  DejaVu Sans,Bold,4,");
  EXPECT_EQ(seen[5], std::string(name) + ":  DejaVu Sans,Bold,127,");
  // Apply wrote into the caller's array at once; Cancel does not take it back.
  EXPECT_EQ(fonts[1].lfHeight, -(127 * 300 + 36) / 72);
  EXPECT_EQ(fonts[0].lfHeight, -16);
}

TEST_F(PrintFonts, AnElementKeepsItsWholeNameUpToTheSeparator) {
  const std::string sep = ":  ";
  const std::string name = "Überschrift der Kalenderwoche – Einträge";  // longer than 30 bytes, UTF-8
  EXPECT_EQ(print::ElementNameOf(name + sep + "Arial,Bold,12,", sep), name);
  EXPECT_EQ(print::ElementNameOf("Short" + sep + "Arial,Regular,9,", sep), "Short");
}

}  // namespace
