// halvern-cards: lists, queries and watches the running program's cards over the session bus,
// adds dated notes and carries out card file commands.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

namespace cards {

// Exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitNoServer = 2;
inline constexpr int kExitCut = 3;
inline constexpr int kExitUsage = 64;

// Prints each update of a watched item as it arrives.
class Watcher : public QObject {
  Q_OBJECT
 public:
  explicit Watcher(quint32 conversation) : conversation_(conversation) {}
 public slots:
  void OnData(quint32 conversation, const QString& item, const QString& text);
 private:
  quint32 conversation_;
};

int RunCardsClient(const QStringList& args);

}  // namespace cards
