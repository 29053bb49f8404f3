/*
 * Reads one schedule day at a time for printing and turns it into rows. After the feed is opened,
 * a fetch fills the day's blocks and then either the entry list or the line table; lineTable
 * records which, and each decoder refuses the other kind. The decoders read slots through the
 * feed's one scratch, so a row takes copies of what it needs. Closing drops the reader, the lists
 * and the cached slot times.
 */
#include "print/feeds/ScheduleFeed.h"

#include "engine/SlotEngine.h"
#include "frame/shared/DateHelpers.h"
#include "panes/rules/ScheduleWords.h"
#include "store/DayRecord.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace print {

namespace {

constexpr int kSlots = 96;

void EncodeTildes(std::string& text) {
  for (char& c : text)
    if (c == '\x10') c = '~';
}

bool HasText(const ScheduleEntry& e) { return (e.flags & kScheduleHasText) != 0 && !IsPackedWordUnset(e.flags); }

// The old list and lines are dropped before anything can fail, so a failed read leaves no rows of
// the previous day. The reader is made on the first read and kept until the feed closes.
int ReadDay(TimeValue day, ScheduleDayFeed& feed) {
  feed.count = 0;
  feed.entries.clear();
  feed.layout.lineCount = 0;
  feed.layout.blocks.clear();
  if (!feed.open) return 0;
  // Outside a page's pass the files are looked at once for the read.
  const store::StoreReadSession::Pass pass(&feed.session);
  if (!feed.reader) feed.reader = std::make_shared<PrintDayReader>();
  return feed.reader->Read(feed.session.HasData() ? feed.session.Data() : nullptr, feed.session.Journal(), day,
                           feed.blocks, feed.session.Generation());
}

void EmptyDay(ScheduleDayFeed& feed) { store::ClearDayRecord(feed.blocks, store::kScheduleKind); }

// The first masked slot after `slot` whose place in the day has room, wrapping round; -1 none.
int SlotWithRoom(DayTextBlocks& day, const SlotMask& mask, int from) {
  // The search begins at `from` itself and tries each slot once: from 94 it goes 94, 95, 0, 1 and
  // on to 93.
  for (int k = 0; k < kSlots; ++k) {
    const int s = (from + k) % kSlots;
    if (mask[s] && !IsScheduleSlotFull(day, s)) return s;
  }
  return -1;
}

// Times become minutes of the day, so 9:30 is 570. Without withEnd the row's end fields keep what
// they held.
void FillTimes(SchedulePrintRow& row, const ScheduleEntry& e, bool withEnd) {
  const int startHour = StartHourOf(e.time), startMinute = StartMinuteOf(e.time);
  row.start = static_cast<std::int16_t>(startHour * 60 + startMinute);
  row.startText = TimeOfDayLowerText(startHour, startMinute);
  if (withEnd) {
    const int endHour = EndHourOf(e.time), endMinute = EndMinuteOf(e.time);
    row.end = static_cast<std::int16_t>(endHour * 60 + endMinute);
    row.endText = TimeOfDayLowerText(endHour, endMinute);
  }
}

// An entry without text gets no marks, whatever its other flag bits say.
void FillMarks(SchedulePrintRow& row, const ScheduleEntry& e) {
  const bool has = HasText(e);
  const std::uint32_t f = e.flags;
  row.done = has && (f & kScheduleDone);
  row.noteMark = has && (f & kScheduleHasNote);
  row.alarm = has && (f & kScheduleAlarmOn);
  row.mark4 = has && (f & kScheduleRecordMark);
  row.mark1 = has && (f & kScheduleRepeatMark);
}

}  // namespace

// Slot 96 is accepted and starts at 95. A result of 0 can mean slot 0 or no match, so the caller
// must test mask[0] itself.
int LastMaskedSlot(const SlotMask& mask, int slot) {
  if (slot > kSlots) return 0;
  for (int n = std::min(slot, kSlots - 1); n >= 0; --n)
    if (mask[n]) return n;
  return 0;
}

// Any earlier run is closed first, so a path that names no store leaves the feed closed, not on
// the old calendar.
int OpenScheduleFeed(const std::string& basePath, ScheduleDayFeed& feed, const cal::ScheduleSettings& settings) {
  CloseScheduleFeed(feed);
  if (!store::StoreFileNames(nullptr, nullptr, basePath, store::kScheduleKind)) return 0;
  feed.session.Open(basePath, store::kScheduleKind);
  feed.settings = settings;
  feed.open = true;
  feed.count = 0;
  EmptyDay(feed);
  return 1;
}

void CloseScheduleFeed(ScheduleDayFeed& feed) {
  feed.session.Close();
  for (std::string& text : feed.slotTimes) text.clear();
  feed.reader.reset();
  feed.open = false;
  feed.count = 0;
  feed.entries.clear();
  feed.layout = ScheduleLayout{};
}

int FetchScheduleDay(TimeValue day, ScheduleDayFeed& feed, bool) {
  feed.lineTable = false;
  if (ReadDay(day, feed) != 1) return 0;
  ListScheduleEntries(feed.entries, feed.blocks);
  feed.count = static_cast<int>(feed.entries.size());
  return 1;
}

int FetchScheduleLines(TimeValue day, ScheduleDayFeed& feed, bool allSlots, bool openOnly) {
  feed.lineTable = true;
  const int read = ReadDay(day, feed);
  // With allSlots a failed read still leaves countable, empty lines to draw, though the result
  // stays 0. There are no entries then, so block layout is skipped.
  if (read != 1) {
    if (!allSlots) return 0;
    EmptyDay(feed);
  }
  BuildPrintScheduleLines(feed.layout, feed.blocks, feed.settings, openOnly);
  feed.count = feed.layout.lineCount;
  if (read != 1) return 0;
  // hideDone is raised only while the blocks are laid out, to match the lines built with openOnly,
  // and is lowered again so that it does not stay in the layout.
  feed.layout.hideDone = openOnly;
  LayoutScheduleBlocks(feed.layout, feed.blocks, true);
  feed.layout.hideDone = false;
  return 1;
}

int FetchScheduleMaskedLines(TimeValue day, ScheduleDayFeed& feed, bool allSlots, const SlotMask& mask) {
  feed.lineTable = true;
  // The grid limits are zeroed in a copy, because feed.settings must keep its own for later
  // fetches.
  cal::ScheduleSettings grid = feed.settings;
  grid.startMinute = 0;
  grid.endMinute = 0;
  const int read = ReadDay(day, feed);
  if (read != 1) {
    if (!allSlots) return 0;
    EmptyDay(feed);
    BuildScheduleLinesFromMask(feed.layout, grid, mask);
    feed.count = feed.layout.lineCount;
    return 0;
  }
  BuildScheduleLinesFromMask(feed.layout, grid, mask);
  feed.count = feed.layout.lineCount;
  // Folding must come before the block layout, which reads the entries from the slots they were
  // moved to.
  if (FoldScheduleDayToMask(feed, mask) != 1) return 0;
  LayoutScheduleBlocks(feed.layout, feed.blocks, true);
  return 1;
}

int FoldScheduleDayToMask(ScheduleDayFeed& feed, const SlotMask& mask) {
  int first = -1;
  for (int s = 0; s < kSlots && first < 0; ++s)
    if (mask[s]) first = s;
  if (first < 0) return 1;  // nothing is printed: nothing to move
  // The day is rebuilt in a separate record and moved in at the end, so a failure on the way
  // leaves feed.blocks as it was.
  DayTextBlocks folded;
  store::ClearDayRecord(folded, store::kScheduleKind);
  for (int slot = 0; slot < kSlots; ++slot) {
    ScheduleSlotEntries from;
    const int n = ReadScheduleSlot(from, slot, feed.blocks, kScheduleAllParts);
    if (n < 0) return -1;
    if (n == 0) continue;
    // With slots 32 and 40 masked, an entry in slot 35 goes to 32. Slot 20 gets 0 from
    // LastMaskedSlot, mask[0] is unset, and so it goes to the first masked slot, 32.
    int target = mask[slot] ? slot : LastMaskedSlot(mask, slot);
    if (!mask[target]) target = first;  // entries before the first printed slot
    for (const ScheduleEntry& entry : from) {
      if (!HasText(entry)) continue;
      const int place = SlotWithRoom(folded, mask, target);
      if (place < 0) continue;  // every printed slot is full
      ScheduleSlotEntries to;
      if (ReadScheduleSlot(to, place, folded, kScheduleAllParts) < 0) return -1;
      for (ScheduleEntry& e : to)
        if (!HasText(e)) {
          CopyScheduleEntry(e, entry);
          break;
        }
      // Each entry is written back at once, because the search for the next one judges room by
      // what `folded` already holds.
      if (WriteScheduleSlot(to, place, folded) != 1) return -1;
    }
  }
  feed.blocks = std::move(folded);
  return 1;
}

// Text, note, slot and start are filled whatever the parts; the end time and marks need kRowFlags.
// With neither flags nor extras asked, the result is 0 although the row was filled.
int DecodeScheduleRow(SchedulePrintRow& row, int n, ScheduleDayFeed& feed, int parts) {
  if (feed.lineTable || n < 0 || n >= feed.count || n >= static_cast<int>(feed.entries.size())) return 0;
  const ScheduleEntryRef item = feed.entries[n];
  if (ReadScheduleSlot(feed.scratch, item.slot, feed.blocks, kScheduleAllParts) < 0) return 0;
  const ScheduleEntry& e = feed.scratch[item.entry];
  row.text = e.text;
  row.note = e.note;
  row.slot = static_cast<std::uint8_t>(item.slot);
  FillTimes(row, e, (parts & kRowFlags) != 0);
  if (parts & kRowFlags) {
    row.lineFlag = 0;
    row.spanMark = 2;
    row.hasText = HasText(e);
    FillMarks(row, e);
    row.mark10 = row.hasText && (e.flags & kScheduleLocked);
  }
  if (parts & kRowExtra) {
    row.spareByte = 0;
    row.spareWord = 0;
  }
  EncodeTildes(row.text);
  return (parts & (kRowFlags | kRowExtra)) ? 1 : 0;
}

int DecodeScheduleLineRows(std::array<SchedulePrintRow, 3>& rows, int n, ScheduleDayFeed& feed, int parts) {
  if (!feed.lineTable || n < 0 || n >= feed.count) return 0;
  // Columns that no block reaches must read as empty, since the caller may reuse the rows. Only
  // hasText is reset; other fields can keep old values.
  for (SchedulePrintRow& r : rows) r.hasText = 0;
  const int slot = ScheduleLineSlot(feed.layout, n);
  if (slot < 0 || ReadScheduleSlot(feed.scratch, slot, feed.blocks, kScheduleAllParts) < 0) return 1;
  std::string& slotTime = feed.slotTimes[static_cast<std::size_t>(slot % kSlots)];
  // Slots are quarter hours: slot 37 is hour 9, minute 15.
  if (slotTime.empty()) slotTime = TimeOfDayLowerText(slot / 4, 15 * (slot % 4));
  for (int e = 0; e < 3; ++e) {
    rows[e].startText = slotTime;
    rows[e].slot = static_cast<std::uint8_t>(slot);
  }
  for (int e = 0; e < 3; ++e) {
    const ScheduleEntry& entry = feed.scratch[e];
    if (!HasText(entry)) continue;
    const int block = FindScheduleBlock(feed.layout, n, e);
    if (block < 0) continue;
    const int shape = ScheduleBlockShape(feed.layout, block);
    // The tens digit of the shape is the column, counted from 1: shape 123 gives 2 - 1 = 1, the
    // second row. Rows therefore follow the columns, not the order of entries in the slot.
    const int c = (shape % 100) / 10 - 1;
    if (c >= 3) return 0;
    if (c < 0) continue;
    SchedulePrintRow& row = rows[c];
    row.text = entry.text;
    row.note = entry.note;
    if (parts & kRowFlags) {
      row.lineFlag = feed.layout.lines[n].onInterval;
      row.spanMark = 2;
      row.hasText = 1;
      FillMarks(row, entry);
      row.blockLines = static_cast<std::int16_t>(ScheduleBlockLines(feed.layout, block));
      row.blockShape = static_cast<std::int16_t>(shape);
      // startText holds the line's slot time, so the entry's own start and end are put in front of
      // its text here.
      if (feed.settings.flags[1]) {
        row.text = TimeOfDayLowerText(StartHourOf(entry.time), StartMinuteOf(entry.time)) + "-" +
                   TimeOfDayLowerText(EndHourOf(entry.time), EndMinuteOf(entry.time)) + " " + row.text;
      }
    }
    if (parts & kRowExtra) {
      row.spareByte = 0;
      row.spareWord = 0;
    }
  }
  return 1;
}

}  // namespace print
