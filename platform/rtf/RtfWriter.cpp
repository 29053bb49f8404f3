/*
 * Turns a document or a range of it into RTF in two passes. The first gathers paragraphs and runs
 * of equally formatted text, and fills the font and color tables on the way, because the header
 * that holds those tables comes before the text. The second writes the header, then each paragraph
 * with only the formatting words that differ from what was last written. Output builds up in one
 * buffer that is handed to the sink as it grows, and a refusal by the sink ends the writing for
 * good.
 */
#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/CodePage.h"
#include "platform/rtf/RtfFormats.h"

#include <QHash>
#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#include <string>
#include <vector>

namespace rtf {

namespace {

// A threshold, not a cap: the buffer is checked after a slice of text or a paragraph, so a piece
// can be larger.
constexpr std::size_t kFlushSize = 64 * 1024;

struct Run {
  QString text;
  CharState state;
};

// The runs are the half-open index range [firstRun, endRun) in runs_; indices stay valid while
// that vector grows.
struct Paragraph {
  ParaState para;
  CharState emptyState;  // the paragraph mark's format, for a paragraph without text
  bool ended = false;
  std::size_t firstRun = 0;
  std::size_t endRun = 0;
};

class Writer {
 public:
  Writer(const ByteSink& sink, const QTextDocument& doc, const WriteOptions& options)
      : sink_(sink), doc_(doc), formats_(doc.allFormats()) {
    ansi_ = options.codePage == kCodePageUtf8 ? kCodePageWestern : options.codePage;
    unicodeOnly_ = options.codePage == kCodePageUtf8;
    QFont font = doc.defaultFont();
    fallbackFont_.name = font.family();
    double points = font.pointSizeF();
    // Rounds to the nearest half point: 10.5 points give 21. A font sized in pixels has no
    // positive point size and takes the default.
    defaultHalfPoints_ = points > 0 ? static_cast<int>(points * 2 + 0.5) : kDefaultHalfPoints;
  }

  bool Write(int from, int to);

 private:
  void Collect(int from, int to);
  CharState StateOf(int formatIndex);
  int FontIndex(const FontKey& key);
  int ColorIndex(const ColorEntry& color);

  void WriteHeader();
  void WriteParagraphFormat(const ParaState& p);
  void WriteCharDiff(const CharState& to);
  // `charset` is the font's: text that other readers would take for something else in it is
  // written as Unicode (see MustBeUnicode).
  void WriteText(const QString& text, int codePage, int charset);
  void WriteEncoded(QStringView text, int codePage, int charset = 0);
  void Word(const char* word);
  void Word(const char* word, int value);
  bool Flush();

  const ByteSink& sink_;
  const QTextDocument& doc_;
  int ansi_ = kCodePageWestern;
  bool unicodeOnly_ = false;
  FontKey fallbackFont_;
  int defaultHalfPoints_ = kDefaultHalfPoints;

  std::vector<FontKey> fonts_;
  // Parallel to fonts_: the code page in which text of the font with the same index is encoded.
  std::vector<int> fontPages_;
  std::vector<ColorEntry> colors_{ColorEntry{}};  // entry 0: automatic
  QList<QTextFormat> formats_;
  QHash<int, CharState> states_;
  std::vector<Paragraph> paragraphs_;
  std::vector<Run> runs_;

  std::string out_;
  // Set after a control word; the next plain character then writes a space first, which readers
  // swallow. Without it, \b before "old" would read as the word \bold.
  bool delimit_ = false;  // a control word was written last and text must not run into it
  bool stopped_ = false;
  CharState current_;
};

// The index returned is the number in \f, so entries are only appended, never moved or removed.
int Writer::FontIndex(const FontKey& key) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == key) return static_cast<int>(i);
  fonts_.push_back(key);
  fontPages_.push_back(unicodeOnly_ ? kCodePageUtf8 : CodePageForCharset(key.charset, ansi_));
  return static_cast<int>(fonts_.size() - 1);
}

int Writer::ColorIndex(const ColorEntry& color) {
  if (color.automatic) return 0;
  for (std::size_t i = 1; i < colors_.size(); ++i)
    if (colors_[i] == color) return static_cast<int>(i);
  colors_.push_back(color);
  return static_cast<int>(colors_.size() - 1);
}

// Resolves a document format index once and caches it. It also enters the font and color in their
// tables, so every call has to come before WriteHeader.
CharState Writer::StateOf(int formatIndex) {
  auto it = states_.constFind(formatIndex);
  if (it != states_.constEnd()) return *it;
  QTextCharFormat f = formats_.value(formatIndex).toCharFormat();
  CharState s = ReadCharState(f, defaultHalfPoints_);
  s.font = FontIndex(ReadFontKey(f, fallbackFont_));
  s.color = ColorIndex(ReadColor(f));
  states_.insert(formatIndex, s);
  return s;
}

void Writer::Collect(int from, int to) {
  const bool whole = to < 0;
  for (QTextBlock block = doc_.findBlock(from); block.isValid(); block = block.next()) {
    const int start = block.position();
    // The block's length counts its separator: a block at 10 with length 6 has text at 10 to 14
    // and the separator at 15.
    const int separator = start + block.length() - 1;
    // An empty range at the start of a block still collects that block, so its paragraph format is
    // written.
    if (!whole && start >= to && !(start == to && paragraphs_.empty())) break;
    Paragraph p;
    p.para = ReadParaState(block.blockFormat());
    p.para.bullet = block.textList() != nullptr;
    // With the separator at 15, a range ending at 15 leaves the paragraph open and one ending at
    // 16 closes it.
    p.ended = whole || separator < to;
    p.firstRun = runs_.size();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      int fs = fragment.position();
      int fe = fs + fragment.length();
      int cs = whole ? fs : std::max(fs, from);
      int ce = whole ? fe : std::min(fe, to);
      if (cs >= ce) continue;
      QString text = fragment.text();
      if (cs != fs || ce != fe) text = text.mid(cs - fs, ce - cs);
      CharState s = StateOf(fragment.charFormatIndex());
      // Fragments whose formats differ only in ways CharState does not hold become one run. The
      // size check keeps text from joining the previous paragraph's last run.
      if (!runs_.empty() && runs_.size() > p.firstRun && runs_.back().state == s)
        runs_.back().text += text;
      else
        runs_.push_back(Run{std::move(text), s});
    }
    p.endRun = runs_.size();
    if (p.firstRun == p.endRun) p.emptyState = StateOf(block.charFormatIndex());
    paragraphs_.push_back(p);
    if (!whole && separator >= to) break;
  }
  // No paragraph was collected, yet \deff0 in the header needs a font 0 to refer to.
  if (fonts_.empty()) FontIndex(fallbackFont_);
}

void Writer::Word(const char* word) {
  out_ += word;
  delimit_ = true;
}

void Writer::Word(const char* word, int value) {
  out_ += word;
  out_ += std::to_string(value);
  delimit_ = true;
}

bool Writer::Flush() {
  if (stopped_) return false;
  if (!out_.empty() && !sink_(out_.data(), out_.size())) stopped_ = true;
  out_.clear();
  return !stopped_;
}

// Characters a font's code page would give bytes for that other readers read otherwise: every
// character of a symbol font (its bytes are read as the symbols of U+F020-U+F0FF), and the euro
// sign in Johab, which other readers' Johab tables lack.
bool MustBeUnicode(char16_t ch, int charset) {
  constexpr int kSymbolCharset = 2, kJohabCharset = 130;
  if (charset == kSymbolCharset) return ch > 0x20;
  return charset == kJohabCharset && ch == 0x20AC;
}

void Writer::WriteEncoded(QStringView text, int codePage, int charset) {
  static const char kHex[] = "0123456789abcdef";
  const CodePage* page = codePage == kCodePageUtf8 ? nullptr : CodePage::Get(codePage);
  std::string bytes;
  for (QChar qc : text) {
    char16_t ch = qc.unicode();
    if (ch >= 0x20 && ch < 0x80 && !MustBeUnicode(ch, charset)) {
      if (ch == '\\' || ch == '{' || ch == '}') {
        out_ += '\\';
        out_ += static_cast<char>(ch);
        // The backslash of an escape ends the control word before it, so no space is owed.
        delimit_ = false;
        continue;
      }
      if (delimit_) {
        out_ += ' ';
        delimit_ = false;
      }
      out_ += static_cast<char>(ch);
      continue;
    }
    switch (ch) {
      case u'\t': Word("\\tab"); continue;
      case u'\u2028': Word("\\line"); continue;
      case u'\u00A0': out_ += "\\~"; delimit_ = false; continue;
      case u'\u00AD': out_ += "\\-"; delimit_ = false; continue;
      case u'\u2011': out_ += "\\_"; delimit_ = false; continue;
      default: break;
    }
    bytes.clear();
    if (ch < 0x20) {
      bytes.push_back(static_cast<char>(ch));
    } else if (!page || MustBeUnicode(ch, charset) || !page->Encode(ch, bytes)) {
      // Not in the font's code page: Unicode, with '?' for readers that do not know \u.
      Word("\\u", static_cast<std::int16_t>(ch));
      out_ += '?';
      delimit_ = false;
      continue;
    }
    for (char b : bytes) {
      // Unsigned, so that a byte above 0x7F does not give a negative index into kHex: 0xE9 becomes
      // \'e9.
      auto u = static_cast<std::uint8_t>(b);
      out_ += "\\'";
      out_ += kHex[u >> 4];
      out_ += kHex[u & 15];
    }
    delimit_ = false;
  }
}

// Encodes in slices so that one very long run cannot pile up in the buffer; delimit_ carries over
// from slice to slice.
void Writer::WriteText(const QString& text, int codePage, int charset) {
  constexpr qsizetype kSlice = 16 * 1024;
  for (qsizetype i = 0; i < text.size(); i += kSlice) {
    WriteEncoded(QStringView(text).mid(i, kSlice), codePage, charset);
    if (out_.size() >= kFlushSize && !Flush()) return;
  }
}

void Writer::WriteHeader() {
  out_ += "{\\rtf1\\ansi\\ansicpg" + std::to_string(ansi_) + "\\deff0{\\fonttbl";
  static const char* const kFamilies[] = {"\\fnil", "\\froman", "\\fswiss",
                                          "\\fmodern", "\\fscript", "\\fdecor"};
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const FontKey& f = fonts_[i];
    out_ += "{\\f" + std::to_string(i);
    out_ += kFamilies[(f.pitchAndFamily >> 4) & 0x0F];
    if (f.pitchAndFamily & 0x03) out_ += "\\fprq" + std::to_string(f.pitchAndFamily & 0x03);
    out_ += "\\fcharset" + std::to_string(f.charset);
    delimit_ = true;
    WriteEncoded(f.name, fontPages_[i]);
    out_ += ";}";
    delimit_ = false;
  }
  out_ += "}\r\n";
  if (colors_.size() > 1) {
    // The empty entry before the first semicolon is the automatic color, which makes the first
    // real color number 1, matching ColorIndex.
    out_ += "{\\colortbl ;";
    for (std::size_t i = 1; i < colors_.size(); ++i) {
      QRgb c = colors_[i].rgb;
      out_ += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) +
              "\\blue" + std::to_string(qBlue(c)) + ";";
    }
    out_ += "}\r\n";
  }
  out_ += "\\viewkind4\\uc1";
  delimit_ = true;
}

// \pard resets the paragraph to defaults, so left alignment and zero indents need no word. A tab's
// kind has to precede its position: a centered stop at 1440 is \tqc\tx1440.
void Writer::WriteParagraphFormat(const ParaState& p) {
  Word("\\pard");
  if (p.bullet) {
    out_ += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\bullet}}";
    delimit_ = false;
  }
  for (int i = 0; i < p.tabCount; ++i) {
    switch (p.tabKinds[i]) {
      case TabKind::Left: break;
      case TabKind::Right: Word("\\tqr"); break;
      case TabKind::Center: Word("\\tqc"); break;
      case TabKind::Decimal: Word("\\tqdec"); break;
    }
    Word("\\tx", p.tabs[i]);
  }
  switch (p.alignment) {
    case Alignment::Left: break;
    case Alignment::Right: Word("\\qr"); break;
    case Alignment::Center: Word("\\qc"); break;
    case Alignment::Justify: Word("\\qj"); break;
  }
  if (p.startIndent) Word("\\li", p.startIndent);
  if (p.rightIndent) Word("\\ri", p.rightIndent);
  if (p.firstIndent) Word("\\fi", p.firstIndent);
}

// Writes only the changes from current_, then makes `to` current. Going from bold to bold italic
// gives just \i.
void Writer::WriteCharDiff(const CharState& to) {
  CharState& c = current_;
  if (c.bold != to.bold) Word(to.bold ? "\\b" : "\\b0");
  if (c.italic != to.italic) Word(to.italic ? "\\i" : "\\i0");
  if (c.underline != to.underline) Word(to.underline ? "\\ul" : "\\ulnone");
  if (c.strike != to.strike) Word(to.strike ? "\\strike" : "\\strike0");
  if (c.protect != to.protect) Word(to.protect ? "\\protect" : "\\protect0");
  if (c.font != to.font) Word("\\f", to.font);
  if (c.halfPoints != to.halfPoints) Word("\\fs", to.halfPoints);
  if (c.color != to.color) Word("\\cf", to.color);
  if (c.position != to.position) {
    switch (to.position) {
      // \nosupersub is taken to clear the offset too, so a nonzero one in `to` is written again
      // below.
      case VerticalPosition::Normal: Word("\\nosupersub"); c.offsetTwips = 0; break;
      case VerticalPosition::Super: Word("\\super"); break;
      case VerticalPosition::Sub: Word("\\sub"); break;
    }
  }
  if (c.offsetTwips != to.offsetTwips) {
    if (to.offsetTwips >= 0)
      Word("\\up", to.offsetTwips / 10);
    else
      Word("\\dn", -to.offsetTwips / 10);
  }
  c = to;
}

bool Writer::Write(int from, int to) {
  // The last separator sits at characterCount() - 1, so it falls outside the range and the final
  // paragraph stays open, unlike in a whole-document write.
  if (to < 0 && from > 0) to = doc_.characterCount() - 1;  // from a point to the end
  Collect(std::max(0, from), to);
  WriteHeader();
  // The first run always names its font and size; nothing else differs from a fresh reader.
  current_.font = -1;
  current_.halfPoints = -1;
  bool first = true;
  ParaState previous;
  for (const Paragraph& p : paragraphs_) {
    if (first || !(p.para == previous)) WriteParagraphFormat(p.para);
    first = false;
    previous = p.para;
    if (p.para.bullet) {
      // Literal bullet text for readers that do not know \pn, repeated for each bulleted paragraph
      // even when \pard is not.
      out_ += "{\\pntext\\bullet\\tab}";
      delimit_ = false;
    }
    // Without text there is no run to carry the format, so the paragraph mark's own is written
    // here.
    if (p.firstRun == p.endRun) WriteCharDiff(p.emptyState);
    for (std::size_t r = p.firstRun; r < p.endRun; ++r) {
      WriteCharDiff(runs_[r].state);
      WriteText(runs_[r].text, fontPages_[runs_[r].state.font], fonts_[runs_[r].state.font].charset);
      if (stopped_) return false;
    }
    if (p.ended) {
      out_ += "\\par\r\n";
      delimit_ = false;
    }
    if (out_.size() >= kFlushSize && !Flush()) return false;
  }
  out_ += "}\r\n";
  // Hands over the remainder; a sink that refuses even this last piece makes the result false.
  return Flush();
}

}  // namespace

bool WriteRtfTo(const ByteSink& sink, const QTextDocument& doc, const WriteOptions& options,
                int from, int to) {
  Writer writer(sink, doc, options);
  return writer.Write(from, to);
}

QByteArray WriteRtf(const QTextDocument& doc, const WriteOptions& options, int from, int to) {
  QByteArray out;
  // This sink accepts everything, so the result of WriteRtfTo carries no news here.
  WriteRtfTo([&out](const char* data, std::size_t len) {
    out.append(data, static_cast<qsizetype>(len));
    return true;
  }, doc, options, from, to);
  return out;
}

}  // namespace rtf
