/*
 * Shows the hits of the note search in a small popup window with a count, a close box and a button
 * to the next hit. CreateNotepadWindow registers the window classes and installs the hooks through
 * which the list control reads the hits, then creates the window, whose WM_CREATE makes the list.
 * All functions share one NotepadState, so there is one such window at a time. Dragging moves an
 * outline and leaves the window in place until the button is released.
 */
#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/NoteCardMerge.h"

#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "notes/NotesStrings.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace notes {

namespace {

constexpr const char* kNotepadClass = "HvFloatingNotepad";
constexpr const char* kOutlineClass = "HvNotepadDragOutline";
constexpr int kListId = 3;
constexpr int kMinWidth = 150, kMinHeight = 80;
constexpr unsigned kStrHeader = RID_STRING(2281), kStrNone = RID_STRING(2119), kStrNext = RID_STRING(2979);
constexpr unsigned kMsgReadOnly = RID_STRING(1635);

struct NotepadState {
  HWND window = nullptr;
  HWND list = nullptr;
  std::array<RECT, 2> kept{};  // 0: the notes view, 1: the other views (screen)
  bool dragging = false;
  POINT grab{};
  RECT dragStart{}, dragRect{};
  std::array<HWND, 4> outline{};  // four thin windows showing where the window goes
};
NotepadState& State() {
  static NotepadState s;
  return s;
}

// GetParent also answers the owner of a popup, so the climb ends at the outermost window. The
// result is null while there is no book window.
HWND MainWindow() {
  HWND w = TheNotes().bookWindow;
  while (w && GetParent(w)) w = GetParent(w);
  return w;
}

// The result is also the index into `kept`, so each kind of view remembers its own window
// position.
int ViewMode() { return NotesViewShown() ? 0 : 1; }

// The margins leave 19 pixels at the top for the header. A client area of 250 by 300 gives 5, 19,
// 245, 295; outside the notes view the bottom rises to 274.
RECT Inner(const RECT& c) {
  RECT r{c.left + 5, c.top + 19, c.right - 5, c.bottom - 5};
  if (ViewMode() != 0) r.bottom -= 21;
  return r;
}
// The list lies 2 pixels inside Inner, less 26 at the bottom for the button: 7, 21, 243, 267 for
// the same client area in the notes view.
RECT PaneArea(const RECT& c) {
  const RECT in = Inner(c);
  return RECT{in.left + 2, in.top + 2, in.right - 2, in.bottom - 2 - 26};
}
// Paint and WM_LBUTTONDOWN both take the box and the button from these functions, so what is drawn
// and what can be clicked stay the same.
RECT CloseBox(const RECT& c) { return RECT{c.right - 18, c.top + 1, c.right - 2, c.top + 15}; }
RECT NextButton(const RECT& c) { return RECT{c.right - 80, c.bottom - 26, c.right - 4, c.bottom - 2}; }

int HitCount() { return static_cast<int>(TheNoteSearch().hits.hits.size()); }

void LayOut(HWND hwnd) {
  RECT c{};
  GetClientRect(hwnd, &c);
  const RECT pane = PaneArea(c);
  // A window smaller than its margins would give negative sizes, hence the limits at 0.
  if (State().list)
    MoveWindow(State().list, pane.left, pane.top, std::max(0, static_cast<int>(pane.right - pane.left)),
               std::max(0, static_cast<int>(pane.bottom - pane.top)), TRUE);
}

void SetListRange() {
  HWND list = State().list;
  if (!list) return;
  RECT c{};
  GetClientRect(list, &c);
  // At least 1, as the height is divided by it below.
  const int row = std::max(1, card::BookListRowHeight(list));
  // A row that shows in part counts as a row: 100 pixels at 18 each make 6, so 40 hits scroll from
  // 0 to 34.
  const int rows = static_cast<int>(std::ceil(static_cast<double>(c.bottom - c.top) / row));
  SetScrollRange(list, SB_VERT, 0, std::max(0, HitCount() - rows), TRUE);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c{};
  GetClientRect(hwnd, &c);
  HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
  // Covers the whole client area, which it must, since WM_ERASEBKGND erases nothing.
  FillRect(dc, &c, navy);
  DeleteObject(navy);
  FrameRect(dc, &c, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The close box: a cross in a raised square.
  const RECT box = CloseBox(c);
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, box.left + 4, box.top + 4, nullptr);
  LineTo(dc, box.right - 4, box.bottom - 4);
  // LineTo leaves out its end point, so the second stroke starts and ends one pixel further left
  // to mirror the first.
  MoveToEx(dc, box.right - 5, box.top + 4, nullptr);
  LineTo(dc, box.left + 3, box.bottom - 4);
  SelectObject(dc, oldPen);
  RECT in = Inner(c);
  // The white panel ends one pixel below the list, so that the button stands on the blue ground.
  in.bottom = std::min(in.bottom, PaneArea(c).bottom + 1);
  FillRect(dc, &in, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &in, GetSysColorBrush(COLOR_BTNSHADOW));
  // The header: how many notes were found.
  std::string header = NotesString(kStrHeader);
  const int count = HitCount();
  // No hits show as a word from the resources instead of 0.
  const std::string number = count ? std::to_string(count) : NotesString(kStrNone);
  if (const auto at = header.find("%1"); at != std::string::npos) header.replace(at, 2, number);
  RECT text{c.left + 18, c.top + 3, c.right - 18, Inner(c).top - 1};
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  // DT_NOPREFIX draws an ampersand as it is; the button caption below goes without it, so there an
  // ampersand underlines the next letter.
  DrawTextA(dc, header.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The button to the next found note.
  RECT button = NextButton(c);
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
  SetTextColor(dc, RGB(0, 0, 0));
  const std::string caption = NotesString(kStrNext);
  DrawTextA(dc, caption.c_str(), -1, &button, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK OutlineProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c{};
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_HIGHLIGHT));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The outline of the dragged window, as four thin windows over the main window.
void ShowOutline(const RECT* r) {
  NotepadState& s = State();
  // Null destroys the four windows and clears their handles. Otherwise missing ones are created
  // and existing ones reused, so each mouse move just shifts them. The notepad owns them.
  for (HWND& edge : s.outline) {
    if (!r) {
      if (edge) DestroyWindow(edge);
      edge = nullptr;
    } else if (!edge) {
      edge = CreateWindowExA(0, kOutlineClass, "", WS_POPUP, 0, 0, 0, 0, s.window, nullptr, nullptr, nullptr);
    }
  }
  if (!r) return;
  const int w = r->right - r->left, h = r->bottom - r->top;
  // These RECTs hold x, y, width and height, in the order MoveWindow takes them, not right and
  // bottom. A window at 100, 100, 350, 400 gives 100, 100, 250, 2 for the top edge and 348, 100,
  // 2, 300 for the right one.
  const RECT edges[4] = {{r->left, r->top, w, 2}, {r->left, r->bottom - 2, w, 2}, {r->left, r->top, 2, h}, {r->right - 2, r->top, 2, h}};
  for (int i = 0; i < 4; ++i) {
    MoveWindow(s.outline[i], edges[i].left, edges[i].top, edges[i].right, edges[i].bottom, TRUE);
    // Shown without activation, or the outline would take the focus during the drag.
    ShowWindow(s.outline[i], SW_SHOWNOACTIVATE);
  }
}

RECT MainClientOnScreen() {
  HWND main = MainWindow();
  RECT r{};
  // Without a main window the rectangle stays empty, and DraggedNotepadRect then places the window
  // at 0, 0.
  if (main) {
    GetClientRect(main, &r);
    r = RectClientToScreen(main, r);
  }
  return r;
}

bool Register() {
  static bool done = false;
  if (done) return true;
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = NotepadWndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kNotepadClass;
  WNDCLASSA outline = wc;
  outline.lpfnWndProc = OutlineProc;
  outline.lpszClassName = kOutlineClass;
  done = RegisterClassA(&wc) && RegisterClassA(&outline) && card::RegisterBookListClass(TheNotes().instance);
  return done;
}

}  // namespace

// Connects the list control to the search. The hooks look up the hits and notes at each call and
// keep no copy, so a new search shows without a new installation; installing them again just sets
// the same functions.
void InstallNoteHitHooks() {
  card::BookNotesHooks& h = card::NotesHooks();
  h.dropCardsOnNotePage = DropCardsOnNotePage;
  // While no book window exists the hooks answer with 0, -1 or an empty text.
  auto running = [] { return TheNotes().bookWindow != nullptr; };
  auto hits = [running] { return running() ? &TheNoteSearch().hits.hits : nullptr; };
  auto entry = [running](int note) -> const NoteIndexEntry* {
    const auto& entries = TheNotes().book.set.entries;
    return running() && note >= 0 && note < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(note)]
                                                                              : nullptr;
  };
  h.hitCount = [hits] { return hits() ? static_cast<int>(hits()->size()) : 0; };
  // Turns a row of the list into a note number. The -1 for a row out of range can go straight to
  // noteSubject or noteFolderName, which answer with an empty text.
  h.hitNote = [hits](int hit) {
    const auto* list = hits();
    return list && hit >= 0 && hit < static_cast<int>(list->size()) ? (*list)[static_cast<std::size_t>(hit)] : -1;
  };
  h.noteSubject = [entry](int note) { return entry(note) ? CachedSubjectOf(*entry(note)) : std::string(); };
  h.noteFolderName = [entry](int note) {
    if (!entry(note)) return std::string();
    const auto& set = TheNotes().book.set;
    const int folder = FindFolderById(set, entry(note)->folderId);
    // A note may name a folder that the set does not have.
    return folder < 0 ? std::string() : set.folders[static_cast<std::size_t>(folder)].name;
  };
  // The row is a place among the hits, not a note number. Answers 0 for a row out of range and
  // leaves the cursor alone.
  h.selectNoteListRow = [hits](HWND, int row, int) {
    if (!hits() || row < 0 || row >= static_cast<int>(hits()->size())) return 0;
    TheNoteSearch().hits.cursor = row;
    ShowSearchHit(row, true);
    RefreshNotepadWindow();
    return 1;
  };
}

// A null window stands for the screen in MapWindowPoints; the two functions below rely on that.
RECT RectToParent(HWND from, HWND to, RECT r) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  MapWindowPoints(from, to, &a, 1);
  MapWindowPoints(from, to, &b, 1);
  return RECT{a.x, a.y, b.x, b.y};
}
RECT RectClientToScreen(HWND window, RECT r) { return RectToParent(window, nullptr, r); }
RECT RectScreenToClient(HWND window, RECT r) { return RectToParent(nullptr, window, r); }

RECT DraggedNotepadRect(const RECT& start, POINT grab, POINT to, const RECT& bounds) {
  const int w = start.right - start.left, h = start.bottom - start.top;
  // Keeps the grabbed point under the mouse. Start 100, 100, 350, 400, grabbed at 120, 110 and
  // dragged to 700, 50 within 0, 0, 800, 600, gives left 680, limited to 550, and top 40.
  int left = to.x - (grab.x - start.left), top = to.y - (grab.y - start.top);
  // The left and top limits are applied last, so a window larger than the bounds keeps its header
  // and left edge in view.
  left = std::max(static_cast<int>(bounds.left), std::min(left, static_cast<int>(bounds.right) - w));
  top = std::max(static_cast<int>(bounds.top), std::min(top, static_cast<int>(bounds.bottom) - h));
  return RECT{left, top, left + w, top + h};
}

HWND FloatingNotepadWindow() {
  HWND w = State().window;
  // The handle may outlive its window, so it is checked at each use.
  return w && IsWindow(w) ? w : nullptr;
}

HWND GetNotepadPane(int n) {
  HWND w = FloatingNotepadWindow();
  return w && IsWindowVisible(w) && n == 3 ? State().list : nullptr;
}

int CreateNotepadWindow() {
  NotesView& v = TheNotes();
  if (v.book.set.readOnly && !NotesViewShown()) {
    ShowNotesMessage(kMsgReadOnly, {}, MB_ICONERROR | MB_OK);
    return 0;
  }
  if (!Register()) return 0;
  InstallNoteHitHooks();
  NotepadState& s = State();
  RECT r = s.kept[static_cast<std::size_t>(ViewMode())];
  // The kept rectangles start empty, so the first opening in each kind of view takes this default
  // of 250 by 300.
  if (r.right - r.left < kMinWidth || r.bottom - r.top < kMinHeight) r = RECT{100, 100, 350, 400};
  s.window = CreateWindowExA(0, kNotepadClass, "", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_THICKFRAME, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, MainWindow(), nullptr, v.instance, nullptr);
  if (!s.window) return 0;
  if (!NotesViewShown()) v.book.blankPagePending = true;
  // WM_SETFOCUS hands the focus on to the list.
  SetFocus(s.window);
  return 1;
}

void CloseNotepadWindow(bool destroy) {
  NotepadState& s = State();
  HWND w = FloatingNotepadWindow();
  if (!w) return;
  if (IsWindowVisible(w)) {
    ShowWindow(w, SW_HIDE);
    // The handler below uses this message to hide the list, too.
    SendMessageA(w, WM_SETREDRAW, FALSE, 0);
  }
  if (!destroy) return;
  // Must be read before the window is destroyed. It is kept for the view that shows now, which
  // need not be the one the window was opened in.
  GetWindowRect(w, &s.kept[static_cast<std::size_t>(ViewMode())]);
  // The outline windows are owned by the notepad and would be destroyed with it, leaving dead
  // handles in the state.
  ShowOutline(nullptr);
  DestroyWindow(w);
  s.window = s.list = nullptr;
}

int ToggleNotepad() {
  // A hidden window counts as open and is destroyed as well.
  if (FloatingNotepadWindow()) {
    CloseNotepadWindow(true);
    return 1;
  }
  // In the notes view there is nothing to list without hits; the other views open the window even
  // so.
  if (NotesViewShown() && HitCount() == 0) {
    MessageBeep(0);
    return 0;
  }
  if (!CreateNotepadWindow()) return 0;
  // Sets the scroll range now that the list has its size, and shows it.
  SendMessageA(State().window, WM_SETREDRAW, TRUE, 0);
  return 1;
}

void RefreshNotepadWindow() {
  NotepadState& s = State();
  if (!FloatingNotepadWindow() || !s.list) return;
  InvalidateRect(s.list, nullptr, TRUE);
  RECT c{};
  GetClientRect(s.window, &c);
  // The count stands in the header alone, so the frame and the button need no repaint.
  RECT header{c.left, c.top, c.right, Inner(c).top};
  InvalidateRect(s.window, &header, TRUE);
  SetListRange();
}

LRESULT CALLBACK NotepadWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotepadState& s = State();
  switch (msg) {
    case WM_CREATE: {
      // CreateWindowExA sends this message before it returns, so the state must have the handle
      // already for what runs during creation.
      s.window = hwnd;
      const std::string listClass = NotesString(RID_STRING(2104));
      s.list = CreateWindowExA(0, listClass.c_str(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | card::kListSearchHits,
                               0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
      // -1 makes CreateWindowExA fail, so no window is left without its list.
      return s.list ? 0 : -1;
    }
    case WM_SIZE:
      LayOut(hwnd);
      return 0;
    case WM_SETFOCUS:
      if (s.list) SetFocus(s.list);
      return 0;
    // Handled here in full and not passed on: it shows or hides the list, and the notepad's own
    // redraw state does not change.
    case WM_SETREDRAW:
      if (s.list) {
        if (wp) SetListRange();
        ShowWindow(s.list, wp ? SW_SHOW : SW_HIDE);
      }
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_CLOSE:
      // Closing goes this way and not through the default handling, so that the position is kept
      // first.
      CloseNotepadWindow(true);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, kMinWidth);
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, kMinHeight);
      return 0;
    }
    case WM_SYSCHAR:
      // Alt+A and Alt+N are swallowed; other Alt keys go to the main window, so its menu works
      // while the notepad has the focus.
      if (wp == 'A' || wp == 'N' || wp == 'a' || wp == 'n') return 0;
      if (HWND main = MainWindow()) return SendMessageA(main, msg, wp, lp);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == 999) CloseNotepadWindow(true);
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      RECT c{};
      GetClientRect(hwnd, &c);
      const RECT box = CloseBox(c), button = NextButton(c);
      if (PtInRect(&box, p)) {
        CloseNotepadWindow(true);
        return 0;
      }
      if (PtInRect(&button, p)) {
        // With a command target the command is posted and runs after this click is done; otherwise
        // it is called directly.
        if (HWND main = MainWindow(); main && TheNotes().commandTarget) PostMessageA(main, WM_COMMAND, 4105, 0);
        else NotepadCommand(4105, 0);
        return 0;
      }
      SetCapture(hwnd);
      s.dragging = true;
      GetWindowRect(hwnd, &s.dragStart);
      s.dragRect = s.dragStart;
      s.grab = p;
      // Screen coordinates, like dragStart, since DraggedNotepadRect subtracts one from the other.
      ClientToScreen(hwnd, &s.grab);
      ShowOutline(&s.dragRect);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging) {
        // With the mouse captured, positions left of or above the window are negative; the cast to
        // short keeps the sign, so 0xFFFE is -2 and not 65534.
        POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        ClientToScreen(hwnd, &p);
        s.dragRect = DraggedNotepadRect(s.dragStart, s.grab, p, MainClientOnScreen());
        ShowOutline(&s.dragRect);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging) {
        s.dragging = false;
        ShowOutline(nullptr);
        ReleaseCapture();
        // After a click without movement dragRect still equals dragStart, and the window stays
        // where it was.
        MoveWindow(hwnd, s.dragRect.left, s.dragRect.top, s.dragRect.right - s.dragRect.left,
                   s.dragRect.bottom - s.dragRect.top, TRUE);
      }
      return 0;
    case WM_DESTROY:
      // The check keeps a window that is no longer the current one from clearing the state of its
      // successor.
      if (s.window == hwnd) s.window = s.list = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace notes
