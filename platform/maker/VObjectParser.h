// Our vObject parser: vCard 2.1/3.0/4.0 and vCalendar 1.0 / iCalendar 2.0 text read in one pass
// as a stream of objects and their properties (parameters and decoded values), handed to a sink
// as they are met; ParseVObjects builds a tree of them on top. Every length, count and depth is
// bounded, and a damaged object is dropped with its line and reason while the rest of the text
// is still read.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vobj {

// `name == literal`, compared with the literal's length known: the compiler compares the few
// bytes a word or two at a time, with no library call.
template <std::size_t N>
inline bool NameIs(std::string_view name, const char (&literal)[N]) {
  return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

inline constexpr std::size_t kMaxPropertyBytes = 1024 * 1024;  // one unfolded property
inline constexpr int kMaxNesting = 8;                          // BEGIN inside BEGIN
inline constexpr std::size_t kMaxParameters = 100;             // per property

struct VParam {
  std::string name;   // upper case; a bare type ("CELL") has the name TYPE
  std::string value;  // as written (caret escapes decoded), upper case kept as written
};

struct VProperty {
  std::string group;                // "item1" of "item1.TEL", empty when none
  std::string name;                 // upper case
  std::vector<VParam> params;       // TYPE=WORK,VOICE gives two TYPE parameters
  std::vector<std::string> parts;   // the value, split at unescaped ';' for compound properties
  bool hasValue = false;            // false for skipped inline binaries (base64 photos)
  int line = 0;                     // first line of the property in its text
  bool HasType(std::string_view type) const;
  std::string_view Param(std::string_view name) const;
  std::string Value() const;        // the parts joined with ';'
};

// A property as the stream hands it to a sink: views into the text read or into the reader's
// buffers, valid only during the call. Names are upper case, values as for VProperty.
struct VParamView {
  std::string_view name;
  std::string_view value;
};

struct VPropertyView {
  std::string_view group;
  std::string_view name;
  std::span<const VParamView> params;
  std::span<const std::string_view> parts;
  bool hasValue = false;
  int line = 0;
  bool HasType(std::string_view type) const;
  std::string_view Param(std::string_view name) const;
};

struct VObject {
  std::string name;  // upper case: VCARD, VCALENDAR, VEVENT...
  int line = 0;
  std::vector<VProperty> properties;
  std::vector<VObject> children;
};

// Why something was dropped, with the line it starts on.
struct VIssue {
  int line = 0;
  std::string object;  // VCARD, VEVENT...
  std::string reason;
};

struct VParseResult {
  std::vector<VObject> objects;  // top-level objects in order
  std::vector<VIssue> issues;    // dropped objects, in order
};

// Receives the objects of a text as the parser meets them. Depth 1 is a top-level object. An
// object found damaged (itself or through a child that cannot be dropped alone) still ends with
// EndObject, kept false, after the sink has seen its properties: a sink holds what it makes of
// an object until the object ends kept. The property's views last only for the call.
class VObjectSink {
 public:
  virtual ~VObjectSink() = default;
  virtual void BeginObject(std::string_view name, int line, int depth) = 0;
  virtual void Property(const VPropertyView& prop, int depth) = 0;
  // False for a property (its upper-case name) the sink would pass over: its value is then only
  // checked, neither decoded nor split, and it is not handed on.
  virtual bool WantsProperty(std::string_view name, int depth) const {
    (void)name;
    (void)depth;
    return true;
  }
  virtual void EndObject(bool kept, int depth) = 0;
  virtual void Issue(VIssue issue) = 0;
  // Something of the object being read was changed to be kept (its line, the object, what);
  // said before the property it concerns is handed on.
  virtual void Notice(VIssue notice) { (void)notice; }
};

// A reader that keeps its buffers from one text to the next (a reader of many blocks).
class VObjectStream {
 public:
  VObjectStream();
  ~VObjectStream();
  VObjectStream(const VObjectStream&) = delete;
  VObjectStream& operator=(const VObjectStream&) = delete;
  // Reads one block of text (normalised) into `sink`; `firstLine` as for ParseVObjects.
  void Read(std::string_view text, VObjectSink& sink, int firstLine = 1);
  // The text the blocks to come are cut from, looked through for zero bytes once here instead
  // of block by block; it must outlive the reading, which ends with ReadingFrom({}).
  void ReadingFrom(std::string_view whole);
  // The line the last text read ends on: its first line and every line break in it, each CR LF,
  // lone CR and lone LF one (as VBlockCursor::LineAt counts them).
  int LastLine() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads one block of text (normalised) into `sink`; `firstLine` as for ParseVObjects.
void StreamVObjects(std::string_view text, VObjectSink& sink, int firstLine = 1);

// Turns the raw bytes of a dropped or fetched file into 8-bit text the parser reads: UTF-16
// (with or without its byte-order mark) becomes UTF-8, a UTF-8 byte-order mark is dropped, other
// bytes are kept (their charset is decided per value).
std::string NormalizeVObjectInput(std::string_view raw);
// The same without a copy when nothing needs converting: the result views `raw` or `storage`.
std::string_view NormalizeVObjectInput(std::string_view raw, std::string& storage);

// Parses one block of text (normalised). `firstLine` is the block's first line in the whole
// text, so that issues name the line the user sees.
VParseResult ParseVObjects(std::string_view text, int firstLine = 1);

}  // namespace vobj
