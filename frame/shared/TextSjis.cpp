#include "frame/shared/TextSjis.h"

#include <array>

namespace {

using Byte = unsigned char;

// Full-width katakana trail byte (lead 0x83) of each half-width katakana 0xA6-0xDD; the
// prolonged-sound mark 0xB0 has no katakana (0).
constexpr Byte kFullOfHalf[56] = {
    0x92, 0x40, 0x42, 0x44, 0x46, 0x48, 0x83, 0x85, 0x87, 0x62,  // A6 wo, small a-o, small ya-yo, small tsu
    0x00, 0x41, 0x43, 0x45, 0x47, 0x49,                          // B0 prolonged sound, a i u e o
    0x4A, 0x4C, 0x4E, 0x50, 0x52, 0x54, 0x56, 0x58, 0x5A, 0x5C,  // ka-ko, sa-so
    0x5E, 0x60, 0x63, 0x65, 0x67,                                // ta-to
    0x69, 0x6A, 0x6B, 0x6C, 0x6D,                                // na-no
    0x6E, 0x71, 0x74, 0x77, 0x7A,                                // ha-ho
    0x7D, 0x7E, 0x80, 0x81, 0x82,                                // ma-mo
    0x84, 0x86, 0x88,                                            // ya yu yo
    0x89, 0x8A, 0x8B, 0x8C, 0x8D,                                // ra-ro
    0x8F, 0x93};                                                 // wa n

constexpr bool TakesVoiced(Byte half) { return (half >= 0xB6 && half <= 0xC4) || (half >= 0xCA && half <= 0xCE); }
constexpr bool TakesSemiVoiced(Byte half) { return half >= 0xCA && half <= 0xCE; }
constexpr bool IsHalfKana(Byte c) { return c >= 0xA6 && c <= 0xDD && c != 0xB0; }

struct HalfForm {
  Byte half = 0;  // 0: none
  Byte mark = 0;  // 0, 0xDE or 0xDF
  Byte plain = 0;  // the full-width trail without voicing
};

// For each full-width katakana trail 0x40-0x96: its half-width form and unvoiced kana.
constexpr std::array<HalfForm, 0x57> MakeHalfForms() {
  std::array<HalfForm, 0x57> t{};
  for (int h = 0xA6; h <= 0xDD; ++h) {
    const Byte full = kFullOfHalf[h - 0xA6];
    if (!full) continue;
    t[full - 0x40] = {static_cast<Byte>(h), 0, full};
    if (TakesVoiced(static_cast<Byte>(h))) t[full + 1 - 0x40] = {static_cast<Byte>(h), 0xDE, full};
    if (TakesSemiVoiced(static_cast<Byte>(h))) t[full + 2 - 0x40] = {static_cast<Byte>(h), 0xDF, full};
  }
  t[0x8E - 0x40] = {0xDC, 0, 0x8E};  // small wa: wa
  t[0x90 - 0x40] = {0xB2, 0, 0x90};  // wi: i
  t[0x91 - 0x40] = {0xB4, 0, 0x91};  // we: e
  t[0x94 - 0x40] = {0xB3, 0xDE, 0x45};  // vu: u with the voiced mark
  t[0x95 - 0x40] = {0xB6, 0, 0x95};  // small ka
  t[0x96 - 0x40] = {0xB9, 0, 0x96};  // small ke
  return t;
}
constexpr std::array<HalfForm, 0x57> kHalfForms = MakeHalfForms();

// The large kana of a small one (full-width katakana trails); others give themselves.
constexpr Byte SizeFold(Byte trail) {
  switch (trail) {
    case 0x40: case 0x42: case 0x44: case 0x46: case 0x48:
    case 0x62: case 0x83: case 0x85: case 0x87: case 0x8E:
      return static_cast<Byte>(trail + 1);
    case 0x95: return 0x4A;  // small ka
    case 0x96: return 0x50;  // small ke
    default: return trail;
  }
}

// Trail byte in the symbol row (lead 0x81) of the full-width form of each ASCII symbol from the
// blank to "~"; letters, digits and the symbols that sort by class are 0.
constexpr Byte AsciiSymbolTrail(Byte c) {
  switch (c) {
    case ' ': return 0x40; case '!': return 0x49; case '"': return 0x68; case '$': return 0x90;
    case '%': return 0x93; case '&': return 0x95; case '\'': return 0x66; case ',': return 0x43;
    case '/': return 0x5E; case ':': return 0x46; case ';': return 0x47; case '<': return 0x83;
    case '=': return 0x81; case '>': return 0x84; case '?': return 0x48; case '@': return 0x97;
    case '[': return 0x6D; case '\\': return 0x5F; case ']': return 0x6E; case '^': return 0x4F;
    case '_': return 0x51; case '`': return 0x4D; case '{': return 0x6F; case '|': return 0x62;
    case '}': return 0x70; case '~': return 0x60;
    default: return 0;
  }
}

constexpr bool SortsByClass(Byte c) {
  return c == '#' || c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '.';
}

// The half-width form of a full-width symbol 0x8141-0x8197, or 0 (keep the double-byte form).
Byte HalfSymbol(Byte trail) {
  switch (trail) {
    case 0x41: return 0xA4; case 0x42: return 0xA1; case 0x45: return 0xA5; case 0x4A: return 0xDE;
    case 0x4B: return 0xDF; case 0x5B: return 0xB0; case 0x75: return 0xA2; case 0x76: return 0xA3;
    case 0x44: return '.'; case 0x94: return '#'; case 0x96: return '*'; case 0x69: return '(';
    case 0x6A: return ')'; case 0x7B: return '+'; case 0x7C: return '-';
    default: break;
  }
  for (int c = 0x21; c < 0x7F; ++c)
    if (AsciiSymbolTrail(static_cast<Byte>(c)) == trail) return static_cast<Byte>(c);
  return 0;
}

constexpr bool IsLeadByte(Byte c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Katakana trail of a hiragana trail (lead 0x82, 0x9F-0xF1): katakana trails skip 0x7F.
constexpr Byte KatakanaOfHiragana(Byte trail) { return static_cast<Byte>(trail <= 0xDD ? trail - 95 : trail - 94); }
constexpr Byte HiraganaOfKatakana(Byte trail) { return static_cast<Byte>(trail < 0x80 ? trail + 95 : trail + 94); }

Byte FoldKana(Byte value, int folds) {
  if (value >= 0x40 && value <= 0x96) {
    if (folds & kSjisFoldVoicing) value = kHalfForms[value - 0x40].plain ? kHalfForms[value - 0x40].plain : value;
    if (folds & kSjisFoldSmallKana) value = SizeFold(value);
  }
  return value;
}

// Appends the half-width form of a full-width katakana trail (0x40-0x96); false when it has none.
bool AppendHalfKana(std::string& out, Byte trail) {
  const HalfForm& form = kHalfForms[trail - 0x40];
  if (!form.half) return false;
  out += static_cast<char>(form.half);
  if (form.mark) out += static_cast<char>(form.mark);
  return true;
}

}  // namespace

int SjisSortKey(std::string_view text, SjisKey& key, int folds) {
  key = {};
  if (text.empty()) return 0;
  const Byte c = static_cast<Byte>(text[0]);
  const Byte d = text.size() > 1 ? static_cast<Byte>(text[1]) : 0;
  auto set = [&key](Byte cls, Byte value) {
    key.sortClass = cls;
    key.value = value;
  };
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') set(0x82, static_cast<Byte>((folds & kSjisFoldCase) ? c - 1 : c + 32));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) set(0x82, static_cast<Byte>(c + 31));
    else if (SortsByClass(c) || c < 0x20) set(c, 0);
    else if (c == 0x7F) set(0x86, 0);
    else set(0x86, AsciiSymbolTrail(c));
    return 1;
  }
  if (c >= 0xA1 && c <= 0xA5) {
    static constexpr Byte kPunct[] = {0x42, 0x75, 0x76, 0x41, 0x45};
    set(0x86, kPunct[c - 0xA1]);
    return 1;
  }
  if (c == 0xB0) { set('-', 0); return 1; }
  if (c == 0xDE) { set(0x86, 'J'); return 1; }
  if (c == 0xDF) { set(0x86, 'K'); return 1; }
  if (IsHalfKana(c)) {
    Byte value = kFullOfHalf[c - 0xA6];
    int used = 1;
    if ((d == 0xDE && TakesVoiced(c)) || (d == 0xDF && TakesSemiVoiced(c))) {
      used = 2;
      if (!(folds & kSjisFoldVoicing)) value = static_cast<Byte>(value + (d == 0xDE ? 1 : 2));
    }
    set(0x83, FoldKana(value, folds));
    return used;
  }
  if (!IsLeadByte(c) || d == 0) {  // a lone byte: sorts by itself
    set(c, 0);
    return 1;
  }
  switch (c) {
    case 0x81:
      switch (d) {
        case 0x94: set('#', 0); break;
        case 0x96: set('*', 0); break;
        case 0x69: set('(', 0); break;
        case 0x6A: set(')', 0); break;
        case 0x44: set('.', 0); break;
        case 0x7B: set('+', 0); break;
        case 0x5B: case 0x5C: case 0x5D: case 0x7C: set('-', 0); break;
        default: set(0x86, d); break;
      }
      break;
    case 0x82:
      if (d >= 0x9F && d <= 0xF1) set(0x83, FoldKana(KatakanaOfHiragana(d), folds));
      else if (d >= 0x81 && d <= 0x9A && (folds & kSjisFoldCase)) set(0x82, static_cast<Byte>(d - 33));
      else set(0x82, d);
      break;
    case 0x83:
      set(0x83, d <= 0x96 ? FoldKana(d, folds) : d);
      break;
    default:
      set(c, d);
      break;
  }
  return 2;
}

int CompareSjis(std::string_view a, std::string_view b) {
  for (int folds : {7, 5, 1}) {
    std::string_view x = a, y = b;
    while (!x.empty() && !y.empty()) {
      SjisKey kx, ky;
      const int nx = SjisSortKey(x, kx, folds);
      const int ny = SjisSortKey(y, ky, folds);
      x.remove_prefix(static_cast<std::size_t>(nx));
      y.remove_prefix(static_cast<std::size_t>(ny));
      // A key with a value sorts after a key of value 0.
      if (kx.value && !ky.value) return 1;
      if (!kx.value && ky.value) return -1;
      if (kx.sortClass != ky.sortClass) return kx.sortClass - ky.sortClass;
      if (kx.value != ky.value) return kx.value - ky.value;
    }
    if (!x.empty()) return 1;
    if (!y.empty()) return -1;
  }
  return 0;
}

std::string KanaToFullWidth(std::string_view text, std::size_t outSize) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && outSize >= out.size() + 3; ++i) {
    const Byte c = static_cast<Byte>(text[i]);
    const Byte d = i + 1 < text.size() ? static_cast<Byte>(text[i + 1]) : 0;
    if (c == 0xB0) {
      out += "\x81\x5B";
    } else if (IsHalfKana(c)) {
      Byte trail = kFullOfHalf[c - 0xA6];
      if ((d == 0xDE && TakesVoiced(c)) || (d == 0xDF && TakesSemiVoiced(c))) {
        trail = static_cast<Byte>(trail + (d == 0xDE ? 1 : 2));
        ++i;
      }
      out += '\x82';
      out += static_cast<char>(HiraganaOfKatakana(trail));
    } else if (c == 0xDE || c == 0xDF) {  // a mark on its own: the full-width mark
      out += '\x81';
      out += static_cast<char>(c == 0xDE ? 0x4A : 0x4B);
    } else if (IsLeadByte(c) && d) {
      out += static_cast<char>(c);
      out += static_cast<char>(d);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string KanaToHalfWidth(std::string_view text, bool kanaOnly) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Byte c = static_cast<Byte>(text[i]);
    const Byte d = i + 1 < text.size() ? static_cast<Byte>(text[i + 1]) : 0;
    if (!IsLeadByte(c) || d == 0) {
      if (kanaOnly) {
        if (c < 0x80 || (c >= 0xA1 && c <= 0xA5)) continue;
        if ((c == 0xDE || c == 0xDF) && out.empty()) continue;
      }
      out += static_cast<char>(c);
      continue;
    }
    ++i;
    if (c == 0x82) {
      if (d >= 0x9F && d <= 0xF1) AppendHalfKana(out, KatakanaOfHiragana(d));
      else if (kanaOnly) continue;
      else if ((d >= 0x4F && d <= 0x58) || (d >= 0x60 && d <= 0x79)) out += static_cast<char>(d - 31);
      else if (d >= 0x81 && d <= 0x9A) out += static_cast<char>(d - 32);
    } else if (c == 0x83) {
      if (d >= 0x40 && d <= 0x96) AppendHalfKana(out, d);
    } else if (c == 0x81) {
      if (const Byte half = d >= 0x41 && d <= 0x97 ? HalfSymbol(d) : 0) {
        out += static_cast<char>(half);
      } else {
        out += static_cast<char>(c);
        out += static_cast<char>(d);
      }
    } else if (!kanaOnly) {
      out += static_cast<char>(c);
      out += static_cast<char>(d);
    }
  }
  return out;
}
