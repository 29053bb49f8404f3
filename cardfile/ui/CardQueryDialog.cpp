/*
 * Edits one shared query of up to four conditions in a modal dialog, then uses it either to step
 * through the matching cards or to copy them into a new cardfile. Both commands open the dialog
 * first. OK turns the controls into a query and stores it in TheCardQuery(), so the dialog itself
 * returns no more than IDOK or 0. FindNextQueryCard can then go on from card to card without the
 * dialog, and when nothing matches it asks the owner window to run the query command again.
 */
#include "cardfile/ui/CardQueryDialog.h"

#include <array>
#include <cstring>
#include <string>

#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardFind.h"
#include "cardfile/CardQuery.h"
#include "cardfile/CardQueryFind.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardsToNewCardfile.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardToolbar.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 41;
// Operator list entry k stands for this code.
constexpr std::array<int, 8> kEntryCodes = {6, 5, 1, 2, 3, 4, 7, 8};
// Row 0 is the condition that must be filled in; rows 1 to 3 each count only while their check box
// is set.
constexpr int kRows = 4;

std::function<void(HWND)> g_shownForTest;
// Set by RunQueryDialog before the dialog exists; it picks the caption and changes nothing else in
// the dialog.
int g_mode = kQueryModeFind;

// Each row owns a block of control ids: row 0 has 100 to 103, row 2 has 300 to 303.
int FieldId(int row) { return (row + 1) * 100; }
int OperatorId(int row) { return FieldId(row) + 1; }
int ValueId(int row) { return FieldId(row) + 2; }
int ExtraId(int row) { return FieldId(row) + 3; }
// Row counts from 0 here, so CheckId(1) is 199. Row 0 has no check box, and callers start at 1 or
// test for it.
int CheckId(int row) { return FieldId(row) - 1; }  // rows 2-4: 199, 299, 399

// A negative index, which a combo box gives when nothing is selected, yields an empty string.
// CB_GETLBTEXT takes no buffer size, so entries must stay below 128 bytes; FillFieldList cuts
// field names to 80 for its part.
std::string ItemText(HWND dlg, int id, LRESULT index) {
  char buf[128] = {};
  if (index >= 0) SendDlgItemMessageA(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
  return buf;
}

std::string WindowText(HWND dlg, int id) {
  char buf[128] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// The all-fields entry first, then the names proper of the open cardfile.
void FillFieldList(HWND dlg, int id) {
  SendDlgItemMessageA(dlg, id, CB_RESETCONTENT, 0, 0);
  const std::string all = CardString(kStrAllFields);
  SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(all.c_str()));
  std::string names;
  // When the names cannot be read the list still offers the all-fields entry, so the row stays
  // usable.
  if (!ReadFieldNames(OpenCardfile(), names)) return;
  for (int i = 0; i < OpenCardfile().fieldCount; ++i) {
    std::string name(GetTextLine(names, i).substr(0, 80));
    name = std::string(CutAtColon(std::string_view(name)));
    // The first empty name ends the list, even when fieldCount is larger.
    if (name.empty()) break;
    SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

// Two entries for the all-fields entry, else all eight; the previous entry stays when it can.
void FillOperatorList(HWND dlg, int row) {
  const int id = OperatorId(row);
  // Read before the reset, because CB_RESETCONTENT also drops the selection.
  const auto previous = static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0));
  SendDlgItemMessageA(dlg, id, CB_RESETCONTENT, 0, 0);
  // Entry 0 is the all-fields entry and -1 means no selection; both get the short list.
  const bool all = SendDlgItemMessageA(dlg, FieldId(row), CB_GETCURSEL, 0, 0) <= 0;
  const int n = all ? 2 : 8;
  for (int k = 0; k < n; ++k) {
    // The string numbers 1037 to 1044 run parallel to kEntryCodes, so the two must keep the same
    // order.
    const std::string text = CardString(1037 + k);
    SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Going from a named field to all fields with entry 5 selected falls back to entry 0, while
  // entry 1 would stay.
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, previous >= 0 && previous < n ? previous : 0, 0);
}

void EnableRow(HWND dlg, int row, bool on) {
  for (int id : {FieldId(row), OperatorId(row), ValueId(row), ExtraId(row)})
    if (HWND w = GetDlgItem(dlg, id)) EnableWindow(w, on);
}

// Works out every dependent control from the current texts and check marks, so it has to run after
// each change to either. The check boxes are enabled first because the loop below asks whether
// they are enabled.
void UpdateQueryButtons(HWND dlg) {
  const bool first = !WindowText(dlg, ValueId(0)).empty();
  EnableWindow(GetDlgItem(dlg, 199), first);
  EnableWindow(GetDlgItem(dlg, 299), first);
  // The fourth condition needs the third one to be both checked and filled in.
  EnableWindow(GetDlgItem(dlg, 399), first && Checked(dlg, 299) && !WindowText(dlg, ValueId(2)).empty());
  // OK needs a first value and a value in each row whose box is checked and enabled.
  bool ok = first;
  for (int row = 1; row < kRows; ++row)
    if (Checked(dlg, CheckId(row)) && IsWindowEnabled(GetDlgItem(dlg, CheckId(row))) &&
        WindowText(dlg, ValueId(row)).empty())
      ok = false;
  EnableWindow(GetDlgItem(dlg, IDOK), ok);
  EnableWindow(GetDlgItem(dlg, 410), Checked(dlg, 299));
}

// Sets the check marks itself. A click on 299 or 399 never leaves the fourth condition on without
// the third: clearing 299 clears 399 too, and 399 stays off while 299 is off.
void ToggleQueryRow(HWND dlg, int id) {
  if (id == 299 && Checked(dlg, 299) && Checked(dlg, 399)) {
    CheckDlgButton(dlg, 299, BST_UNCHECKED);
    CheckDlgButton(dlg, 399, BST_UNCHECKED);
  } else if (id == 399 && !Checked(dlg, 299)) {
    CheckDlgButton(dlg, 399, BST_UNCHECKED);
  } else {
    CheckDlgButton(dlg, id, Checked(dlg, id) ? BST_UNCHECKED : BST_CHECKED);
  }
  for (int row = 1; row < kRows; ++row) EnableRow(dlg, row, Checked(dlg, CheckId(row)));
  UpdateQueryButtons(dlg);
}

void ShowQueryInDialog(HWND dlg) {
  const CardQuery& q = TheCardQuery();
  for (int row = 0; row < kRows; ++row) {
    const QueryCondition& c = q.conditions[row];
    // The first condition counts as used as soon as it has a token, whatever its flag says; the
    // others need both.
    const bool used = (row == 0 || q.used[row]) && c.token[0] != '\0';
    if (row > 0) CheckDlgButton(dlg, CheckId(row), q.used[row] && c.token[0] ? BST_CHECKED : BST_UNCHECKED);
    LRESULT field = 0;
    if (used) {
      field = SendDlgItemMessageA(dlg, FieldId(row), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(c.fieldName));
      // A stored field name that the open cardfile does not have falls back to the all-fields
      // entry.
      if (field < 0) field = 0;
    }
    SendDlgItemMessageA(dlg, FieldId(row), CB_SETCURSEL, static_cast<WPARAM>(field), 0);
    // The field must be selected by now, since its selection decides whether two or eight
    // operators are listed; the operator can be selected only after that.
    FillOperatorList(dlg, row);
    int entry = 0;
    if (used)
      for (int k = 0; k < 8; ++k)
        if (kEntryCodes[k] == QueryCodeOfToken(c.token)) entry = k;
    SendDlgItemMessageA(dlg, OperatorId(row), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    std::string value = used ? std::string(c.value) : std::string();
    // The marker for a blank value is not shown as text; the box is left empty instead.
    if (CompareNoCase(value, CardString(kStrBlankMarker)) == 0) value.clear();
    SetDlgItemTextA(dlg, ValueId(row), value.c_str());
    if (row > 0) EnableRow(dlg, row, Checked(dlg, CheckId(row)));
  }
}

bool ReadQueryRow(HWND dlg, int row, const std::string& names, QueryCondition& out) {
  const LRESULT field = SendDlgItemMessageA(dlg, FieldId(row), CB_GETCURSEL, 0, 0);
  const LRESULT op = SendDlgItemMessageA(dlg, OperatorId(row), CB_GETCURSEL, 0, 0);
  // The limit on op also guards the lookup in kEntryCodes, where entry 2, for example, gives code
  // 1.
  if (field < 0 || op < 0 || op >= 8) return false;
  const std::string token = QueryTokenOfCode(kEntryCodes[static_cast<std::size_t>(op)]);
  return MakeQueryCondition(names, OpenCardfile().fieldCount, ItemText(dlg, FieldId(row), field), token,
                            WindowText(dlg, ValueId(row)), out) != 0;
}

bool StoreQueryFromDialog(HWND dlg) {
  std::string names;
  if (!ReadFieldNames(OpenCardfile(), names)) {
    ShowMessageFromTable(kMsgOutOfMemory);
    return false;
  }
  // Built in a local query, so a row that fails to read leaves the shared query as it was and the
  // dialog open.
  CardQuery q;
  for (auto& c : q.conditions) c.fieldIndex = -1;
  q.used = {true, false, false, false};
  if (!ReadQueryRow(dlg, 0, names, q.conditions[0])) return false;
  if (Checked(dlg, 199)) {
    if (!ReadQueryRow(dlg, 1, names, q.conditions[1])) return false;
    q.used[1] = true;
  }
  const bool third = Checked(dlg, 299), fourth = Checked(dlg, 399);
  // The third and fourth conditions form the second group, which is off only when neither is
  // checked.
  q.secondGroupOff = !third && !fourth;
  if (third) {
    if (!ReadQueryRow(dlg, 2, names, q.conditions[2])) return false;
    q.used[2] = true;
  }
  if (fourth) {
    if (!ReadQueryRow(dlg, 3, names, q.conditions[3])) return false;
    q.used[3] = true;
  }
  TheCardQuery() = q;
  return true;
}

}  // namespace

void SetQueryDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK QueryDlg(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      const std::string caption = CardString(g_mode == kQueryModeNewCardfile ? 449 : 448);
      SetWindowTextA(dlg, caption.c_str());
      for (int row = 0; row < kRows; ++row) {
        SendDlgItemMessageA(dlg, ValueId(row), EM_LIMITTEXT, 47, 0);
        FillFieldList(dlg, FieldId(row));
      }
      // Comes after the lists are filled, because it looks up the stored field names in them, and
      // before the buttons, which depend on the texts it sets.
      ShowQueryInDialog(dlg);
      UpdateQueryButtons(dlg);
      SetFocus(GetDlgItem(dlg, ValueId(0)));
      // Posted, so the hook runs from the dialog's message loop once WM_INITDIALOG is over.
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      // FALSE keeps the focus set above; TRUE would let Windows give it to the default control.
      return FALSE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      if (id == IDOK) {
        if (StoreQueryFromDialog(dlg)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (id == 199 || id == 299 || id == 399) {
        ToggleQueryRow(dlg, id);
        return TRUE;
      }
      for (int row = 0; row < kRows; ++row) {
        // A new field can change the number of operators on offer, so the list is rebuilt at once.
        if (id == FieldId(row) && code == CBN_SELCHANGE) FillOperatorList(dlg, row);
        if (id == ValueId(row) && code == EN_CHANGE) UpdateQueryButtons(dlg);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

INT_PTR RunQueryDialog(HWND owner, int mode) {
  g_mode = mode;
  return DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(41)), owner, QueryDlg, 0);
}

// Returns 0 without opening the dialog when an untitled cardfile exists or the card on screen
// cannot be committed. The commit comes before the query so that pending edits are in the cardfile
// when cards are copied.
int QueryIntoNewCardfile(HWND owner) {
  if (!NoUntitledCardfile(TheCardfileSet())) {
    ShowMessageFromTable(kMsgNeedNoUntitled);
    return 0;
  }
  if (!CommitCardOnScreen()) return 0;
  if (RunQueryDialog(owner, kQueryModeNewCardfile) != IDOK) return 0;
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const int made = CardsToNewCardfile(TheCardfileSet(), OpenCardfile(), 1, kScopeCardText);
  SetCursor(old);
  if (made) RefreshCardBook();
  return made;
}

namespace {
// Stays null until FindCardByQuery has stored a query; while it is null, a search without a match
// does not reopen the dialog.
HWND g_queryOwner = nullptr;  // where the query dialog is asked for again
inline constexpr unsigned kStrQueryTarget = RID_STRING(1325);
}  // namespace

int FindNextQueryCard(bool currentFirst, bool forward) {
  OpenCardfileState& st = OpenCardfile();
  std::string onScreen;
  if (HWND body = CardBookBodyEdit()) {
    // The extra byte is for the terminator GetWindowTextA writes. A text of 5 bytes gets a buffer
    // of 6, and the next resize cuts it back to the 5 copied.
    onScreen.resize(static_cast<std::size_t>(GetWindowTextLengthA(body)) + 1);
    onScreen.resize(static_cast<std::size_t>(GetWindowTextA(body, onScreen.data(), static_cast<int>(onScreen.size()))));
  }
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const int found = FindQueryCard(st, onScreen, currentFirst, forward);
  SetCursor(old);
  if (found == kQueryDeclined) return 0;
  if (found == kQueryNoMatch) {
    std::string what = CardString(kStrQueryTarget);
    what.resize(FitCharacters(what, 40));
    ShowMessageFromTable(kMsgSearchTextNotFound, what);
    SetFindState(st, 0, 0);
    UpdateFindButtons();
    RefreshCardBook();
    // Posted rather than sent, so this search returns before the dialog opens again and repeated
    // misses do not nest.
    if (g_queryOwner) PostMessageA(g_queryOwner, WM_COMMAND, 502, 0);
    return 0;
  }
  // A match on the current card needs no move, only the redraw below.
  if (found != st.currentCard && !GoToCard(found)) {
    ShowMessageFromTable(kMsgOutOfMemory);
    return 0;
  }
  RedrawCurrentCard();
  return 1;
}

int FindCardByQuery(HWND owner) {
  if (RunQueryDialog(owner, kQueryModeFind) != IDOK) return 0;
  // Set before the search, so that even the first miss can bring the dialog back.
  g_queryOwner = owner;
  OpenCardfileState& st = OpenCardfile();
  st.findMode = kFindCardTexts;
  const int found = FindNextQueryCard(true, true);
  if (found) {
    // The find state is switched to the query only after a match; a miss has already reset it in
    // FindNextQueryCard.
    SetFindState(st, 2, kFindCardTexts);
    UpdateFindButtons();
  }
  if (HWND body = CardBookBodyEdit()) SetFocus(body);
  return found;
}

}  // namespace card
