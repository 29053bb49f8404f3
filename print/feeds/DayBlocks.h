// Day blocks: the entries of one store for one day drawn into a rectangle of a page or a glance
// day box, one line each with markers and notes, or one line counting them, and the day's
// holidays. The blocks measure and draw through a BlockCanvas, which the printing and screen
// code give a device context and tests a fixed-metric stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/feeds/DayFeeds.h"
#include "print/feeds/ScheduleFeed.h"

namespace print {

enum class BlockMark { Schedule, Calls, DayList, Alarm };

struct BlockRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class BlockCanvas {
 public:
  virtual ~BlockCanvas() = default;
  // Selects a font (0 keeps the current one); returns the one it replaced.
  virtual int SelectFont(int font) = 0;
  // Height plus external leading of the current font, its widest character, measured on the
  // reference context.
  virtual int LineHeight() = 0;
  virtual int MaxCharWidth() = 0;
  virtual int TextWidth(std::string_view text) = 0;
  // The bytes of text that fit in width, never splitting a character.
  virtual int FitChars(std::string_view text, int width) = 0;
  // One line, vertically centred, no prefix processing.
  virtual void DrawLine(std::string_view text, const BlockRect& rect) = 0;
  // Word-wrapped into the rectangle; returns the bottom of what was drawn.
  virtual int DrawWrapped(std::string_view text, const BlockRect& rect, int lineHeight) = 0;
  virtual void DrawMark(BlockMark mark, const BlockRect& square) = 0;
  virtual bool IsColour() = 0;
  // Sets the text colour (0x00BBGGRR); returns the one it replaced.
  virtual std::uint32_t SetTextColour(std::uint32_t colour) = 0;
};

struct BlockFonts {
  int font = 0;
  int doneFont = 0;
  int noteFont = 0;
};

struct BlockOptions {
  bool wrap = false;
  bool showDone = false;
  bool showNotes = false;
  bool markers = false;
  bool showEnd = false;     // schedule only
  bool strikeDone = false;  // the calendar prints done entries in the done font
  bool japanese = false;
};

// Draws CR LF separated lines word-wrapped from the rectangle's top, one per line height; lines
// after a wrap start at x = indent. Returns the bottom of the last line drawn, or the bottom a
// line that did not fit would have had; an empty text returns the top.
int DrawWrappedText(BlockCanvas& canvas, std::string_view text, const BlockRect& rect, int lineHeight, int indent);

int PrintScheduleBlock(BlockCanvas& canvas, ScheduleDayFeed& feed, const BlockRect& rect, const BlockFonts& fonts,
                       const BlockOptions& options);
int PrintCallsBlock(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, const BlockFonts& fonts,
                    const BlockOptions& options);
int PrintDayListBlock(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, const BlockFonts& fonts,
                      const BlockOptions& options);
// "<n> <entries>" on one line (or wrapped); nothing and the top when there are none.
int PrintScheduleCount(BlockCanvas& canvas, ScheduleDayFeed& feed, const BlockRect& rect, int font,
                       const BlockOptions& options);
int PrintCallsCount(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, int font,
                    const BlockOptions& options);
int PrintDayListCount(BlockCanvas& canvas, PrintDayFeed& feed, const BlockRect& rect, int font,
                      const BlockOptions& options);
// The holiday text of HolidayTextForDay, dark red on colour devices.
int PrintHolidayBlock(BlockCanvas& canvas, std::string_view holidays, const BlockRect& rect, int font,
                      const BlockOptions& options);

// The count texts' labels (strings 13447-13449).
std::string CountLabel(int kind);

}  // namespace print
