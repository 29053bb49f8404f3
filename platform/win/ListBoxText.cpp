/*
 * Asks the list box for an item's length first, then fetches its text into a buffer with one spare
 * byte for the terminator.
 */
#include "platform/win/ListBoxText.h"

#include "platform/win/Controls.h"

#include <vector>

namespace hv {

std::string ListBoxText(HWND list, LRESULT at) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  if (at < 0 || length < 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

}  // namespace hv
