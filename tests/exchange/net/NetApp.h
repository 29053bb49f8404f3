// The one application object the network tests need for their event loops.
#pragma once

#include <QCoreApplication>

inline QCoreApplication& NetTestApp() {
  static int argc = 1;
  static char name[] = "tests_exchange_net";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}
