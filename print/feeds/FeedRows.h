// The flat rows a day feed's decoders make of one entry for the page writers: a timed entry,
// a call, a day-list or to-do item.
#pragma once

#include <cstdint>
#include <string>

namespace print {

// Parts a decoder is asked for.
inline constexpr int kRowFlags = 1;
inline constexpr int kRowText = 2;
inline constexpr int kRowNote = 4;
inline constexpr int kRowExtra = 8;
inline constexpr int kRowAll = kRowFlags | kRowText | kRowNote;

struct SchedulePrintRow {
  int done = 0;
  int hasText = 0;
  int noteMark = 0;
  int lineFlag = 0;
  int alarm = 0;
  int mark10 = 0;
  std::uint8_t spareByte = 0;
  std::int16_t spareWord = 0;
  int mark4 = 0;
  int mark1 = 0;
  std::int16_t spanMark = 0;
  std::uint8_t slot = 0;
  std::int16_t blockLines = 0;
  std::int16_t blockShape = 0;
  std::int16_t start = 0;  // minutes after midnight
  std::int16_t end = 0;
  std::string text;
  std::string note;
  std::string startText;
  std::string endText;
};

struct CallPrintRow {
  int done = 0;
  int hasText = 0;
  int hasNote = 0;
  int flag100000 = 0;
  int flag1000000 = 0;
  std::string label;  // at most 48 bytes
  std::string text;
  std::string note;
};

struct ItemPrintRow {
  int done = 0;
  int hasText = 0;
  int hasNote = 0;
  int hasPriority = 0;
  int flag1000000 = 0;
  int timing = 0;
  std::int16_t priorityLetter = -1;
  std::int16_t priorityDigit = -1;
  std::int32_t firstDate = 0x7FFFFFFF;
  std::int32_t time = 0;
  std::int32_t secondDate = 0;
  std::string category1;
  std::string category2;
  std::string columnText;
  std::string text;
  std::string note;
};

}  // namespace print
