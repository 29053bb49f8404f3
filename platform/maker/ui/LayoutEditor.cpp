/*
 * Runs a modal dialog in which a layout's elements are drawn, moved, styled and restacked on a
 * canvas. One Editor, local to RunLayoutEditDialog, holds the working copy; the dialog keeps its
 * address in DWLP_USER and the canvas finds it through its parent. Elements stay raw records
 * reached by byte offsets, so bytes the editor does not touch survive an edit. Loading copies the
 * records, the mouse and control handlers change the copies and ask for a repaint, and only OK
 * writes them back. Controls are refilled under a flag, so that their own change messages do not
 * write into an element.
 */
#include "platform/maker/ui/LayoutEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/maker/ui/LayoutLibrary.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Memory.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace maker {
namespace {

constexpr int kUnitsPerInch = 96;
// The helpers below test these as ranges, so the order matters: 1 to 4 carry text, 1 to 3 a font,
// 5 and up a line. The tool buttons map to them by position as well.
constexpr int kKindText = 1, kKindFieldList = 2, kKindCentredLine = 3, kKindLibraryText = 4, kKindFrame = 5,
              kKindVerticalRule = 6, kKindHorizontalRule = 7, kKindRoundFrame = 8;
// Byte offsets into a record. The value at kAtCount is the number of used field bytes in a field
// list but the line thickness in frames and rules. The rectangle is four 32-bit values, at 292,
// 296, 300 and 304.
constexpr int kAtKind = 0, kAtFields = 4, kAtText = 28, kAtCount = 288, kAtRect = 292, kAtSlot = 308,
              kAtFlags = 372, kAtColour = 376;
constexpr int kRulerPixels = 16, kMarginPixels = 8, kHandlePixels = 3;
constexpr int kNameBytes = 31;
const char* const kCanvasClass = "HvLayoutCanvas";
// Two bytes each in UTF-8, which is why TakeText steps two bytes past either of them.
constexpr char kOpenMarker[] = "\xC2\xAB", kCloseMarker[] = "\xC2\xBB";  // « »

using Record = std::array<std::uint8_t, kLayoutRecordBytes>;

std::int32_t Get(const Record& r, int at) { return static_cast<std::int32_t>(sys::LoadU32(r.data() + at)); }
void Set(Record& r, int at, std::int32_t v) { sys::StoreU32(r.data() + at, static_cast<std::uint32_t>(v)); }
RECT RectOf(const Record& r) { return RECT{Get(r, kAtRect), Get(r, kAtRect + 4), Get(r, kAtRect + 8), Get(r, kAtRect + 12)}; }
void SetRect(Record& r, const RECT& x) {
  Set(r, kAtRect, x.left);
  Set(r, kAtRect + 4, x.top);
  Set(r, kAtRect + 8, x.right);
  Set(r, kAtRect + 12, x.bottom);
}
// The bounded length keeps the read inside the text area even when a loaded record has no
// terminating zero there.
std::string TextOf(const Record& r) {
  return std::string(reinterpret_cast<const char*>(r.data() + kAtText), strnlen(reinterpret_cast<const char*>(r.data() + kAtText), kEditorMaxTextBytes + 1));
}
bool HasText(int kind) { return kind >= kKindText && kind <= kKindLibraryText; }
bool HasFont(int kind) { return kind >= kKindText && kind <= kKindCentredLine; }
bool HasLine(int kind) { return kind >= kKindFrame; }
bool HasAlignment(int kind) { return kind == kKindText || kind == kKindFieldList; }

// Cut to at most `bytes` without splitting a UTF-8 character.
std::string CutWhole(std::string s, std::size_t bytes) {
  if (s.size() <= bytes) return s;
  // s[n] is the first byte dropped; while it is a continuation byte the cut would fall inside a
  // character, so it moves left. The three bytes of "aé" cut to 2 find 0xA9 at s[2], n falls to 1
  // and "a" remains.
  std::size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

HINSTANCE Texts() {
  // Loaded at the first call and then kept; the default face name and the dialog template are both
  // read from it.
  static HINSTANCE resources = LoadLibraryA("uitext.dll");
  return resources;
}

// State of one editing session. The two blocks are locked and read here but not freed, and nothing
// reaches them before StoreBlock.
struct Editor {
  HWND dialog = nullptr;
  HGLOBAL block = nullptr;
  bool address = false;
  std::int32_t kind = 1;
  // In inches; LoadBlock puts 1 in place of a size that is not positive.
  double width = 1, height = 1;
  // The index is the stacking order: the last element is frontmost and is hit first.
  std::vector<Record> elements;
  // A name's position here is the field number kept in a record's field bytes.
  std::vector<std::string> fieldNames;
  std::string face = "Sans Serif";
  // Index into elements, or -1. The pointer from Selected() must not be kept across a change to
  // the vector, which may move the records.
  int selected = -1;
  // Kind to create at the next press, or 0 for selecting. It stays set through a Create drag,
  // because OnRelease takes the default size from it.
  int tool = 0;
  bool snap = true, rulers = true;
  // True while the code itself fills the controls, so that the change messages this raises are not
  // taken for typing.
  bool filling = false;
  enum class Drag { None, Move, Resize, Create } drag = Drag::None;
  int handle = 0;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
  // In layout units: the snapped anchor corner for Create, the unsnapped press point for Move.
  POINT start{};
  // Move works from this rectangle rather than the last drawn one, so snapping errors do not add
  // up during a drag.
  RECT startRect{};
  HGLOBAL cardBlock = nullptr;
  std::string shownText;  // the text the edit showed last, put back when an edit is refused

  int LayoutWidth() const { return static_cast<int>(std::lround(width * kUnitsPerInch)); }
  int LayoutHeight() const { return static_cast<int>(std::lround(height * kUnitsPerInch)); }
  Record* Selected() { return selected >= 0 && selected < static_cast<int>(elements.size()) ? &elements[static_cast<std::size_t>(selected)] : nullptr; }
};

// Null until InitDialog has stored the pointer; child controls are created and get messages before
// that, so callers check the result.
Editor* EditorOf(HWND dialog) { return reinterpret_cast<Editor*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// --- Field-list templates shown as lines with «field name» markers -------------------------

std::string FieldName(const Editor& ed, int field) {
  if (field >= 0 && field < static_cast<int>(ed.fieldNames.size())) return ed.fieldNames[static_cast<std::size_t>(field)];
  return "?";
}

// Turns stored text into what the edit shows. Stored lines end in a bare \r, and in a field list
// each byte 127 stands for the next of the field bytes. With names A, B, C and field bytes 2, 0,
// the text "127 - 127" (each 127 one byte) shows as «C» - «A».
std::string ShownText(const Editor& ed, const Record& r) {
  const std::string text = TextOf(r);
  std::string out;
  if (Get(r, kAtKind) != kKindFieldList) {
    for (char c : text) {
      if (c == '\n') continue;
      out += c == '\r' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
  }
  // The count comes from a loaded record, so it is clamped before it bounds reads of the field
  // bytes.
  const int used = std::clamp(Get(r, kAtCount), 0, kEditorMaxFields);
  int marker = 0;
  for (char c : text) {
    if (c == '\n') continue;
    if (c == '\r') {
      out += "\r\n";
    } else if (c == 127) {
      if (marker < used) out += kOpenMarker + FieldName(ed, r[kAtFields + marker]) + kCloseMarker;
      ++marker;
    } else {
      out += c;
    }
  }
  return out;
}

// Reads the edit's text into the element; false (nothing changed) when it breaks a limit.
bool TakeText(Editor& ed, Record& r, const std::string& shown) {
  // Text and fields are gathered aside and copied into the record only once both limits hold, so a
  // refusal leaves it untouched.
  std::string text;
  std::vector<std::uint8_t> fields;
  const bool fieldList = Get(r, kAtKind) == kKindFieldList;
  for (std::size_t i = 0; i < shown.size();) {
    if (shown.compare(i, 2, "\r\n") == 0) {
      text += '\r';
      i += 2;
      continue;
    }
    if (shown[i] == '\n') {
      text += '\r';
      ++i;
      continue;
    }
    if (fieldList && shown.compare(i, 2, kOpenMarker) == 0) {
      const std::size_t end = shown.find(kCloseMarker, i + 2);
      // An opening marker with no closing one after it is ordinary text and is copied below.
      if (end != std::string::npos) {
        const std::string name = shown.substr(i + 2, end - i - 2);
        int field = 255;
        // Of two fields with the same name, the first is found.
        const auto found = std::find(ed.fieldNames.begin(), ed.fieldNames.end(), name);
        if (found != ed.fieldNames.end()) {
          field = static_cast<int>(found - ed.fieldNames.begin());
        } else if (fields.size() < static_cast<std::size_t>(std::clamp(Get(r, kAtCount), 0, kEditorMaxFields))) {
          // The lookup goes by position: at the second marker fields.size() is 1, so the old
          // second field byte is read.
          field = r[kAtFields + fields.size()];  // a marker whose field has no name keeps its field
        }
        fields.push_back(static_cast<std::uint8_t>(field));
        text += static_cast<char>(127);
        i = end + 2;
        continue;
      }
    }
    text += shown[i++];
  }
  // The limits apply to the stored form, where a marker is one byte: «Name» takes 8 bytes in the
  // edit but counts as 1 here.
  if (text.size() > static_cast<std::size_t>(kEditorMaxTextBytes) || fields.size() > static_cast<std::size_t>(kEditorMaxFields))
    return false;
  // Clears one byte more than the longest text, so the stored text ends in a zero and nothing of a
  // longer old text stays.
  std::memset(r.data() + kAtText, 0, kEditorMaxTextBytes + 1);
  std::memcpy(r.data() + kAtText, text.data(), text.size());
  if (fieldList) {
    std::memset(r.data() + kAtFields, 0, kEditorMaxFields);
    std::copy(fields.begin(), fields.end(), r.begin() + kAtFields);
    Set(r, kAtCount, static_cast<std::int32_t>(fields.size()));
  }
  return true;
}

// --- The canvas ----------------------------------------------------------------------------

EditorCanvasMapping Mapping(const Editor& ed, HWND canvas) {
  RECT client{};
  GetClientRect(canvas, &client);
  // The rulers take room at the top and left only: the page starts at 16 + 8 = 24 pixels with them
  // and at 8 without.
  const int off = (ed.rulers ? kRulerPixels : 0) + kMarginPixels;
  const double w = std::max(1, client.right - off - kMarginPixels), h = std::max(1, client.bottom - off - kMarginPixels);
  EditorCanvasMapping m;
  m.originX = off;
  m.originY = off;
  // The smaller ratio shows the whole layout undistorted. A 336 by 192 unit layout in a 704 by 424
  // pixel canvas with rulers has 672 by 392 pixels, ratios of 2 and about 2.04, so the scale is 2.
  // The lower bound keeps ToUnits from dividing by zero.
  m.scale = std::max(0.05, std::min(w / std::max(1, ed.LayoutWidth()), h / std::max(1, ed.LayoutHeight())));
  return m;
}

POINT ToPixels(const EditorCanvasMapping& m, int x, int y) {
  return POINT{m.originX + static_cast<int>(std::lround(x * m.scale)), m.originY + static_cast<int>(std::lround(y * m.scale))};
}
POINT ToUnits(const EditorCanvasMapping& m, int x, int y) {
  return POINT{static_cast<int>(std::lround((x - m.originX) / m.scale)), static_cast<int>(std::lround((y - m.originY) / m.scale))};
}
int Snapped(const Editor& ed, int v) {
  if (!ed.snap) return v;
  return static_cast<int>(std::lround(static_cast<double>(v) / kEditorGridUnits)) * kEditorGridUnits;
}

void DrawRulers(HDC dc, const Editor& ed, const EditorCanvasMapping& m, const RECT& client) {
  HBRUSH face = CreateSolidBrush(RGB(236, 236, 236));
  RECT top{0, 0, client.right, kRulerPixels}, left{0, 0, kRulerPixels, client.bottom};
  FillRect(dc, &top, face);
  FillRect(dc, &left, face);
  DeleteObject(face);
  // A tick every eighth of an inch, 12 units: 10 pixels long at 0 and 96, 6 at 48, 3 at the
  // others.
  const int step = kUnitsPerInch / 8;
  for (int u = 0; u <= ed.LayoutWidth(); u += step) {
    const int x = ToPixels(m, u, 0).x, len = u % kUnitsPerInch == 0 ? 10 : u % (kUnitsPerInch / 2) == 0 ? 6 : 3;
    MoveToEx(dc, x, kRulerPixels - len, nullptr);
    LineTo(dc, x, kRulerPixels);
  }
  for (int u = 0; u <= ed.LayoutHeight(); u += step) {
    const int y = ToPixels(m, 0, u).y, len = u % kUnitsPerInch == 0 ? 10 : u % (kUnitsPerInch / 2) == 0 ? 6 : 3;
    MoveToEx(dc, kRulerPixels - len, y, nullptr);
    LineTo(dc, kRulerPixels, y);
  }
}

void Outline(HDC dc, const RECT& r, int style, COLORREF colour) {
  HPEN pen = CreatePen(style, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Rectangle leaves out the right and bottom edge it is given, hence the added 1. The null brush
  // keeps the element's drawing visible inside.
  Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// Clockwise from the top left; the index is the handle number that HitHandle returns and OnDrag
// acts on.
std::array<POINT, 4> Corners(const EditorCanvasMapping& m, const RECT& units) {
  const POINT a = ToPixels(m, units.left, units.top), b = ToPixels(m, units.right, units.bottom);
  return {POINT{a.x, a.y}, POINT{b.x, a.y}, POINT{b.x, b.y}, POINT{a.x, b.y}};
}

// Paints in layers from the ground up: page, grid, rulers, elements, then outlines, so the handles
// stay visible over the elements' own drawing.
void PaintCanvas(HWND canvas, HDC dc, Editor& ed) {
  RECT client{};
  GetClientRect(canvas, &client);
  HBRUSH back = CreateSolidBrush(RGB(160, 160, 160));
  FillRect(dc, &client, back);
  DeleteObject(back);
  const EditorCanvasMapping m = Mapping(ed, canvas);
  const POINT end = ToPixels(m, ed.LayoutWidth(), ed.LayoutHeight());
  RECT page{m.originX, m.originY, end.x, end.y};
  FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // When zoomed out so far that dots would lie under 3 pixels apart, the grid is left out.
  if (kEditorGridUnits * m.scale >= 3) {
    const COLORREF dot = RGB(176, 176, 176);
    for (int y = 0; y <= ed.LayoutHeight(); y += kEditorGridUnits)
      for (int x = 0; x <= ed.LayoutWidth(); x += kEditorGridUnits) {
        const POINT p = ToPixels(m, x, y);
        SetPixel(dc, p.x, p.y, dot);
      }
  }
  if (ed.rulers) DrawRulers(dc, ed, m, client);
  if (!ed.elements.empty()) {
    // The vector holds the records back to back, so they pass as one array; elements[0] is why the
    // empty case is tested first.
    const LayoutRecords records{ed.elements[0].data(), sizeof(Record), static_cast<int>(ed.elements.size()), ed.width,
                                ed.height, ed.kind};
    DrawLayoutRecords(dc, page, records, ed.cardBlock);
  }
  for (std::size_t i = 0; i < ed.elements.size(); ++i) {
    const std::array<POINT, 4> c = Corners(m, RectOf(ed.elements[i]));
    const RECT r{c[0].x, c[0].y, c[2].x, c[2].y};
    if (static_cast<int>(i) != ed.selected) {
      Outline(dc, r, PS_DOT, RGB(150, 150, 150));
      continue;
    }
    Outline(dc, r, PS_SOLID, RGB(0, 0, 200));
    HBRUSH handle = CreateSolidBrush(RGB(0, 0, 200));
    for (const POINT& p : c) {
      // A square of 7 pixels centred on the corner; the added 1 is there because FillRect leaves
      // out the right and bottom edge.
      RECT h{p.x - kHandlePixels, p.y - kHandlePixels, p.x + kHandlePixels + 1, p.y + kHandlePixels + 1};
      FillRect(dc, &h, handle);
    }
    DeleteObject(handle);
  }
}

// Lets a new element be drawn up or left from its anchor: from (96, 96) to (48, 120) gives left
// 48, top 96, right 96, bottom 120.
RECT Normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Keeps a rectangle inside the layout, moving it (not shrinking it) where it can.
RECT KeptInside(const Editor& ed, RECT r, bool move) {
  const int w = ed.LayoutWidth(), h = ed.LayoutHeight();
  if (move) {
    // In a layout 336 wide, a rectangle from 300 to 348 gets dx = 0 - 12 and ends up at 288 to
    // 336. After the move the clamps below cut only a rectangle larger than the layout; without it
    // they cut whatever sticks out.
    const int dx = std::max(0, -r.left) - std::max(0, r.right - w), dy = std::max(0, -r.top) - std::max(0, r.bottom - h);
    OffsetRect(&r, dx, dy);
  }
  r.left = std::clamp<LONG>(r.left, 0, w);
  r.right = std::clamp<LONG>(r.right, 0, w);
  r.top = std::clamp<LONG>(r.top, 0, h);
  r.bottom = std::clamp<LONG>(r.bottom, 0, h);
  return r;
}

void ShowSelection(Editor& ed);

// Only marks the canvas for repainting, so several changes in a row can share one WM_PAINT.
void Changed(Editor& ed) { InvalidateRect(GetDlgItem(ed.dialog, kEditorCanvas), nullptr, TRUE); }

Record NewElement(const Editor& ed, int kind, RECT r) {
  // What is not set below stays zero: empty text, no fields, left alignment and black.
  Record e{};
  Set(e, kAtKind, kind);
  SetRect(e, r);
  if (HasLine(kind)) Set(e, kAtCount, 1);
  if (HasFont(kind)) {
    std::uint8_t* font = e.data() + kAtSlot;
    // A nonzero first word marks the slot as holding a font; StoreBlock makes a font handle only
    // for such elements.
    sys::StoreU32(font, 1);
    sys::StoreU32(font + kFontPointSizeAt, 10);
    sys::StoreU32(font + kFontWeightAt, FW_NORMAL);
    font[kFontCharSetAt] = DEFAULT_CHARSET;
    std::memcpy(font + kFontFaceAt, ed.face.data(), std::min<std::size_t>(ed.face.size(), 31));
  }
  return e;
}

// The size of an element placed by a click rather than drawn.
SIZE DefaultSize(int kind) {
  // Layout units: a field list of 192 by 72 is 2 by 0.75 inches.
  switch (kind) {
    case kKindFieldList: return SIZE{192, 72};
    case kKindVerticalRule: return SIZE{12, 96};
    case kKindHorizontalRule: return SIZE{144, 12};
    case kKindFrame:
    case kKindRoundFrame: return SIZE{96, 48};
    default: return SIZE{144, 24};
  }
}

// Compares in pixels, so a handle is equally easy to hit at any scale: 4 pixels either way, one
// beyond its painted square. Where the corners of a tiny element overlap, the lowest index wins.
// The selection must be a valid index; only a negative one is tested.
int HitHandle(const Editor& ed, const EditorCanvasMapping& m, POINT pixel) {
  if (ed.selected < 0) return -1;
  const std::array<POINT, 4> c = Corners(m, RectOf(ed.elements[static_cast<std::size_t>(ed.selected)]));
  for (int i = 0; i < 4; ++i)
    if (std::abs(pixel.x - c[i].x) <= kHandlePixels + 1 && std::abs(pixel.y - c[i].y) <= kHandlePixels + 1) return i;
  return -1;
}

int HitElement(const Editor& ed, POINT units) {
  for (int i = static_cast<int>(ed.elements.size()) - 1; i >= 0; --i) {
    const Record& e = ed.elements[static_cast<std::size_t>(i)];
    RECT r = RectOf(e);
    InflateRect(&r, 2, 2);  // thin rules stay within reach
    if (units.x < r.left || units.x > r.right || units.y < r.top || units.y > r.bottom) continue;
    // A frame is taken by its line, so what lies inside it stays within reach.
    const int kind = Get(e, kAtKind);
    // r has already grown by 2, so the part that lets clicks through begins more than 3 units
    // inside the frame's own edge.
    if ((kind == kKindFrame || kind == kKindRoundFrame) && units.x > r.left + 5 && units.x < r.right - 5 &&
        units.y > r.top + 5 && units.y < r.bottom - 5)
      continue;
    return i;
  }
  return -1;
}

// A press creates with the chosen tool, resizes by a handle, or selects and starts a move, tried
// in that order. Handles come before elements, so a corner of the selected element can be grabbed
// even where another element covers it.
void OnPress(HWND canvas, Editor& ed, POINT pixel) {
  // The arrow and Delete keys reach CanvasProc only while the canvas has the focus, which a click
  // does not give it by itself.
  SetFocus(canvas);
  const EditorCanvasMapping m = Mapping(ed, canvas);
  const POINT units = ToUnits(m, pixel.x, pixel.y);
  if (ed.tool) {
    if (static_cast<int>(ed.elements.size()) >= kEditorMaxElements) {
      MessageBeep(0);
      ed.tool = 0;
      return;
    }
    const POINT at{Snapped(ed, units.x), Snapped(ed, units.y)};
    // Begins as an empty rectangle at the anchor; OnDrag stretches it and OnRelease gives it a
    // usual size if it stayed tiny.
    ed.elements.push_back(NewElement(ed, ed.tool, KeptInside(ed, RECT{at.x, at.y, at.x, at.y}, false)));
    ed.selected = static_cast<int>(ed.elements.size()) - 1;
    ed.drag = Editor::Drag::Create;
    ed.start = at;
  } else if (const int handle = HitHandle(ed, m, pixel); handle >= 0) {
    ed.drag = Editor::Drag::Resize;
    ed.handle = handle;
  } else {
    ed.selected = HitElement(ed, units);
    ed.drag = ed.selected >= 0 ? Editor::Drag::Move : Editor::Drag::None;
    ed.start = units;
    if (ed.selected >= 0) ed.startRect = RectOf(ed.elements[static_cast<std::size_t>(ed.selected)]);
  }
  // Capture keeps the moves and the release coming when the pointer leaves the canvas during a
  // drag; OnRelease gives it up.
  if (ed.drag != Editor::Drag::None) SetCapture(canvas);
  ShowSelection(ed);
  Changed(ed);
}

void OnDrag(HWND canvas, Editor& ed, POINT pixel) {
  Record* e = ed.Selected();
  // Plain mouse moves with no drag under way end here.
  if (ed.drag == Editor::Drag::None || !e) return;
  const POINT units = ToUnits(Mapping(ed, canvas), pixel.x, pixel.y);
  const POINT at{Snapped(ed, units.x), Snapped(ed, units.y)};
  RECT r = RectOf(*e);
  switch (ed.drag) {
    case Editor::Drag::Create:
      r = KeptInside(ed, Normalised(RECT{ed.start.x, ed.start.y, at.x, at.y}), false);
      break;
    case Editor::Drag::Move: {
      r = ed.startRect;
      const int dx = units.x - ed.start.x, dy = units.y - ed.start.y;
      // Snaps the new corner, not the distance, so an element off the grid lands on it. On a grid
      // of 6, a left edge of 10 moved by 5 goes from 15 to 18, an offset of 8.
      OffsetRect(&r, Snapped(ed, r.left + dx) - r.left, Snapped(ed, r.top + dy) - r.top);
      r = KeptInside(ed, r, true);
      break;
    }
    case Editor::Drag::Resize: {
      // Each handle moves the two edges that meet in it: handle 0 moves left and top. Stopping one
      // unit short of the opposite edge keeps the rectangle from turning inside out.
      if (ed.handle == 0 || ed.handle == 3) r.left = std::min<LONG>(at.x, r.right - 1);
      if (ed.handle == 1 || ed.handle == 2) r.right = std::max<LONG>(at.x, r.left + 1);
      if (ed.handle == 0 || ed.handle == 1) r.top = std::min<LONG>(at.y, r.bottom - 1);
      if (ed.handle == 2 || ed.handle == 3) r.bottom = std::max<LONG>(at.y, r.top + 1);
      r = KeptInside(ed, r, false);
      break;
    }
    case Editor::Drag::None:
      break;
  }
  SetRect(*e, r);
  Changed(ed);
}

void OnRelease(Editor& ed) {
  Record* e = ed.Selected();
  if (ed.drag == Editor::Drag::Create && e) {
    RECT r = RectOf(*e);
    // Both sides must be under 3 units; a drag of 100 by 1 is kept as drawn.
    if (r.right - r.left < 3 && r.bottom - r.top < 3) {  // a click: the kind's usual size
      const SIZE s = DefaultSize(ed.tool);
      r = KeptInside(ed, RECT{r.left, r.top, r.left + s.cx, r.top + s.cy}, true);
      SetRect(*e, r);
    }
    // Cleared only after DefaultSize has used it; the next press selects again.
    ed.tool = 0;
    ShowSelection(ed);
    if (HasText(Get(*e, kAtKind))) SetFocus(GetDlgItem(ed.dialog, kEditorText));
  }
  if (ed.drag != Editor::Drag::None) ReleaseCapture();
  ed.drag = Editor::Drag::None;
  Changed(ed);
}

void DeleteSelected(Editor& ed) {
  if (!ed.Selected()) return;
  ed.elements.erase(ed.elements.begin() + ed.selected);
  ed.selected = -1;
  // Nothing is selected after a deletion, so the property controls are emptied and disabled.
  ShowSelection(ed);
  Changed(ed);
}

void Nudge(Editor& ed, int dx, int dy) {
  Record* e = ed.Selected();
  if (!e) return;
  RECT r = RectOf(*e);
  // Moves by a whole grid step without aligning, so an element off the grid keeps its distance
  // from it until the layout's edge stops it.
  const int step = ed.snap ? kEditorGridUnits : 1;
  OffsetRect(&r, dx * step, dy * step);
  SetRect(*e, KeptInside(ed, r, true));
  Changed(ed);
}

LRESULT CALLBACK CanvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor* ed = EditorOf(GetParent(canvas));
  if (!ed) return DefWindowProcA(canvas, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(canvas, &ps);
      PaintCanvas(canvas, dc, *ed);
      EndPaint(canvas, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // PaintCanvas fills the whole client area, so erasing beforehand would only cause flicker.
      return 1;
    case WM_GETDLGCODE:
      // Without this the dialog would use the arrow keys to go from control to control and Nudge
      // would not get them.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      OnPress(canvas, *ed, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      // The signed macros matter under capture, when positions left of or above the canvas are
      // negative.
      OnDrag(canvas, *ed, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      // The release may come at a point no move message reported, so it is applied first;
      // OnRelease then ends the drag.
      OnDrag(canvas, *ed, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      OnRelease(*ed);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: Nudge(*ed, -1, 0); return 0;
        case VK_RIGHT: Nudge(*ed, 1, 0); return 0;
        case VK_UP: Nudge(*ed, 0, -1); return 0;
        case VK_DOWN: Nudge(*ed, 0, 1); return 0;
        case VK_DELETE: DeleteSelected(*ed); return 0;
        default: break;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(canvas, message, wParam, lParam);
}

void RegisterCanvas() {
  // The static initialiser runs once, however often the editor is opened. A control's class must
  // exist before the dialog creates it, so RunLayoutEditDialog calls this first.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CanvasProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kCanvasClass;
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
}

// --- The controls --------------------------------------------------------------------------

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// Brings the property controls in line with the selected element and disables those its kind has
// no use for. Kind 0 stands for no selection, and the Has... tests are all false for it.
void ShowSelection(Editor& ed) {
  HWND d = ed.dialog;
  const Record* e = ed.Selected();
  const int kind = e ? Get(*e, kAtKind) : 0;
  // Edits send EN_CHANGE while they are being set, so the flag spans every fill below.
  ed.filling = true;
  ed.shownText = e && HasText(kind) ? ShownText(ed, *e) : std::string();
  SetDlgItemTextA(d, kEditorText, ed.shownText.c_str());
  const int flags = e ? Get(*e, kAtFlags) : 0;
  // Bit 1 is centre, 2 right and 4 middle; centre wins over right, and neither means left.
  CheckRadioButton(d, kEditorLeft, kEditorRight, (flags & 1) ? kEditorCentre : (flags & 2) ? kEditorRight : kEditorLeft);
  CheckDlgButton(d, kEditorMiddle, (flags & 4) ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(d, kEditorThickness, e && HasLine(kind) ? static_cast<UINT>(Get(*e, kAtCount)) : 0, FALSE);
  if (!(e && HasLine(kind))) SetDlgItemTextA(d, kEditorThickness, "");
  ed.filling = false;
  Enable(d, kEditorText, HasText(kind));
  Enable(d, kEditorFieldList, kind == kKindFieldList && !ed.fieldNames.empty());
  Enable(d, kEditorInsertField, kind == kKindFieldList && !ed.fieldNames.empty());
  for (int id : {kEditorLeft, kEditorCentre, kEditorRight, kEditorMiddle}) Enable(d, id, HasAlignment(kind));
  Enable(d, kEditorFont, HasFont(kind));
  Enable(d, kEditorColour, e != nullptr);
  Enable(d, kEditorThickness, HasLine(kind));
  for (int id : {kEditorDelete, kEditorToFront, kEditorToBack}) Enable(d, id, e != nullptr);
}

void OnTextChanged(Editor& ed) {
  Record* e = ed.Selected();
  if (ed.filling || !e || !HasText(Get(*e, kAtKind))) return;
  HWND edit = GetDlgItem(ed.dialog, kEditorText);
  // One byte more than the length for the terminating zero, which the resize below takes off
  // again.
  std::string shown(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  shown.resize(static_cast<std::size_t>(GetWindowTextA(edit, shown.data(), static_cast<int>(shown.size()))));
  if (!TakeText(ed, *e, shown)) {
    MessageBeep(0);
    // Putting the accepted text back raises EN_CHANGE too, which would bring control here again
    // without the flag.
    ed.filling = true;
    SetWindowTextA(edit, ed.shownText.c_str());
    ed.filling = false;
    return;
  }
  ed.shownText = shown;
  Changed(ed);
}

void InsertField(Editor& ed) {
  Record* e = ed.Selected();
  // With nothing chosen this is CB_ERR, -1, which the test below catches. The list index serves as
  // the field number, so the box has to keep the order of fieldNames.
  const auto field = static_cast<int>(SendDlgItemMessageA(ed.dialog, kEditorFieldList, CB_GETCURSEL, 0, 0));
  if (!e || Get(*e, kAtKind) != kKindFieldList || field < 0 || field >= static_cast<int>(ed.fieldNames.size())) {
    MessageBeep(0);
    return;
  }
  const std::string marker = kOpenMarker + ed.fieldNames[static_cast<std::size_t>(field)] + kCloseMarker;
  SendDlgItemMessageA(ed.dialog, kEditorText, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(marker.c_str()));
  // Reads the whole edit back, so a marker that breaks a limit is undone there like refused
  // typing.
  OnTextChanged(ed);
}

void ChooseElementFont(Editor& ed) {
  Record* e = ed.Selected();
  if (!e || !HasFont(Get(*e, kAtKind))) return;
  std::uint8_t* font = e->data() + kAtSlot;
  LOGFONTA lf{};
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int points = std::max(1, static_cast<int>(sys::LoadU32(font + kFontPointSizeAt)));
  // Negative asks for character height: 10 points at 96 dpi give -996 / 72, cut to -13.
  lf.lfHeight = -(points * (dpi > 0 ? dpi : kUnitsPerInch) + 36) / 72;
  lf.lfWeight = static_cast<LONG>(sys::LoadU32(font + kFontWeightAt));
  lf.lfItalic = font[kFontItalicAt];
  lf.lfUnderline = font[kFontUnderlineAt];
  lf.lfStrikeOut = font[kFontStrikeOutAt];
  lf.lfCharSet = font[kFontCharSetAt];
  std::memcpy(lf.lfFaceName, font + kFontFaceAt, std::min<std::size_t>(sizeof lf.lfFaceName - 1, 31));
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = ed.dialog;
  cf.lpLogFont = &lf;
  cf.iPointSize = points * 10;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
  cf.rgbColors = sys::LoadU32(e->data() + kAtColour);
  // Nothing has been written to the record so far, so cancelling leaves the element as it was.
  if (!ChooseFontA(&cf)) return;
  sys::StoreU32(font, 1);
  // The dialog reports tenths of a point: 105 gives 110 / 10 = 11.
  sys::StoreU32(font + kFontPointSizeAt, static_cast<std::uint32_t>(std::max(1, (cf.iPointSize + 5) / 10)));
  sys::StoreU32(font + kFontWeightAt, static_cast<std::uint32_t>(lf.lfWeight));
  font[kFontItalicAt] = lf.lfItalic;
  font[kFontUnderlineAt] = lf.lfUnderline;
  font[kFontStrikeOutAt] = lf.lfStrikeOut;
  font[kFontCharSetAt] = lf.lfCharSet;
  // Clearing all 32 bytes removes the tail of a longer old name and leaves a zero after the at
  // most 31 copied.
  std::memset(font + kFontFaceAt, 0, 32);
  const std::string face = CutWhole(lf.lfFaceName, 31);
  std::memcpy(font + kFontFaceAt, face.data(), face.size());
  Set(*e, kAtColour, static_cast<std::int32_t>(cf.rgbColors & 0xFFFFFF));
  Changed(ed);
}

void ChooseElementColour(Editor& ed) {
  Record* e = ed.Selected();
  if (!e) return;
  // Static, so the custom colours set up in the dialog are still there the next time it opens.
  static COLORREF custom[16] = {};
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = ed.dialog;
  cc.rgbResult = sys::LoadU32(e->data() + kAtColour);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  if (!ChooseColorA(&cc)) return;
  Set(*e, kAtColour, static_cast<std::int32_t>(cc.rgbResult & 0xFFFFFF));
  Changed(ed);
}

void Restack(Editor& ed, bool front) {
  if (!ed.Selected()) return;
  // A copy, because the erase below shifts or destroys the record a reference would point to. The
  // selection then follows the element to its new index.
  const Record r = ed.elements[static_cast<std::size_t>(ed.selected)];
  ed.elements.erase(ed.elements.begin() + ed.selected);
  if (front) {
    ed.elements.push_back(r);
    ed.selected = static_cast<int>(ed.elements.size()) - 1;
  } else {
    ed.elements.insert(ed.elements.begin(), r);
    ed.selected = 0;
  }
  Changed(ed);
}

void SetAlignment(Editor& ed, int id) {
  Record* e = ed.Selected();
  if (ed.filling || !e) return;
  if (id != kEditorMiddle) CheckRadioButton(ed.dialog, kEditorLeft, kEditorRight, id);
  // Clears the three alignment bits and keeps the rest: 13 becomes 8, and with right and middle
  // checked 8 + 2 + 4 = 14.
  std::int32_t flags = Get(*e, kAtFlags) & ~7;
  if (IsDlgButtonChecked(ed.dialog, kEditorCentre) == BST_CHECKED) flags |= 1;
  if (IsDlgButtonChecked(ed.dialog, kEditorRight) == BST_CHECKED) flags |= 2;
  if (IsDlgButtonChecked(ed.dialog, kEditorMiddle) == BST_CHECKED) flags |= 4;
  Set(*e, kAtFlags, flags);
  Changed(ed);
}

void SetThickness(Editor& ed) {
  Record* e = ed.Selected();
  if (ed.filling || !e || !HasLine(Get(*e, kAtKind))) return;
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(ed.dialog, kEditorThickness, &ok, FALSE);
  // An edit emptied in the course of typing is no number; the element keeps its thickness
  // meanwhile.
  if (!ok) return;
  Set(*e, kAtCount, static_cast<std::int32_t>(std::clamp<UINT>(value, 1, 48)));
  Changed(ed);
}

std::string Inches(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Reads a size edit; the old value when the text is not a measure from 0.1 to 22 inches.
double ReadInches(HWND dialog, int id, double old) {
  char text[32] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  // Accepts a decimal comma, so "2,5" is read as 2.5.
  for (char& c : text)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // Text after the number is ignored, so "3 in" gives 3. The finite test is needed for "nan",
  // which would pass both range comparisons.
  if (end == text || !std::isfinite(v) || v < 0.1 || v > 22) return old;
  return v;
}

// --- Loading the block and writing the edit back ------------------------------------------

bool LoadBlock(Editor& ed, HGLOBAL block, HGLOBAL cardBlock) {
  auto* b = static_cast<LayoutBlock*>(block ? GlobalLock(block) : nullptr);
  if (!b) return false;
  ed.block = block;
  ed.cardBlock = cardBlock;
  ed.kind = b->kind;
  ed.width = b->width > 0 ? b->width : 1;
  ed.height = b->height > 0 ? b->height : 1;
  ed.snap = b->editorOption1 != 0;
  ed.rulers = b->editorOption2 != 0;
  // A negative count loads nothing, one above the limit only the first kEditorMaxElements.
  const int count = std::clamp(b->count, 0, kEditorMaxElements);
  if (auto* e = static_cast<const BuiltElement*>(b->elements ? GlobalLock(b->elements) : nullptr)) {
    for (int i = 0; i < count; ++i) {
      Record r;
      // Only the record is taken, not the font handle beside it; StoreBlock makes new fonts and
      // deletes the old ones.
      std::memcpy(r.data(), e[i].record, r.size());
      ed.elements.push_back(r);
    }
    GlobalUnlock(b->elements);
  }
  GlobalUnlock(block);
  if (auto* c = static_cast<const LayoutBlock*>(cardBlock ? GlobalLock(cardBlock) : nullptr)) {
    if (auto* names = static_cast<const char*>(c->fieldNames ? GlobalLock(c->fieldNames) : nullptr)) {
      // Names sit in slots of fixed size, and one that fills its slot needs no terminating zero.
      for (int i = 0; i < c->fieldCount; ++i)
        ed.fieldNames.emplace_back(names + i * kFieldNameBytes, strnlen(names + i * kFieldNameBytes, kFieldNameBytes));
      GlobalUnlock(c->fieldNames);
    }
    GlobalUnlock(cardBlock);
  }
  char face[64] = {};
  if (LoadStringA(Texts(), RID_STRING(8107), face, sizeof face) > 0) ed.face = CutWhole(face, 31);
  return true;
}

// Puts the edit into the block: new element and ordinal arrays (fonts made), the name, the
// size of an envelope design and the options. False (the block unchanged) without memory.
bool StoreBlock(const Editor& ed, const std::string& name) {
  const std::size_t n = ed.elements.size();
  // At least one byte, because a movable block of size zero cannot be locked.
  HGLOBAL built = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(n * sizeof(BuiltElement), 1));
  HGLOBAL values = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(n * sizeof(std::int32_t), 1));
  auto* b = static_cast<LayoutBlock*>(GlobalLock(ed.block));
  // All three are needed. What was obtained is given back here, before anything in the block has
  // changed.
  if (!built || !values || !b) {
    for (HGLOBAL h : {built, values})
      if (h) GlobalFree(h);
    if (b) GlobalUnlock(ed.block);
    return false;
  }
  auto* e = static_cast<BuiltElement*>(GlobalLock(built));
  auto* v = static_cast<std::int32_t*>(GlobalLock(values));
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(e[i].record, ed.elements[i].data(), kLayoutRecordBytes);
    e[i].font = Get(ed.elements[i], kAtSlot) ? PlateCreateFont(nullptr, e[i].record + kLayoutFontAt) : nullptr;
    v[i] = static_cast<std::int32_t>(i);  // the stacking order
  }
  GlobalUnlock(values);
  GlobalUnlock(built);
  // The old fonts go before the array that holds their handles, while b->count still tells how
  // many there are. Nothing after this point can fail, so the block is not left half replaced.
  if (auto* old = static_cast<BuiltElement*>(b->elements ? GlobalLock(b->elements) : nullptr)) {
    for (int i = 0; i < b->count; ++i)
      if (old[i].font) DeleteObject(old[i].font);
    GlobalUnlock(b->elements);
  }
  for (HGLOBAL h : {b->elements, b->ordinals})
    if (h) GlobalFree(h);
  b->elements = built;
  b->ordinals = values;
  b->count = static_cast<std::int32_t>(n);
  std::memset(b->name, 0, sizeof b->name);
  const std::string cut = CutWhole(name, kNameBytes);
  std::memcpy(b->name, cut.data(), cut.size());
  b->width = ed.width;
  b->height = ed.height;
  b->editorOption1 = ed.snap ? 1 : 0;
  b->editorOption2 = ed.rulers ? 1 : 0;
  GlobalUnlock(ed.block);
  return true;
}

void InitDialog(HWND dialog, Editor& ed) {
  ed.dialog = dialog;
  // Stored before any control is touched, because EditorProc and the canvas reach the session only
  // through this pointer.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&ed));
  auto* b = static_cast<const LayoutBlock*>(GlobalLock(ed.block));
  const std::string name = b ? std::string(b->name, strnlen(b->name, sizeof b->name)) : std::string();
  if (b) GlobalUnlock(ed.block);
  SetDlgItemTextA(dialog, kEditorName, name.c_str());
  SendDlgItemMessageA(dialog, kEditorName, EM_LIMITTEXT, kNameBytes, 0);
  SetDlgItemTextA(dialog, kEditorWidth, Inches(ed.width).c_str());
  SetDlgItemTextA(dialog, kEditorHeight, Inches(ed.height).c_str());
  // Card layouts keep the label's size; the address layout keeps its name.
  Enable(dialog, kEditorWidth, ed.kind == 0);
  Enable(dialog, kEditorHeight, ed.kind == 0);
  Enable(dialog, kEditorName, !ed.address);
  // Added in field-number order, on which InsertField relies.
  for (const std::string& field : ed.fieldNames)
    SendDlgItemMessageA(dialog, kEditorFieldList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(field.c_str()));
  SendDlgItemMessageA(dialog, kEditorFieldList, CB_SETCURSEL, 0, 0);
  CheckDlgButton(dialog, kEditorSnap, ed.snap ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kEditorRulers, ed.rulers ? BST_CHECKED : BST_UNCHECKED);
  if (ed.address) {
    // An empty address layout starts with one field list, a grid step in from each edge and at
    // least one unit wide and high. That also makes index 0 valid below.
    if (ed.elements.empty()) {
      const int inset = kEditorGridUnits;
      ed.elements.push_back(NewElement(ed, kKindFieldList,
                                       RECT{inset, inset, std::max(inset + 1, ed.LayoutWidth() - inset),
                                            std::max(inset + 1, ed.LayoutHeight() - inset)}));
    }
    ed.selected = 0;
  }
  ShowSelection(ed);
  if (ed.address && HasText(Get(ed.elements[0], kAtKind))) SetFocus(GetDlgItem(dialog, kEditorText));
}

INT_PTR CALLBACK EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitDialog(dialog, *reinterpret_cast<Editor*>(lParam));
    // FALSE for the address layout keeps the dialog manager from moving the focus InitDialog has
    // put in the text edit.
    return !reinterpret_cast<Editor*>(lParam)->address;
  }
  Editor* ed = EditorOf(dialog);
  if (!ed || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id >= kEditorFirstTool && id < kEditorFirstTool + 8) {
    if (static_cast<int>(ed->elements.size()) >= kEditorMaxElements) {
      MessageBeep(0);
      return TRUE;
    }
    // The eight tool ids are consecutive and give kinds 1 to 8. This only chooses the kind; the
    // element is made by the next press on the canvas.
    ed->tool = id - kEditorFirstTool + 1;
    SetFocus(GetDlgItem(dialog, kEditorCanvas));
    return TRUE;
  }
  switch (id) {
    case kEditorText:
      if (code == EN_CHANGE) OnTextChanged(*ed);
      return TRUE;
    case kEditorInsertField:
      InsertField(*ed);
      return TRUE;
    case kEditorLeft:
    case kEditorCentre:
    case kEditorRight:
    case kEditorMiddle:
      if (code == BN_CLICKED) SetAlignment(*ed, id);
      return TRUE;
    case kEditorThickness:
      if (code == EN_CHANGE) SetThickness(*ed);
      return TRUE;
    case kEditorFont:
      ChooseElementFont(*ed);
      return TRUE;
    case kEditorColour:
      ChooseElementColour(*ed);
      return TRUE;
    case kEditorDelete:
      DeleteSelected(*ed);
      return TRUE;
    case kEditorToFront:
    case kEditorToBack:
      Restack(*ed, id == kEditorToFront);
      return TRUE;
    case kEditorSnap:
      // Snapping affects later drags and nudges only, so unlike the rulers it needs no repaint.
      ed->snap = IsDlgButtonChecked(dialog, kEditorSnap) == BST_CHECKED;
      return TRUE;
    case kEditorRulers:
      ed->rulers = IsDlgButtonChecked(dialog, kEditorRulers) == BST_CHECKED;
      Changed(*ed);
      return TRUE;
    case kEditorWidth:
    case kEditorHeight:
      // Read when the edit is left, not at each key, so a half-typed number does not resize the
      // page.
      if (code == EN_KILLFOCUS && ed->kind == 0) {
        ed->width = ReadInches(dialog, kEditorWidth, ed->width);
        ed->height = ReadInches(dialog, kEditorHeight, ed->height);
        Changed(*ed);
      }
      return TRUE;
    case IDOK: {
      // Enter can trigger OK while a size edit still has the focus, so the sizes are read once
      // more.
      if (ed->kind == 0) {
        ed->width = ReadInches(dialog, kEditorWidth, ed->width);
        ed->height = ReadInches(dialog, kEditorHeight, ed->height);
      }
      char name[64] = {};
      GetDlgItemTextA(dialog, kEditorName, name, sizeof name);
      // On failure the dialog stays open with the edit intact.
      if (!StoreBlock(*ed, name)) {
        MessageBeep(0);
        return TRUE;
      }
      EndDialog(dialog, 1);
      return TRUE;
    }
    case IDCANCEL:
      // The working copy is dropped; the block has not been written to.
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Gives 1 only after OK has stored the edit; cancelling, a block that cannot be locked and a
// dialog that fails to open all give 0. The Editor can be a local because DialogBoxParamA returns
// only once the dialog has closed.
int RunLayoutEditDialog(HWND owner, HGLOBAL block, HGLOBAL cardBlock, bool addressLayout) {
  RegisterCanvas();
  Editor ed;
  ed.address = addressLayout;
  if (!LoadBlock(ed, block, cardBlock)) return 0;
  const INT_PTR result = DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(3010)), owner,
                                         EditorProc, reinterpret_cast<LPARAM>(&ed));
  return result == 1 ? 1 : 0;
}

// Worked out anew from the canvas's present size at each call, so the result goes stale when the
// size, the layout or the rulers change.
EditorCanvasMapping LayoutCanvasMapping(HWND canvas) {
  const Editor* ed = EditorOf(GetParent(canvas));
  return ed ? Mapping(*ed, canvas) : EditorCanvasMapping{};
}

// Also -1 before the dialog has been initialised.
int EditorSelectedElement(HWND dialog) {
  const Editor* ed = EditorOf(dialog);
  return ed ? ed->selected : -1;
}

int EditorElementCount(HWND dialog) {
  const Editor* ed = EditorOf(dialog);
  return ed ? static_cast<int>(ed->elements.size()) : 0;
}

}  // namespace maker
