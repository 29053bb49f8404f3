// Damaged, truncated and deeply nested input never crashes or hangs, and whatever the reader
// makes of it writes out and reads back identically.
#include "tests/platform/rtf/GuiApp.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Fixture that runs EnsureGuiApp before each test; the application sits in a function static
// there, so later tests reuse the first one.
class Fuzz : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApp(); }
};

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for callers that hold on to it.
const std::vector<std::string>& Seeds() {
  static const std::vector<std::string> seeds = {
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
      "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      "{\\stylesheet{ Normal;}}{\\info{\\title t}}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs28 Title\\b0\\par"
      "\\pard\\li720\\ri360\\fi-360\\tx1440\\tqr\\tx5000 Caf\\'e9 {\\i nested {\\ul deep}}\\tab x\\line\\par"
      "\\cf1 red\\cf0 \\u8364? {\\*\\zz skip}\\f1\\'93\\'fa\\'96\\'7b\\up6 up\\dn4 dn\\protect p\\strike s\\par"
      "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\bullet}}\\li360 item\\par\\pard\\plain end\\par}",
      "{\\rtf1{\\fonttbl\\f0 A;\\f1\\fcharset204 B;}\\f1\\'cf\\uc2\\u1234\\'aa\\'bb{\\*\\pict\\bin3 {}}x}",
  };
  return seeds;
}

// Applies one to eight random edits to its own copy of the seed. The generator comes in by
// reference, so successive calls continue one sequence and yield different inputs.
std::string Mutate(std::mt19937& rng, std::string s) {
  static const char* const kPieces[] = {
      "{", "}", "\\", "\\'", "\\'8", "\\'zz", "\\*", "\\u", "\\u-70000", "\\uc16", "\\uc0", "\\bin",
      "\\bin99999999", "\\par", "\\pard", "\\plain", "\\fonttbl", "\\colortbl;", "\\f99999", "\\fcharset128",
      "\\cf99", "\\fs0", "\\fs99999999999999999999", "\\tx-5", "\\ls2", "{\\*\\pn\\pnlvlblt}",
      "\\ansicpg932", "\\ansicpg65001", "\\ansicpg0", "\x83", "\xff", ";", "\\red300", "\\li-99999999",
      "\\tqr", "\\pntext", "\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "\\-", "\\~", " ", "\r\n"};
  std::uniform_int_distribution<int> edits(1, 8);
  int n = edits(rng);
  for (int i = 0; i < n && !s.empty(); ++i) {
    // Rebuilt each round because the length changes. The loop's empty check guards this line: with
    // size 0, size - 1 would wrap to the largest value and p would index far outside the string.
    std::uniform_int_distribution<std::size_t> at(0, s.size() - 1);
    std::size_t p = at(rng);
    switch (rng() % 5) {
      case 0: s[p] = static_cast<char>(rng() & 0xFF); break;
      case 1: s.erase(p, rng() % 16); break;
      case 2: s.insert(p, kPieces[rng() % std::size(kPieces)]); break;
      // substr returns a separate string, so inserting part of s into itself is well defined; both
      // lengths clamp at the end of the string.
      case 3: s.insert(p, s.substr(at(rng), rng() % 64)); break;
      case 4: s.resize(p); break;
    }
  }
  return s;
}

// The first read may end in any status, since damage can take many forms. What must hold is that
// the writer's output reads back as Ok and is written a second time byte for byte the same.
TEST_F(Fuzz, DamagedInputReadsAndRoundTrips) {
  std::mt19937 rng(20261216);
  for (int i = 0; i < 2500; ++i) {
    const std::string input = Mutate(rng, Seeds()[i % Seeds().size()]);
    QTextDocument doc;
    rtf::ReadResult r = rtf::ReadRtf(doc, QByteArrayView(input.data(), static_cast<qsizetype>(input.size())));
    ASSERT_LE(r.bytesRead, static_cast<std::int64_t>(input.size()));
    const QByteArray first = rtf::WriteRtf(doc);
    QTextDocument again;
    ASSERT_EQ(rtf::ReadRtf(again, first).status, rtf::ReadStatus::Ok) << input;
    ASSERT_EQ(rtf::WriteRtf(again).toStdString(), first.toStdString()) << "input: " << input;
    if (i % 10 == 0) {
      // The same into the middle of a document.
      QTextCursor c(&again);
      // characterCount includes the final paragraph separator, so an empty document gives 1 / 2 =
      // 0, and half the count is a valid position in longer ones too.
      c.setPosition(again.characterCount() / 2);
      rtf::ReadRtfAt(c, QByteArrayView(input.data(), static_cast<qsizetype>(input.size())));
    }
  }
}

TEST_F(Fuzz, EveryTruncationEndsCleanly) {
  const std::string& seed = Seeds()[0];
  for (std::size_t len = 0; len < seed.size(); ++len) {
    QTextDocument doc;
    rtf::ReadResult r = rtf::ReadRtf(doc, QByteArrayView(seed.data(), static_cast<qsizetype>(len)));
    // Six bytes hold the complete "{\rtf1"; from there on the outer group is open and unclosed,
    // because its brace is the seed's last byte. Shorter prefixes are read without a status check.
    if (len >= 6) {
      EXPECT_EQ(r.status, rtf::ReadStatus::Truncated) << len;
    }
  }
}

TEST_F(Fuzz, DeepNestingIsBoundedAndKeepsText) {
  struct Case {
    std::string rtf;
    rtf::ReadStatus status;
    QString text;
  };
  const std::string opens(100000, '{');
  const std::string closes(100000, '}');
  std::string boldGroups;
  for (int i = 0; i < 50000; ++i) boldGroups += "{\\b ";
  // Missing closing braces outrank excessive depth: the first and third rows are Truncated
  // although they nest as deeply as the TooDeep one. The 200001 backslashes form 100000 escaped
  // pairs plus one cut-off escape. The \bin count exceeds what is left, so "xyz" is swallowed as
  // data and does not appear as text.
  const Case cases[] = {
      {"{\\rtf1 a" + opens + "b", rtf::ReadStatus::Truncated, "ab"},
      {"{\\rtf1 a" + opens + "b" + closes + "c}", rtf::ReadStatus::TooDeep, "abc"},
      {"{\\rtf1 a" + opens + "b" + closes + "c", rtf::ReadStatus::Truncated, "abc"},
      {"{\\rtf1 a" + boldGroups + "b" + std::string(50000, '}') + " c}", rtf::ReadStatus::TooDeep, "ab c"},
      {"{\\rtf1 a}" + closes, rtf::ReadStatus::Ok, "a"},
      {"{\\rtf1 a" + std::string(200001, '\\'), rtf::ReadStatus::Truncated, "a" + QString(100000, '\\')},
      {"{\\rtf1 a\\bin2147483647 xyz", rtf::ReadStatus::Truncated, "a"},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    rtf::ReadResult r = rtf::ReadRtf(doc, QByteArrayView(c.rtf.data(), static_cast<qsizetype>(c.rtf.size())));
    EXPECT_EQ(r.status, c.status) << c.rtf.substr(0, 20);
    EXPECT_EQ(doc.toPlainText(), c.text) << c.rtf.substr(0, 20);
  }
}

}  // namespace
