// The packed resource library file ("uitext"): a header, an index sorted by kind and id, and the
// payloads. All numbers are little-endian.
//
//   header (24 bytes): magic "HVUITXT\x1a", version, entry count, file size, CRC-32 of every
//                      byte after the header
//   index (20 bytes an entry): kind (16 bits), reserved (16), id (32), offset (32), size (32),
//                      extra (32: a cursor's hot spot, x in the low half, y in the high half)
//   payloads: strings as UTF-8 without terminator; bitmaps, icons and cursors as PNG; raw data as
//             written; menus, accelerator tables and dialogs in the encodings of this file.
//
// The reader checks every count, offset and length against the file before it trusts it, so a
// damaged or truncated file is refused as a whole.
#pragma once

#include "platform/sys/ResourceTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sys::resfmt {

inline constexpr std::uint8_t kMagic[8] = {'H', 'V', 'U', 'I', 'T', 'X', 'T', 0x1a};
inline constexpr DWORD kVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kIndexEntrySize = 20;
inline constexpr int kMaxMenuDepth = 16;

// One resource as the packer hands it over.
struct PackedEntry {
  ResourceKind kind = ResourceKind::String;
  UINT id = 0;
  DWORD extra = 0;
  std::vector<std::uint8_t> bytes;
};

// One resource as the reader found it: the payload is file[offset, offset + size).
struct IndexEntry {
  ResourceKind kind = ResourceKind::String;
  UINT id = 0;
  DWORD extra = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};

std::vector<std::uint8_t> EncodeMenu(const MenuTemplate& menu);
std::vector<std::uint8_t> EncodeAccelerators(const AccelTemplate& table);
std::vector<std::uint8_t> EncodeDialog(const DialogTemplate& dialog);

// Each returns false for a payload that is short, overlong or malformed.
bool DecodeMenu(std::span<const std::uint8_t> bytes, MenuTemplate& out);
bool DecodeAccelerators(std::span<const std::uint8_t> bytes, AccelTemplate& out);
bool DecodeDialog(std::span<const std::uint8_t> bytes, DialogTemplate& out);

bool IsValidUtf8(std::span<const std::uint8_t> bytes);
bool HasPngSignature(std::span<const std::uint8_t> bytes);
DWORD Crc32(std::span<const std::uint8_t> bytes);

// The whole file for the given entries, sorted by kind and id. Entries must be unique by kind and id.
std::vector<std::uint8_t> BuildLibraryFile(std::vector<PackedEntry> entries);

// Checks the whole file (header, checksum, index order, every payload's form) and returns its index,
// or false with a short reason.
bool ReadLibraryIndex(std::span<const std::uint8_t> file, std::vector<IndexEntry>& index, std::string& error);

const char* KindName(ResourceKind kind);

}  // namespace sys::resfmt
