/*
 * Turns the objects of a vCard or vCalendar text into rows of numbered slots. The stream reports
 * objects and properties to a RowSink, which follows the nesting and passes what counts to the
 * Route methods; these write into the current row. Rows of events and to-dos are pushed by the
 * sink as each one ends kept, while a card stays in the current row until the caller pushes it.
 * Slot texts are views, either into the block being read or into the reader's store, so the rows
 * last no longer than both. The tree path replays a parsed object into the same sink, so both ways
 * share one routing.
 */
#include "platform/maker/VObjectReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "platform/maker/VDate.h"
#include "platform/maker/VObjectBytes.h"
#include "platform/sys/CodePage.h"

namespace vobj {
namespace {

// The order counts: a type's position is its number, kEmailLabel is indexed by it, and
// RouteCardProperty tests for 0, 3 and 6. EWORLD, for one, is type 4 and takes label 5.
constexpr std::string_view kEmailTypes[] = {"AOL",   "APPLELINK", "ATTMAIL",    "CIS",     "EWORLD",
                                            "IBMMail", "INTERNET", "MCIMAIL",   "MSN",     "POWERSHARE",
                                            "PRODIGY", "TLX",      "X400"};

// Label index (into VObjectTexts::emailLabels) of each e-mail type; -1 where the type has a slot.
constexpr int kEmailLabel[] = {-1, 1, 2, -1, 5, 3, 0, 4, 10, 6, 7, 8, 9};

// The value as one text: its only part as it stands, or the parts joined with ';' in `scratch`.
std::string_view ValueOf(const VPropertyView& prop, std::string& scratch) {
  // Parts "a", "b", "c" give "a;b;c", and no parts give an empty text. A joined result views
  // `scratch`, so it lasts until that buffer is next written.
  if (prop.parts.size() == 1) return prop.parts[0];
  scratch.clear();
  for (std::size_t i = 0; i < prop.parts.size(); ++i) {
    if (i) scratch.push_back(';');
    scratch += prop.parts[i];
  }
  return scratch;
}

// The property's TZID, without the quotes it may stand in.
std::string_view ZoneOf(const VPropertyView& prop) {
  std::string_view tzid = prop.Param("TZID");
  // The size test keeps a lone quote, which is both front and back, from making size() - 2 wrap
  // around.
  if (tzid.size() >= 2 && tzid.front() == '"' && tzid.back() == '"') tzid = tzid.substr(1, tzid.size() - 2);
  return tzid;
}

// A name among `names`, the first letter and the length looked at before the text.
template <std::size_t N>
bool AmongNames(std::string_view name, const std::string_view (&names)[N]) {
  // The match is exact in letter case, unlike the EqualNoCase tests elsewhere.
  for (std::string_view k : names)
    if (k.size() == name.size() && !name.empty() && k[0] == name[0] && k == name) return true;
  return false;
}

// Most addresses are INTERNET, the only type of its length: looked at first.
constexpr int kInternetType = 6;
static_assert(kEmailTypes[kInternetType] == "INTERNET");
// EmailTypeIndex answers for an eight-letter type without looking at the rest of the table, which
// is right only while no other name has that length. A new name of eight letters stops the build
// here.
static_assert([] {
  int sameLength = 0;
  for (std::string_view t : kEmailTypes) sameLength += t.size() == kEmailTypes[kInternetType].size() ? 1 : 0;
  return sameLength == 1;
}());

}  // namespace

int EmailTypeIndex(std::string_view type) {
  if (type.size() == kEmailTypes[kInternetType].size())
    return EqualNoCase(type, kEmailTypes[kInternetType]) ? kInternetType : -1;
  for (int i = 0; i < static_cast<int>(std::size(kEmailTypes)); ++i)
    if (EqualNoCase(type, kEmailTypes[i])) return i;
  return -1;
}

// Only the parameters are filled in, because the overload for views reads nothing else. The views
// in `params` must outlive that call.
std::uint32_t ParamFlags(const VProperty& prop) {
  std::vector<VParamView> params;
  params.reserve(prop.params.size());
  for (const VParam& p : prop.params) params.push_back({p.name, p.value});
  VPropertyView view;
  view.params = params;
  return ParamFlags(view);
}

// Gathers the bits of all parameters with OR, so repeated types do no harm: TYPE=WORK,FAX gives 1
// | 4 = 5. A type outside the names below, or an empty one between two commas, adds nothing.
std::uint32_t ParamFlags(const VPropertyView& prop) {
  std::uint32_t flags = 0;
  // The types by length, so that each is compared with at most four names.
  auto addType = [&](std::string_view t) {
    switch (t.size()) {
      case 3:
        if (EqualNoCase(t, "FAX")) flags |= kParamFax;
        else if (EqualNoCase(t, "MSG")) flags |= kParamMsg;
        break;
      case 4:
        if (EqualNoCase(t, "WORK")) flags |= kParamWork;
        else if (EqualNoCase(t, "HOME")) flags |= kParamHome;
        else if (EqualNoCase(t, "PREF")) flags |= kParamPref;
        else if (EqualNoCase(t, "CELL")) flags |= kParamCell;
        break;
      case 6:
        if (EqualNoCase(t, "POSTAL")) flags |= kParamPostal;
        else if (EqualNoCase(t, "PARCEL")) flags |= kParamParcel;
        break;
      default: break;
    }
  };
  for (const VParamView& p : prop.params) {
    if (NameIs(p.name, "TYPE")) {
      std::string_view v = p.value;  // a quoted list "work,voice" stays one value until here
      std::size_t start = 0;
      // Running to v.size() itself closes the last type, which has no comma after it: in
      // "work,fax" the comma at 4 gives "work" and i = 8 gives "fax".
      for (std::size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size() && v[i] != ',') continue;
        addType(v.substr(start, i - start));
        start = i + 1;
      }
    } else if (NameIs(p.name, "PREF")) {
      // The parameter sets the bit whatever its value, so PREF=2 counts like PREF=1.
      flags |= kParamPref;
    } else {
      addType(p.name);  // WORK=1 and the like from old writers
    }
  }
  return flags;
}

std::string_view VTextStore::Keep(std::string_view text) {
  // An empty text takes no room, but its view has a non-null pointer, which is how SlotText tells
  // an empty text from none.
  if (text.empty()) return std::string_view("", 0);
  constexpr std::size_t kBlock = 256 * 1024;
  // used_ never exceeds capacity_, so the difference cannot wrap. Both start at 0, which makes the
  // first text open a block.
  if (capacity_ - used_ < text.size()) {
    // A text larger than a block gets one of its own; the current block stays open.
    const std::size_t size = std::max(kBlock, text.size());
    auto block = std::make_unique_for_overwrite<char[]>(size);
    if (size > kBlock) {
      std::memcpy(block.get(), text.data(), text.size());
      std::string_view kept(block.get(), text.size());
      // It goes in before the last block, because used_ and capacity_ describe blocks_.back().
      // Moving the pointers leaves the characters where they are, so views already handed out stay
      // good.
      blocks_.insert(blocks_.end() - (blocks_.empty() ? 0 : 1), std::move(block));
      return kept;
    }
    // The counters change after the block is in the list: if memory runs out before that, they
    // still describe the old block.
    blocks_.push_back(std::move(block));
    used_ = 0;
    capacity_ = size;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return std::string_view(at, text.size());
}

std::span<const VObjectSlots::Entry> VTextStore::Keep(std::span<const VObjectSlots::Entry> slots) {
  constexpr std::size_t kBlock = 8192;
  if (slots.empty()) return {};
  // A row views its slots as one span, so they must lie together in one block. With 8190 entries
  // used and 5 to keep, the last 2 places stay unused and a new block is opened.
  if (slotsCapacity_ - slotsUsed_ < slots.size()) {
    const std::size_t size = std::max(kBlock, slots.size());
    slotBlocks_.push_back(std::make_unique_for_overwrite<VObjectSlots::Entry[]>(size));
    slotsUsed_ = 0;
    slotsCapacity_ = size;
  }
  VObjectSlots::Entry* at = slotBlocks_.back().get() + slotsUsed_;
  std::copy(slots.begin(), slots.end(), at);
  slotsUsed_ += slots.size();
  return {at, slots.size()};
}

// Views handed out before are dead after this. While capacity_ is 0 the list can hold only
// oversized texts and no block is being filled, so then all of them go.
void VTextStore::Clear() {
  // The block being filled stays for the texts to come (a reader cleared card after card);
  // the others go.
  std::unique_ptr<char[]> open = capacity_ > 0 ? std::move(blocks_.back()) : nullptr;
  blocks_.clear();
  if (open) blocks_.push_back(std::move(open));
  used_ = 0;
  if (!slotBlocks_.empty()) {
    std::unique_ptr<VObjectSlots::Entry[]> open = std::move(slotBlocks_.back());
    slotBlocks_.clear();
    slotBlocks_.push_back(std::move(open));
  }
  // slotsCapacity_ stays as it is, since it still describes the slot block that was saved.
  slotsUsed_ = 0;
}

// A converted result lasts until `scratch` is used again. Callers pass scratch2_, because the text
// to convert may itself stand in scratch_.
std::string_view VObjectReader::Active(std::string_view utf8, std::string& scratch) const {
  if (activeIsUtf8_) return utf8;
  scratch = sys::ConvertText(CP_UTF8, CP_ACP, utf8);
  return scratch;
}

VObjectSlot& VObjectReader::PutText(int slot, std::string_view value) {
  // The reference is good until another slot is made, since the slots share one vector that may
  // move. Flags and time are left to the caller. Outside ParseVObjectText input_ is empty, so
  // every value is then copied. The pointers are compared through std::less_equal because they may
  // belong to unrelated buffers, where plain <= has no specified result.
  VObjectSlot& s = current_.slot[slot];
  // A value that stands in the text read as it is views it there; the others are kept.
  const bool inInput = !value.empty() && std::less_equal<const char*>()(input_.data(), value.data()) &&
                       std::less_equal<const char*>()(value.data() + value.size(), input_.data() + input_.size());
  s.text = inInput ? value : store_.Keep(value);
  return s;
}

// With "a" in the slot, value "b" and label "L: ", the result is "a L: b" and the terminator; with
// inFront it is "b a", and the label is not used. The text is built in joining_ and kept anew, as
// a view cannot grow in place.
void VObjectReader::AppendToSlot(int slot, std::string_view value, const std::string* label, bool inFront) {
  VObjectSlot& s = current_.slot[slot];
  std::string& t = joining_;
  const std::string& terminator = texts_.terminator;
  if (!s.text || s.text->empty() || s.IsTime()) {
    // A labelled value keeps its label even as the slot's first.
    t.clear();
    if (label) t.append(*label).append(value).append(terminator);
    else t.assign(value);
    // Without this the slot would still count as a time and HasText would deny the new text. The
    // parameter bits stay.
    s.flags &= ~kSlotTimeValue;
  } else if (inFront) {
    t.assign(value).append(" ").append(*s.text);
  } else {
    t.assign(*s.text);
    t += ' ';
    if (label) t += *label;
    t += value;
    if (label) t += terminator;
  }
  s.text = store_.Keep(t);  // the slot's earlier text stays behind in the store until the rows are cleared
}

VObjectReader::VObjectReader(std::string cardFilePath, int cardFieldCount, bool withMap, VObjectTexts texts)
    : fieldCount_(cardFieldCount), cardFilePath_(std::move(cardFilePath)), texts_(std::move(texts)) {
  if (withMap) fieldMap_.assign(kMaxCardFields, -1);
  rows_.reserve(1);
}

// The room the row's texts took in the store is not given back here, but in ClearVObjectRows.
// Notices and issues stay as well.
void VObjectReader::ClearCurrentRow() {
  current_.slot.clear();  // its room serves the next row
  current_.kind = kRowCard;
  current_.line = 0;
  current_.badReason.clear();
  addressFlags_ = 0;
  unknownZones_.clear();
}

// Rows and store have to be emptied together: pushed rows view both their slots and their texts
// there, and would point into freed or reused memory.
void VObjectReader::ClearVObjectRows() {
  rows_.clear();
  ClearCurrentRow();  // its texts are in the store too
  store_.Clear();
}

// Everything that may run out of memory comes before anything is taken from the current row. On
// false, the current row therefore still has its content and no half-made row stands among the
// rows.
bool VObjectReader::PushVObjectRow() {
  try {
    // The texts are in the store already; the slots follow them there, and the row is made in
    // its place among the rows.
    const std::span<VObjectSlots::Entry> slots = current_.slot.SortedForKeeping();
    const std::span<const VObjectSlots::Entry> kept = store_.Keep(std::span<const VObjectSlots::Entry>(slots));
    VObjectRow& row = rows_.emplace_back();
    row.slot.View(kept);
    row.kind = current_.kind;
    row.line = current_.line;
    // A swap needs no memory, so nothing can fail once the row has been added.
    row.badReason.swap(current_.badReason);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ClearCurrentRow();
  return true;
}

// Routes the stream of one block into rows: the first top-level object that ends kept is the
// one read. A vCard's properties fill the current row (the caller pushes it); each event or to-do
// of a calendar becomes a row when it ends kept, and a calendar that is dropped takes back the
// rows its events made.
class VObjectReader::RowSink final : public VObjectSink {
 public:
  // A sink that does not route reads and checks every value as one that does, and keeps nothing.
  RowSink(VObjectReader& reader, bool route) : r_(reader), route_(route) {}

  void BeginObject(std::string_view name, int line, int depth) override {
    const Kind kind = KindOf(name);
    // Depth counts from 1. The kind is noted before the tests below because InAlarm reads it for
    // this same object. Deeper levels than the array holds are not noted.
    if (depth <= kMaxNesting) kinds_[depth - 1] = kind;
    // Once a top-level object was kept, the later ones are counted but not routed.
    if (kept > 0) return;
    if (depth == 1) {
      top_ = kind;
      // Taken before the test of route_, since a checking sink too drops the notices of an object
      // that is not kept.
      noticesMark_ = r_.notices_.size();
      if (!route_) return;
      rowsMark_ = r_.rows_.size();
      eventDepth_ = 0;
      if (kind == Kind::Card) {
        // The current row is not cleared here: a caller reading card after card has to push or
        // clear it in between.
        r_.current_.line = line;
        r_.current_.slot.reserve(14);  // a full card's names, phones, address and mail
      } else if (kind == Kind::Event) {
        StartEvent(name, line, depth);
      }
    } else if (depth == 2 && top_ == Kind::Calendar && kind == Kind::Event && route_) {
      // An event counts at the top level or right inside a calendar; one nested deeper starts no
      // row.
      StartEvent(name, line, depth);
    } else if (InAlarm(depth) && route_) {
      // Emptied per alarm, so that one without a trigger or action does not inherit them from the
      // alarm before it.
      r_.alarmWhen_.clear();
      r_.alarmAction_.clear();
    }
  }

  void Property(const VPropertyView& prop, int depth) override {
    if (kept > 0) return;
    // A calendar's own properties pass through the event routing as well; StartEvent clears what
    // they may have left before an event is read.
    const bool routed = depth == 1 ? top_ != Kind::Other : depth == 2 && top_ == Kind::Calendar && kinds_[1] == Kind::Event;
    if (routed && route_) r_.RouteProperty(prop, top_ != Kind::Card);
    else if (InAlarm(depth) && prop.hasValue && route_) r_.RouteAlarmProperty(prop);
  }

  // These depth tests and names mirror Property and the Route methods, so a property added to the
  // routing has to be added here too.
  bool WantsProperty(std::string_view name, int depth) const override {
    if (kept > 0) return false;
    // Asked first, because an alarm lies one level below its event, where the test for routed
    // properties fails.
    if (InAlarm(depth)) return NameIs(name, "TRIGGER") || NameIs(name, "ACTION");
    const bool routed = depth == 1 ? top_ != Kind::Other : depth == 2 && top_ == Kind::Calendar && kinds_[1] == Kind::Event;
    if (!routed) return false;
    // The names RouteCardProperty and RouteEventProperty read.
    if (top_ == Kind::Card) {
      switch (name.size()) {
        case 1: return NameIs(name, "N");
        case 2: return NameIs(name, "FN");
        case 3: return NameIs(name, "TEL") || NameIs(name, "ADR") || NameIs(name, "ORG") || NameIs(name, "GEO");
        case 5: return NameIs(name, "EMAIL") || NameIs(name, "TITLE");
        default: return false;
      }
    }
    static constexpr std::string_view kEvent[] = {"DTSTART",  "DTEND",       "DCREATED", "COMPLETED",  "LAST-MODIFIED",
                                                  "DUE",      "DESCRIPTION", "SUMMARY",  "CATEGORIES", "PRIORITY",
                                                  "LOCATION", "CLASS",       "XRULE",    "RNUM",       "RDATE",
                                                  "RRULE",    "ATTACH",      "DURATION", "EXDATE"};
    return AmongNames(name, kEvent);
  }

  void EndObject(bool ok, int depth) override {
    if (kept > 0) {
      if (depth == 1 && ok) ++kept;
      return;
    }
    if (!route_) {
      if (depth == 1) {
        if (ok) ++kept;
        else DropNoticesFrom(noticesMark_);
      }
      return;
    }
    if (InAlarm(depth)) {
      // An alarm that is dropped leaves nothing in the slot, and its event goes on.
      if (ok) r_.EndAlarm();
      return;
    }
    if (depth == 2 && top_ == Kind::Calendar && kinds_[1] == Kind::Event) {
      // Outside the event again: an alarm that follows is not taken for one of this event.
      eventDepth_ = 0;
      if (ok) {
        // The row is pushed while the calendar is still open, which is why a dropped calendar has
        // to take rows back below.
        r_.PushVObjectRow();
      } else {
        r_.ClearCurrentRow();
        // Only this event's notices go; those of earlier events in the calendar stay.
        DropNoticesFrom(eventNoticesMark_);
      }
      return;
    }
    if (depth != 1) return;
    eventDepth_ = 0;
    if (ok) {
      // From here on nothing more is routed. A card's content now waits in the current row, and a
      // calendar's rows are already pushed.
      ++kept;
      if (top_ == Kind::Event) r_.PushVObjectRow();
      return;
    }
    // With 3 rows before the calendar and 2 from its events, rowsMark_ is 3 and the erase leaves
    // the first 3.
    r_.rows_.erase(r_.rows_.begin() + static_cast<std::ptrdiff_t>(rowsMark_), r_.rows_.end());
    r_.ClearCurrentRow();
    DropNoticesFrom(noticesMark_);
  }

  // Issues are gathered for all objects, notices only until the first top-level object is kept.
  void Issue(VIssue issue) override { r_.issues_.push_back(std::move(issue)); }
  void Notice(VIssue notice) override {
    if (kept == 0) r_.notices_.push_back(std::move(notice));
  }

  int kept = 0;  // top-level objects that ended kept

 private:
  enum class Kind { Card, Event, Calendar, Alarm, Other };
  static Kind KindOf(std::string_view name) {
    if (name == "VCARD") return Kind::Card;
    if (name == "VEVENT" || name == "VTODO") return Kind::Event;
    if (name == "VCALENDAR") return Kind::Calendar;
    if (name == "VALARM") return Kind::Alarm;
    return Kind::Other;
  }
  // A VALARM right inside the event being read.
  bool InAlarm(int depth) const {
    // The event may be at depth 1 or, in a calendar, at depth 2, so its alarms are at 2 or 3.
    return eventDepth_ > 0 && depth == eventDepth_ + 1 && depth <= kMaxNesting && kinds_[depth - 1] == Kind::Alarm;
  }
  void DropNoticesFrom(std::size_t mark) {
    if (mark < r_.notices_.size()) r_.notices_.erase(r_.notices_.begin() + static_cast<std::ptrdiff_t>(mark), r_.notices_.end());
  }
  void StartEvent(std::string_view name, int line, int depth) {
    eventDepth_ = depth;
    eventNoticesMark_ = r_.notices_.size();
    // Has to come before kind and line are set, as clearing puts both back to their defaults.
    r_.ClearCurrentRow();
    r_.rowPending_ = false;
    r_.current_.kind = name == "VEVENT" ? kRowEvent : kRowTodo;
    r_.current_.slot.reserve(6);  // start, end, subject, note, rule and one more
    r_.current_.line = line;
  }

  VObjectReader& r_;
  bool route_;
  Kind top_ = Kind::Other;
  std::array<Kind, kMaxNesting> kinds_{};
  // The number of rows when the top-level object began.
  std::size_t rowsMark_ = 0;
  std::size_t noticesMark_ = 0;       // the top-level object's first notice
  std::size_t eventNoticesMark_ = 0;  // the event's first notice
  int eventDepth_ = 0;                // of the event being read, 0 outside one
};

// input_ is set just for the reading, so that PutText can leave values where they stand in the
// block. It is emptied afterwards, so that later values are not compared with a block that may be
// gone.
int VObjectReader::ParseVObjectText(std::string_view block, int firstLine) {
  activeIsUtf8_ = sys::ActiveCodePage() == CP_UTF8;
  input_ = block;
  RowSink sink(*this, true);
  stream_->Read(block, sink, firstLine);
  input_ = {};
  return sink.kept;
}

// Neither input_ nor the code page is needed, since no value reaches a slot. Issues and notices go
// to the same lists as in a real reading, so a block both checked and parsed adds them twice
// unless the caller empties the lists in between.
int VObjectReader::CheckVObjectText(std::string_view block, int firstLine) {
  RowSink sink(*this, false);
  stream_->Read(block, sink, firstLine);
  return sink.kept;
}

namespace {

// Sends a tree as the stream would, but with all of an object's properties before its children,
// and each object ending kept. WantsProperty is not asked.
void Replay(const VObject& object, VObjectSink& sink, int depth) {
  sink.BeginObject(object.name, object.line, depth);
  std::vector<VParamView> params;
  std::vector<std::string_view> parts;
  for (const VProperty& p : object.properties) {
    params.clear();
    parts.clear();
    for (const VParam& param : p.params) params.push_back({param.name, param.value});
    for (const std::string& part : p.parts) parts.push_back(part);
    // The view borrows the two vectors, which are refilled for the next property, so it is good
    // for this one call.
    VPropertyView view;
    view.group = p.group;
    view.name = p.name;
    view.params = params;
    view.parts = parts;
    view.hasValue = p.hasValue;
    view.line = p.line;
    sink.Property(view, depth);
  }
  for (const VObject& child : object.children) Replay(child, sink, depth + 1);
  sink.EndObject(true, depth);
}

}  // namespace

// input_ is empty here, so the texts are copied to the store and the rows do not depend on
// `object`.
void VObjectReader::ReadVObject(const VObject& object) {
  activeIsUtf8_ = sys::ActiveCodePage() == CP_UTF8;
  RowSink sink(*this, true);
  Replay(object, sink, 1);
}

void VObjectReader::SetText(int slot, std::string_view text) {
  // An empty value leaves what the slot already holds.
  if (text.empty()) return;
  PutText(slot, Active(text, scratch2_)).flags = 0;
}

void VObjectReader::SetTime(int slot, const VPropertyView& prop) {
  TimeValue t = 0;
  const std::string text(ValueOf(prop, scratch_));
  const std::string_view tzid = ZoneOf(prop);
  bool unknownZone = false;
  VDateResult r = ParseVDateInZone(text, tzid, &t, &unknownZone);
  if (unknownZone) NoticeUnknownZone(prop.line, tzid);
  if (r != VDateResult::kOk) {
    // The first bad date is the one reported, cut to 40 bytes, and the slot keeps what it had. An
    // unknown zone alone is no failure: it gives a notice and the time is still stored.
    if (current_.badReason.empty())
      current_.badReason = (r == VDateResult::kOutOfRange ? "a date outside 1980-2029: " : "a date that cannot be read: ") +
                           std::string(prop.name) + ":" + text.substr(0, 40);
    return;
  }
  VObjectSlot& s = current_.slot[slot];
  s.text.reset();
  s.time = t;
  s.flags = kSlotTimeValue;
}

void VObjectReader::RouteProperty(const VPropertyView& prop, bool inEvent) {
  if (!prop.hasValue) return;
  if (inEvent) RouteEventProperty(prop);
  else RouteCardProperty(prop);
}

// Slot numbers are shared with cards: 6 is the unit in a card and the description in an event, so
// a row is read by its kind. A repeated time or text replaces the earlier one, while EXDATE and
// RDATE lists add up.
void VObjectReader::RouteEventProperty(const VPropertyView& prop) {
  static const std::pair<std::string_view, int> kTimes[] = {
      {"DTSTART", 0}, {"DTEND", 1}, {"DCREATED", 2}, {"COMPLETED", 3}, {"LAST-MODIFIED", 4}, {"DUE", 5}};
  static const std::pair<std::string_view, int> kTexts[] = {
      {"DESCRIPTION", 6}, {"SUMMARY", 7}, {"CATEGORIES", 8}, {"PRIORITY", 10}, {"LOCATION", 13},
      {"CLASS", 15},      {"XRULE", 20},  {"RNUM", 21},      {"RRULE", 23},    {"DURATION", kSlotDuration}};
  const std::string_view n = prop.name;
  if (NameIs(n, "EXDATE")) return AppendDates(kSlotExcluded, prop);
  if (NameIs(n, "RDATE")) return AppendDates(kSlotMoreDates, prop);
  for (const auto& [name, slot] : kTimes)
    if (name.size() == n.size() && name[0] == n[0] && n == name) return SetTime(slot, prop);
  for (const auto& [name, slot] : kTexts)
    if (name.size() == n.size() && name[0] == n[0] && n == name) return SetText(slot, ValueOf(prop, scratch_));
  if (NameIs(n, "ATTACH")) {
    SetText(9, ValueOf(prop, scratch_));
    // Set after SetText, which puts the flags to 0.
    current_.slot[9].flags = ParamFlags(prop);
  }
}

void VObjectReader::Notice(int line, std::string reason) {
  notices_.push_back({line, current_.kind == kRowTodo ? "VTODO" : "VEVENT", std::move(reason)});
}

void VObjectReader::NoticeUnknownZone(int line, std::string_view tzid) {
  // The shortened name is also what is compared, so zones that agree in their first 64 bytes are
  // reported once.
  const std::string name(tzid.substr(0, 64));
  if (std::find(unknownZones_.begin(), unknownZones_.end(), name) != unknownZones_.end()) return;
  unknownZones_.push_back(name);
  Notice(line, "the time zone \"" + name + "\" is not known: its times were read as home time");
}

// Splits at ',' and ';', so "a,b/PT1H" gives the dates "a" and "b". Unlike SetTime, a bad date
// costs only itself: the row stays good and a notice tells of the loss.
void VObjectReader::AppendDates(int slot, const VPropertyView& prop) {
  const std::string value(ValueOf(prop, scratch_));
  const std::string_view tzid = ZoneOf(prop);
  std::string list;
  int count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] != ',' && value[i] != ';') continue;
    std::string_view one = std::string_view(value).substr(start, i - start);
    start = i + 1;
    one = one.substr(0, one.find('/'));  // a period: its start
    while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
    while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
    // Empty places between separators are passed over without a notice.
    if (one.empty()) continue;
    TimeValue t = 0;
    bool unknownZone = false;
    if (ParseVDateInZone(one, tzid, &t, &unknownZone) != VDateResult::kOk) {
      Notice(prop.line, "a date of " + std::string(prop.name) + " that cannot be read was left out: " + std::string(one.substr(0, 40)));
      continue;
    }
    if (unknownZone) NoticeUnknownZone(prop.line, tzid);
    // Counts the readable dates of this one property. The 1000th is still added; the 1001st brings
    // the notice and ends the loop.
    if (++count > kMaxListedDates) {
      Notice(prop.line, std::string(prop.name) + " lists more than 1000 dates: the rest was left out");
      break;
    }
    if (!list.empty()) list.push_back(' ');
    // A date alone stays a local date; a date-time is kept in UTC.
    if (one.find_first_of("Tt") == std::string_view::npos) list.append(one);
    else list += FormatVDateUtc(t);
  }
  // If no date was left, the slot is not touched.
  if (!list.empty()) AppendToSlot(slot, Active(list, scratch2_), nullptr, false);
}

void VObjectReader::RouteAlarmProperty(const VPropertyView& prop) {
  std::string value(ValueOf(prop, scratch_));
  for (char& c : value)
    if (c == ' ' || c == ';') c = '_';  // the slot's own separators
  if (NameIs(prop.name, "ACTION")) {
    alarmAction_ = value.substr(0, 40);
    for (char& c : alarmAction_) c = UpperAscii(c);
    return;
  }
  // TRIGGER: an offset from the start (or the end), or a date-time of its own.
  if (EqualNoCase(prop.Param("VALUE"), "DATE-TIME")) {
    TimeValue t = 0;
    // "A?" marks a date-time that could not be read, so the alarm itself is not lost.
    alarmWhen_ = ParseVDate(value, &t) == VDateResult::kOk ? "A" + FormatVDateUtc(t) : "A?";
    return;
  }
  // RELATED=END with -PT5M gives "E-PT5M"; without RELATED it is "S-PT5M".
  alarmWhen_ = (EqualNoCase(prop.Param("RELATED"), "END") ? "E" : "S") + value.substr(0, 40);
}

void VObjectReader::EndAlarm() {
  // "S-PT15M" and "DISPLAY" give "S-PT15M;DISPLAY". Without a trigger the first half is "S?", and
  // without an action nothing follows the ';'.
  const std::string alarm = (alarmWhen_.empty() ? std::string("S?") : alarmWhen_) + ";" + alarmAction_;
  AppendToSlot(kSlotAlarms, alarm, nullptr, false);
}

void VObjectReader::RouteCardProperty(const VPropertyView& prop) {
  const std::string_view n = prop.name;
  const std::span<const std::string_view> parts = prop.parts;
  if (NameIs(n, "FN")) return SetText(kSlotFullName, ValueOf(prop, scratch_));
  if (NameIs(n, "TITLE")) return SetText(kSlotTitle, ValueOf(prop, scratch_));
  if (NameIs(n, "GEO")) return SetText(kSlotGeo, ValueOf(prop, scratch_));
  if (NameIs(n, "N")) {
    // Family and given name are taken; further parts of N are left out.
    if (parts.size() > 0) SetText(kSlotFamilyName, parts[0]);
    if (parts.size() > 1) SetText(kSlotGivenName, parts[1]);
    return;
  }
  if (NameIs(n, "ORG")) {
    // "A;B;C" puts "A" in the organisation slot and "B C" in the unit slot. The units are
    // converted here because AppendToSlot expects the active code page, while SetText converts by
    // itself.
    if (parts.size() > 0) SetText(kSlotOrganisation, parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i)
      if (!parts[i].empty()) AppendToSlot(kSlotUnit, Active(parts[i], scratch2_), nullptr, false);
    return;
  }
  if (NameIs(n, "ADR")) {
    addressFlags_ = ParamFlags(prop);
    // An address without HOME is filed as a work address.
    const bool home = (addressFlags_ & kParamHome) != 0;
    // Parts in order: post office box, extended address, street, locality, region, postcode,
    // country.
    for (std::size_t i = 0; i < parts.size() && i < 7; ++i) {
      if (parts[i].empty()) continue;
      if (i == 0) {
        SetText(home ? 7 : 13, parts[i]);
      } else if (i == 1 || i == 2) {
        AppendToSlot(home ? 8 : 14, Active(parts[i], scratch2_), nullptr, i == 1);
      } else {
        // Parts 3 to 6 land in slots 9 to 12 for home and 15 to 18 for work: the locality of a
        // work address is 3 + 6 + 6 = 15.
        SetText(static_cast<int>(i) + 6 + (home ? 0 : 6), parts[i]);
      }
    }
    return;
  }
  if (NameIs(n, "TEL")) {
    std::string_view value = ValueOf(prop, scratch_);
    if (value.size() > 4 && EqualNoCase(value.substr(0, 4), "tel:")) value.remove_prefix(4);
    if (value.empty()) return;
    const std::uint32_t flags = ParamFlags(prop);
    // The mark makes this a text that stands nowhere in the input, so it is built in scratch_;
    // other numbers can go on viewing the block.
    if (flags & kParamPref) {
      if (value.data() != scratch_.data()) scratch_.assign(value);
      else scratch_.erase(0, scratch_.size() - value.size());
      scratch_ += texts_.preferred;
      value = scratch_;
    }
    value = Active(value, scratch2_);
    // Home and work keep their first number, the other slots take the last. A number with several
    // types fills several slots: HOME,FAX goes to both 19 and 21. One with none of the five types
    // below is not stored.
    auto put = [&](int slot, bool onlyEmpty) {
      // Read through const, because the other operator[] would make the slot just by looking.
      if (onlyEmpty && std::as_const(current_.slot)[slot].HasText()) return;
      PutText(slot, value).flags = flags;
    };
    if (flags & kParamHome) put(kSlotHomePhone, true);
    if (flags & kParamWork) put(kSlotWorkPhone, true);
    if (flags & kParamFax) put(kSlotFax, false);
    if (flags & kParamCell) put(kSlotCell, false);
    if (flags & kParamMsg) put(kSlotMessagePhone, false);
    return;
  }
  if (NameIs(n, "EMAIL")) {
    const std::string_view value = Active(ValueOf(prop, scratch_), scratch2_);
    if (value.empty()) return;
    int type = -1;
    for (const VParamView& p : prop.params)
      if (type < 0 && NameIs(p.name, "TYPE")) type = EmailTypeIndex(p.value);
    // No type, or one not in the table, is filed like type 0, in the general e-mail slot.
    if (type < 0) type = 0;
    auto more = [&](int label) { AppendToSlot(kSlotMoreEmail, value, &texts_.emailLabels[label], false); };
    if (type == 0 || type == 3) {
      // A second address of the same kind is kept with the further addresses, not written over.
      const int slot = type == 0 ? kSlotEmail : kSlotCompuServe;
      if (std::as_const(current_.slot)[slot].HasText()) more(0);
      else PutText(slot, value);
    } else if (type == 6) {
      // Of three INTERNET addresses the first two get slots 26 and 27, and the third joins the
      // further addresses in 33 with its label.
      if (!std::as_const(current_.slot)[kSlotInternet1].HasText()) PutText(kSlotInternet1, value);
      else if (!std::as_const(current_.slot)[kSlotInternet2].HasText()) PutText(kSlotInternet2, value);
      else more(0);
    } else {
      // The label is not -1 here, as types 0 and 3, which have that entry, were dealt with above.
      more(kEmailLabel[type]);
    }
  }
}

}  // namespace vobj
