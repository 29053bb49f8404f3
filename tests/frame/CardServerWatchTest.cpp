// The started program's card server on a private session bus, watched by halvern-cards as a
// child process while cards are edited in the card book: each stored edit reaches the watcher.
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>
#include <QWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <utility>
#include <string>

#include "CardViewFixture.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CardServerWatchTest : public CardViewTest {
 protected:
  void SetUp() override {
    CardViewTest::SetUp();
    // A session bus of the test's own, as dbus-run-session starts one; the program finds it in
    // the environment when its card server starts.
    bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                               QString::fromStdString("--address=unix:path=" + TempRoot() + "/watch-bus")});
    ASSERT_TRUE(bus_.waitForStarted(5000)) << "dbus-daemon is missing (scripts/deps.sh installs it)";
    ASSERT_TRUE(bus_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
  }
  void TearDown() override {
    if (watch_.state() != QProcess::NotRunning) {
      watch_.kill();
      watch_.waitForFinished(5000);
    }
    CardViewTest::TearDown();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    bus_.terminate();
    if (!bus_.waitForFinished(5000)) bus_.kill();
  }
  // The program's loop and its bus served while the watcher's output is read, until it holds `part`.
  // A passing run leaves at its first answer; the bound is generous for a loaded machine, where
  // starting the watcher and its first call can take many seconds.
  bool ServeUntil(std::string& out, const std::string& part) {
    for (int i = 0; i < 6000 && !Has(out, part); ++i) {
      QCoreApplication::processEvents();
      hv::test::PumpUntilIdle();
      watch_.waitForReadyRead(10);
      out += watch_.readAllStandardOutput().toStdString();
    }
    return Has(out, part);
  }
  // Types a new text into card n's body and stores it as moving to another card would.
  void EditCard(int n, const std::string& text) {
    ASSERT_TRUE(card::GoToCard(n));
    HWND body = card::CardBookBodyEdit();
    SetWindowTextA(body, text.c_str());
    SendMessageA(body, EM_SETMODIFY, TRUE, 0);
    ASSERT_EQ(card::CommitCardOnScreen(), 1);
  }
  QProcess bus_, watch_;
  QString address_;
};

TEST_F(CardServerWatchTest, AWatchPrintsEachEditStoredInTheCardBook) {
  cardtest::Fixture f;
  f.fieldNames = "Name\r\nPhone\r\n";
  for (const char* name : {"Adams", "Baker", "Clark"})
    f.cards.push_back({std::string(name) + "\r\n555\r\n", "", {}, 0, 1600000000, name});
  const std::string path = FreshCardfilePath("people.hcf");
  cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
  // Started in the calendar with the card file named on the command line.
  ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
  ASSERT_EQ(frame::Frame().currentView, 300);
  watch_.start(QString(HALVERN_BIN_DIR) + "/halvern-cards", {"watch", "CardsByName *"});
  ASSERT_TRUE(watch_.waitForStarted(5000));
  std::string out;
  ASSERT_TRUE(ServeUntil(out, "Adams\tBaker\tClark\r\n")) << out;  // the first answer
  Command(302);
  EditCard(1, "Bates\r\n555\r\n");
  EXPECT_TRUE(ServeUntil(out, "Adams\tBates\tClark\r\n")) << out;
  EditCard(2, "Adler\r\n556\r\n");
  EXPECT_TRUE(ServeUntil(out, "Adams\tAdler\tBates\r\n")) << out;
  EXPECT_EQ(out, "Adams\tBaker\tClark\r\nAdams\tBates\tClark\r\nAdams\tAdler\tBates\r\n");  // once each, nothing else
}

// A box that the opening of the card file set shows at start holds the program's window; the
// card server comes on the bus only once the set is open, so that no caller is told "busy" by a
// program that has not finished starting.
TEST_F(CardServerWatchTest, TheServerComesOnTheBusOnceTheCardFileSetIsOpen) {
  const std::string path = DataFolder() + "/damaged.hcf";
  cardtest::WriteBytes(path, "not a card file at all");
  QDBusConnection observer = QDBusConnection::connectToBus(address_, "server-observer");
  auto served = [&] { return observer.interface()->isServiceRegistered("org.halvern.Desktop").value(); };
  int boxes = 0;
  bool servedDuringBox = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ++boxes;
      servedDuringBox = servedDuringBox || served();
      box->close();
    }
  });
  watch.start(10);
  hv::test::DisableTestMode();
  const frame::StartResult started = Start(path.c_str());
  hv::test::EnableTestMode();
  watch.stop();
  ASSERT_EQ(started, frame::StartResult::Running);
  EXPECT_GE(boxes, 1);
  EXPECT_FALSE(servedDuringBox);
  EXPECT_TRUE(served());
  QDBusConnection::disconnectFromBus("server-observer");
}

// The card server comes on the bus after the main window's first paint, not before it: the
// user sees the window without waiting for the bus.
TEST_F(CardServerWatchTest, TheServerComesOnTheBusAfterTheMainWindowsFirstPaint) {
  QDBusConnection observer = QDBusConnection::connectToBus(address_, "paint-observer");
  auto served = [&] { return observer.interface()->isServiceRegistered("org.halvern.Desktop").value(); };
  // Looks at the bus at the first paint of the main window's top-level widget.
  class FirstPaintLook : public QObject {
   public:
    explicit FirstPaintLook(std::function<bool()> look) : look_(std::move(look)) {}
    int paints = 0;
    bool servedAtFirstPaint = false;

   protected:
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::Paint) return false;
      hv::Window* main = hv::FindWindowObj(frame::Frame().mainWindow);
      if (main && main->widget && o == main->widget->window() && paints++ == 0) servedAtFirstPaint = look_();
      return false;
    }

   private:
    std::function<bool()> look_;
  } look(served);
  qApp->installEventFilter(&look);
  ASSERT_EQ(Start(), frame::StartResult::Running);
  for (int i = 0; i < 2000 && !served(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    hv::test::PumpUntilIdle();
  }
  qApp->removeEventFilter(&look);
  EXPECT_GE(look.paints, 1) << "the main window never painted";
  EXPECT_FALSE(look.servedAtFirstPaint);
  EXPECT_TRUE(served());
  QDBusConnection::disconnectFromBus("paint-observer");
}

}  // namespace
}  // namespace frametest
