#include "platform/win/FirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

namespace hv {
namespace {

// Watches the top-level widget's paint events; runs the work in the turn after the first one
// (the paint and its flush to the screen end first), or when the latest time comes.
class FirstPaintWatch : public QObject {
 public:
  // Owned by the widget: it ends with the window when the work never ran.
  FirstPaintWatch(QWidget* top, std::function<void()> work, int latestMs) : QObject(top), work_(std::move(work)) {
    top->installEventFilter(this);
    latest_.setSingleShot(true);
    QObject::connect(&latest_, &QTimer::timeout, this, [this] { Run(); });
    latest_.start(latestMs);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return false;
  }

 private:
  void Run() {
    if (ran_) return;
    ran_ = true;
    latest_.stop();
    std::function<void()> work = std::move(work_);
    deleteLater();
    work();
  }
  std::function<void()> work_;
  QTimer latest_;
  bool painted_ = false;
  bool ran_ = false;
};

}  // namespace

void CallAfterFirstPaint(HWND window, std::function<void()> work, int latestMs) {
  Window* w = FindWindowObj(window);
  QWidget* top = w && w->widget ? w->widget->window() : nullptr;
  if (!top) {
    work();
    return;
  }
  new FirstPaintWatch(top, std::move(work), latestMs);
}

}  // namespace hv
