// Comma-, semicolon- and tab-separated text: telling its encoding and separator, decoding it
// into the active code page, cutting it into rows of cells with the usual quoting (a quoted
// cell may hold separators, doubled quotes and line breaks; CR LF, LF or CR end a row), and
// writing rows back in the same form. Every fault names its line and, where it has one, its
// column; nothing is guessed past a fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace card {

enum class TextEncoding { Auto, Utf8, Utf16Le, Utf16Be, ShiftJis, Windows1252 };
// 0 stands for "tell from the text".
enum class TextSeparator : char { Auto = 0, Comma = ',', Semicolon = ';', Tab = '\t' };

inline constexpr int kMaxTextRows = 30000;
inline constexpr int kMaxTextColumns = 100;

enum class TextFault {
  None,
  InvalidBytes,      // bytes that the encoding does not hold
  NulCharacter,
  UnterminatedQuote, // the line is where the quoted cell began
  TextAfterQuote,
  TooManyRows,
  TooManyColumns,
};

struct TextTableError {
  TextFault fault = TextFault::None;
  int line = 0;    // 1-based line of the text
  int column = 0;  // 1-based cell of the row; 0 when the fault has none
  explicit operator bool() const { return fault != TextFault::None; }
};

// What the text says of itself: a byte-order mark, or UTF-8 that decodes; otherwise Shift-JIS
// in the Japanese edition and Windows-1252 elsewhere.
TextEncoding DetectTextEncoding(std::string_view bytes, bool japaneseEdition);
// The bytes decoded (a byte-order mark dropped) into UTF-8. A byte sequence the encoding does
// not hold, or a NUL, fails with the line where it stands.
TextTableError DecodeTextBytes(std::string_view bytes, TextEncoding encoding, std::string& utf8);

// The separator of the first row outside quotes: the most frequent of tab, semicolon and comma
// (that order on a tie); a comma when it holds none.
TextSeparator DetectTextSeparator(std::string_view text);

struct TextTable {
  std::vector<std::vector<std::string>> rows;
  std::vector<int> lines;  // the line each row starts on
};
// Cuts the text into rows. Empty lines are skipped; so are the empty cells that end a row.
TextTableError ParseTextTable(std::string_view text, TextSeparator separator, TextTable& out);

// One cell as written: quoted when it holds the separator, a quote, CR or LF, or begins or ends
// with a blank.
void AppendTextCell(std::string& out, std::string_view cell, char separator);
// Rows ended by CR LF.
std::string FormatTextTable(const std::vector<std::vector<std::string>>& rows, char separator);

// UTF-8 (with a byte-order mark when asked) or Shift-JIS. Shift-JIS fails with the number of
// the first row (0-based) holding a character it cannot hold.
struct EncodeResult {
  bool ok = true;
  int badRow = -1;
};
EncodeResult EncodeTextRows(const std::vector<std::string>& formattedRows, TextEncoding encoding, bool withBom,
                            std::string& out);

// The encoding's bytes of an active-code-page text, and back; used around the cells.
std::string ActivePageToUtf8(std::string_view text);
// False when the active code page cannot hold a character of the text.
bool Utf8ToActivePage(std::string_view utf8, std::string& out);

}  // namespace card
