/*
 * Answers DDE clients of the card file through one hidden window per conversation.
 * CardServerAnswerInitiate creates that window and its table entry; from then on the window
 * procedure passes the client's messages to handlers, which look up the conversation by server
 * window, do the work and reply with data or an acknowledgement. Links and their waits for an
 * acknowledgement sit in a second table, and card changes go through a queue that a posted message
 * empties. The tables have no lock, so calls belong on the thread that owns the windows.
 * RegisterCardServerClass must run before the first initiate.
 */
#include "exchange/server/CardServerDde.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "cardfile/CardfileState.h"
#include "exchange/dde/CardServerBook.h"
#include "exchange/dde/DdeCommands.h"
#include "exchange/dde/DdeItems.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/DdeText.h"
#include "exchange/dde/LinkFilter.h"
#include "platform/sys/Clock.h"

namespace exch {

namespace {

// The bit of an acknowledgement's status word that says yes; PostAck sets it and OnAckOrTimer
// tests it in the client's replies.
constexpr WORD kAckPositive = 0x8000;
constexpr int kNameRoom = 1024;  // atom names are read whole, then checked against the limits

std::vector<DdeConversation> g_conversations;
// A link lives no longer than its conversation: OnTerminate removes both. Server window and item,
// compared without case, name at most one link, because OnAdvise refuses a second; that is what
// lets an acknowledgement find its link by item alone.
std::vector<DdeLink> g_links;

struct QueuedNotice {
  card::CardChangeNotice notice;
  std::string cardfile;  // the card file that changed
};
std::deque<QueuedNotice> g_notices;

// Null once the conversation has ended, and the handlers then do no work for a late message. The
// pointer holds only until a conversation is added or removed.
DdeConversation* Conversation(HWND server) {
  for (DdeConversation& c : g_conversations)
    if (c.server == server) return &c;
  return nullptr;
}

// Atom 0 gives an empty string, which CardServerAnswerInitiate reads as a wildcard.
std::string AtomText(ATOM atom) {
  if (!atom) return {};
  char buffer[kNameRoom] = {};
  const UINT n = GlobalGetAtomNameA(atom, buffer, sizeof buffer);
  return std::string(buffer, n);
}

// What goes in hi returns to the client: the item atom it sent, or for an execute its command
// block. A handler that acknowledges therefore must not delete the atom as well. The packed lParam
// is freed here only when the post fails, since otherwise the receiver frees it.
void PostAck(HWND server, HWND client, bool positive, UINT_PTR hi) {
  const LPARAM lp = PackDDElParam(WM_DDE_ACK, positive ? kAckPositive : 0, hi);
  if (!PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server), lp)) FreeDDElParam(WM_DDE_ACK, lp);
}

void DeleteItemAtom(ATOM atom) {
  if (atom) GlobalDeleteAtom(atom);
}

DdeLink* FindLink(HWND server, const std::string& item) {
  for (DdeLink& l : g_links)
    if (l.server == server && EqualsNoCase(l.item, item)) return &l;
  return nullptr;
}

// Answers with data, or with a negative acknowledgement whose reason stays in lastRefusal. A
// request's lParam holds format and atom directly, so unlike those of advise and poke it is not
// freed.
void OnRequest(HWND server, HWND client, LPARAM lParam) {
  UINT_PTR format = 0, atomValue = 0;
  UnpackDDElParam(WM_DDE_REQUEST, lParam, &format, &atomValue);
  const ATOM atom = static_cast<ATOM>(atomValue);
  DdeConversation* c = Conversation(server);
  if (!c) return;
  c->lastRefusal = 0;
  c->lastCut = false;
  const std::string item = AtomText(atom);
  DdeReply r;
  if (format != CF_TEXT_FORMAT) r.refusal = 0;
  else if (item.size() > kMaxItemBytes) r.refusal = kMsgRequestRefused;
  else r = BuildDdeItemData(c->topic, item);
  if (r.ok && CardServerPostData(server, client, item, r.text, false, false, true)) {
    c->lastCut = r.cut;
    // CardServerPostData added its own reference to the item atom, so the one that came with the
    // request is dropped here. On the refusal path below the same atom travels back in the
    // acknowledgement instead.
    DeleteItemAtom(atom);
    return;
  }
  c->lastRefusal = r.refusal;
  PostAck(server, client, false, atom);
}

// Makes a link if the item passes each check in turn. The limit counts the links of all
// conversations together: with 10 in the table the next advise is refused, whichever client sends
// it.
void OnAdvise(HWND server, HWND client, LPARAM lParam) {
  UINT_PTR options = 0, atomValue = 0;
  UnpackDDElParam(WM_DDE_ADVISE, lParam, &options, &atomValue);
  FreeDDElParam(WM_DDE_ADVISE, lParam);
  const ATOM atom = static_cast<ATOM>(atomValue);
  DdeConversation* c = Conversation(server);
  if (!c) return;
  c->lastRefusal = 0;
  const std::string item = AtomText(atom);
  bool made = false;
  const auto* block = static_cast<const DDEADVISE*>(GlobalLock(reinterpret_cast<HGLOBAL>(options)));
  if (item.size() > kMaxItemBytes || !IsCleanText(item, kMaxItemBytes)) {
    c->lastRefusal = kMsgRequestRefused;
  } else if (!IsAdvisableItem(DdeItemTypeOfTopic(c->topic, item, nullptr))) {
    c->lastRefusal = 0;
  } else if (g_links.size() >= kMaxLinks) {
    c->lastRefusal = kMsgTooManyLinks;
  } else if (!block) {
    c->lastRefusal = 0;
  } else if (FindLink(server, item)) {
    c->lastRefusal = kMsgLinkTwice;
  } else {
    DdeLink l;
    l.server = server;
    l.client = client;
    l.topic = c->topic;
    l.item = item;
    l.ackRequested = block->fAckReq;
    l.deferred = block->fDeferUpd;
    g_links.push_back(std::move(l));
    made = true;
  }
  // The flags are already copied into the link, so the block is no longer needed. After a refusal
  // it stays the client's and must not be freed here.
  if (block) GlobalUnlock(reinterpret_cast<HGLOBAL>(options));
  // The options block is the server's to free once the link is made.
  if (made) GlobalFree(reinterpret_cast<HGLOBAL>(options));
  PostAck(server, client, made, atom);
}

// Frees the data block only during a wait; after a positive acknowledgement it belongs to the
// client. The pending text is left alone so that OnAckOrTimer can send it straight afterwards.
void ReleaseLink(DdeLink& l) {
  if (l.waiting && l.block) GlobalFree(l.block);
  l.block = nullptr;
  l.waiting = false;
}

// A zero atom ends all links of this conversation, otherwise the one with that item. The
// acknowledgement is negative when nothing was removed.
void OnUnadvise(HWND server, HWND client, LPARAM lParam) {
  UINT_PTR format = 0, atomValue = 0;
  UnpackDDElParam(WM_DDE_UNADVISE, lParam, &format, &atomValue);
  const ATOM atom = static_cast<ATOM>(atomValue);
  const std::string item = AtomText(atom);
  std::size_t removed = 0;
  for (auto it = g_links.begin(); it != g_links.end();) {
    if (it->server == server && (!atom || EqualsNoCase(it->item, item))) {
      ReleaseLink(*it);
      it = g_links.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  if (DdeConversation* c = Conversation(server)) c->lastRefusal = 0;
  PostAck(server, client, removed > 0, atom);
}

// Reads the text after the first head bytes up to its NUL, or to the end of the block when there
// is none. With head 0, the bytes "ab", NUL, NUL give "ab" and clean; "ab", NUL, "c" give "ab" but
// not clean. A block that cannot be locked or is shorter than head is not clean either.
std::string BlockText(HGLOBAL block, SIZE_T head, bool* clean) {
  const SIZE_T size = GlobalSize(block);
  const char* data = static_cast<const char*>(GlobalLock(block));
  std::string text;
  if (data && size >= head) {
    const char* start = data + head;
    const SIZE_T room = size - head;
    const void* nul = std::memchr(start, 0, room);
    text.assign(start, nul ? static_cast<const char*>(nul) - start : room);
    // Bytes past the text's NUL other than zero padding are a hidden second text: refused.
    *clean = true;
    for (SIZE_T i = text.size(); i < room; ++i)
      if (start[i]) *clean = false;
  } else {
    *clean = false;
  }
  if (data) GlobalUnlock(block);
  return text;
}

// Here lParam is the command block itself, not a packed pair. It goes back in the acknowledgement
// and is not freed, since it stays the client's.
void OnExecute(HWND server, HWND client, LPARAM lParam) {
  auto block = reinterpret_cast<HGLOBAL>(lParam);
  DdeConversation* c = Conversation(server);
  if (!c) return;
  bool clean = false;
  const std::string text = BlockText(block, 0, &clean);
  DdeReply r;
  if (!clean) r.refusal = kMsgRequestRefused;
  else r = RunDdeExecute(c->topic, text);
  c->lastRefusal = r.ok ? 0 : r.refusal;
  PostAck(server, client, r.ok, reinterpret_cast<UINT_PTR>(block));
}

void OnPoke(HWND server, HWND client, LPARAM lParam) {
  UINT_PTR data = 0, atomValue = 0;
  UnpackDDElParam(WM_DDE_POKE, lParam, &data, &atomValue);
  FreeDDElParam(WM_DDE_POKE, lParam);
  const ATOM atom = static_cast<ATOM>(atomValue);
  DdeConversation* c = Conversation(server);
  if (!c) return;
  const auto block = reinterpret_cast<HGLOBAL>(data);
  const std::string item = AtomText(atom);
  const auto* head = static_cast<const DDEPOKE*>(GlobalLock(block));
  const bool textFormat = head && head->cfFormat == static_cast<short>(CF_TEXT_FORMAT);
  const bool release = head && head->fRelease;
  // The flags are taken out before the unlock, because BlockText locks the block again for itself.
  if (head) GlobalUnlock(block);
  DdeReply r;
  bool clean = false;
  const std::string text = textFormat ? BlockText(block, kDdeBlockHead, &clean) : std::string();
  if (!textFormat) r.refusal = 0;
  else if (!clean || item.size() > kMaxItemBytes) r.refusal = kMsgRequestRefused;
  else r = RunDdePoke(c->topic, item, text);
  c->lastRefusal = r.ok ? 0 : r.refusal;
  c->lastCut = false;
  c->lastNote = r.ok ? r.text : std::string();
  // The server frees the block only if the client set fRelease and the poke was taken; after a
  // refusal the client still owns it.
  if (textFormat && release && r.ok) GlobalFree(block);
  PostAck(server, client, r.ok, atom);
}

// Sends the text held back during a wait, if there is one. The pending slot is emptied before
// posting, because a moved-from optional still counts as filled and the same link would send
// again.
void SendPending(DdeLink& l) {
  if (l.waiting || !l.pending) return;
  const std::string text = std::move(*l.pending);
  l.pending.reset();
  CardServerPostData(l.server, l.client, l.item, text, l.deferred, l.ackRequested, false);
}

void OnAckOrTimer(HWND server, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The timer's id is the client's window handle, and that is wParam in WM_TIMER as well as in the
  // client's WM_DDE_ACK, so one call fits both messages.
  KillTimer(server, wParam);
  if (msg == WM_TIMER) {
    // No acknowledgement came in time: the wait ends and the newest text goes out.
    for (std::size_t i = 0; i < g_links.size(); ++i) {
      DdeLink& l = g_links[i];
      if (l.server != server || !l.waiting) continue;
      ReleaseLink(l);
      SendPending(l);
    }
    return;
  }
  UINT_PTR status = 0, atomValue = 0;
  UnpackDDElParam(WM_DDE_ACK, lParam, &status, &atomValue);
  FreeDDElParam(WM_DDE_ACK, lParam);
  const ATOM atom = static_cast<ATOM>(atomValue);
  // ReleaseLink frees the block only while waiting is set, so the flag is cleared after it, not
  // before. SendPending comes last because it does nothing during a wait.
  if (DdeLink* l = FindLink(server, AtomText(atom))) {
    if (status & kAckPositive) l->block = nullptr;  // the client owns the data now
    else ReleaseLink(*l);
    l->waiting = false;
    l->block = nullptr;
    SendPending(*l);
  }
  // This is the reference CardServerPostData added for the data message; the client hands it back
  // with its acknowledgement.
  DeleteItemAtom(atom);
}

// Runs both for a client that leaves and for the reply to our own terminate. The terminating flag
// tells them apart, so a reply is not answered with yet another terminate. A window already out of
// the table is ignored.
void OnTerminate(HWND server, HWND client) {
  auto it = std::find_if(g_conversations.begin(), g_conversations.end(), [&](const DdeConversation& c) { return c.server == server; });
  if (it == g_conversations.end()) return;
  if (!it->terminating) PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(server), 0);
  g_conversations.erase(it);
  for (auto l = g_links.begin(); l != g_links.end();) {
    if (l->server == server) {
      ReleaseLink(*l);
      l = g_links.erase(l);
    } else {
      ++l;
    }
  }
  KillTimer(server, reinterpret_cast<UINT_PTR>(client));
  DestroyWindow(server);
}

// Empties the whole queue in one call. The text is built anew for each link a notice concerns,
// then posted, or parked when the link still awaits an acknowledgement: after three changes during
// one wait only the third text goes out. Nothing called in the loop may add or remove links, since
// l refers into the table.
void ServeNotices() {
  while (!g_notices.empty()) {
    const QueuedNotice q = std::move(g_notices.front());
    g_notices.pop_front();
    const card::OpenCardfileState& st = card::OpenCardfile();
    // A link's text never switches card files: only links on the card file that changed, while it is current.
    if (st.path.empty() || st.path != q.cardfile) continue;
    for (std::size_t i = 0; i < g_links.size(); ++i) {
      DdeLink& l = g_links[i];
      std::string argument;
      const int type = DdeItemTypeOfTopic(l.topic, l.item, &argument);
      if (type >= 20 && TopicCardfilePath(l.topic) != q.cardfile) continue;
      // Only these two ranges of item types are served: 12 or 21 passes, 17 or 25 does not. Types
      // from 20 up must also have a topic that names the changed card file, which the line before
      // checks.
      if (!((type >= 10 && type <= 14) || (type >= 20 && type <= 24))) continue;
      if (!LinkConcernsNotice(st, type, argument, q.notice)) continue;
      const DdeReply r = BuildItemTextOn(st, type, argument);
      if (!r.ok) continue;
      if (l.waiting) {
        l.pending = r.text;  // only the newest text waits
        continue;
      }
      CardServerPostData(l.server, l.client, l.item, r.text, l.deferred, l.ackRequested, false);
    }
  }
}

}  // namespace

BOOL RegisterCardServerClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CardServerDdeWndProc;
  wc.hInstance = instance;
  static const std::string name = DdeString(kStrServerClass).empty() ? std::string("HalvernCardServer") : DdeString(kStrServerClass);
  wc.lpszClassName = name.c_str();
  WNDCLASSA existing{};
  if (GetClassInfoA(instance, wc.lpszClassName, &existing)) return TRUE;  // a second start in one process
  return RegisterClassA(&wc) != 0;
}

// Stays silent when it declines, as DDE expects for an initiate, so the client simply finds no
// server. An empty application name matches. An empty topic becomes the path of the open card
// file, and a path topic is replaced by its checked form, so the conversation stores the name that
// the acknowledgement reports.
void CardServerAnswerInitiate(HWND mainWindow, HWND client, LPARAM lParam) {
  const std::string application = AtomText(LOWORD(static_cast<DWORD_PTR>(lParam)));
  std::string topic = AtomText(HIWORD(static_cast<DWORD_PTR>(lParam)));
  const std::string& ours = DdeString(kStrAppName);
  if (!application.empty() && !EqualsNoCase(application, ours)) return;
  // The program's name is longer than the 12 characters of the old buffer: it is compared whole.
  if (topic.size() > kMaxTopicBytes) return;
  const int t = MatchDdeTopic(topic);
  if (t == kTopicNone) return;
  if (t == kTopicEmpty) {
    topic = card::OpenCardfile().path;
    if (topic.empty() || topic.size() > kMaxTopicBytes) return;  // a cut path would name another file
  } else if (t == kTopicPath) {
    topic = CheckPeerCardfilePath(topic).value_or(std::string());
    if (topic.empty() || topic.size() > kMaxTopicBytes) return;
  }
  // Ten conversations at once; an eleventh initiate goes unanswered.
  if (g_conversations.size() >= kMaxConversations) return;
  // A child window without WS_VISIBLE is not shown, and broadcast initiates, which go to top-level
  // windows, do not reach it.
  HWND server = CreateWindowExA(0, DdeString(kStrServerClass).c_str(), "", WS_CHILD, 0, 0, 0, 0, mainWindow, nullptr,
                                nullptr, nullptr);
  if (!server) return;
  // The entry is made before the acknowledgement is sent, because the client may write to the
  // server window as soon as it knows it, and the handlers ignore a window without an entry.
  g_conversations.push_back({server, client, topic, false, 0, false, {}});
  const ATOM app = GlobalAddAtomA(ours.c_str());
  const ATOM top = GlobalAddAtomA(topic.c_str());
  if (!SendMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(server), MAKELPARAM(app, top))) {
    GlobalDeleteAtom(app);
    GlobalDeleteAtom(top);
  }
}

// For DDE messages wParam is the partner's window, which the handlers use as the address for their
// replies.
LRESULT CALLBACK CardServerDdeWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND client = reinterpret_cast<HWND>(wParam);
  switch (msg) {
    case WM_TIMER:
    case WM_DDE_ACK: OnAckOrTimer(window, msg, wParam, lParam); return 0;
    case WM_DDE_TERMINATE: OnTerminate(window, client); return 0;
    case WM_DDE_ADVISE: OnAdvise(window, client, lParam); return 0;
    case WM_DDE_UNADVISE: OnUnadvise(window, client, lParam); return 0;
    case WM_DDE_REQUEST: OnRequest(window, client, lParam); return 0;
    case WM_DDE_POKE: OnPoke(window, client, lParam); return 0;
    case WM_DDE_EXECUTE: OnExecute(window, client, lParam); return 0;
    case kServeNoticesMessage: ServeNotices(); return 0;
    default: return DefWindowProcA(window, msg, wParam, lParam);
  }
}

// Posts one item to the client. A deferred link gets only the item name without a block, and the
// client fetches the text with a request; no wait starts for it. Otherwise ownership of atom and
// block passes on with the message, and a failed post takes back the packed lParam, the atom and
// the block.
bool CardServerPostData(HWND server, HWND client, const std::string& item, const std::string& text, bool deferred,
                        bool ackRequested, bool response) {
  const ATOM atom = GlobalAddAtomA(item.c_str());
  if (deferred) {
    const LPARAM lp = PackDDElParam(WM_DDE_DATA, 0, atom);
    if (PostMessageA(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(server), lp)) return true;
    FreeDDElParam(WM_DDE_DATA, lp);
    GlobalDeleteAtom(atom);
    return false;
  }
  std::string value = text;
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
  // Trailing line breaks are replaced by one terminator, so "a\r\nb\r\n" goes out as "a\r\nb" plus
  // ListTerminator().
  value += ListTerminator();
  // The extra byte stays zero from GMEM_ZEROINIT and ends the text.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kDdeBlockHead + value.size() + 1);
  if (!block) {
    GlobalDeleteAtom(atom);
    return false;
  }
  auto* data = static_cast<DDEDATA*>(GlobalLock(block));
  data->fResponse = response;
  // Tells the client to free the block once it has accepted it, which is why the server forgets
  // the handle after a positive acknowledgement.
  data->fRelease = 1;
  data->fAckReq = ackRequested;
  data->cfFormat = static_cast<short>(CF_TEXT_FORMAT);
  std::memcpy(reinterpret_cast<char*>(data) + kDdeBlockHead, value.data(), value.size());
  GlobalUnlock(block);
  const LPARAM lp = PackDDElParam(WM_DDE_DATA, reinterpret_cast<UINT_PTR>(block), atom);
  if (!PostMessageA(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(server), lp)) {
    FreeDDElParam(WM_DDE_DATA, lp);
    GlobalDeleteAtom(atom);
    GlobalFree(block);
    return false;
  }
  if (ackRequested) {
    DdeLink* l = FindLink(server, item);
    // The wait begins only if the timer could be set; without it a silent client would hold the
    // link's later texts back for good. Links of one conversation share the timer, as its id is
    // the client window.
    if (l && SetTimer(server, reinterpret_cast<UINT_PTR>(client), kAckTimeoutMs, nullptr)) {
      l->waiting = true;
      l->block = block;
    }
  }
  return true;
}

// Marks each conversation as terminating before posting, so that OnTerminate does not answer the
// client's reply. Terminate messages are taken from the queue ahead of other DDE messages.
void CardServerTerminateAll() {
  if (g_conversations.empty()) return;
  for (DdeConversation& c : g_conversations) {
    c.terminating = true;
    PostMessageA(c.client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(c.server), 0);
  }
  const DWORD start = GetTickCount();
  MSG msg;
  // The unsigned difference survives the wrap of the tick count: from 0xFFFFFF00 to 0x00000100 it
  // is 512 ms.
  while (!g_conversations.empty() && GetTickCount() - start <= kAckTimeoutMs) {
    if (PeekMessageA(&msg, nullptr, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) {
      DispatchMessageA(&msg);
      continue;
    }
    // Clients in this process answer through the queue: let the other DDE messages run too.
    if (!PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) break;
    DispatchMessageA(&msg);
  }
  // Whoever did not answer in time: its conversation ends here all the same.
  while (!g_conversations.empty()) OnTerminate(g_conversations.front().server, g_conversations.front().client);
}

void CardServerNotify(const card::CardChangeNotice& notice) {
  if (g_links.empty()) return;
  // The path is stored with the notice because another card file may be open when the message
  // arrives; ServeNotices drops the notice then. Two changes in a row post two messages, and the
  // first one serves both.
  g_notices.push_back({notice, card::OpenCardfile().path});
  PostMessageA(g_links.front().server, kServeNoticesMessage, 0, 0);
}

const std::vector<DdeConversation>& CardServerConversations() { return g_conversations; }
const std::vector<DdeLink>& CardServerLinks() { return g_links; }
// This pointer and the two references above look into the live tables; don't keep the pointer or
// an element across message handling.
const DdeConversation* FindDdeConversation(HWND server) { return Conversation(server); }

}  // namespace exch
