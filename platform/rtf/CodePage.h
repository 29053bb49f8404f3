// Conversion between 8-bit text in a Windows code page and UTF-16, as rich text and plain
// text streams need it. Tables are built once per code page (through iconv) and shared.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace rtf {

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageWestern = 1252;
constexpr int kCodePageShiftJis = 932;

class CodePage {
 public:
  // The table for a code page; falls back to Western (1252) for a page streams do not use or
  // the system cannot convert.
  // UTF-8 (65001) is handled apart: Get() returns nullptr for it, see DecodeBytes/EncodeText.
  static const CodePage* Get(int codePage);

  int Number() const { return number_; }
  bool IsDoubleByte() const { return doubleByte_; }
  bool IsLeadByte(std::uint8_t b) const { return lead_[b]; }
  // Whether every byte below 0x80 is the character of the same value (text in such a page that
  // holds only those bytes needs no table).
  bool KeepsAscii() const { return keepsAscii_; }
  // Appends the text of `len` bytes; a byte pair a double-byte page does not know, or a lead
  // byte at the very end, becomes U+FFFD.
  void Decode(const char* bytes, std::size_t len, QString& out) const;
  // The same into room of at least `len` units at `out`; where the text ends.
  char16_t* DecodeTo(const char* bytes, std::size_t len, char16_t* out) const;
  // Appends the bytes of one UTF-16 unit; false when the page has no such character.
  bool Encode(char16_t ch, std::string& out) const;

 private:
  explicit CodePage(int number);
  bool Build();

  int number_ = 0;
  bool doubleByte_ = false;
  bool keepsAscii_ = false;
  bool lead_[256] = {};
  char16_t single_[256] = {};
  std::u16string pairs_;                // 256 * 256 when double-byte: [lead << 8 | trail]
  std::u16string encodeTable_;          // per UTF-16 unit: 0 = none, else the byte or byte pair
  friend struct CodePageCache;
};

// The code page that a font character set (the \fcharset of a font) implies; `ansi` is the
// document's code page, used for the default character set.
int CodePageForCharset(int charset, int ansi);

// The character set that stands for a code page (0 for western); 1, the default set, for a
// page no character set names.
int CharsetForCodePage(int codePage);

// Whole-buffer conversions used by the plain text paths; UTF-8 included.
QString DecodeBytes(const char* bytes, std::size_t len, int codePage);
std::string EncodeText(QStringView text, int codePage);

}  // namespace rtf
