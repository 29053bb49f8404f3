// The QWidget behind every window: shows the window's backing image and turns Qt's input,
// focus, activation and geometry events into the window's messages.
#pragma once

#include <QWidget>

#include "platform/win/WinUser.h"

namespace hv {

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
  HWND Hwnd() const { return hwnd_; }

  // Builds and posts the messages for a Qt input event aimed at this window (also used for
  // the input of a control's Qt widget, which is routed through its window procedure).
  static bool PostKey(HWND target, QKeyEvent* e);
  static bool PostMouse(HWND target, QWidget* from, QMouseEvent* e, bool dblclk);
  static bool PostWheel(HWND target, QWheelEvent* e);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other

 private:
  void SyncGeometryFromSystem(bool fromSystem);
  void MapStorePagesAhead();
  HWND hwnd_;
  // The backing store picture whose pages are in place: where it lies and its size.
  const void* mappedStore_ = nullptr;
  qsizetype mappedStoreBytes_ = 0;
};

}  // namespace hv
