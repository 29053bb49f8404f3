// The card area: the current card drawn as an index card (caption with its index line, the
// mark indicator, the field names in the label column) around the card body edit, whose
// subclass keeps the card's field lines while the user types.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardUndo.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookFonts.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardClipboard.h"
#include "exchange/ui/CardUrlDrag.h"
#include "platform/win/Controls.h"

namespace card {

namespace {

constexpr int kCaptionHeight = 21;
constexpr int kDefaultLabelColumn = 35;
constexpr UINT_PTR kIdleCardCommitTimer = 0x4343;
constexpr UINT kIdleCardCommitPauseMs = 1500;
constexpr int kFrameBand = 4;
bool g_dragging = false;
int g_dragFrom = 0;  // where the divider was taken

RECT BodyRect(HWND area) {
  RECT rc;
  GetClientRect(area, &rc);
  return {rc.left + BookWindows().labelWidth, rc.top + kCaptionHeight + kFrameBand + 2, rc.right - 4, rc.bottom - 4};
}

// The divider between the label column and the body: wide enough to take hold of.
constexpr int kGrabLeft = 10;
bool OnDivider(HWND area, int x) {
  const RECT body = BodyRect(area);
  return x >= body.left - kGrabLeft && x < body.left;
}

std::function<void(HWND, LPARAM)>& BodyContextMenu() {
  static std::function<void(HWND, LPARAM)> menu;
  return menu;
}

std::function<void(const std::string&)>& BodyLinkOpener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}

// The run of text between blanks or line breaks around the double-clicked word: the whole of an
// address, which the edit's own word selection would cut at its dots and slashes.
std::string WordAroundSelection(const std::string& text, std::size_t a, std::size_t b) {
  const auto blank = [&](std::size_t i) { return std::isspace(static_cast<unsigned char>(text[i])) != 0; };
  a = std::min(a, text.size());
  b = std::clamp(b, a, text.size());
  while (a > 0 && !blank(a - 1)) --a;
  while (b < text.size() && !blank(b)) ++b;
  return text.substr(a, b - a);
}

std::string BodyText() {
  HWND edit = BookWindows().body;
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::pair<std::size_t, std::size_t> Selection(HWND edit) {
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return {a, b};
}

// The labels' rows follow the body's lines: a row is as high as the font the body shows (the
// card text font when one is chosen).
int LineHeight(HWND edit) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, font ? font : BookWindows().font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

void MarkChanged() {
  OpenCardfileState& st = OpenCardfile();
  st.currentEntry.flags |= kEntryChanged;
}

void PaintFieldLabels(HDC dc, const RECT& column) {
  FillRect(dc, &column, GetSysColorBrush(COLOR_WINDOW));
  if (column.right - column.left < 15) return;
  const OpenCardfileState& st = OpenCardfile();
  std::string names;
  if (!ReadFieldNames(st, names)) return;
  HWND edit = BookWindows().body;
  const int row = LineHeight(edit);
  const int first = static_cast<int>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  // The field-label font when one is chosen, else the book's default font; selected here, since
  // the caption before leaves its own font in the context.
  HFONT labelFont = BookSlotFont(kSlotCardLabels);
  HGDIOBJ oldFont = SelectObject(dc, labelFont ? labelFont : BookWindows().font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 128));
  int y = column.top + 1;
  // One row per visual line: a wrapped field line shows its label on its first row only; rows
  // past the text's end name the fields the text does not reach yet.
  VisualLineKind at{};
  for (int line = first;; ++line) {
    if (column.bottom < y + row) break;
    const LRESULT start = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (start >= 0) {
      at = VisualLineKindAt(text, static_cast<std::size_t>(start));
    } else {
      ++at.field;
      at.kind = 1;
    }
    if (at.field >= st.fieldCount) break;
    if (at.kind == 1) {
      std::string_view name = GetTextLine(names, at.field);
      name = name.substr(0, std::min<std::size_t>(name.find(':'), 60));
      RECT cell{column.left + 3, y, column.right, y + row};
      DrawTextA(dc, std::string(name).c_str(), -1, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    y += row;
  }
  SelectObject(dc, oldFont);
}

// The label column as wide as the open cardfile's longest field name in the label font, so that
// no name is cut; at most half the card. True when the width changed.
bool FitLabelColumn(HWND area) {
  CardBookWindows& b = BookWindows();
  std::string names;
  const OpenCardfileState& st = OpenCardfile();
  int widest = 0;
  if (st.fieldCount > 0 && ReadFieldNames(st, names)) {
    HDC dc = GetDC(area);
    HFONT labelFont = BookSlotFont(kSlotCardLabels);
    HGDIOBJ old = SelectObject(dc, labelFont ? labelFont : b.font);
    for (int n = 0; n < st.fieldCount; ++n) {
      std::string_view name = GetTextLine(names, n);
      name = name.substr(0, std::min<std::size_t>(name.find(':'), 60));
      SIZE size{};
      GetTextExtentPoint32A(dc, std::string(name).data(), static_cast<int>(name.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(area, dc);
  }
  RECT rc;
  GetClientRect(area, &rc);
  // Three pixels before the name, the divider's seven after it, and a little air.
  int width = std::max(kDefaultLabelColumn, widest + 3 + 7 + 4);
  if (rc.right > 0) width = std::min(width, std::max(kDefaultLabelColumn, static_cast<int>(rc.right) / 2));
  if (width == b.labelWidth) return false;
  b.labelWidth = width;
  return true;
}

void PaintCard(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  RECT card{rc.left, rc.top, rc.right - 3, rc.bottom - 3};
  FillRect(dc, &card, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, card.left + 1, card.bottom, nullptr);
  LineTo(dc, card.right, card.bottom);
  LineTo(dc, card.right, card.top);
  SelectObject(dc, oldPen);
  // The caption band and the card's index line.
  RECT band{card.left + 1, card.top + 1, card.right, card.top + 1 + kFrameBand};
  FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
  const OpenCardfileState& st = OpenCardfile();
  RECT caption{card.left + 6, card.top + kFrameBand + 1, card.right - 6, card.top + kCaptionHeight};
  HGDIOBJ oldFont = SelectObject(dc, BookWindows().font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(dc, st.currentEntry.line, -1, &caption, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The mark indicator: red when the card is marked, an outline otherwise.
  const int y = card.top + kFrameBand + 1;
  const bool marked = st.currentEntry.flags & kEntryMarked;
  HBRUSH fill = CreateSolidBrush(marked ? RGB(255, 0, 0) : GetSysColor(COLOR_WINDOW));
  HPEN edge = CreatePen(PS_SOLID, 1, marked ? RGB(255, 0, 0) : GetSysColor(COLOR_HIGHLIGHT));
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  oldPen = SelectObject(dc, edge);
  POINT tri[3] = {{card.left + 1, y + 4}, {card.left + 4, y + 7}, {card.left + 1, y + 10}};
  Polygon(dc, tri, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  DeleteObject(edge);
  // The label column and the divider lines.
  const RECT body = BodyRect(hwnd);
  RECT labels{rc.left + 1, body.top, body.left - 7, body.bottom};
  PaintFieldLabels(dc, labels);
  HPEN face = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  oldPen = SelectObject(dc, face);
  MoveToEx(dc, rc.left, body.top - 2, nullptr);
  LineTo(dc, rc.right - 3, body.top - 2);
  MoveToEx(dc, body.left - 3, body.top - 2, nullptr);
  LineTo(dc, body.left - 3, body.bottom + 1);
  SelectObject(dc, oldPen);
  DeleteObject(face);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The pause in typing ended: the card on screen goes to the working file as leaving it would
// store it, so that a program killed later loses none of it. Not while the user is in the
// middle of something (a drag, a modal box): then after another pause.
void RunIdleCardCommit(HWND area) {
  const OpenCardfileState& st = OpenCardfile();
  HWND body = BookWindows().body;
  if (st.readOnly || !body || !SendMessageA(body, EM_GETMODIFY, 0, 0)) return;
  if (GetCapture() || !IsWindowVisible(area) || !IsWindowEnabled(GetAncestor(area, GA_ROOTOWNER))) {
    SetTimer(area, kIdleCardCommitTimer, kIdleCardCommitPauseMs, nullptr);
    return;
  }
  DWORD a = 0, b = 0;
  SendMessageA(body, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  CommitCardOnScreen();
  // The user goes on typing where they were.
  SendMessageA(body, EM_SETSEL, a, b);
}

LRESULT CallDefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcA(BookWindows().bodyDefault, hwnd, msg, wp, lp);
}

// Tab puts the caret at the start of the next line of the card, Shift+Tab at the start of the
// line before. False when there is none (Tab on the last line first puts the caret at the
// text's start), so that the focus moves on.
bool TabToNextLine(HWND body, bool backward) {
  const std::string text = BodyText();
  const std::size_t caret = std::min(Selection(body).second, text.size());
  const std::size_t lineStart = caret == 0 ? 0 : text.rfind('\n', caret - 1) + 1;  // npos + 1 is 0
  std::size_t target;
  if (backward) {
    if (lineStart == 0) return false;
    target = lineStart < 2 ? 0 : text.rfind('\n', lineStart - 2) + 1;
  } else {
    const std::size_t next = text.find('\n', caret);
    if (next == std::string::npos) {
      SendMessageA(body, EM_SETSEL, 0, 0);
      SendMessageA(body, EM_SCROLLCARET, 0, 0);
      RedrawCurrentCard();
      return false;
    }
    target = next + 1;
  }
  SendMessageA(body, EM_SETSEL, target, target);
  SendMessageA(body, EM_SCROLLCARET, 0, 0);
  RedrawCurrentCard();
  return true;
}

KeyModifiers Modifiers() {
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
          (GetKeyState(VK_MENU) & 0x8000) != 0};
}

LRESULT CutKeepingLines(HWND hwnd, bool toClipboard) {
  auto [a, b] = Selection(hwnd);
  if (a == b) return 0;
  const std::string text = BodyText();
  SelectionCut cut = DeleteSelectionKeepingLines(text, a, b);
  if (toClipboard) PutClipboardText(cut.removed, cut.removed.size());
  SendMessageA(hwnd, EM_SETSEL, std::min(a, b), std::max(a, b));
  std::string lines;
  for (int n = CountCarriageReturns(cut.removed); n > 0; --n) lines += "\r\n";
  CallDefault(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lines.c_str()));
  SendMessageA(hwnd, EM_SETSEL, cut.caret, cut.caret);
  // Recorded after the edit's own change notice, which notes the change as typing.
  RecordTextUndo(OpenCardfile(), toClipboard ? kUndoTextCut : kUndoTextDelete, text, BodyText());
  MarkChanged();
  RedrawCurrentCard();
  return 0;
}

LRESULT PasteKeepingLines(HWND hwnd) {
  const std::optional<std::string> block = GetClipboardBlock(GetParent(hwnd), kClipboardText);
  if (!block) return 0;
  const std::string clip(block->c_str());
  auto [a, b] = Selection(hwnd);
  PastePlan plan = PlanCardPaste(clip, BodyText(), a, b);
  if (plan.status == PastePlan::Status::Refused) return 0;
  if (plan.status == PastePlan::Status::AskForBreaks &&
      MessageBoxA(GetParent(hwnd), "The text to paste has fewer lines than the selection. Paste it anyway?", "",
                  MB_ICONQUESTION | MB_YESNO) != IDYES)
    return 1;
  const std::string before = BodyText();
  CallDefault(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(plan.text.c_str()));
  RecordTextUndo(OpenCardfile(), kUndoTextPaste, before, BodyText());
  MarkChanged();
  RedrawCurrentCard();
  return 1;
}

}  // namespace

LRESULT CALLBACK CardWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const OpenCardfileState& st = OpenCardfile();
  switch (msg) {
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wp);
      const KeyModifiers mods = Modifiers();
      if (mods.shift && (key == VK_INSERT || key == VK_DELETE)) {
        if (st.readOnly) MessageBeep(0);
        else SendMessageA(hwnd, key == VK_INSERT ? WM_PASTE : WM_CUT, 0, 0);
        return 0;
      }
      if (key == VK_TAB && !mods.ctrl && !mods.alt) {
        // The card's lines one after another; past the last (or before the first) the focus
        // moves on.
        if (!TabToNextLine(hwnd, mods.shift)) CycleFocus(hwnd, mods.shift);
        return 0;
      }
      if (BookNavigateKey(key)) return 0;
      if (key == VK_BACK) {
        // The edit acts on Backspace as the key goes down: the field-line rule is applied here.
        auto [a, b] = Selection(hwnd);
        const std::string text = BodyText();
        const bool allowed = a == b ? CheckDeleteKey(text, a, b, st.fieldCount, true, kKeyBackspace, st.readOnly) ==
                                          KeyVerdict::Allow
                                    : !st.readOnly && CheckKeyOverSelection(text, a, b, st.fieldCount, kKeyBackspace);
        if (!allowed) {
          MessageBeep(0);
          return 0;
        }
      }
      if (key == VK_DELETE || key == VK_INSERT) {
        if (ClipboardKeyAllowed(key, mods, st.readOnly)) return CallDefault(hwnd, msg, wp, lp);
        auto [a, b] = Selection(hwnd);
        switch (CheckDeleteKey(BodyText(), a, b, st.fieldCount, false, key, st.readOnly)) {
          case KeyVerdict::Refuse: MessageBeep(0); return 0;
          case KeyVerdict::DeleteSelection: return CutKeepingLines(hwnd, false);
          case KeyVerdict::Allow: break;
        }
      }
      const LRESULT r = CallDefault(hwnd, msg, wp, lp);
      RedrawCurrentCard();
      return r;
    }
    case WM_CHAR: {
      const int c = static_cast<int>(wp);
      const KeyModifiers mods = Modifiers();
      if (ClipboardKeyAllowed(c, mods, st.readOnly)) return CallDefault(hwnd, msg, wp, lp);
      if (mods.ctrl && mods.shift && c < 32 && c > 0) {
        JumpToLetter(static_cast<char>(c + 64));
        return 0;
      }
      if (c == kKeyTab) return 0;
      if (st.readOnly) {
        MessageBeep(0);
        return 0;
      }
      auto [a, b] = Selection(hwnd);
      const std::string text = BodyText();
      if (a == b) {
        if ((c == kKeyEnter || c == kKeyLineFeed) && EnterMovesDown(CaretLineState(text, a, st.fieldCount, c), c)) {
          // The caret goes to the start of the next line; the field line is not split.
          const std::size_t next = text.find('\n', a);
          if (next != std::string::npos) SendMessageA(hwnd, EM_SETSEL, next + 1, next + 1);
          return 0;
        }
      }
      // Backspace was decided as its key went down.
      if (c == kKeyBackspace) {
        const LRESULT rows = SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0);
        const LRESULT r = CallDefault(hwnd, msg, wp, lp);
        if (SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0) != rows) RedrawCurrentCard();
        return r;
      }
      if (a != b && !CheckKeyOverSelection(text, a, b, st.fieldCount, c)) {
        MessageBeep(0);
        return 0;
      }
      // A typed character can wrap its field line onto another row: the labels follow the rows.
      const LRESULT rows = SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0);
      const LRESULT r = CallDefault(hwnd, msg, wp, lp);
      if (c == kKeyEnter || c == kKeyBackspace || SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0) != rows) RedrawCurrentCard();
      return r;
    }
    case WM_CUT:
      if (st.readOnly) {
        MessageBeep(0);
        return 0;
      }
      return CutKeepingLines(hwnd, true);
    case WM_PASTE:
      if (st.readOnly) {
        MessageBeep(0);
        return 0;
      }
      return PasteKeepingLines(hwnd);
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
      const LRESULT r = CallDefault(hwnd, msg, wp, lp);
      RedrawCurrentCard();
      return r;
    }
    // A press inside an address of the text drags the address out.
    case WM_LBUTTONDOWN: {
      const LRESULT r = CallDefault(hwnd, msg, wp, lp);
      exch::DragUrlFromCard(hwnd);
      return r;
    }
    // A double click on a web or mail address opens it.
    case WM_LBUTTONDBLCLK: {
      const LRESULT r = CallDefault(hwnd, msg, wp, lp);
      const auto [a, b] = Selection(hwnd);
      const std::string word = WordAroundSelection(BodyText(), std::min(a, b), std::max(a, b));
      if (!word.empty() && BodyLinkOpener()) BodyLinkOpener()(word);
      return r;
    }
    case WM_MOUSEMOVE:
      if (exch::HoldDraggedUrlSelection(hwnd)) return 0;
      break;
    case WM_SETCURSOR:
      if (exch::SetUrlDragCursor(hwnd)) return TRUE;
      break;
    case WM_LBUTTONUP:
      exch::EndUrlDrag(hwnd, lp);
      break;
    case WM_RBUTTONDOWN:
      SetFocus(hwnd);
      if (BodyContextMenu()) BodyContextMenu()(hwnd, lp);
      return 0;
    case WM_CONTEXTMENU:
      return 0;  // the right button's own menu, not the edit's
  }
  return CallDefault(hwnd, msg, wp, lp);
}

LRESULT CALLBACK CardContentWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CardBookWindows& b = BookWindows();
  switch (msg) {
    case WM_CREATE: {
      const HINSTANCE inst = reinterpret_cast<CREATESTRUCTA*>(lp)->hInstance;
      b.area = hwnd;
      b.body = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 10,
                               10, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCardBodyId)), inst, nullptr);
      if (!b.body) return -1;
      SendMessageA(b.body, EM_LIMITTEXT, kCardTextLimit, 0);
      SendMessageA(b.body, WM_SETFONT, reinterpret_cast<WPARAM>(b.font), FALSE);
      b.bodyDefault = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(b.body, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CardWndProc)));
      return 0;
    }
    case WM_SIZE: {
      if (b.labelFits && LOWORD(lp) > 0) FitLabelColumn(hwnd);
      const RECT body = BodyRect(hwnd);
      if (body.right > body.left && body.bottom > body.top)
        MoveWindow(b.body, body.left, body.top, body.right - body.left, body.bottom - body.top, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
      SetFocus(b.body);
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lp) == b.body && HIWORD(wp) == EN_CHANGE) {
        // Typing in the card body: Undo hands it back to the edit's own undo, and the card is
        // stored after a pause in typing.
        RecordTypingUndo(OpenCardfile(), b.body);
        SetTimer(hwnd, kIdleCardCommitTimer, kIdleCardCommitPauseMs, nullptr);
      }
      return 0;
    case WM_TIMER:
      if (wp == kIdleCardCommitTimer) {
        KillTimer(hwnd, kIdleCardCommitTimer);
        RunIdleCardCommit(hwnd);
      }
      return 0;
    case WM_PAINT:
      PaintCard(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      if (g_dragging || OnDivider(hwnd, p.x)) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      if (OnDivider(hwnd, static_cast<short>(LOWORD(lp)))) {
        g_dragging = true;
        g_dragFrom = static_cast<short>(LOWORD(lp));
        SetCapture(hwnd);
      }
      return 0;
    case WM_RBUTTONDOWN:
      // The right button over the card opens the field names' font box.
      FontCommand(GetAncestor(hwnd, GA_ROOTOWNER), 912, false);
      return 0;
    case kFitLabelColumnMessage:
      if (b.labelFits && FitLabelColumn(hwnd)) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (g_dragging) {
        g_dragging = false;
        ReleaseCapture();
        RECT rc;
        GetClientRect(hwnd, &rc);
        const int x = static_cast<short>(LOWORD(lp));
        if (x != g_dragFrom) {  // a click that did not move leaves the column
          b.labelWidth = LabelWidthAfterRelease(x, rc.left, rc.right);
          b.labelFits = false;  // the user's width from now on
          SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void SetCardBodyContextMenu(std::function<void(HWND body, LPARAM clientPoint)> menu) { BodyContextMenu() = std::move(menu); }
void SetCardBodyLinkOpener(std::function<void(const std::string& word)> opener) { BodyLinkOpener() = std::move(opener); }

}  // namespace card
