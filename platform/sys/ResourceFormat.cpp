/*
 * Turns menu, accelerator and dialog templates into little-endian bytes and back, and packs such
 * payloads with other resources into one library file with a sorted index and a checksum. The
 * layout templates name the fields in order and drive either a Writer or a Reader. Encoded
 * payloads go to BuildLibraryFile, which lays out header, index and data. ReadLibraryIndex checks
 * a file from the outside in, header first and payloads last, before it hands out the index. The
 * decoders build into a local object and pass it on once the whole payload has been accepted.
 */
#include "platform/sys/ResourceFormat.h"

#include "platform/sys/LittleEndian.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <type_traits>
#include <limits>

namespace sys::resfmt {
namespace {

// Writer and Reader offer the same Field calls, so that one description of each layout (the
// *Fields templates below) serves both directions and the two cannot drift apart.
class Writer {
 public:
  void Field(std::uint8_t v) { out_.push_back(v); }
  void Field(std::uint16_t v) {
    Field(static_cast<std::uint8_t>(v));
    Field(static_cast<std::uint8_t>(v >> 8));
  }
  void Field(std::uint32_t v) {
    Field(static_cast<std::uint16_t>(v));
    Field(static_cast<std::uint16_t>(v >> 16));
  }
  // Goes through the unsigned type of the same width, so a 16-bit -2 is written as 0xFFFE; Reader
  // makes the reverse conversion.
  template <std::signed_integral S>
  void Field(S v) {
    Field(static_cast<std::make_unsigned_t<S>>(v));
  }
  // Texts longer than 65535 bytes are refused by the packer before they get here.
  void Field(const std::string& s) {
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(s.size(), 0xFFFF));
    Field(n);
    out_.insert(out_.end(), s.begin(), s.begin() + n);
  }
  void Id16(UINT id) { Field(static_cast<std::uint16_t>(id)); }
  void Reserved8() { Field(std::uint8_t{0}); }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// Every read is checked against the end; after the first failure all reads yield zero.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  // Also false after a failed read, so one test at the end of a decoder covers truncation, bad
  // fields and leftover bytes.
  bool AtEnd() const { return ok_ && pos_ == bytes_.size(); }
  void Field(std::uint8_t& v) { v = Need(1) ? bytes_[pos_++] : 0; }
  void Field(std::uint16_t& v) {
    std::uint8_t lo, hi;
    Field(lo);
    Field(hi);
    v = static_cast<std::uint16_t>(lo | (hi << 8));
  }
  void Field(std::uint32_t& v) {
    std::uint16_t lo, hi;
    Field(lo);
    Field(hi);
    v = lo | (static_cast<std::uint32_t>(hi) << 16);
  }
  template <std::signed_integral S>
  void Field(S& v) {
    std::make_unsigned_t<S> u;
    Field(u);
    v = static_cast<S>(u);
  }
  void Field(std::string& s) {
    std::uint16_t n;
    Field(n);
    s.clear();
    if (!Need(n)) return;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    if (!IsText(s)) ok_ = false;
  }
  void Id16(UINT& id) {
    std::uint16_t v;
    Field(v);
    id = v;
  }
  void Reserved8() {
    std::uint8_t v;
    Field(v);
    if (v != 0) ok_ = false;
  }
  std::size_t Count() {
    std::uint16_t n;
    Field(n);
    return n;
  }
  void Fail() { ok_ = false; }

 private:
  bool Need(std::size_t n) {
    // pos_ stays at or below the size, so the subtraction cannot wrap, whereas comparing pos_ + n
    // could overflow for a large n.
    if (!ok_ || bytes_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  static bool IsText(const std::string& s) {
    if (s.find('\0') != std::string::npos) return false;
    return IsValidUtf8({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The layouts. T is the structure, const when writing.
template <class Io, class T>
void RectAndStyleFields(Io& io, T& t) {
  // The order of these calls is the order in the file, and the member types choose the field
  // widths. Reordering them or changing a type alters the format that kVersion stands for.
  io.Field(t.style);
  io.Field(t.exStyle);
  io.Field(t.x);
  io.Field(t.y);
  io.Field(t.cx);
  io.Field(t.cy);
}

template <class Io, class T>
void DialogHeaderFields(Io& io, T& d) {
  RectAndStyleFields(io, d);
  io.Field(d.caption);
  io.Field(d.fontSize);
  io.Field(d.fontName);
  io.Id16(d.menuId);
  io.Field(d.className);
}

template <class Io, class T>
void ControlFields(Io& io, T& c) {
  io.Field(c.className);
  io.Field(c.id);
  io.Field(c.text);
  RectAndStyleFields(io, c);
}

template <class Io, class T>
void AccelFields(Io& io, T& e) {
  io.Field(e.fVirt);
  io.Reserved8();
  io.Field(e.key);
  io.Field(e.cmd);
}

// Menu item kinds and flag bits of the menu encoding.
enum : std::uint8_t { kItemCommand = 0, kItemPopup = 1, kItemSeparator = 2 };
// kAllMenuFlags is the six bits together, 0x3F. The decoder refuses a flags byte with any other
// bit, so a new flag has to be added to the mask as well.
enum : std::uint8_t {
  kGrayed = 0x01,
  kDisabled = 0x02,
  kChecked = 0x04,
  kBreak = 0x08,
  kBarBreak = 0x10,
  kRightJustify = 0x20,
  kAllMenuFlags = 0x3F,
};

// A popup is followed directly by its own list, count first, so the encoding runs depth-first.
// Separator wins over popup both in the kind byte and in the test for children. The two must
// agree, because the decoder reads children just for kItemPopup.
void EncodeMenuItems(Writer& w, const std::vector<MenuItem>& items) {
  w.Field(static_cast<std::uint16_t>(items.size()));
  for (const MenuItem& item : items) {
    w.Field(item.separator ? kItemSeparator : item.popup ? kItemPopup : kItemCommand);
    std::uint8_t flags = 0;
    if (item.grayed) flags |= kGrayed;
    if (item.disabled) flags |= kDisabled;
    if (item.checked) flags |= kChecked;
    if (item.menuBreak) flags |= kBreak;
    if (item.menuBarBreak) flags |= kBarBreak;
    if (item.rightJustify) flags |= kRightJustify;
    w.Field(flags);
    w.Id16(item.id);
    w.Field(item.text);
    if (item.popup && !item.separator) EncodeMenuItems(w, item.children);
  }
}

// The outermost list has depth 0, so lists at depths 0 to kMaxMenuDepth are accepted and a deeper
// one fails, which bounds the recursion. On failure items may be partly filled; DecodeMenu passes
// a local and drops it.
bool DecodeMenuItems(Reader& r, std::vector<MenuItem>& items, int depth) {
  if (depth > kMaxMenuDepth) return false;
  const std::size_t count = r.Count();
  // The ok test ends the loop when the count promises more than the bytes hold: a count of 65535
  // in a 2-byte payload stops after one failed item.
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    MenuItem item;
    std::uint8_t kind, flags;
    r.Field(kind);
    r.Field(flags);
    r.Id16(item.id);
    r.Field(item.text);
    if (kind > kItemSeparator || (flags & ~kAllMenuFlags) != 0) return false;
    item.separator = kind == kItemSeparator;
    item.popup = kind == kItemPopup;
    item.grayed = flags & kGrayed;
    item.disabled = flags & kDisabled;
    item.checked = flags & kChecked;
    item.menuBreak = flags & kBreak;
    item.menuBarBreak = flags & kBarBreak;
    item.rightJustify = flags & kRightJustify;
    if (item.popup && !DecodeMenuItems(r, item.children, depth + 1)) return false;
    items.push_back(std::move(item));
  }
  return r.ok();
}

// Table k gives the checksum of a byte followed by k zero bytes, so that eight bytes are taken
// in one step: the library is checked whole at every start.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrcTables() {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // Eight steps, one per bit, low bit first. For i = 128, seven shifts bring c to 1 and the
    // eighth step gives 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
  return tables;
}

bool KnownKind(std::uint16_t kind) {
  return kind >= static_cast<std::uint16_t>(ResourceKind::String) &&
         kind <= static_cast<std::uint16_t>(ResourceKind::Data);
}

// Templates are decoded into throwaway objects just to learn whether they decode. Images are
// judged by their signature alone, and Data accepts any bytes, including none.
bool PayloadIsWellFormed(ResourceKind kind, std::span<const std::uint8_t> payload) {
  switch (kind) {
    case ResourceKind::String:
      return IsValidUtf8(payload) && std::find(payload.begin(), payload.end(), 0) == payload.end();
    case ResourceKind::Menu: {
      MenuTemplate menu;
      return DecodeMenu(payload, menu);
    }
    case ResourceKind::Accelerators: {
      AccelTemplate table;
      return DecodeAccelerators(payload, table);
    }
    case ResourceKind::Dialog: {
      DialogTemplate dialog;
      return DecodeDialog(payload, dialog);
    }
    case ResourceKind::Bitmap:
    case ResourceKind::Icon:
    case ResourceKind::Cursor:
      return HasPngSignature(payload);
    case ResourceKind::Data:
      return true;
  }
  return false;
}

std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) { return sys::LoadU32(b.data() + at); }

}  // namespace

std::vector<std::uint8_t> EncodeMenu(const MenuTemplate& menu) {
  Writer w;
  EncodeMenuItems(w, menu.items);
  return w.Take();
}

// out is assigned after the whole payload has passed, so a failed decode leaves the caller's
// object as it was.
bool DecodeMenu(std::span<const std::uint8_t> bytes, MenuTemplate& out) {
  Reader r(bytes);
  MenuTemplate menu;
  if (!DecodeMenuItems(r, menu.items, 0) || !r.AtEnd()) return false;
  out = std::move(menu);
  return true;
}

std::vector<std::uint8_t> EncodeAccelerators(const AccelTemplate& table) {
  Writer w;
  w.Field(static_cast<std::uint16_t>(table.entries.size()));
  for (const AccelEntry& e : table.entries) AccelFields(w, e);
  return w.Take();
}

bool DecodeAccelerators(std::span<const std::uint8_t> bytes, AccelTemplate& out) {
  constexpr BYTE kAllFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;
  Reader r(bytes);
  AccelTemplate table;
  const std::size_t count = r.Count();
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    AccelEntry e;
    AccelFields(r, e);
    // Failing the reader ends the loop and makes AtEnd false, so the entry pushed next does not
    // reach the caller.
    if ((e.fVirt & ~kAllFlags) != 0) r.Fail();
    table.entries.push_back(e);
  }
  if (!r.AtEnd()) return false;
  out = std::move(table);
  return true;
}

std::vector<std::uint8_t> EncodeDialog(const DialogTemplate& d) {
  Writer w;
  DialogHeaderFields(w, d);
  w.Field(static_cast<std::uint16_t>(d.controls.size()));
  for (const DialogControl& c : d.controls) ControlFields(w, c);
  return w.Take();
}

bool DecodeDialog(std::span<const std::uint8_t> bytes, DialogTemplate& out) {
  Reader r(bytes);
  DialogTemplate d;
  DialogHeaderFields(r, d);
  const std::size_t count = r.Count();
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    DialogControl c;
    ControlFields(r, c);
    if (c.className.empty()) r.Fail();
    d.controls.push_back(std::move(c));
  }
  if (!r.AtEnd()) return false;
  out = std::move(d);
  return true;
}

// n is the number of continuation bytes, and cp gathers six bits from each. E2 82 AC gives 0x2,
// then 0x82, then 0x20AC, which is above kMin[2] = 0x800 and accepted. An empty span is valid.
bool IsValidUtf8(std::span<const std::uint8_t> b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const std::uint8_t c = b[i];
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (b.size() - i - 1 < n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // For example, C0 AF would give 0x2F, below kMin[1] = 0x80.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

bool HasPngSignature(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Needs at least 9 bytes, so a bare signature with nothing after it is refused.
  return b.size() > sizeof kSig && std::equal(std::begin(kSig), std::end(kSig), b.begin());
}

// The usual CRC-32, starting from all ones and inverted at the end. Empty input gives 0; the text
// 123456789 gives 0xCBF43926, with eight bytes taken by the block loop and the ninth by the tail
// loop.
DWORD Crc32(std::span<const std::uint8_t> bytes) {
  static constexpr auto kTables = MakeCrcTables();
  const auto& t = kTables;
  std::uint32_t c = 0xFFFFFFFFu;
  std::size_t i = 0;
  for (; bytes.size() - i >= 8; i += 8) {
    const std::uint32_t low = c ^ LoadU32(bytes.data() + i);
    const std::uint32_t high = LoadU32(bytes.data() + i + 4);
    // The running value is mixed into the first four bytes. The first byte has seven more after it
    // in the block and so uses table 7, while the last uses table 0.
    c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
        t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; i < bytes.size(); ++i) c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> BuildLibraryFile(std::vector<PackedEntry> entries) {
  // ReadLibraryIndex demands strictly rising (kind, id) pairs. Sorting supplies the order but
  // keeps duplicates, and a file that holds one is refused on reading.
  std::sort(entries.begin(), entries.end(), [](const PackedEntry& a, const PackedEntry& b) {
    return std::pair(a.kind, a.id) < std::pair(b.kind, b.id);
  });
  Writer w;
  for (std::uint8_t m : kMagic) w.Field(m);
  w.Field(kVersion);
  w.Field(static_cast<std::uint32_t>(entries.size()));
  w.Field(std::uint32_t{0});  // file size, filled in below
  w.Field(std::uint32_t{0});  // checksum, filled in below
  // The header fields take 24 bytes and an index entry 20, so with two entries the first payload
  // starts at 24 + 2 * 20 = 64. Both constants must keep step with the Field calls.
  std::size_t offset = kHeaderSize + entries.size() * kIndexEntrySize;
  for (const PackedEntry& e : entries) {
    w.Field(static_cast<std::uint16_t>(e.kind));
    w.Field(std::uint16_t{0});
    w.Field(static_cast<std::uint32_t>(e.id));
    w.Field(static_cast<std::uint32_t>(offset));
    w.Field(static_cast<std::uint32_t>(e.bytes.size()));
    w.Field(e.extra);
    offset += e.bytes.size();
  }
  for (const PackedEntry& e : entries)
    for (std::uint8_t v : e.bytes) w.Field(v);
  std::vector<std::uint8_t> file = w.Take();
  auto put32 = [&file](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  put32(16, static_cast<std::uint32_t>(file.size()));
  // Taken over the bytes after the header, so the two fields patched here do not enter into it.
  put32(20, Crc32(std::span(file).subspan(kHeaderSize)));
  return file;
}

// The checks are ordered so that each one makes the next read possible. After a failure index is
// empty; on success error is left untouched.
bool ReadLibraryIndex(std::span<const std::uint8_t> file, std::vector<IndexEntry>& index, std::string& error) {
  index.clear();
  if (file.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin())) {
    error = "not a resource library";
    return false;
  }
  if (ReadU32(file, 8) != kVersion) {
    error = "unsupported resource library version";
    return false;
  }
  const std::uint64_t count = ReadU32(file, 12);
  if (ReadU32(file, 16) != file.size()) {
    error = "resource library is truncated or has trailing bytes";
    return false;
  }
  if (ReadU32(file, 20) != Crc32(file.subspan(kHeaderSize))) {
    error = "resource library checksum does not match";
    return false;
  }
  // 64-bit arithmetic keeps a huge count from wrapping, and this test comes before reserve so that
  // a false count cannot ask for memory far beyond the file's size.
  const std::uint64_t dataStart = kHeaderSize + count * kIndexEntrySize;
  if (dataStart > file.size()) {
    error = "resource index runs past the end of the file";
    return false;
  }
  std::vector<IndexEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + i * kIndexEntrySize;
    // The low half is the kind and the high half the reserved field: 0x00010002 is kind 2 with a
    // non-zero reserved part and is refused.
    const std::uint32_t kindAndReserved = ReadU32(file, at);
    const std::uint16_t kind = static_cast<std::uint16_t>(kindAndReserved);
    IndexEntry e;
    e.id = ReadU32(file, at + 4);
    const std::uint64_t offset = ReadU32(file, at + 8);
    const std::uint64_t size = ReadU32(file, at + 12);
    e.extra = ReadU32(file, at + 16);
    if (!KnownKind(kind) || (kindAndReserved >> 16) != 0 || e.id > 0xFFFF) {
      error = "resource index entry " + std::to_string(i) + " is malformed";
      return false;
    }
    e.kind = static_cast<ResourceKind>(kind);
    // In 64 bits 0xFFFFFFF0 + 0x20 is 0x100000010 and fails the test; a 32-bit sum would wrap to
    // 0x10.
    if (offset < dataStart || offset + size > file.size()) {
      error = "resource index entry " + std::to_string(i) + " points outside the file";
      return false;
    }
    e.offset = static_cast<std::size_t>(offset);
    e.size = static_cast<std::size_t>(size);
    // The >= covers both cases: after (2, 7), neither (2, 5) nor a second (2, 7) is accepted.
    if (!entries.empty() && std::pair(entries.back().kind, entries.back().id) >= std::pair(e.kind, e.id)) {
      error = "resource index is out of order or has a duplicate";
      return false;
    }
    if (!PayloadIsWellFormed(e.kind, file.subspan(e.offset, e.size))) {
      error = std::string("malformed ") + KindName(e.kind) + " " + std::to_string(e.id);
      return false;
    }
    entries.push_back(e);
  }
  index = std::move(entries);
  return true;
}

const char* KindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::String: return "string";
    case ResourceKind::Menu: return "menu";
    case ResourceKind::Accelerators: return "accelerators";
    case ResourceKind::Dialog: return "dialog";
    case ResourceKind::Bitmap: return "bitmap";
    case ResourceKind::Icon: return "icon";
    case ResourceKind::Cursor: return "cursor";
    case ResourceKind::Data: return "data";
  }
  // Reached by a value that none of the cases names, so the caller still gets a printable word.
  return "resource";
}

}  // namespace sys::resfmt
