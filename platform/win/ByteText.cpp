/*
 * Converts between byte strings and Qt text by way of code points. BytesToQt tries DecodeUtf8 at
 * each non-ASCII byte and gives a byte that starts no acceptable sequence a private-use character
 * of its own; QtToBytes joins surrogate pairs, writes such a character as its one byte and leaves
 * the others to AppendUtf8. Both directions share IsByteChar, so a change to its range alters
 * decoding and encoding together.
 */
#include "platform/win/ByteText.h"

namespace hv {

namespace {

bool IsByteChar(char32_t c) { return c >= kByteCharBase + 0x80 && c <= kByteCharBase + 0xFF; }

// The code point of the valid UTF-8 sequence at bytes[i] and its length; 0 when none starts there.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t i, char32_t* out) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
  const unsigned char lead = b(0);
  std::size_t len;
  char32_t c;
  // C0 and C1 are left out because they could only begin overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) len = 2, c = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3, c = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) len = 4, c = lead & 0x07;
  else return 0;
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + len > bytes.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(k) & 0x3F);
  }
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  // Refusing byte characters keeps the trip reversible: EE 82 80 would decode to U+E080, which is
  // written back as the single byte 80. Taken byte by byte, it returns as the same three bytes.
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || IsByteChar(c)) return 0;
  *out = c;
  return len;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Agrees with what QtToBytes writes, so summing it over the characters gives a byte offset.
int ByteLengthOf(char32_t c) {
  if (IsByteChar(c)) return 1;
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

QString BytesToQt(std::string_view bytes) {
  // Plain ASCII, by far the most common, maps byte for byte.
  bool ascii = true;
  for (char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::u32string chars;
  chars.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    char32_t c = byte;
    std::size_t len = 1;
    if (byte >= 0x80) {
      len = DecodeUtf8(bytes, i, &c);
      // The loop moves on by one byte only, so a valid sequence right after a stray byte is still
      // recognised: 82 C3 A9 gives U+E082, then U+00E9.
      if (len == 0) c = kByteCharBase + byte, len = 1;
    }
    chars += c;
    i += len;
  }
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

std::string QtToBytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // Characters above U+FFFF take two UTF-16 units, and the extra step skips the second.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      c = 0xFFFD;  // a lone half of a pair has no bytes of its own
    }
    if (IsByteChar(c)) out += static_cast<char>(c - kByteCharBase);
    else AppendUtf8(out, c);
  }
  return out;
}

}  // namespace hv
