#include "store/FieldText.h"

#include "platform/sys/CodePage.h"
#include "store/RecordFields.h"

namespace store {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The bytes of the character at `pos`: a whole UTF-8 character (outside the Japanese edition) or
// a double-byte character of that edition's page; 1 for a single byte. `stray` is set for a byte
// that is no part of a UTF-8 character.
std::size_t CharAt(std::string_view text, std::size_t pos, bool& stray) {
  stray = false;
  if (DoubleBytePage()) return CharLengthAt(text, pos);
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return 1;
  char32_t c = 0;
  const std::size_t n = sys::DecodeUtf8(text, pos, c);
  stray = n == 1;
  return n;
}

// The pair an ESC starts for a byte, or 0 when the byte is kept as it is.
char EscapeCode(char c) {
  switch (c) {
    case '\t': return 'T';
    case '\x7F': return 'D';
    case '\0': return '0';
    case kStoredTilde: return 'P';
    case kStoredEscape: return 'E';
    default: return 0;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <typename Out>
void Encode(std::string_view text, Out&& out) {
  for (std::size_t i = 0; i < text.size();) {
    bool stray = false;
    const std::size_t n = CharAt(text, i, stray);
    if (stray) {
      const auto byte = static_cast<unsigned char>(text[i]);
      const char pair[4] = {kStoredEscape, 'X', kHex[byte >> 4], kHex[byte & 0xF]};
      out(std::string_view(pair, 4));
    } else if (n == 1 && text[i] == '~') {
      out(std::string_view(&kStoredTilde, 1));
    } else if (const char code = n == 1 ? EscapeCode(text[i]) : 0) {
      const char pair[2] = {kStoredEscape, code};
      out(std::string_view(pair, 2));
    } else {
      out(text.substr(i, n));
    }
    i += n;
  }
}

}  // namespace

std::string StoredFieldText(std::string_view text) {
  std::string stored;
  stored.reserve(text.size());
  Encode(text, [&](std::string_view piece) { stored += piece; });
  return stored;
}

std::size_t StoredFieldTextLength(std::string_view text) {
  std::size_t n = 0;
  Encode(text, [&](std::string_view piece) { n += piece.size(); });
  return n;
}

std::string TextOfStoredField(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size();) {
    const char c = stored[i];
    if (c == kStoredTilde) {
      text += '~';
      ++i;
      continue;
    }
    if (c == kStoredEscape && i + 1 < stored.size()) {
      const char code = stored[i + 1];
      const char* plain = code == 'T' ? "\t" : code == 'D' ? "\x7F" : code == 'P' ? "\x10" : code == 'E' ? "\x1B" : nullptr;
      if (plain) {
        text += *plain;
        i += 2;
        continue;
      }
      if (code == '0') {
        text += '\0';
        i += 2;
        continue;
      }
      if (code == 'X' && i + 3 < stored.size() && HexValue(stored[i + 2]) >= 0 && HexValue(stored[i + 3]) >= 0) {
        text += static_cast<char>(HexValue(stored[i + 2]) * 16 + HexValue(stored[i + 3]));
        i += 4;
        continue;
      }
    }
    bool stray = false;
    const std::size_t n = CharAt(stored, i, stray);
    // Older files blanked out separators and line breaks with byte 0xA0, a no-break space in
    // the page they were written in.
    if (stray && static_cast<unsigned char>(c) == 0xA0) text += "\xC2\xA0";
    else text.append(stored.substr(i, n));
    i += n;
  }
  return text;
}

}  // namespace store
