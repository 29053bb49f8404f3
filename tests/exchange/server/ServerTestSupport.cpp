/*
 * Runs both ends of a DDE conversation inside one process, so that tests can check what the card
 * server sends. A main window passes initiates and card changes to the server, and client windows
 * unpack each DDE message they get into an inbox kept per window. The fixture's helpers post a
 * client's message and pump until idle, so the server's reply is already in the inbox when they
 * return. Initiate works without pumping, because its answer arrives during the send.
 */
#include "tests/exchange/server/ServerTestSupport.h"

#include <cstring>
#include <map>

#include "platform/win/Dde.h"

namespace servertest {

namespace {

std::map<HWND, std::vector<Received>> g_inbox;

// A null atom gives an empty string, as with an unadvise or an initiate that names nothing.
std::string AtomName(UINT_PTR atom) {
  char buffer[1024] = {};
  return atom ? std::string(buffer, GlobalGetAtomNameA(static_cast<ATOM>(atom), buffer, sizeof buffer)) : std::string();
}

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DDE_INITIATE) {
    exch::CardServerAnswerInitiate(w, reinterpret_cast<HWND>(wp), lp);
    return 0;
  }
  if (msg == card::kCardChangedMessage) {
    exch::CardServerNotify(*reinterpret_cast<const card::CardChangeNotice*>(lp));
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

LRESULT CALLBACK ClientProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < WM_DDE_FIRST || msg > WM_DDE_LAST) return DefWindowProcA(w, msg, wp, lp);
  Received r;
  r.msg = msg;
  r.from = reinterpret_cast<HWND>(wp);
  if (msg == WM_DDE_DATA || msg == WM_DDE_ACK) {
    // Only posted acknowledgements carry a packed parameter. Unpacking fails for the answer to an
    // initiate, and that failure is how the two kinds are told apart.
    if (!UnpackDDElParam(msg, lp, &r.lo, &r.hi)) {
      // The answer to an initiate: two atoms, unpacked.
      r.lo = LOWORD(static_cast<DWORD_PTR>(lp));
      r.hi = HIWORD(static_cast<DWORD_PTR>(lp));
    } else {
      // The receiver must free the packed parameter; the values taken from it stay usable.
      FreeDDElParam(msg, lp);
    }
    r.item = AtomName(r.hi);
  }
  // A deferred link sends data messages with a null block, which must not be locked.
  if (msg == WM_DDE_DATA && r.lo) {
    const auto block = reinterpret_cast<HGLOBAL>(r.lo);
    const auto* d = static_cast<const DDEDATA*>(GlobalLock(block));
    r.response = d->fResponse;
    r.ackReq = d->fAckReq;
    // The text is copied up to its terminating null, since the block is freed just below.
    r.text = reinterpret_cast<const char*>(d) + kDdeBlockHead;
    GlobalUnlock(block);
    GlobalFree(block);
  }
  g_inbox[w].push_back(r);
  return msg == WM_DDE_ACK ? 1 : 0;
}

}  // namespace

// An unknown window gets an empty inbox, so check its size before calling back() unless a message
// is certain.
std::vector<Received>& Inbox(HWND client) { return g_inbox[client]; }

void ServerTest::SetUp() {
  DdeTest::SetUp();
  hv::test::Init();
  hv::test::EnableTestMode();
  // Window classes last for the whole process, so they are registered for the first test only.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA main{};
    main.lpfnWndProc = MainProc;
    main.lpszClassName = "ServerTestMain";
    RegisterClassA(&main);
    WNDCLASSA client{};
    client.lpfnWndProc = ClientProc;
    client.lpszClassName = "ServerTestClient";
    RegisterClassA(&client);
    ASSERT_TRUE(exch::RegisterCardServerClass(nullptr));
    registered = true;
  }
  main_ = CreateWindowExA(0, "ServerTestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main_, nullptr);
  // The notice lives on the stack. That works because SendMessageA returns only after MainProc has
  // handled it.
  card::Services().notifyCardChanged = [this](int n, int count, const card::CardIndexEntry& e, int what) {
    card::CardChangeNotice notice{n, count, e, what};
    SendMessageA(main_, card::kCardChangedMessage, 14, reinterpret_cast<LPARAM>(&notice));
  };
}

void ServerTest::TearDown() {
  // Conversations end while the client windows still exist, and the pump delivers the terminates
  // before inboxes and windows go.
  exch::CardServerTerminateAll();
  Pump();
  for (HWND c : clients_) {
    g_inbox.erase(c);
    DestroyWindow(c);
  }
  DestroyWindow(main_);
  hv::test::UseRealClock();
  hv::test::ClearMessageBoxes();
  DdeTest::TearDown();
}

HWND ServerTest::NewClient() {
  // A message-only window receives no broadcasts, so a client never sees another client's
  // initiate.
  HWND c = CreateWindowExA(0, "ServerTestClient", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  clients_.push_back(c);
  return c;
}

HWND ServerTest::Initiate(HWND client, const std::string& app, const std::string& topic) {
  const std::size_t before = Inbox(client).size();
  const ATOM a = app.empty() ? 0 : GlobalAddAtomA(app.c_str());
  const ATOM t = topic.empty() ? 0 : GlobalAddAtomA(topic.c_str());
  SendDdeInitiate(client, a, t);
  // The sender of an initiate keeps its own atoms and deletes them after the send. The two atoms
  // in the answer belong to the client and are deleted further down.
  if (a) GlobalDeleteAtom(a);
  if (t) GlobalDeleteAtom(t);
  if (Inbox(client).size() == before) return nullptr;
  const Received& r = Inbox(client).back();
  GlobalDeleteAtom(static_cast<ATOM>(r.lo));
  GlobalDeleteAtom(static_cast<ATOM>(r.hi));
  return r.from;
}

void ServerTest::Request(HWND server, HWND client, const std::string& item) {
  PostMessageA(server, WM_DDE_REQUEST, reinterpret_cast<WPARAM>(client), MAKELPARAM(CF_TEXT_FORMAT, GlobalAddAtomA(item.c_str())));
  Pump();
}

void ServerTest::Advise(HWND server, HWND client, const std::string& item, bool ackReq, bool defer) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(DDEADVISE));
  auto* o = static_cast<DDEADVISE*>(GlobalLock(block));
  o->fAckReq = ackReq;
  o->fDeferUpd = defer;
  o->cfFormat = CF_TEXT_FORMAT;
  GlobalUnlock(block);
  // The block and the item atom travel in one packed parameter, so the block has to be unlocked
  // before it is posted.
  PostMessageA(server, WM_DDE_ADVISE, reinterpret_cast<WPARAM>(client),
               PackDDElParam(WM_DDE_ADVISE, reinterpret_cast<UINT_PTR>(block), GlobalAddAtomA(item.c_str())));
  Pump();
}

void ServerTest::Unadvise(HWND server, HWND client, const std::string& item) {
  const ATOM atom = item.empty() ? 0 : GlobalAddAtomA(item.c_str());
  PostMessageA(server, WM_DDE_UNADVISE, reinterpret_cast<WPARAM>(client), MAKELPARAM(0, atom));
  Pump();
}

void ServerTest::AckData(HWND server, HWND client, const std::string& item, bool positive) {
  PostMessageA(server, WM_DDE_ACK, reinterpret_cast<WPARAM>(client),
               PackDDElParam(WM_DDE_ACK, positive ? 0x8000 : 0, GlobalAddAtomA(item.c_str())));
  Pump();
}

}  // namespace servertest
