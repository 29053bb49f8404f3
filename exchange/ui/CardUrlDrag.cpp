/*
 * Starts a drag when the edit's selection touches the inside of an address in its text.
 * DragUrlFromCard runs the whole drag before it returns; meanwhile the shared state holds the
 * address range, from which the mouse-move and cursor functions restore the selection and the
 * cursor. There is one state for all edits, so one drag at a time.
 */
#include "exchange/ui/CardUrlDrag.h"

#include <string>

#include "exchange/UrlText.h"
#include "exchange/ui/DragAndDrop.h"
#include "platform/win/Controls.h"

namespace exch {
namespace {

constexpr std::size_t kMostUrls = 17;

struct UrlDragState {
  bool active = false;
  UrlRange range;
};

UrlDragState& State() {
  static UrlDragState state;
  return state;
}

std::string EditText(HWND edit) {
  const int length = GetWindowTextLengthA(edit);
  if (length <= 0) return {};
  // One byte more than the text for the NUL that GetWindowTextA writes; the resize cuts it off
  // again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), length + 1)));
  return text;
}

}  // namespace

int DragUrlFromCard(HWND edit) {
  const std::string text = EditText(edit);
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Both borders are excluded: for an address from 10 to 20, positions 11 to 19 start a drag, 10
  // and 20 do not.
  const auto inside = [](std::size_t pos, const UrlRange& r) { return pos > r.start && pos < r.end; };
  for (const UrlRange& r : FindUrlsInText(text, kMostUrls)) {
    if (!inside(start, r) && !inside(end, r)) continue;
    UrlDragState& s = State();
    s.active = true;
    s.range = r;
    SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
    DragEntryOut(GetParent(edit), UrlToDrag(text, r) + "\tTitle", {}, true);
    // The drag loop took the button's release: the drag is over here.
    s.active = false;
    return 1;
  }
  return 0;
}

int HoldDraggedUrlSelection(HWND edit) {
  const UrlDragState& s = State();
  if (!s.active) return 0;
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start != s.range.start || end != s.range.end)
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(s.range.start), static_cast<LPARAM>(s.range.end));
  return 1;
}

int SetUrlDragCursor(HWND) {
  if (!State().active) return 0;
  SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
  return 1;
}

void EndUrlDrag(HWND, LPARAM) { State().active = false; }

}  // namespace exch
