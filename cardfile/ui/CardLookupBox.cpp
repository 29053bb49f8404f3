// The card book's look-up box: typing jumps to the first card whose index line begins with the
// typed text; Enter lists the cards whose index line contains it (up to 20) and makes the first
// current, and each further Enter the next of them; Up, Down, Page Up, Page Down, Home and End
// move through the cards as in the card book.
#include <strings.h>

#include <algorithm>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "frame/shared/TextSearch.h"
#include "platform/win/Controls.h"

namespace card {

namespace {

std::string LookupText(HWND edit) {
  char text[kLookupTextChars * 4 + 1] = {};
  GetWindowTextA(edit, text, sizeof text);
  return text;
}

// Keeps the focus and the caret in the look-up box while the card changes.
void ShowCardFromLookup(HWND edit, int n) {
  if (n != OpenCardfile().currentCard && !GoToCard(n)) return;
  SetFocus(edit);
  const int end = GetWindowTextLengthA(edit);
  SendMessageA(edit, EM_SETSEL, end, end);
}

bool LookupTypeAhead(HWND edit) {
  OpenCardfileState& st = OpenCardfile();
  if (!CommitCurrentCard()) return false;
  if (!st.hasCards) {
    ShowMessageFromTable(kMsgLookupNoCards);
    return false;
  }
  st.searchText = LookupText(edit);
  SetFindState(st, 1, 0);
  const int b = FindCardByPrefix(st.index, st.searchText, st.sortDirection);
  if (b < 0 || b >= st.CardCount() || b == st.currentCard) return true;
  ShowCardFromLookup(edit, b);
  return true;
}

HWND LookupCombo() { return BookWindows().lookupCombo; }

// Enter: the cards whose index line holds the text (up to 20) fill the combo's list; the first
// becomes current and the others are a pick from the list away.
void LookupEnter(HWND edit) {
  OpenCardfileState& st = OpenCardfile();
  if (HWND combo = LookupCombo()) SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  if (!CommitCurrentCard()) return;
  if (!st.hasCards) {
    ShowMessageFromTable(kMsgLookupNoCards);
    return;
  }
  std::string text = LookupText(edit);
  const auto first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  st.searchText = text;
  SetFindState(st, 1, 0);
  LookupHitList& hits = BookWindows().lookupHits;
  hits.Collect(st.index, text);
  HWND combo = LookupCombo();
  if (combo) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int n : hits.hits) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(st.index[static_cast<std::size_t>(n)].line));
  }
  if (hits.hits.empty()) {
    MessageBeep(0);
    ShowMessageFromTable(kMsgLookupNotFound, "\"" + text + "\"");
    SetWindowTextA(edit, text.c_str());
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return;
  }
  if (combo) SendMessageA(combo, CB_SETCURSEL, 0, 0);
  ShowCardFromLookup(edit, hits.hits.front());
}

// The look-up box's navigation keys, with the steps they stand for given explicitly.
bool LookupNavigateKey(HWND edit, int key) {
  const OpenCardfileState& st = OpenCardfile();
  const int page = IndexRowsPerPage();
  int target;
  switch (key) {
    case VK_UP: target = st.currentCard - 1; break;
    case VK_DOWN: target = st.currentCard + 1; break;
    case VK_PRIOR: target = st.currentCard - page; break;
    case VK_NEXT: target = st.currentCard + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = st.CardCount() - 1; break;
    default: return false;
  }
  if (GetKeyState(VK_CONTROL) & 0x8000) return false;
  // With the list open the keys move through the list.
  if (HWND combo = LookupCombo(); combo && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return false;
  ShowCardFromLookup(edit, std::clamp(target, 0, st.CardCount() - 1));
  return true;
}

// The last selection that found no card: when the focus comes back to the look-up box from it
// unchanged (the message's own closing, the desktop giving the window its focus again), the box
// does not look it up again, which would show the message again and again.
struct UnfoundSelection {
  HWND from = nullptr;
  DWORD start = 0, end = 0;
  std::string text;
};
UnfoundSelection g_unfound;
bool g_tellingUnfound = false;  // the message about it is up

// The focus came to the look-up edit from `from`: text selected in a plain edit there (the card
// body, a dialog's field) looks the card up. False when nothing matched and the focus went back.
bool LookUpSelectionOf(HWND edit, HWND from) {
  if (g_tellingUnfound || !from || from == edit || !IsWindow(from)) return true;
  char cls[16] = {};
  GetClassNameA(from, cls, sizeof cls);
  if (strcasecmp(cls, "Edit") != 0) return true;
  DWORD a = 0, b = 0;
  SendMessageA(from, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  if (a >= b) return true;
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(from)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(from, text.data(), static_cast<int>(text.size()))));
  if (b > text.size()) return true;
  if (g_unfound.from == from && g_unfound.start == a && g_unfound.end == b && g_unfound.text == text) return true;
  const std::string words = LookupTextOfSelection(std::string_view(text).substr(a, b - a));
  const OpenCardfileState& st = OpenCardfile();
  for (int n = 0; n < st.CardCount(); ++n) {
    const char* line = st.index[static_cast<std::size_t>(n)].line;
    if (!ContainsAllWords(line, words.c_str())) continue;
    g_unfound = {};
    SetWindowTextA(edit, line);
    if (n != st.currentCard && CommitCurrentCard()) SelectCard(n);
    return true;
  }
  g_unfound = {from, a, b, text};
  // The focus goes back first: the message then hands it back there when it closes.
  SetFocus(from);
  g_tellingUnfound = true;
  ShowMessageFromTable(kMsgSearchTextNotFound, "\"" + words + "\"");
  g_tellingUnfound = false;
  return false;
}

}  // namespace

HWND SubclassQuickIndexCombo(HWND combo, HFONT font) {
  HWND edit = GetDlgItem(combo, kLookupEditId);
  if (!edit) return nullptr;
  SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageA(combo, CB_LIMITTEXT, 0, 0);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  BookWindows().lookupDefault =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuickIndexWndProc)));
  return edit;
}

bool SelectLookupHit() {
  const CardBookWindows& b = BookWindows();
  if (!b.lookupCombo) return true;
  const LRESULT sel = SendMessageA(b.lookupCombo, CB_GETCURSEL, 0, 0);
  if (sel < 0 || sel >= static_cast<LRESULT>(b.lookupHits.hits.size())) return true;
  const int n = b.lookupHits.hits[static_cast<std::size_t>(sel)];
  if (n < 0 || n >= OpenCardfile().CardCount()) return true;
  if (n == OpenCardfile().currentCard) return true;
  return GoToCard(n);
}

void DropLookupHit(int n) {
  CardBookWindows& b = BookWindows();
  const int entry = b.lookupHits.Drop(n);
  if (entry >= 0 && b.lookupCombo) SendMessageA(b.lookupCombo, CB_DELETESTRING, static_cast<WPARAM>(entry), 0);
}

void ShiftLookupHits(int n) { BookWindows().lookupHits.Shift(n); }

void RefindLookupHits() {
  CardBookWindows& b = BookWindows();
  if (b.lookupHits.hits.empty() || !b.lookupCombo) return;
  // The combo's entries name the cards: each is found again by its line.
  std::vector<std::string> lines;
  const int entries = static_cast<int>(SendMessageA(b.lookupCombo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < entries; ++i) {
    char line[kLookupTextChars * 4 + 64] = {};
    SendMessageA(b.lookupCombo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    lines.emplace_back(line);
  }
  const OpenCardfileState& st = OpenCardfile();
  const std::vector<int> gone = b.lookupHits.Refind(st.index, lines, st.sortDirection);
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) SendMessageA(b.lookupCombo, CB_DELETESTRING, static_cast<WPARAM>(*it), 0);
}

void ClearLookupHits() {
  CardBookWindows& b = BookWindows();
  b.lookupHits.hits.clear();
  if (!b.lookupCombo) return;
  // The list goes; the text typed stays.
  char text[kLookupTextChars * 4 + 1] = {};
  GetWindowTextA(b.lookupCombo, text, sizeof text);
  SendMessageA(b.lookupCombo, CB_RESETCONTENT, 0, 0);
  SetWindowTextA(b.lookupCombo, text);
}

LRESULT CALLBACK QuickIndexWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = BookWindows().lookupDefault;
  switch (msg) {
    case WM_SETFOCUS:
      if (!LookUpSelectionOf(hwnd, reinterpret_cast<HWND>(wp))) return 0;
      break;
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        LookupEnter(hwnd);
        return 0;
      }
      if (wp == VK_TAB) {
        CycleFocus(hwnd, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return 0;
      }
      if (LookupNavigateKey(hwnd, static_cast<int>(wp))) return 0;
      break;
    case WM_CHAR:
      if (wp == '\t' || wp == '\r' || wp == 27) return 0;
      if (wp == '\b') return CallWindowProcA(base, hwnd, msg, wp, lp);
      {
        const LRESULT r = CallWindowProcA(base, hwnd, msg, wp, lp);
        LookupTypeAhead(hwnd);
        return r;
      }
  }
  return CallWindowProcA(base, hwnd, msg, wp, lp);
}

}  // namespace card
