/*
 * Keeps a backup copy of the calendar's pattern file, looks for journals with content, and
 * measures the display and text. The file functions build each name by adding resource strings to
 * the base path, and nothing is remembered between calls.
 */
#include "frame/FileBackup.h"

#include <cstdio>
#include <filesystem>

#include "frame/FrameState.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/File.h"

namespace frame {
namespace {

// The repeat-pattern file of the calendar and its backup copy.
std::string PatternFile(const std::string& basePath, UINT extensionId) {
  return basePath + LoadText(RID_STRING(13206), 20) + LoadText(extensionId, 20);
}

}  // namespace

int ManageFileBackup(const std::string& basePath, int mode) {
  if (basePath.empty()) return 1;
  const std::string data = PatternFile(basePath, RID_STRING(13085));
  const std::string copy = PatternFile(basePath, RID_STRING(13086));
  switch (mode) {
    case 1:
      // An existing copy is left alone, so repeated calls keep the older contents; mode 4 is the
      // one that replaces them.
      if (sys::FileExists(data) && !sys::FileExists(copy)) sys::CopyFilePath(data, copy, true);
      break;
    case 2:
      // Without this test the data file would be removed with nothing to take its place. The copy
      // is moved, so a second call finds no backup and changes nothing.
      if (sys::FileExists(copy)) {
        std::remove(data.c_str());
        std::rename(copy.c_str(), data.c_str());
      }
      break;
    case 3:
      if (sys::FileExists(copy)) std::remove(copy.c_str());
      break;
    case 4:
      // The old copy goes even when there is no data file to make a new one from.
      if (sys::FileExists(copy)) std::remove(copy.c_str());
      if (sys::FileExists(data)) sys::CopyFilePath(data, copy, true);
      break;
    default: break;
  }
  return 1;
}

int CalendarWorkFilesPending(const std::string& basePath) {
  if (basePath.empty()) return 0;
  // The journals of the four day stores: base + the store's name (13200-13203) + 13086.
  for (UINT name = RID_STRING(13200); name <= RID_STRING(13203); ++name) {
    const std::string journal = basePath + LoadText(name, 20) + LoadText(RID_STRING(13086), 20);
    std::error_code ec;
    // With an error code the call does not throw; a missing journal sets ec and counts as empty.
    const auto size = std::filesystem::file_size(journal, ec);
    if (!ec && size > 0) return 1;
  }
  return 0;
}

int GetDisplayKind() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  // Depth is spread over planes on some displays: 1 bit in each of 4 planes gives 4, not a
  // two-colour display.
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  const int lines = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  if (bits <= 1) return 0;
  return lines == 350 ? 1 : 2;
}

DWORD TextExtentPacked(HDC dc, const char* text, int length) {
  SIZE size{};
  if (!dc || !text || !GetTextExtentPoint32A(dc, text, length, &size)) return 0;
  // Each measure keeps its low 16 bits: height 16 and width 120 give 16 * 65536 + 120 = 1048696.
  return (static_cast<DWORD>(size.cy & 0xFFFF) << 16) | static_cast<DWORD>(size.cx & 0xFFFF);
}

}  // namespace frame
