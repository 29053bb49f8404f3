/*
 * Builds the card book window and keeps its panes in step with the open cardfile. CreateCardBook
 * registers the window classes and creates the book, whose WM_CREATE makes the panes that
 * LayOutBook then places. Their handles and layout settings sit in the one record that
 * BookWindows() returns, the cards in OpenCardfile(). SelectCard brings a card to the screen by
 * overwriting the body edit, and CommitCardOnScreen takes the edit's text back to the cardfile.
 * Typing must therefore be committed before another card is selected, and GoToCard does both in
 * that order.
 */
#include "cardfile/ui/CardBook.h"
#include "frame/shared/TextEdition.h"

#include <algorithm>

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardCommit.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardFontsFile.h"
#include "cardfile/CardSliderGeometry.h"
#include "cardfile/CardUndo.h"
#include "exchange/ui/DragAndDrop.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceIds.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/BookKinds.h"
#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/CardBookCommands.h"
#include "cardfile/ui/CardBookFonts.h"
#include "cardfile/ui/CardBookImportServices.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardFieldSource.h"
#include "cardfile/ui/CardToolbar.h"
#include "cardfile/ui/CardfileTabs.h"
#include "frame/shared/ui/BookTabs.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "frame/shared/ui/ChildRect.h"

namespace card {

namespace {

constexpr unsigned kMsgCardUnreadable = RID_STRING(2742);

LayoutRect ClientOf(HWND w) {
  RECT rc{};
  GetClientRect(w, &rc);
  return {rc.left, rc.top, rc.right, rc.bottom};
}

constexpr int kLookupStripHeight = 22;
constexpr int kDefaultLabelWidth = 35;

// The width the user left the label column at; 0 when none is stored: the column then fits the
// longest field name.
int ReadLabelWidthSetting() {
  const int stored = IntlReadIntSetting(CardResources(), kSettingSectionCardfile, kSettingKeyLabelWidth, 0);
  // A negative stored width counts as none, like a missing one.
  return std::max(stored, 0);
}

// Places every pane from the flags and shares in BookWindows(), so callers change those first and
// then call this. It moves and shows windows but does not repaint the book's own surface; callers
// that need that invalidate it themselves.
void LayOutBook(HWND book) {
  CardBookWindows& b = BookWindows();
  LayoutRect client = ClientOf(book);
  client.bottom -= kCardfileTabRowHeight;  // the cardfile tabs below
  if (client.Width() <= 0 || client.Height() <= 0) return;
  BookLayoutInput in;
  in.content = client;
  in.clientWidth = client.Width();
  in.scrollBarWidth = b.scrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  in.indexPercent = b.indexPercent;
  // The companion pane adds its part to the input, so this must come before ComputeBookLayout.
  PrepareCompanionLayout(book, b.companion, in);
  in.lookupCombo = true;
  in.toolbar = b.toolbar && b.toolbarShown && !b.fullPage;
  in.lookupStripHeight = kLookupStripHeight;
  const BookLayout l = ComputeBookLayout(in);
  for (HWND w : {b.lookupCombo, b.index, b.slider, b.scrollBar})
    if (w) ShowWindow(w, b.fullPage ? SW_HIDE : SW_SHOW);
  if (b.toolbar) {
    if (in.toolbar) {
      MoveWindow(b.toolbar, l.columnX, l.toolbarY, l.columnWidth, l.toolbarHeight, TRUE);
      // SW_SHOWNA shows the toolbar without activating it, so laying out the book does not disturb
      // where the user is typing.
      ShowWindow(b.toolbar, SW_SHOWNA);
    } else {
      ShowWindow(b.toolbar, SW_HIDE);
    }
  }
  PlaceCompanionContainer(book, b.companion, l, !b.fullPage);
  // In the full-page view the card area takes the whole client rectangle less the margin on each
  // side. The panes hidden above keep their old places until the next normal layout moves them.
  if (b.fullPage) {
    MoveWindow(b.area, client.left + kBookMargin, client.top + kBookMargin, client.Width() - 2 * kBookMargin,
               client.Height() - 2 * kBookMargin, TRUE);
    return;
  }
  MoveWindow(b.lookupCombo, l.scrollBarX, l.indexY - kLookupStripHeight - 1, l.indexWidth + l.sliderWidth, kLookupStripHeight,
             TRUE);
  MoveWindow(b.index, l.indexX, l.indexY, l.indexWidth, l.indexHeight, TRUE);
  // The bar's width is the distance from its own left edge to the list's, so the two meet whatever
  // width the layout gave the bar.
  if (b.scrollBar) MoveWindow(b.scrollBar, l.scrollBarX, l.indexY, l.indexX - l.scrollBarX, l.indexHeight, TRUE);
  MoveWindow(b.slider, l.sliderX, l.indexY - 2, l.sliderWidth, l.indexHeight + 4, TRUE);
  // Over an open companion pane the card takes the page's share of the column.
  MoveWindow(b.area, l.columnX, l.pageY, l.columnWidth, b.companion.paneHeight > 0 ? l.pageHeight : l.indexHeight, TRUE);
  UpdateCardScrollBar();  // the rows per page follow the list's height
}

void LayOutAndPaint(HWND book) {
  LayOutBook(book);
  InvalidateRect(book, nullptr, TRUE);
}

// The vertical gap: from the slider's right edge to the card area, over the index list's height.
bool InDividerGapAt(HWND book, POINT p) {
  // The right and lower bounds are exclusive: with the slider ending at 150 and the area starting
  // at 154, x from 150 to 153 is in the gap.
  const CardBookWindows& b = BookWindows();
  const RECT slider = frame::ChildRectIn(book, b.slider), area = frame::ChildRectIn(book, b.area);
  return p.x >= slider.right && p.x < area.left && p.y >= area.top && p.y < slider.bottom;
}

// For WM_SETCURSOR, which brings no mouse position: the cursor is asked for and turned into the
// book's coordinates.
bool InDividerGap(HWND book) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(book, &p);
  return InDividerGapAt(book, p);
}

// The divider released at x, kept 80 pixels from the index list's left and 240 from the page's
// right edge: the index list's share of the width follows.
void MoveVerticalDivider(HWND book, int x) {
  CardBookWindows& b = BookWindows();
  const RECT index = frame::ChildRectIn(book, b.index), area = frame::ChildRectIn(book, b.area);
  const LayoutRect client = ClientOf(book);
  x = ClampVerticalDivider(x, index.left, area.right);
  // At least 1, because 0 is the value SetCardBookIndexPercent stores when it is given no usable
  // share.
  b.indexPercent = std::max(1, IndexPercentAt(x, index.left, client.Width(), false, client.left, kBookMargin));
  LayOutBook(book);
  InvalidateRect(book, nullptr, TRUE);
}

LRESULT CALLBACK CardBookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Windows of this class can also be of the notepad kind. Their messages are handed over before
  // anything else, so they never reach the card code below.
  if (WNDPROC notebook = NoteBookProcedureOf(hwnd)) return notebook(hwnd, msg, wp, lp);  // the notepad kind
  CardBookWindows& b = BookWindows();
  const auto layOut = [hwnd] { LayOutAndPaint(hwnd); };
  switch (msg) {
    case WM_CREATE: {
      const HINSTANCE inst = reinterpret_cast<CREATESTRUCTA*>(lp)->hInstance;
      b.book = hwnd;
      // Set before the children are made: the card area's own WM_CREATE already sends this font to
      // the body edit. It is a stock object, so WM_DESTROY does not delete it.
      b.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      b.labelWidth = ReadLabelWidthSetting();
      b.labelFits = b.labelWidth == 0;
      if (b.labelFits) b.labelWidth = kDefaultLabelWidth;
      b.index = CreateWindowExA(0, CardString(kStrIndexListClass).c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIndexListId)), inst, nullptr);
      b.scrollBar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_CLIPSIBLINGS | SBS_VERT, 0, 0, 10, 10, hwnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIndexScrollBarId)), inst, nullptr);
      b.slider = CreateWindowExA(0, CardString(kStrSliderClass).c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSliderId)), inst, nullptr);
      // Creating the area runs its WM_CREATE at once, and that makes the body edit and stores it
      // in b.body. This is why b.body can be tested below although nothing here assigns it.
      b.area = CreateWindowExA(0, CardString(kStrCardAreaClass).c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCardAreaId)), inst, nullptr);
      // The look-up box: a drop-down combo whose list holds the cards Enter found.
      b.lookupCombo = CreateWindowExA(0, "COMBOBOX", "",
                                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                      0, 0, 10, 200, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLookupComboId)),
                                      inst, nullptr);
      b.lookup = b.lookupCombo ? SubclassQuickIndexCombo(b.lookupCombo, b.font) : nullptr;
      // Returning -1 from WM_CREATE makes CreateWindowExA return null, which CreateCardBook passes
      // on. Only the toolbar, made later, may be missing.
      if (!b.index || !b.scrollBar || !b.slider || !b.area || !b.body || !b.lookup) return -1;
      SendMessageA(b.lookupCombo, CB_LIMITTEXT, kLookupComboChars, 0);
      // Gives code that knows nothing of these windows a way to have the card on screen stored.
      // WM_DESTROY withdraws it.
      SetCommitCurrentCard([] { return CommitCardOnScreen(); });
      // Links dropped on the card text are appended to it; on the list they become URL cards.
      exch::RegisterDropTarget(b.body, exch::DropRole::CardBody);
      exch::RegisterDropTarget(b.index, exch::DropRole::CardList);
      b.toolbarShown = CardToolbarSettingShown();
      b.toolbar = CreateCardToolbar(hwnd);  // without it the book goes on without a toolbar
      return 0;
    }
    case WM_SIZE:
      // A minimised window reports a size of 0 by 0; the last layout is then left as it is.
      if (LOWORD(lp) && HIWORD(lp)) LayOutBook(hwnd);
      return 0;
    case WM_SETFOCUS:
      // The look-up box takes the keys first; in the full-page view it is hidden.
      if (b.lookup && !b.fullPage) SetFocus(b.lookup);
      else if (b.body) SetFocus(b.body);
      return 0;
    case WM_VSCROLL:
      // A scroll bar control sends its own handle in lp, which tells its messages from others.
      if (b.scrollBar && reinterpret_cast<HWND>(lp) == b.scrollBar)
        return ScrollBookIndex(LOWORD(wp), static_cast<short>(HIWORD(wp)));
      return 0;
    // Fills the whole client area, so WM_PAINT has only the cardfile tabs left to draw.
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintCardfileTabs(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (BookNavigateKey(static_cast<int>(wp))) return 0;
      break;
    case WM_SETCURSOR:
      // The companion pane's divider is asked first; the gap beside the slider counts only when
      // that one declines. The button messages below keep the same order.
      if (CompanionDividerMouse(hwnd, b.area, b.companion, b.fullPage, msg, lp, layOut)) return TRUE;
      if (b.draggingDivider || InDividerGap(hwnd)) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    case kBookCompanionMessage:
      return AnswerCompanionMessage(b.area, b.companion, wp, layOut);
    case WM_LBUTTONDOWN: {
      // Clicks on the child windows go to those, so this sees only the bare parts of the book.
      // They are tried in turn: the tab row's arrows, a tab, the companion's divider, then the
      // vertical gap. The tab already open is left alone.
      POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (CardfileTabArrowsClick(hwnd, p)) return 0;
      const int tab = CardfileTabAt(hwnd, p);
      if (tab >= 0) {
        if (tab != TheCardfileSet().current) SwitchCardfileTab(tab);
        return 0;
      }
      if (CompanionDividerMouse(hwnd, b.area, b.companion, b.fullPage, msg, lp, layOut)) return 0;
      if (InDividerGapAt(hwnd, p)) {
        b.draggingDivider = true;
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (CompanionDividerMouse(hwnd, b.area, b.companion, b.fullPage, msg, lp, layOut)) return 0;
      if (b.draggingDivider) {
        b.draggingDivider = false;
        ReleaseCapture();
        // With the mouse captured the button can come up outside the window, where coordinates are
        // negative. The cast to short keeps the sign: a low word of 65526 becomes -10.
        POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        // A release still inside the gap counts as a plain click and leaves the list's share
        // unchanged.
        if (!InDividerGapAt(hwnd, p)) MoveVerticalDivider(hwnd, p.x);
      }
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      // Requests for tooltip text come from the tooltip control and not from the toolbar, so they
      // are recognised by their code as well as by sender.
      if (header && b.toolbar && (header->hwndFrom == b.toolbar || header->idFrom == kCardToolbarId ||
                                  header->code == TTN_NEEDTEXTA))
        return CardToolbarNotify(hwnd, lp);
      return 0;
    }
    case WM_COMMAND:
      if (b.lookupCombo && reinterpret_cast<HWND>(lp) == b.lookupCombo) {
        if (HIWORD(wp) == CBN_SELCHANGE) SelectLookupHit();
        return 0;
      }
      // The toolbar's buttons are the main window's commands; the field-names button is the
      // card view's command 403.
      if (b.toolbar && reinterpret_cast<HWND>(lp) == b.toolbar) {
        const UINT command = LOWORD(wp) == 918 ? 403 : LOWORD(wp);
        // Climbs to the topmost parent, which handles the commands. The command is posted, not
        // sent, so it runs only after the toolbar has finished with the click. A book without a
        // parent posts nothing.
        HWND main = hwnd;
        while (HWND up = GetParent(main)) main = up;
        if (main != hwnd) PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return 0;
      }
      break;
    case WM_DESTROY:
      frame::ReleaseBookTabs(hwnd);
      // WM_DESTROY reaches the book before its children are destroyed, so both handles still name
      // existing windows here.
      exch::RevokeDropTarget(b.body);
      exch::RevokeDropTarget(b.index);
      if (b.toolbar) WriteCardToolbarSetting(b.toolbarShown);
      if (b.boldFont) DeleteObject(b.boldFont);
      SetCommitCurrentCard(nullptr);
      b = CardBookWindows{};
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

bool Register(HINSTANCE instance, unsigned nameId, WNDPROC proc, int background) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = 4;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // Windows takes a system colour as a class background when its index plus one is passed as the
  // brush: COLOR_BTNFACE is 15, so 16 is stored.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  const std::string name = CardString(nameId);
  wc.lpszClassName = name.c_str();
  WNDCLASSA existing{};
  // A class that is already registered counts as success, so this can run again for each new book.
  if (GetClassInfoA(instance, wc.lpszClassName, &existing)) return true;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

// One record for the whole process, shared by the window procedures of the book and its panes. It
// therefore describes a single card book at a time.
CardBookWindows& BookWindows() {
  static CardBookWindows windows;
  return windows;
}

namespace {
// The brushes and pens shared by the book's painting code. They are made on demand and owned here,
// so users of BookGdi() must not delete them.
BookGdiObjects g_gdi;
std::string g_indexLetters;
}  // namespace

// Makes only the objects still missing: repeated calls leak nothing, and a call after a partial
// failure tries the rest again. The face and shadow pens keep the system colours of the moment
// they were made until DeleteCardBookGdiObjects drops them.
bool MakeBookGdiObjects() {
  if (!g_gdi.red) g_gdi.red = CreateSolidBrush(RGB(255, 0, 0));
  if (!g_gdi.redPen) g_gdi.redPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  if (!g_gdi.facePen) g_gdi.facePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  if (!g_gdi.shadowPen) g_gdi.shadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  if (!g_gdi.tabPen) g_gdi.tabPen = CreatePen(PS_SOLID, 1, RGB(128, 0, 0));
  if (!g_gdi.highlight) g_gdi.highlight = CreateSolidBrush(RGB(140, 189, 214));
  return g_gdi.red && g_gdi.redPen && g_gdi.facePen && g_gdi.shadowPen && g_gdi.tabPen && g_gdi.highlight;
}

const BookGdiObjects& BookGdi() {
  MakeBookGdiObjects();
  return g_gdi;
}

void DeleteCardBookGdiObjects() {
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(g_gdi.red), static_cast<HGDIOBJ>(g_gdi.redPen), static_cast<HGDIOBJ>(g_gdi.facePen),
                    static_cast<HGDIOBJ>(g_gdi.shadowPen), static_cast<HGDIOBJ>(g_gdi.tabPen), static_cast<HGDIOBJ>(g_gdi.highlight)})
    if (o) DeleteObject(o);
  // Clearing the handles lets the next BookGdi() call make new objects instead of handing out
  // deleted ones.
  g_gdi = BookGdiObjects{};
}

void InitIndexLetters() {
  g_indexLetters = LatinIndexLetters() + (IsJapaneseEdition() ? KanaIndexLetters() : std::string());
}

const std::string& IndexLetters() {
  // Empty means not built yet; InitIndexLetters can also be called directly to build the letters
  // anew.
  if (g_indexLetters.empty()) InitIndexLetters();
  return g_indexLetters;
}

// Forward the focus goes from look-up box to card body to companion pane, when open, and back to
// the look-up box; backward is the reverse. A window that is neither look-up box nor body is
// treated like the companion pane, so from the index list Tab leads to the look-up box and
// Shift+Tab to the body.
int CycleFocus(HWND focus, bool backward) {
  const CardBookWindows& b = BookWindows();
  // The companion pane takes its turn after the card while it is open.
  HWND companion = b.book ? OpenCompanionContainer(b.book) : nullptr;
  HWND next = nullptr;
  if (focus == b.lookup) next = backward ? (companion ? companion : b.body) : b.body;
  else if (focus == b.body) next = !backward && companion ? companion : b.lookup;
  else next = backward ? b.body : b.lookup;
  if (next) SetFocus(next);
  return 1;
}

// No window at all counts as outside, and so does the companion pane, although CycleFocus visits
// it.
bool IsFocusOutsideViewPanes(HWND window) {
  const CardBookWindows& b = BookWindows();
  return !window || (window != b.body && window != b.lookup);
}

HWND CardBookToolbar() { return BookWindows().toolbar; }
bool CardBookToolbarShown() { return BookWindows().toolbar && BookWindows().toolbarShown; }

void ShowCardBookToolbar(bool shown) {
  CardBookWindows& b = BookWindows();
  // The flag records the user's wish, not what is on screen: LayOutBook keeps the toolbar hidden
  // in the full-page view whatever it says, and WM_DESTROY writes it to the settings.
  b.toolbarShown = shown;
  if (!b.book) return;
  LayOutBook(b.book);
  InvalidateRect(b.book, nullptr, TRUE);
}

bool CardBookFullPage() { return BookWindows().fullPage; }

void SetCardBookFullPage(bool on) {
  CardBookWindows& b = BookWindows();
  if (b.fullPage == on) return;
  b.fullPage = on;
  if (!b.book) return;
  LayOutBook(b.book);
  InvalidateRect(b.book, nullptr, TRUE);
  // The look-up box has just been hidden, so the focus is moved to the card body, the pane that
  // stays.
  if (on && b.body && GetFocus() != b.body) SetFocus(b.body);
}

// A closed companion pane reads as 100, whatever share is still held in percent.
int CardBookSplitPercent() { return BookWindows().companion.closed ? 100 : BookWindows().companion.percent; }
void SetCardBookSplitPercent(int percent) {
  CardBookWindows& b = BookWindows();
  b.companion.percent = std::clamp(percent, 0, 100);
  if (b.book) LayOutBook(b.book);
}
// Returns 0 while the column fits the field names, the same meaning 0 has in
// ReadLabelWidthSetting.
int CardBookLabelWidth() { return BookWindows().labelFits ? 0 : BookWindows().labelWidth; }
int CardBookIndexPercent() { return BookWindows().indexPercent; }
void SetCardBookIndexPercent(int percent) {
  CardBookWindows& b = BookWindows();
  // Only 1 to 99 are kept as a share: 35 stays 35, while 0, 100 and negative values all become 0.
  b.indexPercent = percent > 0 && percent < 100 ? percent : 0;
  if (b.book) LayOutBook(b.book);
}

BOOL RegisterCardBookClasses(HINSTANCE instance) {
  InstallCardfileTabSource();
  // The chain stops at the first failure. The pane classes must be registered before the book is
  // created, because its WM_CREATE makes windows of them.
  return MakeBookGdiObjects() && RegisterBookListClass(instance) && Register(instance, kStrBookClass, CardBookWndProc, COLOR_BTNFACE) &&
         Register(instance, kStrIndexListClass, CardIndexListProc, COLOR_WINDOW) &&
         Register(instance, kStrSliderClass, CardSliderProc, COLOR_BTNFACE) &&
         Register(instance, kStrCardAreaClass, CardContentWndProc, COLOR_BTNFACE);
}

HWND CreateCardBook(HWND parent, HINSTANCE instance) {
  if (!RegisterCardBookClasses(instance)) return nullptr;
  RECT rc{};
  GetClientRect(parent, &rc);
  // Created without WS_VISIBLE, so showing it is left to the caller. WS_CLIPCHILDREN keeps the
  // background fill from painting over the panes.
  HWND book = CreateWindowExA(0, CardString(kStrBookClass).c_str(), "", WS_CHILD | WS_CLIPCHILDREN, 0, 0, rc.right,
                              rc.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(302)), instance, nullptr);
  if (!book) return nullptr;
  InstallCardBookImportServices();
  InstallCardFieldSource();
  // The panes exist by now, since WM_CREATE ran inside CreateWindowExA, so the current card can be
  // put into the body edit.
  SelectCard(OpenCardfile().currentCard);
  return book;
}

HWND CardBookWindow() { return BookWindows().book; }
HWND CardBookIndexList() { return BookWindows().index; }
HWND CardBookSlider() { return BookWindows().slider; }
HWND CardBookArea() { return BookWindows().area; }
HWND CardBookBodyEdit() { return BookWindows().body; }
HWND CardBookLookupEdit() { return BookWindows().lookup; }
HWND CardBookLookupCombo() { return BookWindows().lookupCombo; }

namespace {
// The card as the body shows it after it was selected: the text it came with and its index
// line, made with that text. An edit undone gives the card its line back with its text.
struct ShownCard {
  CardIdentity id{};
  std::string text, line, definition;
  int fieldCount = 0;
};
// Filled by SelectCard and compared by CommitCardOnScreen.
ShownCard g_shown;
}  // namespace

// Shows card n without storing what was on screen: text typed and not committed is overwritten. A
// number out of range goes to the nearest card, so with 10 cards 12 shows the last one, number 9.
void SelectCard(int n) {
  OpenCardfileState& st = OpenCardfile();
  if (st.index.empty()) InitCardFileState(st);  // nothing opened yet: the blank untitled state
  n = std::clamp(n, 0, st.CardCount() - 1);
  if (n != st.currentCard) DropTextUndo(st);  // a text undo belongs to the card it was made on
  st.currentCard = n;
  st.currentEntry = st.index[n];
  std::string text;
  CardBody body;
  const bool readable = ReadCardRecord(st, st.index[n], body) != 0;
  if (readable) {
    CutAtStampMark(body.text);
    text = std::move(body.text);
  } else {
    text = EmptyCardText(st.fieldCount);
    // Once per card: the book shows it again on every refresh.
    static std::pair<std::int32_t, std::uint32_t> reported{0, 0};
    const std::pair<std::int32_t, std::uint32_t> card{st.index[n].stamp, st.index[n].offset};
    if (card != reported) {
      // Noted before the message appears, so a refresh in the meantime stays quiet. Only the
      // latest card is remembered: moving from one unreadable card to another and back reports the
      // first one again.
      reported = card;
      ShowMessageFromTable(kMsgCardUnreadable, "\"" + std::string(IndexLineOf(st.index[n])) + "\"");
    }
  }
  HWND edit = BookWindows().body;
  if (edit) {
    SetWindowTextA(edit, text.c_str());
    // Filling the edit is no change by the user; with the flag clear, CommitCardOnScreen does not
    // take the text for typing.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
    // Typing into a card that cannot be stored would be lost: it stays read-only.
    SendMessageA(edit, EM_SETREADONLY, st.readOnly || !readable, 0);
    // Read back from the edit, since CommitCardOnScreen compares against what the edit returns.
    // That can differ from the record's text, which c_str() ends at the first null character.
    std::string shown(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextA(edit, shown.data(), static_cast<int>(shown.size()))));
    g_shown = {IdentityOf(st.index[n]), std::move(shown), std::string(IndexLineOf(st.index[n])),
               std::string(st.IndexDefinition()), st.fieldCount};
  }
  st.firstVisibleRow = FirstVisibleRowFor(n, st.firstVisibleRow, std::max(1, IndexRowsPerPage()), st.CardCount());
  RepaintIndexAndSlider();
  if (BookWindows().area) InvalidateRect(BookWindows().area, nullptr, TRUE);
}

// Returns 1 when the card was stored or there was nothing to store, and 0 when storing failed.
int CommitCardOnScreen() {
  HWND edit = BookWindows().body;
  if (!edit) return 1;
  OpenCardfileState& st = OpenCardfile();
  const bool modified = SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0;
  // Either sign of a change is enough: the edit's own modify flag, or kEntryChanged set on the
  // entry. With only the latter, the card is committed with textModified false.
  if (!modified && !(st.currentEntry.flags & kEntryChanged)) return 1;
  // One extra character for the terminating null: a text of 5 needs a buffer of 6, and the 5 that
  // GetWindowTextA returns trims it again.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  CardEdits edits;
  edits.text = text;
  edits.textModified = modified;
  // The line the card came with is handed over only if card, text, field count and index
  // definition are all as they were shown. Typing a letter and deleting it leaves the modify flag
  // set but the text equal, so the card gets its old line back.
  if (g_shown.id == IdentityOf(st.currentEntry) && g_shown.text == text && g_shown.fieldCount == st.fieldCount &&
      g_shown.definition == st.IndexDefinition())
    edits.lineOfText = &g_shown.line;
  const int before = st.currentCard;
  if (!CommitCurrentCard(st, edits)) return 0;
  // Cleared only after success; after a failed commit the flag stays set and the next call tries
  // again.
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  if (st.currentCard != before) RefindLookupHits();  // stored under a new name: the cards moved
  if (st.currentCard != before || modified) RepaintIndexAndSlider();
  return 1;
}

// When the card on screen cannot be stored, it stays there with its text and the result is false.
bool GoToCard(int n) {
  if (!CommitCardOnScreen()) return false;
  SelectCard(n);
  return true;
}

// Shows the current card again from the working file, so typing to be kept must be committed
// before this is called.
void RefreshCardBook() {
  // Another cardfile or other fields: the label column fits their names.
  if (HWND area = BookWindows().area) SendMessageA(area, kFitLabelColumnMessage, 0, 0);
  SelectCard(OpenCardfile().currentCard);
  UpdateFindButtons();
  RefreshCardfileTabs(TheCardfileSet().current);
}

void RedrawCurrentCard() {
  if (HWND area = BookWindows().area) {
    InvalidateRect(area, nullptr, TRUE);
    // Paints at once instead of waiting for the message queue, so the field labels keep up with
    // the text as keys arrive.
    UpdateWindow(area);
  }
}

void ShowCardBodyText(const std::string& text) {
  if (HWND body = BookWindows().body) {
    SetWindowTextA(body, text.c_str());
    // The text is only displayed: without the modify flag it does not by itself cause a commit.
    SendMessageA(body, EM_SETMODIFY, FALSE, 0);
  }
  RedrawCurrentCard();
}

// True means the key is used up and the caller must not pass it on. Page Up and Page Down step one
// card with Ctrl+Shift and one cardfile with Ctrl alone; Home and End need Ctrl+Shift. Without
// those modifiers these four keys are left to the window that has the focus.
bool BookNavigateKey(int key) {
  OpenCardfileState& st = OpenCardfile();
  const int count = st.CardCount();
  const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
  const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  const bool both = ctrl && shift;
  int target = -1;
  switch (key) {
    case VK_TAB:
      CycleFocus(GetFocus(), shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (both) {
        target = st.currentCard + (key == VK_NEXT ? 1 : -1);
      } else if (ctrl) {
        // Ctrl alone steps through the cardfiles of the set.
        const CardfileSet& set = TheCardfileSet();
        const int tab = set.current + (key == VK_NEXT ? 1 : -1);
        // Beyond the first or last cardfile, or when switching fails, there is only a beep; the
        // key still counts as used.
        if (tab < 0 || tab >= static_cast<int>(set.records.size()) || !SwitchCardfileTab(tab)) MessageBeep(0);
        return true;
      }
      break;
    case VK_HOME: if (both) target = 0; break;
    case VK_END: if (both) target = count - 1; break;
    case kPageUpCode: target = st.currentCard - IndexRowsPerPage(); break;
    case kPageDownCode: target = st.currentCard + IndexRowsPerPage(); break;
    default: break;
  }
  if (target == -1) return false;
  // Stops at the ends: with 25 cards, card 20 and 10 rows per page, paging down asks for 30 and
  // gets 24. If that is the current card already, nothing is committed or selected.
  target = std::clamp(target, 0, count - 1);
  if (target != st.currentCard) GoToCard(target);
  return true;
}

bool JumpToLetter(char letter) {
  OpenCardfileState& st = OpenCardfile();
  const int count = st.CardCount();
  for (int step = 1; step <= count; ++step) {
    // The search starts after the current card and wraps round, reaching the current card last:
    // with 5 cards and card 3 current it tries 4, 0, 1, 2, 3. Repeating a letter thus walks
    // through all the cards under it.
    const int n = (st.currentCard + step) % count;
    if (IndexLineUnderLetter(letter, IndexLineOf(st.index[n]))) {
      GoToCard(n);
      return true;
    }
  }
  MessageBeep(0);
  return false;
}

void RepaintIndexAndSlider() {
  CardBookWindows& b = BookWindows();
  if (b.index) InvalidateRect(b.index, nullptr, TRUE);
  if (b.slider) InvalidateRect(b.slider, nullptr, TRUE);
  UpdateCardScrollBar();
}

HWND CardBookScrollBar() { return BookWindows().scrollBar; }

void ApplyCardBookFonts(unsigned slotBits) {
  CardBookWindows& b = BookWindows();
  if (!b.book) return;
  if (slotBits & kSlotCardList) {
    // The tabs' pitch and the rows per page follow the new font.
    OpenCardfileState& st = OpenCardfile();
    st.firstVisibleRow = FirstVisibleRowFor(st.currentCard, st.firstVisibleRow, std::max(1, IndexRowsPerPage()), st.CardCount());
    RepaintIndexAndSlider();
  }
  if ((slotBits & kSlotCardText) && b.body) {
    HFONT text = BookSlotFont(kSlotCardText);
    // Without a chosen card text font the body returns to the book's default font.
    SendMessageA(b.body, WM_SETFONT, reinterpret_cast<WPARAM>(text ? text : b.font), TRUE);
  }
  // The text font matters to the labels too, because their row height is taken from the body's
  // font. The redraw is needed even after the fit message, which repaints only when the column's
  // width changed.
  if (slotBits & (kSlotCardLabels | kSlotCardText)) {
    if (b.area) SendMessageA(b.area, kFitLabelColumnMessage, 0, 0);
    RedrawCurrentCard();
  }
}

}  // namespace card
