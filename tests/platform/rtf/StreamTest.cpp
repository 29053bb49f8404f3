// Streaming through a callback, as the rich edit control's stream messages do.
#include "tests/platform/rtf/GuiApp.h"

#include "platform/rtf/RtfStream.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextBlock>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class Stream : public ::testing::Test {
 protected:
  // QTextDocument relies on a QGuiApplication for its fonts, so this runs before each test builds
  // one.
  void SetUp() override { EnsureGuiApp(); }
};

// Hands out bytes of `data` in pieces of at most `piece`; notes a request that reaches past
// `storedLength`.
struct Feeder {
  std::string data;
  std::size_t pos = 0;
  // Small enough to cut control words in two: the first piece of kNote is "{\rtf1\" and "ansi"
  // comes with the next call, so the reader must carry its state across calls.
  LONG piece = 7;
  // The largest value means no limit; a test sets it to have requests checked.
  std::size_t storedLength = std::string::npos;
  bool askedPastStoredLength = false;
  DWORD failWith = 0;

  static DWORD Fn(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
    auto* f = reinterpret_cast<Feeder*>(cookie);
    // The request itself is judged, not the bytes handed out: a request of 100 at position 70 of
    // 76 is noted even though `piece` would yield fewer.
    if (f->pos + static_cast<std::size_t>(cb) > f->storedLength) f->askedPastStoredLength = true;
    // Fails before `buffer` or `*pcb` is written, so the caller may use neither.
    if (f->failWith) return f->failWith;
    // Once the data is used up this is 0, and a successful call with no bytes marks the end of the
    // stream.
    LONG n = std::min<LONG>({cb, f->piece, static_cast<LONG>(f->data.size() - f->pos)});
    std::memcpy(buffer, f->data.data() + f->pos, static_cast<std::size_t>(n));
    f->pos += static_cast<std::size_t>(n);
    *pcb = n;
    return 0;
  }
};

// Takes at most `piece` bytes a call; fails with `failOnCall` on that call.
struct Collector {
  std::string data;
  LONG piece = 100;
  int calls = 0;
  // Counted from zero; -1 matches no call.
  int failOnCall = -1;

  static DWORD Fn(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
    auto* c = reinterpret_cast<Collector*>(cookie);
    // The failing call is counted too but takes no bytes.
    if (c->calls++ == c->failOnCall) return 7;
    // Taking less than was offered is no error; the sender has to offer the rest again.
    LONG n = std::min(cb, c->piece);
    c->data.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    *pcb = n;
    return 0;
  }
};

// 76 bytes long, with \par at offset 64; the budget tests use these two places.
const std::string kNote = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Hello {\\b bold}\\par second}";

TEST_F(Stream, InNeverReadsPastTheBudget) {
  // A second stream follows directly, as when several lie in one file; reading into it would spoil
  // the next reader's position.
  Feeder feeder{kNote + "{\\rtf1 GARBAGE THAT IS NOT OURS}"};
  feeder.storedLength = kNote.size();
  QTextDocument doc;
  QTextCursor c(&doc);
  rtf::StreamInResult r = rtf::StreamIn(c, rtf::kStreamRtf, reinterpret_cast<DWORD_PTR>(&feeder),
                                        &Feeder::Fn, static_cast<std::int64_t>(kNote.size()));
  EXPECT_EQ(r.status, rtf::ReadStatus::Ok);
  EXPECT_FALSE(feeder.askedPastStoredLength);
  EXPECT_LE(feeder.pos, kNote.size());
  EXPECT_EQ(doc.toPlainText(), "Hello bold\nsecond");
  EXPECT_EQ(r.bytesRead, static_cast<std::int64_t>(kNote.size()));
}

TEST_F(Stream, InWithAShortBudgetKeepsWhatItRead) {
  // Cuts the stream at 64 bytes, before the paragraph break and the closing brace. After nine
  // pieces of 7 only one byte of budget is left, so the last request must shrink to 1.
  const std::int64_t budget = static_cast<std::int64_t>(kNote.find("\\par"));
  Feeder feeder{kNote};
  feeder.storedLength = static_cast<std::size_t>(budget);
  QTextDocument doc;
  QTextCursor c(&doc);
  rtf::StreamInResult r = rtf::StreamIn(c, rtf::kStreamRtf, reinterpret_cast<DWORD_PTR>(&feeder),
                                        &Feeder::Fn, budget);
  EXPECT_FALSE(feeder.askedPastStoredLength);
  EXPECT_EQ(r.status, rtf::ReadStatus::Truncated);
  EXPECT_EQ(feeder.pos, static_cast<std::size_t>(budget));
  EXPECT_EQ(doc.toPlainText(), "Hello bold");
}

TEST_F(Stream, InSelectionInsertsAtTheCaret) {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText("Subject: ");
  Feeder feeder{"{\\rtf1 {\\i Lunch}\\par}"};
  rtf::StreamInResult r =
      rtf::StreamIn(c, rtf::kStreamRtf | rtf::kStreamSelection, reinterpret_cast<DWORD_PTR>(&feeder),
                    &Feeder::Fn);
  EXPECT_EQ(r.status, rtf::ReadStatus::Ok);
  // The stream ends its paragraph, so the caret's paragraph is split after the text.
  EXPECT_EQ(doc.toPlainText(), "Subject: Lunch\n");
  // Five letters and the paragraph break.
  EXPECT_EQ(r.characters, 6);
  // A cursor reports the format of the character before it. "Subject: " fills positions 0 to 8, so
  // 10 stands just after the L.
  c.setPosition(10);
  EXPECT_TRUE(c.charFormat().fontItalic());
}

TEST_F(Stream, InCallbackErrorStopsWithItsCode) {
  Feeder feeder{kNote};
  // The very first call fails, and its code must come back unchanged in `error`.
  feeder.failWith = 42;
  QTextDocument doc;
  QTextCursor c(&doc);
  rtf::StreamInResult r = rtf::StreamIn(c, rtf::kStreamRtf, reinterpret_cast<DWORD_PTR>(&feeder),
                                        &Feeder::Fn);
  EXPECT_EQ(r.error, 42u);
  EXPECT_EQ(r.status, rtf::ReadStatus::SourceFailed);
}

TEST_F(Stream, OutDeliversTheWriterOutputInPieces) {
  QTextDocument doc;
  QTextCursor c(&doc);
  for (int i = 0; i < 200; ++i) c.insertText(QStringLiteral("line %1 with some text\n").arg(i));
  Collector out;
  rtf::StreamOutResult r = rtf::StreamOut(c, rtf::kStreamRtf, reinterpret_cast<DWORD_PTR>(&out), &Collector::Fn);
  EXPECT_EQ(r.error, 0u);
  EXPECT_EQ(out.data, rtf::WriteRtf(doc).toStdString());
  EXPECT_EQ(r.bytesWritten, static_cast<std::int64_t>(out.data.size()));
  // The lines alone hold about 4500 characters, so at 100 bytes a call there are at least 45
  // calls.
  EXPECT_GT(out.calls, 10);

  Collector failing;
  // Calls 0 and 1 take 100 bytes each and the third fails, hence 3 calls and 200 bytes: only
  // accepted bytes count as written.
  failing.failOnCall = 2;
  r = rtf::StreamOut(c, rtf::kStreamRtf, reinterpret_cast<DWORD_PTR>(&failing), &Collector::Fn);
  EXPECT_EQ(r.error, 7u);
  EXPECT_EQ(failing.calls, 3);
  EXPECT_EQ(r.bytesWritten, 200);
}

TEST_F(Stream, OutSelectionReadsBackAsTheSelection) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText("first paragraph");
  c.insertBlock();
  c.insertText("second ");
  c.insertText("bold", bold);
  c.insertText(" tail");
  // Selects from after "first " to the end of "bold", positions 6 to 27, so both ends fall inside
  // a paragraph.
  c.setPosition(6);
  c.setPosition(doc.toPlainText().indexOf("bold") + 4, QTextCursor::KeepAnchor);
  Collector out;
  rtf::StreamOut(c, rtf::kStreamRtf | rtf::kStreamSelection, reinterpret_cast<DWORD_PTR>(&out), &Collector::Fn);

  QTextDocument copy;
  QTextCursor cc(&copy);
  Feeder feeder{out.data};
  rtf::StreamIn(cc, rtf::kStreamRtf, reinterpret_cast<DWORD_PTR>(&feeder), &Feeder::Fn);
  EXPECT_EQ(copy.toPlainText(), "paragraph\nsecond bold");
  cc.setPosition(copy.toPlainText().indexOf("bold") + 1);
  EXPECT_GE(cc.charFormat().fontWeight(), QFont::DemiBold);

  Collector text;
  rtf::StreamOut(c, rtf::kStreamText | rtf::kStreamSelection, reinterpret_cast<DWORD_PTR>(&text), &Collector::Fn);
  // As text, the paragraph break goes out as CR LF.
  EXPECT_EQ(text.data, "paragraph\r\nsecond bold");
}

TEST_F(Stream, TextInAndOutInTheCodePage) {
  rtf::StreamOptions options;
  options.textCodePage = 932;
  // Two double-byte characters in Shift-JIS. The second ends in 0x7b, which alone would be an
  // opening brace, so bytes must be decoded in pairs and not looked at singly.
  Feeder feeder{"\x93\xfa\x96\x7b\r\nline"};
  QTextDocument doc;
  QTextCursor c(&doc);
  rtf::StreamIn(c, rtf::kStreamText, reinterpret_cast<DWORD_PTR>(&feeder), &Feeder::Fn,
                rtf::ByteSource::kUnlimited, options);
  EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("日本\nline"));
  Collector out;
  rtf::StreamOut(c, rtf::kStreamText, reinterpret_cast<DWORD_PTR>(&out), &Collector::Fn, options);
  // The line break became a paragraph on the way in and must return as the same CR LF.
  EXPECT_EQ(out.data, feeder.data);
}

}  // namespace
