// A screen on a stream's raw bytes before its text is read: where it can prove that a letter is
// missing from the text, a search for a text holding that letter can pass the stream by.
#pragma once

#include "platform/rtf/RtfReader.h"

#include <QByteArrayView>

#include <string_view>

namespace rtf {

// Whether the text ReadRtfText gives for `stream` may hold every one of `letters` (lower-case
// ASCII letters or digits, at most four; either case counts). False only where one of them is
// surely missing: every byte of the stream is ASCII, no escape in it makes a character (\'xx,
// \uN), every code page it or the options may name keeps ASCII as it is, and its raw bytes lack
// the letter in both cases. The text is then made only of the stream's own bytes and the
// punctuation of control words, none of which folds into an ASCII letter or digit.
bool TextMayHoldLetters(QByteArrayView stream, std::string_view letters, const ReadOptions& options = {});

}  // namespace rtf
