// How the schedule pane draws itself: the title band with the shown date, the interval lines
// with their times (the current time's in blue), the entries as blocks with their marks and
// texts, and the current row's time cell.
//
// The entry marks (head bytes 0x82-0x88) are drawn as small shapes: no symbol font is made for
// them here, so the pane draws each mark itself rather than show a character no font has.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarText.h"
#include "platform/sys/ResourceIds.h"
#include "frame/DataFolder.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/ui/ListRowPainting.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "store/RecordFields.h"

namespace {

constexpr COLORREF kCurrentTimeColor = RGB(0, 0, 255);

// The right edge of each character of a run in the entry font. The same texts are drawn at every
// paint and measuring is the costly part of drawing them, so the measures are kept (a bounded
// table, emptied when full).
const std::vector<int>& CharacterEnds(HDC dc, const std::string& run) {
  static std::unordered_map<std::string, std::vector<int>> kept;
  static HFONT keptFont = nullptr;
  HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  if (font != keptFont || kept.size() > 1024) {
    kept.clear();
    keptFont = font;
  }
  auto it = kept.find(run);
  if (it != kept.end()) return it->second;
  std::vector<int> ends(run.size(), 0);
  SIZE size{};
  int fit = 0;
  GetTextExtentExPointA(dc, run.c_str(), static_cast<int>(run.size()), 0x7FFFFFFF, &fit, ends.data(), &size);
  return kept.emplace(run, std::move(ends)).first->second;
}


// The cell of one head mark: a little narrower than the line is high.
int MarkWidth(int lineHeight) { return std::max(lineHeight * 3 / 4, 6); }

void DrawMark(HDC dc, unsigned char mark, const RECT& cell) {
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  const int s = std::max(std::min(w, h) - 4, 3);
  const int x = cell.left + (w - s) / 2, y = cell.top + (h - s) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  switch (mark) {
    case 0x87: {  // locked: a filled square
      RECT r{x, y, x + s, y + s};
      HBRUSH b = CreateSolidBrush(GetTextColor(dc));
      FillRect(dc, &r, b);
      DeleteObject(b);
      break;
    }
    case 0x88:  // open: a hollow square
      Rectangle(dc, x, y, x + s, y + s);
      break;
    case 0x84:  // alarm: a bell, a circle with a clapper
      Ellipse(dc, x, y, x + s, y + s - 1);
      MoveToEx(dc, x + s / 2, y + s / 2, nullptr);
      LineTo(dc, x + s / 2, y + s / 4);
      break;
    case 0x85:  // note: a page with lines
      Rectangle(dc, x, y, x + s, y + s);
      for (int k = 1; k < 3; ++k) {
        MoveToEx(dc, x + 2, y + k * s / 3, nullptr);
        LineTo(dc, x + s - 2, y + k * s / 3);
      }
      break;
    case 0x83: {  // record mark: a diamond
      POINT p[5] = {{x + s / 2, y}, {x + s, y + s / 2}, {x + s / 2, y + s}, {x, y + s / 2}, {x + s / 2, y}};
      Polyline(dc, p, 5);
      break;
    }
    case 0x82: {  // repeat: a circle with an arrow head
      Ellipse(dc, x, y, x + s, y + s);
      MoveToEx(dc, x + s, y + s / 2, nullptr);
      LineTo(dc, x + s - 2, y + s / 2 - 2);
      break;
    }
    default: break;
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

std::string LongDateText(TimeValue date) {
  char text[INTL_DATE_TEXT_MAX] = {0};
  IntlFormatDateTime(text, date, INTL_STYLE_LONG_DATE);
  return text;
}

HFONT CreateTitleFont() { return CreateFontA(-(CalendarRowHeight() - 5), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans Serif"); }

std::string TitleDate() { return LongDateText(ScheduleShownDate()); }

void DrawTitleBand(HWND pane, HDC dc) {
  RECT rc;
  GetClientRect(pane, &rc);
  const int band = ScheduleTitleBand();
  RECT r{0, 0, rc.right, band + 2};
  HBRUSH brush = CreateSolidBrush(RGB(140, 189, 214));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  const std::string date = TitleDate();
  HFONT font = CreateTitleFont();
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT t{3, 0, rc.right, band + 2};
  DrawTextA(dc, date.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace

TimeValue ScheduleShownDate() { return Sched().loadedDate ? Sched().loadedDate : Cal().currentDate; }

int ScheduleTitleRight(HWND pane) {
  HDC dc = GetDC(pane);
  if (!dc) return 0;
  HFONT font = CreateTitleFont();
  HGDIOBJ old = SelectObject(dc, font);
  const std::string date = TitleDate();
  SIZE size{};
  GetTextExtentPoint32A(dc, date.c_str(), static_cast<int>(date.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(pane, dc);
  return 3 + size.cx;
}

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void DrawGrid(HWND pane, HDC dc, const RECT& paint) {
  ScheduleModule& m = Sched();
  const cal::PaneGrid grid = PaneGridOf(pane);
  if (grid.columns.size() < 3) return;
  const ScheduleView view = ScheduleViewOf(pane);
  const int h = grid.rowHeight;
  const int now = CurrentTimeLine(m.loadedDate);
  HGDIOBJ oldPen = SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, CalendarRowFont(false));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int timeHeight = tm.tmHeight;
  const cal::PaneColumn time = grid.columns[1], text = grid.columns[2];
  const int last = std::min(view.topLine + view.visibleRows, m.layout.lineCount - 1);
  int bottom = view.rowsTop;
  for (int i = view.topLine; i <= last; ++i) {
    const int top = view.rowsTop + (i - view.topLine) * h;
    bottom = top + h;
    RECT band{0, top, grid.clientWidth, top + h + 1};
    RECT meet;
    if (!IntersectRect(&meet, &band, &paint)) continue;
    // The cells' frames: the pane is already filled with the window colour, so lines will do.
    Line(dc, time.left, top, text.left + text.width, top);
    Line(dc, time.left, top + h, text.left + text.width, top + h);
    char t[INTL_DATE_TEXT_MAX];
    FormatSlotTime(t, m.layout.lines[static_cast<std::size_t>(i)].slot);
    const std::string shown = t;
    const COLORREF oldColour = SetTextColor(dc, i == now ? kCurrentTimeColor : GetSysColor(COLOR_WINDOWTEXT));
    if (!shown.empty()) {
      // Right-aligned and vertically centred in the cell.
      const int width = CharacterEnds(dc, shown).back();
      TextOutA(dc, time.left + time.width - 2 - width, top + (h - timeHeight) / 2, shown.c_str(),
               static_cast<int>(shown.size()));
    }
    SetTextColor(dc, oldColour);
  }
  if (last >= view.topLine) {
    for (int x : {int{time.left}, int{text.left}, text.left + text.width - 1}) Line(dc, x, view.rowsTop, x, bottom + 1);
  }
  RECT rest{0, bottom + 1, grid.clientWidth - GetSystemMetrics(SM_CXVSCROLL), grid.clientHeight - h};
  if (rest.bottom > rest.top) FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
  // The blocks.
  for (int n = 0; n < static_cast<int>(m.layout.blocks.size()); ++n) {
    const SchedulePlace& b = m.layout.blocks[static_cast<std::size_t>(n)];
    if (!b.visible || !IsScheduleBlockInView(m.layout, view, n)) continue;
    ScheduleRect sr;
    if (!ScheduleBlockRect(view, b, &sr)) continue;
    const int slot = ScheduleLineSlot(m.layout, b.firstLine);
    ScheduleSlotEntries entries;
    if (ReadScheduleSlot(entries, slot, m.day, kScheduleAllParts) <= 0) continue;
    const ScheduleEntry& e = entries[static_cast<std::size_t>(b.entry)];
    if (!(e.flags & kScheduleHasText)) continue;
    RECT r{sr.left, sr.top, sr.right, sr.bottom};
    SelectObject(dc, (e.flags & kScheduleDone) ? ScheduleDoneBrush() : ScheduleBlockBrush());
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawScheduleEntryText(dc, FormatScheduleEntryPrefixText(e).substr(0, 297), ShownScheduleEntryText(e).substr(0, 297),
                          inner, false);
  }
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Line(dc, 0, 0, 0, grid.clientHeight);
  // Shown in a book's companion container, the pane draws its own top and bottom edges.
  if (GetParent(pane) != Cal().window) {
    Line(dc, 0, 0, grid.clientWidth, 0);
    SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
    Line(dc, 0, grid.clientHeight - 1, grid.clientWidth, grid.clientHeight - 1);
  }
  SelectObject(dc, oldPen);
}

}  // namespace

namespace {

// A colour between the window's and another, `percent` of the way: plain fills that keep text
// readable in light and dark colour schemes alike.
COLORREF Blend(COLORREF window, COLORREF other, int percent) {
  auto mix = [percent](int a, int b) { return a + (b - a) * percent / 100; };
  return RGB(mix(GetRValue(window), GetRValue(other)), mix(GetGValue(window), GetGValue(other)),
             mix(GetBValue(window), GetBValue(other)));
}

// One solid brush per use, made again when the colour scheme changed its colour.
struct KeptBrush {
  HBRUSH brush = nullptr;
  COLORREF colour = 0;
  HBRUSH For(COLORREF wanted) {
    if (!brush || colour != wanted) {
      if (brush) DeleteObject(brush);
      brush = CreateSolidBrush(wanted);
      colour = wanted;
    }
    return brush;
  }
};

}  // namespace

HBRUSH ScheduleDoneBrush() {
  static KeptBrush kept;
  return kept.For(Blend(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNSHADOW), 30));
}

HBRUSH ScheduleBlockBrush() {
  // A plain tint of the selection colour: blocks stand apart from the empty cells, and their
  // text reads as on the window.
  static KeptBrush kept;
  return kept.For(Blend(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT), 18));
}

HBRUSH ScheduleCurrentTimeCellBrush() {
  static KeptBrush kept;
  return kept.For(Blend(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT), 35));
}

namespace {

// Places a run of text from (x, y): the widths of its characters in one measuring call, then one
// drawing call per line. A character that would pass the right edge starts a new line at the left
// (no word wrap); when drawing, a line that would not fit above the bottom ends the drawing.
// False once the drawing ended.
bool PlaceRun(HDC dc, const std::string& run, const RECT& rect, int lineHeight, bool measureOnly, int& x, int& y) {
  if (run.empty()) return true;
  const std::vector<int>& ends = CharacterEnds(dc, run);
  std::size_t i = 0;
  int consumed = 0;  // the width of the run before character i
  while (i < run.size()) {
    // The characters of this line: as many whole characters as fit from x.
    std::size_t j = i;
    while (j < run.size()) {
      const std::size_t len = std::max<std::size_t>(store::CharLengthAt(run, j), 1);
      const std::size_t last = std::min(j + len, run.size()) - 1;
      const int right = x + ends[last] - consumed;
      if (right > rect.right && (j > i || x > rect.left)) break;
      j = last + 1;
    }
    if (j == i) {
      x = rect.left;
      y += lineHeight;
      continue;
    }
    if (!measureOnly) {
      if (y + lineHeight > rect.bottom) return false;
      TextOutA(dc, x, y, run.c_str() + i, static_cast<int>(j - i));
    }
    const int width = ends[j - 1] - consumed;
    consumed = ends[j - 1];
    x += width;
    i = j;
    if (i < run.size()) {
      x = rect.left;
      y += lineHeight;
    }
  }
  return true;
}

}  // namespace

int DrawScheduleEntryText(HDC dc, const std::string& head, const std::string& text, const RECT& rect, bool measureOnly) {
  HFONT font = CalendarRowFont(false);
  HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int lineHeight = std::max<int>(tm.tmHeight + tm.tmExternalLeading, 8);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  int x = rect.left, y = rect.top;
  bool drawing = true;
  const int markWidth = MarkWidth(lineHeight);
  std::string run;
  for (std::size_t i = 0; i < head.size() && drawing; ++i) {
    const auto byte = static_cast<unsigned char>(head[i]);
    if (byte < 0x82 || byte > 0x89) {
      run += head[i];  // the time range of the head, in the text's font
      continue;
    }
    drawing = PlaceRun(dc, run, rect, lineHeight, measureOnly, x, y);
    run.clear();
    if (!drawing) break;
    // The head's last byte 0x89 shows as a blank; other marks as their shapes.
    if (x + markWidth > rect.right && x > rect.left) {
      x = rect.left;
      y += lineHeight;
    }
    if (!measureOnly && y + lineHeight > rect.bottom) {
      drawing = false;
      break;
    }
    if (!measureOnly && byte != 0x89) DrawMark(dc, byte, RECT{x, y, x + markWidth, y + lineHeight});
    x += markWidth;
  }
  if (drawing) drawing = PlaceRun(dc, run, rect, lineHeight, measureOnly, x, y);
  if (drawing) PlaceRun(dc, text, rect, lineHeight, measureOnly, x, y);
  SetTextAlign(dc, oldAlign);
  SelectObject(dc, oldFont);
  return y - rect.top + lineHeight;
}

void PaintSchedulePane(HWND pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  RECT rc;
  GetClientRect(pane, &rc);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  FillPaneBottomBand(dc, pane);
  DrawTitleBand(pane, dc);
  HWND editor = ScheduleEditor(pane);
  if (ScheduleListMode()) {
    if (editor) ShowWindow(editor, SW_HIDE);
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    Line(dc, 0, 0, 0, rc.bottom);
    SelectObject(dc, CalendarShadowPen() ? static_cast<HGDIOBJ>(CalendarShadowPen()) : GetStockObject(BLACK_PEN));
    Line(dc, rc.right - 1, 0, rc.right - 1, rc.bottom);
    SelectObject(dc, old);
    EndPaint(pane, &ps);
    return;
  }
  DrawGrid(pane, dc, ps.rcPaint);
  const PaneSelection& sel = CurrentPaneSelection();
  if (sel.pane == pane && sel.active) InvertPaneRows(dc, sel);
  EndPaint(pane, &ps);
  DrawScheduleTimeCell(pane, ScheduleCurrentRow(pane), TRUE);
  // An empty editor on a free place is framed so that the place shows.
  if (editor && IsWindowVisible(editor) && GetWindowTextLengthA(editor) == 0) {
    const RECT er = EditorRectInPane(pane);
    if (HDC frameDc = GetDC(pane)) {
      RECT frame{er.left - 1, er.top - 1, er.right + 1, er.bottom + 1};
      FrameRect(frameDc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      ReleaseDC(pane, frameDc);
    }
  }
}

void AddScheduleSymbolFonts() {
  for (UINT id : {RID_STRING(2909), RID_STRING(2910)}) {
    const std::string name = cal::CalendarText(id);
    if (name.empty()) continue;
    std::string path = frame::GetInstallDir();
    if (!path.empty() && path.back() != '/') path += '/';
    if (AddFontResourceA((path + name).c_str()) > 0) SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  }
}

void RemoveScheduleSymbolFonts() {
  for (UINT id : {RID_STRING(2909), RID_STRING(2910)}) {
    const std::string name = cal::CalendarText(id);
    if (name.empty()) continue;
    std::string path = frame::GetInstallDir();
    if (!path.empty() && path.back() != '/') path += '/';
    if (RemoveFontResourceA((path + name).c_str())) SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  }
}
