// A document using every character and paragraph format is written, read back and written
// again: the two streams are byte-identical and the formats are those that went in.
#include "tests/platform/rtf/GuiApp.h"

#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Builds a base run format. The character set and the pitch and family bits travel as custom
// properties beside Qt's own family name, because QTextCharFormat has no field for a character
// set.
QTextCharFormat Face(const QString& name, int charset, int pitchAndFamily, qreal points = 10) {
  QTextCharFormat f;
  f.setFontFamilies({name});
  f.setProperty(rtf::kPropCharset, charset);
  f.setProperty(rtf::kPropPitchAndFamily, pitchAndFamily);
  f.setFontPointSize(points);
  return f;
}

// Every format the codec carries, each on its own run or paragraph.
void BuildEveryFormat(QTextDocument& doc) {
  // Expects an empty document, since the tests walk its blocks from the beginning. The inserted
  // words double as search keys for FormatAt, so a new run must not contain one of them ahead of
  // the run it names.
  QTextCursor c(&doc);
  const QTextCharFormat arial = Face("Arial", 0, rtf::kFamilySwiss | rtf::kPitchVariable);
  QTextCharFormat f = arial;
  c.insertText("plain ", f);
  // Bold is not reset before italic is added, so the third run carries both. Elsewhere f = arial
  // starts afresh to keep one format from hiding the loss of another.
  f.setFontWeight(QFont::Bold);
  c.insertText("bold ", f);
  f.setFontItalic(true);
  c.insertText("bold italic ", f);
  f = arial;
  f.setFontUnderline(true);
  c.insertText("underline ", f);
  f = arial;
  f.setFontStrikeOut(true);
  c.insertText("strike ", f);
  f = arial;
  f.setProperty(rtf::kPropProtected, true);
  c.insertText("protected ", f);
  f = arial;
  // A half-point size on purpose: 23.5 points is 47 half points, so rounding to whole points would
  // show.
  f.setFontPointSize(23.5);
  c.insertText("big ", f);
  f = arial;
  f.setForeground(QColor(0x12, 0x34, 0x56));
  c.insertText("coloured ", f);
  f = arial;
  f.setProperty(rtf::kPropAutoColor, true);
  c.insertText("auto ", f);
  f = arial;
  f.setProperty(rtf::kPropOffset, 60);
  c.insertText("raised ", f);
  // Overwrites the offset set just before, so no reset is needed; a negative value lowers the
  // text.
  f.setProperty(rtf::kPropOffset, -40);
  c.insertText("lowered ", f);
  f = arial;
  f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  c.insertText("sup", f);
  f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  c.insertText("sub", f);
  c.insertText(" roman ", Face("Times New Roman", 0, rtf::kFamilyRoman | rtf::kPitchVariable, 12));
  c.insertText(QString::fromUtf8("日本語テキスト"),
               Face(QString::fromUtf8("ＭＳ 明朝"), 128, rtf::kFamilyModern | rtf::kPitchFixed));
  c.insertText(QString::fromUtf8(" Ωμέγα"), Face("Greek Face", 161, rtf::kFamilyDecorative));
  // Mixes what the writer has to treat differently: code page characters, RTF's own special
  // characters, a tab, a line separator, a no-break space and a character outside the 16-bit
  // range.
  c.insertText(QString::fromUtf8(" é € \\ { } \t tab") + QChar(0x2028) + QString::fromUtf8("line ") +
                   QChar(0x00A0) + QString::fromUtf8(" 😀 end"),
               arial);

  QTextBlockFormat b;
  b.setAlignment(Qt::AlignRight);
  b.setLeftMargin(48);
  b.setRightMargin(24);
  b.setTextIndent(-24);
  c.insertBlock(b, arial);
  c.insertText("right aligned, indented", arial);
  // A fresh format drops the margins and indent of the previous paragraph, which would otherwise
  // carry over.
  b = QTextBlockFormat();
  b.setAlignment(Qt::AlignHCenter);
  QList<QTextOption::Tab> tabs;
  // Fills the list to the limit, 24 pixels apart, cycling through left, right, centre and
  // delimiter stops by the enum values 0 to 3. The delimiter stops alone get a character.
  for (int i = 0; i < rtf::kMaxTabStops; ++i)
    tabs.append(QTextOption::Tab(24.0 * (i + 1), static_cast<QTextOption::TabType>(i % 4),
                                 i % 4 == 3 ? QChar('.') : QChar()));
  b.setTabPositions(tabs);
  c.insertBlock(b, arial);
  c.insertText("centred\twith\ttabs", arial);
  b = QTextBlockFormat();
  b.setAlignment(Qt::AlignJustify);
  c.insertBlock(b, arial);
  c.insertText("justified", arial);
  c.insertBlock(QTextBlockFormat(), Face("Arial", 0, rtf::kFamilySwiss | rtf::kPitchVariable, 30));
  // an empty paragraph with its own size
  b = QTextBlockFormat();
  b.setLeftMargin(24);
  c.insertBlock(b, arial);
  c.insertText("first bullet", arial);
  QTextListFormat list;
  list.setStyle(QTextListFormat::ListDisc);
  // Turns the current paragraph into the first item. The insertBlock() without arguments then
  // copies the block format with its list membership, while the later call with a fresh format
  // leaves the list.
  c.createList(list);
  c.insertBlock();
  c.insertText("second bullet", arial);
  c.insertBlock(QTextBlockFormat(), arial);
  c.insertText("after the list", arial);
}

// Looks up the first match, so "bold " finds the bold run ahead of the "bold italic" one. The
// cursor needs a non-const document, but it is used here just to read; pos + 1 is there because a
// cursor reports the format of the character before it.
QTextCharFormat FormatAt(const QTextDocument& doc, const QString& word) {
  int pos = doc.toRawText().indexOf(word);
  EXPECT_GE(pos, 0) << word.toStdString();
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(pos + 1);
  return c.charFormat();
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

// Compares two writes, not a write with a stored file. A format that the writer dropped would be
// missing from both streams and go unnoticed here, which is why the next test inspects the formats
// themselves.
TEST_F(RoundTrip, EveryFormatWriteReadWriteIsByteIdentical) {
  QTextDocument original;
  BuildEveryFormat(original);
  const QByteArray first = rtf::WriteRtf(original);
  QTextDocument read;
  rtf::ReadResult r = rtf::ReadRtf(read, first);
  ASSERT_EQ(r.status, rtf::ReadStatus::Ok);
  EXPECT_EQ(r.bytesRead, first.size() - 2);  // reading stops at the closing brace
  const QByteArray second = rtf::WriteRtf(read);
  // Compared as std::string so that a failure prints readable text.
  EXPECT_EQ(first.toStdString(), second.toStdString());
  EXPECT_EQ(read.toRawText(), original.toRawText());
  EXPECT_EQ(read.blockCount(), original.blockCount());
}

TEST_F(RoundTrip, FormatsComeBackAsTheyWent) {
  QTextDocument original;
  BuildEveryFormat(original);
  QTextDocument doc;
  rtf::ReadRtf(doc, rtf::WriteRtf(original));

  EXPECT_FALSE(FormatAt(doc, "plain").fontWeight() >= QFont::DemiBold);
  // The trailing space is part of the run's text. The weight is tested against a threshold, so the
  // check does not depend on one exact bold value.
  EXPECT_GE(FormatAt(doc, "bold ").fontWeight(), QFont::DemiBold);
  EXPECT_TRUE(FormatAt(doc, "bold italic").fontItalic());
  EXPECT_TRUE(FormatAt(doc, "underline").fontUnderline());
  EXPECT_TRUE(FormatAt(doc, "strike").fontStrikeOut());
  EXPECT_TRUE(FormatAt(doc, "protected").boolProperty(rtf::kPropProtected));
  EXPECT_FALSE(FormatAt(doc, "plain").boolProperty(rtf::kPropProtected));
  EXPECT_DOUBLE_EQ(FormatAt(doc, "big").fontPointSize(), 23.5);
  EXPECT_EQ(FormatAt(doc, "coloured").foreground().color(), QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(FormatAt(doc, "auto").boolProperty(rtf::kPropAutoColor));
  EXPECT_FALSE(FormatAt(doc, "coloured").boolProperty(rtf::kPropAutoColor));
  EXPECT_EQ(FormatAt(doc, "raised").intProperty(rtf::kPropOffset), 60);
  EXPECT_EQ(FormatAt(doc, "lowered").intProperty(rtf::kPropOffset), -40);
  EXPECT_EQ(FormatAt(doc, "sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
  EXPECT_EQ(FormatAt(doc, "sub").verticalAlignment(), QTextCharFormat::AlignSubScript);
  QTextCharFormat roman = FormatAt(doc, "roman");
  EXPECT_EQ(roman.fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(roman.intProperty(rtf::kPropPitchAndFamily), rtf::kFamilyRoman | rtf::kPitchVariable);
  QTextCharFormat japanese = FormatAt(doc, QString::fromUtf8("日本語"));
  EXPECT_EQ(japanese.fontFamilies().toStringList(), QStringList{QString::fromUtf8("ＭＳ 明朝")});
  EXPECT_EQ(japanese.intProperty(rtf::kPropCharset), 128);

  // From here the blocks are visited in the order BuildEveryFormat adds them, so inserting a
  // paragraph there shifts every check below.
  QTextBlock block = doc.begin().next();
  EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_DOUBLE_EQ(block.blockFormat().leftMargin(), 48);
  EXPECT_DOUBLE_EQ(block.blockFormat().rightMargin(), 24);
  EXPECT_DOUBLE_EQ(block.blockFormat().textIndent(), -24);
  block = block.next();
  EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
  // Fatal, because the lines below index up to element 31 and would run outside a shorter list.
  ASSERT_EQ(tabs.size(), rtf::kMaxTabStops);
  EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
  EXPECT_EQ(tabs[2].type, QTextOption::CenterTab);
  EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
  EXPECT_DOUBLE_EQ(tabs[31].position, 24.0 * 32);
  block = block.next();
  EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  block = block.next();
  EXPECT_TRUE(block.text().isEmpty());
  // With no text there is no run to hold the size, so it has to survive in the block's own
  // character format.
  EXPECT_DOUBLE_EQ(block.charFormat().fontPointSize(), 30);
  QTextBlock first = block.next();
  QTextBlock second = first.next();
  ASSERT_NE(first.textList(), nullptr);
  // Same object, not merely equal style: two separate one-item lists would fail.
  EXPECT_EQ(first.textList(), second.textList());
  EXPECT_EQ(second.text(), "second bullet");
  EXPECT_EQ(second.next().textList(), nullptr);
}

// The round-trip tests would accept any private notation that reader and writer agree on; this one
// pins the actual bytes.
TEST_F(RoundTrip, OutputIsStandardRtf) {
  QTextDocument doc;
  BuildEveryFormat(doc);
  const std::string out = rtf::WriteRtf(doc).toStdString();
  // rfind with start position 0 can match at index 0 and nowhere else, which makes it a prefix
  // test.
  EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}", 0), 0u)
      << out.substr(0, 120);
  // 0x12, 0x34 and 0x56 in decimal. The empty first entry stands for the automatic colour, and the
  // exact match shows that no other colour is in the table.
  EXPECT_NE(out.find("{\\colortbl ;\\red18\\green52\\blue86;}"), std::string::npos);
  EXPECT_NE(out.find("\\viewkind4\\uc1\\pard"), std::string::npos);
  EXPECT_NE(out.find("\\'e9"), std::string::npos);          // é in the western code page
  EXPECT_NE(out.find("\\'80"), std::string::npos);          // € likewise
  EXPECT_NE(out.find("\\'93\\'fa\\'96\\'7b"), std::string::npos);  // 日本 in Shift-JIS
  EXPECT_NE(out.find("\\u-10179?\\u-8704?"), std::string::npos);   // 😀 as a surrogate pair
  EXPECT_NE(out.find("\\\\ \\{ \\}"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 3), "}\r\n");
}

// The five texts make 1, 1, 2, 3 and 4 blocks. They target the end of the stream, where a
// paragraph break too many or too few would change the count.
TEST_F(RoundTrip, EmptyAndTrailingEmptyParagraphsKeepTheirCount) {
  for (const QString& text : {QString(), QString("a"), QString("a\n"), QString("\n\n"), QString("a\n\nb\n")}) {
    QTextDocument doc;
    // The temporary cursor edits doc directly, and insertText turns each newline into a new block.
    QTextCursor(&doc).insertText(text);
    QTextDocument read;
    rtf::ReadRtf(read, rtf::WriteRtf(doc));
    EXPECT_EQ(read.blockCount(), doc.blockCount()) << text.toStdString();
    EXPECT_EQ(read.toPlainText(), doc.toPlainText());
  }
}

}  // namespace
