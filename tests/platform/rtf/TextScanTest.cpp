// The text-only scan: the characters the reader would put into a document, breaks as the rich
// edit's find sees them, for sound and damaged streams alike; the screen on raw bytes before it.
#include "platform/rtf/CodePage.h"
#include "platform/rtf/LetterScreen.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/TextFind.h"
#include "tests/platform/rtf/GuiApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

QString DocumentText(const std::string& stream) {
  QTextDocument doc;
  rtf::ReadRtf(doc, QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())));
  QString text = doc.toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  text.remove(QChar::ObjectReplacementCharacter);
  text.remove(QChar(u'\0'));
  return text;
}

QString ScannedText(const std::string& stream) {
  QString text;
  rtf::ReadRtfText(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())), text);
  return text;
}

TEST(RtfTextScan, TheScanYieldsWhatTheDocumentHolds) {
  EnsureGuiApp();
  const char* streams[] = {
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 One \\b two\\b0\\par three\\line four\\tab x}",
      "{\\rtf1\\ansi caf\\'e9 \\u8364? {\\*\\unknown skipped} {\\pntext\\bullet\\tab}item\\par\\par}",
      "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS;}}\\f0 \\'82\\'a0 kana}",
      "plain\r\ntext\rwith breaks",
      "{\\rtf1 cut short {\\b inside a group\\par more",
      "{\\rtf1 hex\\'0dbreak and \\u0 nothing\\~space}",
      "{\\rtf1 a{\\pict\\wmetafile8 0123456789abcdef0123456789ABCDEF{\\*\\blipuid 00ff}\\bin2 }}\r\n0123}b\\uc1\\u233{\\*\\x 4142}c}",
      // Runs of plain text longer than a block of sixteen bytes, ended at every kind of byte.
      "{\\rtf1\\ansi A run of text longer than sixteen bytes, then caf\\'e9 and more text after it{\\b in a group of "
      "its own}and text again up to a line end\r\nand on past it to a caf\xe9 in raw bytes\\par and the last}",
      "",
  };
  for (const char* s : streams) EXPECT_EQ(ScannedText(s), DocumentText(s)) << s;
}

TEST(RtfTextScan, DamagedStreamsScanAsTheReaderReadsThem) {
  EnsureGuiApp();
  std::mt19937 random(7);
  const std::string seed =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 A;}{\\f1\\fcharset128 B;}}{\\colortbl;\\red1;}\\f0 a\\'e9\\u300?b\\par "
      "{\\f1 \\'82\\'a0}\\line\\tab{\\*\\x y}\\bin2 zz end}";
  for (int round = 0; round < 500; ++round) {
    std::string s = seed;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % s.size();
      switch (random() % 3) {
        case 0: s[at] = static_cast<char>(random() % 256); break;
        case 1: s.erase(at, 1 + random() % 8); break;
        default: s.insert(at, 1, "{}\\'"[random() % 4]);
      }
      if (s.empty()) s = "{";
    }
    ASSERT_EQ(ScannedText(s), DocumentText(s)) << round;
  }
}

TEST(RtfTextFind, AWholeWordNeedsNoWordCharacterBesideIt) {
  const QString text = QStringLiteral("plan planet plan_b plan");
  EXPECT_EQ(rtf::FindTextIn(text, QStringLiteral("plan"), 1, text.size(), false, {true, false}), 19);
  EXPECT_EQ(rtf::FindTextIn(text, QStringLiteral("PLAN"), 0, 19, true, {false, false}), 12);
  EXPECT_EQ(rtf::FindTextIn(text, QStringLiteral("PLAN"), 0, text.size(), false, {false, true}), -1);
}

// Without case, forward, every place the search may start: the same answers as Qt's own folded
// search, over a text long enough to be looked through eight places at a time, with characters
// that fold into ASCII letters (the Kelvin sign, the long s) and others beside them.
TEST(RtfTextFind, AFoldedSearchFindsWhatQtsFoldedSearchFinds) {
  const QString text = QString::fromUtf8(
      "Meeting Notes and PLANS for the plan\nca\xC3\xA9 CAF\xC3\x89 \xE2\x84\xAAilo kilo "
      "\xC5\xBFun sun Sun ab AB aB\tplAnet plan_b x plan");
  const char* patterns[] = {"plan", "PLAN", "kilo", "sun", "ab", "b x", "n\nc", "caf\xC3\xA9", "s", "zz", "plan_b x plan!"};
  for (const char* p : patterns) {
    const QString pattern = QString::fromUtf8(p);
    for (int from = 0; from <= text.size(); ++from)
      ASSERT_EQ(rtf::FindTextIn(text, pattern, from, static_cast<int>(text.size()), false, {false, false}),
                text.indexOf(pattern, from, Qt::CaseInsensitive))
          << p << " from " << from;
  }
}

}  // namespace

namespace {

bool Screen(const std::string& stream, std::string_view letters) {
  return rtf::TextMayHoldLetters(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())), letters);
}

// The screen passes a stream by only where its raw bytes show the letter cannot be in its text:
// letters made by escapes, by Unicode characters, in other code pages or in raw bytes of 0x80 and
// above all keep the stream in.
TEST(RtfLetterScreen, AStreamIsPassedByOnlyWhenItsBytesProveALetterMissing) {
  struct Case {
    const char* stream;
    const char* letters;
    bool mayHold;
  } cases[] = {
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20 plans \\b bold\\b0\\par}", "w", false},
      {"{\\rtf1\\ansi plans}", "zw", false},
      {"{\\rtf1\\ansi plans}", "pz", false},
      {"{\\rtf1\\ansi plans}", "pl", true},
      {"{\\rtf1\\ansi PLANS}", "p", true},
      {"{\\rtf1\\ansi \\'77ords}", "w", true},                  // a hex escape
      {"{\\rtf1\\ansi \\'57ORDS}", "w", true},
      {"{\\rtf1\\ansi \\u119?ords}", "w", true},                // a Unicode letter
      {"{\\rtf1\\ansi\\uc0\\u-65417 ords}", "w", true},         // a negative one
      {"{\\rtf1\\ansi \\u8490?ilo}", "k", true},                // the Kelvin sign folds into k
      {"caf\xC3\xA9 \xE2\x84\xAAilo", "k", true},                  // the same as plain UTF-8 text
      {"{\\rtf1\\ansi\\ansicpg1361 plans}", "w", !rtf::CodePage::Get(1361)->KeepsAscii()},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset130 J;}}\\f0 plans}", "w", !rtf::CodePage::Get(1361)->KeepsAscii()},
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 C;}}\\f0 plans}", "w", false},
      {"{\\rtf1\\mac\\pca plans}", "w", false},
      {"{\\rtf1\\ansi \\ul plans\\ulnone\\up2 x\\uc1}", "w", false},
      {"{\\rtf1\\ansi caf\xE9}", "w", true},
      {"", "w", false},
      {"{\\rtf1 no letters wanted}", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Screen(c.stream, c.letters), c.mayHold) << c.stream << " / " << c.letters;
}

// Streams of random pieces (escapes, Unicode characters and their skip counts, code pages, fonts,
// groups, raw bytes): for every letter and digit the scan finds in a stream's text, in either
// case as a search without case compares, the screen keeps the stream in.
TEST(RtfLetterScreen, EveryLetterTheTextHoldsKeepsTheStreamIn) {
  const char* pieces[] = {
      "\\'6a", "\\'4A", "\\'7a", "\\u106?", "\\u-200?", "\\u8490?", "\\u383?", "\\uc0", "\\uc2 ", "\\u90 ",
      "j", "Q", "z", "k", "5", " ", "{", "}", "{\\*\\x j}", "\\b ", "\\par ", "\\ansicpg1361 ", "\\ansicpg932 ",
      "\\f1 ", "{\\fonttbl{\\f1\\fcharset128 X;}}", "{\\fonttbl{\\f1\\fcharset2 S;}}", "\\'82", "\\\\", "\\mac ",
      "\\pca ", "\xe9", "\x82j", "\xE2\x84\xAA", "\xC5\xBF", "\\bin1 ", "\\'", "\\u", "\\urtf1 ", "\r\n", "\\tab ", "\\~"};
  std::mt19937 random(11);
  const std::string wanted = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int round = 0; round < 3000; ++round) {
    std::string s = random() % 4 ? "{\\rtf1\\ansi " : "";
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) s += pieces[random() % std::size(pieces)];
    if (random() % 2) s += "}";
    const QString text = ScannedText(s);
    for (char letter : wanted) {
      if (text.contains(QLatin1Char(letter), Qt::CaseInsensitive)) {
        ASSERT_TRUE(Screen(s, std::string_view(&letter, 1))) << "'" << letter << "' in " << s;
      }
    }
  }
}

}  // namespace
