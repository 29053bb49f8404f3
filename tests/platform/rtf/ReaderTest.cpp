// Reading RTF as word processors write it: tables and destinations to skip, nested groups,
// escapes, Unicode with fallback text, and the code pages of fonts.
#include "tests/platform/rtf/GuiApp.h"

#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Base fixture for the plain tests and for both parameterised fixtures below, which inherit its
// SetUp and so get the application too.
class Reader : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

// Returns the format of the first character of the word's first occurrence. A cursor reports the
// format of the character before it, hence pos + 1. If the word is missing, the expectation fails
// but the test goes on with the format at the document's start, so later failures may follow from
// that one.
QTextCharFormat FormatAt(QTextDocument& doc, const QString& word) {
  int pos = doc.toRawText().indexOf(word);
  EXPECT_GE(pos, 0) << word.toStdString();
  QTextCursor c(&doc);
  c.setPosition(pos + 1);
  return c.charFormat();
}

// In the shape a common word processor saves: font table with character sets, colour table,
// style sheet and document information to skip, generator, nested groups, escapes.
const char kWordProcessorFixture[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}"
    "{\\f2\\fnil\\fcharset128{\\*\\panose 02020609040205080304}\\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\stylesheet{ Normal;}{\\s1\\b heading 1;}}\r\n"
    "{\\info{\\title Secret title}{\\author Someone}{\\creatim\\yr2024\\mo1\\dy2}}\r\n"
    "{\\*\\generator Some Writer 10.0;}\\viewkind4\\uc1\r\n"
    "\\pard\\qc\\b\\f0\\fs28 Title\\b0\\par\r\n"
    "\\pard\\li720\\ri360\\fi-360\\tx1440\\tqr\\tx5000 Caf\\'e9 {\\i nested {\\ul deep}} back\\tab x\\line next\\par\r\n"
    "\\cf1 red \\cf0 auto \\u8364? euro {\\*\\unknownthing skip me}{\\unknownword kept} "
    "{\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\fldrslt link}} "
    "\\f2\\'93\\'fa\\'96\\'7b\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360 item one\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}item two\\par\r\n"
    "\\pard\\plain last\\par\r\n"
    "}\r\n";

TEST_F(Reader, WordProcessorFileKeepsItsFormats) {
  QTextDocument doc;
  rtf::ReadResult r = rtf::ReadRtf(doc, kWordProcessorFixture);
  ASSERT_EQ(r.status, rtf::ReadStatus::Ok);
  // Six \par words in the body give six blocks: the last one ends "last" without opening an empty
  // seventh.
  ASSERT_EQ(doc.blockCount(), 6);
  QTextBlock b = doc.begin();
  EXPECT_EQ(b.text(), "Title");
  EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_GE(FormatAt(doc, "Title").fontWeight(), QFont::DemiBold);
  // \fs counts half points, so \fs28 is 14 points.
  EXPECT_DOUBLE_EQ(FormatAt(doc, "Title").fontPointSize(), 14);
  EXPECT_EQ(FormatAt(doc, "Title").fontFamilies().toStringList(), QStringList{"Arial"});

  b = b.next();
  // \line stays inside the paragraph as U+2028, which is why "next" belongs to this block and not
  // to a new one.
  EXPECT_EQ(b.text(), QString::fromUtf8("Café nested deep back\tx") + QChar(0x2028) + "next");
  // RTF lengths are twips, 1440 to the inch, and the document uses 96 pixels to the inch, so 15
  // twips make one pixel: 720 gives 48, 360 gives 24 and -360 gives -24.
  EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), 48);
  EXPECT_DOUBLE_EQ(b.blockFormat().rightMargin(), 24);
  EXPECT_DOUBLE_EQ(b.blockFormat().textIndent(), -24);
  ASSERT_EQ(b.blockFormat().tabPositions().size(), 2);
  // \tqr applies to the \tx that follows it, so the stop at 5000 is right-aligned and the earlier
  // one is not.
  EXPECT_EQ(b.blockFormat().tabPositions()[1].type, QTextOption::RightTab);
  // The inner group inherits italic and adds underline; closing the groups must restore the outer
  // state, which "nested" and "back" check from either side.
  EXPECT_TRUE(FormatAt(doc, "nested").fontItalic());
  EXPECT_FALSE(FormatAt(doc, "nested").fontUnderline());
  EXPECT_TRUE(FormatAt(doc, "deep").fontItalic());
  EXPECT_TRUE(FormatAt(doc, "deep").fontUnderline());
  EXPECT_FALSE(FormatAt(doc, "back").fontItalic());
  EXPECT_FALSE(FormatAt(doc, "Caf").fontWeight() >= QFont::DemiBold);

  b = b.next();
  EXPECT_EQ(b.text(), QString::fromUtf8("red auto € euro kept link 日本"));
  // The colour table starts with an empty entry, so index 1 is red, while \cf0 selects that empty
  // entry and is recorded as the automatic colour.
  EXPECT_EQ(FormatAt(doc, "red").foreground().color(), QColor(Qt::red));
  EXPECT_TRUE(FormatAt(doc, "auto").boolProperty(rtf::kPropAutoColor));
  QTextCharFormat japanese = FormatAt(doc, QString::fromUtf8("日本"));
  // The font's name is itself written as Shift-JIS escapes, so it must be decoded with the font's
  // own character set, and the \panose group in front of it must not leak into the name.
  EXPECT_EQ(japanese.fontFamilies().toStringList(), QStringList{QString::fromUtf8("ＭＳ 明朝")});
  EXPECT_EQ(japanese.intProperty(rtf::kPropCharset), 128);

  b = b.next();
  EXPECT_EQ(b.text(), "item one");
  ASSERT_NE(b.textList(), nullptr);
  EXPECT_EQ(b.next().text(), "item two");
  // The second item carries just \pntext and no \pn group, yet it must join the same list object.
  // The list lasts until \pard, which is why "last" has none.
  EXPECT_EQ(b.next().textList(), b.textList());
  b = b.next().next();
  EXPECT_EQ(b.text(), "last");
  EXPECT_EQ(b.textList(), nullptr);
  EXPECT_DOUBLE_EQ(FormatAt(doc, "last").fontPointSize(), 12);  // \plain
  EXPECT_FALSE(doc.toRawText().contains("Secret"));
  EXPECT_FALSE(doc.toRawText().contains("Normal"));
  EXPECT_FALSE(doc.toRawText().contains("HYPERLINK"));
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct TextCase {
  const char* name;
  const char* rtf;
  const char* utf8;  // the document's raw text: paragraphs separated by U+2029
  rtf::ReadStatus status;
};

// Reader already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ReaderText : public Reader, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReaderText, ReadsTheText) {
  const TextCase& t = GetParam();
  QTextDocument doc;
  rtf::ReadResult r = rtf::ReadRtf(doc, t.rtf);
  EXPECT_EQ(r.status, t.status);
  const QString raw = doc.toRawText();
  EXPECT_EQ(raw.toStdString(), QString::fromUtf8(t.utf8).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderText,
    ::testing::Values(
        TextCase{"Escapes", "{\\rtf1 a\\\\b\\{c\\}d\\~e\\-f\\_g}", "a\\b{c}d\u00A0e\u00ADf\u2011g", rtf::ReadStatus::Ok},
        TextCase{"SymbolWords", "{\\rtf1\\lquote x\\rquote\\ldblquote y\\rdblquote\\emdash\\endash\\bullet}",
                 "\u2018x\u2019\u201Cy\u201D\u2014\u2013\u2022", rtf::ReadStatus::Ok},
        TextCase{"UnicodeSkipsFallback", "{\\rtf1\\uc2\\u8364\\'80\\'80 x\\uc0\\u8364 y}", "\u20AC x\u20ACy", rtf::ReadStatus::Ok},
        TextCase{"UnicodeNegativeAndPair", "{\\rtf1\\u-10179?\\u-8704?!}", "\U0001F600!", rtf::ReadStatus::Ok},
        TextCase{"SkipEndsAtGroup", "{\\rtf1\\uc3\\u233{a}b}", "\u00E9ab", rtf::ReadStatus::Ok},
        TextCase{"CyrillicCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "\u041F\u0440\u0438", rtf::ReadStatus::Ok},
        TextCase{"FontCharsetWins", "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 X;}}\\f0\\'cf}", "\u041F", rtf::ReadStatus::Ok},
        TextCase{"RawShiftJisTrailIsNotAnEscape",
                 "{\\rtf1{\\fonttbl{\\f0\\fcharset128 X;}}\\f0 \x83\x5c\x83\x41}", "\u30BD\u30A2", rtf::ReadStatus::Ok},
        TextCase{"PictureDataSkipped",
                 "{\\rtf1 a{\\pict\\wmetafile8 0123456789abcdef0123456789ABCDEF{\\*\\blipuid 00ff}\\bin2 }}\r\n0123}b}", "ab",
                 rtf::ReadStatus::Ok},
        TextCase{"BinarySkipped", "{\\rtf1 a{\\*\\blob\\bin5 }}{x}}b}", "ab", rtf::ReadStatus::Ok},
        TextCase{"UnknownWordKeepsText", "{\\rtf1 a{\\zzunknown b}c}", "abc", rtf::ReadStatus::Ok},
        TextCase{"StarredUnknownSkipped", "{\\rtf1 a{\\*\\zzunknown b{c}}d}", "ad", rtf::ReadStatus::Ok},
        TextCase{"ParagraphsAndLines", "{\\rtf1 a\\par b\\line c\\par\\par}", "a\u2029b\u2028c\u2029", rtf::ReadStatus::Ok},
        TextCase{"NewlinesIgnored", "{\\rtf1 a\r\nb\\\r\nc}", "ab\u2029c", rtf::ReadStatus::Ok},
        TextCase{"Truncated", "{\\rtf1 abc{\\b de", "abcde", rtf::ReadStatus::Truncated},
        TextCase{"StopsAtOuterBrace", "{\\rtf1 abc}trailing garbage", "abc", rtf::ReadStatus::Ok},
        TextCase{"NotRtfIsPlainText", "just text\r\nsecond", "just text\u2029second", rtf::ReadStatus::NotRtf},
        TextCase{"Empty", "", "", rtf::ReadStatus::Ok},
        TextCase{"NestedCellsAreCells", "{\\rtf1 a\\nestcell b\\nestcell\\cell}", "a\tb\t\t", rtf::ReadStatus::Ok},
        TextCase{"ColumnBreakIsALineBreak", "{\\rtf1 a\\column b}", "a\u2028b", rtf::ReadStatus::Ok},
        TextCase{"MalformedHexEscapeIsDropped", "{\\rtf1 a\\'zzb\\'4}", "azzb", rtf::ReadStatus::Ok},
        TextCase{"UprReadsItsUnicodePart", "{\\rtf1 x{\\upr{ansi}{\\*\\ud{\\u948?}}}y}", "x\u03B4y", rtf::ReadStatus::Ok}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Replaces the middle of a paragraph with one ended paragraph and one open fragment. The ended one
// takes the stream's centring; the fragment merges with the leftover "z" and keeps the document's
// right alignment, although \qc was still in force for it.
TEST_F(Reader, SelectionInsertKeepsTheSplitParagraphsFormat) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.setBlockFormat(right);
  c.insertText("xyz");
  c.setPosition(1);
  c.setPosition(2, QTextCursor::KeepAnchor);  // "y" selected
  rtf::ReadResult r = rtf::ReadRtfAt(c, "{\\rtf1\\pard\\qc A\\par B}");
  EXPECT_EQ(r.status, rtf::ReadStatus::Ok);
  ASSERT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.begin().text(), "xA");
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(doc.begin().next().text(), "Bz");
  EXPECT_EQ(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // "x", "A", the paragraph separator and "B" come before the cursor, which makes 4.
  EXPECT_EQ(c.position(), 4);  // after the inserted text
  // One undo step takes it all back.
  doc.undo();
  EXPECT_EQ(doc.toPlainText(), "xyz");
}

// A last paragraph that no \par closes still takes the formats set for it.
struct LastParagraphCase {
  const char* name;
  const char* rtf;
  Qt::Alignment alignment;
  // Whole pixels, compared after truncating the margin: \li1440 is one inch, so 96.
  int leftPixels;
  int tabs;
};

class ReaderLastParagraph : public Reader, public ::testing::WithParamInterface<LastParagraphCase> {};

// The read status is left out on purpose of the checks, since one row is cut off before its
// closing brace and must still keep its centring.
TEST_P(ReaderLastParagraph, KeepsItsParagraphFormat) {
  const LastParagraphCase& t = GetParam();
  QTextDocument doc;
  rtf::ReadRtf(doc, t.rtf);
  QTextBlockFormat f = doc.lastBlock().blockFormat();
  EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, t.alignment);
  EXPECT_EQ(static_cast<int>(f.leftMargin()), t.leftPixels);
  EXPECT_EQ(static_cast<int>(f.tabPositions().size()), t.tabs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderLastParagraph,
    ::testing::Values(
        LastParagraphCase{"Centred", "{\\rtf1\\ansi\\qc centred}", Qt::AlignHCenter, 0, 0},
        LastParagraphCase{"RightAfterAnEndedOne", "{\\rtf1 a\\par\\pard\\qr b}", Qt::AlignRight, 0, 0},
        LastParagraphCase{"IndentAndTabs", "{\\rtf1\\li1440\\tx720\\tx2880 x\\tab y}", Qt::AlignLeft, 96, 2},
        LastParagraphCase{"TruncatedStream", "{\\rtf1\\qc cut", Qt::AlignHCenter, 0, 0}),
    [](const ::testing::TestParamInfo<LastParagraphCase>& info) { return std::string(info.param.name); });

// When inserting at a cursor, a final \par does split the paragraph, unlike in a whole-document
// read, where it adds no empty block. The bullet and margin belong to "AAA" and must not spread to
// the existing "xyz".
TEST_F(Reader, PastedStreamKeepsItsFinalParagraphBreak) {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText("xyz");
  c.setPosition(0);
  rtf::ReadResult r = rtf::ReadRtfAt(
      c, "{\\rtf1{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\bullet}}\\li720 AAA\\par}");
  EXPECT_EQ(r.status, rtf::ReadStatus::Ok);
  ASSERT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.begin().text(), "AAA");
  EXPECT_NE(doc.begin().textList(), nullptr);
  EXPECT_EQ(static_cast<int>(doc.begin().blockFormat().leftMargin()), 48);
  EXPECT_EQ(doc.begin().next().text(), "xyz");
  EXPECT_EQ(doc.begin().next().textList(), nullptr);
  // Three letters and the new separator, so the cursor stands at the start of "xyz".
  EXPECT_EQ(c.position(), 4);
}

}  // namespace
