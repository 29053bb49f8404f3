/*
 * Finds, reads and decodes the pictures named by print styles, and works out where they are drawn.
 * LoadPcxPicture builds the path from a checked name, reads the file up to a size limit and hands
 * the bytes to DecodePcx. The decoder checks the header, then unpacks scan lines into a zeroed
 * bottom-up bitmap; a failure on the way leaves the picture empty. PlacePcxPicture is plain
 * arithmetic and needs only the picture's size.
 */
#include "glance/rules/PcxPicture.h"

#include <algorithm>

#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

namespace glance {

namespace {

const std::uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
int S16(const std::uint8_t* p) { return static_cast<std::int16_t>(sys::LoadU16(p)); }

// The row of scan line `line` in a bottom-up block.
std::uint8_t* RowOf(PcxPicture& picture, int line) {
  return picture.bits.data() + static_cast<std::size_t>(picture.height - 1 - line) * picture.stride;
}

}  // namespace

bool DecodePcx(std::string_view bytes, PcxPicture& picture) {
  picture = PcxPicture{};
  if (bytes.size() < kPcxHeaderSize) return false;
  const std::uint8_t* head = Bytes(bytes);
  if (head[0] != 10 || head[2] != 1 || head[3] != 1 || head[65] != 1) return false;
  const int xMin = S16(head + 4), yMin = S16(head + 6), xMax = S16(head + 8), yMax = S16(head + 10);
  const int bytesPerLine = S16(head + 66);
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (width < 1 || height < 1 || width > kPcxMaxSide || height > kPcxMaxSide) return false;
  // A shorter line would leave pixels at the right edge without data. The check also makes
  // bytesPerLine at least 1, which the line counting below relies on.
  if (bytesPerLine < (width + 7) / 8) return false;
  picture.width = width;
  picture.height = height;
  // Rounds up to whole groups of 32 pixels: width 32 gives 31 / 32 * 4 + 4 = 4 bytes, width 33
  // gives 8.
  picture.stride = ((xMax - xMin) / 32) * 4 + 4;
  picture.bits.assign(static_cast<std::size_t>(height) * picture.stride, 0);

  const std::uint8_t* data = head + kPcxHeaderSize;
  const std::size_t size = bytes.size() - kPcxHeaderSize;
  std::size_t at = 0;
  int line = 0;
  int counted = 0;  // bytes of the scan line so far, stored or not
  std::uint8_t* row = RowOf(picture, 0);
  while (line < height) {
    if (at >= size) {
      picture = PcxPicture{};
      return false;
    }
    int count = 1;
    std::uint8_t value = data[at++];
    // Two set top bits mark a run: the low six bits are its length and the next byte its value, so
    // 0xC5 0x00 means five zero bytes. Any other byte stands for itself.
    if (value >= 0xC0) {
      count = value & 0x3F;
      if (at >= size) {
        picture = PcxPicture{};
        return false;
      }
      value = data[at++];
    }
    // A run ends with its scan line: what is left of it is dropped.
    while (count-- > 0) {
      // Scan lines may be padded beyond the bitmap row. With width 32 and 6 bytes per line, bytes
      // 4 and 5 are counted but not stored; the count keeps the next line in step and the test
      // keeps writes inside the row.
      if (counted < picture.stride) row[counted] = value;
      if (++counted == bytesPerLine) {
        counted = 0;
        if (++line == height) break;
        row = RowOf(picture, line);
        break;
      }
    }
  }
  return true;
}

bool IsPlainPictureName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length of 3 is needed to search for the NUL too; without it the view would end
  // before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string CutPictureName(std::string_view name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return std::string(name);
  // name[cut] is the first byte dropped; if it is a continuation byte, its character began earlier
  // and must go as a whole.
  std::size_t cut = maxBytes;
  // Step back over continuation bytes so a character is never split.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut));
}

std::string PcxPicturePath(const std::string& folder, std::string_view name) {
  if (!IsPlainPictureName(name)) return {};
  return folder + std::string(name) + ".PCX";
}

std::uint32_t LoadPcxPicture(const std::string& folder, std::string_view name, PcxPicture& picture) {
  picture = PcxPicture{};
  const std::string path = PcxPicturePath(folder, name);
  if (path.empty()) return 0;
  std::string bytes;
  // A picture larger than the largest one could be is no picture of ours.
  const std::size_t limit = kPcxHeaderSize + std::size_t(kPcxMaxSide) * 2 * (kPcxMaxSide / 8 + 64);
  // The limit leaves room for two file bytes per data byte, the cost of runs of one, plus spare
  // bytes for padded lines.
  if (!sys::ReadWholeFile(path, bytes, limit)) return 0;
  if (!DecodePcx(bytes, picture)) return 0;
  return (static_cast<std::uint32_t>(picture.height) << 16) | static_cast<std::uint32_t>(picture.width);
}

PcxPlacement PlacePcxPicture(int width, int height, int left, int top, int right, int bottom, int placement) {
  PcxPlacement out;
  int areaWidth = right - left, areaHeight = bottom - top;
  if (areaWidth == 0) areaWidth = 300;
  if (areaHeight == 0) areaHeight = 300;
  out.width = width;
  out.height = height;
  if (width <= 0 || height <= 0) return out;
  // Fits the width first, then the height if it is still too large. A 400 x 300 picture in a 200 x
  // 100 area becomes 200 x 150, then 133 x 100.
  if (width > areaWidth || height > areaHeight) {
    out.stretched = true;
    out.height = static_cast<int>(static_cast<long long>(height) * areaWidth / width);
    out.width = areaWidth;
    if (out.height > areaHeight) {
      out.height = areaHeight;
      out.width = static_cast<int>(static_cast<long long>(width) * areaHeight / height);
    }
  }
  if (placement <= 1) out.left = left + (areaWidth - out.width) / 2;
  else if (placement <= 3) out.left = left;
  else out.left = left + areaWidth - out.width;
  const bool atTop = placement == 0 || placement == 2 || placement == 4;
  out.top = atTop ? top : top + (areaHeight - out.height) / 2;
  return out;
}

}  // namespace glance
