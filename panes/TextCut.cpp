/*
 * Walks the text character by character in the active code page and keeps the longest run of whole
 * characters that fits the budget.
 */
#include "panes/TextCut.h"

#include "platform/sys/CodePage.h"

namespace panes {

std::string CutTextOnCharacters(std::string_view text, std::size_t budget) {
  const UINT page = sys::ActiveCodePage();
  std::size_t used = 0;
  while (used < text.size()) {
    const std::size_t n = sys::CharLength(page, text.data() + used, text.size() - used);
    if (n == 0 || used + n > budget) break;
    used += n;
  }
  // A character cut by the end of the text itself stays out too.
  if (used > 0 && used == text.size()) {
    // The second walk starts at byte 0 because, in a double-byte page, a byte's role depends on
    // the characters before it.
    std::size_t start = 0;
    while (start < used) {
      const std::size_t n = sys::CharLength(page, text.data() + start, used - start);
      if (n == 0) break;
      if (sys::IsCutCharacter(page, text.data() + start, used - start)) {
        used = start;
        break;
      }
      start += n;
    }
  }
  return std::string(text.substr(0, used));
}

}  // namespace panes
