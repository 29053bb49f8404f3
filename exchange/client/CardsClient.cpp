#include "exchange/client/CardsClient.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace cards {

namespace {

constexpr const char* kService = "org.halvern.Desktop";
constexpr const char* kPath = "/CardServer";
constexpr const char* kInterface = "org.halvern.Desktop.CardServer";
constexpr const char* kPokeItem = "AddNote";
constexpr int kCallTimeoutMs = 30000;

void Print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), to);
  std::fflush(to);
}

const char* kUsage =
    "usage: halvern-cards topics\n"
    "       halvern-cards request ITEM [--file PATH]\n"
    "       halvern-cards query TEXT [--file PATH]\n"
    "       halvern-cards watch ITEM [--file PATH]\n"
    "       halvern-cards poke SELECTION TEXT|- [--file PATH]\n"
    "       halvern-cards exec '[command,args]' [--file PATH]\n";

// A call to the server; the reply, or an error reply.
QDBusMessage Call(QDBusConnection& bus, const QString& method, const QList<QVariant>& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call.setArguments(args);
  return bus.call(call, QDBus::Block, kCallTimeoutMs);
}

bool IsNoServer(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  return name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NoReply" ||
         name == "org.freedesktop.DBus.Error.NoServer" || name == "org.freedesktop.DBus.Error.Disconnected";
}

int Failed(const QDBusMessage& reply) {
  Print(stderr, "halvern-cards: " + (reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()) + "\n");
  return IsNoServer(reply) ? kExitNoServer : kExitRefused;
}

}  // namespace

void Watcher::OnData(quint32 conversation, const QString&, const QString& text) {
  if (conversation == conversation_) Print(stdout, text);
}

int RunCardsClient(const QStringList& given) {
  QStringList args = given;
  QString file;
  const int at = args.indexOf("--file");
  if (at >= 0) {
    if (at + 1 >= args.size()) {
      Print(stderr, kUsage);
      return kExitUsage;
    }
    file = args[at + 1];
    args.remove(at, 2);
  }
  if (args.isEmpty()) {
    Print(stderr, kUsage);
    return kExitUsage;
  }
  const QString command = args[0];
  static const QMap<QString, int> kArgCounts = {{"topics", 1}, {"request", 2}, {"query", 2}, {"watch", 2}, {"poke", 3}, {"exec", 2}};
  if (!kArgCounts.contains(command) || args.size() != kArgCounts[command]) {
    Print(stderr, kUsage);
    return kExitUsage;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    Print(stderr, "halvern-cards: no session bus\n");
    return kExitNoServer;
  }
  const QString topic = command == "topics" ? QStringLiteral("System") : file.isEmpty() ? QStringLiteral("Cardfile") : file;
  const QDBusMessage started = Call(bus, "Initiate", {QString(), topic});
  if (started.type() == QDBusMessage::ErrorMessage) return Failed(started);
  const quint32 conversation = started.arguments().value(0).toUInt();
  auto finish = [&](int code) {
    Call(bus, "Terminate", {conversation});
    return code;
  };

  if (command == "topics" || command == "request" || command == "query") {
    const QString item = command == "topics" ? QStringLiteral("Topics") : command == "query" ? "Query " + args[1] : args[1];
    const QDBusMessage reply = Call(bus, "Request", {conversation, item});
    if (reply.type() == QDBusMessage::ErrorMessage) return finish(Failed(reply));
    Print(stdout, reply.arguments().value(0).toString());
    if (reply.arguments().value(1).toBool()) {
      Print(stderr, "halvern-cards: the answer was cut at the server's limit\n");
      return finish(kExitCut);
    }
    return finish(kExitDone);
  }
  if (command == "poke") {
    QString text = args[2];
    if (text == "-") {
      QFile in;
      if (!in.open(stdin, QIODevice::ReadOnly)) return finish(kExitRefused);
      text = QString::fromUtf8(in.readAll());
    }
    const QDBusMessage reply = Call(bus, "Poke", {conversation, QString(kPokeItem) + " " + args[1], text});
    if (reply.type() == QDBusMessage::ErrorMessage) return finish(Failed(reply));
    const QString note = reply.arguments().value(0).toString();
    if (!note.isEmpty()) {
      Print(stderr, "halvern-cards: " + note + "\n");
      return finish(kExitRefused);
    }
    return finish(kExitDone);
  }
  if (command == "exec") {
    const QDBusMessage reply = Call(bus, "Execute", {conversation, args[1]});
    return finish(reply.type() == QDBusMessage::ErrorMessage ? Failed(reply) : kExitDone);
  }
  // watch: an advise link; each update is printed until the server or the user ends it.
  Watcher watcher(conversation);
  if (!bus.connect(kService, kPath, kInterface, "Data", &watcher, SLOT(OnData(quint32, QString, QString)))) {
    Print(stderr, "halvern-cards: cannot listen on the session bus\n");
    return finish(kExitNoServer);
  }
  const QDBusMessage reply = Call(bus, "Advise", {conversation, args[1], false, false});
  if (reply.type() == QDBusMessage::ErrorMessage) return finish(Failed(reply));
  const QDBusMessage first = Call(bus, "Request", {conversation, args[1]});
  if (first.type() != QDBusMessage::ErrorMessage) Print(stdout, first.arguments().value(0).toString());
  return finish(QCoreApplication::exec());
}

}  // namespace cards
