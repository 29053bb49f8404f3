// The bytes of a schedule day record and of the events in it, and the older single form of an
// event that the engine writes into the day's text blocks and reads from repeat lists.
//
// Day record: the mark 0xFFEFEFFF, then 96 slot fields (a lone TAB, or for each of the three
// positions the event's text and '~', then TAB). Event: body, range word, flags word, subject,
// DEL, note. Body: mark 0xFFFEFEFF, length - 12, id, start, end, stamp, reserved, flags, counted
// text, zone id, optional sub-record, optional array, end mark 0xFFFEEFFF. Integers are 32-bit
// little-endian. Readers walk the layout with every length bounded by the bytes that remain.
// Subject and note are written in their stored form (store/FieldText.h), which holds none of the
// separators, and read back as they were given.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/DaySlotTable.h"

inline constexpr std::uint32_t kDayMark = 0xFFEFEFFFu;
inline constexpr std::uint32_t kBodyMark = 0xFFFEFEFFu;
inline constexpr std::uint32_t kBodyEndMark = 0xFFFEEFFFu;
inline constexpr char kFieldEnd = '\t';
inline constexpr char kPositionEnd = '~';
inline constexpr char kTextSeparator = '\x7F';
// A record or event whose framing or lengths break the layout.
inline constexpr int kDamagedRecord = 673;

// A bounded reading position: every read checks what remains; a failed read marks the input
// damaged and reads nothing more.
class ByteReader {
 public:
  ByteReader(const void* data, std::size_t size)
      : p_(static_cast<const std::uint8_t*>(data)), end_(p_ + size), begin_(p_) {}
  explicit ByteReader(std::string_view text) : ByteReader(text.data(), text.size()) {}

  bool Damaged() const { return damaged_; }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
  std::size_t Offset() const { return static_cast<std::size_t>(p_ - begin_); }
  bool AtEnd() const { return p_ >= end_; }
  int Peek() const { return p_ < end_ ? *p_ : -1; }
  void Fail() { damaged_ = true; p_ = end_; }
  bool Skip(std::size_t n);
  bool GetInt32(std::uint32_t* value);
  bool GetByte(std::uint8_t* value);
  bool GetBytes(void* out, std::size_t n);
  // Counted text: byte 0 (none) or byte 1, length, characters.
  bool GetCountedText(std::optional<std::string>* text);
  // Characters up to `delimiter` or a NUL (not consumed); none when the run is empty. Running
  // out of input before either is damage.
  bool GetTextUntil(char delimiter, std::string* text);
  void StepBack(std::size_t n) { p_ -= std::min<std::size_t>(n, Offset()); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  const std::uint8_t* begin_;
  bool damaged_ = false;
};

// Writing appends to a string.
void PutInt32(std::string& out, std::uint32_t value);
void PutCountedText(std::string& out, const std::optional<std::string>& text);

// Lengths as written.
std::size_t EventBodyLength(const SlotEventBody& body);
std::size_t SlotEventLength(const SlotEvent& event);
std::size_t DaySlotLength(const DaySlot* slot);
std::size_t OneDayLength(const OneDayEvent& day);

void SerializeEventBody(std::string& out, const SlotEventBody& body);
void SerializeSlotEvent(std::string& out, const SlotEvent& event);
void SerializeDaySlot(std::string& out, const DaySlot* slot);
// Writes the day record; nothing for no day.
void SerializeOneDay(std::string& out, const OneDayEvent* day);
std::string SerializeOneDay(const OneDayEvent& day);

// Reads one event of a slot field into `event` (none when the field has no event here).
// False on damage.
bool ReadSlotEvent(ByteReader& in, std::unique_ptr<SlotEvent>* event);
bool ReadEventBody(ByteReader& in, SlotEventBody* body);
bool ReadOneSlot(ByteReader& in, OneDayEvent& day, int slot);
// A new day from a record: 1 read (or 0 when the record lacks the day mark: an empty day),
// kDamagedRecord when its framing or lengths are broken (then an empty day too).
int ParseOneDay(std::string_view record, std::unique_ptr<OneDayEvent>* day);

// The older single form: range, flags, subject, DEL, note (up to TAB).
void SerializeSlotEventOld(std::string& out, const SlotEvent& event);
void SerializeDaySlotOld(std::string& out, const DaySlot* slot);
std::size_t DaySlotOldLength(const DaySlot* slot);
// One event in the older form up to (not past) the TAB that ends it; none at a TAB.
bool ReadSingleOld(ByteReader& in, std::unique_ptr<SlotEvent>* event);

// The eight text blocks of the local day: block b holds slots 12b to 12b + 11 in the older form.
using DayTextBlocks = std::array<std::string, 8>;
int WriteDayTextBlocks(const OneDayEvent& day, DayTextBlocks& blocks);
