/*
 * Gives each window test its own folders and a record of the messages its windows receive. SetUp
 * points four environment variables at folders under a temporary directory and registers, once per
 * process, a window class whose procedure hands messages to Record before the default handling.
 * Record appends to one static log, read directly or through MessagesFor; TearDown destroys the
 * windows noted in created_, then empties the log.
 */
#include "WinTestFixture.h"

#include <QFile>
#include <cstdlib>

std::vector<LoggedMessage> WinTest::log;

namespace {

LRESULT LoggedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WinTest::Record(hwnd, msg, wp, lp);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void WinTest::Record(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LoggedMessage m{hwnd, msg, wp, lp, {}, {}};
  // The create struct and its name are only lent while the message runs, so both are copied, the
  // name into its own string because the copied struct still holds the sender's pointer.
  if ((msg == WM_CREATE || msg == WM_NCCREATE) && lp) {
    m.create = *reinterpret_cast<CREATESTRUCTA*>(lp);
    if (m.create.lpszName) m.createName = m.create.lpszName;
  }
  log.push_back(m);
}

const char* WinTest::LoggedClass() { return "HvTestLogged"; }

void WinTest::SetUp() {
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
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = LoggedProc;
    wc.cbWndExtra = 16;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = LoggedClass();
    ASSERT_NE(RegisterClassA(&wc), 0);
    registered = true;
  }
  log.clear();
}

void WinTest::TearDown() {
  for (HWND h : created_) {
    // A test may already have destroyed its window.
    if (IsWindow(h)) DestroyWindow(h);
  }
  hv::test::UseRealClock();
  hv::test::PumpUntilIdle();
  log.clear();
}

HWND WinTest::MakeLoggedWindow(DWORD style, int cx, int cy, UINT) {
  HWND h = CreateWindowExA(0, LoggedClass(), "Logged", style, 10, 10, cx, cy, nullptr, nullptr, nullptr, nullptr);
  if (h) created_.push_back(h);
  return h;
}

std::vector<UINT> WinTest::MessagesFor(HWND hwnd) const {
  std::vector<UINT> out;
  for (const auto& m : log) {
    if (m.hwnd == hwnd) out.push_back(m.msg);
  }
  return out;
}
