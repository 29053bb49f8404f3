#include "platform/rtf/RtfReader.h"

#include "platform/rtf/CodePage.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/sys/ByteSearch.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

constexpr int kMaxFonts = 4096;
constexpr std::size_t kMaxColors = 4096;
constexpr int kMaxWordLength = 32;
constexpr int kMaxDigits = 10;
constexpr int kMaxUnicodeSkip = 16;
constexpr std::size_t kMaxCachedFormats = 64;

enum class Dest : std::uint8_t { Text, Skip, FontTable, ColorTable, Pn };

struct GroupState {
  CharState chr;
  ParaState para;
  Dest dest = Dest::Text;
  std::uint8_t unicodeSkip = 1;
  bool pnBullet = false;
  bool inUpr = false;  // inside \upr: its ANSI text is skipped, its \ud part read
};

int Clamp(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

class Reader {
 public:
  Reader(ByteSource& source, QTextCursor& cursor, bool whole, const ReadOptions& options)
      : src_(source), cursor_(&cursor), whole_(whole), ansiCodePage_(options.codePage),
        blockNumber_(cursor.blockNumber()), firstBlock_(blockNumber_),
        targetFormat_(cursor.blockFormat()) {}
  // Text only: the characters the document would hold, paragraphs ending in '\n', no formats.
  Reader(ByteSource& source, QString& text, const ReadOptions& options)
      : src_(source), text_(&text), textData_(text.isEmpty() ? nullptr : reinterpret_cast<char16_t*>(text.data())),
        whole_(true), ansiCodePage_(options.codePage) {}

  ReadStatus Run();
  std::int64_t Inserted() const { return inserted_; }
  qsizetype TextLength() const { return textLength_; }
  // Text only: whether the text may hold characters a document would turn into breaks or drop.
  bool MayNeedMapping() const { return mayNeedMapping_; }

 private:
  void ReadControl();
  void HandleWord(Kw kw, bool hasParam, long long param);
  // The keyword of a control word; a stream repeats a handful of words over and over (par,
  // b, b0 ...), so the short ones seen last are kept by their length and letters.
  Kw KeywordOf(std::string_view word);
  void HandleHexByte();
  void PushGroup();
  bool PopGroup();  // false once the outermost group closed
  void SkipBinary(long long count);

  void AddByte(int b);
  void TakePlainBytes();
  // Text only: whether ASCII text of the current code page may go to the text as it is.
  bool TextKeepsAscii() const;
  bool PageKeepsAscii() const;
  // Text only: the ASCII text from here up to the next byte that needs a closer look, straight
  // into the text (no byte buffer, no table).
  void TakeAsciiText();
  // Inside a destination that holds no text (a picture's hex data is most of many notes): the
  // bytes up to the next one that opens a control word or a group, which change nothing.
  void SkipPlainBytes();
  void AddChar(char16_t ch);
  bool ConsumeSkip();
  void FlushBytes();
  void BeginText();
  void FlushRun();
  void BreakParagraph();
  void EndParagraph();
  void ApplyParagraph(const ParaState& para);
  void Finish();

  void FinishFontEntry();
  int TextCodePage() const;
  const QTextCharFormat& FormatFor(const CharState& s);

  // Text only: room for `n` more units at the text's end, where they are written; Wrote(n) then
  // counts them. The text is written in place, not appended piece by piece: TextLength() is its
  // length, to which the caller cuts the string once the reading ends.
  char16_t* TextRoom(std::size_t n);
  void Wrote(std::size_t n) { textLength_ += static_cast<qsizetype>(n); }
  void WriteText(QStringView s);

  ByteSource& src_;
  QTextCursor* cursor_ = nullptr;  // null when only the text is wanted
  QString* text_ = nullptr;
  char16_t* textData_ = nullptr;  // the string's units while they are written in place
  qsizetype textLength_ = 0;
  bool mayNeedMapping_ = false;
  // The code page of the last text run and its decoder, kept while the font and the document's
  // page stay (looking them up for every run is dear in long texts).
  mutable int pageFont_ = INT_MIN;
  mutable int pageAnsi_ = 0;
  mutable int page_ = 0;
  mutable const CodePage* decoder_ = nullptr;
  mutable int decoderPage_ = 0;
  mutable int keepsAsciiFont_ = INT_MIN;
  mutable int keepsAsciiAnsi_ = 0;
  mutable bool keepsAscii_ = false;
  bool whole_;
  int ansiCodePage_;
  int defaultFont_ = -1;

  GroupState cur_;
  std::vector<GroupState> saved_;
  int overflow_ = 0;
  bool tooDeep_ = false;
  bool starred_ = false;
  int unicodeSkipLeft_ = 0;
  struct SeenWord {
    std::uint64_t letters = 0;  // the word's letters, packed; 0: nothing kept
    Kw kw = Kw::Unknown;
  };
  std::array<SeenWord, 16> seenWords_{};

  std::string bytes_;  // 8-bit text waiting to be decoded in the current code page
  QString runText_;
  CharState runChr_;

  std::unordered_map<int, FontKey> fonts_;
  int entryNumber_ = -1;
  FontKey entry_;
  QString entryName_;

  std::vector<ColorEntry> colors_;
  ColorEntry pendingColor_;

  bool needBreak_ = false;
  bool paraHasContent_ = false;
  QPointer<QTextList> list_;
  int lastAppliedBlock_ = -1;
  std::int64_t inserted_ = 0;

  std::vector<std::pair<CharState, QTextCharFormat>> formats_;
  // The block format the last block break passed on, when the stream set it.
  bool inheritedKnown_ = false;
  ParaState inherited_;
  QTextBlockFormat inheritedFormat_;
  int blockNumber_ = 0;  // of the cursor's block
  int firstBlock_ = 0;
  QTextBlockFormat targetFormat_;  // of the paragraph the stream goes into
};

ReadStatus Reader::Run() {
  saved_.reserve(16);  // deeper nesting grows it; most streams stay well inside
  for (;;) {
    int c = src_.Get();
    if (c < 0) break;
    switch (c) {
      case '{':
        FlushBytes();
        unicodeSkipLeft_ = 0;
        PushGroup();
        break;
      case '}': {
        FlushBytes();
        unicodeSkipLeft_ = 0;
        // The last paragraph takes the formats in force when the document's group closes, not
        // the ones outside it.
        const bool outermost = overflow_ == 0 && saved_.size() <= 1;
        if (outermost || !PopGroup()) {
          saved_.clear();
          Finish();
          return tooDeep_ ? ReadStatus::TooDeep : ReadStatus::Ok;
        }
        break;
      }
      case '\\':
        ReadControl();
        break;
      case '\r':
      case '\n':
        break;
      default:
        if (cur_.dest == Dest::Skip && unicodeSkipLeft_ == 0) {
          SkipPlainBytes();
          break;
        }
        if (cur_.dest == Dest::FontTable && c == ';') {
          FlushBytes();
          FinishFontEntry();
        } else if (cur_.dest == Dest::ColorTable && c == ';') {
          if (colors_.size() < kMaxColors) colors_.push_back(pendingColor_);
          pendingColor_ = ColorEntry{};
          formats_.clear();
        } else if (!ConsumeSkip()) {
          if (text_ && c < 0x80 && c != 0 && cur_.dest == Dest::Text && bytes_.empty() && TextKeepsAscii()) {
            src_.Unget();
            TakeAsciiText();
            break;
          }
          AddByte(c);
          if (c < 0x80 && cur_.dest == Dest::Text) TakePlainBytes();
          // A raw lead byte of a double-byte page takes the next byte whatever it is.
          if (c >= 0x80 && cur_.dest == Dest::Text) {
            int page = TextCodePage();
            if (page != kCodePageUtf8 && CodePage::Get(page)->IsLeadByte(static_cast<std::uint8_t>(c))) {
              int trail = src_.Get();
              if (trail >= 0) AddByte(trail);
            }
          }
        }
    }
  }
  Finish();
  if (src_.Failed()) return ReadStatus::SourceFailed;
  return ReadStatus::Truncated;
}

void Reader::PushGroup() {
  if (saved_.size() >= static_cast<std::size_t>(kMaxGroupDepth)) {
    ++overflow_;
    tooDeep_ = true;
    return;
  }
  saved_.push_back(cur_);
  starred_ = false;
}

bool Reader::PopGroup() {
  starred_ = false;
  if (overflow_ > 0) {
    --overflow_;
    return true;
  }
  if (saved_.empty()) return false;
  GroupState child = cur_;
  cur_ = saved_.back();
  saved_.pop_back();
  if (child.dest == Dest::FontTable) FinishFontEntry();
  if (child.dest == Dest::Pn && cur_.dest == Dest::Text) cur_.para.bullet = child.pnBullet;
  return !saved_.empty();
}

void Reader::ReadControl() {
  // A control word that lies whole in the bytes at hand (its delimiter too) is read there.
  const std::string_view at = src_.Buffered();
  const char* const begin = at.data();
  const char* const end = begin + at.size();
  if (begin < end && IsLetter(*begin)) {
    const char* p = begin;
    while (p < end && IsLetter(*p)) ++p;
    const auto length = static_cast<std::size_t>(p - begin);
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    long long param = 0;
    int digits = 0;
    for (; p < end && IsDigit(*p); ++p)
      if (digits++ < kMaxDigits) param = param * 10 + (*p - '0');
    if (p < end && length <= static_cast<std::size_t>(kMaxWordLength)) {
      src_.Skip(static_cast<std::size_t>(p - begin) + (*p == ' ' ? 1 : 0));
      HandleWord(KeywordOf(std::string_view(begin, length)), digits > 0, negative ? -param : param);
      return;
    }
  }
  int c = src_.Get();
  if (c < 0) return;
  if (!IsLetter(c)) {
    switch (c) {
      case '\'':
        HandleHexByte();
        return;
      case '*':
        starred_ = true;
        return;
      case '\\':
      case '{':
      case '}':
        if (ConsumeSkip()) return;
        AddByte(c);
        return;
      case '~':  // non-breaking space
      case '-':  // optional hyphen
      case '_':  // non-breaking hyphen
        if (ConsumeSkip()) return;
        AddChar(c == '~' ? u'\u00A0' : c == '-' ? u'\u00AD' : u'\u2011');
        return;
      case '\r':
      case '\n':
        HandleWord(Kw::Par, false, 0);
        return;
      default:
        return;
    }
  }
  char word[kMaxWordLength + 1];
  int length = 0;
  bool tooLong = false;
  while (IsLetter(c)) {
    if (length < kMaxWordLength)
      word[length++] = static_cast<char>(c);
    else
      tooLong = true;
    c = src_.Get();
  }
  bool negative = false;
  bool hasParam = false;
  long long param = 0;
  if (c == '-') {
    negative = true;
    c = src_.Get();
  }
  int digits = 0;
  while (IsDigit(c)) {
    hasParam = true;
    if (digits++ < kMaxDigits) param = param * 10 + (c - '0');
    c = src_.Get();
  }
  if (negative) param = -param;
  if (c >= 0 && c != ' ') src_.Unget();
  Kw kw = tooLong ? Kw::Unknown : KeywordOf(std::string_view(word, static_cast<std::size_t>(length)));
  HandleWord(kw, hasParam, param);
}

Kw Reader::KeywordOf(std::string_view word) {
  if (word.empty() || word.size() > sizeof(SeenWord::letters)) return LookUpKeyword(word);
  // Letters are never 0: the packed word tells its length too.
  std::uint64_t letters = 0;
  for (std::size_t i = 0; i < word.size(); ++i) letters |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  SeenWord& seen = seenWords_[(word.size() * 7 + static_cast<unsigned char>(word.front()) +
                               static_cast<unsigned char>(word.back()) * 3) % seenWords_.size()];
  if (seen.letters == letters) return seen.kw;
  seen.letters = letters;
  seen.kw = LookUpKeyword(word);
  return seen.kw;
}

void Reader::HandleHexByte() {
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    int c = src_.Get();
    int h = HexValue(c);
    if (h < 0) {
      // A malformed escape is dropped; what follows it is read as it stands.
      if (c >= 0) src_.Unget();
      return;
    }
    value = value * 16 + h;
  }
  if (ConsumeSkip()) return;
  AddByte(value);
}

void Reader::SkipBinary(long long count) {
  for (long long i = 0; i < count; ++i)
    if (src_.Get() < 0) return;
}

bool Reader::ConsumeSkip() {
  if (unicodeSkipLeft_ <= 0) return false;
  --unicodeSkipLeft_;
  return true;
}

// A word that sets a character or paragraph format and nothing else, in any destination.
bool SetsFormatOnly(Kw kw) {
  return (kw >= Kw::Bold && kw <= Kw::NoSuperSub && kw != Kw::Font) || (kw >= Kw::Pard && kw <= Kw::ListId);
}

void Reader::HandleWord(Kw kw, bool hasParam, long long param) {
  // The text alone takes no formats: of these words only their ending a Unicode character's
  // fallback counts (they are the most of a stream's words).
  if (text_ && SetsFormatOnly(kw)) {
    starred_ = false;
    unicodeSkipLeft_ = 0;
    FlushBytes();
    return;
  }
  bool starred = starred_;
  starred_ = false;
  int value = Clamp(param, INT_MIN / 2, INT_MAX / 2);
  bool on = !hasParam || param != 0;

  // Text-like words are fallback text while a Unicode character's skip count runs.
  switch (kw) {
    case Kw::Tab: case Kw::Cell: case Kw::Lquote: case Kw::Rquote: case Kw::Ldblquote:
    case Kw::Rdblquote: case Kw::Bullet: case Kw::Emdash: case Kw::Endash: case Kw::Emspace:
    case Kw::Enspace: case Kw::Qmspace: case Kw::Zwj: case Kw::Zwnj:
      if (ConsumeSkip()) return;
      break;
    case Kw::Bin:
      if (ConsumeSkip()) {
        SkipBinary(hasParam ? std::max(0LL, param) : 0);
        return;
      }
      break;
    default:
      unicodeSkipLeft_ = 0;
  }

  FlushBytes();

  // Destinations.
  switch (kw) {
    case Kw::FontTable:
      cur_.dest = Dest::FontTable;
      entryNumber_ = -1;
      return;
    case Kw::ColorTable:
      cur_.dest = Dest::ColorTable;
      colors_.clear();
      pendingColor_ = ColorEntry{};
      return;
    case Kw::Pn:
      if (cur_.dest == Dest::Text) {
        cur_.dest = Dest::Pn;
        cur_.pnBullet = false;
      } else {
        cur_.dest = Dest::Skip;
      }
      return;
    case Kw::SkipDestination:
      cur_.dest = Dest::Skip;
      return;
    case Kw::Upr:
      if (cur_.dest == Dest::Text) {
        cur_.dest = Dest::Skip;
        cur_.inUpr = true;
      }
      return;
    case Kw::Ud:
      if (cur_.inUpr) cur_.dest = Dest::Text;
      return;
    case Kw::Unknown:
      if (starred) cur_.dest = Dest::Skip;
      return;
    case Kw::Bin:
      SkipBinary(hasParam ? std::max(0LL, param) : 0);
      return;
    default:
      break;
  }
  if (cur_.dest == Dest::Skip) return;

  // Unicode characters and their fallback counts work alike in body text and in font names.
  if (kw == Kw::Unicode) {
    AddChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
    unicodeSkipLeft_ = cur_.unicodeSkip;
    return;
  }
  if (kw == Kw::UnicodeSkip) {
    cur_.unicodeSkip = static_cast<std::uint8_t>(Clamp(param, 0, kMaxUnicodeSkip));
    return;
  }

  switch (cur_.dest) {
    case Dest::FontTable:
      switch (kw) {
        case Kw::Font:
          FinishFontEntry();
          entryNumber_ = value;
          entry_ = FontKey{};
          // A font that names no character set is in the document's code page; writing it back
          // as "default" (1) would let other readers take the reader's own page instead.
          entry_.charset = CharsetForCodePage(ansiCodePage_);
          entryName_.clear();
          return;
        case Kw::FontNil: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0x0F) | kFamilyDontCare; return;
        case Kw::FontRoman: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0x0F) | kFamilyRoman; return;
        case Kw::FontSwiss: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0x0F) | kFamilySwiss; return;
        case Kw::FontModern: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0x0F) | kFamilyModern; return;
        case Kw::FontScript: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0x0F) | kFamilyScript; return;
        case Kw::FontDecor: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0x0F) | kFamilyDecorative; return;
        case Kw::FontTech:
        case Kw::FontBidi: entry_.pitchAndFamily = entry_.pitchAndFamily & 0x0F; return;
        case Kw::FontCharset: entry_.charset = Clamp(param, 0, 255); return;
        case Kw::FontPitch: entry_.pitchAndFamily = (entry_.pitchAndFamily & 0xF0) | Clamp(param, 0, 3); return;
        default: return;
      }
    case Dest::ColorTable:
      switch (kw) {
        case Kw::Red: pendingColor_.automatic = false; pendingColor_.rgb = (pendingColor_.rgb & 0x00FFFF) | (Clamp(param, 0, 255) << 16); return;
        case Kw::Green: pendingColor_.automatic = false; pendingColor_.rgb = (pendingColor_.rgb & 0xFF00FF) | (Clamp(param, 0, 255) << 8); return;
        case Kw::Blue: pendingColor_.automatic = false; pendingColor_.rgb = (pendingColor_.rgb & 0xFFFF00) | Clamp(param, 0, 255); return;
        default: return;
      }
    case Dest::Pn:
      switch (kw) {
        case Kw::PnBullet:
        case Kw::PnBody: cur_.pnBullet = true; return;
        case Kw::PnCont: cur_.pnBullet = false; return;
        default: return;
      }
    default:
      break;
  }

  CharState& chr = cur_.chr;
  ParaState& para = cur_.para;
  switch (kw) {
    case Kw::Rtf: return;
    case Kw::Urtf: ansiCodePage_ = kCodePageUtf8; return;
    case Kw::Ansi: ansiCodePage_ = 1252; return;
    case Kw::Mac: ansiCodePage_ = 10000; return;
    case Kw::Pc: ansiCodePage_ = 437; return;
    case Kw::Pca: ansiCodePage_ = 850; return;
    case Kw::AnsiCpg: if (value > 0) ansiCodePage_ = value; return;
    case Kw::Deff:
      defaultFont_ = value;
      if (chr.font < 0) chr.font = value;
      return;
    case Kw::Plain: chr = CharState{}; chr.font = defaultFont_; return;
    case Kw::Bold: chr.bold = on; return;
    case Kw::Italic: chr.italic = on; return;
    case Kw::Underline: chr.underline = on; return;
    case Kw::UnderlineNone: chr.underline = false; return;
    case Kw::Strike: chr.strike = on; return;
    case Kw::Protect: chr.protect = on; return;
    case Kw::Font: chr.font = value; return;
    case Kw::FontSize: chr.halfPoints = hasParam && param > 0 ? Clamp(param, 1, kMaxHalfPoints) : kDefaultHalfPoints; return;
    case Kw::Color: chr.color = Clamp(param, 0, INT_MAX); return;
    case Kw::Up: chr.offsetTwips = Clamp(hasParam ? param : 6, 0, kMaxHalfPoints) * 10; return;
    case Kw::Down: chr.offsetTwips = -Clamp(hasParam ? param : 6, 0, kMaxHalfPoints) * 10; return;
    case Kw::Super: chr.position = VerticalPosition::Super; return;
    case Kw::Sub: chr.position = VerticalPosition::Sub; return;
    case Kw::NoSuperSub: chr.position = VerticalPosition::Normal; chr.offsetTwips = 0; return;
    case Kw::Pard: para = ParaState{}; return;
    case Kw::AlignLeft: para.alignment = Alignment::Left; return;
    case Kw::AlignRight: para.alignment = Alignment::Right; return;
    case Kw::AlignCenter: para.alignment = Alignment::Center; return;
    case Kw::AlignJustify: para.alignment = Alignment::Justify; return;
    case Kw::LeftIndent: para.startIndent = Clamp(param, -kMaxTwips, kMaxTwips); return;
    case Kw::RightIndent: para.rightIndent = Clamp(param, -kMaxTwips, kMaxTwips); return;
    case Kw::FirstIndent: para.firstIndent = Clamp(param, -kMaxTwips, kMaxTwips); return;
    case Kw::TabRight: case Kw::TabCenter: case Kw::TabDecimal:
      if (para.tabCount < kMaxTabStops)
        para.tabKinds[para.tabCount] = kw == Kw::TabRight ? TabKind::Right
                                       : kw == Kw::TabCenter ? TabKind::Center : TabKind::Decimal;
      return;
    case Kw::TabPos:
    case Kw::BarTab:
      if (para.tabCount < kMaxTabStops) {
        para.tabs[para.tabCount] = Clamp(param, 0, kMaxTwips);
        ++para.tabCount;
        if (para.tabCount < kMaxTabStops) para.tabKinds[para.tabCount] = TabKind::Left;
      }
      return;
    case Kw::ListId: para.bullet = value > 0; return;
    case Kw::Par: EndParagraph(); return;
    case Kw::Line: AddChar(u'\u2028'); return;
    case Kw::Tab: case Kw::Cell: AddChar(u'\t'); return;
    case Kw::Lquote: AddChar(u'\u2018'); return;
    case Kw::Rquote: AddChar(u'\u2019'); return;
    case Kw::Ldblquote: AddChar(u'\u201C'); return;
    case Kw::Rdblquote: AddChar(u'\u201D'); return;
    case Kw::Bullet: AddChar(u'\u2022'); return;
    case Kw::Emdash: AddChar(u'\u2014'); return;
    case Kw::Endash: AddChar(u'\u2013'); return;
    case Kw::Emspace: AddChar(u'\u2003'); return;
    case Kw::Enspace: AddChar(u'\u2002'); return;
    case Kw::Qmspace: AddChar(u'\u2005'); return;
    case Kw::Zwj: AddChar(u'\u200D'); return;
    case Kw::Zwnj: AddChar(u'\u200C'); return;
    default: return;
  }
}

void Reader::AddByte(int b) {
  if (cur_.dest == Dest::Text || cur_.dest == Dest::FontTable) bytes_.push_back(static_cast<char>(b));
}

// Body text runs long between control words; take the ASCII part of it in one piece.
void Reader::TakePlainBytes() {
  std::string_view buffered = src_.Buffered();
  std::size_t n = 0;
  while (n < buffered.size()) {
    auto b = static_cast<std::uint8_t>(buffered[n]);
    if (b >= 0x80 || b == '\\' || b == '{' || b == '}' || b == '\r' || b == '\n') break;
    ++n;
  }
  bytes_.append(buffered.data(), n);
  src_.Skip(n);
}

bool Reader::TextKeepsAscii() const {
  // Asked before every run of text: the answer stays while the font and the document's page do.
  if (cur_.chr.font == keepsAsciiFont_ && ansiCodePage_ == keepsAsciiAnsi_) return keepsAscii_;
  keepsAsciiFont_ = cur_.chr.font;
  keepsAsciiAnsi_ = ansiCodePage_;
  keepsAscii_ = PageKeepsAscii();
  return keepsAscii_;
}

bool Reader::PageKeepsAscii() const {
  const int page = TextCodePage();
  if (page == kCodePageUtf8) return true;
  if (!decoder_ || decoderPage_ != page) {
    decoder_ = CodePage::Get(page);
    decoderPage_ = page;
  }
  return decoder_->KeepsAscii();
}

// The bytes that end a run of ASCII text taken as it is: a byte of another page's table, NUL
// (mapped later), the three RTF characters and line ends.
constexpr std::array<bool, 256> kEndsAsciiText = [] {
  std::array<bool, 256> ends{};
  for (int b = 0x80; b < 256; ++b) ends[static_cast<std::size_t>(b)] = true;
  for (unsigned char b : {'\0', '\\', '{', '}', '\r', '\n'}) ends[b] = true;
  return ends;
}();

void Reader::TakeAsciiText() {
  BeginText();
  const std::string_view buffered = src_.Buffered();
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffered.data());
  char16_t* out = TextRoom(buffered.size());
  std::size_t n = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time; the block that holds the run's end is written whole too (the room
  // reaches past it), and the run ends at its first byte that ends runs.
  const __m128i zero = _mm_setzero_si128();
  for (; n + 16 <= buffered.size(); n += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(b, zero), _mm_cmpeq_epi8(b, _mm_set1_epi8('\\')));
    ends = _mm_or_si128(ends, _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('{')), _mm_cmpeq_epi8(b, _mm_set1_epi8('}'))));
    ends = _mm_or_si128(ends, _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(b, zero));
    // The sign bit: a byte of 0x80 or above.
    if (const auto stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, b)))) {
      n += static_cast<std::size_t>(std::countr_zero(stop));
      Wrote(n);
      src_.Skip(n);
      return;
    }
  }
#endif
  for (; n < buffered.size() && !kEndsAsciiText[p[n]]; ++n) out[n] = p[n];
  Wrote(n);
  src_.Skip(n);
}

void Reader::SkipPlainBytes() {
  const std::string_view buffered = src_.Buffered();
  src_.Skip(sys::FindFirstOf(buffered.data(), 0, buffered.size(), {'\\', '{', '}', '}'}));
}

char16_t* Reader::TextRoom(std::size_t n) {
  const qsizetype need = textLength_ + static_cast<qsizetype>(n);
  if (need > text_->size()) {
    text_->resize(std::max(need, 2 * text_->size()));
    textData_ = reinterpret_cast<char16_t*>(text_->data());
  }
  return textData_ + textLength_;
}

void Reader::WriteText(QStringView s) {
  std::copy_n(s.utf16(), s.size(), TextRoom(static_cast<std::size_t>(s.size())));
  Wrote(static_cast<std::size_t>(s.size()));
}

void Reader::AddChar(char16_t ch) {
  FlushBytes();
  if (cur_.dest == Dest::Text) {
    BeginText();
    if (text_) {
      if (ch == 0 || ch == u'\r' || ch == 0x2028 || ch == 0x2029 || ch == 0xFFFC) mayNeedMapping_ = true;
      *TextRoom(1) = ch;
      Wrote(1);
    } else {
      runText_.append(QChar(ch));
    }
  } else if (cur_.dest == Dest::FontTable) {
    entryName_.append(QChar(ch));
  }
}

int Reader::TextCodePage() const {
  if (cur_.chr.font == pageFont_ && ansiCodePage_ == pageAnsi_) return page_;
  auto it = fonts_.find(cur_.chr.font);
  page_ = it == fonts_.end() ? ansiCodePage_ : CodePageForCharset(it->second.charset, ansiCodePage_);
  pageFont_ = cur_.chr.font;
  pageAnsi_ = ansiCodePage_;
  return page_;
}

void Reader::FlushBytes() {
  if (bytes_.empty()) return;
  QString* target = nullptr;
  int page = ansiCodePage_;
  if (cur_.dest == Dest::Text) {
    BeginText();
    target = text_ ? text_ : &runText_;
    page = TextCodePage();
  } else if (cur_.dest == Dest::FontTable) {
    target = &entryName_;
    page = CodePageForCharset(entry_.charset, ansiCodePage_);
  }
  if (target) {
    if (text_ && !mayNeedMapping_)
      mayNeedMapping_ = page == kCodePageUtf8 || CodePage::Get(page)->IsDoubleByte() ||
                        std::any_of(bytes_.begin(), bytes_.end(), [](char c) { return c == '\r' || c == '\0'; });
    if (page == kCodePageUtf8) {
      const QString decoded = QString::fromUtf8(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
      if (target == text_)
        WriteText(decoded);
      else
        target->append(decoded);
    } else {
      if (!decoder_ || decoderPage_ != page) {
        decoder_ = CodePage::Get(page);
        decoderPage_ = page;
      }
      if (target == text_) {
        char16_t* out = TextRoom(bytes_.size());
        Wrote(static_cast<std::size_t>(decoder_->DecodeTo(bytes_.data(), bytes_.size(), out) - out));
      } else {
        decoder_->Decode(bytes_.data(), bytes_.size(), *target);
      }
    }
  }
  bytes_.clear();
}

void Reader::BeginText() {
  if (text_) {
    // Without formats there are no runs: the text goes straight to its place.
    if (needBreak_) BreakParagraph();
    paraHasContent_ = true;
    return;
  }
  if (!runText_.isEmpty() && !(runChr_ == cur_.chr)) FlushRun();
  runChr_ = cur_.chr;
}

const QTextCharFormat& Reader::FormatFor(const CharState& s) {
  // Text alternates between a handful of formats; building one is dearer than looking it up.
  for (auto& [state, format] : formats_)
    if (state == s) return format;
  if (formats_.size() >= kMaxCachedFormats) formats_.clear();
  auto font = fonts_.find(s.font);
  ColorEntry color;
  if (s.color > 0 && static_cast<std::size_t>(s.color) < colors_.size()) color = colors_[s.color];
  formats_.emplace_back(s, MakeCharFormat(s, font == fonts_.end() ? nullptr : &font->second, color));
  return formats_.back().second;
}

void Reader::FlushRun() {
  if (runText_.isEmpty()) return;
  if (needBreak_) BreakParagraph();
  if (text_)
    WriteText(runText_);
  else
    cursor_->insertText(runText_, FormatFor(runChr_));
  inserted_ += runText_.size();
  paraHasContent_ = true;
  runText_.clear();
}

void Reader::BreakParagraph() {
  if (text_) {
    *TextRoom(1) = u'\n';
    Wrote(1);
  } else if (inheritedKnown_)
    cursor_->insertBlock(inheritedFormat_, FormatFor(cur_.chr));
  else
    cursor_->insertBlock();
  ++blockNumber_;
  ++inserted_;
  needBreak_ = false;
  paraHasContent_ = false;
}

void Reader::ApplyParagraph(const ParaState& para) {
  if (text_) return;
  // A new block already carries the format of the one before it.
  const bool same = inheritedKnown_ && para == inherited_ && blockNumber_ == lastAppliedBlock_ + 1;
  if (!same) {
    inheritedFormat_ = MakeBlockFormat(para);
    inherited_ = para;
    inheritedKnown_ = true;
  }
  if (!same || para.bullet) cursor_->setBlockFormat(inheritedFormat_);
  const int previous = lastAppliedBlock_;
  lastAppliedBlock_ = blockNumber_;
  if (!para.bullet) {
    list_ = nullptr;
    return;
  }
  if (list_ && previous == blockNumber_ - 1) {
    list_->add(cursor_->block());
  } else {
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDisc);
    format.setIndent(0);
    list_ = cursor_->createList(format);
  }
}

void Reader::EndParagraph() {
  if (cur_.dest != Dest::Text) return;
  FlushRun();
  if (needBreak_) BreakParagraph();
  if (!paraHasContent_ && cursor_) cursor_->setBlockCharFormat(FormatFor(cur_.chr));
  ApplyParagraph(cur_.para);
  needBreak_ = true;
}

void Reader::Finish() {
  FlushBytes();
  FlushRun();
  // An unended last paragraph takes the stream's format only when the stream is the document;
  // inserted into a paragraph, the text before it ends with the stream and the paragraph the
  // insertion split keeps its own format.
  if (whole_) {
    if (!needBreak_ && paraHasContent_) ApplyParagraph(cur_.para);
    return;
  }
  // An inserted stream that ends its last paragraph splits the paragraph it went into.
  if (needBreak_) BreakParagraph();
  if (blockNumber_ != firstBlock_) {
    cursor_->setBlockFormat(targetFormat_);
  }
}

void Reader::FinishFontEntry() {
  if (entryNumber_ < 0) return;
  FlushBytes();
  entry_.name = CleanFontName(entryName_);
  if (fonts_.size() < kMaxFonts || fonts_.count(entryNumber_)) fonts_[entryNumber_] = entry_;
  entryNumber_ = -1;
  entryName_.clear();
  formats_.clear();
  pageFont_ = INT_MIN;
  keepsAsciiFont_ = INT_MIN;
}

// Whether the bytes start an RTF stream; the bytes looked at are kept in `seen`.
bool LooksLikeRtf(ByteSource& source, std::string& seen) {
  int c = source.Get();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    seen.push_back(static_cast<char>(c));
    c = source.Get();
  }
  static constexpr std::string_view kHeads[] = {"{\\rtf", "{\\urtf"};
  std::string head;
  while (c >= 0) {
    head.push_back(static_cast<char>(c));
    seen.push_back(static_cast<char>(c));
    bool prefix = false;
    for (std::string_view h : kHeads) {
      if (h == head) return true;
      if (h.substr(0, head.size()) == head) prefix = true;
    }
    if (!prefix) return false;
    c = source.Get();
  }
  return false;
}

// Characters a document turns into paragraph breaks, or keeps without text of their own,
// made what the rich edit's find sees.
void MapBreaksAsFound(QString& text) {
  char16_t* data = reinterpret_cast<char16_t*>(text.data());
  const qsizetype size = text.size();
  qsizetype out = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = data[i];
    if (c == 0 || c == 0xFFFC) continue;
    data[out++] = (c == u'\r' || c == 0x2028 || c == 0x2029) ? u'\n' : c;
  }
  text.truncate(out);
}

}  // namespace

ReadResult ReadRtfFrom(ByteSource& source, QTextCursor& cursor, bool wholeDocument,
                       const ReadOptions& options) {
  ReadResult result;
  std::string seen;
  bool rtf = LooksLikeRtf(source, seen);
  source.PutBack(seen);
  if (!rtf) {
    if (seen.empty() && source.Consumed() == 0 && !source.Failed()) {
      // Nothing at all: an empty text.
      if (wholeDocument) ClearDocument(cursor);
      else cursor.removeSelectedText();
      return result;
    }
    result = ReadPlainTextFrom(source, cursor, wholeDocument, options.plainCodePage);
    if (result.status == ReadStatus::Ok) result.status = ReadStatus::NotRtf;
    return result;
  }
  QTextDocument* doc = cursor.document();
  bool undo = doc->isUndoRedoEnabled();
  if (wholeDocument) {
    ClearDocument(cursor);
    doc->setUndoRedoEnabled(false);
  }
  // One edit block: one undo step, and no cursor geometry worked out for every insertion.
  cursor.beginEditBlock();
  if (!wholeDocument) cursor.removeSelectedText();
  Reader reader(source, cursor, wholeDocument, options);
  result.status = reader.Run();
  result.charactersInserted = reader.Inserted();
  result.bytesRead = source.Consumed();
  cursor.endEditBlock();
  if (wholeDocument) doc->setUndoRedoEnabled(undo);
  return result;
}

ReadStatus ReadRtfText(QByteArrayView data, QString& text, const ReadOptions& options) {
  // Emptied, not released: a caller that reads many texts through one string allocates once.
  text.resize(0);
  ByteSource source(data);
  std::string seen;
  const bool rtf = LooksLikeRtf(source, seen);
  source.PutBack(seen);
  if (!rtf) {
    if (seen.empty() && source.Consumed() == 0) return ReadStatus::Ok;
    std::string bytes = source.TakeRest(kMaxPlainTextBytes);
    std::size_t skip = options.plainCodePage == kCodePageUtf8 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    text = DecodeBytes(bytes.data() + skip, bytes.size() - skip, options.plainCodePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MapBreaksAsFound(text);
    return ReadStatus::NotRtf;
  }
  // The reader writes into the string's whole room (one unit per byte of the stream is enough
  // for most texts) and the string is cut to the text's length after.
  if (text.capacity() < data.size()) text.reserve(data.size());
  text.resize(text.capacity());
  Reader reader(source, text, options);
  const ReadStatus status = reader.Run();
  text.resize(reader.TextLength());
  if (reader.MayNeedMapping()) MapBreaksAsFound(text);
  return status;
}

ReadResult ReadRtf(QTextDocument& doc, QByteArrayView data, const ReadOptions& options) {
  ByteSource source(data);
  QTextCursor cursor(&doc);
  return ReadRtfFrom(source, cursor, true, options);
}

ReadResult ReadRtfAt(QTextCursor& cursor, QByteArrayView data, const ReadOptions& options) {
  ByteSource source(data);
  return ReadRtfFrom(source, cursor, false, options);
}

}  // namespace rtf
