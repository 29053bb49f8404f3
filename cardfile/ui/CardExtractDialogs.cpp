/*
 * Runs two modal dialogs that pick cards, by text or by a range of names, and puts the cards into
 * a new cardfile. Both commands first need the card on screen committed and the check for an
 * untitled cardfile passed. The dialogs leave their criterion in the open cardfile's searchText,
 * and MakeNewCardfile then starts the extraction with a query flag and a scope: 0 and the chosen
 * scope for text, 1 and the index lines for a range.
 */
#include "cardfile/ui/CardExtractDialogs.h"

#include <string>

#include "cardfile/CardDelete.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardsToNewCardfile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardListSelection.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 47;
inline constexpr int kText = 11, kNames = 440, kTexts = 441, kMarked = 451, kSelected = 452;
inline constexpr int kFrom = 111, kTo = 112;

std::function<void(HWND)> g_shownForTest;
int g_choice = kNames;  // the last "take" button, for the next run

std::string EditText(HWND dlg, int id) {
  // Larger than the limits of 25 and 11 characters the dialogs set on their edits, so their texts
  // are not cut.
  char buf[64] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

int Checked(HWND dlg) {
  for (int id : {kNames, kTexts, kMarked, kSelected})
    if (IsDlgButtonChecked(dlg, id) == BST_CHECKED) return id;
  return 0;
}

// Marked and selected cards can be taken without a text; names and card texts need one.
void UpdateOk(HWND dlg) {
  const int choice = Checked(dlg);
  EnableWindow(GetDlgItem(dlg, IDOK), choice == kMarked || choice == kSelected || !EditText(dlg, kText).empty());
}

// The scope is also the dialog's result, so it must be above 0 to be told from Cancel.
int ScopeOf(int id) {
  switch (id) {
    case kNames: return kScopeIndexLines;
    case kTexts: return kScopeCardText;
    case kMarked: return kScopeMarked;
    default: return kScopeSelected;
  }
}

bool CheckNoUntitled() {
  if (NoUntitledCardfile(TheCardfileSet())) return true;
  ShowMessageFromTable(kMsgNeedNoUntitled);
  return false;
}

// Returns what CardsToNewCardfile reports. The list selection supplies the rows and is cleared
// only after a success, so a failed run leaves it as it was.
int MakeNewCardfile(int queryFlag, int scope) {
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const int made = CardsToNewCardfile(TheCardfileSet(), OpenCardfile(), queryFlag, scope, CardSelection().Rows());
  SetCursor(old);
  if (made) {
    ClearListSelection();
    RefreshCardBook();
  }
  return made;
}

}  // namespace

void SetExtractDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK QueryTextDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      const bool marked = AnyCardMarked(OpenCardfile()), selected = !CardSelection().Empty();
      // The remembered choice may not be possible now, for want of marked or selected cards; names
      // are always available.
      if ((g_choice == kMarked && !marked) || (g_choice == kSelected && !selected)) g_choice = kNames;
      CheckRadioButton(dlg, kNames, kSelected, g_choice);
      EnableWindow(GetDlgItem(dlg, kMarked), marked);
      EnableWindow(GetDlgItem(dlg, kSelected), selected);
      SendDlgItemMessageA(dlg, kText, EM_LIMITTEXT, 25, 0);
      UpdateOk(dlg);
      SetFocus(GetDlgItem(dlg, kText));
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
      return FALSE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id == IDOK) {
        const int choice = Checked(dlg);
        std::string text = EditText(dlg, kText);
        OpenCardfileState& st = OpenCardfile();
        if (text.empty() && choice != kMarked && choice != kSelected) {
          MessageBeep(0);
          return TRUE;
        }
        // Refused for every choice: three blanks beep even with marked cards chosen, where an
        // empty text would pass.
        if (!text.empty() && text.find_first_not_of(' ') == std::string::npos) {
          MessageBeep(0);
          return TRUE;
        }
        // Written only once the input has passed, so Cancel or a beep keeps the earlier search
        // text and choice.
        st.searchText = text;
        g_choice = choice;
        EndDialog(dlg, ScopeOf(choice));
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        ShowCardHelp(505);
        return TRUE;
      }
      if (id == kText || (id >= kNames && id <= kSelected)) {
        UpdateOk(dlg);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK IndexExtract(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (int id : {kFrom, kTo}) SendDlgItemMessageA(dlg, id, EM_LIMITTEXT, 11, 0);
      SetFocus(GetDlgItem(dlg, kFrom));
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return FALSE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id == IDOK) {
        OpenCardfileState& st = OpenCardfile();
        std::string lower = EditText(dlg, kFrom), upper = EditText(dlg, kTo);
        if (lower.empty() || upper.empty()) {
          MessageBeep(0);
          return TRUE;
        }
        // Bounds typed the wrong way round are put in the cardfile's sort order: in ascending
        // order, M to C becomes C to M.
        if (CompareCardNames(lower, upper, st.sortDirection) > 0) std::swap(lower, upper);
        // Any answer but 6 goes back to the first edit with both bounds kept and the search text
        // unchanged.
        if (ConfirmRangeOutside(CheckRangeAgainstIndex(st, lower, upper)) != 6) {
          SetFocus(GetDlgItem(dlg, kFrom));
          return TRUE;
        }
        // Both bounds travel in one string with a tab between them, so C and M are passed on as C,
        // tab, M.
        st.searchText = lower + '\t' + upper;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        ShowCardHelp(508);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int TextSearchIntoNewCardfile(HWND owner) {
  if (!CommitCardOnScreen() || !CheckNoUntitled()) return 0;
  const INT_PTR scope = DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(6)), owner, QueryTextDlgProc, 0);
  if (scope <= 0) return 0;
  const int made = MakeNewCardfile(0, static_cast<int>(scope));
  // The focus returns to the card's text whether or not a cardfile was made.
  if (HWND body = CardBookBodyEdit()) SetFocus(body);
  return made;
}

int ExtractIntoNewCardfile(HWND owner) {
  if (!CheckNoUntitled() || !CommitCardOnScreen()) return 0;
  // Ending with IDOK means the bounds are already in searchText, where MakeNewCardfile's call
  // expects them.
  if (DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(47)), owner, IndexExtract, 0) != IDOK) return 0;
  return MakeNewCardfile(1, kScopeIndexLines);
}

}  // namespace card
