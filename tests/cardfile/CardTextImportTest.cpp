/*
 * Follows delimited text on its way into a cardfile and back. Bytes are decoded to UTF-8 and
 * parsed into a table; PlanTextImport turns the table into field names and cards or an error, and
 * WriteImportedCardfile writes the plan to disk. The tests check each stage by itself, then whole
 * round trips through an opened cardfile and ExportCardsAsText. The last ones look at failure: an
 * injected write error, randomly damaged input, and a process killed while it writes.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "cardfile/CardFieldNames.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardTextCodec.h"
#include "cardfile/CardTextExport.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "tests/cardfile/CardTestSupport.h"
#include "tests/support/KillDelays.h"

using namespace card;
using namespace cardtest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Detection runs with the Japanese edition off, and the separator is left to the parser. When
// decoding fails nothing is parsed, so the rows stay empty and the decoding error is the one
// reported.
Rows ParseRows(std::string_view bytes, TextTableError* errorOut = nullptr) {
  std::string utf8;
  TextTableError error = DecodeTextBytes(bytes, DetectTextEncoding(bytes, false), utf8);
  TextTable table;
  if (!error) error = ParseTextTable(utf8, TextSeparator::Auto, table);
  if (errorOut) *errorOut = error;
  return table.rows;
}

// Code units are written low byte first without checking surrogate pairs, which lets the
// malformed-text test build a lone surrogate.
std::string Utf16Le(std::u16string_view text, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// The cards of a card file: text without stamp, and note, in index order.
std::vector<std::pair<std::string, std::string>> CardsOf(const std::string& path, std::string* names = nullptr) {
  // A state of its own leaves any cardfile the caller has open untouched, so files can be compared
  // while one is in use.
  OpenCardfileState st;
  InitCardFileState(st);
  EXPECT_EQ(CardFileOpen(st, path, false), 1);
  if (names) ReadFieldNames(st, *names);
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : st.index) {
    // Placeholder entries do not stand for imported cards, so they are left out of the comparison.
    if (e.flags & kEntryPlaceholder) continue;
    CardBody body;
    EXPECT_EQ(ReadCardRecord(st, e, body), 1);
    out.emplace_back(body.text, body.note);
  }
  return out;
}

}  // namespace

class CardTextImportTest : public CardTest {};

// CR, LF and CR LF each end a row, and an empty line gives none. Empty cells at the end of a row
// are dropped, but one in front stays, so ",x," becomes an empty cell and "x". The last case is
// not valid UTF-8, because E9 is followed by a comma, and is read as Windows-1252.
TEST_F(CardTextImportTest, FixturesOfQuotingSeparatorsEncodingsAndLineEndsGiveTheirCells) {
  struct Case {
    const char* what;
    std::string bytes;
    Rows want;
  } cases[] = {
      {"quoted comma, quote and line break", "a,\"b,c\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nd,e\r\n",
       {{"a", "b,c", "say \"hi\"", "two\r\nlines"}, {"d", "e"}}},
      {"semicolons", "Name;City\r\nAnn;\"Oslo; Norway\"\r\n", {{"Name", "City"}, {"Ann", "Oslo; Norway"}}},
      {"utf-8 byte-order mark", "\xEF\xBB\xBFName,City\nZo\xC3\xAB,Gen\xC3\xA8ve\n",
       {{"Name", "City"}, {"Zo\xC3\xAB", "Gen\xC3\xA8ve"}}},
      {"spreadsheet utf-16 text with tabs", Utf16Le(u"Name\tCity\r\n\"A \"\"B\"\"\"\tK\u00f6ln\r\n", true),
       {{"Name", "City"}, {"A \"B\"", "K\xC3\xB6ln"}}},
      {"mixed line ends", "a,b\rc,d\ne,f\r\n\r\ng,h", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
      {"trailing separators", "a,b,,\r\nc,,\r\n,x,\r\n", {{"a", "b"}, {"c"}, {"", "x"}}},
      {"windows-1252", "Caf\xE9,\x80\r\n", {{"Caf\xC3\xA9", "\xE2\x82\xAC"}}},
  };
  for (const auto& c : cases) {
    TextTableError error;
    EXPECT_EQ(ParseRows(c.bytes, &error), c.want) << c.what;
    EXPECT_FALSE(error) << c.what << " line " << error.line;
  }
}

TEST_F(CardTextImportTest, ShiftJisTextIsReadInTheJapaneseEditionAndWhenChosen) {
  const std::string sjis = "\x96\xBC\x91\x4F,\x8F\x5A\x8F\x8A\r\n\x93\x63\x92\x86,\x93\x8C\x8B\x9E\r\n";  // 名前,住所 / 田中,東京
  // The same bytes are taken for Shift-JIS or Windows-1252 depending only on the edition flag, so
  // outside the edition the encoding has to be chosen explicitly.
  EXPECT_EQ(DetectTextEncoding(sjis, true), TextEncoding::ShiftJis);
  EXPECT_EQ(DetectTextEncoding(sjis, false), TextEncoding::Windows1252);
  std::string utf8;
  ASSERT_FALSE(DecodeTextBytes(sjis, TextEncoding::ShiftJis, utf8));
  TextTable table;
  ASSERT_FALSE(ParseTextTable(utf8, TextSeparator::Auto, table));
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[1][0], "\xE7\x94\xB0\xE4\xB8\xAD");
  EXPECT_EQ(table.rows[1][1], "\xE6\x9D\xB1\xE4\xBA\xAC");
}

TEST_F(CardTextImportTest, MalformedTextNamesItsLineAndColumn) {
  std::string manyColumns(100, ',');
  // A hundred commas between "x" and "y" separate 101 cells, and the error names the first column
  // past the limit.
  manyColumns = "x" + manyColumns + "y\r\n";
  std::string manyRows;
  // One heading and kMaxTextRows + 1 cards, which is one card too many.
  for (int i = 0; i < kMaxTextRows + 2; ++i) manyRows += "r\n";
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    TextFault fault;
    int line, column;
  } cases[] = {
      {"unterminated quote", "a,b\r\nc,\"open\r\nstill\r\n", TextEncoding::Utf8, TextFault::UnterminatedQuote, 2, 2},
      {"text after a closing quote", "a\n\"b\"x,c\n", TextEncoding::Utf8, TextFault::TextAfterQuote, 2, 1},
      {"invalid utf-8", "a\nb\n\xC3(\n", TextEncoding::Utf8, TextFault::InvalidBytes, 3, 0},
      {"overlong utf-8", "\xC0\xAF", TextEncoding::Utf8, TextFault::InvalidBytes, 1, 0},
      {"undefined windows-1252 byte", "a\r\n\x81", TextEncoding::Windows1252, TextFault::InvalidBytes, 2, 0},
      {"broken shift-jis", "a\n\x81", TextEncoding::ShiftJis, TextFault::InvalidBytes, 2, 0},
      {"lone utf-16 surrogate", Utf16Le(u"a\n\xD800", true), TextEncoding::Utf16Le, TextFault::InvalidBytes, 2, 0},
      {"a NUL", std::string("a\nb\n\0c", 6), TextEncoding::Utf8, TextFault::NulCharacter, 3, 0},
      {"101 columns", manyColumns, TextEncoding::Utf8, TextFault::TooManyColumns, 1, 101},
  };
  for (const auto& c : cases) {
    std::string utf8;
    TextTableError error = DecodeTextBytes(c.bytes, c.encoding, utf8);
    TextTable table;
    // The separator is fixed to a comma so that the expected columns do not depend on detection.
    if (!error) error = ParseTextTable(utf8, TextSeparator::Comma, table);
    EXPECT_EQ(error.fault, c.fault) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what;
    EXPECT_EQ(error.column, c.column) << c.what;
  }
  // Rows are counted without the heading row: 30,000 cards pass, 30,001 do not.
  TextImportPlan plan = PlanTextImport(manyRows, {}, false);
  EXPECT_EQ(plan.error.fault, TextFault::TooManyRows);
  EXPECT_EQ(plan.error.line, kMaxTextRows + 2);
  // Dropping the last "r" and its line feed leaves exactly the permitted number of cards.
  manyRows.resize(manyRows.size() - 2);
  plan = PlanTextImport(manyRows, {}, false);
  EXPECT_FALSE(plan.error);
  EXPECT_EQ(plan.cards.size(), static_cast<std::size_t>(kMaxTextRows));
}

// An empty heading, or one of just a colon, becomes "Field" and its column number, and brackets
// become underscores. Repeats are found without regard to case and get a number. Names hold at
// most 39 bytes, so the second long heading is cut to 37 to make room for " 2".
TEST_F(CardTextImportTest, HeadingsBecomeAcceptableDistinctFieldNames) {
  const std::string long45 = "Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs";
  const std::vector<std::string> got =
      ImportedFieldNames({"Name", "name", "Phone:x", "", "[Tel]", long45, long45, ":"});
  const std::vector<std::string> want = {"Name",  "name 2", "Phone:x", "Field 4", "_Tel_", long45.substr(0, 39),
                                         long45.substr(0, 37) + " 2", "Field 8"};
  EXPECT_EQ(got, want);
  for (const auto& n : got) EXPECT_LE(n.size(), 39u) << n;
}

// Note and More lines do not become fields. Each field ends in CR LF within the card text and the
// free text follows the last one, so a break inside City would shift the lines after it; the CR LF
// there becomes a single blank.
TEST_F(CardTextImportTest, NoteAndMoreLinesColumnsBecomeNoteAndFreeTextAndBreaksElsewhereBlanks) {
  const std::string csv =
      "Name,Note,City,More lines\r\n"
      "Ann,\"line 1\r\nline 2\",\"Oslo\r\nNorway\",\"free 1\r\nfree 2\"\r\n";
  TextImportPlan plan = PlanTextImport(csv, {}, false);
  ASSERT_FALSE(plan.error);
  EXPECT_EQ(plan.fieldNames, "Name\r\nCity\r\n");
  ASSERT_EQ(plan.cards.size(), 1u);
  EXPECT_EQ(plan.cards[0].text, "Ann\r\nOslo Norway\r\nfree 1\r\nfree 2");
  EXPECT_EQ(plan.cards[0].note, "line 1\r\nline 2");
}

TEST_F(CardTextImportTest, RowsTooLongForACardAreListedAndLeftOutOfTheFile) {
  std::string csv = "Name,Note\r\nshort,\r\n" + std::string(kCardTextLimit, 'x') + ",\r\nok," +
                    std::string(kMaxNoteBytes + 1, 'n') + "\r\n" + std::string(kCardTextLimit - 2, 'y') + ",\r\n";
  TextImportPlan plan = PlanTextImport(csv, {}, false);
  ASSERT_FALSE(plan.error);
  EXPECT_EQ(plan.tooLongLines, (std::vector<int>{3, 4}));  // text of 4,787 + CR LF; note of 24,576
  ASSERT_EQ(WriteImportedCardfile(plan, Path("long.crd")), 1);
  auto cards = CardsOf(Path("long.crd"));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].first, "short\r\n");
  EXPECT_EQ(cards[1].first.size(), static_cast<std::size_t>(kCardTextLimit));
}

TEST_F(CardTextImportTest, ImportedFileIsSortedIndexedByTheFirstThreeFieldsAndExportsBackTheSameCards) {
  const std::string csv =
      "Name,First,City,Phone,Note\r\n"
      "Young,Ann,\"Oslo, Norway\",555,\"met \"\"twice\"\"\r\nat work\"\r\n"
      "Adams,Bo,,,\r\n"
      "\xC3\x85sen,Cai, Lund ,1,\r\n";
  TextImportPlan plan = PlanTextImport(csv, {}, false);
  ASSERT_FALSE(plan.error);
  ASSERT_EQ(WriteImportedCardfile(plan, Path("in.crd")), 1);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("in.crd"), false), 1);
  // Five columns give four fields, as Note is kept apart from the card text.
  EXPECT_EQ(st.fieldCount, 4);
  EXPECT_EQ(st.IndexDefinition(), "Name, First, City");
  ASSERT_EQ(st.CardCount(), 3);
  EXPECT_STREQ(st.index[0].line, "Adams, Bo");
  // The blanks around Lund belong to the cell and are kept, hence two blanks after the comma.
  EXPECT_STREQ(st.index[1].line, "\xC3\x85sen, Cai,  Lund ");  // Å files with A, after "Ad"
  EXPECT_STREQ(st.index[2].line, "Young, Ann, Oslo, Norway");
  // These cards are the yardstick for both round trips below.
  const auto before = CardsOf(Path("in.crd"));

  // The cards contain a comma, quotes and a line break, so they come back whole only if the export
  // quotes them. The tab run also writes a byte-order mark, which must not end up in the first
  // field name.
  for (char sep : {',', '\t'}) {
    TextExportOptions options;
    options.separator = sep;
    options.withBom = sep == '\t';
    ASSERT_EQ(ExportCardsAsText(st, AllCardNumbers(st), options, Path("out.txt")).ok, 1);
    TextImportPlan again = PlanTextImport(ReadBytes(Path("out.txt")), {}, false);
    ASSERT_FALSE(again.error);
    // The cast relies on each TextSeparator value being the character itself.
    EXPECT_EQ(again.separator, static_cast<TextSeparator>(sep));
    EXPECT_EQ(again.fieldNames, "Name\r\nFirst\r\nCity\r\nPhone\r\n");
    ASSERT_EQ(WriteImportedCardfile(again, Path("back.crd")), 1);
    EXPECT_EQ(CardsOf(Path("back.crd")), before) << "separator " << int(sep);
  }
}

// The export is all or nothing: one character that Shift-JIS lacks fails the whole call, and the
// existing file keeps its content.
TEST_F(CardTextImportTest, ShiftJisExportRefusesNamingTheCardThatItCannotHold) {
  TextImportPlan plan = PlanTextImport("Name\r\nAnn\r\nBo \xF0\x9F\x98\x80\r\nCy\r\n", {}, false);
  ASSERT_EQ(WriteImportedCardfile(plan, Path("e.crd")), 1);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("e.crd"), false), 1);
  WriteBytes(Path("out.csv"), "old");
  TextExportOptions options;
  options.encoding = TextEncoding::ShiftJis;
  TextExportResult r = ExportCardsAsText(st, AllCardNumbers(st), options, Path("out.csv"));
  EXPECT_EQ(r.ok, 0);
  // badCard is a position in the sorted index, counted from 0; Ann, Bo and Cy make Bo number 1.
  ASSERT_EQ(r.badCard, 1);
  EXPECT_STREQ(st.index[r.badCard].line, "Bo \xF0\x9F\x98\x80");
  EXPECT_EQ(ReadBytes(Path("out.csv")), "old");
  // Without that card Shift-JIS holds the rest.
  EXPECT_EQ(ExportCardsAsText(st, {0, 2}, options, Path("out.csv")).ok, 1);
  // The Note and More lines columns are written even when no card uses them, so the file has the
  // same shape for every selection.
  EXPECT_EQ(ReadBytes(Path("out.csv")), "Name,Note,More lines\r\nAnn,,\r\nCy,,\r\n");
}

TEST_F(CardTextImportTest, AFailedWriteKeepsTheOldFile) {
  TextImportPlan plan = PlanTextImport("Name\r\nAnn\r\n", {}, false);
  // The test's main folder already holds other entries, so the target gets a folder of its own,
  // where a leftover temporary would show up in the listing.
  const std::string folder = Path("out");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  WriteBytes(folder + "/keep.crd", "old bytes");
  // The failure is injected into the write step of the atomic replacement, before the target has
  // been touched, and switched off again before the checks.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
  EXPECT_EQ(WriteImportedCardfile(plan, folder + "/keep.crd"), 0);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(ReadBytes(folder + "/keep.crd"), "old bytes");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"keep.crd"});  // no temporary left
}

TEST_F(CardTextImportTest, ThousandsOfDamagedTextsGiveErrorsOrCardsNeverACrash) {
  const std::string seeds[] = {
      "Name,Note,City\r\nAnn,\"a\r\nb\",\"x,y\"\r\n\"Bo \"\"B\"\"\",,Oslo\r\n",
      Utf16Le(u"Name\tCity\r\nA\tB\r\n", true),
      "\xEF\xBB\xBFN;M\n1;2\n",
  };
  // A fixed seed makes the damaged texts the same on each run, so a failing one can be found
  // again.
  std::mt19937 rng(24);
  int faults = 0, plans = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string s = seeds[i % 3];
    const int edits = 1 + static_cast<int>(rng() % 6);
    // A cut at position 0 empties the text. The loop has to stop then, because the next line would
    // take a remainder by zero.
    for (int k = 0; k < edits && !s.empty(); ++k) {
      const std::size_t at = rng() % s.size();
      switch (rng() % 4) {
        case 0: s[at] = static_cast<char>(rng() & 0xFF); break;
        case 1: s.erase(at, 1 + rng() % 3); break;
        // The literal is indexed directly and its eight characters include a NUL, which would end
        // it early if it were first made into a string.
        case 2: s.insert(at, 1, "\"\r\n,;\t\0\xFF"[rng() % 8]); break;
        default: s.resize(at); break;
      }
    }
    // Each text is planned with both edition settings, since the flag can change the detected
    // encoding and with it the outcome.
    for (bool japanese : {false, true}) {
      TextImportPlan plan = PlanTextImport(s, {}, japanese);
      if (plan.error) {
        ++faults;
        EXPECT_GE(plan.error.line, 1);
        // A plan with an error must not offer cards that a caller could write.
        EXPECT_TRUE(plan.cards.empty() || plan.error.fault == TextFault::None);
      } else {
        ++plans;
        EXPECT_LE(plan.fieldCount, kMaxFieldCount);
      }
    }
  }
  // Both counters have to move; otherwise the damage was so heavy or so light that one of the two
  // outcomes went untested.
  EXPECT_GT(faults, 0);
  EXPECT_GT(plans, 0);
}

// A kill at any moment of an import over an existing cardfile leaves either the old file or the
// whole new one, never a part (and never a temporary file that a later run would take).
TEST_F(CardTextImportTest, AKilledImportLeavesTheOldCardfileOrTheWholeNewOne) {
  std::string csv = "Name,City,Note\r\n";
  // Three thousand cards make the write long enough for a kill to land in the middle of it.
  for (int i = 0; i < 3000; ++i) csv += "Person " + std::to_string(i) + ",Town,\"a note\r\nof two lines\"\r\n";
  const TextImportPlan plan = PlanTextImport(csv, {}, false);
  ASSERT_FALSE(plan.error);
  const std::string path = Path("target.hcf");
  ASSERT_EQ(WriteImportedCardfile(PlanTextImport("Name\r\nOld\r\n", {}, false), path), 1);
  const std::string oldBytes = ReadBytes(path);
  const auto begun = std::chrono::steady_clock::now();
  // This undisturbed write serves twice: it is timed to set the range of the delays, and its file
  // is the model for a complete result.
  ASSERT_EQ(WriteImportedCardfile(plan, Path("whole.hcf")), 1);
  // Kills fall anywhere from before the write to a little after it (a fork adds its own time).
  const auto tookUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count();
  // The span is three times the measured write, but at least 2000 microseconds. A write of 5000
  // gives 15000, while one of 400 would give 1200 and is raised to 2000.
  const unsigned spanUs = static_cast<unsigned>(std::max<long long>(2000, tookUs * 3));
  const std::string newBytes = ReadBytes(Path("whole.hcf"));
  halvern_test::KillDelays delays(spanUs, 112);
  for (int run = 0; run < 200; ++run) {
    // An earlier run may have put the new file in place, so each run starts from the old bytes
    // again.
    WriteBytes(path, oldBytes);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which runs no destructors or exit handlers, so it cannot
    // carry on with the test or clean up what the parent still uses.
    if (pid == 0) {
      ::_exit(WriteImportedCardfile(plan, path) ? 0 : 1);
    }
    ::usleep(static_cast<useconds_t>(delays.Next()));
    ::kill(pid, SIGKILL);
    // Waiting for the child before reading makes sure nothing is still writing. Until then its
    // process id stays reserved, so the kill cannot hit another process even if the child has
    // already finished.
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string now = ReadBytes(path);
    // The new file holds the moment of its save: compare all but the header's saved time.
    const bool isOld = now == oldBytes;
    // The saved time takes bytes 56 to 59, so the comparison starts at 60. The size is checked
    // first, because compare throws if the text is shorter than its starting position.
    const bool isNew = now.size() == newBytes.size() && now.compare(60, std::string::npos, newBytes, 60) == 0;
    EXPECT_TRUE(isOld || isNew) << "run " << run << ": " << now.size() << " bytes";
    delays.Saw(isNew);
    // A killed child cannot remove its own temporary file, so leftovers are cleared before the
    // next run.
    sys::RemoveStaleTemporaries(path);
  }
  // Both counts must be above zero, or the delays fell on one side only and the runs say nothing
  // about the other.
  EXPECT_GT(delays.cut(), 0) << "no kill came before the file was replaced";
  EXPECT_GT(delays.ended(), 0) << "no write ended before its kill";
}
