/*
 * Draws card and envelope layouts by scaling element records, stored in units of 1/96 inch, into a
 * target rectangle, and passes layouts on to the editor dialog. PlateDrawLayout locks its blocks
 * and goes through DrawBlock to DrawRecords, while DrawLayoutRecords enters at DrawRecords with
 * records the caller holds. DrawRecords calls back into DrawBlock for the card shown inside an
 * envelope, and the depth argument ends that recursion. Callers use the functions directly or
 * fetch them by ordinal from a module registered during static initialisation.
 */
#include "platform/maker/ui/LayoutLibrary.h"

#include "platform/maker/ui/LayoutEditor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sys/LittleEndian.h"
#include "platform/sys/Memory.h"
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

// Sizes for the device's own resolution, where ScaledFont sizes for a scaled drawing. The
// description is read by offset up to the end of the face name, so at least 60 bytes must be
// readable.
HFONT PlateCreateFont(HDC dc, const void* description) {
  if (!description) return nullptr;
  const auto* p = static_cast<const std::uint8_t*>(description);
  const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : ScreenPixelsY();
  const int points = std::clamp(I32(p, kFontPointSizeAt), 1, 1000);
  const int weight = std::clamp(I32(p, kFontWeightAt), 0, 1000);
  const int escapement = I32(p, kFontEscapementAt);
  // The stored name may fill all 32 bytes without a terminator; the extra zero byte ends it.
  char face[33] = {};
  std::memcpy(face, p + kFontFaceAt, 32);
  // Negative asks for character height without internal leading. Adding 36, half of 72, rounds to
  // nearest: 11 points at 96 dpi give (1056 + 36) / 72 = 15.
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
  // `best` owns the tallest font that has fitted so far, and each other font is deleted in its
  // round. With height 40 the first try is 20; if it fits, the next is 30, otherwise 10. If not
  // even height 1 fits, `best` stays null and nothing is drawn.
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    HFONT font = CreateFontA(-mid, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, length, &size);
    // GDI does not delete a font that is still selected, so it leaves the DC before either branch
    // may delete it.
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

namespace {

// Holds a block locked for the scope.
template <typename T>
class Locked {
 public:
  // A null handle or a failed lock both leave get() null, so users test the pointer, not the
  // handle.
  explicit Locked(HGLOBAL h) : h_(h), p_(h ? static_cast<T*>(GlobalLock(h)) : nullptr) {}
  ~Locked() {
    if (p_) GlobalUnlock(h_);
  }
  // A copy would unlock a second time for one lock.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  T* get() const { return p_; }

 private:
  HGLOBAL h_;
  T* p_;
};

constexpr int kLayoutUnits = 96;
constexpr int kKindText = 1, kKindFieldList = 2, kKindCentredLine = 3, kKindLibraryText = 4, kKindFrame = 5,
              kKindVerticalRule = 6, kKindHorizontalRule = 7, kKindRoundFrame = 8;

// The template with each field marker shown as «name» of the field it takes.
std::string ShowFieldMarkers(const std::uint8_t* record, const LayoutBlock* card) {
  const char* text = reinterpret_cast<const char*>(record + 28);
  // The field numbers are the 24 bytes at offsets 4 to 27, directly before the text, so a larger
  // count would read text as numbers. For frames and rules the same offset 288 holds the
  // thickness.
  const int used = std::clamp<int>(I32(record, 288), 0, 24);
  Locked<const char> names(card ? card->fieldNames : nullptr);
  std::string out;
  int marker = 0;
  for (std::size_t i = 0; i < 260 && text[i]; ++i) {
    // Each CR becomes CR LF and each LF is dropped, so a stored CR LF still gives one break.
    if (text[i] == '\r') {
      out += "\r\n";
      continue;
    }
    if (text[i] == '\n') continue;
    if (text[i] != 127) {
      out.push_back(text[i]);
      continue;
    }
    // Byte 127 marks a field, and the nth marker takes the nth field number. Markers beyond the
    // used count vanish from the result.
    if (marker >= used) continue;
    const int field = record[4 + marker++];
    // Stays "?" when there are no names or the number lies past the card's fields.
    std::string name = "?";
    if (names.get() && field < card->fieldCount) name.assign(names.get() + field * kFieldNameBytes, strnlen(names.get() + field * kFieldNameBytes, kFieldNameBytes));
    out += "\u00AB" + name + "\u00BB";
  }
  return out;
}

// A font of the description for a layout drawn at `scale` device units per layout unit.
HFONT ScaledFont(const std::uint8_t* description, double scale) {
  std::uint8_t copy[kFontDescriptionBytes];
  std::memcpy(copy, description, sizeof copy);
  const int points = std::max(1, I32(copy, kFontPointSizeAt));
  // 12 points at scale 2 give 12 * 96 / 72 * 2 = 32. The minimum of 1 matters because CreateFontA
  // takes height 0 as a request for its default size.
  const int height = std::max(1, static_cast<int>(points * kLayoutUnits / 72.0 * scale + 0.5));
  const int escapement = I32(copy, kFontEscapementAt);
  char face[33] = {};
  std::memcpy(face, copy + kFontFaceAt, 32);
  return CreateFontA(-height, 0, escapement, escapement, std::clamp(I32(copy, kFontWeightAt), 0, 1000),
                     copy[kFontItalicAt] != 0, copy[kFontUnderlineAt] != 0, copy[kFontStrikeOutAt] != 0,
                     copy[kFontCharSetAt], OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

void DrawText(HDC dc, const std::string& text, RECT r, const std::uint8_t* record, double scale, UINT format) {
  HFONT font = ScaledFont(record + kLayoutFontAt, scale);
  HGDIOBJ old = SelectObject(dc, font);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, sys::LoadU32(record + 376));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
  DeleteObject(font);
}

// Builds the thickness from nested one-pixel outlines, so a frame grows inward and never leaves
// its rectangle. It stops once the rectangle is used up: 10 by 10 takes at most 5 rings.
void DrawFrame(HDC dc, RECT r, int thickness, COLORREF colour, bool round) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // A fifth of the shorter side, at least 4; it shrinks with each ring so that the inner corners
  // follow the outer ones.
  int corner = std::max(static_cast<int>(0.2 * std::min(r.right - r.left, r.bottom - r.top)), 4);
  for (int i = 0; i < std::max(thickness, 1) && r.right > r.left && r.bottom > r.top; ++i) {
    if (round) RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
    else Rectangle(dc, r.left, r.top, r.right, r.bottom);
    InflateRect(&r, -1, -1);
    if (corner > 4) --corner;
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawBlock(HDC dc, const RECT& rect, const LayoutBlock* block, const LayoutBlock* card, int depth);

void DrawRecords(HDC dc, const RECT& rect, const LayoutRecords& layout, const LayoutBlock* card, int depth) {
  if (layout.width <= 0 || layout.height <= 0 || !layout.first) return;
  // A layout 4 inches wide in 768 pixels gives 768 / 384 = 2. The axes scale independently, so the
  // drawing may stretch; fonts and thicknesses follow the vertical scale.
  const double sx = (rect.right - rect.left) / (layout.width * kLayoutUnits);
  const double sy = (rect.bottom - rect.top) / (layout.height * kLayoutUnits);
  for (int i = 0; i < layout.count; ++i) {
    const std::uint8_t* e = layout.first + static_cast<std::size_t>(i) * layout.stride;
    // Both edges are scaled from the layout's origin, not as position plus size, so elements that
    // share an edge in layout units also share it in pixels.
    RECT r{rect.left + static_cast<int>(I32(e, 292) * sx), rect.top + static_cast<int>(I32(e, 296) * sy),
           rect.left + static_cast<int>(I32(e, 300) * sx), rect.top + static_cast<int>(I32(e, 304) * sy)};
    const std::string text(reinterpret_cast<const char*>(e + 28), strnlen(reinterpret_cast<const char*>(e + 28), 260));
    const COLORREF colour = sys::LoadU32(e + 376);
    const int flags = I32(e, 372);
    // Centring wins when both bits are set.
    const UINT align = (flags & 1) ? DT_CENTER : (flags & 2) ? DT_RIGHT : DT_LEFT;
    // Keeps thin lines visible in a reduced drawing: thickness 2 at scale 0.25 truncates to 0 and
    // is raised to 1.
    const int thickness = std::max(1, static_cast<int>(I32(e, 288) * sy));
    switch (I32(e, 0)) {
      case kKindText:
        DrawText(dc, text, r, e, sy, DT_WORDBREAK | align);
        break;
      case kKindFieldList:
        // Only the outermost level embeds the card. At depth 1 a field list shows its markers
        // instead, even if the card block itself has kind 0.
        if (layout.kind == 0 && depth == 0 && card) {
          DrawBlock(dc, r, card, card, depth + 1);  // the addressee box holds the card layout
          DrawFrame(dc, r, 1, RGB(128, 128, 128), false);
        } else {
          DrawText(dc, ShowFieldMarkers(e, card), r, e, sy, DT_WORDBREAK | align);
        }
        break;
      case kKindCentredLine:
        DrawText(dc, text, r, e, sy, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
      case kKindLibraryText:
        // The record's font and colour are not used here: the size comes from the rectangle and
        // the colour is whatever the DC has.
        PlateDrawElement(dc, 0, text.c_str(), 0, &r, 0);
        break;
      case kKindFrame:
      case kKindRoundFrame:
        DrawFrame(dc, r, thickness, colour, I32(e, 0) == kKindRoundFrame);
        break;
      case kKindVerticalRule:
      case kKindHorizontalRule: {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT line = r;
        if (I32(e, 0) == kKindVerticalRule) {
          // The rule is centred on the box: edges 10 and 20 with thickness 3 give 14 to 17.
          line.left = (r.left + r.right) / 2 - thickness / 2;
          line.right = line.left + thickness;
        } else {
          line.top = (r.top + r.bottom) / 2 - thickness / 2;
          line.bottom = line.top + thickness;
        }
        FillRect(dc, &line, brush);
        DeleteObject(brush);
        break;
      }
      default:
        break;
    }
  }
}

void DrawBlock(HDC dc, const RECT& rect, const LayoutBlock* block, const LayoutBlock* card, int depth) {
  if (!block) return;
  Locked<const BuiltElement> elements(block->elements);
  if (!elements.get()) return;
  // The stride is the size of BuiltElement, not of the record, because a font handle follows each
  // record. The lock above must outlive the drawing, since only a bare pointer is passed on.
  const LayoutRecords layout{elements.get()[0].record, sizeof(BuiltElement), block->count, block->width,
                             block->height, block->kind};
  // A card layout drawn without a separate card supplies its own field names; an envelope without
  // one shows "?" for each field.
  DrawRecords(dc, rect, layout, card ? card : (block->kind == 1 ? block : nullptr), depth);
}

}  // namespace

// Unlike DrawBlock, this has no fallback to the layout's own field names, so a card layout needs
// `cardLayout` to show them.
void DrawLayoutRecords(HDC dc, const RECT& rect, const LayoutRecords& layout, HGLOBAL cardLayout) {
  Locked<const LayoutBlock> card(cardLayout);
  DrawRecords(dc, rect, layout, card.get(), 0);
}

// Returns 1 once the block is locked, even if it has no elements to draw.
int PlateDrawLayout(HDC dc, const RECT* rect, HGLOBAL layout, HGLOBAL cardLayout) {
  if (!dc || !rect) return 0;
  Locked<const LayoutBlock> block(layout);
  Locked<const LayoutBlock> card(cardLayout);
  if (!block.get()) return 0;
  DrawBlock(dc, *rect, block.get(), card.get(), 0);
  return 1;
}

int PlateEditLayout(HWND owner, HWND, HGLOBAL block, HGLOBAL cardBlock) {
  return RunLayoutEditDialog(owner, block, cardBlock, false);
}
// The address layout is both the block being edited and the source of the field names.
int PlateEnvelopeCommand(HWND owner, HGLOBAL addressBlock) {
  return RunLayoutEditDialog(owner, addressBlock, addressBlock, true);
}

namespace {

// Erases the signature, so the caller must cast back to the function's exact type before calling.
template <typename F>
FARPROC Export(F* f) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f)); }

class LayoutLibraryModule : public sys::ModuleImage {
 public:
  FARPROC FindExport(const char* name) override {
    // Lookup is by ordinal, carried in the pointer value itself; a real string name finds nothing.
    if (!IS_INTRESOURCE(name)) return nullptr;
    switch (reinterpret_cast<ULONG_PTR>(name)) {
      case 1: return Export(&PlateEditLayout);
      case 8: return Export(&PlateCreateFont);
      case 9: return Export(&PlateDrawElement);
      case 14: return Export(&PlateDrawLayout);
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
// Exists for its constructor, which registers the module during static initialisation.
const Registration g_registration;

}  // namespace
}  // namespace maker

// A reference to this symbol makes the linker take this object file from a static library, and
// g_registration with it.
extern "C" void halvern_layout_library_anchor() {}
