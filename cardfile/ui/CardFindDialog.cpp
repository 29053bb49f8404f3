/*
 * Finds cards by name, by text or among the marked cards, and repeats the last search in either
 * direction. The dialog leaves the text in searchText and returns the mode; FindCardCommand
 * records both for the cardfile and runs the first search forward. FindNextCard relies on that
 * record: find state 1 repeats this search, 2 continues a query, and another state means nothing
 * to repeat. Each command commits the current card before it searches.
 */
#include "cardfile/ui/CardFindDialog.h"

#include <algorithm>
#include <string>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardFind.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardQueryDialog.h"
#include "cardfile/ui/CardToolbar.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace card {

namespace {

constexpr int kDialogFind = RID_DIALOG(1045);
constexpr UINT kSettingKeyFindScope = RID_STRING(385);

int StoredScopeButton() {
  const int id = IntlReadIntSetting(CardResources(), kSettingSectionCardfile, kSettingKeyFindScope, kFindNamesButton);
  // A missing or unknown setting falls back to names.
  return id == kFindTextsButton || id == kFindMarkedButton ? id : kFindNamesButton;
}

// The selection of the focused edit, line breaks as blanks; empty without one.
std::string FocusSelection(HWND focus) {
  if (!focus) return {};
  DWORD start = 0, end = 0;
  SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end <= start) return {};
  // One more byte for the closing null; the resize below then cuts the string to what was really
  // copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(focus)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(focus, text.data(), static_cast<int>(text.size()))));
  // Keeps substr from throwing when the reported selection starts beyond the text received.
  if (start >= text.size()) return {};
  std::string sel = text.substr(start, std::min<std::size_t>(end - start, kFindTextChars));
  // Each character is replaced singly, so a CR LF pair becomes two blanks and the length stays the
  // same.
  std::replace(sel.begin(), sel.end(), '\r', ' ');
  std::replace(sel.begin(), sel.end(), '\n', ' ');
  return sel;
}

int CheckedScope(HWND dialog) {
  for (int id : {kFindTextsButton, kFindMarkedButton})
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  return kFindNamesButton;
}

std::string EditText(HWND dialog) {
  char text[kFindTextChars + 2] = {};
  GetDlgItemTextA(dialog, kFindTextEdit, text, sizeof text);
  return text;
}

void UpdateOk(HWND dialog) {
  const bool marked = CheckedScope(dialog) == kFindMarkedButton;
  EnableWindow(GetDlgItem(dialog, IDOK), marked || !EditText(dialog).empty());
}

INT_PTR CALLBACK FindCardDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const OpenCardfileState& st = OpenCardfile();
      const bool marks = AnyCardMarked(st);
      int scope = StoredScopeButton();
      // Only this run falls back to names; the stored setting is rewritten on OK.
      if (scope == kFindMarkedButton && !marks) scope = kFindNamesButton;
      CheckRadioButton(dialog, kFindNamesButton, kFindMarkedButton, scope);
      EnableWindow(GetDlgItem(dialog, kFindMarkedButton), marks);
      SendDlgItemMessageA(dialog, kFindTextEdit, EM_LIMITTEXT, kFindTextChars, 0);
      std::string prefill = FocusSelection(reinterpret_cast<HWND>(lp));
      // Without a selection the previous search text is offered, cut to the edit's limit.
      if (prefill.empty()) prefill = st.previousSearchText.substr(0, kFindTextChars);
      SetDlgItemTextA(dialog, kFindTextEdit, prefill.c_str());
      SendDlgItemMessageA(dialog, kFindTextEdit, EM_SETSEL, 0, -1);
      UpdateOk(dialog);
      SetFocus(GetDlgItem(dialog, kFindTextEdit));
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if ((id == kFindTextEdit && HIWORD(wp) == EN_CHANGE) || id == kFindNamesButton || id == kFindTextsButton ||
          id == kFindMarkedButton) {
        UpdateOk(dialog);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id != IDOK) break;
      const int scope = CheckedScope(dialog);
      std::string text = EditText(dialog);
      OpenCardfileState& st = OpenCardfile();
      if (text.empty()) {
        if (scope != kFindMarkedButton) {
          MessageBeep(0);
          return TRUE;
        }
        // An empty text with the marked scope means stepping through all marked cards, and
        // SearchOnce tells that case by the empty searchText.
        st.searchText.clear();
      } else {
        // Tested while the quotes are still on, so blanks between quotes pass and can be searched
        // for.
        if (text.find_first_not_of(' ') == std::string::npos) {
          MessageBeep(0);  // blanks alone find nothing worth showing
          return TRUE;
        }
        // "text" in double quotes: the quotes only mark where blanks begin and end.
        if (text.size() > 1 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        // Quotes come off only as a pair: "ab " in quotes searches for ab and a blank, while a
        // lone quote is searched for as it is.
        st.searchText = text;
      }
      IntlWriteIntSetting(CardResources(), kSettingSectionCardfile, kSettingKeyFindScope, scope);
      // The button becomes a find mode, which must not be 0, since FindCardCommand takes 0 as
      // Cancel.
      EndDialog(dialog, scope == kFindTextsButton ? kFindCardTexts : scope == kFindMarkedButton ? kFindMarked : kFindIndexLines);
      return TRUE;
    }
  }
  return FALSE;
}

void FocusBody() {
  if (HWND body = CardBookBodyEdit()) SetFocus(body);
}

// One search of the find mode; true when a card was found.
bool SearchOnce(int mode, bool forward) {
  OpenCardfileState& st = OpenCardfile();
  // These searches pick whole cards, so the text and selection in the body edit play no part.
  if (mode == kFindIndexLines || (mode == kFindMarked && st.searchText.empty())) {
    const int found = FindCardByIndexText(st, mode, forward);
    if (found >= 0) SelectCard(found);
    return found >= 0;
  }
  if (mode != kFindCardTexts && mode != kFindMarked) return false;
  HWND body = CardBookBodyEdit();
  std::string text;
  DWORD start = 0, end = 0;
  if (body) {
    text.resize(static_cast<std::size_t>(GetWindowTextLengthA(body)) + 1);
    text.resize(static_cast<std::size_t>(GetWindowTextA(body, text.data(), static_cast<int>(text.size()))));
    // The selection tells FindCardText where the last hit lies in the shown card, so that a
    // repeated search can go on from there.
    SendMessageA(body, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  }
  const CardTextHit hit = FindCardText(st, text, start, end, mode, forward);
  if (hit.card < 0) return false;
  // A hit in the card already shown needs no change of card, only a new selection.
  if (hit.card != st.currentCard && !GoToCard(hit.card)) {
    ShowMessageFromTable(kMsgOutOfMemory);
    return false;
  }
  if (body) {
    // Must follow GoToCard, because the position counts in the text of the card that was found.
    SendMessageA(body, EM_SETSEL, hit.position, hit.position + hit.length);
    SendMessageA(body, EM_SCROLLCARET, 0, 0);
  }
  RedrawCurrentCard();
  return true;
}

}  // namespace

int RunFindCardDialog(HWND owner) {
  // The focus window is taken here, before the dialog exists and moves the focus to its own edit;
  // FocusSelection reads the prefill from it.
  return static_cast<int>(DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(kDialogFind), owner, FindCardDlgProc,
                                          reinterpret_cast<LPARAM>(GetFocus())));
}

int FindCardCommand(HWND owner) {
  if (!CommitCurrentCard()) return 0;
  // A text search without a hit opens the dialog again for another try. Searches by name, or by
  // marks without a text, return at once with or without a hit.
  for (;;) {
    const int mode = RunFindCardDialog(owner);
    if (mode == 0) {
      FocusBody();
      return 0;
    }
    OpenCardfileState& st = OpenCardfile();
    // State 1 lets FindNextCard repeat this search, even when the first try finds nothing.
    SetFindState(st, 1, mode);
    st.findMode = mode;
    const bool found = SearchOnce(mode, true);
    UpdateFindButtons();
    FocusBody();
    if (found || mode == kFindIndexLines || (mode == kFindMarked && st.searchText.empty())) return found;
  }
}

int FindNextCard(bool forward) {
  if (!CommitCurrentCard()) return 0;
  OpenCardfileState& st = OpenCardfile();
  if (st.findState == 2) {
    // The query's find: the query goes on, unless the search was by names or marks.
    const bool found = st.findMode != kFindIndexLines && st.findMode != kFindMarked && FindNextQueryCard(false, forward);
    UpdateFindButtons();
    FocusBody();
    return found;
  }
  if (st.findState != 1) {
    MessageBeep(0);  // no Find ran in this cardfile
    return 0;
  }
  // Uses the mode and searchText left by the last Find, so no dialog is needed.
  const bool found = SearchOnce(st.findMode, forward);
  UpdateFindButtons();
  FocusBody();
  return found;
}

}  // namespace card
