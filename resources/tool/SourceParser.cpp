/*
 * Turns the text of a resource source into packed entries, or into error messages with file and
 * line. The text is first cut into lines of tokens; a statement then reads its own line through an
 * argument reader, while blocks and continued texts take further lines by moving a shared
 * position. Parsing goes on after an error so that one run can report several. Entries may
 * therefore have been added although errors exist, and the caller must look at the error list
 * before using them.
 */
#include "resources/tool/SourceParser.h"

#include "resources/tool/SymbolNames.h"

#include <map>
#include <optional>
#include <utility>

namespace respack {
namespace {

using sys::ResourceKind;

struct Token {
  enum Kind { Word, Text, Bar } kind = Word;
  std::string value;  // a Text token holds its bytes after escapes
};

// Tokenize stores no line without tokens, so tokens.front() can be used on a stored line
// unchecked. `number` starts at 1 and also counts the lines left out.
struct Line {
  int number = 0;
  std::vector<Token> tokens;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The whole string must be a number: "-0x10" gives -16, while "", "-", "0x" and "12a" give
// nothing.
std::optional<long long> ParseNumber(const std::string& s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  int base = 10;
  if (s.size() - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  long long v = 0;
  for (; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    // `v` is tested before it grows, so it ends at no more than 0xFFFFFFFF * 16 + 15, far inside
    // long long. The exact range is left to the caller.
    if (d < 0 || d >= base || v > 0xFFFFFFFFLL) return std::nullopt;
    v = v * base + d;
  }
  return negative ? -v : v;
}

bool IsUiText(const std::string& s) {
  // NUL is legal UTF-8 and the escape \x00 can put one into a token, so it needs a test of its
  // own.
  return s.find('\0') == std::string::npos &&
         sys::resfmt::IsValidUtf8({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

// Width and height from a PNG's IHDR chunk, when the bytes carry one.
bool PngSize(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height) {
  // IHDR is the first chunk of a PNG, so its place is fixed: 8 bytes of signature, 4 of length,
  // the name at byte 12, the width at 16 and the height at 20. Fewer than 24 bytes cannot hold
  // both numbers.
  if (png.size() < 24 || png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return false;
  auto be32 = [&png](std::size_t at) {
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
           (std::uint32_t{png[at + 2]} << 8) | std::uint32_t{png[at + 3]};
  };
  width = be32(16);
  height = be32(20);
  return true;
}

// `lines_` must not change once Tokenize is done, because statements, blocks and Args hold
// references into it while `pos_` moves on. The loader and both output lists are kept by reference
// too and must outlive the parser.
class Parser {
 public:
  Parser(const std::string& file, const ImageLoader& loadImage, std::vector<SourceResource>& out,
         std::vector<std::string>& errors)
      : file_(file), loadImage_(loadImage), out_(out), errors_(errors) {}

  void Run(const std::string& text) {
    Tokenize(text);
    while (pos_ < lines_.size()) Statement(lines_[pos_++]);
  }

 private:
  // Reads the arguments of one line from left to right.
  class Args {
   public:
    Args(Parser& p, const Line& line, std::size_t start) : p_(p), line_(line), i_(start) {}
    bool AtEnd() const { return i_ >= line_.tokens.size(); }
    const Token* Peek() const { return AtEnd() ? nullptr : &line_.tokens[i_]; }
    bool PeekWord(std::string_view w) const { return Peek() && Peek()->kind == Token::Word && Peek()->value == w; }
    void Skip() { ++i_; }

    std::optional<long long> Number(const char* what, long long lo, long long hi) {
      const Token* t = Peek();
      if (!t || t->kind != Token::Word) return Fail<long long>(std::string("expected ") + what);
      auto v = ParseNumber(t->value);
      if (!v || *v < lo || *v > hi)
        return Fail<long long>(std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", not '" + t->value + "'");
      ++i_;
      return v;
    }
    // Leaves the bytes unchecked, as a data statement may hold any; Text adds the rules for user
    // texts.
    std::optional<std::string> RawText(const char* what) {
      const Token* t = Peek();
      if (!t || t->kind != Token::Text) return Fail<std::string>(std::string("expected ") + what + " in quotes");
      ++i_;
      return t->value;
    }
    // A text shown to the user: UTF-8 without NUL.
    std::optional<std::string> Text(const char* what) {
      auto s = RawText(what);
      if (s && !IsUiText(*s)) return Fail<std::string>(std::string(what) + " is not UTF-8 text (or holds \\x00)");
      if (s && s->size() > 0xFFFF) return Fail<std::string>(std::string(what) + " is longer than 65535 bytes");
      return s;
    }
    std::optional<std::string> Word(const char* what) {
      const Token* t = Peek();
      if (!t || t->kind != Token::Word) return Fail<std::string>(std::string("expected ") + what);
      ++i_;
      return t->value;
    }
    // NAME | NAME | 0x10 ...; a term written ~NAME clears the bits from `base`. Stops before a word in `stops`.
    std::optional<std::uint32_t> Style(std::uint32_t base, std::initializer_list<std::string_view> stops) {
      // Terms and bars must alternate, which `expectTerm` tracks. Bits to set and to clear are
      // gathered apart and applied at the end, so the order of terms does not matter, and a bit
      // both set and cleared ends up set. With base 0x50000000, ~0x10000000 | 0x2 gives
      // 0x40000002.
      std::uint32_t set = 0, clear = 0;
      bool expectTerm = true;
      while (!AtEnd()) {
        const Token& t = *Peek();
        if (t.kind == Token::Word) {
          bool stop = false;
          // A stop word ends the expression without being consumed, so the caller can read it as
          // its next option.
          for (auto s : stops) stop = stop || t.value == s;
          if (stop) break;
        }
        if (expectTerm) {
          if (t.kind != Token::Word) return Fail<std::uint32_t>("expected a style name or number");
          std::string name = t.value;
          const bool negate = !name.empty() && name[0] == '~';
          if (negate) name.erase(0, 1);
          std::optional<std::uint32_t> bits = LookUpStyleName(name);
          if (!bits) {
            auto n = ParseNumber(name);
            if (n && *n >= 0 && *n <= 0xFFFFFFFFLL) bits = static_cast<std::uint32_t>(*n);
          }
          if (!bits) return Fail<std::uint32_t>("unknown style '" + t.value + "'");
          (negate ? clear : set) |= *bits;
        } else if (t.kind != Token::Bar) {
          return Fail<std::uint32_t>("expected '|' between style terms");
        }
        expectTerm = !expectTerm;
        ++i_;
      }
      if (expectTerm) return Fail<std::uint32_t>("style expression ends without a term");
      return (base & ~clear) | set;
    }
    // Also returns true after a failed read, since that leaves no tokens to see. Callers therefore
    // test the value they read as well, as in `id && a.End()`.
    bool End() {
      if (AtEnd()) return true;
      Fail<int>("unexpected '" + Peek()->value + "'");
      return false;
    }

   private:
    // Another read after a failure would report a second error for a missing argument, so callers
    // chain their reads and pass over the rest once one comes back empty.
    template <typename T>
    std::optional<T> Fail(const std::string& message) {
      p_.Error(line_.number, message);
      i_ = line_.tokens.size() + 1;  // one error a line is enough
      return std::nullopt;
    }
    Parser& p_;
    const Line& line_;
    std::size_t i_;
  };

  void Error(int line, const std::string& message) {
    errors_.push_back(file_ + ":" + std::to_string(line) + ": " + message);
  }

  std::string Where(int line) const { return file_ + ":" + std::to_string(line); }

  void Tokenize(const std::string& text) {
    int number = 0;
    std::size_t start = 0;
    // Text without a final newline ends the loop with `start` at size + 1; text with one yields a
    // last empty line, which has no tokens and is dropped.
    while (start <= text.size()) {
      std::size_t stop = text.find('\n', start);
      if (stop == std::string::npos) stop = text.size();
      ++number;
      Line line{number, {}};
      if (TokenizeLine(std::string_view(text).substr(start, stop - start), line) && !line.tokens.empty())
        lines_.push_back(std::move(line));
      start = stop + 1;
    }
  }

  bool TokenizeLine(std::string_view s, Line& line) {
    std::size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        break;
      } else if (c == '|') {
        line.tokens.push_back({Token::Bar, "|"});
        ++i;
      } else if (c == '"') {
        std::string value;
        ++i;
        bool closed = false;
        while (i < s.size()) {
          const char d = s[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          if (d != '\\') {
            value += d;
            continue;
          }
          // A backslash at the end of the line yields '\0', which matches no escape and leads to
          // the error below. \x takes exactly two digits: \x414 is 'A' followed by '4'.
          const char e = i < s.size() ? s[i++] : '\0';
          if (e == 't') value += '\t';
          else if (e == 'n') value += '\n';
          else if (e == 'r') value += '\r';
          else if (e == '\\') value += '\\';
          else if (e == '"') value += '"';
          else if (e == 'x' && i + 2 <= s.size() && HexDigit(s[i]) >= 0 &&
                   HexDigit(s[i + 1]) >= 0) {
            value += static_cast<char>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1]));
            i += 2;
          } else {
            Error(line.number, "unknown escape in text (use \\t \\n \\r \\\\ \\\" or \\xNN)");
            return false;
          }
        }
        if (!closed) {
          Error(line.number, "text has no closing quote");
          return false;
        }
        line.tokens.push_back({Token::Text, std::move(value)});
      } else {
        // A word ends at a blank, bar, quote or '#', so A|B is three tokens even without blanks.
        // Its first character is none of these, so at least one is taken and the outer loop moves
        // on.
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '|' && s[j] != '"' &&
               s[j] != '#')
          ++j;
        line.tokens.push_back({Token::Word, std::string(s.substr(i, j - i))});
        i = j;
      }
    }
    return true;
  }

  // Lines that hold only texts continue the text of the statement before them.
  void TakeContinuation(std::string& text, bool uiText) {
    // Pieces are joined with nothing between them: "ab" and "cd" give "abcd", and a line break has
    // to be written as \n. User texts are checked piece by piece, so a character may not be split
    // over two pieces. An error drops the rest of that line only.
    while (pos_ < lines_.size() && lines_[pos_].tokens.front().kind == Token::Text) {
      const Line& l = lines_[pos_++];
      for (const Token& t : l.tokens) {
        if (t.kind != Token::Text) {
          Error(l.number, "a continuation line holds only quoted texts");
          break;
        }
        if (uiText && !IsUiText(t.value)) {
          Error(l.number, "text is not UTF-8 (or holds \\x00)");
          break;
        }
        text += t.value;
      }
    }
  }

  // Callers have checked the range of `id`, so the cast loses nothing. `where` goes along for the
  // message about duplicates.
  void Add(ResourceKind kind, long long id, std::vector<std::uint8_t> bytes, int line, DWORD extra = 0) {
    SourceResource r;
    r.entry.kind = kind;
    r.entry.id = static_cast<UINT>(id);
    r.entry.extra = extra;
    r.entry.bytes = std::move(bytes);
    r.where = Where(line);
    out_.push_back(std::move(r));
  }

  void Statement(const Line& line) {
    const Token& first = line.tokens.front();
    if (first.kind != Token::Word) {
      Error(line.number, "a line starts with a keyword (string, menu, accelerators, dialog, bitmap, icon, cursor, data)");
      return;
    }
    Args a(*this, line, 1);
    const std::string& kw = first.value;
    if (kw == "string") {
      // Strings may have id 0; the other kinds start at 1.
      auto id = a.Number("string id", 0, 0xFFFF);
      auto text = id ? a.Text("string") : std::nullopt;
      std::string value = text.value_or("");
      // Taken even when the header is wrong, or each continuation line would be reported again as
      // a line without a keyword.
      TakeContinuation(value, true);
      if (text && a.End()) Add(ResourceKind::String, *id, {value.begin(), value.end()}, line.number);
    } else if (kw == "menu") {
      auto id = a.Number("menu id", 1, 0xFFFF);
      sys::MenuTemplate menu;
      const bool ok = id && a.End();
      // The body is parsed whether or not the header was good, because its lines up to 'end' would
      // otherwise be read as statements. The same holds for accelerators and dialogs.
      ParseMenuItems(menu.items, 1, line.number);
      if (ok) Add(ResourceKind::Menu, *id, sys::resfmt::EncodeMenu(menu), line.number);
    } else if (kw == "accelerators") {
      auto id = a.Number("accelerator table id", 1, 0xFFFF);
      const bool ok = id && a.End();
      sys::AccelTemplate table;
      ParseAccelerators(table, line.number);
      if (ok) Add(ResourceKind::Accelerators, *id, sys::resfmt::EncodeAccelerators(table), line.number);
    } else if (kw == "dialog") {
      auto id = a.Number("dialog id", 1, 0xFFFF);
      sys::DialogTemplate d;
      auto x = id ? a.Number("x", -32768, 32767) : std::nullopt;
      auto y = x ? a.Number("y", -32768, 32767) : std::nullopt;
      auto cx = y ? a.Number("cx", 0, 32767) : std::nullopt;
      auto cy = cx ? a.Number("cy", 0, 32767) : std::nullopt;
      const bool ok = cy && a.End();
      if (ok) {
        d.x = static_cast<SHORT>(*x);
        d.y = static_cast<SHORT>(*y);
        d.cx = static_cast<SHORT>(*cx);
        d.cy = static_cast<SHORT>(*cy);
      }
      ParseDialog(d, line.number);
      if (ok) Add(ResourceKind::Dialog, *id, sys::resfmt::EncodeDialog(d), line.number);
    } else if (kw == "bitmap" || kw == "icon" || kw == "cursor") {
      Image(kw, a, line);
    } else if (kw == "data") {
      auto id = a.Number("data id", 1, 0xFFFF);
      if (!id) return;
      std::vector<std::uint8_t> bytes;
      if (a.PeekWord("hex")) {
        a.Skip();
        while (!a.AtEnd()) {
          auto w = a.Word("hex bytes");
          if (!w) return;
          // Pairs are counted in each word by itself: 0AFF 10 gives three bytes, while 0AF F10 is
          // refused.
          if (w->size() % 2 != 0) return Error(line.number, "hex bytes come in pairs of digits");
          for (std::size_t i = 0; i < w->size(); i += 2) {
            const int hi = HexDigit((*w)[i]), lo = HexDigit((*w)[i + 1]);
            if (hi < 0 || lo < 0) return Error(line.number, "'" + *w + "' is not hex");
            bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
          }
        }
      } else {
        std::string value;
        while (!a.AtEnd()) {
          auto t = a.RawText("data text");
          if (!t) return;
          value += *t;
        }
        TakeContinuation(value, false);
        bytes.assign(value.begin(), value.end());
      }
      Add(ResourceKind::Data, *id, std::move(bytes), line.number);
    } else if (kw == "end") {
      Error(line.number, "'end' without a block");
    } else {
      Error(line.number, "unknown statement '" + kw + "'");
    }
  }

  // Consumes lines up to the block's 'end'; calls `body` for each other line.
  template <typename Body>
  void Block(int openLine, Body body) {
    // `body` may move `pos_` itself by opening a nested block. An 'end' closes the innermost open
    // block, so a pop-up that lacks its own takes the menu's; if no other 'end' follows, the error
    // names the line of the menu and not of the pop-up.
    while (pos_ < lines_.size()) {
      const Line& l = lines_[pos_++];
      const Token& first = l.tokens.front();
      if (first.kind == Token::Word && first.value == "end") {
        Args(*this, l, 1).End();
        return;
      }
      if (first.kind != Token::Word) {
        Error(l.number, "a line starts with a keyword");
        continue;
      }
      body(l, first.value);
    }
    Error(openLine, "block has no 'end'");
  }

  void MenuFlags(Args& a, sys::MenuItem& item, int line) {
    while (!a.AtEnd()) {
      auto w = a.Word("menu item flag");
      if (!w) return;
      if (*w == "grey" || *w == "grayed") item.grayed = true;
      else if (*w == "disabled") item.disabled = true;
      else if (*w == "checked") item.checked = true;
      else if (*w == "break") item.menuBreak = true;
      else if (*w == "barbreak") item.menuBarBreak = true;
      else if (*w == "help") item.rightJustify = true;
      else return Error(line, "unknown menu item flag '" + *w + "'");
    }
  }

  // Each pop-up calls this again with its own child list and a depth one greater; the menu's own
  // lines have depth 1. An item joins its list after its children are complete.
  void ParseMenuItems(std::vector<sys::MenuItem>& items, int depth, int openLine) {
    Block(openLine, [&](const Line& l, const std::string& kw) {
      Args a(*this, l, 1);
      sys::MenuItem item;
      if (kw == "item") {
        auto id = a.Number("menu item id", 0, 0xFFFF);
        auto text = id ? a.Text("menu item text") : std::nullopt;
        if (!text) return;
        item.id = static_cast<UINT>(*id);
        item.text = *text;
        MenuFlags(a, item, l.number);
      } else if (kw == "separator") {
        item.separator = true;
        a.End();
      } else if (kw == "popup") {
        item.popup = true;
        auto text = a.Text("pop-up text");
        if (text) {
          item.text = *text;
          MenuFlags(a, item, l.number);
        }
        // Neither a bad text nor too great a depth stops the children from being parsed, so the
        // pop-up's 'end' is matched with the pop-up and not with the block around it.
        if (depth >= sys::resfmt::kMaxMenuDepth) Error(l.number, "pop-ups are nested too deeply");
        ParseMenuItems(item.children, depth + 1, l.number);
      } else {
        return Error(l.number, "expected item, separator, popup or end, not '" + kw + "'");
      }
      items.push_back(std::move(item));
    });
  }

  // A line gives a key, a command id and then modifiers: vkey "s" 100 ctrl stores key 0x53,
  // command 100 and FVIRTKEY | FCONTROL. A bad line is reported and skipped, and the entries
  // around it stay.
  void ParseAccelerators(sys::AccelTemplate& table, int openLine) {
    Block(openLine, [&](const Line& l, const std::string& kw) {
      Args a(*this, l, 1);
      sys::AccelEntry e;
      if (kw == "vkey") {
        e.fVirt = FVIRTKEY;
        const Token* t = a.Peek();
        if (t && t->kind == Token::Text) {
          const std::string s = *a.RawText("key");
          // Any length but one gives '\0', which fails both tests below. Letters are stored as
          // capitals because their virtual key codes are the ASCII capitals.
          const char c = s.size() == 1 ? s[0] : '\0';
          if (c >= 'a' && c <= 'z') e.key = static_cast<WORD>(c - 'a' + 'A');
          else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) e.key = static_cast<WORD>(c);
          else return Error(l.number, "a quoted virtual key is one letter or digit");
        } else if (t && t->kind == Token::Word && t->value.rfind("VK_", 0) == 0) {
          auto vk = LookUpVirtualKey(t->value);
          if (!vk) return Error(l.number, "unknown virtual key '" + t->value + "'");
          e.key = *vk;
          a.Skip();
        } else {
          auto n = a.Number("virtual key", 1, 0xFF);
          if (!n) return;
          e.key = static_cast<WORD>(*n);
        }
      } else if (kw == "char") {
        const Token* t = a.Peek();
        if (t && t->kind == Token::Text) {
          auto s = a.Text("character");
          if (!s) return;
          std::uint32_t cp = 0;
          const auto* b = reinterpret_cast<const std::uint8_t*>(s->data());
          // Text has accepted the bytes as UTF-8, so the first byte gives the length of the first
          // character, and a different size means there are more. Four-byte characters are refused
          // because the key is stored as a 16-bit WORD. Example: é is C3 A9, so `len` is 2, and
          // `cp` starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
          std::size_t len = s->empty() ? 0 : b[0] < 0x80 ? 1 : b[0] < 0xE0 ? 2 : b[0] < 0xF0 ? 3 : 4;
          if (len == 0 || len != s->size() || len == 4) return Error(l.number, "a character is one letter of the basic plane");
          cp = len == 1 ? b[0] : len == 2 ? (b[0] & 0x1F) : (b[0] & 0x0F);
          for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (b[k] & 0x3F);
          e.key = static_cast<WORD>(cp);
        } else {
          auto n = a.Number("character code", 1, 0xFFFF);
          if (!n) return;
          e.key = static_cast<WORD>(*n);
        }
      } else {
        return Error(l.number, "expected vkey, char or end, not '" + kw + "'");
      }
      auto cmd = a.Number("command id", 0, 0xFFFF);
      if (!cmd) return;
      e.cmd = static_cast<WORD>(*cmd);
      while (!a.AtEnd()) {
        auto w = a.Word("modifier");
        if (!w) return;
        // Modifiers are added to `fVirt`, which already holds FVIRTKEY on a vkey line; a plain
        // assignment would lose that bit.
        if (*w == "ctrl") e.fVirt |= FCONTROL;
        else if (*w == "shift") e.fVirt |= FSHIFT;
        else if (*w == "alt") e.fVirt |= FALT;
        else if (*w == "noinvert") e.fVirt |= FNOINVERT;
        else return Error(l.number, "unknown modifier '" + *w + "' (ctrl, shift, alt, noinvert)");
      }
      table.entries.push_back(e);
    });
  }

  // Lines may come in any order. Repeated style lines add up, while a repeated caption, exstyle,
  // font, menu or class replaces the former one.
  void ParseDialog(sys::DialogTemplate& d, int openLine) {
    constexpr std::uint32_t kChildVisible = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
    constexpr std::uint32_t kSetFont = 0x40;                          // DS_SETFONT
    Block(openLine, [&](const Line& l, const std::string& kw) {
      Args a(*this, l, 1);
      if (kw == "caption") {
        if (auto t = a.Text("caption"); t && a.End()) d.caption = *t;
      } else if (kw == "style") {
        if (auto s = a.Style(0, {}); s && a.End()) {
          // Added, not assigned, so that the bit set by an earlier font line survives.
          d.style |= *s;
        }
      } else if (kw == "exstyle") {
        if (auto s = a.Style(0, {}); s && a.End()) d.exStyle = *s;
      } else if (kw == "font") {
        auto size = a.Number("font size", 1, 200);
        auto name = size ? a.Text("font name") : std::nullopt;
        if (name && a.End()) {
          d.fontSize = static_cast<WORD>(*size);
          d.fontName = *name;
          d.style |= kSetFont;
        }
      } else if (kw == "menu") {
        if (auto id = a.Number("menu id", 1, 0xFFFF); id && a.End()) d.menuId = static_cast<UINT>(*id);
      } else if (kw == "class") {
        if (auto t = a.Text("class name"); t && a.End()) d.className = *t;
      } else if (kw == "control") {
        sys::DialogControl c;
        const Token* t = a.Peek();
        // The class is a bare word or a quoted text, which a name with blanks needs; only the
        // quoted form can be empty.
        auto cls = t && t->kind == Token::Text ? a.Text("class name") : a.Word("class name");
        if (!cls) return;
        if (cls->empty()) return Error(l.number, "a control needs a class name");
        auto id = a.Number("control id", -1, 0xFFFF);
        auto text = id ? a.Text("control text") : std::nullopt;
        auto x = text ? a.Number("x", -32768, 32767) : std::nullopt;
        auto y = x ? a.Number("y", -32768, 32767) : std::nullopt;
        auto cx = y ? a.Number("cx", 0, 32767) : std::nullopt;
        auto cy = cx ? a.Number("cy", 0, 32767) : std::nullopt;
        if (!cy) return;
        c.className = *cls;
        c.id = static_cast<int>(*id);
        c.text = *text;
        c.x = static_cast<SHORT>(*x);
        c.y = static_cast<SHORT>(*y);
        c.cx = static_cast<SHORT>(*cx);
        c.cy = static_cast<SHORT>(*cy);
        // Stands when no style is given. A style expression starts from the same bits, so
        // ~0x10000000 alone leaves 0x40000000, a hidden child. A second `style` starts afresh and
        // replaces the first.
        c.style = kChildVisible;
        while (!a.AtEnd()) {
          auto w = a.Word("style or exstyle");
          if (!w) return;
          const bool ex = *w == "exstyle";
          if (!ex && *w != "style") return Error(l.number, "expected style or exstyle, not '" + *w + "'");
          auto s = a.Style(ex ? 0 : kChildVisible, {"style", "exstyle"});
          if (!s) return;
          (ex ? c.exStyle : c.style) = *s;
        }
        d.controls.push_back(std::move(c));
      } else {
        Error(l.number, "expected caption, style, exstyle, font, menu, class, control or end, not '" + kw + "'");
      }
    });
  }

  void Image(const std::string& kw, Args& a, const Line& line) {
    const ResourceKind kind = kw == "bitmap" ? ResourceKind::Bitmap
                              : kw == "icon" ? ResourceKind::Icon
                                             : ResourceKind::Cursor;
    auto id = a.Number((kw + " id").c_str(), 1, 0xFFFF);
    auto path = id ? a.Text("image file") : std::nullopt;
    if (!path) return;
    long long hotX = 0, hotY = 0;
    if (kind == ResourceKind::Cursor && a.PeekWord("hotspot")) {
      a.Skip();
      auto x = a.Number("hot spot x", 0, 0xFFFF);
      auto y = x ? a.Number("hot spot y", 0, 0xFFFF) : std::nullopt;
      if (!y) return;
      hotX = *x;
      hotY = *y;
    }
    if (!a.End()) return;
    // The loader joins the path to the images directory, and a leading '/' would replace that
    // directory. '..' is refused anywhere in the path, so a..b.png fails too.
    if (path->empty() || (*path)[0] == '/' || path->find("..") != std::string::npos || path->find('\\') != std::string::npos)
      return Error(line.number, "image file '" + *path + "' must be a plain path inside resources/images");
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!loadImage_(*path, bytes, why)) return Error(line.number, "cannot read image '" + *path + "': " + why);
    std::uint32_t w = 0, h = 0;
    if (!sys::resfmt::HasPngSignature(bytes) || !PngSize(bytes, w, h))
      return Error(line.number, "image '" + *path + "' is not a PNG file");
    // The hot spot counts pixels from 0, so 31 is the last value allowed in a 32x32 cursor.
    if (kind == ResourceKind::Cursor && (hotX >= w || hotY >= h))
      return Error(line.number, "hot spot lies outside the " + std::to_string(w) + "x" + std::to_string(h) + " cursor");
    // x goes into the low word and y into the high word: 16 and 8 become 0x00080010. Number held
    // both to 16 bits, so they cannot overlap. Bitmaps and icons get 0.
    Add(kind, *id, std::move(bytes), line.number, static_cast<DWORD>(hotX | (hotY << 16)));
  }

  std::string file_;
  const ImageLoader& loadImage_;
  std::vector<SourceResource>& out_;
  std::vector<std::string>& errors_;
  std::vector<Line> lines_;
  std::size_t pos_ = 0;
};

}  // namespace

// Appends to `out` and `errors` and clears neither, so calls for several sources add up.
void ParseSource(const std::string& fileName, const std::string& text, const ImageLoader& loadImage,
                 std::vector<SourceResource>& out, std::vector<std::string>& errors) {
  Parser(fileName, loadImage, out, errors).Run(text);
}

// Kind and id together form the key, so string 5 and menu 5 can stand side by side. Call it once
// all sources are parsed, as the two definitions may be in different files. emplace keeps the
// first entry, so a third definition is also reported against the first.
void CheckDuplicates(const std::vector<SourceResource>& resources, std::vector<std::string>& errors) {
  std::map<std::pair<sys::ResourceKind, UINT>, const SourceResource*> seen;
  for (const SourceResource& r : resources) {
    auto [it, fresh] = seen.emplace(std::pair(r.entry.kind, r.entry.id), &r);
    if (!fresh)
      errors.push_back(r.where + ": duplicate " + sys::resfmt::KindName(r.entry.kind) + " " +
                       std::to_string(r.entry.id) + ", first defined at " + it->second->where);
  }
}

}  // namespace respack
