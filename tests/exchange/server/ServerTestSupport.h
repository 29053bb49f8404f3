// Loopback conversations: a main window that answers initiates as the frame's does, and client
// windows that record every message the server sends them.
#pragma once

#include <string>
#include <vector>

#include "exchange/server/CardServerDde.h"
#include "platform/win/TestSupport.h"
#include "tests/exchange/dde/DdeTestSupport.h"

namespace servertest {

struct Received {
  UINT msg = 0;
  HWND from = nullptr;
  UINT_PTR lo = 0;
  UINT_PTR hi = 0;
  std::string item;  // the atom's name
  std::string text;  // a data block's text
  bool response = false;
  bool ackReq = false;
};

std::vector<Received>& Inbox(HWND client);

class ServerTest : public ddetest::DdeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND NewClient();
  // Initiates from the client; the server window that answered (null: none).
  HWND Initiate(HWND client, const std::string& app, const std::string& topic);
  void Request(HWND server, HWND client, const std::string& item);
  void Advise(HWND server, HWND client, const std::string& item, bool ackReq = false, bool defer = false);
  void Unadvise(HWND server, HWND client, const std::string& item);
  void AckData(HWND server, HWND client, const std::string& item, bool positive);
  void Pump() { hv::test::PumpUntilIdle(); }
  // The last message the client received.
  const Received& Last(HWND client) { return Inbox(client).back(); }
  HWND main_ = nullptr;
  std::vector<HWND> clients_;
};

}  // namespace servertest
