// The card book's look-up box: typing jumps to the first card whose index line begins with the
// typed text; Enter lists the cards whose index line contains it (up to 20) and makes the first
// current, and each further Enter the next of them; Up, Down, Page Up, Page Down, Home and End
// move through the cards as in the card book.
#include <algorithm>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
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

void LookupEnter(HWND edit) {
  OpenCardfileState& st = OpenCardfile();
  if (!CommitCurrentCard()) return;
  if (!st.hasCards) {
    ShowMessageFromTable(kMsgLookupNoCards);
    return;
  }
  std::string text = LookupText(edit);
  const auto first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  LookupHitList& hits = BookWindows().lookupHits;
  int& next = BookWindows().nextLookupHit;
  if (text != st.searchText || hits.hits.empty()) {
    st.searchText = text;
    SetFindState(st, 1, 0);
    hits.Collect(st.index, text);
    next = 0;
  }
  if (hits.hits.empty()) {
    MessageBeep(0);
    ShowMessageFromTable(kMsgLookupNotFound, "\"" + text + "\"");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return;
  }
  ShowCardFromLookup(edit, hits.hits[static_cast<std::size_t>(next)]);
  next = (next + 1) % static_cast<int>(hits.hits.size());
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
  ShowCardFromLookup(edit, std::clamp(target, 0, st.CardCount() - 1));
  return true;
}

}  // namespace

LRESULT CALLBACK QuickIndexWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = BookWindows().lookupDefault;
  switch (msg) {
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
