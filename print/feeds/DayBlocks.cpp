/*
 * Draws a day's entries, their number or its holidays into a rectangle and returns the y below
 * them. The store printers wrap a row decoder in a callback and pass it to FullBlock, which draws
 * entry by entry, or to CountBlock, which tallies first and draws one text. The feed must already
 * hold a fetched day, because nothing here fetches and its count bounds the loops. Fonts and
 * colours changed on the canvas are put back.
 */
#include "print/feeds/DayBlocks.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "calendar/rules/CalendarText.h"
#include "store/StoreKinds.h"

namespace print {

namespace {

// One entry as a full block draws it.
struct BlockLine {
  bool done = false;
  bool alarm = false;
  bool hasNote = false;
  std::string text;
  std::string note;
};

// Restores the fonts a block replaced when it returns.
class FontScope {
 public:
  // The constructor keeps what SelectFont replaced, so scopes nest: the note scope inside
  // FullBlock gives back the block's font. The canvas must outlive the scope.
  FontScope(BlockCanvas& canvas, int font) : canvas_(canvas), old_(canvas.SelectFont(font)) {}
  ~FontScope() { canvas_.SelectFont(old_); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  BlockCanvas& canvas_;
  int old_;
};

// Where DrawWrappedText may break a line: a blank is dropped at the break, a ']' stays on the line
// it closes.
bool IsBreak(char c) { return c == ' ' || c == ']'; }

std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

// One line in its box; a text too wide for it ends in "..." where it is cut, so that a cut entry
// does not read as whole.
void DrawCutLine(BlockCanvas& canvas, const std::string& text, const BlockRect& rect) {
  const int width = rect.right - rect.left;
  if (canvas.TextWidth(text) <= width) {
    canvas.DrawLine(text, rect);
    return;
  }
  static constexpr std::string_view kEllipsis = "...";
  // In a box 100 wide with dots 12 wide, 88 is left for the text. A box no wider than the dots
  // gets the dots alone.
  const int room = width - canvas.TextWidth(kEllipsis);
  const int fit = room > 0 ? canvas.FitChars(text, room) : 0;
  canvas.DrawLine(text.substr(0, static_cast<std::size_t>(std::max(fit, 0))) + std::string(kEllipsis), rect);
}

// The full block's loop over a store's entries; `next` fills line i and says whether it is drawn.
int FullBlock(BlockCanvas& canvas, const BlockRect& rect, const BlockFonts& fonts, const BlockOptions& options,
              int count, BlockMark mark, const std::function<bool(int, BlockLine&)>& next) {
  FontScope main(canvas, fonts.font);
  const int lh = canvas.LineHeight();
  // A height of 0 would keep y from advancing, and a box shorter than one line can show nothing;
  // both count as full.
  if (lh <= 0 || rect.top + lh > rect.bottom) return rect.bottom;
  int y = rect.top;
  BlockLine line;
  for (int i = 0; i < count && y + lh <= rect.bottom; ++i) {
    line = BlockLine{};
    if (!next(i, line) || line.text.empty()) continue;
    if (line.done && !options.showDone) continue;
    int left = rect.left;
    if (options.markers) {
      canvas.DrawMark(mark, {left, y, left + lh, y + lh});
      left += lh;
    }
    // With both marks the text starts at rect.left + 2 * lh, while its wrapped lines go back to
    // rect.left + lh.
    if (mark == BlockMark::Schedule && line.alarm) {
      canvas.DrawMark(BlockMark::Alarm, {left, y, left + lh, y + lh});
      left += lh;
    }
    const bool doneFont = line.done && options.strikeDone && fonts.doneFont != 0;
    // A done font of 0 means there is none. The swap is undone before the note, whose scope must
    // find and restore the block's own font.
    const int replaced = doneFont ? canvas.SelectFont(fonts.doneFont) : 0;
    if (options.wrap) {
      // y can come back beyond rect.bottom when the text ran out of room; that ends the loop, and
      // the return clamps it.
      y = DrawWrappedText(canvas, line.text, {left, y, rect.right, rect.bottom}, lh, rect.left + lh);
    } else {
      DrawCutLine(canvas, line.text, {left, y, rect.right, y + lh});
      y += lh;
    }
    if (doneFont) canvas.SelectFont(replaced);
    if (options.showNotes && line.hasNote && y + lh <= rect.bottom) {
      FontScope note(canvas, fonts.noteFont);
      const BlockRect at{rect.left + lh, y, rect.right, y + lh};
      if (options.wrap) {
        y = DrawWrappedText(canvas, line.note, {at.left, y, rect.right, rect.bottom}, lh, rect.left + lh);
      } else {
        DrawCutLine(canvas, FirstLine(line.note), at);
        y += lh;
      }
    }
  }
  // With top 0, bottom 50 and lines of 20, entries go at 0 and 20 and y ends at 40. Another line
  // would reach 60, so 50 is returned.
  return y + lh > rect.bottom ? rect.bottom : y;
}

// Unlike FullBlock this does not stop at the bottom edge while looping, so entries that would not
// fit as lines are counted too.
int CountBlock(BlockCanvas& canvas, const BlockRect& rect, int font, const BlockOptions& options, int count,
               int kind, const std::function<bool(int, bool&)>& next) {
  FontScope main(canvas, font);
  const int lh = canvas.LineHeight();
  if (lh <= 0 || rect.top + lh > rect.bottom) return rect.bottom;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    bool done = false;
    if (next(i, done) && (!done || options.showDone)) ++n;
  }
  if (n == 0) return rect.top;
  const std::string text = std::to_string(n) + " " + CountLabel(kind);
  if (options.wrap) return canvas.DrawWrapped(text, rect, lh);
  canvas.DrawLine(text, {rect.left, rect.top, rect.right, rect.top + lh});
  return rect.top + lh;
}

}  // namespace

std::string CountLabel(int kind) {
  switch (kind) {
    case store::kScheduleKind: return cal::CalendarText(13447);
    case store::kCallsKind: return cal::CalendarText(13448);
    default: return cal::CalendarText(13449);
  }
}

// Each pass draws the rest of a source line whole, or the part that fits, and moves pos past it.
// lineHeight must be positive: when no character fits, only the growing y ends the loop. x is not
// set back after a wrap, so later source lines start at indent too.
int DrawWrappedText(BlockCanvas& canvas, std::string_view text, const BlockRect& rect, int lineHeight, int indent) {
  if (text.empty()) return rect.top;
  int y = rect.top;
  int x = rect.left;
  std::size_t pos = 0;
  const int maxChar = std::max(1, canvas.MaxCharWidth());
  while (pos < text.size()) {
    // The result lies past rect.bottom, which tells the caller that text was left over: y 40 and
    // height 20 give 60 for a bottom of 50.
    if (y + lineHeight > rect.bottom) return y + lineHeight;
    std::size_t end = text.find('\r', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A lone LF ends a line too.
    const std::size_t lf = line.find('\n');
    if (lf != std::string_view::npos) {
      end = pos + lf;
      line = line.substr(0, lf);
    }
    // CR LF, a lone CR and a lone LF each count as one line end, so two CR LF pairs in a row leave
    // one empty line.
    auto skipEnd = [&](std::size_t at) {
      if (at < text.size() && text[at] == '\r') ++at;
      if (at < text.size() && text[at] == '\n') ++at;
      return at;
    };
    if (line.empty()) {
      y += lineHeight;
      pos = skipEnd(end);
      continue;
    }
    const int avail = rect.right - x;
    // A line is measured only while its length times the widest character stays below 65535, so up
    // to 4368 bytes at a width of 15. Longer ones count as too wide and go through FitChars.
    const int width = line.size() < static_cast<std::size_t>(65535 / maxChar) ? canvas.TextWidth(line) : INT_MAX;
    if (width < avail + 1) {
      canvas.DrawLine(line, {x, y, rect.right, y + lineHeight});
      y += lineHeight;
      pos = skipEnd(end);
      continue;
    }
    const int fit = avail > 0 ? canvas.FitChars(line, avail) : 0;
    if (fit <= 0) {
      // Not one character fits: leave the line empty and try again at the indent.
      y += lineHeight;
      x = indent;
      continue;
    }
    std::size_t piece = static_cast<std::size_t>(fit);
    std::size_t next = piece;
    // Looks back from the cut for a break. A blank may sit just past the fitting part, since it is
    // not drawn; a ']' must lie inside it. In "[9:00] Lunch" with 8 bytes fitting, the blank at 6
    // is found and "Lunch" starts the next line. Without a break the text is cut at fit.
    for (std::size_t k = std::min<std::size_t>(fit, line.size() - 1); k > 0; --k) {
      if (!IsBreak(line[k]) || (line[k] == ']' && k >= static_cast<std::size_t>(fit))) continue;
      if (line[k] == ']') {
        piece = k + 1;
        next = k + 1;
      } else {
        piece = k;
        next = k;  // the blank is skipped below
      }
      break;
    }
    canvas.DrawLine(line.substr(0, piece), {x, y, rect.right, y + lineHeight});
    y += lineHeight;
    x = indent;
    pos += next;
    if (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return y;
}

int PrintScheduleBlock(BlockCanvas& canvas, ScheduleDayFeed& feed, const BlockRect& rect, const BlockFonts& fonts,
                       const BlockOptions& options) {
  SchedulePrintRow row;
  return FullBlock(canvas, rect, fonts, options, feed.count, BlockMark::Schedule, [&](int i, BlockLine& line) {
    if (DecodeScheduleRow(row, i, feed, kRowAll) == 0 || !row.hasText) return false;
    line.done = row.done;
    line.alarm = row.alarm;
    line.hasNote = row.noteMark;
    // A blank after the time keeps it apart from the text.
    line.text = "[" + row.startText + (options.showEnd ? "-" + row.endText : std::string()) + "] " + row.text;
    line.note = row.note;
    for (char& c : line.note)
      if (c == '\x10') c = '~';
    return true;
  });
}

int PrintCallsBlock(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, const BlockFonts& fonts,
                    const BlockOptions& options) {
  CallPrintRow row;
  return FullBlock(canvas, rect, fonts, options, feed.count, BlockMark::Calls, [&](int i, BlockLine& line) {
    // The decoder sets hasText, done and hasNote only when the flags part is asked for, which
    // kRowAll includes.
    if (DecodeCallRow(row, i, feed, kRowAll) == 0 || !row.hasText) return false;
    line.done = row.done;
    line.hasNote = row.hasNote;
    line.text = row.text;
    line.note = row.note;
    return true;
  });
}

int PrintDayListBlock(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, const BlockFonts& fonts,
                      const BlockOptions& options) {
  ItemPrintRow row;
  return FullBlock(canvas, rect, fonts, options, feed.count, BlockMark::DayList, [&](int i, BlockLine& line) {
    if (DecodeDayListRow(row, i, feed, kRowAll) == 0 || !row.hasText) return false;
    line.done = row.done;
    line.hasNote = row.hasNote;
    line.text = row.text;
    line.note = row.note;
    return true;
  });
}

int PrintScheduleCount(BlockCanvas& canvas, ScheduleDayFeed& feed, const BlockRect& rect, int font,
                       const BlockOptions& options) {
  SchedulePrintRow row;
  return CountBlock(canvas, rect, font, options, feed.count, store::kScheduleKind, [&](int i, bool& done) {
    if (DecodeScheduleRow(row, i, feed, kRowFlags) == 0 || !row.hasText) return false;
    done = row.done;
    return true;
  });
}

int PrintCallsCount(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, int font,
                    const BlockOptions& options) {
  CallPrintRow row;
  return CountBlock(canvas, rect, font, options, feed.count, store::kCallsKind, [&](int i, bool& done) {
    if (DecodeCallRow(row, i, feed, kRowFlags) == 0 || !row.hasText) return false;
    done = row.done;
    return true;
  });
}

int PrintDayListCount(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, int font,
                      const BlockOptions& options) {
  ItemPrintRow row;
  return CountBlock(canvas, rect, font, options, feed.count, store::kDayListKind, [&](int i, bool& done) {
    if (DecodeDayListRow(row, i, feed, kRowFlags) == 0 || !row.hasText) return false;
    done = row.done;
    return true;
  });
}

int PrintHolidayBlock(BlockCanvas& canvas, std::string_view holidays, const BlockRect& rect, int font,
                      const BlockOptions& options) {
  FontScope main(canvas, font);
  const int lh = canvas.LineHeight();
  if (lh <= 0 || rect.top + lh > rect.bottom) return rect.bottom;
  const bool colour = canvas.IsColour();
  // The value is 0x00BBGGRR, so both are reds, the Japanese one at full strength.
  const std::uint32_t old = colour ? canvas.SetTextColour(options.japanese ? 0x0000FF : 0x0000C0) : 0;
  int y = rect.top;
  std::size_t pos = 0;
  while (pos < holidays.size() && y + lh <= rect.bottom) {
    int left = rect.left;
    // HolidayTextForDay puts a tab before a holiday with a reminder; here it becomes the alarm
    // mark and moves the name right by one line height.
    if (holidays[pos] == '\t') {
      canvas.DrawMark(BlockMark::Alarm, {left, y, left + lh, y + lh});
      left += lh;
      ++pos;
    }
    std::size_t end = holidays.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = holidays.size();
    // Only the drawn name is limited to 48 bytes. pos still moves to the real line end, so the
    // rest is not taken for another holiday.
    std::string_view name = holidays.substr(pos, std::min<std::size_t>(end - pos, 48));
    if (options.wrap) {
      y = canvas.DrawWrapped(name, {left, y, rect.right, rect.bottom}, lh);
    } else {
      canvas.DrawLine(name, {left, y, rect.right, y + lh});
      y += lh;
    }
    pos = end;
    while (pos < holidays.size() && (holidays[pos] == '\r' || holidays[pos] == '\n')) ++pos;
  }
  if (colour) canvas.SetTextColour(old);
  return y + lh > rect.bottom ? rect.bottom : y;
}

}  // namespace print
