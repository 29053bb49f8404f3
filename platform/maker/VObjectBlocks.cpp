#include "platform/maker/VObjectBlocks.h"

#include <algorithm>
#include <cstring>

namespace vobj {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Case-insensitive search; the needle is lower case and holds a colon, which is looked for with
// memchr (colons are rare in vObject text: one a line), then the rest is compared around it.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from, std::size_t to) {
  if (to > text.size()) to = text.size();
  if (needle.empty() || to < needle.size() || from > to - needle.size()) return std::string_view::npos;
  const std::size_t colon = needle.find(':');
  const std::size_t last = to - needle.size();  // the last place a match may start
  std::size_t at = from + colon;
  while (at <= last + colon) {
    const void* hit = std::memchr(text.data() + at, ':', last + colon + 1 - at);
    if (!hit) return std::string_view::npos;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    const std::size_t i = at - colon;
    std::size_t k = 0;
    while (k < needle.size() && Lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
    ++at;
  }
  return std::string_view::npos;
}

bool NextBlock(VBlockCursor& c, VBlock& block, std::string_view begin, std::string_view end) {
  block = VBlock{};
  std::size_t b = FindNoCase(c.text, begin, c.pos, c.text.size());
  if (b == std::string_view::npos) {
    c.pos = c.text.size();
    return false;
  }
  for (;;) {
    std::size_t e = FindNoCase(c.text, end, b + begin.size(), c.text.size());
    if (e == std::string_view::npos) {
      // No end for this begin, nor for any after it.
      for (std::size_t x = b; x != std::string_view::npos; x = FindNoCase(c.text, begin, x + begin.size(), c.text.size()))
        block.unclosedBegins.push_back(c.LineAt(x));
      c.pos = c.text.size();
      return false;
    }
    // A later begin before that end: the earlier one never ended (or wraps this one).
    std::size_t inner = FindNoCase(c.text, begin, b + begin.size(), e);
    while (inner != std::string_view::npos) {
      block.unclosedBegins.push_back(c.LineAt(b));
      b = inner;
      inner = FindNoCase(c.text, begin, b + begin.size(), e);
    }
    block.firstLine = c.LineAt(b);
    block.text = c.text.substr(b, e + end.size() - b);
    c.pos = e + end.size();
    return true;
  }
}

}  // namespace

int VBlockCursor::LineAt(std::size_t offset) {
  if (offset < countedTo) return line;  // callers only go forward
  if (offset > text.size()) offset = text.size();
  const char* p = text.data();
  // Every LF ends a line, and so does a CR that no LF follows.
  line += static_cast<int>(std::count(p + countedTo, p + offset, '\n'));
  for (const char* cr = p + countedTo; (cr = static_cast<const char*>(std::memchr(cr, '\r', p + offset - cr))) != nullptr; ++cr)
    if (cr + 1 >= p + text.size() || cr[1] != '\n') ++line;
  countedTo = offset;
  return line;
}

bool NextVCardBlock(VBlockCursor& cursor, VBlock& block) {
  return NextBlock(cursor, block, "begin:vcard", "end:vcard");
}

bool NextVCalendarBlock(VBlockCursor& cursor, VBlock& block) {
  return NextBlock(cursor, block, "begin:vcalendar", "end:vcalendar");
}

}  // namespace vobj
