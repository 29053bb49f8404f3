// Damaged and mutated input through the reader, the mappings and the rule parser: every input
// ends in rows and reports, never a crash, in bounded time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ExchangeTestSupport.h"
#include "exchange/ImportServices.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectReader.h"

// The fuzz target's body, replayed here over the kept findings and the mutated corpus.
#include "tests/fuzz/VObjectFuzz.cpp"

namespace {

namespace fs = std::filesystem;

// Pushes broken exchange text through two layers. The first tests hand raw bytes to the fuzz
// target, once from the kept findings and then from fixture files altered by a seeded generator,
// where coming back at all is most of what is checked. The fixture-based tests import hand-built
// text into a card book or through a replaced store hook, and expect damage to cost only its own
// record: the neighbours still arrive and the loss is listed in the outcome's skipped reports.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Corpus() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(HALVERN_FIXTURES "/vobject")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".vcf" || ext == ".vcs" || ext == ".ics" || ext == ".rules") out.push_back(ReadFile(e.path()));
  }
  // Directory order is unspecified, so sorting by content keeps the same index, and with it the
  // same seed, pointing at the same file.
  std::sort(out.begin(), out.end());
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Puts the selector in front of the text as one extra byte, because the fuzz target takes a single
// buffer. Kept findings bypass this and are passed exactly as stored.
int Feed(std::uint8_t selector, const std::string& text) {
  std::string input(1, static_cast<char>(selector));
  input += text;
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ExchangeDamagedInput, KeptFuzzFindingsReplayCleanly) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(HALVERN_FIXTURES "/../fuzz/regressions")) {
    const std::string data = ReadFile(e.path());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
    ++n;
  }
  // An empty folder would otherwise pass without replaying anything.
  EXPECT_GT(n, 0);
}

TEST(ExchangeDamagedInput, ThousandsOfMutatedFilesGiveRowsOrReportsInBoundedTime) {
  const std::vector<std::string> corpus = Corpus();
  // Also guards the modulo below, which needs a corpus that is not empty.
  ASSERT_GT(corpus.size(), 30u);
  const char* tokens[] = {"BEGIN:VCARD\r\n", "END:VCARD\r\n", "BEGIN:VEVENT\n", "END:VEVENT\n", "=", "=0", ";",
                          ":", "\\", "^", "\r\n ", "\0", "\xFF\xFE", ";ENCODING=QUOTED-PRINTABLE", ";CHARSET=X",
                          "RRULE:MP1 1+", "#", "Z"};
  std::mt19937 rng(12345);
  int runs = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string s = corpus[rng() % corpus.size()];
    const int edits = 1 + static_cast<int>(rng() % 8);
    // An edit can empty the string, for example a cut at offset 0, and the next rng() % s.size()
    // would then divide by zero; hence the check before each edit.
    for (int e = 0; e < edits && !s.empty(); ++e) {
      const std::size_t at = rng() % s.size();
      switch (rng() % 5) {
        // Flips one bit of one byte. The other cases cut the tail off, insert a syntax token,
        // erase up to 15 bytes, or copy up to 63 bytes of the text to another place.
        case 0: s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8))); break;
        case 1: s.resize(at); break;
        case 2: s.insert(at, tokens[rng() % std::size(tokens)]); break;
        case 3: s.erase(at, rng() % 16); break;
        default: s.insert(at, s.substr(rng() % s.size(), rng() % 64)); break;
      }
    }
    Feed(static_cast<std::uint8_t>(round % 4), s);
    ++runs;
  }
  EXPECT_EQ(runs, 3000);  // a reader that loops never gets here: ctest's time-out ends it
}

class ExchangeDamagedImport : public exchtest::ExchangeTest {};

TEST_F(ExchangeDamagedImport, TheDamagedCorpusIsReportedAndTheGoodCardsImported) {
  card::OpenCardfileState st;
  ASSERT_EQ(card::NewCardBook(st, "Last name\r\nFirst name\r\n"), 1);
  const std::string good = "BEGIN:VCARD\r\nN:Good;Card\r\nEND:VCARD\r\n";
  struct Case {
    std::string name;
    std::string text;
    std::string reason;
  };
  // A case's reason is a fragment expected in its skip report; an empty one means the card should
  // be imported despite its oddity. In the bad QP case G is no hex digit, and the UTF-16 case
  // holds one byte, half a code unit.
  const std::vector<Case> cases = {
      {"deep nesting", "BEGIN:VCARD\n" + Repeat("BEGIN:X\n", 5000) + "END:VCARD\n", "nested deeper than 8"},
      {"bad QP", "BEGIN:VCARD\nN;QUOTED-PRINTABLE:=G0\nEND:VCARD\n", "quoted-printable"},
      {"bad charset", "BEGIN:VCARD\nN;CHARSET=KLINGON:x\nEND:VCARD\n", "charset"},
      {"undecodable bytes", "BEGIN:VCARD\nN;CHARSET=UTF-16:\xD8\nEND:VCARD\n", "charset"},
      {"BEGIN without END", "BEGIN:VCARD\nN:Lost;Card\n", "BEGIN without END"},
      {"NULs", std::string("BEGIN:VCARD\nN:Nul\0;Card\nEND:VCARD\n", 33), ""},
  };
  for (const Case& c : cases) {
    exch::ImportOutcome outcome;
    // A good card on each side shows that reading resumes after the damage. For the case without
    // END, the second good card's BEGIN has to end the lost card rather than nest in it. The book
    // is shared by the cases, but the outcome is new each time, so counts do not add up.
    exch::ImportVCardText(st, good + c.text + good, false, &outcome);
    EXPECT_EQ(outcome.imported, c.reason.empty() ? 3 : 2) << c.name;
    if (!c.reason.empty()) {
      ASSERT_EQ(outcome.skipped.size(), 1u) << c.name;
      EXPECT_NE(outcome.skipped[0].find(c.reason), std::string::npos) << c.name << ": " << outcome.skipped[0];
    }
  }
}

TEST_F(ExchangeDamagedImport, AHundredMegabyteLineIsSkippedWithoutCopyingIt) {
  std::string text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:19990405T090000\nDESCRIPTION:";
  text.append(100u * 1024 * 1024, 'x');
  text += "\nEND:VEVENT\nBEGIN:VEVENT\nDTSTART:19990406T090000\nSUMMARY:Kept\nEND:VEVENT\nEND:VCALENDAR\n";
  int stored = 0;
  // The hook refers to a local of this test, so it must not be called after the test body; the
  // fixture resets the event store in TearDown.
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord& r, const exch::ImportRepeatRecord*) {
    EXPECT_EQ(*r.subject, "Kept");
    return ++stored;
  };
  exch::ImportOutcome outcome;
  exch::ImportVCalendarText(text, &outcome);
  EXPECT_EQ(stored, 1);
  ASSERT_EQ(outcome.skipped.size(), 1u);
  // DESCRIPTION is the fourth line of the text, after BEGIN:VCALENDAR, BEGIN:VEVENT and DTSTART,
  // and it belongs to the first event.
  EXPECT_NE(outcome.skipped[0].find("Event 1, line 4: a property longer than 1 MiB"), std::string::npos) << outcome.skipped[0];
}

TEST_F(ExchangeDamagedImport, TruncatedDatesSkipTheirEventOnly) {
  int stored = 0;
  exch::EventStore().storeCalendarEvent = [&](CalendarEventRecord&, const exch::ImportRepeatRecord*) { return ++stored; };
  exch::ImportOutcome outcome;
  // A bare year and a time with hours only are each refused, while T0900 without seconds is
  // accepted: one event stored, two skipped.
  exch::ImportVCalendarText(
      "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:1999\nEND:VEVENT\nBEGIN:VEVENT\nDTSTART:19990405T09\nEND:VEVENT\n"
      "BEGIN:VEVENT\nDTSTART:19990405T0900\nEND:VEVENT\nEND:VCALENDAR\n",
      &outcome);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(outcome.skipped.size(), 2u);
}

}  // namespace
