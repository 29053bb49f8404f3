// The print preview box and its page window: fitting one or two sheets into the window, zooming
// to real size with scroll bars, and rendering pages through the job's page writer into memory
// metafiles that are replayed on every later paint.
#include "print/Preview.h"

#include <algorithm>
#include <map>
#include <vector>

#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintJob.h"

namespace print {
namespace {

// The dialog template must give its child windows these ids, because GetDlgItem and the WM_COMMAND
// cases find them by number.
constexpr int kPrevious = 101, kNext = 102, kOneTwo = 103, kZoom = 104, kPageWindow = 105, kSeparator = 106;

// How one job kind is previewed; RunWriter, RenderPage and PreviewReferenceDC look it up by the
// current jobKind.
struct WriterEntry {
  PreviewPageProc writer;
  // When true the writer runs again on each paint, straight onto the window, and nothing is
  // recorded.
  bool drawsOnScreen = false;
  std::function<HDC()> reference;  // none: the chosen printer's information context
};

// State that lasts between messages and between previews; page numbers, scroll positions and the
// zoom flag live in JobState() instead.
struct PreviewState {
  std::vector<HMETAFILE> pages;  // page n is pages[n - 1]
  HWND dialog = nullptr;
  RECT firstPage{}, secondPage{};  // the sheets on the screen, page window client pixels
  // secondPage keeps its old value when one sheet is shown, so hit tests must check this flag
  // first.
  bool secondShown = false;
  HCURSOR zoomCursor = nullptr;
  bool classRegistered = false;
  int writerRuns = 0;
};

PreviewState& Preview() {
  static PreviewState state;
  return state;
}

// Built on first use, so a registration made early in start-up finds the map ready.
std::map<int, WriterEntry>& Writers() {
  static std::map<int, WriterEntry> writers;
  return writers;
}

// A missing string gives an empty result because the buffer starts zeroed; text beyond 127
// characters is cut.
std::string Text(UINT id) {
  char buf[128] = {};
  LoadStringA(PrintResources(), id, buf, sizeof buf);
  return buf;
}

// Frees the recordings and resets pagesRecorded with them, since the count mirrors the size of the
// vector.
void DeletePreviewPages() {
  for (HMETAFILE mf : Preview().pages) DeleteMetaFile(mf);
  Preview().pages.clear();
  JobState().pagesRecorded = 0;
}

// The job kind's own reference context (its orientation, copies and bin), else the printer's.
HDC PreviewReferenceDC() {
  // Whichever source answers, the caller owns the context: PaintPreviewPage and ZoomAt both call
  // DeleteDC on it, so a registered reference function must hand out one it does not keep.
  auto it = Writers().find(JobState().jobKind);
  if (it != Writers().end() && it->second.reference) return it->second.reference();
  return GetPrinterInfoDC();
}

// The writer's signature has no page number, so the page reaches it through JobState().pageShown,
// which must be set before the call.
void RunWriter(int page, HDC output, HDC reference) {
  PrintJobState& s = JobState();
  s.pageShown = page;
  auto it = Writers().find(s.jobKind);
  if (it == Writers().end()) return;  // an unknown kind shows an empty sheet
  ++Preview().writerRuns;
  it->second.writer(output, reference);
}

// Replays a recorded page record by record.
void PlayPreviewPage(HDC dc, HMETAFILE mf) {
  EnumMetaFile(dc, mf, [](HDC out, HANDLETABLE* table, METARECORD* record, int objects, LPARAM) -> int {
    PlayMetaFileRecord(out, table, record, static_cast<UINT>(objects));
    // A nonzero return keeps the enumeration going; zero would stop after this record.
    return 1;
  }, 0);
}

// Draws page `page` with the writer's point (0, 0) at the current window origin.
void RenderPage(HDC dc, HDC reference, int page) {
  // Three ways to draw: a screen writer runs directly, a recorded page is replayed, and any other
  // page is recorded into a memory metafile first and then played. The caller has already set the
  // mapping and origin.
  PreviewState& pv = Preview();
  auto it = Writers().find(JobState().jobKind);
  if (it != Writers().end() && it->second.drawsOnScreen) {
    // The writer may select objects or change the mapping, and the caller still has a second sheet
    // to draw on this context.
    int saved = SaveDC(dc);
    RunWriter(page, dc, reference);
    RestoreDC(dc, saved);
    return;
  }
  if (page >= 1 && page <= static_cast<int>(pv.pages.size())) {
    PlayPreviewPage(dc, pv.pages[static_cast<size_t>(page - 1)]);
    return;
  }
  // Recorded coordinates are logical, so the mapping in force at replay sets the size and the same
  // recording serves fitted and zoomed views.
  HDC meta = CreateMetaFileA(nullptr);
  RunWriter(page, meta, reference);
  HMETAFILE mf = CloseMetaFile(meta);
  if (!mf) return;
  PlayPreviewPage(dc, mf);
  // Pages are shown in order, so page n is recorded right after page n - 1.
  if (page == static_cast<int>(pv.pages.size()) + 1) {
    pv.pages.push_back(mf);
    JobState().pagesRecorded = static_cast<int>(pv.pages.size());
  } else {
    // A page out of sequence is shown but not kept, because pages[n - 1] must stay page n. With
    // three pages recorded, page 4 is added, while page 5 is played once and deleted.
    DeleteMetaFile(mf);
  }
}

void DrawPreviewSheet(HDC dc, int left, int top, int w, int h) {
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // Rectangle leaves out its right and bottom edges, hence the extra unit.
  Rectangle(dc, left, top, left + w + 1, top + h + 1);
  // A drop shadow two screen pixels wide along the right and bottom edges.
  POINT px[2] = {{0, 0}, {1, 1}};
  DPtoLP(dc, px, 2);
  // The size of one screen pixel in logical units, at least 1 so the shadow lines stay apart. With
  // 5100 units fitted to 463 pixels, a pixel is about 11 units.
  int dx = std::max<LONG>(1, px[1].x - px[0].x), dy = std::max<LONG>(1, px[1].y - px[0].y);
  for (int i = 1; i <= 2; ++i) {
    MoveToEx(dc, left + w + i * dx, top + 2 * dy, nullptr);
    LineTo(dc, left + w + i * dx, top + h + i * dy);
    MoveToEx(dc, left + 2 * dx, top + h + i * dy, nullptr);
    LineTo(dc, left + w + i * dx + 1, top + h + i * dy);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// Converts a sheet to client pixels for mouse hit tests. It must run under the same mapping and
// window origin the sheet is drawn with.
RECT ScreenRect(HDC dc, int left, int top, int w, int h) {
  POINT pts[2] = {{left, top}, {left + w, top + h}};
  LPtoDP(dc, pts, 2);
  return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

void UpdateButtons(HWND dialog) {
  if (!dialog) return;
  PrintJobState& s = JobState();
  // With two sheets up, painting leaves pageShown on the second one, so Previous has to test
  // firstShown while Next tests the last sheet visible.
  int first = (s.twoPages && !s.zoomed) ? s.firstShown : s.pageShown;
  EnableWindow(GetDlgItem(dialog, kPrevious), first > 1);
  EnableWindow(GetDlgItem(dialog, kNext), s.pageShown < s.pageCount);
  // This only disables the button; leaving zoom in PreviewDlgProc enables it again.
  if (s.pageCount == 1 || s.zoomed) EnableWindow(GetDlgItem(dialog, kOneTwo), FALSE);
}

void Repaint() {
  HWND w = JobState().pageWindow;
  InvalidateRect(w, nullptr, TRUE);
  // Paints at once instead of waiting for the queue to empty, so the page keeps up with a dragged
  // thumb.
  UpdateWindow(w);
}

// A range of 0 to 0 hides a scroll bar and 0 to 1 shows it. Zooming passes 1 as a placeholder, so
// the bars already take up their space when PaintPreviewPage measures the client area and sets the
// real ranges.
void ShowScrollRanges(int maxX, int maxY) {
  HWND w = JobState().pageWindow;
  SetScrollRange(w, SB_HORZ, 0, maxX, TRUE);
  SetScrollRange(w, SB_VERT, 0, maxY, TRUE);
  SetScrollPos(w, SB_HORZ, 0, TRUE);
  SetScrollPos(w, SB_VERT, 0, TRUE);
}

// Positions count whole inches of paper, not pixels. With a maximum of 6, a visible height of 6
// and position 1, a page down goes to min(6, 7) = 6. The horizontal codes have the same values as
// the vertical ones, so one switch serves both.
void ScrollPreview(bool horizontal, int code, int position) {
  PrintJobState& s = JobState();
  int& pos = horizontal ? s.scrollX : s.scrollY;
  int max = horizontal ? s.scrollMaxX : s.scrollMaxY;
  int page = horizontal ? s.visibleWidth : s.visibleHeight;
  int to = pos;
  switch (code) {
    case SB_LINEUP: if (pos > 0) to = pos - 1; break;
    case SB_LINEDOWN: if (pos < max) to = pos + 1; break;
    case SB_PAGEUP: to = std::max(0, pos - page); break;
    case SB_PAGEDOWN: to = std::min(max, pos + page); break;
    // The tracking messages have already moved the page, so releasing the thumb only settles the
    // bar.
    case SB_THUMBPOSITION: SetScrollPos(s.pageWindow, horizontal ? SB_HORZ : SB_VERT, position, TRUE); return;
    case SB_THUMBTRACK: to = position; break;
    default: return;
  }
  if (to == pos) return;
  pos = to;
  // While the thumb is being dragged, the user's hand sets its place, so the bar is left alone.
  if (code != SB_THUMBTRACK) SetScrollPos(s.pageWindow, horizontal ? SB_HORZ : SB_VERT, pos, TRUE);
  Repaint();
}

// Turns a click on a sheet into real-size view near that spot, or leaves zoom if already in it. It
// relies on the sheet rectangles stored by the last paint; a click outside them does nothing.
void ZoomAt(HWND window, POINT click) {
  PrintJobState& s = JobState();
  PreviewState& pv = Preview();
  if (s.zoomed) {
    // Posted to the dialog so that the Zoom button's own code restores the view, caption and
    // buttons.
    PostMessageA(GetParent(window), WM_COMMAND, kZoom, 0);
    return;
  }
  auto inside = [&](const RECT& r) { return click.x >= r.left && click.x < r.right && click.y >= r.top && click.y < r.bottom; };
  bool second = s.twoPages && pv.secondShown && s.firstShown < s.pageCount && inside(pv.secondPage);
  if (!second && !inside(pv.firstPage)) return;
  HDC ref = PreviewReferenceDC();
  if (!ref) return;
  POINT phys{};
  Escape(ref, GETPHYSPAGESIZE, 0, nullptr, &phys);
  int px = GetDeviceCaps(ref, LOGPIXELSX), py = GetDeviceCaps(ref, LOGPIXELSY);
  DeleteDC(ref);
  HDC screen = GetDC(window);
  int sx = GetDeviceCaps(screen, LOGPIXELSX), sy = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(window, screen);
  RECT client{};
  GetClientRect(window, &client);
  const RECT& r = second ? pv.secondPage : pv.firstPage;
  // Scales the click to printer units and then to whole inches. On a 5100 unit wide sheet at 600
  // dpi shown 463 pixels wide, a click 231 pixels in gives 5100 * 231 / 463 = 2544, and 2544 / 600
  // = 4 inches.
  int inchX = phys.x * (click.x - r.left) / std::max<LONG>(1, r.right - r.left) / px;
  int inchY = phys.y * (click.y - r.top) / std::max<LONG>(1, r.bottom - r.top) / py;
  if (second) {
    s.pageShown = s.firstShown + 1;
    s.scrollX = inchX;
    s.scrollY = inchY;
  } else {
    if (s.twoPages) s.pageShown = s.firstShown;
    // Steps back half a window so the clicked spot lands near the middle. An 800 pixel client at
    // 96 dpi holds 8 inches, so 4 is subtracted and inch 4 becomes position 0.
    s.scrollX = std::max(0, inchX - client.right / sx / 2);
    s.scrollY = std::max(0, inchY - client.bottom / sy / 2);
  }
  s.zoomed = 1;
  // Zero maxima tell PaintPreviewPage to work out the ranges again and clamp the positions chosen
  // above.
  s.scrollMaxX = s.scrollMaxY = 0;
  HWND dialog = GetParent(window);
  EnableWindow(GetDlgItem(dialog, kOneTwo), FALSE);
  SetDlgItemTextA(dialog, kZoom, Text(RID_STRING(14204)).c_str());
  ShowScrollRanges(1, 1);
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

// Registering a kind again replaces its earlier entry.
void RegisterPreviewWriter(int kind, PreviewPageProc writer, bool drawsOnScreen, std::function<HDC()> reference) {
  Writers()[kind] = WriterEntry{std::move(writer), drawsOnScreen, std::move(reference)};
}

// Afterwards the kind shows an empty sheet and uses the printer's information context; removing an
// unknown kind does nothing.
void UnregisterPreviewWriter(int kind) { Writers().erase(kind); }

// Counts actual writer calls, so replaying a recorded page leaves it unchanged.
int PreviewWriterRuns() { return Preview().writerRuns; }

void RegisterPreviewClass(HINSTANCE instance) {
  PreviewState& pv = Preview();
  if (pv.classRegistered) return;
  static std::string name;
  name = Text(RID_STRING(1130));
  WNDCLASSA wc{};
  // Double clicks arrive only with CS_DBLCLKS, and the redraw flags repaint the whole window on a
  // resize because the sheet's fit depends on both dimensions.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PreviewWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
  wc.lpszClassName = name.c_str();
  // A failed registration leaves the flag false, so the next preview tries again.
  if (RegisterClassA(&wc)) pv.classRegistered = true;
  pv.zoomCursor = LoadCursorA(PrintResources(), MAKEINTRESOURCEA(RID_CURSOR(4000)));
}

// A zero mask hides the notepad if it is visible and returns the bit needed to bring it back; a
// nonzero mask shows it again without activating it.
int HideFloatingWindows(int restoreMask) {
  HWND notepad = frame::FloatingNotepadWindow();
  if (restoreMask) {
    if ((restoreMask & kFloatingNotepadMask) && notepad && IsWindow(notepad)) ShowWindow(notepad, SW_SHOWNOACTIVATE);
    return restoreMask;
  }
  if (!notepad || !IsWindowVisible(notepad)) return 0;
  ShowWindow(notepad, SW_HIDE);
  return kFloatingNotepadMask;
}

// Runs the dialog modally, with the notepad and status bar hidden meanwhile and the focus restored
// last. The dialog ends with 1 for print and 0 for cancel.
INT_PTR RunPrintPreview(HWND owner) {
  frame::FrameState& f = frame::Frame();
  if (!Preview().classRegistered) {
    f.groups[frame::kGroupPreviewClass] = 1;
    frame::CreateViewWindows();
    RegisterPreviewClass(f.instance);  // also when the frame is not running
  }
  HWND focus = GetFocus();
  const int hidden = HideFloatingWindows(0);
  bool statusShown = f.statusBar && IsWindowVisible(f.statusBar);
  if (statusShown) ShowWindow(f.statusBar, SW_HIDE);
  INT_PTR result = frame::RunModalDialogParam(PrintResources(), MAKEINTRESOURCEA(RID_DIALOG(300)), owner, PreviewDlgProc,
                                              reinterpret_cast<LPARAM>(owner));
  if (statusShown) ShowWindow(f.statusBar, SW_SHOW);
  HideFloatingWindows(hidden);
  DeletePreviewPages();
  if (focus && IsWindow(focus)) SetFocus(focus);
  return result;
}

INT_PTR CALLBACK PreviewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  PrintJobState& s = JobState();
  PreviewState& pv = Preview();
  switch (message) {
    case WM_INITDIALOG: {
      pv.dialog = dialog;
      s.previewOwner = reinterpret_cast<HWND>(lParam);
      s.pageWindow = GetDlgItem(dialog, kPageWindow);
      HWND main = frame::Frame().mainWindow;
      if (main && IsWindow(main)) {
        RECT client{}, frameRect{};
        GetClientRect(main, &client);
        GetWindowRect(main, &frameRect);
        POINT tl{0, 0}, br{client.right, client.bottom};
        ClientToScreen(main, &tl);
        ClientToScreen(main, &br);
        int top = frameRect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1;
        // The children are laid out after this move, because their sizes come from the dialog's
        // new client area.
        MoveWindow(dialog, tl.x, top, br.x - tl.x, br.y - top, FALSE);
      }
      RECT dc{};
      GetClientRect(dialog, &dc);
      RECT sep{}, page{};
      GetWindowRect(GetDlgItem(dialog, kSeparator), &sep);
      // Converts both corners from screen to dialog coordinates, which MoveWindow expects for a
      // child.
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&sep), 2);
      MoveWindow(GetDlgItem(dialog, kSeparator), sep.left, sep.top, dc.right, 1, FALSE);
      GetWindowRect(s.pageWindow, &page);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&page), 2);
      MoveWindow(s.pageWindow, page.left, page.top, dc.right - page.left, dc.bottom - page.top, FALSE);
      s.firstShown = 1;
      s.pagesRecorded = 0;
      s.twoPages = 0;
      s.zoomed = 0;
      s.scrollX = s.scrollY = s.scrollMaxX = s.scrollMaxY = 0;
      DeletePreviewPages();
      ShowScrollRanges(0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          DeletePreviewPages();
          HWND owner = s.previewOwner;
          HWND main = frame::Frame().mainWindow;
          // Notes previewed from the main window have no print dialog to confirm, so the main
          // window gets a command; any other owner receives IDOK as if its own OK button was
          // pressed. Both are posted, so they are not handled inside this call.
          if (s.jobKind == kNotesJob && (!owner || owner == main)) PostMessageA(main, WM_COMMAND, kCmdPrintCurrentNote, 0);
          else if (owner) PostMessageA(owner, WM_COMMAND, IDOK, 0);
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          DeletePreviewPages();
          EndDialog(dialog, 0);
          return TRUE;
        case kPrevious:
          if (!s.twoPages) {
            if (s.pageShown > 1) --s.pageShown;
          } else {
            // Two sheets move by one page, not two: 3 and 4 become 2 and 3.
            if (s.firstShown > 1) --s.firstShown;
            if (s.zoomed) {
              if (s.pageShown > 1) --s.pageShown;
            } else {
              s.pageShown = s.firstShown;
            }
          }
          Repaint();
          return TRUE;
        case kNext:
          // After a paint pageShown is the last sheet visible, so this stops both views at the
          // end.
          if (s.pageShown >= s.pageCount) return TRUE;
          if (s.twoPages) ++s.firstShown;
          ++s.pageShown;
          // The paint starts from the first sheet and advances pageShown itself. From sheets 2 and
          // 3, firstShown becomes 3, pageShown goes to 4 and back to 3, and painting ends on 4.
          if (s.twoPages && !s.zoomed) s.pageShown = s.firstShown;
          Repaint();
          return TRUE;
        case kOneTwo:
          if (s.twoPages) {
            s.twoPages = 0;
            s.pageShown = s.firstShown;
            SetDlgItemTextA(dialog, kOneTwo, Text(RID_STRING(14202)).c_str());
          } else {
            s.twoPages = 1;
            // The page being viewed becomes the left sheet.
            s.firstShown = s.pageShown;
            SetDlgItemTextA(dialog, kOneTwo, Text(RID_STRING(14201)).c_str());
          }
          InvalidateRect(s.pageWindow, nullptr, TRUE);
          return TRUE;
        case kZoom:
          if (s.zoomed) {
            ShowScrollRanges(0, 0);
            s.zoomed = 0;
            SetDlgItemTextA(dialog, kZoom, Text(RID_STRING(14203)).c_str());
            EnableWindow(GetDlgItem(dialog, kOneTwo), s.pageCount != 1);
          } else {
            // Clearing the maxima makes the next paint compute the ranges; the Zoom button starts
            // at the top left corner, unlike a click on the sheet.
            s.scrollMaxX = s.scrollMaxY = 0;
            ShowScrollRanges(1, 1);
            s.scrollX = s.scrollY = 0;
            s.zoomed = 1;
            SetDlgItemTextA(dialog, kZoom, Text(RID_STRING(14204)).c_str());
            EnableWindow(GetDlgItem(dialog, kOneTwo), FALSE);
          }
          InvalidateRect(s.pageWindow, nullptr, TRUE);
          return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY:
      // UpdateButtons does nothing with a null dialog, so a late paint cannot reach destroyed
      // buttons.
      pv.dialog = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

// Fits or zooms the sheets, stores their screen rectangles for the mouse code and renders each
// page inside its sheet. It also moves pageShown to the last sheet drawn, which the Next button
// depends on.
void PaintPreviewPage(HDC dc) {
  PrintJobState& s = JobState();
  PreviewState& pv = Preview();
  HDC ref = PreviewReferenceDC();
  if (!ref) return;  // no printer: nothing to show
  int saved = SaveDC(dc);
  int px = GetDeviceCaps(ref, LOGPIXELSX), py = GetDeviceCaps(ref, LOGPIXELSY);
  int sx = GetDeviceCaps(dc, LOGPIXELSX), sy = GetDeviceCaps(dc, LOGPIXELSY);
  RECT client{};
  GetClientRect(s.pageWindow, &client);
  POINT phys{};
  Escape(ref, GETPHYSPAGESIZE, 0, nullptr, &phys);
  const int W = phys.x, H = phys.y;
  if (s.zoomed && (s.scrollMaxX == 0 || s.scrollMaxY == 0)) {
    s.visibleHeight = client.bottom / sy;
    // Rounds the paper plus a 10 pixel margin on each side up to whole inches, then takes off what
    // is visible. For 6600 units at 600 dpi on a 96 dpi screen, (6600 + 125 + 599) / 600 = 12;
    // with 6 inches visible, the maximum is 6.
    s.scrollMaxY = std::max(0, (H + 20 * py / sy + py - 1) / py - s.visibleHeight);
    s.scrollY = std::min(s.scrollY, s.scrollMaxY);
    SetScrollRange(s.pageWindow, SB_VERT, 0, s.scrollMaxY, TRUE);
    SetScrollPos(s.pageWindow, SB_VERT, s.scrollY, TRUE);
    s.visibleWidth = client.right / sx;
    s.scrollMaxX = std::max(0, (W + 20 * px / sx + px - 1) / px - s.visibleWidth);
    s.scrollX = std::min(s.scrollX, s.scrollMaxX);
    SetScrollRange(s.pageWindow, SB_HORZ, 0, s.scrollMaxX, TRUE);
    SetScrollPos(s.pageWindow, SB_HORZ, s.scrollX, TRUE);
  }
  const bool two = s.twoPages && !s.zoomed;
  // Thousandths of an inch keep the proportions right when the printer's horizontal and vertical
  // resolutions differ.
  long long u = static_cast<long long>(W) * 1000 / px, v = static_cast<long long>(H) * 1000 / py;
  int fitH = std::max<LONG>(1, client.bottom - 19);
  // Height is tried first, then width. Letter paper (u 8500, v 11000) in an 800 by 619 client gets
  // fitH 600 and fitW 463. With two sheets only 385 pixels are available, so fitW becomes 385 and
  // fitH 498.
  int fitW = static_cast<int>(u * fitH / std::max<long long>(1, v));
  int availW = two ? (client.right + 1) / 2 - 15 : client.right - 19;
  if (fitW > availW) {
    fitW = std::max(1, availW);
    fitH = static_cast<int>(v * fitW / std::max<long long>(1, u));
  }
  SetMapMode(dc, MM_ANISOTROPIC);
  if (s.zoomed) {
    // One printer inch maps to one logical screen inch, for example 600 units to 96 pixels.
    SetWindowExtEx(dc, px, py, nullptr);
    SetViewportExtEx(dc, sx, sy, nullptr);
  } else {
    SetWindowExtEx(dc, W, H, nullptr);
    SetViewportExtEx(dc, fitW, fitH, nullptr);
  }
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // The last point turns the 10 pixel zoom margin into logical units, matching the 20 pixels
  // allowed for in the scroll ranges.
  POINT lc[3] = {{client.left, client.top}, {client.right, client.bottom}, {10, 10}};
  DPtoLP(dc, lc, 3);
  const int lw = lc[1].x - lc[0].x, lh = lc[1].y - lc[0].y;
  int x1 = 0, x2 = 0, y = 0;
  if (s.zoomed) {
    x1 = lc[0].x + lc[2].x - s.scrollX * px;
    y = lc[0].y + lc[2].y - s.scrollY * py;
  } else if (two) {
    // The spare width is split into three equal gaps: left, between the sheets, and right.
    int gap = (lw - 2 * W) / 3;
    x1 = lc[0].x + gap;
    x2 = lc[0].x + 2 * gap + W;
    y = lc[0].y + (lh - H) / 2;
  } else {
    x1 = lc[0].x + (lw - W) / 2;
    y = lc[0].y + (lh - H) / 2;
  }
  pv.firstPage = ScreenRect(dc, x1, y, W, H);
  DrawPreviewSheet(dc, x1, y, W, H);
  pv.secondShown = two && s.firstShown < s.pageCount;
  POINT offset{};
  Escape(ref, GETPRINTINGOFFSET, 0, nullptr, &offset);
  // The previous paint left pageShown on the second sheet, so each repaint starts again from the
  // first.
  if (two) s.pageShown = s.firstShown;
  // A negative origin moves the writer's (0, 0) to the sheet's corner plus the printing offset,
  // because printer coordinates begin at the printable area and not at the paper's edge.
  SetWindowOrgEx(dc, -(x1 + offset.x), -(y + offset.y), nullptr);
  RenderPage(dc, ref, s.pageShown);
  // The second sheet only once the first page is known not to be the last.
  if (two && s.pageShown < s.pageCount) {
    // The first page's origin must be undone before the second sheet is placed, as x2 and y are
    // measured from the window's corner.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    pv.secondPage = ScreenRect(dc, x2, y, W, H);
    DrawPreviewSheet(dc, x2, y, W, H);
    pv.secondShown = true;
    ++s.pageShown;
    SetWindowOrgEx(dc, -(x2 + offset.x), -(y + offset.y), nullptr);
    RenderPage(dc, ref, s.pageShown);
  } else {
    pv.secondShown = false;
  }
  DeleteDC(ref);
  RestoreDC(dc, saved);
  // Comes last because the button states depend on the final pageShown.
  UpdateButtons(pv.dialog);
}

LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PrintJobState& s = JobState();
  PreviewState& pv = Preview();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintPreviewPage(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The position in the high word only matters for the thumb codes; ScrollPreview ignores it
      // for the others.
      ScrollPreview(message == WM_HSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      auto inside = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
      // No zoom cursor in the zoomed view, where a click anywhere zooms back out.
      bool zoomable = !s.zoomed && (inside(pv.firstPage) || (pv.secondShown && s.firstShown < s.pageCount && inside(pv.secondPage)));
      SetCursor(zoomable && pv.zoomCursor ? pv.zoomCursor : LoadCursorA(nullptr, IDC_ARROW));
      return 0;
    }
    case WM_LBUTTONDOWN:
      ZoomAt(window, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONDBLCLK:
      // Closes the preview as Cancel does. The first press of the double click has already gone
      // through ZoomAt.
      PostMessageA(GetParent(window), WM_COMMAND, IDCANCEL, 0);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace print
