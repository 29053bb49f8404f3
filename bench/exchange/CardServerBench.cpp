// The card server over a private session bus on a card file of 30,000 cards: card requests a
// second from a bus client, and the time from a stored card to its notice at a watching link
// (the 99th percentile is reported as p99_ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <thread>
#include <fstream>
#include <vector>

#include "bench/cardfile/CardBenchFiles.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileOpening.h"
#include "exchange/server/CardServerBus.h"
#include "exchange/server/CardServerDde.h"
#include "platform/win/TestSupport.h"

namespace {

// Counts the Data signals that reach it. QtDBus finds the slot by name and signature, so the class
// needs Q_OBJECT and OnData's parameters must match the SLOT text used when connecting.
class DataCounter : public QObject {
  Q_OBJECT
 public:
  int received = 0;
 public slots:
  void OnData(quint32, const QString&, const QString&) { ++received; }
};

// Window procedure of the benchmark's main window. For WM_DDE_INITIATE, wParam carries the handle
// of the window asking, which the card server needs for its answer.
LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DDE_INITIATE) {
    exch::CardServerAnswerInitiate(w, reinterpret_cast<HWND>(wp), lp);
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

// The shared fixture, built in dependency order: cards opened, windows and classes made, bus
// daemon started, card server put on that bus, then one conversation begun. A failed step aborts
// the program, because no benchmark state exists here to report an error to.
struct Server {
  QProcess bus;
  QString address;
  quint32 conversation = 0;

  Server() {
    card::BenchFiles& files = card::Files();
    hv::test::Init();
    if (!card::OpenCardfileInSet(card::TheCardfileSet(), card::OpenCardfile(), files.path, false)) std::abort();
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "CardServerBenchMain";
    RegisterClassA(&wc);
    CreateWindowExA(0, wc.lpszClassName, "main", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    exch::RegisterCardServerClass(nullptr);
    const std::string config = files.dir + "/bus.conf";
    // The temporary stream closes at the end of this statement, so the configuration is completely
    // written before the daemon is started and reads it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path=" << files.dir << "/bus</listen>"
                             "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    // Without forking, the daemon stays this QProcess's own child, so terminate() in the
    // destructor reaches it. It prints its address on standard output, which the lines below wait
    // for and read.
    bus.start("dbus-daemon", {"--config-file=" + QString::fromStdString(config), "--nofork", "--print-address=1"});
    if (!bus.waitForStarted(5000) || !bus.waitForReadyRead(5000)) std::abort();
    address = QString::fromUtf8(bus.readLine()).trimmed();
    if (!exch::StartCardServerBus(address)) std::abort();
    conversation = Call("Initiate", {QString(), QString("Cardfile")}).arguments().value(0).toUInt();
  }
  // The server and the bench-peer connection leave the bus first, while the daemon is still
  // running.
  ~Server() {
    exch::StopCardServerBus();
    QDBusConnection::disconnectFromBus("bench-peer");
    bus.terminate();
    bus.waitForFinished(5000);
  }
  // One turn of both loops the server lives on: Qt events, which bring the bus traffic, and window
  // messages. It does not wait for events, so callers repeat it until their condition holds.
  static void Serve() {
    QCoreApplication::processEvents();
    hv::test::PumpUntilIdle();
  }
  // Qt hands back the open connection when the name is already in use, so repeated calls share one
  // link to the bus.
  QDBusConnection Peer() { return QDBusConnection::connectToBus(address, "bench-peer"); }
  // Client and server share this thread, so a blocking call would keep the server from answering.
  // The call is sent asynchronously and Serve runs until a reply, an error or the 20-second
  // timeout finishes it.
  QDBusMessage Call(const QString& method, const QList<QVariant>& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(exch::kCardServerService, exch::kCardServerPath,
                                                       exch::kCardServerInterface, method);
    call.setArguments(args);
    QDBusPendingCall pending = Peer().asyncCall(call, 20000);
    while (!pending.isFinished()) Serve();
    return pending.reply();
  }
};

Server& TheServer() {
  static Server server;
  return server;
}

void BM_RequestCardsOverBus30000(benchmark::State& state) {
  Server& s = TheServer();
  int n = 0;
  for (auto _ : state) {
    // Steps through the cards in a scattered order: 1, 2920, 839 and so on. 7919 shares no factor
    // with 5000, so the numbers 1 to 5000 each come up once before one repeats.
    const QDBusMessage r = s.Call("Request", {s.conversation, QString("CardByNumber %1").arg(1 + (n++ * 7919) % 5000)});
    if (r.type() != QDBusMessage::ReplyMessage) state.SkipWithError("request refused");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestCardsOverBus30000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A client that keeps 100 requests in flight, as a script reading many cards does.
void BM_RequestCardsPipelinedOverBus30000(benchmark::State& state) {
  Server& s = TheServer();
  QDBusConnection peer = s.Peer();
  int n = 0;
  for (auto _ : state) {
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 100; ++i) {
      QDBusMessage call = QDBusMessage::createMethodCall(exch::kCardServerService, exch::kCardServerPath,
                                                         exch::kCardServerInterface, "Request");
      call.setArguments({s.conversation, QString("CardByNumber %1").arg(1 + (n++ * 7919) % 5000)});
      calls.push_back(peer.asyncCall(call, 20000));
    }
    // Waiting starts only after all 100 requests are sent. Serving for the first reply may finish
    // later ones too, whose loops then end at once.
    for (QDBusPendingCall& c : calls) {
      while (!c.isFinished()) Server::Serve();
      if (c.isError()) state.SkipWithError("request refused");
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RequestCardsPipelinedOverBus30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The client as it runs in practice, apart from the server (its own process there, its own
// thread here): 1,000 requests, 100 in flight, while the server's thread only serves the bus
// and its window messages. The figure is the server's rate without the client's own marshalling
// sharing its thread.
void BM_RequestCardsFromSeparateClient30000(benchmark::State& state) {
  Server& s = TheServer();
  // Kept across rounds and across repeated runs of this function, so Initiate is sent just once,
  // over the client thread's own named connection.
  static quint32 conversation = 0;
  std::atomic<bool> failed{false};
  int n = 0;
  auto serveWhile = [](auto work) {
    std::atomic<bool> done{false};
    std::thread client([&] {
      work();
      // Set before the wake-up is posted. The serving loop may be asleep waiting for events with
      // no bus traffic left to come, and when the empty call wakes it, it must find done already
      // true.
      done = true;
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);  // wakes the server
    });
    while (!done) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      hv::test::PumpUntilIdle();
    }
    client.join();
  };
  auto call = [&](QDBusConnection& peer, const QString& method, const QList<QVariant>& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(exch::kCardServerService, exch::kCardServerPath,
                                                    exch::kCardServerInterface, method);
    m.setArguments(args);
    return peer.asyncCall(m, 20000);
  };
  for (auto _ : state) {
    serveWhile([&] {
      QDBusConnection peer = QDBusConnection::connectToBus(s.address, "bench-client-thread");
      if (!conversation) {
        QDBusPendingCall c = call(peer, "Initiate", {QString(), QString("Cardfile")});
        // Blocking is fine here, unlike in Server::Call, because the server is being served on the
        // other thread.
        c.waitForFinished();
        conversation = c.reply().arguments().value(0).toUInt();
      }
      for (int batch = 0; batch < 10; ++batch) {
        std::vector<QDBusPendingCall> calls;
        for (int i = 0; i < 100; ++i)
          calls.push_back(call(peer, "Request", {conversation, QString("CardByNumber %1").arg(1 + (n++ * 7919) % 5000)}));
        for (QDBusPendingCall& c : calls) {
          c.waitForFinished();
          if (c.isError()) failed = true;
        }
      }
    });
    if (failed) state.SkipWithError("request refused");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RequestCardsFromSeparateClient30000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NotifyWatchLink30000(benchmark::State& state) {
  Server& s = TheServer();
  DataCounter counter;
  // Connected before Advise, so that no data sent once the link exists can be missed.
  s.Peer().connect(exch::kCardServerService, exch::kCardServerPath, exch::kCardServerInterface, "Data", &counter,
                   SLOT(OnData(quint32, QString, QString)));
  s.Call("Advise", {s.conversation, QString("Query NUMBERS 100-200"), false, false});
  card::OpenCardfileState& st = card::OpenCardfile();
  std::vector<double> ms;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const int before = counter.received;
    // Position 150 lies well inside the advised range 100-200, so the change concerns the watching
    // link.
    card::CardChangeNotice notice{150, st.CardCount(), st.index[150], 8};
    exch::CardServerNotify(notice);
    while (counter.received == before && timer.elapsed() < 5000) Server::Serve();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  s.Call("Unadvise", {s.conversation, QString()});
  std::sort(ms.begin(), ms.end());
  // Takes the sorted sample at 99/100 of the count: of 200 samples, ms[198], the second largest.
  // With up to 100 samples it is simply the largest.
  if (!ms.empty()) state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_NotifyWatchLink30000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "CardServerBench.moc"
