// The note search: texts of stored notes, criteria, day bounds, the hit list and its upkeep,
// and the walk through a page's occurrences.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteSearch.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using namespace notes;

// Checks the note search from stored text to hit list. The plain tests call text finding, hit
// upkeep, page walking and criteria comparison on values built in memory, while the NotesSearch
// fixture opens a set in book_.set, writes RTF notes through Add and compares the indexes Add
// returns with what SearchNotes lists. LocalTime turns a calendar date with a one-based month into
// a time in the configured zone, so the date test needs the zone that SetUp fixes before the set
// is opened.
TimeValue LocalTime(int year, int month, int day, int hour, int minute, int second) {
  TimeFields f{};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

class NotesSearch : public NotesTest {
 protected:
  // The base set-up runs first because dir_ is used right after it. A fixed zone gives the day
  // bounds the same result on every machine.
  void SetUp() override {
    NotesTest::SetUp();
    zn::TimeLibraryConfig config;
    config.systemZone = "Europe/Berlin";
    config.cityFile = dir_ + "/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
    book_.set = Open();
  }
  // The next test finds the process's own zone again, as every other test expects.
  void TearDown() override {
    zn::ConfigureTimeLibrary({});
    NotesTest::TearDown();
  }
  // Returns the note's index in the set, the same number SearchNotes puts in its hit list. Here
  // the creation time comes before the folder, but AddNote takes them the other way round.
  int Add(const std::string& subject, const std::string& body, std::int32_t created = 500, std::int16_t folder = 0) {
    return static_cast<int>(AddNote(book_.set, subject, body, folder, created));
  }
  NotesBook book_;
};

TEST(NotesSearchText, AStoredStreamReadsAsItsPlainText) {
  // The space that ends a control word is not text, \par becomes a newline and the hex escape e9
  // becomes é. The next case has no RTF header and is kept as text, with its CR LF pair turned
  // into one newline.
  EXPECT_EQ(NoteStreamText("{\\rtf1\\ansi One \\b two\\b0\\par caf\\'e9}"), QString::fromUtf8("One two\ncaf\xC3\xA9"));
  EXPECT_EQ(NoteStreamText("plain\r\ntext"), QStringLiteral("plain\ntext"));
  EXPECT_EQ(NoteStreamText(""), QString());
}

struct FindCase {
  const char* text;
  const char* pattern;
  std::uint16_t flags;
  // The expected start offset, or -1 when nothing may be found.
  int at;
};

TEST(NotesSearchText, FindFollowsTheWordAndCaseRules) {
  // A whole word may not touch a letter, an apostrophe or an underscore, so "don" is not found in
  // "don't" nor "x" in "x_y"; a comma does end a word. An empty pattern finds nothing rather than
  // matching at 0.
  const FindCase cases[] = {
      {"Plans and planning", "plan", 0, 0},
      {"Plans and planning", "plan", kSearchWholeWord, -1},
      {"a plan, then", "plan", kSearchWholeWord, 2},
      {"Plan plan", "plan", kSearchMatchCase, 5},
      {"don't", "don", kSearchWholeWord, -1},
      {"x_y", "x", kSearchWholeWord, -1},
      {"anything", "", 0, -1},
  };
  for (const FindCase& c : cases) {
    NoteSearchRequest r;
    r.bodyText = c.pattern;
    r.flags = c.flags;
    // The text stands in the body, editor 1, under an empty subject, and the look goes forward
    // from offset 0.
    const std::optional<PageOccurrence> o =
        FindOccurrenceInPage(NoteTexts{QString(), QString::fromUtf8(c.text)}, r, true, true, 1, 0, 0);
    EXPECT_EQ(o ? o->start : -1, c.at) << c.text << " / " << c.pattern;
  }
}

TEST_F(NotesSearch, ABodyTextSearchesOnlyBodies) {
  Add("{\\rtf1 apple in the subject}", "{\\rtf1 nothing}");
  const int both = Add("{\\rtf1 x}", "{\\rtf1 an apple\\par}");
  NoteSearchRequest r;
  r.bodyText = "apple";
  r.flags = kScopeOnOrAfter | kSearchAllFolders;
  EXPECT_EQ(SearchNotes(book_, r), std::vector<int>{both});
  // Subject and body criteria are alternatives: note 0 matches only by its subject and the other
  // only by its body, yet both are hits. The capitals match lower case because kSearchMatchCase is
  // not set.
  r.subjectText = "SUBJECT";
  EXPECT_EQ(SearchNotes(book_, r), (std::vector<int>{0, both}));
}

TEST_F(NotesSearch, WholeDaysBoundTheDates) {
  // This day has only 23 hours in the fixture's zone. An end bound made by adding 24 hours to its
  // midnight would reach 01:00 on the 30th and wrongly take in the note of 00:00.
  const TimeValue day = LocalTime(2026, 3, 29, 12, 0, 0);  // summer time starts that night
  struct Case {
    int scope;
    TimeValue created;
    bool found;
  } cases[] = {
      {kScopeOnOrBefore, LocalTime(2026, 3, 29, 23, 59, 59), true},
      {kScopeOnOrBefore, LocalTime(2026, 3, 30, 0, 0, 0), false},
      {kScopeOnOrAfter, LocalTime(2026, 3, 29, 0, 0, 0), true},
      {kScopeOnOrAfter, LocalTime(2026, 3, 28, 23, 59, 59), false},
      {kScopeBetween, LocalTime(2026, 3, 29, 0, 0, 0), true},
      {kScopeBetween, LocalTime(2026, 3, 29, 23, 59, 59), true},
      {kScopeBetween, LocalTime(2026, 3, 30, 0, 0, 0), false},
  };
  for (const Case& c : cases) {
    // Notes of earlier rounds stay in the set and may match too, so only this round's index is
    // looked up in the result.
    const int note = Add("{\\rtf1 s}", "{\\rtf1 word}", static_cast<std::int32_t>(c.created));
    NoteSearchRequest r;
    r.bodyText = "word";
    r.flags = static_cast<std::uint16_t>(c.scope | kSearchAllFolders);
    // Both days are given as noon, yet notes from 00:00:00 to 23:59:59 must count: the time of day
    // in the request is dropped.
    SetSearchDays(r, day, day);
    const std::vector<int> found = SearchNotes(book_, r);
    EXPECT_EQ(std::find(found.begin(), found.end(), note) != found.end(), c.found) << c.scope << " " << c.created;
  }
}

TEST_F(NotesSearch, FoldersAreSearchedInTheirOrderAndTheCurrentNoteScopeTestsOneNote) {
  book_.set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  book_.set.folders.push_back(MakeFolderEntry("Gone", 0, 0, kDefaultFolderFlags | kFolderDeleted, 2));
  const int a = Add("{\\rtf1 a}", "{\\rtf1 key}", 500, 0);
  const int b = Add("{\\rtf1 b}", "{\\rtf1 key}", 500, 1);
  // This note lies in the deleted folder, so not even the search of all folders may list it.
  Add("{\\rtf1 c}", "{\\rtf1 key}", 500, 2);
  NoteSearchRequest r;
  r.bodyText = "key";
  r.flags = kScopeOnOrAfter;
  // The hits follow the order of this list, so b in folder 1 comes before a. With
  // kSearchAllFolders the list is ignored and the set's own folder order applies.
  r.folders = {1, 0};
  EXPECT_EQ(SearchNotes(book_, r), (std::vector<int>{b, a}));
  r.flags = kScopeOnOrAfter | kSearchAllFolders;
  EXPECT_EQ(SearchNotes(book_, r), (std::vector<int>{a, b}));
  r.flags = kScopeOnOrAfter | kSearchCurrentNote;
  book_.currentNote = b;
  // The range is half open: b to b + 1 holds one note, and an equal start and end mean an empty
  // folder.
  book_.rangeStart = b;
  book_.rangeEnd = b + 1;
  EXPECT_EQ(SearchNotes(book_, r), std::vector<int>{b});
  book_.rangeEnd = book_.currentNote = b;  // an empty folder: nothing to test
  EXPECT_TRUE(SearchNotes(book_, r).empty());
}

TEST_F(NotesSearch, AWrittenNoteIsSearchedInItsNewText) {
  const int i = Add("{\\rtf1 s}", "{\\rtf1 old}");
  NoteSearchRequest r;
  r.bodyText = "new";
  r.flags = kScopeOnOrAfter | kSearchAllFolders;
  // Searching before the write matters: if a search kept the old text, the second one would miss
  // the new word.
  EXPECT_TRUE(SearchNotes(book_, r).empty());
  ASSERT_TRUE(WriteNoteRecord(book_.set, static_cast<std::size_t>(i), "{\\rtf1 s}", "{\\rtf1 new}", 600));
  EXPECT_EQ(SearchNotes(book_, r), std::vector<int>{i});
}

// A search reads its notes sixteen at a time from where their records lie together, in the
// records file and the working records both: each word is found in exactly the note holding it,
// and a rewritten note only in its new text.
TEST_F(NotesSearch, EveryNoteIsSearchedInItsOwnRecord) {
  // Builds words of equal length from two base-eight digits written as letters a to h, so no word
  // is part of another: 17 is 2 * 8 + 1 and gives "qcb".
  auto word = [](const char* head, int i) { return std::string(head) + char('a' + i / 8) + char('a' + i % 8); };
  std::vector<int> notes;
  for (int i = 0; i < 40; ++i) notes.push_back(Add("{\\rtf1 s}", "{\\rtf1 note " + word("q", i) + " ends}"));
  // The save must come before the rewrites, so that the untouched notes are read from the records
  // file and the four rewritten ones from the working records.
  ASSERT_TRUE(SaveNotesFileForTest(book_.set));
  const std::vector<int> rewritten{3, 17, 18, 39};
  for (int i : rewritten)
    ASSERT_TRUE(WriteNoteRecord(book_.set, static_cast<std::size_t>(notes[static_cast<std::size_t>(i)]), "{\\rtf1 s}",
                                "{\\rtf1 new " + word("r", i) + "}", 600));
  NoteSearchRequest r;
  r.flags = kScopeOnOrAfter | kSearchAllFolders;
  for (int i = 0; i < 40; ++i) {
    const bool moved = std::count(rewritten.begin(), rewritten.end(), i) != 0;
    r.bodyText = word("q", i);
    EXPECT_EQ(SearchNotes(book_, r), moved ? std::vector<int>{} : std::vector<int>{notes[static_cast<std::size_t>(i)]}) << i;
    r.bodyText = word("r", i);
    EXPECT_EQ(SearchNotes(book_, r), moved ? std::vector<int>{notes[static_cast<std::size_t>(i)]} : std::vector<int>{}) << i;
  }
}

TEST(NotesSearchHits, AMovedNoteTakesItsHitsAlong) {
  std::vector<int> hits{2, 3, 4, 5, 7};
  // The note at 5 moves to 2, so hit 5 becomes 2 and hits 2, 3 and 4 each go up by one, while 7
  // lies outside the move. The list keeps its order and is not sorted again.
  AdjustSearchHits(hits, 5, 2);
  EXPECT_EQ(hits, (std::vector<int>{3, 4, 5, 2, 7}));
  AdjustSearchHits(hits, 2, 5);
  EXPECT_EQ(hits, (std::vector<int>{2, 3, 4, 5, 7}));
  // Only hits above 3 shift: 4, 5 and 7 become 3, 4 and 6, and the hit 3 itself stays, which
  // leaves 3 twice.
  ShiftSearchHits(hits, 3, -1);
  EXPECT_EQ(hits, (std::vector<int>{2, 3, 3, 4, 6}));
}

TEST(NotesSearchHits, DroppingTheLastHitKeepsTheCursorsInsideTheList) {
  NoteSearchHits h;
  h.hits = {1, 4, 9};
  h.cursor = 2;
  h.listPosition = 2;
  EXPECT_FALSE(DropSearchHit(h, 5));
  EXPECT_TRUE(DropSearchHit(h, 9));
  EXPECT_EQ(h.hits, (std::vector<int>{1, 4}));
  // Position 2 no longer exists in a list of two, so both cursors step back to 1. Once the list is
  // empty the cursor rests at 0, not -1.
  EXPECT_EQ(h.cursor, 1);
  EXPECT_EQ(h.listPosition, 1);
  EXPECT_TRUE(DropSearchHit(h, 1));
  EXPECT_TRUE(DropSearchHit(h, 4));
  EXPECT_EQ(h.cursor, 0);
}

TEST(NotesSearchHits, ARefusedWrapLeavesTheCursorOutsideAndAsksAgain) {
  NoteSearchHits h;
  h.hits = {3, 8};
  h.cursor = 1;
  HitStep step = StepHitCursor(h, true);
  ASSERT_EQ(step, HitStep::AskWrapToFirst);
  AnswerWrap(h, step, false);
  // The refused cursor stands one past the last hit. Another step forward asks again instead of
  // running on to 3.
  EXPECT_EQ(h.cursor, 2);
  step = StepHitCursor(h, true);
  ASSERT_EQ(step, HitStep::AskWrapToFirst);
  AnswerWrap(h, step, true);
  EXPECT_EQ(h.cursor, 0);
  step = StepHitCursor(h, false);
  ASSERT_EQ(step, HitStep::AskWrapToLast);
  AnswerWrap(h, step, true);
  EXPECT_EQ(h.cursor, 1);
  EXPECT_EQ(StepHitCursor(h, false), HitStep::Show);
  NoteSearchHits none;
  EXPECT_EQ(StepHitCursor(none, true), HitStep::None);
}

TEST(NotesSearchPage, OccurrencesAreWalkedSubjectFirstThenBody) {
  NoteTexts page{QStringLiteral("plan A plan"), QStringLiteral("the plan\nplan B plan")};
  NoteSearchRequest r;
  r.subjectText = "plan";
  r.bodyText = "plan";
  auto o = FindOccurrenceInPage(page, r, true, true, 0, 0, 0);
  ASSERT_TRUE(o);
  EXPECT_EQ((std::array{o->editor, o->start, o->end}), (std::array{0, 0, 4}));
  // Each result's start and end go back in as the selection, so the next look goes on behind it
  // and passes from the subject to the body when the subject has no more.
  o = FindOccurrenceInPage(page, r, true, false, 0, o->start, o->end);
  EXPECT_EQ((std::array{o->editor, o->start}), (std::array{0, 7}));
  o = FindOccurrenceInPage(page, r, true, false, 0, o->start, o->end);
  EXPECT_EQ((std::array{o->editor, o->start}), (std::array{1, 4}));
  o = FindOccurrenceInPage(page, r, true, false, 1, o->start, o->end);
  EXPECT_EQ((std::array{o->editor, o->start}), (std::array{1, 9}));
  // Backward from the caret in the body: the last occurrence before it.
  o = FindOccurrenceInPage(page, r, false, false, 1, 16, 16);
  // The body's occurrences start at 4, 9 and 16. The one at 16 begins at the caret and so does not
  // lie before it.
  EXPECT_EQ((std::array{o->editor, o->start}), (std::array{1, 9}));
  // Offset 20 is the end of the body; the walk stops there and does not wrap to the subject.
  EXPECT_FALSE(FindOccurrenceInPage(page, r, true, false, 1, 20, 20));
  // An empty subject criterion leaves the subject out, although "plan" stands in it.
  r.subjectText.clear();
  o = FindOccurrenceInPage(page, r, true, true, 0, 0, 0);
  EXPECT_EQ((std::array{o->editor, o->start}), (std::array{1, 4}));
}

TEST(NotesSearchCriteria, ChangedDatesAndACaseChangeWithMatchCaseAskAgain) {
  NoteSearchRequest a, b;
  a.bodyText = "Plan";
  b.bodyText = "plan";
  EXPECT_TRUE(SameCriteria(a, b));
  a.flags = b.flags = kScopeOnOrBefore | kSearchMatchCase;
  EXPECT_FALSE(SameCriteria(a, b));
  b.bodyText = "Plan";
  EXPECT_TRUE(SameCriteria(a, b));
  a.fromTime = 5;
  EXPECT_FALSE(SameCriteria(a, b));
  a.fromTime = 0;
  b.folders = {1};
  EXPECT_FALSE(SameCriteria(a, b));
  // With all folders searched, the differing folder lists no longer count.
  a.flags = b.flags = kSearchAllFolders;
  EXPECT_TRUE(SameCriteria(a, b));
  EXPECT_EQ(CutSearchText("0123456789012345678901234567"), "012345678901234567890123");
  // The limit is 24 characters, not bytes: 22 x, the two-byte é and one more x make 24 characters
  // in 25 bytes.
  EXPECT_EQ(CutSearchText(std::string(30, 'x').replace(22, 2, "\xC3\xA9")).size(), 25u);
}

}  // namespace
