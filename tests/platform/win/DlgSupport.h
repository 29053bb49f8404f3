// Shared set-up for the dialog and control tests: the resource library, a dialog procedure
// that records what it is told, and a loop pump that lets the dialog manager see the keys.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "WinTestFixture.h"
#include "platform/sys/Modules.h"
#include "platform/win/Dialogs.h"

struct DlgEvent {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

class DlgTest : public WinTest {
 public:
  static std::vector<DlgEvent> events;
  // Called for every message the recording procedure receives; its result is the procedure's.
  static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
  static INT_PTR CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs Qt's events and the queue, giving every message to IsDialogMessage(dlg) first.
  void PumpDialog(HWND dlg);
  // WM_COMMAND notifications recorded for a control id, in order.
  std::vector<WORD> CommandsFor(int id) const;
  std::vector<WORD> NotifyCodes(UINT msg, int id) const;
  void SavePicture(const QImage& image, const std::string& name);

  HINSTANCE res_ = nullptr;
};
