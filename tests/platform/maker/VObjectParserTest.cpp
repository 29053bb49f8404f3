/*
 * Exercises the reading of vCard and vCalendar text at several levels. ParseVObjects turns a whole
 * text into objects and lists an issue with its line for what it had to drop, while NextVCardBlock
 * moves a VBlockCursor through a text and cuts out one card per call. Blocks cut at the ends noted
 * by CountVCardBlocks must equal those found by searching, and line numbers must equal a plain
 * count. VObjectReader and ParseVDate are checked for which damaged input they refuse and what
 * they leave behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/maker/VDate.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectParser.h"
#include "platform/maker/VObjectReader.h"

namespace {

TEST(MakerVObjectParser, APropertyOverOneMebibyteDropsItsCardAndTheNextCardIsRead) {
  // Three folded lines of half the limit make a property of one and a half times the limit, though
  // each line alone stays below it. The limit must therefore count the joined property.
  std::string big(vobj::kMaxPropertyBytes / 2, 'x');
  std::string text = "BEGIN:VCARD\r\nNOTE:" + big + "\r\n " + big + "\r\n " + big + "\r\nEND:VCARD\r\n"
                     "BEGIN:VCARD\r\nFN:Next\r\nEND:VCARD\r\n";
  vobj::VParseResult r = vobj::ParseVObjects(text);
  ASSERT_EQ(r.objects.size(), 1u);
  EXPECT_EQ(r.objects[0].properties[0].Value(), "Next");
  ASSERT_EQ(r.issues.size(), 1u);
  // The issue names the line where the property begins, not the fold at which the limit was
  // passed.
  EXPECT_EQ(r.issues[0].line, 2);
  EXPECT_EQ(r.issues[0].reason, "a property longer than 1 MiB");
}

TEST(MakerVObjectParser, ParameterValuesDecodeCaretEscapesAndSplitTypeLists) {
  vobj::VParseResult r = vobj::ParseVObjects(
      "BEGIN:VCARD\nADR;LABEL=\"1 Road^nTown ^'Old^' ^^\";TYPE=work,POSTAL:;;1 Road\nEND:VCARD\n");
  ASSERT_EQ(r.objects.size(), 1u);
  const vobj::VProperty& adr = r.objects[0].properties[0];
  // The caret stands for characters a quoted parameter can't hold bare: ^n gives CR LF, ^' a
  // double quote and ^^ a single caret.
  EXPECT_EQ(adr.Param("LABEL"), "1 Road\r\nTown \"Old\" ^");
  EXPECT_TRUE(adr.HasType("WORK"));
  EXPECT_TRUE(adr.HasType("postal"));
  // The value ";;1 Road" keeps its two empty parts, so the street stays at index 2.
  ASSERT_EQ(adr.parts.size(), 3u);
  EXPECT_EQ(adr.parts[2], "1 Road");
}

TEST(MakerVObjectParser, GroupsAreKeptApartFromThePropertyName) {
  vobj::VParseResult r = vobj::ParseVObjects("BEGIN:VCARD\nitem7.tel;type=CELL:5\nEND:VCARD\n");
  ASSERT_EQ(r.objects.size(), 1u);
  // The group keeps the case it was written in, while the property name is turned to capitals.
  EXPECT_EQ(r.objects[0].properties[0].group, "item7");
  EXPECT_EQ(r.objects[0].properties[0].name, "TEL");
}

TEST(MakerVObjectParser, UnclosedObjectsAndStrayEndsAreReportedNotCrashed) {
  vobj::VParseResult r = vobj::ParseVObjects("END:VCARD\nBEGIN:VCARD\nBEGIN:VEVENT\nEND:VCARD\nBEGIN:VCARD\nFN:x\n");
  ASSERT_EQ(r.objects.size(), 1u);  // the card at line 2, without the event it never closed
  EXPECT_EQ(r.objects[0].line, 2);
  ASSERT_EQ(r.issues.size(), 2u);
  EXPECT_EQ(r.issues[0].line, 3);  // the VEVENT closed by the card's END
  EXPECT_EQ(r.issues[1].line, 5);
}

TEST(MakerVObjectParser, Utf16WithoutByteOrderMarkIsRecognisedBothWays) {
  // For ASCII letters the place of the zero byte alone tells the order: before the letter in
  // big-endian text, after it in little-endian.
  std::string be, le;
  for (char c : std::string("BEGIN:VCARD")) {
    be += '\0';
    be += c;
    le += c;
    le += '\0';
  }
  EXPECT_EQ(vobj::NormalizeVObjectInput(be), "BEGIN:VCARD");
  EXPECT_EQ(vobj::NormalizeVObjectInput(le), "BEGIN:VCARD");
  // The literal is split because B and E are hex digits and would otherwise be read as part of the
  // \xBF escape.
  EXPECT_EQ(vobj::NormalizeVObjectInput("\xEF\xBB\xBF" "BEGIN"), "BEGIN");
}

TEST(MakerVObjectBlocks, NestedBeginsTakeTheInnerBlockAndNameTheOuter) {
  std::string text = "x\nBEGIN:VCARD\nN:a\nbegin:vcard\nN:b\nEND:VCARD\nBEGIN:VCARD\nN:c\nEND:VCARD\n";
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  ASSERT_TRUE(vobj::NextVCardBlock(cursor, block));
  EXPECT_EQ(block.firstLine, 4);
  EXPECT_EQ(block.text, "begin:vcard\nN:b\nEND:VCARD");
  ASSERT_EQ(block.unclosedBegins.size(), 1u);
  EXPECT_EQ(block.unclosedBegins[0], 2);
  // The cursor goes on after the END of the first block, and its line count goes on with it.
  ASSERT_TRUE(vobj::NextVCardBlock(cursor, block));
  EXPECT_EQ(block.firstLine, 7);
  EXPECT_FALSE(vobj::NextVCardBlock(cursor, block));
}

// A text holding one block: firstLine is the line of its BEGIN counted from 1, and block is the
// exact cut, without the line end that follows END.
struct BlockLineCase {
  const char* text;
  int firstLine;
  const char* block;
};

TEST(MakerVObjectBlocks, BlocksAreFoundInAnyCaseAndNumberedOverEveryKindOfLineEnd) {
  const BlockLineCase cases[] = {
      {"a\r\nb\r\nBEGIN:VCARD\r\nEND:VCARD", 3, "BEGIN:VCARD\r\nEND:VCARD"},
      {"a\rb\rc\rBegin:vCard\rN:x\rEnd:VCard\r", 4, "Begin:vCard\rN:x\rEnd:VCard"},
      {"a\n\r\nb\rBEGIN:VCARD\nEND:VCARD", 4, "BEGIN:VCARD\nEND:VCARD"},
      // Colons in values and a near miss before the real begin.
      {"NOTE:begin:vcar\nURL:http://x/begin:vcard2\nBEGIN:VCARD\nEND:VCARD", 3, "BEGIN:VCARD\nEND:VCARD"},
      {"BEGIN:VCARD\nN:a:b:c\nEND:VCARD", 1, "BEGIN:VCARD\nN:a:b:c\nEND:VCARD"},
  };
  for (const BlockLineCase& c : cases) {
    vobj::VBlockCursor cursor{c.text};
    vobj::VBlock block;
    ASSERT_TRUE(vobj::NextVCardBlock(cursor, block)) << c.text;
    EXPECT_EQ(block.firstLine, c.firstLine) << c.text;
    EXPECT_EQ(block.text, c.block) << c.text;
    EXPECT_FALSE(vobj::NextVCardBlock(cursor, block)) << c.text;
  }
}

struct DateCase {
  const char* text;
  vobj::VDateResult result;
};

// The blocks as NextVCardBlock cuts them, searching or at the ends a count noted.
std::vector<std::pair<std::string, int>> CutBlocks(std::string_view text, const std::vector<std::uint32_t>* ends) {
  vobj::VBlockCursor cursor{text};
  cursor.ends = ends;
  vobj::VBlock block;
  std::vector<std::pair<std::string, int>> blocks;
  while (vobj::NextVCardBlock(cursor, block)) blocks.emplace_back(std::string(block.text), block.firstLine);
  return blocks;
}

TEST(MakerVObjectBlocks, BlocksCutAtTheEndsTheCountNotedAreTheBlocksASearchFinds) {
  // BEGIN and END need not start a line: "End:VCard junk BEGIN:VCARD" closes one block and opens
  // the next.
  const struct {
    const char* text;
    std::size_t blocks;
    bool noted;  // every BEGIN has its END
  } cases[] = {
      {"BEGIN:VCARD\r\nN:a\r\nEND:VCARD\r\nbegin:vcard\nN:b\nend:vcard", 2, true},
      {"x\rBEGIN:VCARD\rN:a:b\rEND:VCARD\r\r\nNOTE:end:vcard\nBEGIN:VCARDEND:VCARD\n", 2, true},
      {"NOTE:begin:vcar\nBegin:VCard\nURL:http://x/end:vcar\nEnd:VCard junk BEGIN:VCARD\nEND:VCARD", 2, true},
      {"no cards here", 0, true},
      {"BEGIN:VCARD\nN:a\nBEGIN:VCARD\nN:b\nEND:VCARD\n", 1, false},
      {"BEGIN:VCARD\nN:a\nEND:VCARD\nBEGIN:VCARD\nN:b\n", 1, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> ends;
    EXPECT_EQ(vobj::CountVCardBlocks(c.text, &ends), c.blocks) << c.text;
    // Ends are noted only if each BEGIN has its END. Otherwise the list stays empty while the
    // count still holds, and the cut below must give the same blocks from the empty list.
    EXPECT_EQ(ends.size(), c.noted ? c.blocks : 0u) << c.text;
    const auto searched = CutBlocks(c.text, nullptr);
    EXPECT_EQ(searched.size(), c.blocks) << c.text;
    EXPECT_EQ(CutBlocks(c.text, &ends), searched) << c.text;
  }
  // More blocks than asked for: none noted, the count still whole.
  const std::string three = "BEGIN:VCARD\nEND:VCARD\nBEGIN:VCARD\nEND:VCARD\nBEGIN:VCARD\nEND:VCARD\n";
  std::vector<std::uint32_t> ends;
  EXPECT_EQ(vobj::CountVCardBlocks(three, &ends, 2), 3u);
  EXPECT_TRUE(ends.empty());
  // The bound is inclusive: three blocks with room for three are all noted.
  EXPECT_EQ(vobj::CountVCardBlocks(three, &ends, 3), 3u);
  EXPECT_EQ(ends.size(), 3u);
  // Ends that do not belong to the text are not trusted: the blocks are searched for.
  const std::vector<std::uint32_t> wrong = {5, 9000};
  // Offset 5 lies inside the first BEGIN:VCARD and 9000 far past the 66 bytes of the text, so
  // neither can be the end of a block.
  EXPECT_EQ(CutBlocks(three, &wrong), CutBlocks(three, nullptr));
}

TEST(MakerVObjectBlocks, LineNumbersCountEveryLineEndWhereverTheWordsOfTheTextFall) {
  // Texts of CR, LF and letters long enough for the eight- and sixteen-byte walks (some past the
  // 255 rounds a walk counts before it sums), asked at rising offsets (a CR LF may straddle two
  // words or the offset asked).
  std::uint32_t seed = 12345;
  // A fixed seed makes a failure repeat with the same texts. The result comes from the upper bits,
  // since the low bits of such a generator repeat after few steps.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 300; ++round) {
    const bool large = round % 10 == 0;
    std::string text(static_cast<std::size_t>(large ? 4000 + next() % 6000 : next() % 200), 'x');
    for (char& c : text) c = "\r\nab"[next() % 4];
    vobj::VBlockCursor cursor{text};
    // One cursor serves all offsets of a text, and the offsets only rise, while the expected line
    // is counted anew from the start each time.
    for (std::size_t at = 0; at <= text.size(); at += 1 + next() % (large ? 5000 : 23)) {
      int expected = 1;
      for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++expected;
      ASSERT_EQ(cursor.LineAt(at), expected) << "round " << round << " offset " << at;
    }
  }
}

TEST(MakerVObjectReader, APassedOverPropertyThatCannotBeReadStillDropsItsCard) {
  // NOTE and X- lines fill no slot, so their values are only checked; a damaged one drops the
  // card as a damaged routed line would.
  const struct {
    const char* line;
    bool dropped;
  } cases[] = {
      {"NOTE;ENCODING=QUOTED-PRINTABLE:fine=20text=", false},
      {"NOTE;ENCODING=QUOTED-PRINTABLE:bad=ZZ", true},
      {"X-THING;QUOTED-PRINTABLE:cut=4", true},
      {"NOTE;CHARSET=NO-SUCH-CHARSET:x", true},
      {"NOTE;CHARSET=ISO-8859-1:caf\xe9", false},
      {"PHOTO;ENCODING=BASE64:@@@", false},
  };
  for (const auto& c : cases) {
    // A new reader for each case keeps the issues of one line from being counted for the next.
    vobj::VObjectReader reader({}, 0, false);
    const std::string text = std::string("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\n") + c.line + "\r\nEND:VCARD\r\n";
    const int kept = reader.ParseVObjectText(text);
    EXPECT_EQ(kept, c.dropped ? 0 : 1) << c.line;
    EXPECT_EQ(reader.issues().size(), c.dropped ? 1u : 0u) << c.line;
    if (!c.dropped) {
      EXPECT_EQ(*reader.current().slot[vobj::kSlotFullName].text, "Ann");
    }
  }
}

TEST(MakerVDate, MalformedShortAndOutOfRangeDatesAreRefused) {
  // A date that doesn't exist, such as 31 April or hour 24, is malformed. A real date outside the
  // supported years gives kOutOfRange instead, as 1 January 2030 and the last second of 1979 do.
  const DateCase cases[] = {
      {"19990405", vobj::VDateResult::kOk},          {"19990405T143000", vobj::VDateResult::kOk},
      {"19990405T143000Z", vobj::VDateResult::kOk},  {"1999-04-05T14:30:00Z", vobj::VDateResult::kOk},
      {"19990405T1430", vobj::VDateResult::kOk},     {"1999040", vobj::VDateResult::kMalformed},
      {"", vobj::VDateResult::kMalformed},           {"19990431", vobj::VDateResult::kMalformed},
      {"20000229", vobj::VDateResult::kOk},          {"19990229", vobj::VDateResult::kMalformed},
      {"19990405T240000", vobj::VDateResult::kMalformed}, {"19990405X", vobj::VDateResult::kMalformed},
      {"19990405T143000ZZ", vobj::VDateResult::kMalformed}, {"20300101", vobj::VDateResult::kOutOfRange},
      {"19791231T235959Z", vobj::VDateResult::kOutOfRange}, {"abcdefgh", vobj::VDateResult::kMalformed},
  };
  for (const DateCase& c : cases) {
    // The 123 is a marker: a refused text must leave the caller's value untouched.
    TimeValue t = 123;
    EXPECT_EQ(vobj::ParseVDate(c.text, &t), c.result) << c.text;
    if (c.result != vobj::VDateResult::kOk) {
      EXPECT_EQ(t, 123) << c.text;
    }
  }
  TimeValue t = 0;
  ASSERT_EQ(vobj::ParseVDate("19990405T143000Z", &t), vobj::VDateResult::kOk);
  // From 1970 to 5 April 1999 there are 10686 days, or 923270400 seconds; 14:30 adds 52200.
  EXPECT_EQ(t, 923322600);  // UTC, whatever the home zone
}

}  // namespace
