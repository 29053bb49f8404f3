#include "platform/maker/ui/LayoutLibrary.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sys/LittleEndian.h"
#include "platform/sys/Modules.h"

namespace maker {
namespace {

std::int32_t I32(const std::uint8_t* p, int at) { return static_cast<std::int32_t>(sys::LoadU32(p + at)); }

int ScreenPixelsY() {
  HDC screen = GetDC(nullptr);
  const int y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return y > 0 ? y : 96;
}

}  // namespace

HFONT PlateCreateFont(HDC dc, const void* description) {
  if (!description) return nullptr;
  const auto* p = static_cast<const std::uint8_t*>(description);
  const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : ScreenPixelsY();
  const int points = std::clamp(I32(p, kFontPointSizeAt), 1, 1000);
  const int weight = std::clamp(I32(p, kFontWeightAt), 0, 1000);
  const int escapement = I32(p, kFontEscapementAt);
  char face[33] = {};
  std::memcpy(face, p + kFontFaceAt, 32);
  const int height = -static_cast<int>((static_cast<long long>(points) * (dpiY > 0 ? dpiY : 96) + 36) / 72);
  return CreateFontA(height, 0, escapement, escapement, weight, p[kFontItalicAt] != 0, p[kFontUnderlineAt] != 0,
                     p[kFontStrikeOutAt] != 0, p[kFontCharSetAt], OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                     0, face);
}

int PlateDrawElement(HDC dc, int, const char* text, int, const RECT* rect, int) {
  if (!dc || !text || !*text || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  const int length = static_cast<int>(std::strlen(text));
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // The largest height whose line fits, found by halving.
  int lo = 1, hi = std::max(height, 1);
  HFONT best = nullptr;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    HFONT font = CreateFontA(-mid, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    SelectObject(dc, old);
    if (size.cx <= width && size.cy <= height) {
      if (best) DeleteObject(best);
      best = font;
      lo = mid + 1;
    } else {
      DeleteObject(font);
      hi = mid - 1;
    }
  }
  if (!best) return 0;
  HGDIOBJ old = SelectObject(dc, best);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const UINT align = SetTextAlign(dc, TA_CENTER | TA_TOP);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  ExtTextOutA(dc, rect->left + width / 2, rect->top + (height - size.cy) / 2, ETO_CLIPPED, rect, text,
              static_cast<UINT>(length), nullptr);
  SetTextAlign(dc, align);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
  DeleteObject(best);
  return 1;
}

// One place for the edit dialogs until they are built.
int PlateEditLayout(HWND, HWND, HGLOBAL, HGLOBAL) { return 0; }
int PlateEnvelopeCommand(HWND, HGLOBAL) { return 0; }

namespace {

template <typename F>
FARPROC Export(F* f) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f)); }

class LayoutLibraryModule : public sys::ModuleImage {
 public:
  FARPROC FindExport(const char* name) override {
    if (!IS_INTRESOURCE(name)) return nullptr;
    switch (reinterpret_cast<ULONG_PTR>(name)) {
      case 1: return Export(&PlateEditLayout);
      case 8: return Export(&PlateCreateFont);
      case 9: return Export(&PlateDrawElement);
      case 23: return Export(&PlateEnvelopeCommand);
      default: return nullptr;
    }
  }
};

struct Registration {
  Registration() {
    sys::RegisterBuiltinModule("PLATE", [] { return std::unique_ptr<sys::ModuleImage>(std::make_unique<LayoutLibraryModule>()); });
  }
};
const Registration g_registration;

}  // namespace
}  // namespace maker

extern "C" void halvern_layout_library_anchor() {}
