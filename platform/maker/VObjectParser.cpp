#include "platform/maker/VObjectParser.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/maker/VObjectBytes.h"
#include "platform/sys/CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vobj {
namespace {

std::string UpperCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr auto kNameChars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  return t;
}();

inline bool IsNameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

// The same with small letters marked apart, for the walk over a property's name that notes both
// at once: a byte each.
enum : unsigned char { kNameByte = 1, kSmallLetter = 2 };
constexpr auto kNameBytes = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<unsigned char>((kNameChars[c] ? kNameByte : 0) | (c >= 'a' && c <= 'z' ? kSmallLetter : 0));
  return t;
}();

// The same walk over quoted-printable text as the decoding, without writing: false at the
// first bad sequence.
bool IsValidQuotedPrintable(std::string_view raw) {
  for (std::size_t i = raw.find('='); i != std::string_view::npos; i = raw.find('=', i + 3)) {
    if (i + 1 == raw.size()) break;
    if (i + 2 >= raw.size() || HexValue(raw[i + 1]) < 0 || HexValue(raw[i + 2]) < 0) return false;
  }
  return true;
}

// True when the name and parameters (before the first colon) name quoted-printable.
bool HeadHasQuotedPrintable(std::string_view line) {
  std::string_view head = line.substr(0, line.find(':'));
  constexpr std::string_view kQp = "QUOTED-PRINTABLE";
  for (std::size_t i = 0; i + kQp.size() <= head.size(); ++i)
    if ((head[i] == 'Q' || head[i] == 'q') && EqualNoCase(head.substr(i, kQp.size()), kQp)) return true;
  return false;
}

// A line that starts like "NAME:" or "NAME;" (a group allowed): the start of a property.
bool LooksLikeProperty(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (IsNameChar(line[i]) || line[i] == '.')) ++i;
  return i > 0 && i < line.size() && (line[i] == ':' || line[i] == ';');
}

bool IsValidUtf8(std::string_view s) {
  // Plain ASCII runs are passed eight bytes at a time.
  const auto high = [](std::uint64_t w) { return w & Repeated(0x80); };
  const WideBytes highBytes{'\x80', '\x80', '\x80', '\x80', true};  // high bytes alone
  std::size_t i = FindMarkedWide(s.data(), 0, s.size(), highBytes, high);
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      i = FindMarkedWide(s.data(), i, s.size(), highBytes, high);
      continue;
    }
    std::size_t n = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : 0;
    if (n == 0 || i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;
    i += n + 1;
  }
  return true;
}

// Windows-1252 to UTF-8 (the five unassigned bytes become U+FFFD).
std::string FromWindows1252(std::string_view s) {
  static constexpr char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                         0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) out.push_back(ch);
    else sys::AppendUtf8(out, c < 0xA0 ? kHigh[c - 0x80] : char32_t(c));
  }
  return out;
}

// Charset names we hand to iconv: letters, digits and - _ . : only, so a name can never carry
// iconv's "//" options.
bool IsPlainCharsetName(std::string_view name) {
  if (name.empty() || name.size() > 40) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsNameChar(c) || c == '.' || c == ':'; });
}

// iconv descriptors opened during one parse, by charset name.
class Converters {
 public:
  ~Converters() {
    for (auto& [name, cd] : open_) iconv_close(cd);
  }
  // False when the charset is unknown or the bytes are not text in it.
  bool ToUtf8(std::string_view charset, std::string_view in, std::string& out) {
    iconv_t cd = Find(charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    out.resize(out.size() - dstLeft);
    return true;
  }

 private:
  iconv_t Find(std::string_view charset) {
    std::string name = UpperCopy(charset);
    for (auto& [n, cd] : open_)
      if (n == name) return cd;
    if (!IsPlainCharsetName(name) || open_.size() >= 16) return reinterpret_cast<iconv_t>(-1);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    open_.emplace_back(name, cd);
    return cd;
  }
  std::vector<std::pair<std::string, iconv_t>> open_;
};

struct Frame {
  std::string name;       // upper case
  int line = 0;
  bool legacy = false;    // vCard 2.1 / vCalendar 1.0: no \n escapes
  std::string badReason;  // set when the object is dropped
  int badLine = 0;
};

bool IsCompound(std::string_view name) { return NameIs(name, "N") || NameIs(name, "ADR") || NameIs(name, "ORG"); }

// Splits at unescaped ';' (compound) and resolves the escapes of the value's version; a decoded
// value's line ends (CR, LF, CR LF) become CR LF, the card text's own. A part with nothing to
// resolve views `value` itself; the others are written to `buffer`, sized here once so that the
// views stay put.
void SplitValue(std::string_view value, bool compound, bool legacy, bool lineEnds, std::string& buffer,
                std::vector<std::string_view>& parts) {
  parts.clear();
  // The bytes that need a look, found eight at a time.
  const std::uint64_t semi = compound ? Repeated(';') : Repeated('\\');
  const std::uint64_t cr = lineEnds ? Repeated('\r') : Repeated('\\');
  const std::uint64_t lf = lineEnds ? Repeated('\n') : Repeated('\\');
  const auto marks = [&](std::uint64_t w) {
    return FirstBytesEqual(w, Repeated('\\')) | FirstBytesEqual(w, semi) | FirstBytesEqual(w, cr) | FirstBytesEqual(w, lf);
  };
  const WideBytes wide{'\\', compound ? ';' : '\\', lineEnds ? '\r' : '\\', lineEnds ? '\n' : '\\'};
  auto nextSpecial = [&](std::size_t at) { return FindMarkedWide(value.data(), at, value.size(), wide, marks); };
  std::size_t i = nextSpecial(0);
  if (i == value.size()) {
    parts.push_back(value);
    return;
  }
  buffer.clear();
  if (buffer.capacity() < value.size() * 2 + 2) buffer.reserve(value.size() * 2 + 2);  // a lone LF grows to CR LF
  std::size_t partStart = 0;  // in value
  std::size_t run = 0;        // start of the plain run not yet copied (while copying)
  bool copying = false;       // the part being read is written to the buffer
  std::size_t copyStart = 0;  // its start in the buffer
  // Inlined where it is called (a part of every compound value), not called.
  auto endPart = [&](std::size_t at) __attribute__((always_inline)) {
    if (copying) {
      buffer.append(value.data() + run, at - run);
      parts.emplace_back(buffer.data() + copyStart, buffer.size() - copyStart);
    } else {
      parts.push_back(value.substr(partStart, at - partStart));
    }
    copying = false;
    partStart = run = at + 1;
  };
  for (; i < value.size(); i = nextSpecial(i)) {
    const char c = value[i];
    if (c == ';' && compound) {
      endPart(i);
      ++i;
      continue;
    }
    // An escape or a line end: the part is written out from here on.
    if (!copying) {
      copying = true;
      copyStart = buffer.size();
      run = partStart;
    }
    buffer.append(value.data() + run, i - run);
    run = i + 1;
    if (c == '\r' || c == '\n') {
      buffer += "\r\n";
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') run = ++i + 1;
    } else if (i + 1 < value.size() &&
               (value[i + 1] == ';' || (!legacy && (value[i + 1] == 'n' || value[i + 1] == 'N' || value[i + 1] == ',' ||
                                                    value[i + 1] == '\\' || value[i + 1] == ':')))) {
      const char n = value[++i];
      if (n == 'n' || n == 'N') buffer += "\r\n";
      else buffer.push_back(n);
      run = i + 1;
    } else {
      buffer.push_back(c);  // a backslash that escapes nothing stays
    }
    ++i;
  }
  endPart(value.size());
}

// The first `c` in a short text (a parameter or its value), without a library call for the few
// bytes; npos when there is none.
std::size_t FindInShort(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

// Caret escapes of parameter values: ^n newline, ^' double quote, ^^ caret. The value itself
// when it holds none, else its decoding appended to `out` (never longer than the value).
std::string_view DecodeCaret(std::string_view v, std::string& out) {
  if (FindInShort(v, '^') == std::string_view::npos) return v;
  const std::size_t at = out.size();
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '^' && i + 1 < v.size()) {
      char n = v[i + 1];
      if (n == 'n' || n == 'N') { out += "\r\n"; ++i; continue; }
      if (n == '\'') { out.push_back('"'); ++i; continue; }
      if (n == '^') { out.push_back('^'); ++i; continue; }
    }
    out.push_back(v[i]);
  }
  return std::string_view(out.data() + at, out.size() - at);
}

// `name` in upper case: itself when it has no small letters, else a copy appended to `out`.
std::string_view UpperName(std::string_view name, std::string& out) {
  bool lower = false;
  for (char c : name) lower |= static_cast<unsigned char>(c - 'a') < 26;
  if (!lower) return name;
  const std::size_t at = out.size();
  for (char c : name) out.push_back(UpperAscii(c));
  return std::string_view(out.data() + at, name.size());
}

class Parser {
 public:
  void Run(std::string_view text, int firstLine, VObjectSink& sink);
  int LastLine() const { return lineNo_; }
  void ReadingFrom(std::string_view whole) {
    whole_ = whole;
    zeroFreeTo_ = whole.data();
    zeroFound_ = false;
  }

 private:
  std::size_t LineEnd(std::size_t from) const;
  // Where the line after the one ending at `end` starts (past a CR, LF or CR LF).
  std::size_t AfterLineEnd(std::size_t end) const;
  bool NextPhysical(std::string_view& line);
  bool PeekPhysical(std::string_view& line);
  void Fail(Frame& f, int line, std::string reason) {
    if (f.badReason.empty()) {
      f.badReason = std::move(reason);
      f.badLine = line;
    }
  }
  void HandleLine(std::string_view logical, int line);
  void Close(std::string_view name, int line);
  void Pop();
  bool DecodeValue(Frame& f, std::string_view raw, bool qp, std::string_view charset, std::string_view& value,
                   int line);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t peekedAt_ = static_cast<std::size_t>(-1);  // the line looked at ahead, and its end
  std::size_t peekedEnd_ = 0;
  int lineNo_ = 0;
  VObjectSink* sink_ = nullptr;
  std::vector<Frame> stack_;
  int overflowDepth_ = 0;  // BEGINs past the nesting bound, skipped with their ENDs
  Converters converters_;
  // Refilled for every property, so that reading allocates little once warmed up.
  std::vector<VParamView> params_;
  std::vector<std::string_view> parts_;
  std::string names_;  // upper-cased names and decoded parameter values of the property
  std::string partsText_;
  std::string decoded_;
  std::string qpBytes_;
  std::string objName_;
  std::string logical_;
  std::string zeroFree_;
  bool mayHoldZero_ = false;  // the text holds a zero byte somewhere
  // The text blocks are cut from: looked through for zero bytes a large piece at a time as the
  // blocks reach further, up to zeroFreeTo_; once one is found, each block is looked through.
  std::string_view whole_;
  // Where the bytes that may be read past a line of the block end: the whole text's end when the
  // block lies in it, else the block's.
  const char* readableEnd_ = nullptr;
  const char* zeroFreeTo_ = nullptr;
  bool zeroFound_ = false;
  bool BlockMayHoldZero(std::string_view text);
};

bool Parser::BlockMayHoldZero(std::string_view text) {
  const char* const end = text.data() + text.size();
  const bool inWhole = !whole_.empty() && std::less_equal<const char*>()(whole_.data(), text.data()) &&
                       std::less_equal<const char*>()(end, whole_.data() + whole_.size());
  if (inWhole && !zeroFound_) {
    constexpr std::size_t kPiece = 256 * 1024;
    const char* const wholeEnd = whole_.data() + whole_.size();
    while (std::less<const char*>()(zeroFreeTo_, end)) {
      const std::size_t n = std::min<std::size_t>(kPiece, static_cast<std::size_t>(wholeEnd - zeroFreeTo_));
      if (std::memchr(zeroFreeTo_, '\0', n)) {
        zeroFound_ = true;
        break;
      }
      zeroFreeTo_ += n;
    }
    if (!zeroFound_) return false;
  }
  return std::memchr(text.data(), '\0', text.size()) != nullptr;
}

std::size_t Parser::LineEnd(std::size_t from) const {
  const char* p = text_.data();
  const std::size_t n = text_.size();
  // Lines run longer than a word: sixteen bytes at a time first.
  return FindMarkedWide(p, from, n, {'\r', '\n', '\r', '\n'},
                        [](std::uint64_t w) { return FirstBytesEqual(w, Repeated('\r')) | FirstBytesEqual(w, Repeated('\n')); });
}

std::size_t Parser::AfterLineEnd(std::size_t end) const {
  std::size_t at = end;
  if (at < text_.size() && text_[at] == '\r') ++at;
  if (at < text_.size() && text_[at] == '\n' && (at == end || text_[end] == '\r')) ++at;
  return at;
}

bool Parser::NextPhysical(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = peekedAt_ == pos_ ? peekedEnd_ : LineEnd(pos_);
  line = text_.substr(pos_, end - pos_);
  pos_ = AfterLineEnd(end);
  ++lineNo_;
  return true;
}

bool Parser::PeekPhysical(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  if (peekedAt_ != pos_) {
    peekedAt_ = pos_;
    peekedEnd_ = LineEnd(pos_);
  }
  line = text_.substr(pos_, peekedEnd_ - pos_);
  return true;
}

void Parser::Run(std::string_view text, int firstLine, VObjectSink& sink) {
  text_ = text;
  pos_ = 0;
  peekedAt_ = static_cast<std::size_t>(-1);
  peekedEnd_ = 0;
  lineNo_ = firstLine - 1;
  sink_ = &sink;
  stack_.clear();
  overflowDepth_ = 0;
  mayHoldZero_ = BlockMayHoldZero(text);
  const char* const end = text.data() + text.size();
  const std::less_equal<const char*> notAfter;
  readableEnd_ = !whole_.empty() && notAfter(whole_.data(), text.data()) && notAfter(end, whole_.data() + whole_.size())
                     ? whole_.data() + whole_.size()
                     : end;
  std::string_view line;
  while (pos_ < text_.size()) {
    // Most lines stand alone: one that ends in neither '=' nor ':', with no indented line after
    // it, is handed on as it stands without a look at the next line.
    {
      const std::size_t end = peekedAt_ == pos_ ? peekedEnd_ : LineEnd(pos_);
      const std::size_t next = AfterLineEnd(end);
      const char last = end > pos_ ? text_[end - 1] : '\0';
      if (last != '=' && last != ':' && end - pos_ <= kMaxPropertyBytes &&
          (next >= text_.size() || (text_[next] != ' ' && text_[next] != '\t'))) {
        line = text_.substr(pos_, end - pos_);
        pos_ = next;
        HandleLine(line, ++lineNo_);
        continue;
      }
      peekedAt_ = pos_;  // found: read again below from here
      peekedEnd_ = end;
    }
    NextPhysical(line);
    int startLine = lineNo_;
    bool oversize = line.size() > kMaxPropertyBytes;
    // Most properties are one line, read where they stand; a folded one is joined in logical_.
    bool joined = false;
    auto current = [&]() -> std::string_view { return oversize ? std::string_view{} : joined ? std::string_view(logical_) : line; };
    auto grow = [&](std::string_view more) {
      if (!joined && !oversize) {
        logical_.assign(line);
        joined = true;
      }
      if (oversize || logical_.size() + more.size() > kMaxPropertyBytes) {
        oversize = true;
        logical_.clear();
      } else {
        logical_.append(more);
      }
    };
    bool qp = false;
    for (;;) {
      std::string_view next;
      if (!PeekPhysical(next)) break;
      const std::string_view cur = current();
      auto isEnd = [&] { return StartsNoCase(next, "END:") || StartsNoCase(next, "BEGIN:"); };
      // A soft break of quoted-printable text: the value goes on in the next line, whether or
      // not the writer also indented it.
      if (!cur.empty() && cur.back() == '=' && !isEnd() && (qp || (qp = HeadHasQuotedPrintable(cur))) &&
          cur.find(':') != std::string_view::npos) {
        NextPhysical(next);
        if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) next.remove_prefix(1);
        grow({});
        if (!oversize) logical_.pop_back();
        grow(next);
        continue;
      }
      if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {  // folding
        NextPhysical(next);
        grow(next.substr(1));
        continue;
      }
      // A line break right after the colon: the value stands on the next line.
      if (!cur.empty() && cur.back() == ':' && !next.empty() && !LooksLikeProperty(next) && !isEnd()) {
        NextPhysical(next);
        grow(next);
        continue;
      }
      break;
    }
    if (oversize) {
      if (!stack_.empty()) Fail(stack_.back(), startLine, "a property longer than 1 MiB");
      continue;
    }
    HandleLine(current(), startLine);
  }
  while (!stack_.empty()) {
    Fail(stack_.back(), stack_.back().line, "BEGIN without END");
    Pop();
  }
}

void Parser::Pop() {
  Frame f = std::move(stack_.back());
  stack_.pop_back();
  const int depth = static_cast<int>(stack_.size()) + 1;
  if (!f.badReason.empty()) {
    const bool dropsAlone = stack_.empty() || f.name == "VEVENT" || f.name == "VTODO";
    if (dropsAlone) sink_->Issue({f.badLine, f.name, f.badReason});
    else Fail(stack_.back(), f.badLine, f.badReason);
    sink_->EndObject(false, depth);
    return;
  }
  sink_->EndObject(true, depth);
}

void Parser::Close(std::string_view name, int line) {
  (void)line;
  if (overflowDepth_ > 0) {
    --overflowDepth_;
    return;
  }
  auto it = std::find_if(stack_.rbegin(), stack_.rend(), [&](const Frame& f) { return f.name == name; });
  if (it == stack_.rend()) return;  // a stray END
  std::size_t keep = stack_.size() - 1 - static_cast<std::size_t>(it - stack_.rbegin());
  while (stack_.size() > keep + 1) {
    Fail(stack_.back(), stack_.back().line, "BEGIN without END");
    Pop();
  }
  Pop();
}

void Parser::HandleLine(std::string_view s, int line) {
  // One walk to the colon that ends the name and parameters (not one inside a quoted
  // parameter), noting the first semicolon on the way.
  std::size_t colon = std::string_view::npos, semi = std::string_view::npos;
  bool quoted = false;
  std::size_t from = 0;
#if defined(__SSE2__)
  // Most heads end unquoted within a look or two at sixteen bytes, each finding the colon, a
  // quote and the first semicolon at once; a quote hands the rest of the head to the walk below.
  {
    const __m128i colons = _mm_set1_epi8(':'), quotes = _mm_set1_epi8('"'), semis = _mm_set1_epi8(';');
    // One look at the sixteen bytes from `at`, those `in` leaves out passed over: true once a
    // colon or a quote ends it.
    const auto look = [&](std::size_t at, unsigned in) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
      const unsigned stops =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, colons), _mm_cmpeq_epi8(v, quotes)))) & in;
      const unsigned before = stops ? (1u << std::countr_zero(stops)) - 1 : in;
      const unsigned semisBefore = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, semis))) & before;
      if (semi == std::string_view::npos && semisBefore) semi = at + static_cast<std::size_t>(std::countr_zero(semisBefore));
      if (!stops) return false;
      const std::size_t first = at + static_cast<std::size_t>(std::countr_zero(stops));
      if (s[first] == ':') {
        colon = first;
        from = s.size();  // found: the walk below has nothing to do
      } else {
        from = first;  // a quote: walked from there
      }
      return true;
    };
    std::size_t at = 0;
    bool ended = false;
    for (; at + 16 <= s.size(); at += 16)
      if ((ended = look(at, 0xFFFFu))) break;
    if (!ended) {
      // The last few bytes (a short line's all) in one look too, where the sixteen from them lie
      // in the text read: the bytes past the line are left out.
      const char* const rest = s.data() + at;
      const std::less_equal<const char*> notAfter;
      if (at < s.size() && notAfter(text_.data(), rest) && notAfter(rest + 16, readableEnd_)) {
        if (!look(at, (1u << (s.size() - at)) - 1)) from = s.size();
      } else {
        from = at;
      }
    }
  }
#endif
  const auto headMarks = [](std::uint64_t w) {
    return FirstBytesEqual(w, Repeated(':')) | FirstBytesEqual(w, Repeated('"')) | FirstBytesEqual(w, Repeated(';'));
  };
  for (std::size_t i = from < s.size() ? FindMarked(s.data(), from, s.size(), headMarks) : s.size(); i < s.size();
       i = FindMarked(s.data(), i + 1, s.size(), headMarks)) {
    const char c = s[i];
    if (c == ':') {
      if (quoted) continue;
      colon = i;
      break;
    }
    if (c == '"') quoted = !quoted;
    else if (semi == std::string_view::npos) semi = i;
  }
  if (colon == std::string_view::npos) return;  // not a property: ignored
  std::string_view head = s.substr(0, colon);
  std::string_view raw = s.substr(colon + 1);
  std::string_view fullName = head.substr(0, semi);
  while (!fullName.empty() && (fullName.back() == ' ' || fullName.back() == '\t')) fullName.remove_suffix(1);
  while (!fullName.empty() && (fullName.front() == ' ' || fullName.front() == '\t')) fullName.remove_prefix(1);

  // The name is what follows the last dot (the group before it), in name characters only; its
  // small letters are noted on the same walk.
  std::size_t nameStart = fullName.size();
  unsigned seen = 0;
  for (; nameStart > 0; --nameStart) {
    const unsigned kind = kNameBytes[static_cast<unsigned char>(fullName[nameStart - 1])];
    if (!(kind & kNameByte)) break;
    seen |= kind;
  }
  const bool smallLetters = (seen & kSmallLetter) != 0;
  if (nameStart == fullName.size() || (nameStart > 0 && fullName[nameStart - 1] != '.')) return;
  const std::string_view group = nameStart > 0 ? fullName.substr(0, nameStart - 1) : std::string_view{};
  fullName = fullName.substr(nameStart);

  if (EqualNoCase(fullName, "BEGIN") || EqualNoCase(fullName, "END")) {
    objName_.assign(raw);
    for (char& c : objName_) c = UpperAscii(c);
    while (!objName_.empty() && (objName_.back() == ' ' || objName_.back() == '\t')) objName_.pop_back();
    if (EqualNoCase(fullName, "END")) {
      Close(objName_, line);
      return;
    }
    if (overflowDepth_ > 0 || static_cast<int>(stack_.size()) >= kMaxNesting) {
      ++overflowDepth_;
      if (!stack_.empty()) Fail(stack_.back(), line, "objects nested deeper than 8");
      return;
    }
    Frame f;
    f.name = objName_;
    f.line = line;
    f.legacy = stack_.empty() ? false : stack_.back().legacy;
    stack_.push_back(std::move(f));
    sink_->BeginObject(objName_, line, static_cast<int>(stack_.size()));
    return;
  }
  if (stack_.empty() || overflowDepth_ > 0) return;
  Frame& f = stack_.back();
  if (!f.badReason.empty()) return;  // already dropped: its other properties do not matter

  // Names and decoded parameter values never outgrow the head they come from: with that room
  // kept, the views into names_ stay put.
  names_.clear();
  if (names_.capacity() < head.size()) names_.reserve(head.size());
  VPropertyView prop;
  prop.group = group;
  prop.name = smallLetters ? UpperName(fullName, names_) : fullName;
  prop.line = line;
  params_.clear();
  // ENCODING and CHARSET (the first of each) and the bare types that name an encoding, noted
  // as the parameters are read.
  std::string_view enc, charset;
  bool haveEnc = false, haveCharset = false;
  bool typeQp = false, typeBase64 = false;
  std::size_t parameters = 0;
  // Parameters.
  if (semi != std::string_view::npos) {
    std::string_view rest = head.substr(semi + 1);
    std::size_t start = 0;
    bool inQuote = false;
    const auto paramMarks = [](std::uint64_t w) { return FirstBytesEqual(w, Repeated('"')) | FirstBytesEqual(w, Repeated(';')); };
    const auto listMarks = [](std::uint64_t w) { return FirstBytesEqual(w, Repeated('"')) | FirstBytesEqual(w, Repeated(',')); };
    // The next quote or separator after `i`, the end of the text once, then past it.
    const auto after = [](std::string_view t, std::size_t i, auto marks) {
      return i < t.size() ? FindMarked(t.data(), i + 1, t.size(), marks) : t.size() + 1;
    };
    for (std::size_t i = FindMarked(rest.data(), 0, rest.size(), paramMarks); i <= rest.size();
         i = after(rest, i, paramMarks)) {
      if (i < rest.size() && rest[i] == '"') inQuote = !inQuote;
      if (i < rest.size() && (rest[i] != ';' || inQuote)) continue;
      std::string_view p = rest.substr(start, i - start);
      start = i + 1;
      if (p.empty()) continue;
      // Parameters are counted, not their values: TYPE=a,b,c is one parameter however long its
      // list (the property's own length bounds that).
      if (++parameters > kMaxParameters) {
        Fail(f, line, "a property with more than 100 parameters");
        return;
      }
      std::size_t eq = FindInShort(p, '=');
      const std::string_view pname = eq == std::string_view::npos ? std::string_view("TYPE") : UpperName(p.substr(0, eq), names_);
      std::string_view pval = eq == std::string_view::npos ? p : p.substr(eq + 1);
      const bool isType = NameIs(pname, "TYPE");
      // A list: TYPE=WORK,VOICE (commas inside quotes stay).
      std::size_t vs = 0;
      bool vq = false;
      for (std::size_t k = FindMarked(pval.data(), 0, pval.size(), listMarks); k <= pval.size();
           k = after(pval, k, listMarks)) {
        if (k < pval.size() && pval[k] == '"') vq = !vq;
        if (k < pval.size() && (pval[k] != ',' || vq)) continue;
        std::string_view one = pval.substr(vs, k - vs);
        vs = k + 1;
        if (one.size() >= 2 && one.front() == '"' && one.back() == '"') one = one.substr(1, one.size() - 2);
        const std::string_view value = DecodeCaret(one, names_);
        params_.push_back({pname, value});
        if (isType) {
          typeQp = typeQp || EqualNoCase(value, "QUOTED-PRINTABLE");
          typeBase64 = typeBase64 || EqualNoCase(value, "BASE64");
        } else if (!haveEnc && NameIs(pname, "ENCODING")) {
          enc = value;
          haveEnc = true;
        } else if (!haveCharset && NameIs(pname, "CHARSET")) {
          charset = value;
          haveCharset = true;
        }
      }
    }
  }
  prop.params = params_;

  const int depth = static_cast<int>(stack_.size());
  const bool isVersion = NameIs(prop.name, "VERSION");
  const bool wanted = isVersion || sink_->WantsProperty(prop.name, depth);
  bool base64 = EqualNoCase(enc, "BASE64") || EqualNoCase(enc, "B") || typeBase64;
  if (base64) {  // inline pictures and sounds are not kept
    if (wanted) sink_->Property(prop, depth);
    return;
  }
  const bool qp = EqualNoCase(enc, "QUOTED-PRINTABLE") || EqualNoCase(enc, "QP") || typeQp;
  if (!wanted) {
    // Passed over, but a value its object cannot be read with still drops the object: one in a
    // charset its bytes are not written in, UTF-8 named too.
    const bool utf8 = EqualNoCase(charset, "UTF-8");
    const bool plainCharset = charset.empty() || EqualNoCase(charset, "US-ASCII") ||
                              EqualNoCase(charset, "WINDOWS-1252") || EqualNoCase(charset, "CP1252");
    if (utf8 && !qp) {
      if (!IsValidUtf8(raw)) Fail(f, line, "text that is not in its charset UTF-8");
    } else if (!plainCharset) {
      std::string_view unused;
      DecodeValue(f, raw, qp, charset, unused, line);
    } else if (qp && !IsValidQuotedPrintable(raw)) {
      Fail(f, line, "a bad quoted-printable sequence");
    }
    return;
  }
  const bool compound = IsCompound(prop.name);
  // Most values are plain ASCII in UTF-8 or no charset, with nothing to split or unescape: one
  // look finds that, and the value is its own single part.
  const auto needsWork = [sep = compound ? Repeated(';') : Repeated('\\')](std::uint64_t w) {
    return FirstBytesEqual(w, Repeated('\\')) | FirstBytesEqual(w, sep) | (w & Repeated(0x80));
  };
  const WideBytes needsWorkBytes{'\\', compound ? ';' : '\\', '\\', '\\', true};
  bool plain = !qp && (charset.empty() || EqualNoCase(charset, "UTF-8") || EqualNoCase(charset, "US-ASCII")) &&
                     FindMarkedWide(raw.data(), 0, raw.size(), needsWorkBytes, needsWork) == raw.size();
  std::string_view value = raw;
  if (!plain && !DecodeValue(f, raw, qp, charset, value, line)) return;
  const bool decoded = value.data() != raw.data();
  // A zero byte would end the value wherever it is read as a C text (the index line is one): it
  // becomes a blank, and the object says so. Only a text that holds one anywhere is looked at.
  if ((mayHoldZero_ || decoded) && value.find('\0') != std::string_view::npos) {
    zeroFree_.assign(value);
    std::replace(zeroFree_.begin(), zeroFree_.end(), '\0', ' ');
    value = zeroFree_;
    plain = false;
    sink_->Notice({line, f.name, "a zero byte in " + std::string(prop.name) + " became a blank"});
  }
  // vCard 2.1 and vCalendar 1.0 have no \n or \, escapes; iCalendar 2.0 has them, as vCard 3.0 does.
  if (isVersion)
    f.legacy = value.size() >= 2 && value[1] == '.' && (value[0] == '1' || (value[0] == '2' && f.name != "VCALENDAR"));
  if (plain) {
    parts_.assign(1, raw);
  } else {
    // A value read as it stood holds no line break (lines were joined); decoded bytes may.
    SplitValue(value, compound, f.legacy, decoded, partsText_, parts_);
  }
  prop.parts = parts_;
  prop.hasValue = true;
  sink_->Property(prop, depth);
}

// The value's text in UTF-8: `raw` itself when it needs no decoding, else decoded_.
bool Parser::DecodeValue(Frame& f, std::string_view raw, bool qp, std::string_view charset, std::string_view& value,
                         int line) {
  std::string& out = decoded_;
  value = out;
  std::string_view bytes = raw;
  if (qp) {
    qpBytes_.resize(raw.size());  // decoding never lengthens
    char* out = qpBytes_.data();
    std::size_t n = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '=') {
        out[n++] = raw[i];
        continue;
      }
      if (i + 1 == raw.size()) break;  // a soft break that ends the value
      int hi = i + 2 < raw.size() ? HexValue(raw[i + 1]) : -1;
      int lo = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        Fail(f, line, "a bad quoted-printable sequence");
        return false;
      }
      out[n++] = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    qpBytes_.resize(n);
    bytes = qpBytes_;
  }
  if (!charset.empty() && !EqualNoCase(charset, "UTF-8") && !EqualNoCase(charset, "US-ASCII")) {
    if (EqualNoCase(charset, "WINDOWS-1252") || EqualNoCase(charset, "CP1252")) {
      out = FromWindows1252(bytes);
      value = out;
      return true;
    }
    if (!converters_.ToUtf8(charset, bytes, out)) {
      Fail(f, line, "text that is not in its charset " + std::string(charset.substr(0, 40)));
      return false;
    }
    value = out;
    return true;
  }
  if (IsValidUtf8(bytes)) {
    value = bytes;  // raw or qpBytes_, both alive until the property is handed on
    return true;
  } else if (EqualNoCase(charset, "UTF-8")) {
    // Named UTF-8 but not written in it: read as another charset it would be garbled text.
    Fail(f, line, "text that is not in its charset UTF-8");
    return false;
  } else if (sys::ActiveCodePage() == CP_SHIFT_JIS && converters_.ToUtf8("SHIFT_JIS", bytes, out)) {
    // the Japanese edition reads undeclared text in its own page
  } else {
    out = FromWindows1252(bytes);
  }
  value = out;
  return true;
}

void AppendUtf16(std::string& out, std::string_view raw, std::size_t from, bool littleEndian) {
  auto unit = [&](std::size_t i) -> char16_t {
    unsigned char a = static_cast<unsigned char>(raw[i]), b = static_cast<unsigned char>(raw[i + 1]);
    return littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
  };
  out.reserve(raw.size());
  for (std::size_t i = from; i + 1 < raw.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < raw.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    sys::AppendUtf8(out, cp);
  }
}

}  // namespace

bool VProperty::HasType(std::string_view type) const {
  for (const VParam& p : params)
    if ((p.name == "TYPE") && EqualNoCase(p.value, type)) return true;
  return false;
}

std::string_view VProperty::Param(std::string_view name) const {
  for (const VParam& p : params)
    if (p.name == name) return p.value;
  return {};
}

bool VPropertyView::HasType(std::string_view type) const {
  for (const VParamView& p : params)
    if (NameIs(p.name, "TYPE") && EqualNoCase(p.value, type)) return true;
  return false;
}

std::string_view VPropertyView::Param(std::string_view name) const {
  for (const VParamView& p : params)
    if (p.name == name) return p.value;
  return {};
}

std::string VProperty::Value() const {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out.push_back(';');
    out += parts[i];
  }
  return out;
}

std::string_view NormalizeVObjectInput(std::string_view raw, std::string& storage) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(raw[i]); };
  const bool utf16 = raw.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF) ||
                                         (raw.size() >= 4 && ((byte(0) != 0 && byte(1) == 0 && byte(2) != 0 && byte(3) == 0) ||
                                                              (byte(0) == 0 && byte(1) != 0 && byte(2) == 0 && byte(3) != 0))));
  if (utf16) {
    storage = NormalizeVObjectInput(raw);
    return storage;
  }
  if (raw.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return raw.substr(3);
  return raw;
}

std::string NormalizeVObjectInput(std::string_view raw) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(raw[i]); };
  std::string out;
  if (raw.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
    AppendUtf16(out, raw, 2, true);
  } else if (raw.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    AppendUtf16(out, raw, 2, false);
  } else if (raw.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    out.assign(raw.substr(3));
  } else if (raw.size() >= 4 && byte(0) != 0 && byte(1) == 0 && byte(2) != 0 && byte(3) == 0) {
    AppendUtf16(out, raw, 0, true);
  } else if (raw.size() >= 4 && byte(0) == 0 && byte(1) != 0 && byte(2) == 0 && byte(3) != 0) {
    AppendUtf16(out, raw, 0, false);
  } else {
    out.assign(raw);
  }
  return out;
}

namespace {

// The tree on top of the stream: each object is kept once it ends kept.
class TreeBuilder final : public VObjectSink {
 public:
  void BeginObject(std::string_view name, int line, int) override {
    VObject o;
    o.name.assign(name);
    o.line = line;
    o.properties.reserve(7);  // a card's usual count
    open_.push_back(std::move(o));
  }
  void Property(const VPropertyView& view, int) override {
    VProperty& prop = open_.back().properties.emplace_back();
    prop.group.assign(view.group);
    prop.name.assign(view.name);
    prop.params.reserve(view.params.size());
    for (const VParamView& p : view.params) prop.params.push_back({std::string(p.name), std::string(p.value)});
    prop.parts.assign(view.parts.begin(), view.parts.end());
    prop.hasValue = view.hasValue;
    prop.line = view.line;
  }
  void EndObject(bool kept, int) override {
    VObject o = std::move(open_.back());
    open_.pop_back();
    if (!kept) return;
    if (open_.empty()) result.objects.push_back(std::move(o));
    else open_.back().children.push_back(std::move(o));
  }
  void Issue(VIssue issue) override { result.issues.push_back(std::move(issue)); }

  VParseResult result;

 private:
  std::vector<VObject> open_;
};

}  // namespace

struct VObjectStream::Impl {
  Parser parser;
};

VObjectStream::VObjectStream() : impl_(std::make_unique<Impl>()) {}
VObjectStream::~VObjectStream() = default;

void VObjectStream::Read(std::string_view text, VObjectSink& sink, int firstLine) {
  impl_->parser.Run(text, firstLine, sink);
}

void VObjectStream::ReadingFrom(std::string_view whole) { impl_->parser.ReadingFrom(whole); }

int VObjectStream::LastLine() const { return impl_->parser.LastLine(); }

void StreamVObjects(std::string_view text, VObjectSink& sink, int firstLine) {
  VObjectStream stream;
  stream.Read(text, sink, firstLine);
}

VParseResult ParseVObjects(std::string_view text, int firstLine) {
  TreeBuilder tree;
  StreamVObjects(text, tree, firstLine);
  return std::move(tree.result);
}

}  // namespace vobj
