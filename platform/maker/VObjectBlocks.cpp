#include "platform/maker/VObjectBlocks.h"

namespace vobj {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Case-insensitive search; the needle is lower case.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from, std::size_t to) {
  if (to > text.size()) to = text.size();
  if (needle.empty() || to < needle.size()) return std::string_view::npos;
  const char first = needle[0];
  for (std::size_t i = from; i + needle.size() <= to; ++i) {
    if (Lower(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && Lower(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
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
  for (std::size_t i = countedTo; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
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
