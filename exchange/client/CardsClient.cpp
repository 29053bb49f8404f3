/*
 * Carries out one command line as a conversation with the card server over the session bus and
 * returns the exit status. Arguments are checked before the bus is touched; then Initiate yields a
 * conversation number that each later call passes along, and Terminate closes it whatever the
 * outcome. Answers go to standard output and complaints to standard error, so output can be piped.
 * A watch alone enters the event loop, where signals reach the Watcher; the other commands finish
 * after blocking calls.
 */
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
// The limit holds for each call by itself, so a command of several calls may wait longer in total.
constexpr int kCallTimeoutMs = 30000;

// Writes UTF-8 whatever the locale, and by byte count, so a zero byte in an answer does not end
// it. The flush lets a program reading a watch through a pipe see each update at once.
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
    "       halvern-cards exec '[command,args]' [--file PATH]\n"
    "       halvern-cards --help\n";

// The words the card server understands; a query starts with one of them (in any case).
const char* kHelp =
    "\n"
    "Asks the running Halvern Desktop for the cards of its open card files over the session bus:\n"
    "the current card file, or the one --file names (a card file in the data folder or a full path).\n"
    "\n"
    "query TEXT, where TEXT is one of:\n"
    "  COUNT                       the number of cards\n"
    "  MARKEDCOUNT                 the number of marked cards\n"
    "  FIELDNAMES                  the card file's field names, TAB between them\n"
    "  CURRENT                     the current card's index line\n"
    "  POSITION                    the current card's place in the index, from 0\n"
    "  CARDFILE                    the current card file's path\n"
    "  CARDFILES                   every card file of the set\n"
    "  NAMES {text}                every field of the cards whose index line holds the text\n"
    "  NAMES {from} - {to}         every field of the cards from one name to another\n"
    "  NUMBERS from-to             every field of the cards by number, from 1\n"
    "  FIELDS {Name}>{Phone}       the named fields of every card, TAB between them;\n"
    "                              add WHERE NAMES ... or WHERE NUMBERS ... for some cards\n"
    "  TEXTS WHERE NAMES ...       the field lines of the selected cards (or WHERE NUMBERS ...)\n"
    "  RANGE WHERE NAMES ...       the first and last number of the selected cards\n"
    "  MODIFIED                    answers nothing (for a watch)\n"
    "  WATCH WHERE NAMES ...       answers nothing (for a watch of some cards)\n"
    "A name in braces is compared with the cards' index lines without regard to case:\n"
    "  halvern-cards query 'NAMES {Müller}'\n"
    "\n"
    "request ITEM and watch ITEM, where ITEM is one of:\n"
    "  CardsByName *               the index lines of every card (or CardsByName {text})\n"
    "  CardByNumber n              the index line of card n\n"
    "  MarkedByName *              the same for the marked cards (also MarkedByNumber n)\n"
    "  Query TEXT                  a query as above\n"
    "  Path                        the current card file's path\n"
    "  CurrentCard                 the current card's index line\n"
    "topics lists the topics: System, Cardfile and the open card files.\n"
    "\n"
    "poke SELECTION TEXT adds TEXT (or standard input, for -) as a dated note to the cards that\n"
    "SELECTION names: NAMES {text}, NAMES {from} - {to} or NUMBERS from-to. %date% and %time%\n"
    "in the text become today's date and the time of day.\n"
    "\n"
    "Exit status: 0 done, 1 refused, 2 no card server on the bus, 3 the answer was cut at the\n"
    "server's limit, 64 wrong arguments.\n";

// A call to the server; the reply, or an error reply.
QDBusMessage Call(QDBusConnection& bus, const QString& method, const QList<QVariant>& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call.setArguments(args);
  return bus.call(call, QDBus::Block, kCallTimeoutMs);
}

// NoReply counts too, so a server that is on the bus but lets a call time out also ends in
// kExitNoServer.
bool IsNoServer(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  return name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NoReply" ||
         name == "org.freedesktop.DBus.Error.NoServer" || name == "org.freedesktop.DBus.Error.Disconnected";
}

// Prints the error's name where it has no message, and gives the exit status for the caller to
// return. The hint follows only a refusal, since help on query words is no use without a server.
// It does not end the conversation: callers wrap it in finish, except after a failed Initiate,
// which opened none.
int Failed(const QDBusMessage& reply, bool hint = false) {
  Print(stderr, "halvern-cards: " + (reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()) + "\n");
  if (IsNoServer(reply)) return kExitNoServer;
  if (hint) Print(stderr, "halvern-cards: the words the card server understands: halvern-cards --help\n");
  return kExitRefused;
}

}  // namespace

// The subscription selects by service, path, interface and signal name, not by conversation, so
// updates meant for another conversation are dropped here by number.
void Watcher::OnData(quint32 conversation, const QString&, const QString& text) {
  if (conversation == conversation_) Print(stdout, text);
}

int RunCardsClient(const QStringList& given) {
  QStringList args = given;
  QString file;
  // The option and its value are taken out first, wherever they stand, so that the count below
  // sees only the command and its operands: "query COUNT --file a" leaves two words.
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
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    Print(stdout, QString(kUsage) + kHelp);
    return kExitDone;
  }
  const QString command = args[0];
  // The counts include the command word itself: poke with its selection and text makes 3. Passing
  // this check is what makes the later uses of args[1] and args[2] valid.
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
  // The topics command talks to System even when --file is given.
  const QString topic = command == "topics" ? QStringLiteral("System") : file.isEmpty() ? QStringLiteral("Cardfile") : file;
  const QDBusMessage started = Call(bus, "Initiate", {QString(), topic});
  if (started.type() == QDBusMessage::ErrorMessage) return Failed(started);
  const quint32 conversation = started.arguments().value(0).toUInt();
  // The argument is evaluated before the call, so an error is printed, or the event loop has run
  // out, before Terminate is sent. Its reply is ignored and cannot change the exit status.
  auto finish = [&](int code) {
    Call(bus, "Terminate", {conversation});
    return code;
  };

  if (command == "topics" || command == "request" || command == "query") {
    // A query is a request with a prefix: "query COUNT" asks for the item "Query COUNT".
    const QString item = command == "topics" ? QStringLiteral("Topics") : command == "query" ? "Query " + args[1] : args[1];
    const QDBusMessage reply = Call(bus, "Request", {conversation, item});
    if (reply.type() == QDBusMessage::ErrorMessage) return finish(Failed(reply, command != "topics"));
    Print(stdout, reply.arguments().value(0).toString());
    // The second value of the reply marks a cut answer. The part received is already on standard
    // output by then, so only the status and the message tell it from a whole one.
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
    // A poke can be refused in an ordinary reply as well: any text in its first value is the
    // reason, and an empty one means success.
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
  // Connected before Advise, so that an update sent as soon as the link exists is not missed. The
  // slot is matched by its signature text at run time: changing OnData's parameters without
  // changing this string still compiles, but connect then returns false.
  if (!bus.connect(kService, kPath, kInterface, "Data", &watcher, SLOT(OnData(quint32, QString, QString)))) {
    Print(stderr, "halvern-cards: cannot listen on the session bus\n");
    return finish(kExitNoServer);
  }
  const QDBusMessage reply = Call(bus, "Advise", {conversation, args[1], false, false});
  if (reply.type() == QDBusMessage::ErrorMessage) return finish(Failed(reply));
  // Prints the present value without waiting for a change. Asking after Advise leaves no gap in
  // which a change would go unseen; an error here is passed over and the watch goes on.
  const QDBusMessage first = Call(bus, "Request", {conversation, args[1]});
  if (first.type() != QDBusMessage::ErrorMessage) Print(stdout, first.arguments().value(0).toString());
  // The watcher is a local object and must outlive the loop, which holds here because exec returns
  // before the function does.
  return finish(QCoreApplication::exec());
}

}  // namespace cards
