// Where the caret stands: the text controls are Qt widgets that draw their own caret, so its
// place is asked of the widget that has the keyboard focus.
#include <QVariant>
#include <QWidget>

#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

using namespace hv;

BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  Window* w = FindWindowObj(FocusWindow());
  if (!w || !w->widget) return FALSE;
  QWidget* owner = w->nativeWidget ? w->nativeWidget : static_cast<QWidget*>(w->widget.data());
  QWidget* editor = owner->focusProxy() ? owner->focusProxy() : owner;
  const QVariant rect = editor->inputMethodQuery(Qt::ImCursorRectangle);
  if (!rect.isValid() || rect.toRect().isNull()) return FALSE;
  // From the editor's own coordinates to the window's client area.
  // The rectangle is wider than the caret line; the line stands in its middle.
  const QRect r = rect.toRect();
  const QPoint at = editor->mapTo(w->widget.data(), QPoint(r.center().x(), r.top()));
  const QMargins m = NonClientMargins(w);
  *point = POINT{at.x() - m.left(), at.y() - m.top()};
  return TRUE;
}
