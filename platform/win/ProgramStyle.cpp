/*
 * Installs an application style that puts off loading the two toolbar extension icons until they
 * are used. The style returns an icon whose engine remembers what was asked for, and the engine
 * fetches the real icon from the base style on first use and keeps it. Other standard icons go
 * straight to the proxied style.
 */
#include "platform/win/ProgramStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace hv {
namespace {

// A standard icon of the base style, asked of it when the icon is first drawn or measured.
class DeferredStandardIcon : public QIconEngine {
 public:
  DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : style_(style), which_(which), direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return Made().pixmap(size, mode, state); }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Made().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return Made().availableSizes(mode, state); }
  // Names the engine type, not the icon, so both extension icons share it.
  QString key() const override { return QStringLiteral("hv.deferred"); }
  // The copy takes along an icon already fetched; otherwise it fetches its own later.
  QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

 private:
  const QIcon& Made() {
    // If the style is destroyed before the first use, the QPointer is null and the icon stays
    // empty; one already fetched remains usable.
    if (!made_ && style_) {
      QStyleOption option;
      option.direction = direction_;
      icon_ = style_->standardIcon(which_, &option);
      made_ = true;
    }
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  Qt::LayoutDirection direction_;
  QIcon icon_;
  bool made_ = false;
};

class ProgramStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(which, option, widget);
    // Only the direction is kept, since the option may not outlive this call.
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    // Asks the base style, because asking this one would yield another deferred icon without end.
    // QIcon owns the engine.
    return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
  }
};

}  // namespace

// The application takes ownership of the style.
void InstallProgramStyle() { QApplication::setStyle(new ProgramStyle); }

}  // namespace hv
