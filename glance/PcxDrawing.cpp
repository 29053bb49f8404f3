/*
 * Loads a two-colour picture, has PlacePcxPicture fit it to the area, and stretches it onto the
 * context, reporting the corner it reached packed into one DWORD.
 */
#include "glance/PcxDrawing.h"

#include "glance/rules/PcxPicture.h"
#include "platform/maker/TimeSettings.h"

namespace glance {

DWORD DrawPcxPicture(HDC dc, const std::string& name, RECT area, int placement) {
  // The masks keep a negative coordinate within its own 16 bits; without them a left of -1 would
  // overwrite the top in the high word.
  const DWORD none = (static_cast<DWORD>(area.top & 0xFFFF) << 16) | static_cast<DWORD>(area.left & 0xFFFF);
  PcxPicture picture;
  std::string folder = zn::DataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (!LoadPcxPicture(folder, name, picture)) return none;
  const PcxPlacement at = PlacePcxPicture(picture.width, picture.height, area.left, area.top, area.right, area.bottom,
                                          placement);
  // BITMAPINFO declares room for one colour only, and a 1-bit picture needs two. Zeroing leaves
  // entry 0 black; entry 1 is set to white below.
  struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = picture.width;
  info.header.biHeight = picture.height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biSizeImage = static_cast<DWORD>(picture.bits.size());
  info.header.biClrUsed = 2;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  StretchDIBits(dc, at.left, at.top, at.width, at.height, 0, 0, picture.width, picture.height, picture.bits.data(),
                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  return (static_cast<DWORD>((at.top + at.height) & 0xFFFF) << 16) | static_cast<DWORD>((at.left + at.width) & 0xFFFF);
}

}  // namespace glance
