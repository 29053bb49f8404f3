// Text in UTF-8 and in Shift-JIS survives plain text and RTF round trips.
#include "tests/platform/rtf/GuiApp.h"

#include "platform/rtf/CodePage.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <gtest/gtest.h>

namespace {

class CodePages : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

const QString kJapanese = QString::fromUtf8("予定：会議ソ表\\ｱｲｳ ABC");

TEST_F(CodePages, ShiftJisTableConvertsBothWays) {
  const rtf::CodePage* sjis = rtf::CodePage::Get(rtf::kCodePageShiftJis);
  ASSERT_EQ(sjis->Number(), 932);
  EXPECT_TRUE(sjis->IsDoubleByte());
  EXPECT_TRUE(sjis->IsLeadByte(0x83));
  EXPECT_FALSE(sjis->IsLeadByte(0xB1));  // half-width katakana is one byte
  std::string bytes = rtf::EncodeText(kJapanese, 932);
  // ソ ends in 0x5C, the byte of a backslash: it must stay part of its character.
  EXPECT_NE(bytes.find("\x83\x5c"), std::string::npos);
  EXPECT_EQ(rtf::DecodeBytes(bytes.data(), bytes.size(), 932), kJapanese);
  // A lone lead byte at the end is one replacement character, not a read past the end.
  EXPECT_EQ(rtf::DecodeBytes("a\x83", 2, 932), QString::fromUtf8("a\uFFFD"));
  // Characters outside the page become '?'.
  EXPECT_EQ(rtf::EncodeText(QString::fromUtf8("a€😀"), 932), "a??");
}

TEST_F(CodePages, UnknownCodePageFallsBackToWestern) {
  EXPECT_EQ(rtf::CodePage::Get(12345)->Number(), 1252);
  EXPECT_EQ(rtf::CodePageForCharset(128, 1252), 932);
  EXPECT_EQ(rtf::CodePageForCharset(1, 1251), 1251);
  EXPECT_EQ(rtf::CodePageForCharset(0, 932), 1252);
}

struct PlainCase {
  int codePage;
  QString text;
};

class PlainRoundTrip : public CodePages, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainRoundTrip, TextComesBackAsItWent) {
  const PlainCase& p = GetParam();
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText(p.text);
  std::string bytes = rtf::WritePlainText(doc, p.codePage);
  EXPECT_EQ(bytes.find('\n') == std::string::npos || bytes.find("\r\n") != std::string::npos, true);
  QTextDocument read;
  QTextCursor rc(&read);
  rtf::ByteSource source(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  rtf::ReadResult r = rtf::ReadPlainTextFrom(source, rc, true, p.codePage);
  EXPECT_EQ(r.status, rtf::ReadStatus::Ok);
  EXPECT_EQ(read.toPlainText(), doc.toPlainText());
  EXPECT_EQ(rtf::WritePlainText(read, p.codePage), bytes);
}

INSTANTIATE_TEST_SUITE_P(Pages, PlainRoundTrip,
                         ::testing::Values(PlainCase{65001, QString::fromUtf8("Grüße € 😀\n日本語\n\n\tend")},
                                           PlainCase{932, kJapanese + "\n" + kJapanese + "\n"},
                                           PlainCase{1252, QString::fromUtf8("Café ½ — “quoted”\nx")}));

TEST_F(CodePages, Utf8ByteOrderMarkIsNotText) {
  QTextDocument doc;
  QTextCursor c(&doc);
  rtf::ByteSource source(QByteArrayView("\xEF\xBB\xBFhello"));
  rtf::ReadPlainTextFrom(source, c, true, 65001);
  EXPECT_EQ(doc.toPlainText(), "hello");
}

TEST_F(CodePages, ShiftJisRtfRoundTripsThroughByteEscapes) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat mincho;
  mincho.setFontFamilies({QString::fromUtf8("ＭＳ 明朝")});
  mincho.setProperty(rtf::kPropCharset, 128);
  c.insertText(kJapanese, mincho);
  rtf::WriteOptions options;
  options.codePage = 932;
  QByteArray first = rtf::WriteRtf(doc, options);
  EXPECT_TRUE(first.startsWith("{\\rtf1\\ansi\\ansicpg932\\deff0"));
  EXPECT_TRUE(first.contains("\\'83\\'5c"));  // ソ, its trail byte escaped like any other
  EXPECT_FALSE(first.contains('?')) << first.toStdString();  // no \uN? fallbacks needed
  QTextDocument read;
  rtf::ReadRtf(read, first);
  EXPECT_EQ(read.toPlainText(), kJapanese);
  EXPECT_EQ(rtf::WriteRtf(read, options), first);
}

TEST_F(CodePages, Utf8OptionWritesUnicodeThatReadsBack) {
  QTextDocument doc;
  QTextCursor(&doc).insertText(QString::fromUtf8("Grüße 日本 😀"));
  rtf::WriteOptions options;
  options.codePage = 65001;
  QByteArray out = rtf::WriteRtf(doc, options);
  EXPECT_TRUE(out.contains("\\ansicpg1252"));
  EXPECT_TRUE(out.contains("Gr\\u252?\\u223?e"));
  QTextDocument read;
  rtf::ReadRtf(read, out);
  EXPECT_EQ(read.toPlainText(), doc.toPlainText());
}

}  // namespace
