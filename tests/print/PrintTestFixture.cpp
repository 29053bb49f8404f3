/*
 * Prepares the desktop, printer and global print state that each printing test starts from, and
 * undoes them afterwards. SetUp redirects the home folders, points both printers at the fixture's
 * output folder, opens a main window and resets the shared job state. A modal dialog blocks its
 * caller, so OnNextDialog parks a script that a timer runs from inside the dialog's own message
 * loop. WriteJob then drives a whole print job through the print core.
 */
#include "PrintTestFixture.h"

#include <QFile>
#include <cstdlib>

#include "frame/FrameState.h"
#include "platform/sys/Modules.h"
#include "print/PrintServices.h"

namespace {

// The one waiting script. A second OnNextDialog before a dialog opens replaces it.
std::function<void(HWND)> g_script;

void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return;
  // The timer and the stored script are both gone before the script runs, so the script can call
  // OnNextDialog for a dialog that it opens itself.
  KillTimer(nullptr, id);
  auto script = std::move(g_script);
  g_script = nullptr;
  if (script) script(dialog);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

}  // namespace

void PrintTest::SetUp() {
  ASSERT_TRUE(home_.isValid());
  std::string base = home_.path().toStdString();
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
    std::string dir = base + "/" + var;
    QDir().mkpath(QString::fromStdString(dir));
    QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv(var, dir.c_str(), 1);
  }
  hv::test::Init();
  hv::test::ClearMessageBoxes();
  hv::HideDesktopPrinters(true);
  hv::SetPdfPrinterFolder(out_.path().toStdString());
  UseTestPrinter();
  // The fixture is built anew for each test but a window class lasts for the whole process, so it
  // is registered once.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "HvPrintTestMain";
    RegisterClassA(&wc);
    registered = true;
  }
  main_ = CreateWindowExA(0, "HvPrintTestMain", "Halvern Desktop - Test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                          nullptr, nullptr, nullptr);
  ShowWindow(main_, SW_SHOW);
  frame::Frame().mainWindow = main_;
  if (!frame::Frame().resources) frame::Frame().resources = LoadLibraryA("uitext.dll");
  print::Held() = print::HeldPrinter{};
  print::JobState() = print::PrintJobState{};
}

void PrintTest::TearDown() {
  frame::Frame().mainWindow = nullptr;
  if (IsWindow(main_)) DestroyWindow(main_);
  hv::SetTestPrinter(std::nullopt);
  hv::SetPdfPrinterFolder("");
  hv::HideDesktopPrinters(false);
  // Drops a script that no dialog used, as its captures may refer to the finished test's locals.
  g_script = nullptr;
  hv::test::PumpUntilIdle();
}

QStringList PrintTest::Files() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden); }

void PrintTest::UseTestPrinter(hv::TestPrinterSetup setup) {
  setup.folder = out_.path().toStdString();
  hv::SetTestPrinter(setup);
}

void PrintTest::OnNextDialog(std::function<void(HWND)> script) {
  g_script = std::move(script);
  SetTimer(nullptr, 0, 10, RunScript);
}

void WriteJob(int pages, const std::function<void(int page)>& during) {
  HDC dc = print::BeginPrintJob(nullptr);
  if (!dc) return;
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  for (int page = 1; page <= pages; ++page) {
    StartPage(dc);
    // At 300 dpi the box runs from 300 to 900, two inches square.
    Rectangle(dc, dpi, dpi, 3 * dpi, 3 * dpi);
    std::string text = "Page " + std::to_string(page);
    TextOutA(dc, dpi, dpi / 2, text.c_str(), static_cast<int>(text.size()));
    if (during) during(page);
    if (print::IsPrintAborted()) break;
    int r = EndPage(dc);
    if (r < 0) {
      print::CheckPrintResult(r);
      break;
    }
  }
  print::EndPrintJob(frame::Frame().mainWindow, dc);
}
