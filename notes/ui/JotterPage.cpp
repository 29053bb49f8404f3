/*
 * Runs the note page: a child window with a header (label, subject editor, date), an optional
 * ruler, a body editor and an optional gutter of line numbers. Its state lives in TheNotes(),
 * filled on WM_CREATE and dropped on WM_DESTROY. One layout calculation serves both the painting
 * and the placing of the child windows, so the two agree. Switching notes commits the page being
 * left, moves currentNote, then refills the editors with fillingPage set, so that loaded text is
 * not taken for typing. The window classes must be registered before the page is created.
 */
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteRuler.h"
#include "notes/ui/NotesToolbar.h"

#include "notes/NotesStrings.h"
#include "notes/ui/IdlePageCommit.h"
#include "notes/ui/NoteEditorProcs.h"
#include "notes/ui/NoteEditorServices.h"
#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NotesTools.h"
#include "notes/ui/NotesView.h"
#include "frame/shared/ui/SolidLine.h"
#include "platform/maker/IntlFormat.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "platform/win/RichEdit.h"

#include <algorithm>

namespace notes {

namespace {

constexpr int kMinSubjectHeight = 18;
// The body moves right by two pixels more than the gutter is wide. With numbers on it starts 38
// pixels inside the frame (3 + 35) and the gutter at 5 (38 - 33), just where the white strip of
// PaintPage ends.
constexpr int kGutterWidth = 33;
constexpr int kGutterShift = 35;
constexpr int kRulerHeight = 18;
constexpr COLORREF kDateColour = RGB(8, 33, 123);
// Posted by a page switch: the switched-from page's record has been handed to a worker to sync.
constexpr UINT kFinishSyncMessage = WM_APP + 1;

// A stock font belongs to the system, so no caller deletes it.
HFONT PageFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Takes off at most one space at each end. The measuring at creation and the drawing both come
// through here, so the measured width fits the drawn text.
std::string HeaderLabel() {
  std::string label = NotesString(RID_STRING(2266));
  if (!label.empty() && label.front() == ' ') label.erase(0, 1);
  if (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

// Measures with whatever font is selected in `dc`, so the caller selects PageFont() first.
int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Room for the date: the widest short date in the page font.
int DateWidth(HWND page) {
  HDC dc = GetDC(page);
  HGDIOBJ old = SelectObject(dc, PageFont());
  char text[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(text, NotesNow(), INTL_STYLE_SHORT_DATE);
  // Today's date is measured, not the shown note's, so the subject editor keeps its width when
  // another note is shown. The fixed pattern sets the least width.
  const int width = std::max(TextWidth(dc, "00/00/0000"), TextWidth(dc, text));
  SelectObject(dc, old);
  ReleaseDC(page, dc);
  return width;
}

// With `erase` the whole header is filled first. Without it only the label and date cells are
// refilled, which is still needed: the text is drawn transparently, and an old date would show
// through the new one.
void DrawPageHeader(HWND page, HDC dc, bool erase) {
  const JotterLayout l = CurrentJotterLayout();
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  if (erase) FillRect(dc, &l.header, window);
  // Two nested one-pixel edges make the border, which is why the cells below start two pixels
  // inside the header.
  frame::DrawFrameEdges(dc, l.header, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT inner{l.header.left + 1, l.header.top + 1, l.header.right - 1, l.header.bottom - 1};
  frame::DrawFrameEdges(dc, inner, RGB(0, 0, 0), GetSysColor(COLOR_3DLIGHT));
  HGDIOBJ oldFont = SelectObject(dc, PageFont());
  SetBkMode(dc, TRANSPARENT);
  RECT label{l.header.left + 2, l.header.top + 2, l.subject.left, l.header.bottom - 2};
  if (!erase) FillRect(dc, &label, window);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const std::string text = HeaderLabel();
  DrawTextA(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  // The layout ends the subject dateWidth + 6 before the right edge and the border takes 2, so
  // this cell has 4 pixels more than the measured date.
  RECT date{l.subject.right, l.header.top + 2, l.header.right - 2, l.header.bottom - 2};
  if (!erase) FillRect(dc, &date, window);
  SetTextColor(dc, kDateColour);
  const std::string when = PageHeaderDateText();
  DrawTextA(dc, when.c_str(), -1, &date, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  (void)page;
}

// The y of each visible line's start in page coordinates, at most 127.
std::vector<int> VisibleLineTops(HWND body, int pageBottom) {
  std::vector<int> tops;
  const int first = static_cast<int>(SendMessageA(body, EM_GETFIRSTVISIBLELINE, 0, 0));
  const int count = static_cast<int>(SendMessageA(body, EM_GETLINECOUNT, 0, 0));
  RECT br{};
  GetWindowRect(body, &br);
  // EM_POSFROMCHAR answers relative to the editor, so the editor's own corner in page coordinates
  // is added to each y.
  POINT origin{br.left, br.top};
  ScreenToClient(GetParent(body), &origin);
  for (int line = first; line < count && tops.size() < 127; ++line) {
    const LRESULT at = SendMessageA(body, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    // EM_LINEINDEX gives -1 for a line that does not exist, which ends the walk.
    if (at < 0) break;
    POINTL p{0, 0};
    // In this form of the message the point comes back through wParam and the character index goes
    // in lParam.
    SendMessageA(body, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), at);
    const int y = origin.y + static_cast<int>(p.y);
    if (y >= pageBottom) break;
    tops.push_back(y);
  }
  return tops;
}

// Numbers the lines as the editor displays them, so a wrapped paragraph takes several numbers. The
// gutter is cleared first because numbers from before a scroll would otherwise remain.
void DrawLineNumbers(HWND page, HDC dc) {
  NotesView& v = TheNotes();
  if (!(v.pageFlags & kPageLineNumbers)) return;
  const JotterLayout l = CurrentJotterLayout();
  FillRect(dc, &l.gutter, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, PageFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT client{};
  GetClientRect(page, &client);
  const std::vector<int> tops = VisibleLineTops(v.page.body, client.bottom);
  const int first = static_cast<int>(SendMessageA(v.page.body, EM_GETFIRSTVISIBLELINE, 0, 0));
  for (std::size_t i = 0; i < tops.size(); ++i) {
    // A first line scrolled partly out of view has its top above the gutter; its number is held at
    // the gutter's top edge.
    const int y = std::max(tops[i], l.gutter.top);
    // A row is as high as the distance to the next line, so large text gets a tall cell: tops 46
    // and 62 give 16. The last visible line has no next one and takes the font's height.
    const int height = i + 1 < tops.size() ? tops[i + 1] - tops[i] : tm.tmHeight;
    // Stops at the first row that would not fit whole, so no number is cut by the gutter's lower
    // edge.
    if (height < 5 || y + height > l.gutter.bottom) break;
    const std::string number = std::to_string(first + static_cast<int>(i) + 1);
    RECT cell{l.gutter.left + 2, y, l.gutter.right, y + height};
    DrawTextA(dc, number.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

// Paints from back to front: the grey ground, the header, the body's frame, then the numbers. The
// page has WS_CLIPCHILDREN, so the fills do not touch the editors or the ruler.
void PaintPage(HWND page) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(page, &ps);
  RECT client{};
  GetClientRect(page, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  DrawPageHeader(page, dc, true);
  const JotterLayout l = CurrentJotterLayout();
  frame::DrawFrameEdges(dc, l.bodyFrame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT inner{l.bodyFrame.left + 1, l.bodyFrame.top + 1, l.bodyFrame.right - 1, l.bodyFrame.bottom - 1};
  frame::DrawFrameEdges(dc, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  // White margin between the frame and the text. It runs from 2 to 5 pixels inside the frame;
  // without line numbers the body starts at 3 and covers the rest.
  RECT strip{inner.left + 1, inner.top + 1, inner.left + 4, inner.bottom - 1};
  FillRect(dc, &strip, GetSysColorBrush(COLOR_WINDOW));
  DrawLineNumbers(page, dc);
  EndPaint(page, &ps);
}

// Editors start with no size; LayoutJotterPage places the subject and the body. ES_NOHIDESEL keeps
// the selection visible while the focus is elsewhere, for instance on a toolbar.
HWND MakeEditor(HWND page, int id, DWORD style) {
  return CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_CLIPSIBLINGS | ES_NOHIDESEL | ES_SAVESEL | style, 0, 0, 0, 0,
                         page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), TheNotes().instance, nullptr);
}

// Runs inside WM_CREATE, so returning -1 makes CreateWindowEx fail and the half-built page is
// destroyed. pageWindow is set first because WM_DESTROY cleans up only for the window recorded
// there.
int CreatePageWindows(HWND page) {
  NotesView& v = TheNotes();
  v.pageWindow = page;
  v.pageFlags = kPageRulerShown;
  v.subjectHeight = ReadSubjectHeightSetting();
  ReadNoteFontSettings(v.subjectFace, v.subjectSize, v.bodyFace, v.bodySize);
  v.recent = ReadRecentNotesFiles(RecentNotesFilePath());
  {
    HDC dc = GetDC(page);
    HGDIOBJ old = SelectObject(dc, PageFont());
    // Measured once, as the label does not change with the note. A label of 40 pixels gives 43,
    // and the layout adds 8, so the subject starts 51 pixels from the left.
    v.headerLabelWidth = TextWidth(dc, HeaderLabel()) + 3;
    SelectObject(dc, old);
    ReleaseDC(page, dc);
  }
  v.page.subject = MakeEditor(page, kSubjectEditId, WS_VISIBLE | ES_AUTOHSCROLL);
  if (!v.page.subject) return -1;
  // The replaced procedure is kept, since a subclass has to hand on the messages it does not
  // handle itself.
  v.subjectPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(v.page.subject, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JPSubjectWndProc)));
  SendMessageA(v.page.subject, EM_LIMITTEXT, 255, 0);
  // A rich edit sends no notifications until asked. ENM_CHANGE feeds the idle commit, and
  // ENM_REQUESTRESIZE, asked of the subject alone, lets the header grow with its text.
  SendMessageA(v.page.subject, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_DROPFILES);
  v.page.body = MakeEditor(page, kBodyEditId, WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL);
  if (!v.page.body) return -1;
  v.bodyPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(v.page.body, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JPEditWndProc)));
  // Raises the rich edit's much smaller default limit; the scratch body below gets the same
  // figure, so it can hold as much text as the page.
  SendMessageA(v.page.body, EM_EXLIMITTEXT, 0, 1000000);
  SendMessageA(v.page.body, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_DROPFILES);
  SendMessageA(v.page.body, EM_SETTARGETDEVICE, 0, NotePageTextWidth());
  v.ruler = CreateWindowExA(0, NotesString(RID_STRING(2356)).c_str(), "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, page,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRulerId)), v.instance, nullptr);
  // The scratch editors stay hidden and have id 0 and no event mask, so filling them neither
  // starts the idle commit nor passes for typing on the page.
  v.page.scratchSubject = MakeEditor(page, 0, ES_AUTOHSCROLL);
  v.scratchBody = MakeEditor(page, 0, ES_MULTILINE);
  if (!v.ruler || !v.page.scratchSubject || !v.scratchBody) return -1;
  SendMessageA(v.scratchBody, EM_EXLIMITTEXT, 0, 1000000);
  SetDefaultPageFormats();
  SetDefaultNoteCharFormat(v.page.scratchSubject, v.subjectSize, true, v.subjectFace.c_str());
  SetDefaultNoteCharFormat(v.scratchBody, v.bodySize, false, v.bodyFace.c_str());
  SetDefaultNoteParagraph(v.scratchBody);
  return 0;
}

// Clears the handles of destroyed windows. The layout, repaint and show functions test them for
// null and return, so they may still be called after the page is gone.
void ForgetPage() {
  NotesView& v = TheNotes();
  v.pageWindow = nullptr;
  v.page = NotePage{};
  v.ruler = v.scratchBody = nullptr;
  v.lastChangedEditor = v.lastFocusedEditor = v.focusAfter = nullptr;
}

void SubjectResizeRequest(const REQRESIZE* request) {
  NotesView& v = TheNotes();
  RECT client{};
  GetClientRect(v.pageWindow, &client);
  // Requests during filling are dropped because ShowCurrentNote asks again when it is done.
  if (v.fillingPage || IsRectEmpty(&client)) return;
  const int height = request->rc.bottom - request->rc.top;
  // Laying out resizes the subject, which can make it send another request; an unchanged height
  // ends that exchange.
  if (height == v.subjectHeight) return;
  v.subjectHeight = height;
  LayoutJotterPage(FALSE);
  InvalidateRect(v.pageWindow, nullptr, TRUE);
  UpdateWindow(v.pageWindow);
}

LRESULT CALLBACK NoteRulerWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return NoteRulerProc(hwnd, msg, wp, lp); }

}  // namespace

// Loads nothing itself: it answers 1 when the rich edit class is already registered. The test runs
// on the first call only and its answer is kept, a 0 included, so the class must exist by then.
int LoadRichEditLibrary() {
  static int loaded = [] {
    InitCommonControls();
    WNDCLASSA existing{};
    return GetClassInfoA(nullptr, RICHEDIT_CLASSA, &existing) ? 1 : 0;
  }();
  return loaded;
}

// A class already registered counts as success, so calling this again does no harm. 0 means that
// one of the two could not be registered.
ATOM RegisterNoteClasses(HINSTANCE instance) {
  static std::string rulerName, pageName;
  rulerName = NotesString(RID_STRING(2356));
  pageName = NotesString(RID_STRING(2260));
  WNDCLASSA existing{};
  auto reg = [&](const std::string& name, WNDPROC proc, HBRUSH background) -> ATOM {
    if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name.c_str();
    return RegisterClassA(&wc);
  };
  // A system colour given as a class background is its index plus one, so that index 0 is not
  // mistaken for no brush.
  if (!reg(rulerName, NoteRulerWndProc, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)))) return 0;
  return reg(pageName, JotterPageWndProc, GetSysColorBrush(COLOR_BTNFACE));
}

// The page is created hidden and without size, so the caller has to size and show it.
HWND CreateJotterPage(HINSTANCE instance, HWND book) {
  return CreateWindowExA(0, NotesString(RID_STRING(2260)).c_str(), "", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, book,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kJotterPageId)), instance, nullptr);
}

// The 4 is the two-pixel border above and below: a subject of 14 gives 22 (18 + 4), one of 30
// gives 34.
int PageHeaderHeight(int subjectHeight) { return std::max(subjectHeight, kMinSubjectHeight) + 4; }

// Depends on its arguments alone. For a client of 400 by 300, subject height 18, label 43, date
// 60, ruler and numbers on: the header ends at 22, the subject spans 51 to 334, the ruler 24 to
// 42, the body 38 to 398 across and 44 to 298 down. A very small client can give rectangles whose
// right is less than their left; LayoutJotterPage clamps those sizes to 0.
JotterLayout ComputeJotterLayout(const RECT& client, int subjectHeight, int labelWidth, int dateWidth, bool ruler,
                                 bool lineNumbers) {
  JotterLayout l;
  l.header = client;
  l.header.bottom = client.top + PageHeaderHeight(subjectHeight);
  l.subject = {l.header.left + labelWidth + 8, l.header.top + 2, l.header.right - (dateWidth + 6), l.header.bottom - 2};
  const int shift = lineNumbers ? kGutterShift : 0;
  l.ruler = {l.header.left + shift, l.header.bottom + 2, client.right, l.header.bottom + 2 + kRulerHeight};
  // With the ruler the frame starts 20 below the header, the gap of 2 plus kRulerHeight; the two
  // must change together. l.ruler is filled in even when the ruler is off.
  l.bodyFrame = {client.left, l.header.bottom + (ruler ? 20 : 2), client.right, client.bottom};
  l.body = {l.bodyFrame.left + 2 + 1 + shift, l.bodyFrame.top + 2, l.bodyFrame.right - 2, l.bodyFrame.bottom - 2};
  l.gutter = {l.body.left - kGutterWidth, l.body.top, l.body.left, l.body.bottom};
  return l;
}

// Without a page the client is taken as empty and the date as 0 wide, so no device context is
// asked of a null window.
JotterLayout CurrentJotterLayout() {
  NotesView& v = TheNotes();
  RECT client{};
  if (v.pageWindow) GetClientRect(v.pageWindow, &client);
  return ComputeJotterLayout(client, v.subjectHeight, v.headerLabelWidth, v.pageWindow ? DateWidth(v.pageWindow) : 0,
                             v.pageFlags & kPageRulerShown, v.pageFlags & kPageLineNumbers);
}

void LayoutJotterPage(BOOL repaint) {
  NotesView& v = TheNotes();
  if (!v.pageWindow) return;
  RECT client{};
  GetClientRect(v.pageWindow, &client);
  if (IsRectEmpty(&client)) return;
  const JotterLayout l = CurrentJotterLayout();
  auto move = [repaint](HWND w, const RECT& r) {
    MoveWindow(w, r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top), repaint);
  };
  move(v.page.subject, l.subject);
  // Read before the body is moved: a width of 0 here is what marks its first real sizing below.
  RECT bodyBefore{};
  GetClientRect(v.page.body, &bodyBefore);
  if (v.pageFlags & kPageRulerShown) move(v.ruler, l.ruler);
  move(v.page.body, l.body);
  // A body that had no width yet scrolled to keep its caret in a view of nothing (the note is
  // shown before the window has its size): its first real size shows the text from the left.
  if (bodyBefore.right <= 0 && l.body.right > l.body.left) SendMessageA(v.page.body, WM_HSCROLL, SB_LEFT, 0);
  SyncRulerScroll();  // a resize may have clamped the body's scroll
}

// Null or any window other than the page stands for the page itself.
void RepaintPageHeader(HWND page) {
  NotesView& v = TheNotes();
  if (!page) page = v.pageWindow;
  if (!page || page != v.pageWindow) {
    if (!v.pageWindow) return;
    page = v.pageWindow;  // the book asked: its page
  }
  // Only the header changes: the page below it (frames, gutter) is not drawn again.
  const RECT header = CurrentJotterLayout().header;
  // Drawn at once instead of waiting for WM_PAINT. The page's update region is left alone, so the
  // header is also marked below and drawn again with the next paint.
  HDC dc = GetDC(page);
  IntersectClipRect(dc, header.left, header.top, header.right, header.bottom);
  DrawPageHeader(page, dc, false);
  ReleaseDC(page, dc);
  InvalidateRect(page, &header, FALSE);
}

// Only marks the gutter; the numbers are worked out at the next WM_PAINT. No erase is needed, as
// DrawLineNumbers fills the gutter itself.
void RepaintLineNumbers() {
  NotesView& v = TheNotes();
  if (!v.pageWindow || !(v.pageFlags & kPageLineNumbers)) return;
  const RECT gutter = CurrentJotterLayout().gutter;
  InvalidateRect(v.pageWindow, &gutter, FALSE);
}

void RelayoutNotePage() {
  NotesView& v = TheNotes();
  if (!v.bookWindow || !v.pageWindow) return;
  LayoutJotterPage(FALSE);
  InvalidateRect(v.page.subject, nullptr, FALSE);
  InvalidateRect(v.page.body, nullptr, FALSE);
  UpdateWindow(v.bookWindow);
}

// Also used when a blank page is shown, so that it does not keep the formatting of the note shown
// before.
void SetDefaultPageFormats() {
  NotesView& v = TheNotes();
  SetDefaultNoteCharFormat(v.page.subject, v.subjectSize, true, v.subjectFace.c_str());
  SetDefaultNoteCharFormat(v.page.body, v.bodySize, false, v.bodyFace.c_str());
  SetDefaultNoteParagraph(v.page.body);
}

namespace {
std::function<void()> g_noteChanged;
void SayCurrentNoteChanged() {
  if (g_noteChanged) g_noteChanged();
}
}  // namespace

// There is one listener: a new one replaces the old, and an empty function turns the notice off.
// It is called after a note is shown and at each change in the two editors.
void SetCurrentNoteChangedNotice(std::function<void()> notice) { g_noteChanged = std::move(notice); }

void ShowCurrentNote() {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (!v.page.subject || !v.page.body) return;
  // Loading text raises EN_CHANGE like typing does; while this is set, ScheduleIdleCommit starts
  // no timer for it.
  v.fillingPage = true;
  RecountNotes(b);
  // The range is half open: with rangeStart 3 and rangeEnd 5, notes 3 and 4 can be shown. Anything
  // else, or a record that cannot be read, shows an empty page.
  const bool stored = !b.blankPagePending && b.currentNote >= b.rangeStart && b.currentNote < b.rangeEnd;
  bool shown = false;
  if (stored) shown = ReadNoteRecord(b.set, b.set.entries[static_cast<std::size_t>(b.currentNote)], v.page.subject, v.page.body);
  if (!shown) {
    SetWindowTextA(v.page.subject, "");
    SetWindowTextA(v.page.body, "");
    SetDefaultPageFormats();
  }
  // Loading can leave the editors marked as modified; cleared here, the flags then speak only for
  // the user's edits.
  SendMessageA(v.page.subject, EM_SETMODIFY, FALSE, 0);
  SendMessageA(v.page.body, EM_SETMODIFY, FALSE, 0);
  SendMessageA(v.page.subject, EM_SETREADONLY, b.set.readOnly, 0);
  SendMessageA(v.page.body, EM_SETREADONLY, b.set.readOnly, 0);
  v.page.bodyTyped = false;
  v.fillingPage = false;
  // Must come after fillingPage is cleared, or SubjectResizeRequest would ignore the answer and
  // the header would keep the previous note's height.
  SendMessageA(v.page.subject, EM_REQUESTRESIZE, 0, 0);
  RepaintLineNumbers();
  SyncRulerWithEditor();
  SayCurrentNoteChanged();
}

// A stored note shows its creation date; a pending blank page, or no valid current note, shows
// today's.
std::string PageHeaderDateText() {
  const NotesBook& b = TheNotes().book;
  std::int32_t when = NotesNow();
  const int count = static_cast<int>(b.set.entries.size());
  if (count != 0 && b.currentNote >= 0 && b.currentNote < count && !b.blankPagePending)
    when = b.set.entries[static_cast<std::size_t>(b.currentNote)].created;
  char text[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(text, when, INTL_STYLE_SHORT_DATE);
  return text;
}

HWND GetPageSubjectEdit() { return TheNotes().page.subject; }
HWND GetPageBodyEdit() { return TheNotes().page.body; }
HWND GetPageRuler() { return TheNotes().ruler; }

// Gives 1 for the blank page standing alone in an empty range, 0 for the current note's row and -1
// for other rows. With firstRow 10 and currentNote 12, row 2 gives 0.
int TestCurrentNoteRow(int row) {
  const NotesBook& b = TheNotes().book;
  if (b.blankPagePending && b.rangeStart == b.rangeEnd && row == 0) return 1;
  return b.firstRow + row == b.currentNote ? 0 : -1;
}

void FocusPageEdit(HWND window) {
  const NotesView& v = TheNotes();
  SetFocus(window == v.page.body ? v.page.body : v.page.subject);
}

int NoteRowsPerPage() {
  const NotesView& v = TheNotes();
  RECT rc{};
  if (v.list) GetClientRect(v.list, &rc);
  // Counts whole rows only: 205 pixels at 20 a row give 10. The lower bounds keep the divisor from
  // being 0 and the result at least 1 when there is no list.
  return std::max(1, static_cast<int>(rc.bottom - rc.top) / std::max(1, NoteListRowHeight()));
}

// Commits the page being left, then works out which note the chosen row means, since the commit
// may drop a blank page or move the changed note. If the commit fails, the current note and its
// text stay on the page.
void SelectNoteRow(int row) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  // Remembered now because the steps below may move the focus; at the end it goes back to the body
  // if it was there, else to the subject.
  HWND focus = GetFocus();
  const bool wasBlank = b.blankPagePending;
  const int before = b.currentNote;
  const std::size_t countBefore = b.set.entries.size();
  const int firstRowBefore = b.firstRow;
  bool committed;
  {
    // The changed page's record reaches the disk while the next page is read and shown.
    DeferWorkingSyncs deferred(b.set);
    committed = CommitCurrentPage();
  }
  if (committed) {
    if (wasBlank && b.set.entries.size() == countBefore) --row;  // the empty blank page was dropped
    int target = b.firstRow + row;
    const bool moved = b.currentNote != before;
    // Moving the changed note past the chosen one pulls that one up a place: leaving note 2 for
    // note 5, if the commit puts note 2 at 7, the chosen note is now 4.
    if (moved && before < target && b.currentNote >= target) --target;
    if (target >= b.rangeStart && target < b.rangeEnd) {
      b.currentNote = target;
      b.blankPagePending = false;
      ShowCurrentNote();
      RepaintPageHeader(v.pageWindow);
      // A plain switch within the rows shown: only its two rows change.
      const bool oldRowShown = before >= b.firstRow && before - b.firstRow < NoteRowsPerPage();
      if (!moved && !wasBlank && oldRowShown) {
        RepaintNoteListRow(before - b.firstRow);
        RepaintNoteListRow(target - b.firstRow);
      } else if (moved && !wasBlank && b.firstRow == firstRowBefore && b.set.entries.size() == countBefore) {
        // The commit marked the rows its move changed; the new current row is drawn with them.
        InvalidateNoteListRows(target - b.firstRow, target - b.firstRow);
        UpdateWindow(v.list);
      } else {
        RepaintNoteList();
      }
      // Kept relative to the folder's first note, so it does not depend on the folders before it:
      // note 12 in a range starting at 10 is stored as 2.
      b.set.folders[static_cast<std::size_t>(b.currentFolder)].position =
          static_cast<std::int16_t>(b.currentNote - b.rangeStart);
    } else if (moved || wasBlank) {
      RepaintNoteList();
    }
  }
  // The sync is waited for once the new page has been painted: queued behind the paint, and
  // before anything the person does next (a later write waits for it anyway).
  if (b.set.pendingSync && !(v.pageWindow && PostMessageA(v.pageWindow, kFinishSyncMessage, 0, 0)) &&
      !FinishWorkingSync(b.set))
    ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
  SetFocus(focus == v.page.body ? v.page.body : v.page.subject);
}

// Returns 1 when the key belongs to it, even if the commit failed or the note was already at the
// end, and 0 when the caller should treat the key as usual.
int StepCurrentNote(int key) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (b.rangeStart == b.rangeEnd) return 0;
  // A negative GetKeyState means the key is down. The four navigation keys act only with Ctrl and
  // Shift both held, which leaves their plain use to the editor; 1000 and 1001 need neither.
  const bool both = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) < 0;
  const int rows = NoteRowsPerPage();
  int target = b.currentNote;
  switch (key) {
    case VK_PRIOR: if (!both) return 0; target -= 1; break;
    case VK_NEXT: if (!both) return 0; target += 1; break;
    case VK_END: if (!both) return 0; target = b.rangeEnd - 1; break;
    case VK_HOME: if (!both) return 0; target = b.rangeStart; break;
    case 1000: target -= rows; break;
    case 1001: target += rows; break;
    default: return 0;
  }
  // The early return on an empty range keeps these bounds in order. In a range of 10 to 15 with 8
  // rows, 1001 from note 12 aims at 20 and lands on 14.
  target = std::clamp(target, b.rangeStart, b.rangeEnd - 1);
  if (target != b.currentNote && CommitCurrentPage()) {
    RecountNotes(b);
    // The commit can change the range, so the target is fitted again. Should the range now be
    // empty at 10, the plain bounds would be 10 and 9, which std::clamp does not allow; the max
    // makes both 10.
    target = std::clamp(target, b.rangeStart, std::max(b.rangeStart, b.rangeEnd - 1));
    // Scrolls no further than needed to bring the target into view: with firstRow 10 and 8 rows,
    // target 18 makes firstRow 11.
    if (target < b.firstRow) b.firstRow = target;
    else if (target >= b.firstRow + rows) b.firstRow = target - rows + 1;
    b.currentNote = target;
    b.blankPagePending = false;
    ShowCurrentNote();
    RepaintNoteList();
    RepaintPageHeader(v.pageWindow);
  }
  return 1;
}

LRESULT CALLBACK JotterPageWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_CREATE:
      return CreatePageWindows(hwnd);
    case WM_DESTROY:
      if (v.pageWindow == hwnd) {
        // A sync still pending is finished while the page is known, because the posted
        // kFinishSyncMessage is lost with the window.
        if (!FinishWorkingSync(v.book.set)) ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
        // Kept when the page goes, not at every change: notes whose subjects differ in height
        // change it at every switch, and a settings write costs a sync. Each page shown asks for
        // its height again, so a killed program loses nothing that lasts.
        if (v.subjectHeight > 0) WriteSubjectHeightSetting(v.subjectHeight);
        ForgetPage();
      }
      break;
    // Queued by SelectNoteRow. When it cannot be posted, SelectNoteRow finishes the sync on the
    // spot instead.
    case kFinishSyncMessage:
      if (!FinishWorkingSync(v.book.set)) ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
      return 0;
    case WM_SIZE:
      LayoutJotterPage(FALSE);
      return 0;
    // Claims the erase as done: PaintPage fills the whole client area, and erasing first would
    // only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintPage(hwnd);
      return 0;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lp);
      if (h && h->code == EN_REQUESTRESIZE && h->idFrom == kSubjectEditId)
        SubjectResizeRequest(reinterpret_cast<const REQRESIZE*>(lp));
      if (h && h->code == EN_SELCHANGE && h->idFrom == kBodyEditId) SyncRulerWithEditor();
      if (h && h->code == EN_DROPFILES) return DropFilesOnPage(reinterpret_cast<const ENDROPFILES*>(lp));
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wp) == EN_CHANGE && (LOWORD(wp) == kSubjectEditId || LOWORD(wp) == kBodyEditId)) {
        v.lastChangedEditor = reinterpret_cast<HWND>(lp);
        v.changeKind = 1;
        // Each change sets the same timer again, so the commit comes after a pause in typing and
        // not during it.
        ScheduleIdleCommit(hwnd);
        SayCurrentNoteChanged();
      }
      if (lp == 0 && HIWORD(wp) == 0) NotepadCommand(LOWORD(wp), 0);  // the format menus' items
      return 0;
    case WM_TIMER:
      if (wp == kIdleCommitTimer) RunIdleCommit(hwnd);
      return 0;
    // wp is the window receiving the focus. When the page hands the focus to an editor, that
    // editor is remembered here for the next time.
    case WM_KILLFOCUS:
      v.focusAfter = reinterpret_cast<HWND>(wp);
      return 0;
    // The page does not keep the focus itself. It goes to the remembered editor, else to the body
    // if the note already has a subject, else to the subject.
    case WM_SETFOCUS: {
      HWND to = v.focusAfter;
      if (to != v.page.subject && to != v.page.body)
        to = GetWindowTextLengthA(v.page.subject) > 0 ? v.page.body : v.page.subject;
      SetFocus(to);
      return 0;
    }
    // Used as a show or hide switch for the child windows and not passed on to DefWindowProc. The
    // ruler follows only while its flag is on, so a hidden ruler is not brought back.
    case WM_SETREDRAW: {
      const int show = wp ? SW_SHOW : SW_HIDE;
      ShowWindow(v.page.body, show);
      ShowWindow(v.page.subject, show);
      if (v.pageFlags & kPageRulerShown) ShowWindow(v.ruler, show);
      if (wp) CheckEmptyFolderPage(v.book);
      return 0;
    }
    case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
      if (reinterpret_cast<HWND>(lp) == v.page.subject || reinterpret_cast<HWND>(lp) == v.page.body)
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      break;
    case WM_DRAWITEM:
      return DrawNotesMenuItem(lp) ? 1 : 0;
    case WM_MEASUREITEM:
      return MeasureNotesMenuItem(lp) ? 1 : 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace notes
