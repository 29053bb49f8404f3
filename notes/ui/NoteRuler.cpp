/*
 * Draws the ruler, turns mouse drags on it into paragraph formatting for the page's body, and runs
 * the Paragraph and Tab Stops boxes. One shared state holds the indents and tabs in pixels, the
 * scroll and the drag in progress. SyncRulerWithEditor reads the caret's paragraph into that
 * state, the window procedure changes it when a drag ends, and ApplyRulerToEditor writes it back
 * in twips. Painting and hit testing both take marker positions from Places, so what is drawn is
 * what can be grabbed. The two boxes work on a copy in twips, which reaches the editor when the
 * box ends with 1.
 */
#include "notes/ui/NoteRuler.h"

#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteEditorServices.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace notes {

namespace {

// The white strip covers y 1 to 12; the markers are painted over it and reach down to y 18.
constexpr int kStripBottom = 12;
constexpr int kMarkerWidth = 9;

struct RulerWindowState {
  RulerState ruler;
  int scroll = 0;
  int dragKind = 0;    // 0 none, 1 box, 2 left, 3 first line, 4 right, 5 + n tab n
  int dragX = 0;       // where the dragged marker is shown
  // Set while a tab is held under the ruler's bottom edge; Paint then leaves that tab out, to show
  // what letting go there means.
  bool dragBelow = false;
};
// One state for the whole process. It outlives the ruler window, so WM_CREATE has to reset it.
RulerWindowState& State() {
  static RulerWindowState s;
  return s;
}

// Loaded at the first call and kept for the life of the process; a failed load is remembered as
// null and not tried again.
HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

// Falls back to 96 when there is no screen DC or it reports nothing usable, so conversions that
// divide by the result never see 0.
int RulerDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

int TextWidthPixels() { return TwipsToPixels(NotePageTextWidth(), RulerDpi()); }

// The shape covers l to l + 8 and top to top + 6, with its tip at l + 4. The brush is a system one
// and the pen a stock one, so they are selected out again but not deleted.
void Pentagon(HDC dc, int l, bool down, int top) {
  POINT p[5];
  if (down) {
    p[0] = {l, top}, p[1] = {l, top + 2}, p[2] = {l + 4, top + 6}, p[3] = {l + 8, top + 2}, p[4] = {l + 8, top};
  } else {
    p[0] = {l + 4, top}, p[1] = {l, top + 4}, p[2] = {l, top + 6}, p[3] = {l + 8, top + 6}, p[4] = {l + 8, top + 4};
  }
  HGDIOBJ brush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, p, 5);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

// Where each marker sits (ruler x), with the dragged one at the mouse.
struct MarkerPlaces {
  int first, left, right;
};
MarkerPlaces Places(const RulerWindowState& s) {
  // Stored positions count from the start of the text, so the scroll is taken off. The right
  // indent is measured from the right edge: width 600, right 48 and scroll 0 put its marker at
  // 552.
  MarkerPlaces m{s.ruler.first - s.scroll, s.ruler.left - s.scroll, s.ruler.textWidth - s.ruler.right - s.scroll};
  const int at = s.dragX - kRulerInset;
  switch (s.dragKind) {
    // The box moves both indents and keeps their distance. With first 48 and left 96, dragging to
    // 120 gives first 48 + 24 = 72 and left 120; first must be worked out before left is
    // overwritten.
    case 1: m.first += at - m.left, m.left = at; break;
    case 2: m.left = at; break;
    case 3: m.first = at; break;
    case 4: m.right = at; break;
    default: break;
  }
  return m;
}

void Paint(HWND hwnd) {
  RulerWindowState& s = State();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c{};
  GetClientRect(hwnd, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  // The strip ends where the text does, or at the window's edge if that comes sooner.
  const int right = std::min(static_cast<int>(c.right), s.ruler.textWidth - s.scroll + kRulerInset);
  RECT strip{0, 1, right, kStripBottom};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_WINDOW));
  DrawEdge(dc, &strip, BDR_SUNKENOUTER, BF_RECT);
  const int dpi = RulerDpi();
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (const RulerMark& m : RulerScale(dpi, s.scroll, c.right - 2)) {
    // Whole inches get their number in place of a tick, but a mark at the ruler's start or left of
    // it gets a tick even so.
    if (m.inch && m.x > kRulerInset) {
      RECT number{m.x - 6, 1, m.x + 6, kStripBottom};
      const std::string text = std::to_string(m.inch);
      DrawTextA(dc, text.c_str(), -1, &number, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    } else {
      MoveToEx(dc, m.x, 6, nullptr);
      LineTo(dc, m.x, 9);
    }
  }
  const MarkerPlaces m = Places(s);
  if (m.first >= 0) Pentagon(dc, m.first, true, 0);
  // The upward marker and the box beneath it share one x: the marker drags the left indent alone,
  // the box takes the first line along.
  if (m.left >= 0) {
    Pentagon(dc, m.left, false, 7);
    RECT box{m.left, 14, m.left + kMarkerWidth, 18};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  // Left out unless it fits whole within the window.
  if (m.right >= 0 && m.right + kMarkerWidth < c.right - 2) Pentagon(dc, m.right, false, 7);
  HPEN blue = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
  // The pen returned here is the black one and can be dropped, since oldPen already holds the DC's
  // own.
  SelectObject(dc, blue ? static_cast<HGDIOBJ>(blue) : GetStockObject(BLACK_PEN));
  for (int i = 0; i < static_cast<int>(s.ruler.tabs.size()); ++i) {
    int x = s.ruler.tabs[static_cast<std::size_t>(i)] - s.scroll + kRulerInset;
    // Drag kinds from 5 up name a tab by its index, so kind 7 is tabs[2]. The dragged tab is drawn
    // at the mouse and not at its stored place.
    if (s.dragKind == 5 + i) {
      if (s.dragBelow) continue;
      x = s.dragX;
    }
    if (x < 0 || x + 5 >= c.right - 2) continue;
    MoveToEx(dc, x, 6, nullptr);
    LineTo(dc, x, 10);
    LineTo(dc, x + 5, 10);
  }
  // The blue pen must be out of the DC before it is deleted, as GDI does not delete a pen that is
  // still selected.
  SelectObject(dc, oldPen);
  if (blue) DeleteObject(blue);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The marker under a point: 1 box, 2 left, 3 first line, 4 right, 5 + n tab n; 0 none.
int HitTestRuler(POINT p) {
  const RulerWindowState& s = State();
  // Built with drag kind 0, so the stored positions are tested even if a drag has left its values
  // in the state.
  const MarkerPlaces m = Places(RulerWindowState{s.ruler, s.scroll, 0, 0, false});
  auto in = [&p](int l, int top, int bottom) { return p.x >= l && p.x < l + kMarkerWidth && p.y >= top && p.y < bottom; };
  // The order decides overlaps: the zones of the markers are stacked at y 0-6, 7-13 and 14-18, and
  // a tab's zone at y 5-11 runs into two of them, so an indent marker wins over a tab at the same
  // spot.
  if (in(m.left, 14, 19)) return 1;
  if (in(m.left, 7, 14)) return 2;
  if (in(m.first, 0, 7)) return 3;
  if (in(m.right, 7, 14)) return 4;
  for (int i = 0; i < static_cast<int>(s.ruler.tabs.size()); ++i) {
    const int x = s.ruler.tabs[static_cast<std::size_t>(i)] - s.scroll + kRulerInset;
    if (p.x >= x - 1 && p.x <= x + 5 && p.y >= 5 && p.y <= 11) return 5 + i;
  }
  return 0;
}

int ClampX(int x) {
  const RulerWindowState& s = State();
  // The inner max keeps the upper bound from falling below the lower one when the body is scrolled
  // past the text width; std::clamp is undefined for crossed bounds.
  return std::clamp(x, kRulerInset, std::max(kRulerInset, s.ruler.textWidth - s.scroll + kRulerInset));
}

void Repaint() {
  if (HWND r = TheNotes().ruler) InvalidateRect(r, nullptr, TRUE);
}

// The body's horizontal scroll position (0 without a scroll range).
int BodyScroll() {
  HWND body = TheNotes().page.body;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS | SIF_RANGE;
  // A missing body or a failed query also counts as 0.
  return body && GetScrollInfo(body, SB_HORZ, &si) && si.nMax > si.nMin ? si.nPos : 0;
}

PARAFORMAT ReadParagraph(HWND editor, DWORD mask) {
  PARAFORMAT pf{};
  // The control tells the structure's version by its size, so cbSize must be set before the call.
  pf.cbSize = sizeof pf;
  pf.dwMask = mask;
  SendMessageA(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  return pf;
}

double ItemInches(HWND dialog, int id, bool& ok) {
  char text[32] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  char* end = nullptr;
  // Trailing blanks and inch marks are skipped, so the boxes can read back the text they show:
  // 1.50" gives 1.5, while 1.5x sets ok to false.
  const double value = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '"')) ++end;
  ok = end && end != text && *end == '\0';
  return value;
}

void SetItemInches(HWND dialog, int id, double inches) {
  char text[32];
  // Two decimals are all the box keeps: 100 twips show as 0.07, which is 100.8 twips when read
  // back.
  std::snprintf(text, sizeof text, "%.2f", inches);
  SetDlgItemTextA(dialog, id, text);
}

// The wording matters beyond display, because the Set button finds duplicates by looking this text
// up in the list; 720 twips give 0.50".
std::string TabText(int twips) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f\"", TwipsToInches(twips));
  return text;
}

void CentreOnScreen(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  // Centred on the primary screen, with size and stacking order left as they are.
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Help(int topic) {
  if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(topic);
}

// The Tab Stops box's working list.
std::vector<int> g_tabs;

void FillTabList(HWND dialog) {
  // Rows are added in the order of g_tabs because button 420 uses the row number as an index into
  // it.
  SendDlgItemMessageA(dialog, 12, LB_RESETCONTENT, 0, 0);
  for (int t : g_tabs) SendDlgItemMessageA(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TabText(t).c_str()));
}

}  // namespace

LRESULT CALLBACK NoteRulerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  RulerWindowState& s = State();
  switch (msg) {
    case WM_CREATE:
      s = RulerWindowState{};
      s.ruler.textWidth = TextWidthPixels();
      return 0;
    case WM_PAINT:
      // The body may have scrolled without telling anyone (a caret kept in view while the page
      // had no size yet, a resize clamping the scroll): the ruler is drawn where the text is.
      s.scroll = BodyScroll();
      Paint(hwnd);
      return 0;
    // Paint fills the whole client area itself, so erasing first would just add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      // Refreshed before the hit test, so the click is compared with markers where the text is
      // now.
      s.scroll = BodyScroll();
      POINT p{std::max<int>(kRulerInset, static_cast<short>(LOWORD(lp))), static_cast<short>(HIWORD(lp))};
      // Clicks at or beyond the right end of the text are ignored, before any marker is tried.
      if (p.x >= s.ruler.textWidth - s.scroll + kRulerInset) return 0;
      s.dragBelow = false;
      if (const int kind = HitTestRuler(p)) {
        // A drag changes just the preview; the ruler's own values stay as they are until the
        // button is released. Capture keeps the moves coming when the mouse leaves the narrow
        // window.
        s.dragKind = kind;
        s.dragX = p.x;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      // No marker was hit, so the click sets a new tab on a sixteenth of an inch, which is 6
      // pixels at 96 dpi. Tabs are stored from the start of the text: scroll 40 and a click 56
      // past the inset ask for 96.
      const int x = SnapToSixteenth(p.x, RulerDpi());
      if (!AddRulerTab(s.ruler, s.scroll + x - kRulerInset)) {
        MessageBeep(0);
        return 0;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      ApplyRulerToEditor(0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragKind) {
        RECT c{};
        GetClientRect(hwnd, &c);
        // With the mouse captured, coordinates can be negative; the cast to short keeps their
        // sign, where a bare LOWORD would make -3 into 65533.
        s.dragX = ClampX(static_cast<short>(LOWORD(lp)));
        s.dragBelow = s.dragKind >= 5 && static_cast<short>(HIWORD(lp)) >= c.bottom;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.dragKind) {
        RECT c{};
        GetClientRect(hwnd, &c);
        // Copied because dragKind is cleared before the drop is worked out.
        const int kind = s.dragKind;
        const bool below = kind >= 5 && static_cast<short>(HIWORD(lp)) >= c.bottom;
        int x = ClampX(static_cast<short>(LOWORD(lp)));
        // The indents may not pass one another.
        const int rightMarker = s.ruler.textWidth - s.ruler.right - s.scroll + kRulerInset;
        if (kind >= 1 && kind <= 3) x = std::min(x, rightMarker);
        // The right marker stays a full marker width to the right of the larger indent: with left
        // 96, first 48 and scroll 0 it can go no further left than the inset + 105.
        if (kind == 4) x = std::max(x, std::max(s.ruler.left, s.ruler.first) - s.scroll + kRulerInset + kMarkerWidth);
        // Clamped again, since keeping clear of the left markers may have pushed x past the end of
        // the text.
        x = SnapToSixteenth(ClampX(x), RulerDpi());
        s.dragKind = 0;
        ReleaseCapture();
        if (kind >= 5) {
          // A tab is dropped by its distance from the text's start, whereas MoveRulerMarker takes
          // the window's x and the scroll apart.
          if (!DropRulerTab(s.ruler, kind - 5, s.scroll + x - kRulerInset, below)) MessageBeep(0);
        } else {
          MoveRulerMarker(s.ruler, kind, x, s.scroll);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        ApplyRulerToEditor(kind >= 5 ? 0 : kind);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Returns the live state and not a copy, so the values change under the caller at the next drag or
// sync.
const RulerState& NoteRulerState() { return State().ruler; }
int NoteRulerScroll() { return State().scroll; }

bool IsNoteRulerShown() { return (TheNotes().pageFlags & kPageRulerShown) != 0; }

void ToggleNoteRuler() {
  NotesView& v = TheNotes();
  // The flag is flipped first because the steps below go by it: the window's visibility, and the
  // sync, which does nothing while the ruler is hidden.
  v.pageFlags ^= kPageRulerShown;
  if (v.ruler) ShowWindow(v.ruler, IsNoteRulerShown() ? SW_SHOW : SW_HIDE);
  SyncRulerWithEditor();
  LayoutJotterPage(TRUE);
  if (v.pageWindow) InvalidateRect(v.pageWindow, nullptr, TRUE);
}

void SetRulerTextWidth(int hundredths) {
  // Whole-number arithmetic that rounds down: 650 hundredths at 96 dpi make 624 pixels.
  State().ruler.textWidth = hundredths * RulerDpi() / 100;
  Repaint();
}

void ApplyRulerToEditor(int kind) {
  HWND body = TheNotes().page.body;
  if (!body) return;
  const RulerState& r = State().ruler;
  const int dpi = RulerDpi();
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  if (kind >= 1 && kind <= 4) {
    // The mask limits the change to the indents and leaves the tabs alone. The rich edit stores
    // the later lines relative to the first one, so first 48 and left 96 at 96 dpi become a start
    // of 720 twips and an offset of 720.
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET;
    pf.dxStartIndent = PixelsToTwips(r.first, dpi);
    pf.dxRightIndent = PixelsToTwips(r.right, dpi);
    pf.dxOffset = PixelsToTwips(r.left - r.first, dpi);
  } else {
    pf.dwMask = PFM_TABSTOPS;
    // Capped at the fixed size of rgxTabs.
    pf.cTabCount = static_cast<SHORT>(std::min<std::size_t>(r.tabs.size(), MAX_TAB_STOPS));
    for (int i = 0; i < pf.cTabCount; ++i) pf.rgxTabs[i] = PixelsToTwips(r.tabs[static_cast<std::size_t>(i)], dpi);
  }
  SendMessageA(body, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

void SyncRulerWithEditor() {
  NotesView& v = TheNotes();
  if (!IsNoteRulerShown() || !v.page.body || !v.ruler) return;
  RulerWindowState& s = State();
  const PARAFORMAT pf = ReadParagraph(v.page.body, PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS);
  const int dpi = RulerDpi();
  // Starts from the present state so that textWidth, which the paragraph doesn't hold, is kept.
  RulerState next = s.ruler;
  next.first = TwipsToPixels(pf.dxStartIndent, dpi);
  next.right = TwipsToPixels(pf.dxRightIndent, dpi);
  next.left = next.first + TwipsToPixels(pf.dxOffset, dpi);
  next.tabs.clear();
  for (int i = 0; i < std::min<int>(pf.cTabCount, MAX_TAB_STOPS); ++i) next.tabs.push_back(TwipsToPixels(pf.rgxTabs[i], dpi));
  const int scroll = BodyScroll();
  const bool same = next.first == s.ruler.first && next.right == s.ruler.right && next.left == s.ruler.left &&
                    next.tabs == s.ruler.tabs;
  // Without this test each caret move within a paragraph would repaint the ruler for nothing.
  if (same && scroll == s.scroll) return;
  s.ruler = next;
  s.scroll = scroll;
  Repaint();
}

// The short form for scrolling: the paragraph is not read again, as its indents have not changed.
void SyncRulerScroll() {
  NotesView& v = TheNotes();
  if (!IsNoteRulerShown() || !v.page.body || !v.ruler) return;
  RulerWindowState& s = State();
  const int scroll = BodyScroll();
  if (scroll == s.scroll) return;
  s.scroll = scroll;
  Repaint();
}

ParagraphIndents GetNoteParagraph(HWND editor) {
  const PARAFORMAT pf = ReadParagraph(editor, PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT);
  ParagraphIndents p{pf.dxOffset, pf.dxRightIndent, pf.dxStartIndent, 0};
  // The box counts 0 left, 1 right, 2 centre, which is not the order of the PFA values; other
  // alignments show as left.
  p.alignment = pf.wAlignment == PFA_RIGHT ? 1 : pf.wAlignment == PFA_CENTER ? 2 : 0;
  return p;
}

void SetNoteParagraph(HWND editor, const ParagraphIndents& p) {
  PARAFORMAT pf = ReadParagraph(editor, PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT);
  // The read rewrites dwMask to tell what it found, so the mask is set again before writing. An
  // alignment outside 0 to 2 keeps the one just read.
  pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
  pf.dxStartIndent = p.start;
  pf.dxRightIndent = p.right;
  pf.dxOffset = p.offset;
  if (p.alignment >= 0 && p.alignment <= 2) pf.wAlignment = p.alignment == 1 ? PFA_RIGHT : p.alignment == 2 ? PFA_CENTER : PFA_LEFT;
  SendMessageA(editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

INT_PTR CALLBACK ParagraphFormatDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // The pointer comes with WM_INITDIALOG alone, so it is kept for the later messages. It must
  // outlive the modal box; ParagraphCommand passes a local of its own.
  static ParagraphIndents* p = nullptr;
  switch (msg) {
    case WM_INITDIALOG: {
      p = reinterpret_cast<ParagraphIndents*>(lp);
      // The strings go in the order left, right, centre, because the row number is used as the
      // alignment value.
      for (unsigned id : {RID_STRING(2353), RID_STRING(2354), RID_STRING(2355)})
        SendDlgItemMessageA(dialog, 418, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NotesString(id).c_str()));
      SendDlgItemMessageA(dialog, 418, CB_SETCURSEL, static_cast<WPARAM>(p->alignment), 0);
      SetItemInches(dialog, 415, TwipsToInches(p->start + p->offset));
      SetItemInches(dialog, 416, TwipsToInches(p->right));
      SetItemInches(dialog, 417, TwipsToInches(-p->offset));
      CentreOnScreen(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: {
          const LRESULT alignment = SendDlgItemMessageA(dialog, 418, CB_GETCURSEL, 0, 0);
          if (alignment < 0) return 1;
          bool ok1 = false, ok2 = false, ok3 = false;
          const double left = ItemInches(dialog, 415, ok1), right = ItemInches(dialog, 416, ok2),
                       first = ItemInches(dialog, 417, ok3);
          // Indents run from 5 inches left of the margin to a page's width.
          auto inRange = [](double v) { return v >= -5.0 && v <= 22.0; };
          if (!ok1 || !ok2 || !ok3 || !inRange(left) || !inRange(right) || !inRange(first)) {
            MessageBeep(0);
            return 1;
          }
          p->right = InchesToTwips(right);
          p->offset = -InchesToTwips(first);
          p->start = InchesToTwips(first) + InchesToTwips(left);
          p->alignment = static_cast<int>(alignment);
          EndDialog(dialog, 1);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4143); return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

INT_PTR CALLBACK TabStopDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  static std::vector<int>* caller = nullptr;
  switch (msg) {
    case WM_INITDIALOG:
      caller = reinterpret_cast<std::vector<int>*>(lp);
      g_tabs = *caller;
      FillTabList(dialog);
      CentreOnScreen(dialog);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        // The OK id belongs to the Set button: it adds a tab and leaves the box open. The caller's
        // list is replaced by button 38 alone, so Cancel drops all changes.
        case IDOK: {  // Set
          bool ok = false;
          const double inches = ItemInches(dialog, 419, ok);
          if (!ok || inches < 0 || inches > 22.0) {
            MessageBeep(0);
            return 1;
          }
          const std::string shown = TabText(InchesToTwips(inches));
          // Compared as shown text, so 0.501 counts as a duplicate of 0.50 because both read
          // 0.50".
          if (SendDlgItemMessageA(dialog, 12, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str())) >= 0 ||
              !InsertTabStop(g_tabs, inches)) {
            MessageBeep(0);
            return 1;
          }
          FillTabList(dialog);
          return 1;
        }
        case 420: {
          const LRESULT sel = SendDlgItemMessageA(dialog, 12, LB_GETCURSEL, 0, 0);
          // The list reports -1 when no row is selected, which leaves the tabs as they were.
          if (sel >= 0 && sel < static_cast<LRESULT>(g_tabs.size())) g_tabs.erase(g_tabs.begin() + sel);
          FillTabList(dialog);
          return 1;
        }
        case 421: g_tabs.clear(); FillTabList(dialog); return 1;
        case 38: *caller = g_tabs; EndDialog(dialog, 1); return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4141); return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

int ParagraphCommand(HWND editor) {
  ParagraphIndents p = GetNoteParagraph(editor);
  NotesView& v = TheNotes();
  HWND owner = v.commandTarget ? v.commandTarget : v.bookWindow;
  // The box edits the local copy; a cancelled or failed box skips the write, and the focus goes
  // back to the editor either way.
  if (DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4516)), owner, ParagraphFormatDlgProc, reinterpret_cast<LPARAM>(&p)) == 1) {
    SetNoteParagraph(editor, p);
    SyncRulerWithEditor();
  }
  SetFocus(editor);
  return 1;
}

int TabStopsCommand(HWND editor) {
  const PARAFORMAT pf = ReadParagraph(editor, PFM_TABSTOPS);
  // The count is held within the array before it is used as a range end.
  std::vector<int> tabs(pf.rgxTabs, pf.rgxTabs + std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS));
  NotesView& v = TheNotes();
  HWND owner = v.commandTarget ? v.commandTarget : v.bookWindow;
  if (DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4517)), owner, TabStopDlgProc, reinterpret_cast<LPARAM>(&tabs)) == 1) {
    PARAFORMAT out{};
    out.cbSize = sizeof out;
    // Only the tab stops are marked as valid, so the zeroed indents in this structure are not
    // applied.
    out.dwMask = PFM_TABSTOPS;
    out.cTabCount = static_cast<SHORT>(tabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i) out.rgxTabs[i] = tabs[i];
    SendMessageA(editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&out));
    SyncRulerWithEditor();
  }
  SetFocus(editor);
  return 1;
}

}  // namespace notes
