// Cursors and icons: standard shapes and pictures from the resource library.
#pragma once

#include <QCursor>
#include <QImage>

#include "platform/win/WinUser.h"

namespace hv {

QCursor CursorFromHandle(HCURSOR cursor);
QImage IconImage(HICON icon);
// A new icon (destroyed with DestroyIcon) showing the image.
HICON IconFromImage(const QImage& image);

}  // namespace hv
