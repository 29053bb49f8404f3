// The view's Tab order: each view's members, the missing ones skipped, and the floating
// Notepad's two edits between the calendar views' pane and selector.
#include <gtest/gtest.h>

#include "frame/FocusCycle.h"

namespace {

// Stand-in window handles: only their identity matters to the order.
HWND H(int n) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1000 + n)); }
// Each handle has its own number, so a wrong pane can't pass for the right one. kInside is put in
// no field by the builders below: it stands for a focus the order doesn't know, such as a child
// inside the companion.
const HWND kQuick = H(1), kCard = H(2), kCompanion = H(3), kPad1 = H(4), kPad2 = H(5), kPad3 = H(6), kLookUp = H(7),
           kSubject = H(8), kBody = H(9), kNoteEdit = H(10), kFifth = H(11), kThird = H(12), kSelector = H(13),
           kPadWindow = H(14), kInside = H(15), kGlance = H(16);

// Builds the card list view, and is also the base the other builders copy and then overwrite. A
// field added here therefore reaches every view unless its builder clears it.
frame::ViewFocusWindows Card(bool companion, bool notepad) {
  frame::ViewFocusWindows w;
  w.view = 302;
  w.quickIndex = kQuick;
  w.cardBody = kCard;
  w.companion = companion ? kCompanion : nullptr;
  // The commas make the four assignments one statement, so all of them hang on the if. Without the
  // notepad these fields keep the values the struct starts with.
  if (notepad) w.notepad1 = kPad1, w.notepad2 = kPad2, w.notepad3 = kPad3, w.notepadWindow = kPadWindow;
  return w;
}

// Keeps the companion and notepad panes from Card, but clears the quick index and card body: left
// in place, they would offer panes this view doesn't have.
frame::ViewFocusWindows Notepad(bool companion, bool notepad) {
  frame::ViewFocusWindows w = Card(companion, notepad);
  w.view = 303;
  w.quickIndex = w.cardBody = nullptr;
  w.lookUp = kLookUp;
  w.subject = kSubject;
  w.body = kBody;
  return w;
}

// Takes the view id as a parameter because 300 and 306 share one set of panes. The companion is
// always absent here; its note edit is a separate field.
frame::ViewFocusWindows Day(int view, bool notepad) {
  frame::ViewFocusWindows w = Card(false, notepad);
  w.view = view;
  w.quickIndex = w.cardBody = nullptr;
  w.companionNoteEdit = kNoteEdit;
  w.fifthPane = kFifth;
  w.thirdPane = kThird;
  w.selector = kSelector;
  return w;
}

// The same handle fills both the third pane and the selector, so going back from the first edit
// and forward from the second both end on kGlance.
frame::ViewFocusWindows Glance(int view, bool notepad) {
  frame::ViewFocusWindows w = Card(false, notepad);
  w.view = view;
  w.quickIndex = w.cardBody = nullptr;
  w.thirdPane = w.selector = kGlance;
  return w;
}

// One step of the order: from focus, in the given direction, to next. A null next means the
// function names no window and the focus is left alone.
struct Case {
  const char* what;
  frame::ViewFocusWindows windows;
  HWND focus;
  bool backward;
  HWND next;
};

// The rows pair each step with the variants where its target is missing. From the card body,
// forward goes to the companion; with that closed to pane 1; with the notepad gone too, round to
// the quick index.
TEST(FrameFocusCycle, EachViewFollowsItsOrderAndSkipsWhatIsMissing) {
  const Case cases[] = {
      // Card list view, forward.
      {"card: quick index to body", Card(true, true), kQuick, false, kCard},
      {"card: body to companion", Card(true, true), kCard, false, kCompanion},
      {"card: body skips a closed companion", Card(false, true), kCard, false, kPad1},
      {"card: companion to pane 1", Card(true, true), kCompanion, false, kPad1},
      {"card: pane 1 to pane 2", Card(true, true), kPad1, false, kPad2},
      {"card: pane 2 round to quick index", Card(true, true), kPad2, false, kQuick},
      {"card: body round without notepad or companion", Card(false, false), kCard, false, kQuick},
      {"card: inside the companion to pane 1", Card(true, true), kInside, false, kPad1},
      {"card: inside the companion without notepad", Card(true, false), kInside, false, kQuick},
      // Card list view, backward.
      {"card: quick index back to pane 2", Card(true, true), kQuick, true, kPad2},
      {"card: quick index back to companion", Card(true, false), kQuick, true, kCompanion},
      {"card: quick index back to body", Card(false, false), kQuick, true, kCard},
      {"card: body back to quick index", Card(true, true), kCard, true, kQuick},
      {"card: pane 1 back to companion", Card(true, true), kPad1, true, kCompanion},
      {"card: pane 1 back to body", Card(false, true), kPad1, true, kCard},
      {"card: pane 2 back to pane 1", Card(true, true), kPad2, true, kPad1},
      {"card: other back to body", Card(true, true), kInside, true, kCard},
      // Notepad view, forward.
      {"notepad: look-up to subject", Notepad(true, true), kLookUp, false, kSubject},
      {"notepad: subject to body", Notepad(true, true), kSubject, false, kBody},
      {"notepad: body to companion", Notepad(true, true), kBody, false, kCompanion},
      {"notepad: body skips a closed companion", Notepad(false, true), kBody, false, kPad3},
      {"notepad: body round to look-up", Notepad(false, false), kBody, false, kLookUp},
      {"notepad: companion to pane 3", Notepad(true, true), kCompanion, false, kPad3},
      {"notepad: pane 3 round to look-up", Notepad(true, true), kPad3, false, kLookUp},
      {"notepad: other to pane 3", Notepad(true, true), kInside, false, kPad3},
      {"notepad: other without notepad to look-up", Notepad(true, false), kInside, false, kLookUp},
      // Notepad view, backward.
      {"notepad: look-up back to pane 3", Notepad(true, true), kLookUp, true, kPad3},
      {"notepad: look-up back to companion", Notepad(true, false), kLookUp, true, kCompanion},
      {"notepad: look-up back to body", Notepad(false, false), kLookUp, true, kBody},
      {"notepad: subject back to look-up", Notepad(true, true), kSubject, true, kLookUp},
      {"notepad: body back to subject", Notepad(true, true), kBody, true, kSubject},
      {"notepad: pane 3 back to companion", Notepad(true, true), kPad3, true, kCompanion},
      {"notepad: pane 3 back to body", Notepad(false, true), kPad3, true, kBody},
      {"notepad: other back to body", Notepad(true, true), kInside, true, kBody},
      // Day views.
      {"day: note edit back to the third pane", Day(300, true), kNoteEdit, true, kThird},
      {"day: fifth pane back to the third pane", Day(306, false), kFifth, true, kThird},
      {"day: note edit to pane 1", Day(300, true), kNoteEdit, false, kPad1},
      {"day: fifth pane without notepad to the selector", Day(306, false), kFifth, false, kSelector},
      {"day: first edit to the second", Day(300, true), kPad1, false, kPad2},
      {"day: first edit back to the third pane", Day(300, true), kPad1, true, kThird},
      {"day: second edit back to the first", Day(300, true), kPad2, true, kPad1},
      {"day: second edit to the selector", Day(306, true), kPad2, false, kSelector},
      {"day: a pane outside the notepad is left alone", Day(300, true), kThird, false, nullptr},
      {"day: nothing happens without the notepad", Day(300, false), kThird, false, nullptr},
      // Week, month and year: the view's window in both roles.
      {"week: second edit to the glance", Glance(307, true), kPad2, false, kGlance},
      {"month: first edit back to the glance", Glance(308, true), kPad1, true, kGlance},
      {"year: first edit to the second", Glance(309, true), kPad1, false, kPad2},
      {"year: nothing without the notepad", Glance(309, false), kGlance, false, nullptr},
      // Other views take no part.
      {"world clock: nothing", Glance(305, true), kPad1, false, nullptr},
  };
  // EXPECT lets the remaining rows run after a failure, and the row's text names the one that
  // broke.
  for (const Case& c : cases) EXPECT_EQ(frame::NextViewFocus(c.windows, c.focus, c.backward), c.next) << c.what;
}

// A null focus is treated like an unknown one: the card and notepad results match the kInside rows
// of the table for the same direction. The day view has no such default and answers null even with
// the notepad there.
TEST(FrameFocusCycle, NoFocusGoesToTheViewsDefaultOrNowhere) {
  EXPECT_EQ(frame::NextViewFocus(Card(true, true), nullptr, false), kPad1);
  EXPECT_EQ(frame::NextViewFocus(Notepad(true, false), nullptr, true), kBody);
  EXPECT_EQ(frame::NextViewFocus(Day(300, true), nullptr, false), nullptr);
  // The first two handles are null while the other three are real. The answer must be null, so two
  // nulls are not taken for a match that would lead on to kPad2.
  EXPECT_EQ(frame::CycleNotepadFocus(nullptr, nullptr, kPad2, kThird, kSelector, false), nullptr);
}

}  // namespace
