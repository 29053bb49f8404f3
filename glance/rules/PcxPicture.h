// Black-and-white PCX pictures of the print styles' page heads: the header checked, the
// run-length data decoded into the rows of a 1-bit bottom-up bitmap, and where a picture goes
// in its rectangle. Every read is bounded by the bytes of the file; a damaged file gives no
// picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glance {

// Largest width or height accepted.
inline constexpr int kPcxMaxSide = 8192;
inline constexpr std::size_t kPcxHeaderSize = 128;

struct PcxPicture {
  int width = 0;
  int height = 0;
  int stride = 0;                  // bytes of one bitmap row, a multiple of 4
  std::vector<std::uint8_t> bits;  // height rows, bottom-up; bit 0 black, 1 white
  bool Empty() const { return width == 0 || height == 0; }
};

// Decodes a whole file's bytes: false (picture empty) for a short file or a header that is not
// one plane of 1 bit, run-length encoded, with sizes from 1 to kPcxMaxSide and at least the
// row's bytes per line. Data that ends before the last scan line is damaged too.
bool DecodePcx(std::string_view bytes, PcxPicture& picture);
// The file of a picture name in a folder ending with a separator: folder + name + ".PCX",
// found without regard to case. Empty when the name is no plain file name.
std::string PcxPicturePath(const std::string& folder, std::string_view name);
// A picture name is a plain file name: no separator, not "." or "..", no NUL, not empty.
bool IsPlainPictureName(std::string_view name);
// Cuts a name to at most `maxBytes` bytes without splitting a UTF-8 character.
std::string CutPictureName(std::string_view name, std::size_t maxBytes = 13);
// Loads the picture of a name: (height << 16) | width, 0 when there is none.
std::uint32_t LoadPcxPicture(const std::string& folder, std::string_view name, PcxPicture& picture);

struct PcxPlacement {
  int left = 0, top = 0, width = 0, height = 0;
  bool stretched = false;  // scaled down
};
// Where a picture of width x height goes in a rectangle (an empty side counts as 300): scaled
// down with its aspect ratio when larger; placement 0-1 centred, 2-3 left, 4+ right; 0, 2, 4
// top, the others centred vertically.
PcxPlacement PlacePcxPicture(int width, int height, int left, int top, int right, int bottom, int placement);

}  // namespace glance
