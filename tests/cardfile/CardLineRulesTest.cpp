/*
 * Checks the rules that keep the field lines of a card in place while its text is edited by keys,
 * cut and paste. Field n is line n of the text, so a break lost or added among the field lines
 * would shift the fields after it. The functions take the text with a caret or a selection, as
 * byte offsets, and answer with a verdict or a plan. The last test maps rows on screen back to
 * fields.
 */
#include <gtest/gtest.h>

#include "cardfile/CardLineRules.h"

using namespace card;

namespace {

// Four fields: "Adams", "12 Oak Road", "", "Oslo", then the free lines "free" and "more".
const std::string kCard = "Adams\r\n12 Oak Road\r\n\r\nOslo\r\nfree\r\nmore";

// Carets are byte offsets into the text, and the lines of kCard start at 0, 7, 20, 22, 28 and 34.
// With four fields, 22 begins the last field line and 28 the first free one.
struct KeyCase {
  const char* what;
  std::string text;
  std::size_t caret;
  int fields;
  int key;
  // The Delete key and a typed period share one code, so only this flag keeps them apart.
  bool asCharacter;
  bool readOnly;
  KeyVerdict verdict;
  bool movesDown;  // for Enter
};

}  // namespace

TEST(CardfileLineRules, LineNumbersCountCrLfOnce) {
  EXPECT_EQ(LineNumberAt(kCard, 0), 0);
  EXPECT_EQ(LineNumberAt(kCard, 5), 0);
  EXPECT_EQ(LineNumberAt(kCard, 7), 1);
  EXPECT_EQ(LineNumberAt(kCard, 20), 2);
  EXPECT_EQ(LineNumberAt("a\nb\rc", 5), 2);
}

// The field-line rules as a table: what Enter, Backspace and Delete do at each kind of place.
TEST(CardfileLineRules, KeysOnFieldLinesFollowTheTable) {
  // The last field line is the border case. Enter in it and Delete at its end only move text to or
  // from the free lines below, so both are allowed. Backspace at its start, offset 22, would join
  // it to the field above and is refused.
  const KeyCase cases[] = {
      {"Enter in the middle of field line 1 moves down", kCard, 10, 4, kKeyEnter, true, false, KeyVerdict::Allow, true},
      {"Enter on the last field line breaks the line", kCard, 25, 4, kKeyEnter, true, false, KeyVerdict::Allow, false},
      {"Enter on a free line breaks the line", kCard, 31, 4, kKeyEnter, true, false, KeyVerdict::Allow, false},
      {"LF acts as Enter", kCard, 2, 4, kKeyLineFeed, true, false, KeyVerdict::Allow, true},
      {"Enter at the end of a short card breaks the line", "Adams\r\n", 7, 5, kKeyEnter, true, false,
       KeyVerdict::Allow, false},
      {"Backspace at the start of field line 1 is refused", kCard, 7, 4, kKeyBackspace, true, false,
       KeyVerdict::Refuse, false},
      {"Backspace at the start of the last field line is refused", kCard, 22, 4, kKeyBackspace, true, false,
       KeyVerdict::Refuse, false},
      {"Backspace inside the last field line is allowed", kCard, 24, 4, kKeyBackspace, true, false,
       KeyVerdict::Allow, false},
      {"Backspace at the start of a free line joins it", kCard, 28, 4, kKeyBackspace, true, false, KeyVerdict::Allow,
       false},
      {"Backspace inside a field line is allowed", kCard, 3, 4, kKeyBackspace, true, false, KeyVerdict::Allow, false},
      {"Delete at the end of field line 0 is refused", kCard, 5, 4, kKeyDelete, false, false, KeyVerdict::Refuse,
       false},
      {"Delete on an empty field line is refused", kCard, 20, 4, kKeyDelete, false, false, KeyVerdict::Refuse, false},
      {"Delete inside a field line is allowed", kCard, 1, 4, kKeyDelete, false, false, KeyVerdict::Allow, false},
      {"Delete at the end of the last field line joins the free line", kCard, 26, 4, kKeyDelete, false, false,
       KeyVerdict::Allow, false},
      {"a typed period is no Delete", kCard, 5, 4, kKeyDelete, true, false, KeyVerdict::Allow, false},
      {"Backspace on a read-only cardfile is refused", kCard, 3, 4, kKeyBackspace, true, true, KeyVerdict::Refuse,
       false},
      {"one field: Backspace at the start of line 1 is free text", "Adams\r\nfree", 7, 1, kKeyBackspace, true, false,
       KeyVerdict::Allow, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckDeleteKey(c.text, c.caret, c.caret, c.fields, c.asCharacter, c.key, c.readOnly), c.verdict);
    if (c.key == kKeyEnter || c.key == kKeyLineFeed) {
      // The verdict for Enter is Allow in each of its rows; whether the caret moves down or the
      // line is broken is decided here, from the line the caret is on.
      EXPECT_EQ(EnterMovesDown(CaretLineState(c.text, c.caret, c.fields, c.key), c.key), c.movesDown);
    }
  }
}

TEST(CardfileLineRules, DeleteOverASelectionDeletesItKeepingTheLines) {
  // The selection crosses the break after "Adams", which a plain deletion would lose, so the
  // answer is a verdict of its own rather than Allow.
  EXPECT_EQ(CheckDeleteKey(kCard, 2, 10, 4, false, kKeyDelete, false), KeyVerdict::DeleteSelection);
  EXPECT_EQ(CheckDeleteKey(kCard, 2, 10, 4, false, kKeyDelete, true), KeyVerdict::Refuse);
}

TEST(CardfileLineRules, TypingOverASelectionOnFieldLinesKeepsTheirBreaks) {
  EXPECT_TRUE(CheckKeyOverSelection(kCard, 1, 3, 4, 'x'));
  // Enter is refused even within one field line, since it would add a break there.
  EXPECT_FALSE(CheckKeyOverSelection(kCard, 1, 3, 4, kKeyEnter));
  EXPECT_FALSE(CheckKeyOverSelection(kCard, 2, 10, 4, 'x')) << "the selection holds a line break";
  EXPECT_TRUE(CheckKeyOverSelection(kCard, 28, 35, 4, 'x')) << "a selection starting on free text";
  EXPECT_TRUE(CheckKeyOverSelection(kCard, 28, 35, 4, kKeyEnter));
}

TEST(CardfileLineRules, ClipboardKeysFollowTheirModifiers) {
  struct Case {
    int code;
    // Shift comes first and Ctrl second. Copy needs Ctrl alone: adding Shift or the third modifier
    // refuses it.
    KeyModifiers mods;
    bool readOnly;
    bool allowed;
  };
  const Case cases[] = {
      {kKeyInsert, {true, false, false}, false, true},   // Shift+Insert pastes
      {kKeyDelete, {true, false, false}, false, true},   // Shift+Delete cuts
      {kKeyInsert, {false, true, false}, false, true},   // Ctrl+Insert copies
      {kKeyDelete, {false, true, false}, false, false},  // Ctrl+Delete is no clipboard key
      {kKeyInsert, {true, false, false}, true, false},   // read-only: no paste
      {kKeyDelete, {true, false, false}, true, false},   // read-only: no cut
      {kCharCopy, {false, true, false}, true, true},     // Ctrl+C copies, even read-only
      {kCharCopy, {true, true, false}, false, false},
      {kCharCopy, {false, true, true}, false, false},
      {'a', {false, true, false}, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClipboardKeyAllowed(c.code, c.mods, c.readOnly), c.allowed) << c.code << " " << c.readOnly;
}

// Cut and Delete over a selection keep every line break it held.
TEST(CardfileLineRules, ACutKeepsTheSelectionsLineBreaks) {
  struct Case {
    std::size_t from, to;
    std::string text, removed;
  };
  const Case cases[] = {
      {2, 10, "Ad\r\nOak Road\r\n\r\nOslo\r\nfree\r\nmore", "ams\r\n12 "},
      {0, 5, "\r\n12 Oak Road\r\n\r\nOslo\r\nfree\r\nmore", "Adams"},
      {3, 24, "Ada\r\n\r\n\r\nlo\r\nfree\r\nmore", "ms\r\n12 Oak Road\r\n\r\nOs"},
      {10, 2, "Ad\r\nOak Road\r\n\r\nOslo\r\nfree\r\nmore", "ams\r\n12 "},
  };
  for (const Case& c : cases) {
    // From 2 to 10 the text loses "ams" and "12 " but keeps the CR LF between them, while removed
    // holds the whole selection with its break. The offsets may come in either order, and the
    // caret lands on the lower one.
    SelectionCut cut = DeleteSelectionKeepingLines(kCard, c.from, c.to);
    EXPECT_EQ(cut.text, c.text);
    EXPECT_EQ(cut.removed, c.removed);
    EXPECT_EQ(cut.caret, std::min(c.from, c.to));
    EXPECT_EQ(LineNumberAt(cut.text, cut.text.size()), LineNumberAt(kCard, kCard.size()));
  }
}

// A paste keeps the line count of what it replaces.
TEST(CardfileLineRules, APasteKeepsTheLineCountOfTheSelection) {
  using S = PastePlan::Status;
  struct Case {
    const char* what;
    std::string clip;
    std::size_t from, to;
    S status;
    std::string text;
  };
  const Case cases[] = {
      {"one line over one line", "Baker", 0, 5, S::Ready, "Baker"},
      {"three lines over one line are joined", "a\r\nb\r\nc", 0, 5, S::Ready, "a b c"},
      {"three lines over two keep one break", "a\r\nb\r\nc", 2, 10, S::Ready, "a\r\nb c"},
      {"lone LFs count as breaks", "a\nb\nc", 2, 10, S::Ready, "a\r\nb c"},
      {"tabs become blanks", "a\tb", 0, 0, S::Ready, "a b"},
      {"one line over three asks, Yes adds the breaks", "x", 3, 24, S::AskForBreaks, "x\r\n\r\n\r\n"},
      {"an empty clipboard pastes nothing", "", 0, 0, S::Refused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The selection from 2 to 10 holds one break, so of the two in a three-line clip the first
    // stays and the second becomes a blank. The plan carries only the text to insert. With
    // AskForBreaks it already contains the added breaks, ready for a yes.
    PastePlan plan = PlanCardPaste(c.clip, kCard, c.from, c.to);
    EXPECT_EQ(plan.status, c.status);
    EXPECT_EQ(plan.text, c.text);
  }
}

// The card never grows past the one limit through a paste: it is refused whole, not cut short.
TEST(CardfileLineRules, APastePastTheCardLimitIsRefusedWhole) {
  // Leaves room for exactly 10 bytes: 10 fit and 11 do not. Replacing 5 bytes frees as many, so 15
  // fit then.
  const std::string card(kCardTextLimit - 10, 'x');
  EXPECT_EQ(PlanCardPaste(std::string(10, 'y'), card, 0, 0).status, PastePlan::Status::Ready);
  EXPECT_EQ(PlanCardPaste(std::string(11, 'y'), card, 0, 0).status, PastePlan::Status::Refused);
  EXPECT_EQ(PlanCardPaste(std::string(15, 'y'), card, 0, 5).status, PastePlan::Status::Ready) << "over a selection";
}

// A visual line of the card body belongs to the field line whose LF comes before it; only the
// first row of a wrapped field line is named in the label column.
TEST(CardfileLineRules, VisualLinesKnowTheirFieldAndWhetherTheyBeginIt) {
  // Finding two CR LFs in a row and adding 2 skips the one that ends the road line and lands on
  // the empty third line.
  const std::string text = "Adams\r\n12 Oak Road, a long line\r\n\r\nOslo";
  struct Case {
    std::size_t start;
    int field;
    // 1 for a row that begins its field line, 2 for a row that continues it.
    int kind;
  } const cases[] = {
      {0, 0, 1},                    // the text's start
      {3, 0, 2},                    // "ms": Adams wrapped
      {7, 1, 1},                    // after the first CR LF
      {19, 1, 2},                   // inside the road line
      {text.find("\r\n\r\n") + 2, 2, 1},  // the empty third field
      {text.find("Oslo"), 3, 1},
      {text.size() + 5, 3, 2},      // past the end: the end's line
  };
  for (const Case& c : cases) {
    const VisualLineKind at = VisualLineKindAt(text, c.start);
    EXPECT_EQ(at.field, c.field) << c.start;
    EXPECT_EQ(at.kind, c.kind) << c.start;
  }
}
