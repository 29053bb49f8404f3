// Finding a text in a plain text under the rich edit's rules: case folded unless asked to match
// case; a whole word is not glued to a word character on either side where the pattern itself
// begins or ends with one (word characters: letters, digits, '_' and '\'').
#pragma once

#include <QString>
#include <QStringView>

namespace rtf {

bool IsWordChar(QChar c);

struct FindRule {
  bool wholeWord = false;
  bool matchCase = false;
};

// The first occurrence of `pattern` lying wholly inside [lo, hi) of `text` (the last with
// `backward`), or -1. An empty pattern is never found.
int FindTextIn(QStringView text, QStringView pattern, int lo, int hi, bool backward, FindRule rule);

}  // namespace rtf
