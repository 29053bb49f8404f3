// Confining the pointer: Qt cannot hold the real pointer in a rectangle, so the layer clamps the
// positions it reports to the windows while a confinement is set.
#include "platform/win/CursorClip.h"

#include <optional>

namespace {
std::optional<RECT> g_clip;
}  // namespace

BOOL ClipCursor(const RECT* rect) {
  if (rect && rect->right > rect->left && rect->bottom > rect->top) g_clip = *rect;
  else g_clip.reset();
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  *rect = g_clip ? *g_clip : RECT{-32768, -32768, 32767, 32767};
  return TRUE;
}

namespace hv {

bool ClampToCursorClip(int& x, int& y) {
  if (!g_clip) return false;
  const RECT& r = *g_clip;
  const int cx = x < r.left ? r.left : x >= r.right ? r.right - 1 : x;
  const int cy = y < r.top ? r.top : y >= r.bottom ? r.bottom - 1 : y;
  const bool moved = cx != x || cy != y;
  x = cx;
  y = cy;
  return moved;
}

}  // namespace hv
