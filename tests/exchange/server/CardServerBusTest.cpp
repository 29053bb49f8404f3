// The card server on a private session bus: halvern-cards as a child process, a caller that
// leaves, a caller of another user, and hostile messages. The tests start their own bus and
// never touch the desktop's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <fstream>

#include "cardfile/CardServices.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/server/CardServerBus.h"
#include "tests/exchange/server/ServerTestSupport.h"

namespace {

constexpr int kMaxMessageBytes = 1000000;

struct ClientRun {
  int code = -1;
  std::string out, err;
};

class BusTest : public servertest::ServerTest {
 protected:
  // The authentication the private bus offers (an anonymous bus names no caller's uid).
  virtual const char* Auth() const { return "<auth>EXTERNAL</auth>"; }
  // The largest message the bus carries (the desktop's session bus carries up to 1e9 bytes).
  virtual long long MaxMessageBytes() const { return kMaxMessageBytes; }
  void SetUp() override {
    ServerTest::SetUp();
    // The bus admits every user, so that the server's own check is what refuses strangers.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string config = dir_ + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path=" << dir_ << "/bus</listen>"
                          << Auth() <<
                             "<limit name=\"max_message_size\">" << MaxMessageBytes() << "</limit>"
                             "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\"/>"
                             "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
    bus_.start("dbus-daemon", {"--config-file=" + QString::fromStdString(config), "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus_.waitForStarted(5000));
    ASSERT_TRUE(bus_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    ::chmod((dir_ + "/bus").c_str(), 0777);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
    ASSERT_TRUE(exch::StartCardServerBus(address_));
  }
  void TearDown() override {
    exch::StopCardServerBus();
    QDBusConnection::disconnectFromBus("test-peer");
    bus_.terminate();
    bus_.waitForFinished(5000);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ServerTest::TearDown();
  }
  void Serve() {
    QCoreApplication::processEvents();
    Pump();
  }
  // The client as another user runs from a copy in the test's own folder (mode 0755): the build
  // folder may sit where other users cannot enter. Empty when no such copy can be made.
  QString ClientReachableByOthers() {
    const QString copy = QString::fromStdString(dir_) + "/halvern-cards";
    QFile::remove(copy);
    if (!QFile::copy(QString(HALVERN_BIN_DIR) + "/halvern-cards", copy)) return {};
    if (::chmod(copy.toLocal8Bit().constData(), 0755) != 0) return {};
    return copy;
  }
  ClientRun RunClient(const QStringList& args, int asUid = -1, const QString& program = {}) {
    QProcess p;
    if (asUid >= 0) p.setChildProcessModifier([asUid] { if (::setgid(asUid) != 0 || ::setuid(asUid) != 0) ::_exit(99); });
    p.start(program.isEmpty() ? QString(HALVERN_BIN_DIR) + "/halvern-cards" : program, args);
    EXPECT_TRUE(p.waitForStarted(5000));
    for (int i = 0; i < 3000 && p.state() != QProcess::NotRunning; ++i) {
      Serve();
      p.waitForFinished(5);
    }
    ClientRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
  }
  // A call from a second connection of this process, answered while the server is served.
  QDBusMessage Call(const QString& method, const QList<QVariant>& args, int timeoutMs = 20000) {
    QDBusConnection peer = QDBusConnection::connectToBus(address_, "test-peer");
    QDBusMessage call = QDBusMessage::createMethodCall(exch::kCardServerService, exch::kCardServerPath, exch::kCardServerInterface, method);
    call.setArguments(args);
    QDBusPendingCall pending = peer.asyncCall(call, timeoutMs);
    while (!pending.isFinished()) Serve();
    return pending.reply();
  }
  QProcess bus_;
  QString address_;
};

TEST_F(BusTest, TheClientQueriesRequestsAndExecutes) {
  const ClientRun count = RunClient({"query", "COUNT"});
  EXPECT_EQ(count.code, 0) << count.err;
  EXPECT_EQ(count.out, "5" + exch::ListTerminator());
  const ClientRun topics = RunClient({"topics"});
  EXPECT_EQ(topics.code, 0);
  EXPECT_NE(topics.out.find(path_), std::string::npos);
  const ClientRun missing = RunClient({"request", "CardByNumber 9"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_FALSE(missing.err.empty());
  const ClientRun find = RunClient({"exec", "[Find,Smith]"});
  EXPECT_EQ(find.code, 1);
  EXPECT_NE(find.err.find(exch::DdeString(exch::kMsgCommandNotServed)), std::string::npos);
  const ClientRun other = RunClient({"query", "COUNT", "--file", "nothere.hcf"});
  EXPECT_EQ(other.code, 1);
  exch::StopCardServerBus();
  EXPECT_EQ(RunClient({"query", "COUNT"}).code, 2);
}

// --help names every query word the server knows; a query it refuses points there.
TEST_F(BusTest, TheClientsHelpListsTheQueryWordsAndARefusedQueryPointsToIt) {
  const ClientRun help = RunClient({"--help"});
  EXPECT_EQ(help.code, 0);
  for (unsigned id = exch::kStrFirstQueryKeyword; id <= exch::kStrFirstQueryKeyword + 13; ++id)
    EXPECT_NE(help.out.find("  " + exch::DdeString(id) + " "), std::string::npos) << exch::DdeString(id);
  EXPECT_NE(help.out.find(exch::DdeString(exch::kStrSelectKeyword) + " NAMES"), std::string::npos);
  // The forms the help shows.
  const std::pair<const char*, const char*> forms[] = {
      {"NAMES {dam}", "Adams\t555-Adams\tTown of Adams\r\n"},
      {"NAMES {Baker} - {Clark}", "Baker\t555-Baker\tTown of Baker\r\nClark\t555-Clark\tTown of Clark\r\n"},
      {"FIELDS {Name}>{Phone} WHERE NUMBERS 2-2", "Baker\t555-Baker\r\n"},
      {"RANGE WHERE NAMES {Clark} - {Evans}", "3\t5\r\n"},
      {"TEXTS WHERE NUMBERS 1-1", "Adams"},
  };
  for (const auto& [query, answer] : forms) {
    const ClientRun run = RunClient({"query", query});
    EXPECT_EQ(run.code, 0) << query << ": " << run.err;
    EXPECT_EQ(run.out.rfind(answer, 0), 0u) << query << ": " << run.out;
  }
  const ClientRun bare = RunClient({"query", "Müller"});
  EXPECT_EQ(bare.code, 1);
  EXPECT_NE(bare.err.find("halvern-cards --help"), std::string::npos) << bare.err;
}

TEST_F(BusTest, APokeReachesTheSelectedCardsNotes) {
  const ClientRun poke = RunClient({"poke", "NUMBERS 1-2", "[Call] on %date%"});
  EXPECT_EQ(poke.code, 0) << poke.err;
  ASSERT_EQ(merges_.size(), 2u);
  EXPECT_EQ(merges_[1].card, 1);
  EXPECT_EQ(merges_[1].entry.rfind("[Call] on ", 0), 0u);
  refuseCard_ = 0;
  const ClientRun refused = RunClient({"poke", "NUMBERS 1-1", "x"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Adams"), std::string::npos);  // the card that did not take it is named
}

TEST_F(BusTest, AWatchPrintsEachChangeAndAKilledWatcherLeavesNothing) {
  QProcess watch;
  watch.start(QString(HALVERN_BIN_DIR) + "/halvern-cards", {"watch", "Query COUNT"});
  ASSERT_TRUE(watch.waitForStarted(5000));
  for (int i = 0; i < 15000 && exch::CardServerLinks().empty(); ++i) {
    Serve();
    QThread::msleep(2);
  }
  ASSERT_EQ(exch::CardServerLinks().size(), 1u);
  card::OpenCardfileState& st = card::OpenCardfile();
  card::NotifyCardChanged(4, st.CardCount(), st.index[4], 16);
  std::string out;
  for (int i = 0; i < 15000 && out.find("5\r\n5\r\n") == std::string::npos; ++i) {
    Serve();
    watch.waitForReadyRead(2);
    out += watch.readAllStandardOutput().toStdString();
  }
  EXPECT_EQ(out, "5\r\n5\r\n");  // the first answer, then the notice of the added card
  watch.kill();
  watch.waitForFinished(5000);
  for (int i = 0; i < 15000 && !exch::CardServerConversations().empty(); ++i) {
    Serve();
    QThread::msleep(2);
  }
  EXPECT_TRUE(exch::CardServerConversations().empty());
  EXPECT_TRUE(exch::CardServerLinks().empty());
}

TEST_F(BusTest, ACallerOfAnotherUserIsRefusedBeforeAnything) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  const QString client = ClientReachableByOthers();
  if (client.isEmpty()) GTEST_SKIP() << "no copy of the client that another user can run could be made in " << dir_;
  const ClientRun stranger = RunClient({"query", "COUNT"}, 65534, client);
  EXPECT_EQ(stranger.code, 1) << stranger.err;
  EXPECT_NE(stranger.err.find("this user"), std::string::npos);
  EXPECT_TRUE(exch::CardServerConversations().empty());
}

class AnonymousBusTest : public BusTest {
 protected:
  const char* Auth() const override { return "<auth>ANONYMOUS</auth><allow_anonymous/>"; }
};

TEST_F(AnonymousBusTest, AnAnonymousCallerIsRefused) {
  const ClientRun anonymous = RunClient({"query", "COUNT"});
  EXPECT_EQ(anonymous.code, 1) << anonymous.err;
  EXPECT_NE(anonymous.err.find("this user"), std::string::npos);
  EXPECT_TRUE(exch::CardServerConversations().empty());
}

TEST_F(BusTest, HostileMessagesGetAnErrorAndLeaveTheCardFileAlone) {
  const std::string before = cardtest::ReadBytes(path_);
  const QDBusMessage start = Call("Initiate", {QString(), QString("Cardfile")});
  ASSERT_EQ(start.type(), QDBusMessage::ReplyMessage) << start.errorMessage().toStdString();
  const quint32 id = start.arguments().value(0).toUInt();
  struct Case { QString method; QList<QVariant> args; };
  const QString nearLimit(kMaxMessageBytes - 4096, QChar('x'));
  const std::vector<Case> cases = {
      {"Request", {id}},                                            // wrong signature
      {"Request", {QString("x"), QString("y")}},                    // wrong types
      {"Erase", {id}},                                              // no such method
      {"Request", {id + 100, QString("Query COUNT")}},              // another's conversation
      {"Request", {id, QString("Query ") + QString(300, 'a')}},     // item past its buffer
      {"Request", {id, QString("Nothing")}},
      {"Execute", {id, QString("[Open] ") + QString(250, 'a')}},   // over 200 bytes
      {"Execute", {id, QString("[Open] /etc/passwd")}},
      {"Execute", {id, QString("[Search,a,b]")}},
      {"Poke", {id, QString("AddNote NUMBERS 1-5"), nearLimit}},
      {"Poke", {id, QString("AddNote COUNT"), QString("x")}},
      {"Initiate", {QString(), QString(200, 'a') + ".hcf"}},
      {"Initiate", {QString(), QString("../data/people.hcf")}},
  };
  for (const Case& c : cases) {
    const QDBusMessage r = Call(c.method, c.args);
    EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.method.toStdString() << " " << c.args.size();
  }
  EXPECT_TRUE(merges_.empty());
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
  EXPECT_EQ(cardtest::ReadBytes(path_), before);
  const QDBusMessage ok = Call("Request", {id, QString("Query COUNT")});
  EXPECT_EQ(ok.arguments().value(0).toString().toStdString(), "5" + exch::ListTerminator());
}

// A bus that carries messages as large as the desktop's session bus does.
class SessionSizedBusTest : public BusTest {
 protected:
  long long MaxMessageBytes() const override { return 1000000000; }
};

// A call longer than the server reads ends the server's connection at its first bytes, so the
// caller hears from the bus that no reply comes, and nobody waits while it is read; the server
// connects again at once and its conversations go on. Texts past their field's limit are refused
// before they are read into the card server.
TEST_F(SessionSizedBusTest, AnOversizeCallIsRefusedAndTheServerGoesOnServing) {
  const QDBusMessage start = Call("Initiate", {QString(), QString("Cardfile")});
  ASSERT_EQ(start.type(), QDBusMessage::ReplyMessage) << start.errorMessage().toStdString();
  const quint32 id = start.arguments().value(0).toUInt();
  constexpr int kMiB = 1024 * 1024;
  const std::string refused = exch::DdeString(exch::kMsgRequestRefused);
  const std::string noReply = "org.freedesktop.DBus.Error.NoReply";
  struct Case { QString method; QList<QVariant> args; std::string error; };
  const std::vector<Case> cases = {
      {"Request", {id, QString(65 * kMiB, QChar('x'))}, noReply},  // past what libdbus held at once
      {"Poke", {id, QString("AddNote NUMBERS 1-1"), QString(20 * kMiB, QChar('x'))}, noReply},
      {"Request", {id, QString(kMiB / 2, QChar('x'))}, refused},
      {"Initiate", {QString(), QString(kMiB / 2, QChar('x'))}, refused},
  };
  for (const Case& c : cases) {
    const QDBusMessage big = Call(c.method, c.args, 300000);
    EXPECT_EQ(big.type(), QDBusMessage::ErrorMessage) << c.method.toStdString();
    const std::string error = (c.error == noReply ? big.errorName() : big.errorMessage()).toStdString();
    EXPECT_EQ(error, c.error) << c.method.toStdString();
    QDBusMessage ok;
    for (int i = 0; i < 500 && ok.type() != QDBusMessage::ReplyMessage; ++i) {
      ok = Call("Request", {id, QString("Query COUNT")});  // the new connection may still be taking the name
      if (ok.type() != QDBusMessage::ReplyMessage) QThread::msleep(20);
    }
    ASSERT_EQ(ok.type(), QDBusMessage::ReplyMessage) << c.method.toStdString() << ": " << ok.errorMessage().toStdString();
    EXPECT_EQ(ok.arguments().value(0).toString().toStdString(), "5" + exch::ListTerminator());
  }
  EXPECT_TRUE(merges_.empty());
}

}  // namespace
