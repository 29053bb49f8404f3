// The reader on top of the parser: every property the program uses goes into a numbered slot of
// a row, one row per card, event or to-do. The vCard and the vCalendar import each own a reader.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maker/TimeTypes.h"
#include "platform/maker/VObjectParser.h"

namespace vobj {

inline constexpr int kVObjectSlots = 40;
inline constexpr int kMaxCardFields = 100;
inline constexpr std::uint32_t kSlotTimeValue = 0x10000000;

// Parameter bits of a property.
enum ParamFlag : std::uint32_t {
  kParamWork = 1,
  kParamHome = 2,
  kParamFax = 4,
  kParamPref = 8,
  kParamCell = 16,
  kParamMsg = 32,
  kParamPostal = 64,
  kParamParcel = 128,
};

// Slots with a fixed meaning.
enum VSlot : int {
  kSlotFullName = 0,
  kSlotStart = 0,
  kSlotEnd = 1,
  kSlotFamilyName = 2,
  kSlotGivenName = 3,
  kSlotLastModified = 4,
  kSlotOrganisation = 5,
  kSlotUnit = 6,
  kSlotDescription = 6,
  kSlotSummary = 7,
  kSlotHomeStreet = 8,
  kSlotWorkStreet = 14,
  kSlotHomePhone = 19,
  kSlotWorkPhone = 20,
  kSlotFax = 21,
  kSlotCell = 22,
  kSlotRule = 23,
  kSlotMessagePhone = 24,
  kSlotEmail = 25,
  kSlotInternet1 = 26,
  kSlotInternet2 = 27,
  kSlotCompuServe = 28,
  kSlotGeo = 29,
  kSlotTitle = 30,
  kSlotMoreEmail = 33,
};

// Slots of events beyond the table's: the iCalendar properties that shape an event's times.
enum VEventSlot : int {
  kSlotDuration = 16,   // DURATION as written
  kSlotExcluded = 17,   // EXDATE: its dates, blanks between (UTC date-times, or local dates)
  kSlotAlarms = 18,     // each VALARM as "when;action", blanks between: S or E (start or end) and
                        // a duration, or A and a UTC date-time
  kSlotMoreDates = 22,  // RDATE: its dates, as for EXDATE
};

// Dates of one EXDATE or RDATE list kept for an event; the rest is reported.
inline constexpr int kMaxListedDates = 1000;

enum RowKind : int { kRowCard = 0, kRowEvent = 2, kRowTodo = 3 };

// Case-insensitive index of an e-mail type: AOL 0 ... X400 12; -1 for none of them.
int EmailTypeIndex(std::string_view type);

// A slot's text or none, in the room of one view (a row keeps many): none is a view of nothing,
// an empty text views an empty text somewhere.
class SlotText {
 public:
  SlotText& operator=(std::string_view text) {
    view_ = text.data() ? text : std::string_view("", 0);
    return *this;
  }
  void reset() { view_ = {}; }
  bool has_value() const { return view_.data() != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string_view& operator*() const { return view_; }
  const std::string_view* operator->() const { return &view_; }

 private:
  std::string_view view_;
};

// A slot's text views storage its reader owns, or the text the reader read where the value stands
// there as it is: it stays valid while the reader lives, until its rows are cleared, and while
// that text lives.
struct VObjectSlot {
  SlotText text;
  TimeValue time = 0;
  std::uint32_t flags = 0;
  bool IsTime() const { return (flags & kSlotTimeValue) != 0; }
  bool HasText() const { return text.has_value() && !IsTime(); }
};

// The 40 slots of a row, kept sparse (a card or event fills a handful): reading a slot that was
// never set gives an empty one; writing makes it. The row being read owns its slots; a pushed
// row views them in its reader's store (valid as its texts are), until it is written to.
class VObjectSlots {
 public:
  using Entry = std::pair<std::uint8_t, VObjectSlot>;
  const VObjectSlot& operator[](int k) const {
    if (!Has(k)) return Empty();
    for (const auto& [index, s] : Filled())
      if (index == k) return s;
    return Empty();
  }
  VObjectSlot& operator[](int k) {
    Own();
    if (Has(k))
      for (auto& [index, s] : filled_)
        if (index == k) return s;
    present_ |= Bit(k);
    sorted_ = filled_.empty() || filled_.back().first < k ? sorted_ : false;
    return filled_.emplace_back(static_cast<std::uint8_t>(k), VObjectSlot{}).second;
  }
  bool Has(int k) const { return (present_ & Bit(k)) != 0; }
  std::size_t size() const { return kVObjectSlots; }
  // Every slot that was written, for readers that look at many (by slot number once viewed).
  std::span<const Entry> Filled() const {
    return kept_ ? std::span<const Entry>(kept_, keptCount_) : std::span<const Entry>(filled_);
  }
  // The slots of a row being read, to change in place, sorted by slot number.
  std::span<Entry> SortedForKeeping() {
    Own();
    if (!sorted_) std::sort(filled_.begin(), filled_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    sorted_ = true;
    return filled_;
  }
  // Room for the slots an object usually fills, so that a row is one allocation.
  void reserve(std::size_t n) { filled_.reserve(n); }
  void clear() {
    filled_.clear();
    kept_ = nullptr;
    keptCount_ = 0;
    present_ = 0;
    sorted_ = true;
  }
  // The row views `kept` (its reader's store) instead of slots of its own.
  void View(std::span<const Entry> kept) {
    clear();
    kept_ = kept.data();
    keptCount_ = kept.size();
    for (const Entry& e : kept) present_ |= Bit(e.first);
  }

 private:
  static std::uint64_t Bit(int k) { return k >= 0 && k < 64 ? std::uint64_t{1} << k : 0; }
  static const VObjectSlot& Empty() {
    static const VObjectSlot empty;
    return empty;
  }
  void Own() {
    if (!kept_) return;
    filled_.assign(kept_, kept_ + keptCount_);
    kept_ = nullptr;
    keptCount_ = 0;
  }
  std::vector<Entry> filled_;
  const Entry* kept_ = nullptr;
  std::uint32_t keptCount_ = 0;
  bool sorted_ = true;
  std::uint64_t present_ = 0;  // a bit per slot written
};

struct VObjectRow {
  VObjectSlots slot;
  int kind = kRowCard;
  int line = 0;           // where its object begins
  std::string badReason;  // a date that could not be read: the row is reported, not stored
};

// Texts the routing writes (resource strings, given by the caller): the mark after a preferred
// number and the labels of further e-mail addresses.
struct VObjectTexts {
  std::string preferred;                   // after a PREF number
  std::array<std::string, 11> emailLabels; // INTERNET, APPLELINK, ATTMAIL, IBMMail, MCIMAIL, EWORLD,
                                           // POWERSHARE, PRODIGY, TLX, X400, MSN
  std::string terminator = "\r\n";
};

// Texts of pushed rows, kept in large blocks so that a row's texts cost no allocation of their
// own. Views handed out stay valid until Clear, which keeps the room of the block being filled.
class VTextStore {
 public:
  std::string_view Keep(std::string_view text);
  // A pushed row's slots, kept the same way (their texts already kept).
  std::span<const VObjectSlots::Entry> Keep(std::span<const VObjectSlots::Entry> slots);
  void Clear();

 private:
  std::vector<std::unique_ptr<VObjectSlots::Entry[]>> slotBlocks_;
  std::size_t slotsUsed_ = 0;
  std::size_t slotsCapacity_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

class VObjectReader {
 public:
  VObjectReader(std::string cardFilePath, int cardFieldCount, bool withMap, VObjectTexts texts = {});

  // Reads one block as a stream and routes its first object into the current row (a vCard) or
  // into one row per event and to-do (a vCalendar) while it is read; no tree is built. Dropped
  // objects go to issues() and leave no row. Returns the number of top-level objects read. The
  // rows' texts may view `block`, which must outlive them.
  int ParseVObjectText(std::string_view block, int firstLine = 1);
  // The same reading with every value the routing would take decoded and checked, routed
  // nowhere: the same issues and count, no row touched.
  int CheckVObjectText(std::string_view block, int firstLine = 1);
  // The text the blocks to come are cut from (VObjectStream::ReadingFrom).
  void ReadingFrom(std::string_view whole) { stream_->ReadingFrom(whole); }
  // The line the block read last ends on (VObjectStream::LastLine).
  int LastLine() const { return stream_->LastLine(); }
  // The same routing for an object already parsed into a tree.
  void ReadVObject(const VObject& object);
  // Moves the current row to the end of the rows (the current row starts empty again); false
  // when memory runs out.
  bool PushVObjectRow();
  void ClearCurrentRow();
  void ClearVObjectRows();

  std::vector<VObjectRow>& rows() { return rows_; }
  const std::vector<VObjectRow>& rows() const { return rows_; }
  VObjectRow& current() { return current_; }
  std::vector<int>& fieldMap() { return fieldMap_; }
  int fieldCount() const { return fieldCount_; }
  const std::string& cardFilePath() const { return cardFilePath_; }
  std::vector<VIssue>& issues() { return issues_; }
  // What was changed in kept objects to keep them (the line of the property concerned).
  std::vector<VIssue>& notices() { return notices_; }
  const VObjectTexts& texts() const { return texts_; }

 private:
  class RowSink;
  void RouteProperty(const VPropertyView& prop, bool inEvent);
  void RouteCardProperty(const VPropertyView& prop);
  void RouteEventProperty(const VPropertyView& prop);
  void RouteAlarmProperty(const VPropertyView& prop);
  void EndAlarm();
  // An EXDATE or RDATE list appended to its slot in the form the slot keeps.
  void AppendDates(int slot, const VPropertyView& prop);
  void Notice(int line, std::string reason);
  // A TZID the time library does not know, reported once per row.
  void NoticeUnknownZone(int line, std::string_view tzid);
  void SetText(int slot, std::string_view text);
  void SetTime(int slot, const VPropertyView& prop);
  // The slot's text becomes `value` (already in the active code page).
  VObjectSlot& PutText(int slot, std::string_view value);
  // Joins a value to a slot: an empty slot takes it; appending gives slot, blank, label, value
  // and (with a label) the terminator; in front gives value, blank, slot.
  void AppendToSlot(int slot, std::string_view value, const std::string* label, bool inFront);
  // `utf8` in the active code page: itself, or converted into `scratch`.
  std::string_view Active(std::string_view utf8, std::string& scratch) const;

  std::vector<VObjectRow> rows_;
  std::vector<int> fieldMap_;
  int fieldCount_ = 0;
  std::string cardFilePath_;
  VObjectRow current_;
  std::uint32_t addressFlags_ = 0;
  bool rowPending_ = true;
  VObjectTexts texts_;
  std::vector<VIssue> issues_;
  std::vector<VIssue> notices_;
  std::vector<std::string> unknownZones_;  // reported for the current row
  std::string alarmWhen_, alarmAction_;  // of the VALARM being read
  bool activeIsUtf8_ = true;  // the active code page, read once per text
  std::string_view input_;    // the block being read: values standing in it are not copied
  // Every row's texts, the current row's too (a slot's text is written once as a whole); and
  // the buffer where a text joined from several values is made.
  VTextStore store_;
  std::string joining_;
  std::string scratch_, scratch2_;
  std::shared_ptr<VObjectStream> stream_ = std::make_shared<VObjectStream>();  // its buffers serve every block
};

// The parameter bits of a property (TYPE values, bare types, PREF=n).
std::uint32_t ParamFlags(const VProperty& prop);
std::uint32_t ParamFlags(const VPropertyView& prop);

}  // namespace vobj
