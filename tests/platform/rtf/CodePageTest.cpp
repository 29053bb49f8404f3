// Text in UTF-8 and in Shift-JIS survives plain text and RTF round trips.
#include "tests/platform/rtf/GuiApp.h"

#include "platform/rtf/CodePage.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <iconv.h>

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

// Every byte sequence the encoder gives must be one the page defines, as another program's
// converter reads it, and read back as the character written.
class EncodeTable : public CodePages, public ::testing::WithParamInterface<int> {};

TEST_P(EncodeTable, HoldsOnlyDefinedBytes) {
  const int number = GetParam();
  const rtf::CodePage* page = rtf::CodePage::Get(number);
  ASSERT_EQ(page->Number(), number);
  const std::string name = number == 949 ? "UHC" : number == 950 ? "BIG5" : number == 936 ? "GBK"
                           : "CP" + std::to_string(number);
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  int wrong = 0;
  for (int ch = 0x80; ch < 0x10000; ++ch) {
    if (ch >= 0xD800 && ch < 0xE000) continue;
    std::string bytes;
    if (!page->Encode(static_cast<char16_t>(ch), bytes)) continue;
    ++checked;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t out[4] = {};
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Stateful pages (Hebrew combines letters with points) give the last character on a flush.
    if (rc != static_cast<std::size_t>(-1)) iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2 || out[0] != ch) {
      if (++wrong <= 3) ADD_FAILURE() << "U+" << std::hex << ch << " written as undefined bytes";
    }
  }
  iconv_close(cd);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, 60);
}

INSTANTIATE_TEST_SUITE_P(Pages, EncodeTable, ::testing::Values(1253, 1255, 1257, 874, 949, 932, 936, 950));

TEST_F(CodePages, CharactersAPageLacksAreWrittenAsUnicode) {
  // U+00AA has byte 0xAA in western pages; the Greek page leaves that byte undefined.
  QTextDocument doc;
  rtf::ReadRtf(doc, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Greek;}}\\f0 \\'e1\\u170?}");
  ASSERT_EQ(doc.toPlainText(), QString::fromUtf8("\u03B1\u00AA"));
  const std::string out = rtf::WriteRtf(doc).toStdString();
  EXPECT_NE(out.find("\\'e1\\u170?"), std::string::npos) << out;
  EXPECT_EQ(out.find("\\'aa"), std::string::npos) << out;
}

// Text other readers would read as something else is written as Unicode: every character of a
// symbol font (whose bytes they take for the symbols at U+F020 on), and the euro sign in Johab,
// which their Johab tables lack. It reads back as the same text.
TEST_F(CodePages, SymbolFontTextAndTheJohabEuroAreWrittenAsUnicode) {
  QTextDocument doc;
  rtf::ReadRtf(doc, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset130 Batang;}}"
                    "\\f0 ab\\{\\f1 x\\u8364?}");
  ASSERT_EQ(doc.toPlainText(), QString::fromUtf8("ab{x\u20AC"));
  const std::string out = rtf::WriteRtf(doc).toStdString();
  EXPECT_NE(out.find("\\u97?\\u98?\\u123?"), std::string::npos) << out;
  EXPECT_NE(out.find("x\\u8364?"), std::string::npos) << out;
  EXPECT_NE(out.find("\\fcharset2 Symbol;"), std::string::npos) << out;  // the font table keeps its name as it is
  QTextDocument again;
  rtf::ReadRtf(again, QByteArray::fromStdString(out));
  EXPECT_EQ(again.toPlainText(), doc.toPlainText());
}

// A font without a character set is in the document's code page, and is written back naming it.
struct CharsetCase {
  const char* name;
  const char* rtf;
  const char* written;
};

class FontCharset : public CodePages, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(FontCharset, IsWrittenAsItWasRead) {
  QTextDocument doc;
  rtf::ReadRtf(doc, GetParam().rtf);
  const std::string out = rtf::WriteRtf(doc).toStdString();
  EXPECT_NE(out.find(GetParam().written), std::string::npos) << out;
  EXPECT_EQ(out.find("\\fcharset1 "), std::string::npos) << out;
  // And reads back as the same text.
  QTextDocument again;
  rtf::ReadRtf(again, QByteArray::fromStdString(out));
  EXPECT_EQ(again.toPlainText(), doc.toPlainText());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontCharset,
    ::testing::Values(
        CharsetCase{"Western", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9}", "\\fcharset0 Arial;"},
        CharsetCase{"Cyrillic", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'cf}", "\\fcharset204 Arial;"}),
    [](const ::testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

}  // namespace
