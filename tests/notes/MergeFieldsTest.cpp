// Card fields merged into notes: placeholders, empty values and their lines, special names,
// the Fill Field answers and the cards a run takes.
#include "notes/MergeFields.h"
#include "notes/NotesToolStrings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace notes;

// Stands in for a card. A field it does not have gives no value at all, while one left blank gives
// an empty string, and the merge treats the two differently.
MergeValues Card(std::map<QString, QString> fields) {
  MergeValues v;
  // The map is captured by copy because the lookup is called after Card has returned.
  v.field = [fields](const QString& name) -> std::optional<QString> {
    for (const auto& [k, value] : fields)
      if (k.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
  };
  v.specials = {{"{Date}", "17.12.2026"}, {"{Time}", "06:30"}};  // {Sender} missing: its setting is not there
  return v;
}

TEST(NotesMergeFields, PlaceholdersAreFoundAsTheyAreWritten) {
  struct Case {
    const char* text;
    // `end` is one past the closing brace, so {Name} at 5 ends at 11; -1 marks a text in which
    // nothing should be found.
    int start, end;
    const char* name;
  } cases[] = {
      {"Dear {Name},", 5, 11, "Name"},
      {"{{Name}}", 0, 8, "Name"},
      {"{} and {x}", 7, 10, "x"},
      {"{ open {Name}", 7, 13, "Name"},
      {"no brace", -1, -1, ""},
      {"{never closed", -1, -1, ""},
  };
  // The cases fix three finer points: doubled braces belong to the placeholder (0 to 8), an empty
  // pair is passed over, and an opening brace followed by another gives way to the later one.
  for (const Case& c : cases) {
    auto p = FindPlaceholder(QString::fromUtf8(c.text), 0);
    if (c.start < 0) {
      EXPECT_FALSE(p) << c.text;
      continue;
    }
    // Fatal, because the lines below read through `p`.
    ASSERT_TRUE(p) << c.text;
    EXPECT_EQ(p->start, c.start) << c.text;
    EXPECT_EQ(p->end, c.end) << c.text;
    EXPECT_EQ(p->name.toStdString(), c.name) << c.text;
  }
  EXPECT_FALSE(FindPlaceholder("{" + QString(300, u'x') + "}", 0)) << "a closing brace too far away closes nothing";
  EXPECT_TRUE(HoldsPlaceholder("x {a} y"));
  EXPECT_FALSE(HoldsPlaceholder("x {} y"));
}

TEST(NotesMergeFields, EmptyValuesTakeTheirLineOnlyWhenItHoldsNothingElse) {
  // Company and State are there but empty, unlike Nickname, which the card lacks and which
  // therefore stays in the text.
  const MergeValues card = Card({{"Name", "Ann"}, {"Company", ""}, {"City", "Springfield"}, {"State", ""}, {"Zip", "1234"}});
  struct Case {
    const char* what;
    const char* text;
    const char* merged;
  } cases[] = {
      {"a Company line vanishes", "{Name}\r\n{Company}\r\nMain St", "Ann\r\nMain St"},
      {"a comma and a State vanish", "{City}\r\n, {State}\r\nend", "Springfield\r\nend"},
      {"City {State} at the end keeps City", "{City} {State}", "Springfield "},
      {"an empty value ending a line of text keeps the line break", "{City} {State}\r\nnext", "Springfield \r\nnext"},
      {"the first line goes with the break after it", "{Company}  \r\n{Name}", "Ann"},
      {"values are not expanded again", "{Name}{Zip}", "Ann1234"},
      {"an unknown name stays", "Hi {Nickname}", "Hi {Nickname}"},
      {"the date and a missing setting", "{date} {Sender}", "17.12.2026 {Sender}"},
  };
  // A line goes when only blanks or a comma would be left beside its empty value. A line with
  // other text keeps its break and even the space before the value, as in "Springfield ".
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.text);
    std::vector<TextEdit> edits;
    EXPECT_EQ(MergeFieldText(text, 10000, card, &edits), kMergeDone) << c.what;
    EXPECT_EQ(text.toStdString(), c.merged) << c.what;
    // The edits replay the same change on the editor.
    QString replay = QString::fromUtf8(c.text);
    // Each edit is applied to the text as the earlier ones left it. In "{Name}{Zip}", once Name
    // has become Ann, the edit for Zip has to start at 3, not 6.
    for (const TextEdit& e : edits) replay.replace(e.start, e.length, e.replacement);
    EXPECT_EQ(replay, text) << c.what;
  }
}

TEST(NotesMergeFields, AValueThatWouldReachTheLimitStopsTheMerge) {
  QString text = "{Name} {Name}";
  // The text starts at 13 characters. The first value makes it 13 - 6 + 7 = 14, below 15; the
  // second would make it exactly 15, so reaching the limit already stops the merge and the first
  // replacement stays.
  EXPECT_EQ(MergeFieldText(text, 15, Card({{"Name", "Annabel"}})), kMergeLimit);
  EXPECT_EQ(text, "Annabel {Name}");
}

TEST(NotesMergeFields, FillAllAnswersEveryLaterOccurrenceAndAnotherValueAsks) {
  FillAnswerList answers;
  std::vector<unsigned> asked;
  // Records each question and answers yes, so a stored answer is replaced whenever the list asks
  // about it.
  auto ask = [&](unsigned q) {
    asked.push_back(q);
    return true;
  };
  answers.Store("{Greeting}", "Hello", 1, ask);
  QString text = "{Greeting} {Other} {greeting}";
  // The search fills in answered placeholders on its way and stops at the first one without an
  // answer, so the later {greeting} is still untouched here.
  auto open = FindNextOpenPlaceholder(text, 0, answers);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->name, "Other");
  EXPECT_EQ(text, "Hello {Other} {greeting}");
  answers.Store("{Other}", "", 2, ask);  // Skip all
  // A skipped placeholder is no longer open but stays in the text, so the search passes {Other}
  // and fills the last one.
  open = FindNextOpenPlaceholder(text, 0, answers);
  EXPECT_FALSE(open);
  EXPECT_EQ(text, "Hello {Other} Hello");
  EXPECT_TRUE(asked.empty());
  // A different value for a name already answered asks first, and so does a change from mode 1 to
  // mode 2 below, with a question of its own.
  answers.Store("{Greeting}", "Hi", 1, ask);
  EXPECT_EQ(asked, std::vector<unsigned>{kQuestionFillAllValue});
  EXPECT_EQ(answers.Find("{GREETING}")->value, "Hi");
  answers.Store("{Greeting}", "Hi", 2, ask);
  EXPECT_EQ(asked.back(), kQuestionSkipAllMode);
  EXPECT_EQ(answers.Find("{Greeting}")->mode, 2);
}

TEST(NotesMergeFields, TheValueHistoryKeepsEachValueOnce) {
  FillValueHistory history;
  history.Record("{a}", "one");
  history.Record("{A}", "ONE");
  history.Record("{a}", "two");
  history.Record("{b}", "three");
  // Names and values both match without regard to case: "ONE" under {A} repeats "one" under {a},
  // and the first spelling is kept.
  EXPECT_EQ(history.ValuesOf("{a}"), (std::vector<QString>{"one", "two"}));
}

TEST(NotesMergeFields, EachCardChoiceTakesItsCards) {
  MergeCardSource src;
  // The current card 4 is neither marked nor selected, so each choice must give a list of its own.
  src.cardCount = 6;
  src.currentCard = 4;
  src.isMarked = [](int c) { return c == 1 || c == 5; };
  src.selection = {0, 3};
  auto run = [&](MergeCards which) {
    std::vector<int> cards;
    int counter = -1;
    // The last argument is true for the first call and false afterwards; `counter` carries the
    // position between calls, and a negative card ends the run.
    for (int c = NextMergeCard(which, src, counter, true); c >= 0; c = NextMergeCard(which, src, counter, false)) cards.push_back(c);
    return cards;
  };
  EXPECT_EQ(run(MergeCards::All), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(run(MergeCards::Current), (std::vector<int>{4}));
  EXPECT_EQ(run(MergeCards::Marked), (std::vector<int>{1, 5}));
  EXPECT_EQ(run(MergeCards::Selected), (std::vector<int>{0, 3}));
  src.isMarked = [](int) { return false; };
  EXPECT_TRUE(run(MergeCards::Marked).empty()) << "no marked card ends the run at once";
}

}  // namespace
