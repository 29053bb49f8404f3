// The clipboard question of the menus: whether plain text is there to paste.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/win/Windows.h"

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasText() && !data->text().isEmpty();
}
