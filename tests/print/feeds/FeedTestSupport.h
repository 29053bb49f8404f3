// A temporary calendar for the feed tests, days of calls and items written into its stores, a
// schedule day built in memory, and a fixed-metric canvas that records what the blocks draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "print/feeds/CalendarDaySources.h"
#include "print/feeds/DayBlocks.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/SlotRecordText.h"
#include "tests/store/PlannerTestSupport.h"

namespace feed_test {

// Gives each test its own temporary calendar and the means to write records into it. Each helper
// builds a fresh record for one day or key, so entries that belong together must go in with one
// call.
class FeedTest : public ::testing::Test {
 protected:
  // The day sources are shared by the whole process, and tests put lambdas there that refer to
  // their own locals. Without the reset a later test could call one of them.
  void TearDown() override { print::ResetDaySources(); }
  static TimeValue Day(int year, int month, int day) {
    TimeFields f;
    f.tm_year = year - 1900;
    f.tm_mon = month - 1;
    f.tm_mday = day;
    // Noon keeps the date the same if daylight saving moves the time by an hour, and -1 lets the
    // time library decide whether it applies. Day(2027, 6, 1) becomes year 127, month 5, day 1.
    f.tm_hour = 12;
    f.tm_isdst = -1;
    return ZnMakeTime(&f);
  }
  // Writes calls into the given slots of a day.
  void WriteCalls(TimeValue day, const std::vector<std::pair<int, std::string>>& calls, std::uint32_t flags = 0) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kCallsKind);
    for (const auto& [slot, text] : calls) {
      store::CallSlotRecord call;
      store::InitCallRecord(call);
      call.text1 = text;
      call.words[5] |= flags;
      // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
      // with the day unwritten.
      ASSERT_EQ(store::WriteSlotRecord(call, slot, blocks, 7), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kCallsKind), 1);
  }
  // Stores a record with this single item. The second argument is a day or a to-do key, depending
  // on the kind.
  void WriteItem(int kind, std::int32_t dayOrKey, int slot, const std::string& text, std::uint32_t priority,
                 const std::string& note = "") {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, kind);
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    item.text2 = note;
    // A priority of 0 means none: the item keeps the state that InitCalItem gave it.
    if (priority) store::SetItemPriority(item, 1, priority);
    ASSERT_EQ(store::PutCalItem(item, slot, blocks, 7, false), 1);
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), dayOrKey, blocks, true, kind), 1);
  }
  planner_test::TempCalendar calendar_;
};

// One schedule entry as a test writes it. The constructor lets a braced entry leave out its flags
// and note.
struct Timed {
  Timed(int startHour, int startMinute, int endHour, int endMinute, std::string t, std::uint32_t f = 0,
        std::string n = {})
      : h0(startHour), m0(startMinute), h1(endHour), m1(endMinute), text(std::move(t)), flags(f), note(std::move(n)) {}
  int h0, m0, h1, m1;
  std::string text;
  std::uint32_t flags;
  std::string note;
};

// A schedule day with each entry in the slot of its start (or `slot` when given).
inline DayTextBlocks ScheduleDay(const std::vector<std::pair<int, Timed>>& entries) {
  DayTextBlocks day;
  for (auto& b : day) b.assign(12, '\t');
  for (const auto& [slotGiven, t] : entries) {
    // Four slots an hour: 10:30 gives 10 * 4 + 2 = 42. Minutes round down, so 9:40 shares slot 38
    // with 9:30.
    const int slot = slotGiven >= 0 ? slotGiven : t.h0 * 4 + t.m0 / 15;
    ScheduleSlotEntries slotEntries;
    EXPECT_GE(ReadScheduleSlot(slotEntries, slot, day, kScheduleAllParts), 0);
    for (auto& e : slotEntries) {
      // Skips places already in use, so a second entry for the same slot goes into the next free
      // one. A test must not give a slot more entries than it has places, as a full slot is
      // written back unchanged.
      if (e.flags & kScheduleHasText && !IsPackedWordUnset(e.flags)) continue;
      e.time = kUnsetPackedWord;
      SetStartHour(&e.time, t.h0, 1);
      SetStartMinute(&e.time, t.m0, 1);
      SetEndHour(&e.time, t.h1, 1);
      SetEndMinute(&e.time, t.m1, 1);
      // The note bit follows the note text, so a test gives the text alone and need not pass the
      // flag.
      e.flags = kUnsetPackedWord | kScheduleHasText | t.flags | (t.note.empty() ? 0 : kScheduleHasNote);
      e.text = t.text;
      e.note = t.note;
      break;
    }
    // ASSERT needs a function returning void, so this one, which returns the day, uses EXPECT.
    EXPECT_EQ(WriteScheduleSlot(slotEntries, slot, day), 1);
  }
  return day;
}

// Every character 10 units wide, lines 12 high; records each drawn line and mark.
class FixedCanvas : public print::BlockCanvas {
 public:
  struct Drawn {
    std::string text;
    print::BlockRect rect;
    int font;
  };
  // Font 0 means "keep the current one", so blocks called with empty font sets draw in font 1. The
  // old font is returned for the caller to select again.
  int SelectFont(int font) override {
    const int old = font_;
    if (font != 0) font_ = font;
    return old;
  }
  int LineHeight() override { return 12; }
  int MaxCharWidth() override { return 10; }
  int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * 10; }
  int FitChars(std::string_view text, int width) override {
    // A width of 75 holds 7 characters. A negative width must become 0 before the cast, or it
    // would turn into a huge unsigned number and everything would fit.
    return static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, width / 10))));
  }
  void DrawLine(std::string_view text, const print::BlockRect& rect) override {
    lines.push_back({std::string(text), rect, font_});
  }
  int DrawWrapped(std::string_view text, const print::BlockRect& rect, int lineHeight) override {
    // Hands the canvas itself to the real wrapping code, so each wrapped line comes back through
    // DrawLine and is recorded. Following lines start at the box's left edge.
    return print::DrawWrappedText(*this, text, rect, lineHeight, rect.left);
  }
  void DrawMark(print::BlockMark mark, const print::BlockRect& square) override { marks.push_back({mark, square}); }
  bool IsColour() override { return true; }
  std::uint32_t SetTextColour(std::uint32_t colour) override {
    const std::uint32_t old = colour_;
    colour_ = colour;
    colours.push_back(colour);
    return old;
  }
  std::vector<Drawn> lines;
  std::vector<std::pair<print::BlockMark, print::BlockRect>> marks;
  // Every colour set, in order, including the one that restores the old colour. colour_ holds only
  // the current one.
  std::vector<std::uint32_t> colours;
  int font_ = 1;
  std::uint32_t colour_ = 0;
};

}  // namespace feed_test
