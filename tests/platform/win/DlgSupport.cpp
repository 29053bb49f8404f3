/*
 * Records the messages a dialog procedure receives and pumps the queue so that tests can drive a
 * dialog without its own loop. The record and the optional handler are static because the
 * procedure is a plain callback, so SetUp clears both for each test. Tests then query the record
 * by message and control id.
 */
#include "DlgSupport.h"

#include <QCoreApplication>
#include <QDir>

std::vector<DlgEvent> DlgTest::events;
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> DlgTest::handler;

INT_PTR CALLBACK DlgTest::RecordingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  events.push_back(DlgEvent{msg, wp, lp});
  return handler ? handler(dlg, msg, wp, lp) : FALSE;
}

void DlgTest::SetUp() {
  WinTest::SetUp();
  res_ = LoadLibraryA("uitext.dll");
  ASSERT_NE(res_, nullptr);
  events.clear();
  handler = nullptr;
}

void DlgTest::TearDown() {
  handler = nullptr;
  WinTest::TearDown();
}

// Stops at the first round that finds the queue empty, or after 50 rounds if messages keep
// breeding. WM_QUIT is dropped so it cannot end the pumping.
void DlgTest::PumpDialog(HWND dlg) {
  for (int round = 0; round < 50; ++round) {
    QCoreApplication::processEvents();
    MSG m;
    bool any = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (m.message == WM_QUIT) continue;
      if (!IsWindow(dlg) || !IsDialogMessageA(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
    if (!any) break;
  }
}

std::vector<WORD> DlgTest::CommandsFor(int id) const { return NotifyCodes(WM_COMMAND, id); }

std::vector<WORD> DlgTest::NotifyCodes(UINT msg, int id) const {
  std::vector<WORD> out;
  for (const auto& e : events) {
    if (e.msg == msg && LOWORD(e.wp) == id) out.push_back(HIWORD(e.wp));
  }
  return out;
}

void DlgTest::SavePicture(const QImage& image, const std::string& name) {
  QString dir = QStringLiteral(HALVERN_TEST_OUTPUT);
  QDir().mkpath(dir);
  ASSERT_TRUE(image.save(dir + "/" + QString::fromStdString(name), "PNG"));
}
