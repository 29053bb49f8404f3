#include "exchange/server/CardServerBus.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "exchange/dde/DdeCommands.h"
#include "exchange/dde/DdeItems.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/DdeText.h"
#include "exchange/server/CardServerDde.h"

namespace exch {

namespace {

constexpr const char* kProxyClass = "HalvernCardProxy";
constexpr const char* kErrorRefused = "org.halvern.Desktop.CardServer.Refused";
constexpr const char* kErrorNoConversation = "org.halvern.Desktop.CardServer.NoConversation";
constexpr WORD kAckPositive = 0x8000;
constexpr long kNoReceiveLimit = 0x7fffffffL;
// The longest message the server reads: a poke's note at its limit fits many times over.
constexpr long kMaxBusMessageBytes = 1024 * 1024;
constexpr int kReconnectTries = 5;
constexpr int kReconnectPauseMs = 1000;

// One bus conversation: its proxy client window, the server window that answered, and the
// answer to the message in flight.
struct Proxy {
  quint32 id = 0;
  QString caller;
  HWND window = nullptr;
  HWND server = nullptr;
  bool answered = false;
  bool positive = false;
  bool gotData = false;
  std::string data;
  bool ended = false;
  UINT inFlight = 0;  // the message awaiting its answer
};

struct BusState {
  QString address;  // empty: the session bus
  QString connectionName;
  int connections = 0;  // connections made, for their names
  std::unique_ptr<QDBusVirtualObject> object;
  std::unique_ptr<QDBusServiceWatcher> watcher;
  std::unique_ptr<QTimer> reconnect;  // started when the connection is lost
  int reconnectTries = 0;
  std::map<quint32, Proxy> proxies;
  quint32 nextId = 0;
  unsigned ourUid = ::getuid();
  bool classRegistered = false;
  // Callers' uids by unique bus name. The bus never hands a unique name to a second connection,
  // so an answer stays true for as long as the name lives; a name is forgotten when it leaves.
  std::map<QString, uint> callerUids;
};

BusState& Bus() {
  static BusState state;
  return state;
}

QDBusConnection Connection() { return QDBusConnection(Bus().connectionName); }

Proxy* ProxyOfWindow(HWND window) {
  for (auto& [id, p] : Bus().proxies)
    if (p.window == window) return &p;
  return nullptr;
}

void EmitData(const Proxy& p, const std::string& item, const std::string& text) {
  QDBusMessage signal = QDBusMessage::createTargetedSignal(p.caller, kCardServerPath, kCardServerInterface, "Data");
  signal << p.id << QString::fromStdString(item) << QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  Connection().send(signal);
}

std::string AtomName(ATOM atom) {
  char buffer[1024] = {};
  return std::string(buffer, GlobalGetAtomNameA(atom, buffer, sizeof buffer));
}

LRESULT CALLBACK ProxyWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Proxy* p = ProxyOfWindow(window);
  switch (msg) {
    case WM_DDE_ACK:
      if (!p) return 0;
      if (!p->server) {
        // The answer to the initiate: two atoms, unpacked.
        p->server = reinterpret_cast<HWND>(wParam);
        GlobalDeleteAtom(LOWORD(static_cast<DWORD_PTR>(lParam)));
        GlobalDeleteAtom(HIWORD(static_cast<DWORD_PTR>(lParam)));
        return 1;
      }
      {
        UINT_PTR status = 0, hi = 0;
        UnpackDDElParam(WM_DDE_ACK, lParam, &status, &hi);
        FreeDDElParam(WM_DDE_ACK, lParam);
        p->answered = true;
        p->positive = status & kAckPositive;
        // An execute's block comes back to be freed; other acknowledgements carry an item atom.
        if (p->inFlight == WM_DDE_EXECUTE) GlobalFree(reinterpret_cast<HGLOBAL>(hi));
        else if (hi) GlobalDeleteAtom(static_cast<ATOM>(hi));
      }
      return 0;
    case WM_DDE_DATA: {
      UINT_PTR block = 0, atom = 0;
      UnpackDDElParam(WM_DDE_DATA, lParam, &block, &atom);
      FreeDDElParam(WM_DDE_DATA, lParam);
      const std::string item = AtomName(static_cast<ATOM>(atom));
      std::string text;
      bool response = false;
      if (block) {
        const auto h = reinterpret_cast<HGLOBAL>(block);
        const SIZE_T size = GlobalSize(h);
        if (const auto* d = static_cast<const DDEDATA*>(GlobalLock(h))) {
          response = d->fResponse;
          const char* start = reinterpret_cast<const char*>(d) + kDdeBlockHead;
          text.assign(start, strnlen(start, size > kDdeBlockHead ? size - kDdeBlockHead : 0));
          GlobalUnlock(h);
        }
        GlobalFree(h);  // the client owns the block it received
      }
      GlobalDeleteAtom(static_cast<ATOM>(atom));
      if (!p) return 0;
      if (response) {
        p->answered = p->gotData = p->positive = true;
        p->data = std::move(text);
      } else {
        EmitData(*p, item, text);
      }
      return 0;
    }
    case WM_DDE_TERMINATE:
      if (p) p->ended = true;
      return 0;
    default: return DefWindowProcA(window, msg, wParam, lParam);
  }
}

// Runs the DDE messages in the queue until the proxy has its answer, has ended (the queue runs
// other bus calls too, its caller's Terminate among them) or nothing is left. The proxy, or null.
Proxy* PumpUntilAnswered(quint32 id) {
  MSG msg;
  for (;;) {
    auto it = Bus().proxies.find(id);
    if (it == Bus().proxies.end()) return nullptr;
    if (it->second.answered || !PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) return &it->second;
    DispatchMessageA(&msg);
  }
}

QString RefusalText(unsigned id, const char* fallback) {
  const std::string& text = id ? DdeString(id) : std::string();
  return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdString(text);
}

void EndProxy(quint32 id) {
  auto it = Bus().proxies.find(id);
  if (it == Bus().proxies.end()) return;
  Proxy p = it->second;
  Bus().proxies.erase(it);
  if (p.server && IsWindow(p.server) && !p.ended)
    SendMessageA(p.server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(p.window), 0);
  MSG msg;
  while (PeekMessageA(&msg, p.window, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) {
    // The server's reply and any data left for the proxy: their blocks and atoms are released.
    UINT_PTR lo = 0, hi = 0;
    if (msg.message == WM_DDE_DATA && UnpackDDElParam(msg.message, msg.lParam, &lo, &hi)) {
      FreeDDElParam(msg.message, msg.lParam);
      if (lo) GlobalFree(reinterpret_cast<HGLOBAL>(lo));
      if (hi) GlobalDeleteAtom(static_cast<ATOM>(hi));
    } else if (msg.message == WM_DDE_ACK && UnpackDDElParam(msg.message, msg.lParam, &lo, &hi)) {
      FreeDDElParam(msg.message, msg.lParam);
      if (hi && p.inFlight != WM_DDE_EXECUTE) GlobalDeleteAtom(static_cast<ATOM>(hi));
    }
  }
  DestroyWindow(p.window);
}

void CallerLeft(const QString& service) {
  Bus().callerUids.erase(service);
  std::vector<quint32> ids;
  for (const auto& [id, p] : Bus().proxies)
    if (p.caller == service) ids.push_back(id);
  for (quint32 id : ids) EndProxy(id);
  if (Bus().watcher) Bus().watcher->removeWatchedService(service);
}

// True when the caller's connection belongs to our user. Asked of the bus once per caller: a
// round trip to the bus for every message would halve what a client can ask a second.
bool IsCallerOurs(const QString& caller, const QDBusConnection& connection) {
  BusState& bus = Bus();
  if (caller.isEmpty() || !caller.startsWith(u':')) return false;  // unique names only
  auto known = bus.callerUids.find(caller);
  if (known == bus.callerUids.end()) {
    const QDBusReply<uint> uid = connection.interface()->serviceUid(caller);
    if (!uid.isValid()) return false;
    if (bus.callerUids.size() >= 4096) bus.callerUids.clear();  // refused callers never pile up
    known = bus.callerUids.emplace(caller, uid.value()).first;
    if (bus.watcher) bus.watcher->addWatchedService(caller);
  }
  return known->second == bus.ourUid;
}

// The most bytes a text argument of a method can carry: the topic and item limits of the
// conversations, the poke's note limit in UTF-8.
std::size_t ArgumentLimit(const QString& method, int index) {
  if (method == "Initiate") return index == 0 ? 64 : kMaxTopicBytes;
  if (method == "Poke" && index == 2) return kMaxPokeChars * 4;
  return std::max(kMaxItemBytes, kMaxExecuteBytes);
}

// The connection's limits, set through libdbus (which Qt loads): a message longer than any the
// server takes ends the connection as soon as its head arrives, so that no other caller waits
// while libdbus reads it in small pieces; the server then connects again at once (Reconnect).
// And the limits on what is held at once are lifted: Qt 6.4 switches the read watch on and off
// only from the connection's own thread, while libdbus switches it from whichever thread frees a
// received message, so passing those limits (63 MiB) would leave reading off for good.
void SetConnectionLimits(const QDBusConnection& connection) {
  void* library = ::dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using SetLimit = void (*)(void*, long);
  auto set = [&](const char* name, long value) {
    if (auto call = reinterpret_cast<SetLimit>(::dlsym(library, name)); call && connection.internalPointer())
      call(connection.internalPointer(), value);
  };
  set("dbus_connection_set_max_message_size", kMaxBusMessageBytes);
  set("dbus_connection_set_max_received_size", kNoReceiveLimit);
  set("dbus_connection_set_max_received_unix_fds", kNoReceiveLimit);
  ::dlclose(library);
}

class CardServerObject : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.halvern.Desktop.CardServer\">"
        "<method name=\"Initiate\"><arg direction=\"in\" type=\"s\"/><arg direction=\"in\" type=\"s\"/><arg direction=\"out\" type=\"u\"/></method>"
        "<method name=\"Request\"><arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"s\"/><arg direction=\"out\" type=\"s\"/><arg direction=\"out\" type=\"b\"/></method>"
        "<method name=\"Advise\"><arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"s\"/><arg direction=\"in\" type=\"b\"/><arg direction=\"in\" type=\"b\"/></method>"
        "<method name=\"Unadvise\"><arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"s\"/></method>"
        "<method name=\"Poke\"><arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"s\"/><arg direction=\"in\" type=\"s\"/><arg direction=\"out\" type=\"s\"/></method>"
        "<method name=\"Execute\"><arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"s\"/></method>"
        "<method name=\"Ack\"><arg direction=\"in\" type=\"u\"/><arg direction=\"in\" type=\"s\"/><arg direction=\"in\" type=\"b\"/></method>"
        "<method name=\"Terminate\"><arg direction=\"in\" type=\"u\"/></method>"
        "<signal name=\"Data\"><arg type=\"u\"/><arg type=\"s\"/><arg type=\"s\"/></signal>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != kCardServerInterface) return false;
    auto reply = [&](const QDBusMessage& answer) {
      connection.send(answer);
      return true;
    };
    auto refuse = [&](const QString& text) { return reply(message.createErrorReply(kErrorRefused, text)); };
    // Same user only: checked before anything of the message is read.
    if (!IsCallerOurs(message.service(), connection)) return refuse(QStringLiteral("Only programs of this user are served."));
    const QString name = message.member();
    const QString signature = message.signature();
    const QList<QVariant> args = message.arguments();
    static const std::map<QString, QString> kSignatures = {
        {"Initiate", "ss"}, {"Request", "us"}, {"Advise", "usbb"}, {"Unadvise", "us"}, {"Poke", "uss"},
        {"Execute", "us"}, {"Ack", "usb"}, {"Terminate", "u"}};
    auto sig = kSignatures.find(name);
    if (sig == kSignatures.end()) return reply(message.createErrorReply(QDBusError::UnknownMethod, name));
    if (signature != sig->second) return reply(message.createErrorReply(QDBusError::InvalidArgs, name + " takes (" + sig->second + ")"));
    // A text argument longer than its field takes is refused before it is converted: counted in
    // UTF-16 units, a text never has more units than its UTF-8 bytes.
    for (int i = 0; i < args.size(); ++i)
      if (args[i].typeId() == QMetaType::QString && static_cast<std::size_t>(args[i].toString().size()) > ArgumentLimit(name, i))
        return refuse(RefusalText(kMsgRequestRefused, "refused"));
    auto utf8 = [&](int i) { return args[i].toString().toStdString(); };

    if (name == "Initiate") return Initiate(message, connection, utf8(0), utf8(1), reply, refuse);

    const quint32 id = args[0].toUInt();
    auto it = Bus().proxies.find(id);
    if (it == Bus().proxies.end() || it->second.caller != message.service())
      return reply(message.createErrorReply(kErrorNoConversation, QStringLiteral("No such conversation.")));
    Proxy& p = it->second;
    if (p.ended || !IsWindow(p.server)) {
      EndProxy(id);
      return reply(message.createErrorReply(kErrorNoConversation, QStringLiteral("The conversation has ended.")));
    }
    if (name == "Terminate") {
      EndProxy(id);
      return reply(message.createReply());
    }
    const std::string item = utf8(1);
    if (item.size() > kMaxItemBytes && name != "Unadvise") return refuse(RefusalText(kMsgRequestRefused, "refused"));
    p.answered = p.positive = p.gotData = false;
    p.data.clear();
    ATOM atom = item.empty() ? 0 : GlobalAddAtomA(item.c_str());
    if (!item.empty() && !atom) return refuse(RefusalText(kMsgRequestRefused, "refused"));
    HGLOBAL block = nullptr;
    LPARAM lp = 0;
    UINT msg = 0;
    if (name == "Request") {
      msg = WM_DDE_REQUEST;
      lp = MAKELPARAM(CF_TEXT_FORMAT, atom);
    } else if (name == "Unadvise") {
      msg = WM_DDE_UNADVISE;
      lp = MAKELPARAM(0, atom);
    } else if (name == "Advise") {
      msg = WM_DDE_ADVISE;
      block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(DDEADVISE));
      auto* o = static_cast<DDEADVISE*>(GlobalLock(block));
      o->fAckReq = args[2].toBool();
      o->fDeferUpd = args[3].toBool();
      o->cfFormat = static_cast<short>(CF_TEXT_FORMAT);
      GlobalUnlock(block);
      lp = PackDDElParam(msg, reinterpret_cast<UINT_PTR>(block), atom);
    } else if (name == "Poke") {
      msg = WM_DDE_POKE;
      const std::string text = utf8(2);
      block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, kDdeBlockHead + text.size() + 1);
      auto* d = static_cast<DDEPOKE*>(GlobalLock(block));
      d->fRelease = 1;
      d->cfFormat = static_cast<short>(CF_TEXT_FORMAT);
      std::memcpy(reinterpret_cast<char*>(d) + kDdeBlockHead, text.data(), text.size());
      GlobalUnlock(block);
      lp = PackDDElParam(msg, reinterpret_cast<UINT_PTR>(block), atom);
    } else if (name == "Execute") {
      msg = WM_DDE_EXECUTE;
      if (atom) GlobalDeleteAtom(atom);
      atom = 0;
      if (item.size() > kMaxExecuteBytes) return refuse(RefusalText(kMsgRequestRefused, "refused"));
      block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, item.size() + 1);
      std::memcpy(GlobalLock(block), item.data(), item.size());
      GlobalUnlock(block);
      lp = reinterpret_cast<LPARAM>(block);
    } else {  // Ack of a data message that asked for one
      const LPARAM ack = PackDDElParam(WM_DDE_ACK, args[2].toBool() ? kAckPositive : 0, atom);
      PostMessageA(p.server, WM_DDE_ACK, reinterpret_cast<WPARAM>(p.window), ack);
      MSG m;
      while (PeekMessageA(&m, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) DispatchMessageA(&m);
      return reply(message.createReply());
    }
    if (!block && (msg == WM_DDE_ADVISE || msg == WM_DDE_POKE || msg == WM_DDE_EXECUTE)) {
      if (atom) GlobalDeleteAtom(atom);
      return refuse(RefusalText(0, "Out of memory."));
    }
    p.inFlight = msg;
    PostMessageA(p.server, msg, reinterpret_cast<WPARAM>(p.window), lp);
    Proxy* answered = PumpUntilAnswered(id);
    if (!answered) return reply(message.createErrorReply(kErrorNoConversation, QStringLiteral("The conversation has ended.")));
    answered->inFlight = 0;
    const DdeConversation* c = FindDdeConversation(answered->server);
    const unsigned refusal = c ? c->lastRefusal : 0;
    const bool cut = c && c->lastCut;
    if (!answered->positive) {
      // A refused poke or advise leaves its block with the client.
      if (block && msg != WM_DDE_EXECUTE) GlobalFree(block);
      return refuse(RefusalText(refusal, "The card server refused the message."));
    }
    QDBusMessage answer = message.createReply();
    if (msg == WM_DDE_REQUEST) answer << QString::fromUtf8(answered->data.data(), static_cast<int>(answered->data.size())) << cut;
    if (msg == WM_DDE_POKE) answer << (c ? QString::fromStdString(c->lastNote) : QString());
    return reply(answer);
  }

 private:
  template <typename Reply, typename Refuse>
  bool Initiate(const QDBusMessage& message, const QDBusConnection&, const std::string& application,
                const std::string& topic, Reply reply, Refuse refuse) {
    if (!IsCleanText(application, 64) || !IsCleanText(topic, kMaxTopicBytes))
      return refuse(RefusalText(kMsgRequestRefused, "refused"));
    if (CardServerConversations().size() >= kMaxConversations)
      return refuse(RefusalText(kMsgTooManyConversations, "Too many conversations."));
    BusState& bus = Bus();
    if (!bus.classRegistered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ProxyWndProc;
      wc.lpszClassName = kProxyClass;
      bus.classRegistered = RegisterClassA(&wc) != 0;
    }
    Proxy p;
    p.id = ++bus.nextId;
    p.caller = message.service();
    p.window = CreateWindowExA(0, kProxyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!p.window) return refuse(RefusalText(0, "The conversation could not be started."));
    const quint32 id = p.id;
    bus.proxies[id] = p;
    const ATOM app = application.empty() ? 0 : GlobalAddAtomA(application.c_str());
    const ATOM top = topic.empty() ? 0 : GlobalAddAtomA(topic.c_str());
    SendDdeInitiate(p.window, app, top);
    if (app) GlobalDeleteAtom(app);
    if (top) GlobalDeleteAtom(top);
    if (!bus.proxies[id].server) {
      DestroyWindow(bus.proxies[id].window);
      bus.proxies.erase(id);
      return refuse(QStringLiteral("No card file answers to this topic."));
    }
    if (bus.watcher) bus.watcher->addWatchedService(message.service());
    QDBusMessage answer = message.createReply();
    answer << id;
    return reply(answer);
  }
};

// A connection of the server's own (never the process's shared session connection, which cannot
// be made again once lost) with the object, the name and the watch on the callers.
bool ConnectServer() {
  BusState& bus = Bus();
  const QString name = QStringLiteral("halvern-card-server-%1").arg(++bus.connections);
  // The session bus's address as the environment gives it now (libdbus keeps the first it read).
  const QString address = bus.address.isEmpty() ? qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") : bus.address;
  QDBusConnection connection = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                                 : QDBusConnection::connectToBus(address, name);
  SetConnectionLimits(connection);
  if (!connection.isConnected() || !connection.registerVirtualObject(kCardServerPath, bus.object.get(), QDBusConnection::SingleNode) ||
      !connection.registerService(kCardServerService)) {
    QDBusConnection::disconnectFromBus(name);
    return false;
  }
  bus.connectionName = name;
  bus.watcher = std::make_unique<QDBusServiceWatcher>(QString(), connection, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(bus.watcher.get(), &QDBusServiceWatcher::serviceUnregistered, [](const QString& s) { CallerLeft(s); });
  // libdbus reports a lost connection as a local signal; Qt hands it to a slot (the timer's).
  connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                     QStringLiteral("Disconnected"), bus.reconnect.get(), SLOT(start()));
  return true;
}

// The connection was lost (a message past the limit, or the bus went): a new one takes the name
// again. The conversations go on, as their callers keep their names; a caller that left in
// between is let go, and the uids asked before are asked again.
void Reconnect() {
  BusState& bus = Bus();
  if (!bus.object) return;
  if (bus.watcher) bus.watcher.release()->deleteLater();  // its signal may be running
  QDBusConnection::disconnectFromBus(bus.connectionName);
  bus.callerUids.clear();
  if (!ConnectServer()) {
    if (++bus.reconnectTries < kReconnectTries) QTimer::singleShot(kReconnectPauseMs, [] { Reconnect(); });
    return;
  }
  bus.reconnectTries = 0;
  std::vector<QString> callers;
  for (const auto& [id, p] : bus.proxies)
    if (std::find(callers.begin(), callers.end(), p.caller) == callers.end()) callers.push_back(p.caller);
  QDBusConnection connection = Connection();
  for (const QString& caller : callers) {
    if (connection.interface()->isServiceRegistered(caller)) bus.watcher->addWatchedService(caller);
    else CallerLeft(caller);
  }
}

}  // namespace

bool StartCardServerBus(const QString& address) {
  BusState& bus = Bus();
  if (bus.object) return true;
  bus.address = address;
  bus.object = std::make_unique<CardServerObject>();
  bus.reconnect = std::make_unique<QTimer>();
  bus.reconnect->setSingleShot(true);
  bus.reconnect->setInterval(0);
  QObject::connect(bus.reconnect.get(), &QTimer::timeout, [] { Reconnect(); });
  bus.reconnectTries = 0;
  if (!ConnectServer()) {
    bus.reconnect.reset();
    bus.object.reset();
    return false;
  }
  return true;
}

void StopCardServerBus() {
  BusState& bus = Bus();
  if (!bus.object) return;
  std::vector<quint32> ids;
  for (const auto& [id, p] : bus.proxies) ids.push_back(id);
  for (quint32 id : ids) EndProxy(id);
  QDBusConnection connection = Connection();
  connection.unregisterService(kCardServerService);
  connection.unregisterObject(kCardServerPath);
  bus.reconnect.reset();
  bus.watcher.reset();
  bus.object.reset();
  // Unique names are unique on one bus only: a later start on another bus must ask again.
  bus.callerUids.clear();
  QDBusConnection::disconnectFromBus(bus.connectionName);
}

void SetCardServerUidForTest(unsigned uid) { Bus().ourUid = uid; }

}  // namespace exch
