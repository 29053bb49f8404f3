/*
 * Turns the letters of an RTF control word into the Kw value that tells what to do with it.
 * Several words may share one value, as the underline styles do, and a word that is not listed
 * gives Kw::Unknown. The readable word list is copied once, on the first call, into a flat hash
 * table, and from then on lookups use only that copy.
 */
#include "platform/rtf/RtfKeywords.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rtf {

// The match is exact and case-sensitive, and the word comes without its backslash or numeric
// parameter: "b" gives Kw::Bold, "B" gives Kw::Unknown.
Kw LookUpKeyword(std::string_view word) {
  // The keys are views of string literals, which live as long as the program, so the copies in the
  // slots stay valid. List each word once: for a repeated key, which entry the map keeps is
  // unspecified.
  static const std::unordered_map<std::string_view, Kw> table = {
      {"rtf", Kw::Rtf}, {"urtf", Kw::Urtf}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc},
      {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff},
      {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable}, {"pn", Kw::Pn},
      // Destinations that hold no body text (document information, pictures, headers, notes,
      // field instructions, the fallback text of bullets and lists, tables of styles and lists).
      {"stylesheet", Kw::SkipDestination}, {"info", Kw::SkipDestination},
      {"pict", Kw::SkipDestination}, {"object", Kw::SkipDestination},
      {"header", Kw::SkipDestination}, {"headerl", Kw::SkipDestination},
      {"headerr", Kw::SkipDestination}, {"headerf", Kw::SkipDestination},
      {"footer", Kw::SkipDestination}, {"footerl", Kw::SkipDestination},
      {"footerr", Kw::SkipDestination}, {"footerf", Kw::SkipDestination},
      {"footnote", Kw::SkipDestination}, {"annotation", Kw::SkipDestination},
      {"atnid", Kw::SkipDestination}, {"atnauthor", Kw::SkipDestination},
      {"fldinst", Kw::SkipDestination}, {"xe", Kw::SkipDestination}, {"tc", Kw::SkipDestination},
      {"txe", Kw::SkipDestination}, {"rxe", Kw::SkipDestination},
      {"pntext", Kw::SkipDestination}, {"pntxta", Kw::SkipDestination},
      {"pntxtb", Kw::SkipDestination}, {"listtext", Kw::SkipDestination},
      {"listtable", Kw::SkipDestination}, {"listoverridetable", Kw::SkipDestination},
      {"revtbl", Kw::SkipDestination}, {"rsidtbl", Kw::SkipDestination},
      {"filetbl", Kw::SkipDestination}, {"themedata", Kw::SkipDestination},
      {"colorschememapping", Kw::SkipDestination}, {"latentstyles", Kw::SkipDestination},
      {"datastore", Kw::SkipDestination}, {"xmlnstbl", Kw::SkipDestination},
      {"generator", Kw::SkipDestination}, {"nonshppict", Kw::SkipDestination},
      {"shpinst", Kw::SkipDestination}, {"bkmkstart", Kw::SkipDestination},
      {"bkmkend", Kw::SkipDestination}, {"template", Kw::SkipDestination},
      {"title", Kw::SkipDestination}, {"subject", Kw::SkipDestination},
      {"author", Kw::SkipDestination}, {"operator", Kw::SkipDestination},
      {"keywords", Kw::SkipDestination}, {"comment", Kw::SkipDestination},
      {"doccomm", Kw::SkipDestination}, {"company", Kw::SkipDestination},
      {"category", Kw::SkipDestination}, {"manager", Kw::SkipDestination},
      {"userprops", Kw::SkipDestination}, {"pgdsctbl", Kw::SkipDestination},
      {"protusertbl", Kw::SkipDestination}, {"fchars", Kw::SkipDestination},
      {"lchars", Kw::SkipDestination}, {"mmathPr", Kw::SkipDestination},
      {"fnil", Kw::FontNil}, {"froman", Kw::FontRoman}, {"fswiss", Kw::FontSwiss},
      {"fmodern", Kw::FontModern}, {"fscript", Kw::FontScript}, {"fdecor", Kw::FontDecor},
      {"ftech", Kw::FontTech}, {"fbidi", Kw::FontBidi}, {"fcharset", Kw::FontCharset},
      {"fprq", Kw::FontPitch},
      {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
      {"plain", Kw::Plain}, {"b", Kw::Bold}, {"i", Kw::Italic}, {"ul", Kw::Underline},
      {"uld", Kw::Underline}, {"uldb", Kw::Underline}, {"uldash", Kw::Underline},
      {"uldashd", Kw::Underline}, {"uldashdd", Kw::Underline}, {"ulw", Kw::Underline},
      {"ulwave", Kw::Underline}, {"ulth", Kw::Underline}, {"ulhwave", Kw::Underline},
      {"ululdbwave", Kw::Underline}, {"ulnone", Kw::UnderlineNone}, {"strike", Kw::Strike},
      {"striked", Kw::Strike}, {"protect", Kw::Protect}, {"f", Kw::Font}, {"fs", Kw::FontSize},
      {"cf", Kw::Color}, {"up", Kw::Up}, {"dn", Kw::Down}, {"super", Kw::Super},
      {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub},
      {"pard", Kw::Pard}, {"ql", Kw::AlignLeft}, {"qr", Kw::AlignRight},
      {"qc", Kw::AlignCenter}, {"qj", Kw::AlignJustify}, {"li", Kw::LeftIndent},
      {"lin", Kw::LeftIndent}, {"ri", Kw::RightIndent}, {"rin", Kw::RightIndent},
      {"fi", Kw::FirstIndent}, {"tx", Kw::TabPos}, {"tb", Kw::BarTab}, {"tqr", Kw::TabRight},
      {"tqc", Kw::TabCenter}, {"tqdec", Kw::TabDecimal}, {"ls", Kw::ListId},
      {"pnlvlblt", Kw::PnBullet}, {"pnlvlbody", Kw::PnBody}, {"pnlvlcont", Kw::PnCont},
      {"par", Kw::Par}, {"page", Kw::Par}, {"sect", Kw::Par}, {"row", Kw::Par},
      {"line", Kw::Line}, {"column", Kw::Line}, {"tab", Kw::Tab}, {"cell", Kw::Cell},
      {"nestcell", Kw::Cell}, {"upr", Kw::Upr}, {"ud", Kw::Ud},
      {"lquote", Kw::Lquote}, {"rquote", Kw::Rquote}, {"ldblquote", Kw::Ldblquote},
      {"rdblquote", Kw::Rdblquote}, {"bullet", Kw::Bullet}, {"emdash", Kw::Emdash},
      {"endash", Kw::Endash}, {"emspace", Kw::Emspace}, {"enspace", Kw::Enspace},
      {"qmspace", Kw::Qmspace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"u", Kw::Unicode},
      {"uc", Kw::UnicodeSkip}, {"bin", Kw::Bin},
  };
  // Control words come by the hundred thousand in a long text: an open-addressed table with a
  // cheap hash beats the general map's hashing and division.
  struct Slot {
    // An empty word marks a free slot, so the empty string can never be an entry of the list.
    std::string_view word;
    Kw kw = Kw::Unknown;
  };
  // A power of two lets `& (kSlots - 1)` stand in for a modulo. At least one slot must stay free:
  // with a full table, looking up an unlisted word would never end.
  constexpr std::size_t kSlots = 1024;  // a power of two, well above the table's size
  // FNV-1a: each byte is mixed in by xor, then multiplied, with the unsigned product wrapping at
  // 32 bits. The cast keeps the result the same whether char is signed or not. "b" hashes to
  // 0xE70C2DE5, whose low ten bits make slot 485 the start of its search.
  auto hash = [](std::string_view w) {
    std::uint32_t h = 2166136261u;
    for (char c : w) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
  };
  static const std::vector<Slot> slots = [&] {
    std::vector<Slot> out(kSlots);
    for (const auto& [word, kw] : table) {
      // On a collision the word moves to the next free slot, going from 1023 round to 0. The map's
      // iteration order may decide which of two colliding words comes first, but lookups find both
      // either way.
      std::size_t i = hash(word) & (kSlots - 1);
      while (!out[i].word.empty()) i = (i + 1) & (kSlots - 1);
      out[i] = Slot{word, kw};
    }
    return out;
  }();
  // Follows the same path as the insertion, with the same hash and step; changing one without the
  // other would make listed words unfindable.
  for (std::size_t i = hash(word) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    const Slot& slot = slots[i];
    // A free slot ends the search: had the word been listed, insertion would have put it here or
    // earlier. This holds because slots are never emptied again. Testing for it before the
    // comparison also makes an empty `word` come out as Unknown instead of matching a free slot.
    if (slot.word.empty()) return Kw::Unknown;
    if (slot.word == word) return slot.kw;
  }
}

}  // namespace rtf
