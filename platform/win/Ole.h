// Drag and drop between windows, over Qt. A window registers a drop target; a drag that comes
// over the window's widget (from this program or another) is handed to the target of the
// window or of its nearest registered ancestor, with the dragged data as a QMimeData (clipboard
// format names map to MIME types as on the clipboard). A drag out runs Qt's modal drag loop.
#pragma once

#include <functional>
#include <memory>

#include "platform/win/Windows.h"

class QMimeData;

typedef LONG HRESULT;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;

#ifndef SUCCEEDED
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif

// A point in screen coordinates.
struct DropPoint {
  LONG x;
  LONG y;
};

// What a window does with drags over it. `keys` are MK_ bits; `effect` comes in as the effects
// the source allows and goes out as the one the target would take.
class DropTarget {
 public:
  virtual ~DropTarget() = default;
  virtual HRESULT DragEnter(const QMimeData* data, DWORD keys, DropPoint pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keys, DropPoint pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(const QMimeData* data, DWORD keys, DropPoint pt, DWORD* effect) = 0;
};

// The side a drag starts from.
class DropSource {
 public:
  virtual ~DropSource() = default;
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keys) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

// Starts drag and drop for the program: S_OK on the first call, S_FALSE when it was already
// started, E_FAIL when there is no graphical application to carry it. Every call that did not
// fail is matched by one OleUninitialize.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

HRESULT RegisterDragDrop(HWND window, std::shared_ptr<DropTarget> target);
HRESULT RevokeDragDrop(HWND window);
// The target registered for the window itself (not an ancestor's).
std::shared_ptr<DropTarget> RegisteredDropTarget(HWND window);

// Runs a drag of `data` (taken over) from the window under the mouse until it is dropped or
// cancelled; `effect` gets the effect the target took. DRAGDROP_S_DROP, DRAGDROP_S_CANCEL or
// E_INVALIDARG.
HRESULT DoDragDrop(std::unique_ptr<QMimeData> data, DropSource* source, DWORD okEffects, DWORD* effect);

namespace hv {

// Hands a drag to the registered target under the screen point, as the window system does for
// a real drag: enter, over, then drop (or leave when `drop` is false). The effect taken, or
// DROPEFFECT_NONE when no target is under the point. For tests and for drags between our own
// windows.
DWORD DeliverDrop(const QMimeData* data, DropPoint pt, DWORD keys, DWORD okEffects, bool drop = true);

// Replaces Qt's drag loop (which waits for a real mouse) in tests: called with the data and the
// allowed effects, returns the effect taken.
void SetDragLoopForTesting(std::function<DWORD(const QMimeData&, DWORD okEffects)> loop);

}  // namespace hv
