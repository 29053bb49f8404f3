// libFuzzer target over the RTF readers notes go through: the document reader, from memory and
// from a byte source fed a few bytes at a time (the two must give the same text), the text-only
// reader the notes search uses, and the letter screen that lets the search pass a note by.
#include "platform/rtf/ByteSource.h"
#include "platform/rtf/LetterScreen.h"
#include "platform/rtf/RtfReader.h"
#include "tests/platform/rtf/GuiApp.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_rtf: %s\n", what);
  std::abort();
}

// A screen that says "surely missing" for a letter the text holds would hide the note from a
// search that should find it. The search folds case, so the folded text is what counts.
void CheckLetterScreen(QByteArrayView raw, const QString& text) {
  bool checked[128] = {};
  std::string present;
  for (QChar ch : text.toCaseFolded()) {
    const char16_t u = ch.unicode();
    if (u >= 128 || checked[u] || !((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))) continue;
    checked[u] = true;
    const char letter = static_cast<char>(u);
    if (!rtf::TextMayHoldLetters(raw, std::string_view(&letter, 1))) Fail("the letter screen drops a letter the text holds");
    present.push_back(letter);
  }
  // Up to four letters at once, as a search word asks for them.
  if (present.size() > 1 && !rtf::TextMayHoldLetters(raw, std::string_view(present).substr(0, 4)))
    Fail("the letter screen drops a set of letters the text holds");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnsureGuiApp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  QString text;
  rtf::ReadRtfText(raw, text);
  CheckLetterScreen(raw, text);

  QTextDocument fromMemory;
  const rtf::ReadResult whole = rtf::ReadRtf(fromMemory, raw);

  // The same bytes pulled through a callback in pieces of 1 to 7 bytes, which puts every
  // control word, escape and \bin run across a buffer's edge somewhere.
  const std::size_t piece = 1 + size % 7;
  std::size_t pos = 0;
  rtf::ByteSource source(
      [&](char* buffer, std::int64_t max) -> std::int64_t {
        const std::size_t n = std::min({piece, static_cast<std::size_t>(max), size - pos});
        if (n > 0) std::memcpy(buffer, data + pos, n);
        pos += n;
        return static_cast<std::int64_t>(n);
      },
      rtf::ByteSource::kUnlimited);
  QTextDocument streamed;
  QTextCursor cursor(&streamed);
  const rtf::ReadResult pieces = rtf::ReadRtfFrom(source, cursor, true);
  if (pieces.status != whole.status) Fail("reading in pieces ends with another status");
  if (streamed.toPlainText() != fromMemory.toPlainText()) Fail("reading in pieces gives another text");
  return 0;
}
