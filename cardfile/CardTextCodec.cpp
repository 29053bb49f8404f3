/*
 * Turns the bytes of a separated text into rows of UTF-8 cells, and rows of cells back into bytes.
 * Reading goes from the encoding through a decoder to one UTF-8 string, which ParseTextTable then
 * cuts into cells. Writing quotes each cell with AppendTextCell, ends the rows with CR LF and
 * hands them to EncodeTextRows. The functions share no state: results go out through reference
 * parameters, and a TextTableError that tests true stops the work at the first fault. Cells stay
 * UTF-8 in between, and the two active-page functions at the end convert them for the rest of the
 * program.
 */
#include "cardfile/CardTextCodec.h"

#include <algorithm>
#include <array>

#include "platform/sys/CodePage.h"

namespace card {
namespace {

// Code points of Windows-1252's bytes 0x80-0x9F; 0 where the page leaves the byte undefined.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The line (1-based) at the end of `text`: CR LF, LF and CR each end one line.
int LineAtEnd(std::string_view text) {
  // A CR followed by LF is passed over and the LF counts, so "a\r\nb" gives 2, not 3. A CR that
  // ends the text counts at once: "a\r" gives 2.
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
  return line;
}

// Length of a well-formed UTF-8 sequence at i (no overlong forms, surrogates or code points
// past U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  // The caller must pass i < s.size(), since the lead byte is read without a check. A NUL counts
  // as a one-byte sequence here; DecodeTextBytes refuses it later.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t need = 0;
  // The range allowed for the second byte depends on the lead. E0 needs A0 or more and F0 needs 90
  // or more, or the form would be overlong; ED stops at 9F to keep out D800-DFFF, and F4 stops at
  // 8F to stay within U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) need = 1;
  else if (c == 0xE0) need = 2, lo = 0xA0;
  else if (c == 0xED) need = 2, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) need = 2;
  else if (c == 0xF0) need = 3, lo = 0x90;
  else if (c == 0xF4) need = 3, hi = 0x8F;
  else if (c >= 0xF1 && c <= 0xF3) need = 3;
  else return 0;
  // The lead itself is among the bytes left, hence <=: with need = 2 and two bytes left the
  // sequence is cut short and refused.
  if (s.size() - i <= need) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k <= need; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return need + 1;
}

TextTableError Fault(TextFault fault, int line, int column = 0) { return {fault, line, column}; }

// Well-formed sequences are copied unchanged. At a fault `out` holds just the text before it, so
// its line count is the line of the bad bytes.
TextTableError DecodeUtf8Text(std::string_view bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = Utf8SequenceLength(bytes, i);
    if (n == 0) return Fault(TextFault::InvalidBytes, LineAtEnd(out));
    out.append(bytes.substr(i, n));
    i += n;
  }
  return {};
}

TextTableError DecodeUtf16Text(std::string_view bytes, bool bigEndian, std::string& out) {
  // Reads two bytes, so callers check that i + 1 is in range. Bytes 41 00 give 0x0041 in
  // little-endian order and 0x4100 in big-endian.
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t u = unit(i);
    // A low surrogate is valid only as the second half of a pair, and the step below consumes it
    // there; one met here stands alone.
    if (u >= 0xDC00 && u <= 0xDFFF) return Fault(TextFault::InvalidBytes, LineAtEnd(out));
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A pair takes the four bytes i to i + 3, so a high surrogate in the last unit is a fault.
      if (i + 3 >= bytes.size()) return Fault(TextFault::InvalidBytes, LineAtEnd(out));
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return Fault(TextFault::InvalidBytes, LineAtEnd(out));
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low half; the loop's own step skips the high one.
      i += 2;
    }
    sys::AppendUtf8(out, u);
  }
  // The loop stops with one byte over when the length is odd, and half a unit cannot be decoded.
  if (i < bytes.size()) return Fault(TextFault::InvalidBytes, LineAtEnd(out));
  return {};
}

TextTableError DecodeCp1252Text(std::string_view bytes, std::string& out) {
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    char32_t cp = c;
    // Outside 0x80-0x9F a Windows-1252 byte equals its code point. Inside, the table decides: 0x80
    // gives U+20AC, while 0x81 finds 0 and is a fault.
    if (c >= 0x80 && c <= 0x9F) {
      cp = kCp1252High[c - 0x80];
      if (cp == 0) return Fault(TextFault::InvalidBytes, LineAtEnd(out));
    }
    sys::AppendUtf8(out, cp);
  }
  return {};
}

// Shift-JIS: the byte structure is checked here (so that a fault has its line); the conversion
// itself goes through the system layer, line by line when it reports a loss.
TextTableError DecodeShiftJisText(std::string_view bytes, std::string& out) {
  int line = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Counted before the byte is judged. A trail byte does not get here, because a pair is stepped
    // over as a whole.
    if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    // ASCII and the half-width katakana A1-DF are single bytes.
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
      continue;
    }
    // Bytes such as 0x80, 0xA0 and 0xFD-0xFF are neither single nor lead bytes and are refused, as
    // is a lead byte with nothing after it.
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (!lead || i + 1 >= bytes.size()) return Fault(TextFault::InvalidBytes, line);
    const auto t = static_cast<unsigned char>(bytes[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return Fault(TextFault::InvalidBytes, line);
    i += 2;
  }
  // A pair can have the right structure and still stand for no character. Only the conversion
  // shows that, through this flag.
  bool lossless = true;
  out = sys::ConvertText(CP_SHIFT_JIS, CP_UTF8, bytes, &lossless);
  if (lossless) return {};
  // Find the line that does not convert.
  out.clear();
  line = 1;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Searching the raw bytes is sound because the first pass let through no trail byte below
    // 0x40, so a CR or LF found here is a real line end.
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    bool ok = true;
    // Only the flag matters here; the converted line is dropped.
    sys::ConvertText(CP_SHIFT_JIS, CP_UTF8, bytes.substr(start, end - start), &ok);
    if (!ok) return Fault(TextFault::InvalidBytes, line);
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
    ++line;
  }
  // No single line reported a loss though the whole text did. It is still a fault, and `out` stays
  // empty.
  return Fault(TextFault::InvalidBytes, line);
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// The marks are tested first, then the whole text is checked as UTF-8, so plain ASCII and empty
// input both give Utf8. UTF-16 without a mark is not recognised: "A" as 41 00 passes for UTF-8,
// and DecodeTextBytes then reports the NUL.
TextEncoding DetectTextEncoding(std::string_view bytes, bool japaneseEdition) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return TextEncoding::Utf8;
  if (StartsWith(bytes, "\xFF\xFE")) return TextEncoding::Utf16Le;
  if (StartsWith(bytes, "\xFE\xFF")) return TextEncoding::Utf16Be;
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = Utf8SequenceLength(bytes, i);
    if (n == 0) {
      valid = false;
      break;
    }
    i += n;
  }
  if (valid) return TextEncoding::Utf8;
  return japaneseEdition ? TextEncoding::ShiftJis : TextEncoding::Windows1252;
}

// After a fault `utf8` may hold the text decoded so far, so callers must test the result before
// using it. Auto is settled here as for the non-Japanese edition; a caller who wants Shift-JIS
// considered calls DetectTextEncoding first.
TextTableError DecodeTextBytes(std::string_view bytes, TextEncoding encoding, std::string& utf8) {
  utf8.clear();
  if (encoding == TextEncoding::Auto) encoding = DetectTextEncoding(bytes, false);
  TextTableError error;
  switch (encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
      const bool big = encoding == TextEncoding::Utf16Be;
      // Only the mark of the chosen byte order is dropped. Left in, it would become U+FEFF at the
      // start of the first cell.
      if (StartsWith(bytes, big ? std::string_view("\xFE\xFF") : std::string_view("\xFF\xFE"))) bytes.remove_prefix(2);
      utf8.reserve(bytes.size());
      error = DecodeUtf16Text(bytes, big, utf8);
      break;
    }
    case TextEncoding::ShiftJis:
      error = DecodeShiftJisText(bytes, utf8);
      break;
    case TextEncoding::Windows1252:
      utf8.reserve(bytes.size() + bytes.size() / 8);
      error = DecodeCp1252Text(bytes, utf8);
      break;
    default:
      if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
      utf8.reserve(bytes.size());
      error = DecodeUtf8Text(bytes, utf8);
      break;
  }
  if (error) return error;
  // Searched after decoding, because in UTF-16 a zero byte is an ordinary half of a unit.
  if (const std::size_t nul = utf8.find('\0'); nul != std::string::npos)
    return Fault(TextFault::NulCharacter, LineAtEnd(std::string_view(utf8).substr(0, nul)));
  return {};
}

TextSeparator DetectTextSeparator(std::string_view text) {
  int tabs = 0, semicolons = 0, commas = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A doubled quote flips the state twice and so leaves it unchanged, which is enough for
    // counting.
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\r' || c == '\n') {
      // Rows without a separator, such as a title line, are passed over. In "List\na;b,c;d" the
      // second row decides: two semicolons against one comma.
      if (tabs + semicolons + commas > 0) break;  // the first row that holds a cell break
    } else if (c == '\t') ++tabs;
    else if (c == ';') ++semicolons;
    else if (c == ',') ++commas;
  }
  // The >= tests and their order settle ties: tab before semicolon, semicolon before comma.
  if (tabs && tabs >= semicolons && tabs >= commas) return TextSeparator::Tab;
  if (semicolons && semicolons >= commas) return TextSeparator::Semicolon;
  return TextSeparator::Comma;
}

// Reads one row per turn of the outer loop and one cell per turn of the inner one. `line` follows
// every line end, inside quotes too. After a fault `out` keeps the rows finished before it.
TextTableError ParseTextTable(std::string_view text, TextSeparator separator, TextTable& out) {
  out.rows.clear();
  out.lines.clear();
  if (separator == TextSeparator::Auto) separator = DetectTextSeparator(text);
  const char sep = static_cast<char>(separator);
  const std::size_t n = text.size();
  std::size_t pos = 0;
  int line = 1;
  // Consumes one line end at pos (CR LF, LF or CR).
  const auto lineEnd = [&] {
    if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
    ++pos;
    ++line;
  };
  while (pos < n) {
    if (text[pos] == '\r' || text[pos] == '\n') {
      lineEnd();
      continue;
    }
    // Kept now, because a quoted cell with line breaks moves `line` on before the row is stored.
    const int rowLine = line;
    std::vector<std::string> cells;
    for (;;) {
      // Tested before the cell is read, so a separator after the 100th cell is a fault at column
      // 101 even if only empty cells follow; those are dropped only once the row is complete.
      if (static_cast<int>(cells.size()) >= kMaxTextColumns)
        return Fault(TextFault::TooManyColumns, line, static_cast<int>(cells.size()) + 1);
      const int column = static_cast<int>(cells.size()) + 1;
      std::string cell;
      // A quote opens a quoted cell only as its first character. In a"b it is plain text.
      if (pos < n && text[pos] == '"') {
        const int quoteLine = line;
        ++pos;
        for (;;) {
          if (pos >= n) return Fault(TextFault::UnterminatedQuote, quoteLine, column);
          const char c = text[pos];
          if (c == '"') {
            // Two quotes stand for one: the cell "a""b" reads as a"b.
            if (pos + 1 < n && text[pos + 1] == '"') {
              cell += '"';
              pos += 2;
              continue;
            }
            ++pos;
            break;
          }
          if (c == '\r' || c == '\n') {
            // Every kind of line break inside a cell becomes CR LF, whatever the text used.
            cell += "\r\n";
            lineEnd();
            continue;
          }
          // Copies up to the next quote or line end in one go. The character at pos is neither, so
          // pos moves on by at least one.
          const std::size_t run = text.find_first_of("\"\r\n", pos);
          const std::size_t end = run == std::string_view::npos ? n : run;
          cell.append(text.substr(pos, end - pos));
          pos = end;
        }
        // After the closing quote only a separator, a line end or the end of the text may follow:
        // "a"b is a fault.
        if (pos < n && text[pos] != sep && text[pos] != '\r' && text[pos] != '\n')
          return Fault(TextFault::TextAfterQuote, line, column);
      } else {
        std::size_t end = pos;
        while (end < n && text[end] != sep && text[end] != '\r' && text[end] != '\n') ++end;
        cell.assign(text.substr(pos, end - pos));
        pos = end;
      }
      cells.push_back(std::move(cell));
      if (pos < n && text[pos] == sep) {
        ++pos;
        continue;  // a separator at the very end gives one more, empty, cell
      }
      break;
    }
    if (pos < n) lineEnd();
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    // A row of separators alone, such as ",,", leaves no cells and is skipped like an empty line.
    if (cells.empty()) continue;
    // One row over the limit is let through to leave room for a heading row; PlanTextImport makes
    // the exact check.
    if (static_cast<int>(out.rows.size()) >= kMaxTextRows + 1) return Fault(TextFault::TooManyRows, rowLine);
    out.rows.push_back(std::move(cells));
    out.lines.push_back(rowLine);
  }
  return {};
}

// The quotes are chosen so that ParseTextTable gives the same cell back: a"b is written "a""b".
// With a tab as separator a comma needs no quotes. An empty cell is written as nothing.
void AppendTextCell(std::string& out, std::string_view cell, char separator) {
  const bool quote = cell.find_first_of(std::string{'"', '\r', '\n', separator}) != std::string_view::npos ||
                     (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
  if (!quote) {
    out.append(cell);
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string FormatTextTable(const std::vector<std::vector<std::string>>& rows, char separator) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) out += separator;
      AppendTextCell(out, row[i], separator);
    }
    out += "\r\n";
  }
  return out;
}

// Takes rows that are already quoted and ended, in UTF-8. Shift-JIS is converted row by row so
// that the failing row is known; `out` then holds an incomplete text. `withBom` has no effect on
// Shift-JIS, and any other encoding is written as UTF-8.
EncodeResult EncodeTextRows(const std::vector<std::string>& formattedRows, TextEncoding encoding, bool withBom,
                            std::string& out) {
  out.clear();
  if (encoding == TextEncoding::ShiftJis) {
    for (std::size_t i = 0; i < formattedRows.size(); ++i) {
      bool lossless = true;
      out += sys::ConvertText(CP_UTF8, CP_SHIFT_JIS, formattedRows[i], &lossless);
      if (!lossless) return {false, static_cast<int>(i)};
    }
    return {};
  }
  // The 3 leaves room for the byte-order mark.
  std::size_t total = 3;
  for (const auto& r : formattedRows) total += r.size();
  out.reserve(total);
  if (withBom) out += "\xEF\xBB\xBF";
  for (const auto& r : formattedRows) out += r;
  return {};
}

std::string ActivePageToUtf8(std::string_view text) {
  const UINT page = sys::ActiveCodePage();
  if (page == CP_UTF8) return std::string(text);
  return sys::ConvertText(page, CP_UTF8, text);
}

// `out` is set even when the result is false, so callers must test the result before using it.
bool Utf8ToActivePage(std::string_view utf8, std::string& out) {
  const UINT page = sys::ActiveCodePage();
  if (page == CP_UTF8) {
    out.assign(utf8);
    return true;
  }
  bool lossless = true;
  out = sys::ConvertText(CP_UTF8, page, utf8, &lossless);
  return lossless;
}

}  // namespace card
