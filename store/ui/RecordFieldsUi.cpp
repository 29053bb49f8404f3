#include "store/ui/RecordFieldsUi.h"

#include "frame/shared/DateHelpers.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlTime.h"
#include "platform/maker/KTime.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace store {

namespace {

constexpr int kSoundFolderRoom = 256;
// The calendar's settings names of the sound folder (its own resource strings).
constexpr UINT kSoundSettingsSection = 13854;
constexpr UINT kSoundFolderKey = 14081;

// A menu item's text as shown: the mnemonic marks dropped ("&&" shows one ampersand), the
// accelerator after the TAB set off by a blank.
std::string ShownMenuText(const char* text) {
  std::string shown;
  for (const char* p = text; *p; ++p) {
    if (*p == '&') {
      if (p[1] == '&') shown += *++p;
      continue;
    }
    shown += *p == '\t' ? ' ' : *p;
  }
  return shown;
}

}  // namespace

void AppendBytes(std::string& text, const void* bytes, std::size_t n) {
  text.resize(std::strlen(text.c_str()));
  if (bytes && n) text.append(static_cast<const char*>(bytes), n);
}

std::string FormatTimeOfDayLower(int hour, int minute) { return TimeOfDayLowerText(hour, minute); }

std::string FormatDurationText(std::uint32_t seconds) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDuration(buffer, static_cast<LONG>(std::min<std::uint32_t>(seconds, 0x7FFFFFFF)));
  return buffer;
}

std::string FormatDateTimeText(TimeValue time, UINT style) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(buffer, time, style);
  return buffer;
}

int MeasureMenuWidth(HMENU menu) {
  int widest = 0;
  int count = GetMenuItemCount(menu);
  if (count > 0) {
    HDC screen = GetDC(nullptr);
    if (screen) {
      HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
      for (int i = 0; i < count; ++i) {
        char text[256] = {};
        if (GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) <= 0) continue;
        std::string shown = ShownMenuText(text);
        SIZE size{};
        if (GetTextExtentPoint32A(screen, shown.c_str(), static_cast<int>(shown.size()), &size))
          widest = std::max(widest, static_cast<int>(size.cx));
      }
      SelectObject(screen, old);
      ReleaseDC(nullptr, screen);
    }
  }
  return widest + 2 * GetSystemMetrics(SM_CXMENUCHECK) - 6;
}

BOOL IsLargeFontScreen() {
  HDC screen = GetDC(nullptr);
  if (!screen) return FALSE;
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi == 120 ? TRUE : FALSE;
}

std::string GetSoundFolder(LPCSTR basePath) {
  std::string ini;
  PlannerIniPath(basePath ? basePath : "", ini);
  char folder[kSoundFolderRoom] = {};
  if (!ini.empty() &&
      IniReadStringById(ini.c_str(), kSoundSettingsSection, kSoundFolderKey, folder, kSoundFolderRoom, -1) > 0 &&
      folder[0])
    return sys::AddTrailingSeparator(folder);
  // The system folder of this platform is the configuration folder, where the general profile
  // lives; its sounds are in "media" there.
  return sys::AddTrailingSeparator(sys::JoinPath(sys::ConfigFolder(), "media"));
}

BOOL IsEntryWithoutSubject(const ScheduleEntry& entry) {
  return (entry.flags & kScheduleHasText) == 0 ? TRUE : FALSE;
}

}  // namespace store
