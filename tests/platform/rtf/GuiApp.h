// The offscreen application QTextDocument's fonts need, created once, with the user's folders
// pointed at a temporary directory so that nothing touches real settings.
#pragma once

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>

inline void EnsureGuiApp() {
  static QTemporaryDir home;
  static bool prepared = [] {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
      setenv(var, home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
  }();
  (void)prepared;
  static int argc = 1;
  static char name[] = "tests_rtf";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}
