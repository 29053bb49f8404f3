// Work put off until a window's first paint: it runs once, after the paint, not before; a window
// that is not shown gets it at the latest time; a window destroyed first never runs it.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QWidget>

#include "WinTestFixture.h"
#include "platform/win/FirstPaint.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace {

// Counts the paint events of a widget.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QWidget* TopWidgetOf(HWND h) {
  hv::Window* w = hv::FindWindowObj(h);
  return w && w->widget ? w->widget->window() : nullptr;
}

// Lets the loop run, a bounded number of short turns, until `done` holds.
template <typename Done>
bool RunUntil(Done done) {
  for (int i = 0; i < 2000 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    hv::test::PumpUntilIdle();
    // A turn with nothing to do lets a millisecond pass: on an idle machine the turns alone
    // would end long before a timer of a few milliseconds is due.
    if (!done()) QThread::msleep(1);
  }
  return done();
}

TEST_F(WinTest, WorkPutOffUntilTheFirstPaintRunsOnceAfterIt) {
  HWND window = MakeLoggedWindow();
  PaintCount count;
  ASSERT_NE(TopWidgetOf(window), nullptr);
  TopWidgetOf(window)->installEventFilter(&count);
  int runs = 0, paintsAtRun = -1;
  hv::CallAfterFirstPaint(window, [&] {
    ++runs;
    paintsAtRun = count.paints;
  }, 60000);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(runs, 0) << "nothing painted yet";
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  ASSERT_TRUE(RunUntil([&] { return runs > 0; }));
  EXPECT_GE(paintsAtRun, 1) << "it ran before the paint";
  InvalidateRect(window, nullptr, TRUE);
  RunUntil([&] { return count.paints > paintsAtRun; });
  EXPECT_EQ(runs, 1) << "once";
  TopWidgetOf(window)->removeEventFilter(&count);
}

TEST_F(WinTest, WorkForAWindowNeverPaintedRunsAtTheLatestTime) {
  HWND hidden = MakeLoggedWindow();
  int runs = 0;
  hv::CallAfterFirstPaint(hidden, [&] { ++runs; }, 20);
  EXPECT_TRUE(RunUntil([&] { return runs > 0; }));
  EXPECT_EQ(runs, 1);

  HWND gone = MakeLoggedWindow();
  int goneRuns = 0;
  hv::CallAfterFirstPaint(gone, [&] { ++goneRuns; }, 20);
  DestroyWindow(gone);
  int later = 0;
  hv::CallAfterFirstPaint(hidden, [&] { ++later; }, 40);
  RunUntil([&] { return later > 0; });
  EXPECT_EQ(goneRuns, 0) << "a window destroyed first takes its work with it";
}

}  // namespace
