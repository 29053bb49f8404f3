/*
 * Fetches a URL from a local server that never replies, so the progress box has time to appear and
 * can be cancelled. The fetch call holds up the test body, so a timer armed beforehand inspects
 * the box and cancels it from within the wait. What it saw comes back through captured flags,
 * checked once the call returns.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <string>

#include "exchange/ui/FetchProgress.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace {

TEST(ExchangeFetchProgress, ASlowFetchShowsTheBoxOverADisabledOwnerAndCancelEndsIt) {
  hv::test::Init();
  hv::test::EnableTestMode();
  QTcpServer server;  // accepts and never answers
  // Port 0 lets the system pick a free port; serverPort() supplies it for the URL below.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  HWND owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  bool ownerWasDisabled = false;
  bool sawBox = false;
  QTimer::singleShot(900, [&] {
    HWND box = exch::CurrentFetchProgressBox();
    sawBox = box != nullptr;
    // With no box there is nothing to inspect or cancel; sawBox stays false and fails the check
    // below.
    if (!box) return;
    ownerWasDisabled = !IsWindowEnabled(owner);
    hv::test::PumpUntilIdle();
    QImage picture = hv::test::GrabWindow(box);
    EXPECT_FALSE(picture.isNull());
    hv::test::SavePng(picture, "fetch_progress.png");
    char text[200] = {};
    GetDlgItemTextA(box, 6271, text, sizeof text);
    EXPECT_NE(std::string(text).find("127.0.0.1"), std::string::npos) << text;
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  exch::FetchResult r =
      exch::FetchUrlWithProgress(owner, "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/slow.vcf");
  EXPECT_TRUE(sawBox);
  EXPECT_TRUE(ownerWasDisabled);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cancelled");
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(exch::CurrentFetchProgressBox(), nullptr);
  DestroyWindow(owner);
}

}  // namespace
