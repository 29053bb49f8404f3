// Printer choice and print jobs on the test printer: the default printer, forced settings,
// cancelling, failures and their messages, and the saved printer around calendar dialogs.
#include <QPdfDocument>
#include <cstring>

#include "PrintTestFixture.h"
#include "platform/win/CommDlg.h"
#include "frame/FrameState.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintServices.h"

namespace {

// Expected texts are read from the print resources by id, so the message checks follow the
// resource wording rather than a copy of it.
std::string Str(UINT id) {
  char buf[512] = {};
  LoadStringA(print::PrintResources(), id, buf, sizeof buf);
  return buf;
}

// The "(none)" fallback makes a refused caption show up by name in a failed comparison instead of
// as an empty text.
std::string Caption() {
  char buf[260] = {};
  return print::FormatPrinterCaption(buf) ? buf : "(none)";
}

// Chooses a printer by name in the Print Setup box and confirms (or cancels with an empty name).
void ChooseInSetup(const std::string& name) {
  // This only arms the handler, so it has to be called before the call that opens the box. The
  // name is captured by value because the handler runs after this function has returned.
  PrintTest::OnNextDialog([name](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_print_setup.png");
    if (name.empty()) {
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    HWND combo = GetDlgItem(dialog, cmb1);
    // A start index of -1 searches the whole list from the top, and the match is by prefix,
    // ignoring case.
    SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    // Selecting by message does not make a combo box notify its parent, so the change is sent by
    // hand, as a user's pick would cause it. It must come before OK.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
}

}  // namespace

class PrintJob : public PrintTest {};

// Walks through three states: nothing held, a cancelled first choice, and a real choice. The
// resolution tells the printers apart as well as the caption does: 300 dpi for the test printer,
// 600 for the PDF printer.
TEST_F(PrintJob, TheDefaultPrinterServesWhenNoneIsHeldAndAfterACancelledFirstDialog) {
  HDC ic = print::GetPrinterInfoDC();
  ASSERT_TRUE(ic);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);  // the test printer is the desktop's default
  DeleteDC(ic);
  EXPECT_EQ(Caption(), "Test Printer -> TEST:");
  ChooseInSetup("");
  print::ChoosePrinter(main_);
  // After the cancel a block exists but its size is 0, and the caption still names the default
  // printer. The size, not the handle, therefore tells whether a printer was chosen.
  EXPECT_TRUE(print::Held().devModeBlock);
  EXPECT_EQ(print::Held().devModeSize, 0);
  EXPECT_EQ(Caption(), "Test Printer -> TEST:");
  ChooseInSetup(hv::kPdfPrinterName);
  print::ChoosePrinter(main_);
  EXPECT_GT(print::Held().devModeSize, 0);
  EXPECT_EQ(Caption(), "PDF Printer -> PDF:");
  ic = print::GetPrinterInfoDC();
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 600);
  DeleteDC(ic);
}

TEST_F(PrintJob, OrientationCopiesAndBinAreForcedOnlyWhereAsked) {
  // The first three columns are arguments, the next two the held settings, the last three what the
  // printer must receive. An argument of -1 leaves the setting alone. Orientation 1 gives
  // landscape and 0 portrait; a copy count of 0 comes out as 1. Bin 1 forces manual feed, while
  // bin 0 only undoes it: manual becomes auto, but the upper bin stays upper.
  struct Case { int orientation, copies, bin; short startOrient, startSource; short orient, copiesOut, source; } cases[] = {
      {1, -1, -1, DMORIENT_PORTRAIT, DMBIN_AUTO, DMORIENT_LANDSCAPE, 1, DMBIN_AUTO},
      {1, -1, -1, DMORIENT_LANDSCAPE, DMBIN_AUTO, DMORIENT_LANDSCAPE, 1, DMBIN_AUTO},
      {0, -1, -1, DMORIENT_LANDSCAPE, DMBIN_AUTO, DMORIENT_PORTRAIT, 1, DMBIN_AUTO},
      {-1, 3, -1, DMORIENT_PORTRAIT, DMBIN_AUTO, DMORIENT_PORTRAIT, 3, DMBIN_AUTO},
      {-1, 0, 1, DMORIENT_PORTRAIT, DMBIN_AUTO, DMORIENT_PORTRAIT, 1, DMBIN_MANUAL},
      {-1, -1, 0, DMORIENT_PORTRAIT, DMBIN_MANUAL, DMORIENT_PORTRAIT, 1, DMBIN_AUTO},
      {-1, -1, 0, DMORIENT_PORTRAIT, DMBIN_UPPER, DMORIENT_PORTRAIT, 1, DMBIN_UPPER},
  };
  for (const Case& c : cases) {
    // Hold the test printer with the starting settings.
    print::Held() = print::HeldPrinter{};
    auto p = hv::FindPrinter(hv::kTestPrinterName);
    DEVMODEA dm = hv::DefaultDevMode(*p);
    dm.dmOrientation = c.startOrient;
    dm.dmDefaultSource = c.startSource;
    print::Held().devModeBlock = hv::MakeDevModeBlock(dm);
    print::Held().devModeSize = sizeof dm;
    print::Held().devNamesBlock = hv::MakeDevNames(p->driver, p->name, p->port);
    print::Held().devNamesSize = static_cast<LONG>(p->driver.size() + p->name.size() + p->port.size() + 12);
    HDC dc = print::CreatePrinterDC(main_, c.orientation, c.copies, c.bin, 1);
    ASSERT_TRUE(dc);
    // The check is on the mode that reached the test printer, not on the held block. This is a
    // reference into the log, so it is read before the next case creates another DC.
    const DEVMODEA& got = hv::TestPrinterLogRef().lastMode;
    EXPECT_EQ(got.dmOrientation, c.orient) << c.orientation << "," << c.copies << "," << c.bin;
    EXPECT_EQ(got.dmCopies, c.copiesOut);
    EXPECT_EQ(got.dmDefaultSource, c.source);
    DeleteDC(dc);
  }
}

TEST_F(PrintJob, CapabilitiesReportOneCopyForADriverThatAnswersNone) {
  hv::TestPrinterSetup setup;
  setup.maxCopies = 0;
  setup.bins = {DMBIN_AUTO};
  UseTestPrinter(setup);
  // The outputs start at -1, which no expectation accepts, so one that is left unwritten fails the
  // test.
  int landscape = -1, copies = -1, manual = -1;
  EXPECT_EQ(print::GetPrinterCapabilities(main_, &landscape, &copies, &manual), 1);
  EXPECT_EQ(landscape, 1);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(manual, 0);
  // Back on the default setup the same variables must change from 1 to 99 copies and from 0 to 1
  // for manual feed, which shows the answers follow the current driver.
  UseTestPrinter();
  EXPECT_EQ(print::GetPrinterCapabilities(main_, &landscape, &copies, &manual), 1);
  EXPECT_EQ(copies, 99);
  EXPECT_EQ(manual, 1);
}

TEST_F(PrintJob, CancelInPageThreeOfFiveStopsWithoutEndDocMessageOrFile) {
  int lastPage = 0;
  WriteJob(5, [&](int page) {
    lastPage = page;
    // The disabled main window is checked only on pages 1 and 2, because the cancel is already
    // pending when page 3 is reached.
    if (page < 3) {
      EXPECT_FALSE(IsWindowEnabled(main_));
    }
    if (page == 1) hv::test::SavePng(hv::test::GrabWindow(print::JobState().abortDialog), "dlg_printing.png");
    // The user presses Cancel while page 2 is spooled: the abort procedure sees it at page 3.
    if (page == 2) PostMessageA(print::JobState().abortDialog, WM_COMMAND, IDCANCEL, 0);
  });
  // Page 3 was started and its callback ran, but only pages 1 and 2 were ended.
  EXPECT_EQ(lastPage, 3);
  EXPECT_EQ(hv::TestPrinterLogRef().endPages, 2);
  EXPECT_EQ(hv::TestPrinterLogRef().endDocs, 0);
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_FALSE(print::JobState().abortDialog);
  EXPECT_TRUE(Files().isEmpty()) << Files().join(",").toStdString();
}

TEST_F(PrintJob, SpoolerErrorsAfterACancelAreSilentButAFullDiskIsToldEvenThen) {
  // The flag is set directly, without a running job, to test only how results are reported. The
  // recorded messages add up over the test, so the counts of 1 and then 2 also prove which calls
  // stayed silent.
  print::JobState().aborted = true;
  print::CheckPrintResult(SP_ERROR);
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
  EXPECT_TRUE(print::JobState().failed);
  print::CheckPrintResult(SP_OUTOFDISK);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(Str(115)), std::string::npos);
  print::JobState().aborted = false;
  print::CheckPrintResult(SP_ERROR);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 2u);
  EXPECT_NE(hv::test::MessageBoxCalls()[1].text.find(Str(99)), std::string::npos);
  print::CheckPrintResult(SP_OUTOFMEMORY);
  EXPECT_NE(hv::test::MessageBoxCalls().back().text.find(Str(114)), std::string::npos);
}

TEST_F(PrintJob, AFailingStartDocWarnsWithStringNinetyNine) {
  hv::TestPrinterSetup setup;
  setup.failStartDoc = true;
  UseTestPrinter(setup);
  // A failed start must undo its own preparations: no DC is returned, the main window is enabled
  // again and the running flag is clear.
  EXPECT_FALSE(print::BeginPrintJob(main_));
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(Str(99)), std::string::npos);
  EXPECT_TRUE(IsWindowEnabled(main_));
  EXPECT_FALSE(print::JobState().running);
}

TEST_F(PrintJob, AFailedPageAbandonsTheJobWithNoPartialFile) {
  hv::TestPrinterSetup setup;
  setup.failEndPageAt = 2;
  setup.failResult = SP_OUTOFDISK;
  UseTestPrinter(setup);
  WriteJob(4);
  // The failure at page 2 of 4 ends in one abort and no normal end, and the user is told once, not
  // again for the remaining pages.
  EXPECT_EQ(hv::TestPrinterLogRef().abortDocs, 1);
  EXPECT_EQ(hv::TestPrinterLogRef().endDocs, 0);
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_TRUE(IsWindowEnabled(main_));
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(Str(115)), std::string::npos);
}

TEST_F(PrintJob, ASecondJobWhileOneRunsIsRefusedWithABeep) {
  int beeps = hv::test::BeepCount();
  // A non-null dummy, never used as a DC, so that the null found later proves the nested call ran
  // and was refused.
  HDC nested = reinterpret_cast<HDC>(1);
  WriteJob(2, [&](int page) {
    if (page == 1) nested = print::BeginPrintJob(main_);
  });
  EXPECT_EQ(nested, nullptr);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  // One start and one end show that the refused call left the outer job to finish normally.
  EXPECT_EQ(hv::TestPrinterLogRef().startDocs, 1);
  EXPECT_EQ(hv::TestPrinterLogRef().endDocs, 1);
}

TEST_F(PrintJob, AFinishedJobIsNamedByTheMainCaptionAndReadsBack) {
  WriteJob(3);
  EXPECT_EQ(hv::TestPrinterLogRef().endDocs, 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  EXPECT_EQ(doc.pageCount(), 3);
  // Page indexes count from 0, so 2 is the third page.
  EXPECT_TRUE(doc.getAllText(2).text().contains("Page 3"));
  // Checked first so that the title comparison below cannot pass on two empty strings.
  EXPECT_FALSE(hv::TestPrinterLogRef().lastDocName.empty());
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString().toStdString(), hv::TestPrinterLogRef().lastDocName);
}

// Argument 0 saves the printer and 1 restores it. The first cycle saves the default, the second a
// chosen printer, so the flag from the first cycle must not carry over; otherwise the last restore
// would bring back the default instead of the PDF printer.
TEST_F(PrintJob, ASecondSaveRestoreCycleRestoresTheChosenPrinter) {
  print::SaveRestorePrinter(0);
  EXPECT_TRUE(print::Held().savedWasDefault);
  EXPECT_EQ(Caption(), "Test Printer -> TEST:");
  print::SaveRestorePrinter(1);
  // Restoring a default leaves nothing chosen, rather than pinning the printer that happened to be
  // the default.
  EXPECT_EQ(print::Held().devModeSize, 0);
  ChooseInSetup(hv::kPdfPrinterName);
  print::ChoosePrinter(main_);
  ASSERT_EQ(Caption(), "PDF Printer -> PDF:");
  print::SaveRestorePrinter(0);
  EXPECT_FALSE(print::Held().savedWasDefault);
  // Inside the dialog the printer is portrait with manual feed; a change there does not last.
  ChooseInSetup(hv::kTestPrinterName);
  print::ChoosePrinter(main_);
  EXPECT_EQ(Caption(), "Test Printer -> TEST:");
  print::SaveRestorePrinter(1);
  EXPECT_EQ(Caption(), "PDF Printer -> PDF:");
}

TEST_F(PrintJob, PageSetupKeepsMarginsWithinThePaperAndThePrintersMinimum) {
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = main_;
  psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  psd.rtMargin = RECT{1000, 1000, 1000, 1000};
  int warnings = -1;
  // The handler presses OK twice. The first press is refused and leaves the box open, so the
  // fields can be corrected before the second closes it.
  OnNextDialog([&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_page_setup.png");
    SetDlgItemTextA(dialog, edt4, "0.10");  // below the test printer's quarter inch
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    // Counted between the two presses, so it covers the refused margin alone.
    warnings = static_cast<int>(hv::test::MessageBoxCalls().size());
    SetDlgItemTextA(dialog, edt4, "0.50");
    SetDlgItemTextA(dialog, edt6, "0.75");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PageSetupDlgA(&psd));
  EXPECT_EQ(warnings, 1);
  // Margins come back in thousandths of an inch: 0.50 becomes 500 and 0.75 becomes 750, both above
  // the minimum of 250.
  EXPECT_EQ(psd.rtMargin.left, 500);
  EXPECT_EQ(psd.rtMargin.right, 750);
  EXPECT_EQ(psd.ptPaperSize.x, 8500);  // Letter
  EXPECT_EQ(psd.rtMinMargin.left, 250);
  std::string device;
  hv::ReadDevNames(psd.hDevNames, nullptr, &device, nullptr);
  EXPECT_EQ(device, hv::kTestPrinterName);
  // The caller owns both blocks after a successful call, and the device name has to be read before
  // they are freed.
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}
