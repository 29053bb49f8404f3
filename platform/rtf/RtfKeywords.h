// The control words the reader acts on. Everything else is skipped.
#pragma once

#include <string_view>

namespace rtf {

enum class Kw {
  Unknown,
  // document
  Rtf, Urtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
  // destinations the reader understands
  FontTable, ColorTable, Pn, Upr, Ud,
  // destinations whose content is never text
  SkipDestination,
  // fonts
  FontNil, FontRoman, FontSwiss, FontModern, FontScript, FontDecor, FontTech, FontBidi,
  FontCharset, FontPitch,
  // colours
  Red, Green, Blue,
  // character formats
  Plain, Bold, Italic, Underline, UnderlineNone, Strike, Protect, Font, FontSize, Color,
  Up, Down, Super, Sub, NoSuperSub,
  // paragraph formats
  Pard, AlignLeft, AlignRight, AlignCenter, AlignJustify, LeftIndent, RightIndent, FirstIndent,
  TabPos, BarTab, TabRight, TabCenter, TabDecimal, ListId, PnBullet, PnBody, PnCont,
  // text
  Par, Line, Tab, Cell, Lquote, Rquote, Ldblquote, Rdblquote, Bullet, Emdash, Endash, Emspace,
  Enspace, Qmspace, Zwj, Zwnj, Unicode, UnicodeSkip, Bin,
};

Kw LookUpKeyword(std::string_view word);

}  // namespace rtf
