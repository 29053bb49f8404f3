// The card server's conversations over window-message DDE: the answer to an initiate, one
// hidden server window per conversation, the tables of conversations and watching links, the
// acknowledgement timer, the advise loop, and the end of every conversation at shut-down.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cardfile/CardServices.h"
#include "platform/win/Dde.h"
#include "platform/win/Windows.h"

namespace exch {

inline constexpr int kMaxConversations = 10;
inline constexpr int kMaxLinks = 10;
inline constexpr UINT kAckTimeoutMs = 3000;
// Posted to a server window: serve the queued card change notices.
inline constexpr UINT kServeNoticesMessage = WM_USER + 0x135;

struct DdeConversation {
  HWND server = nullptr;
  HWND client = nullptr;
  std::string topic;
  bool terminating = false;
  unsigned lastRefusal = 0;  // message id of the last refused message (0 none)
  bool lastCut = false;      // the last answer was cut at the server's limit
  std::string lastNote;      // what the last poke reports (the cards that did not take it)
};

struct DdeLink {
  HWND server = nullptr;
  HWND client = nullptr;
  std::string topic;
  std::string item;
  bool ackRequested = false;
  bool deferred = false;
  bool waiting = false;
  HGLOBAL block = nullptr;
  std::optional<std::string> pending;  // the newest text while an acknowledgement is awaited
};

BOOL RegisterCardServerClass(HINSTANCE instance);
void CardServerAnswerInitiate(HWND mainWindow, HWND client, LPARAM lParam);
LRESULT CALLBACK CardServerDdeWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Ends every conversation; waits for the clients' replies at most 3 s.
void CardServerTerminateAll();
// A card change of the open card file: queued, and served once the change has completed.
void CardServerNotify(const card::CardChangeNotice& notice);
// Posts one WM_DDE_DATA; false when it could not be posted.
bool CardServerPostData(HWND server, HWND client, const std::string& item, const std::string& text, bool deferred,
                        bool ackRequested, bool response);

const std::vector<DdeConversation>& CardServerConversations();
const std::vector<DdeLink>& CardServerLinks();
const DdeConversation* FindDdeConversation(HWND server);

}  // namespace exch
