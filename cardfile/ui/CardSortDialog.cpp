/*
 * Lets the user pick the fields that make up the index line and the sort direction, by moving
 * names between an unused and a chosen list. The order of the chosen list becomes the order of the
 * definition. The dialog has two uses: RunSortDialog applies the result to the open cardfile,
 * while RunSortDialogForNames points g_pair at the caller's names and definition, and the new
 * definition goes back there. In both, the direction goes to the open cardfile.
 */
#include "cardfile/ui/CardSortDialog.h"

#include <string>
#include <vector>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSortChoice.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardDialogHelpers.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 38;
inline constexpr int kUnused = 12, kChosen = 312, kAdd = 308, kRemove = 310, kUp = 463, kDown = 464;
inline constexpr int kAscending = 157, kDescending = 158;

std::function<void(HWND)> g_shownForTest;

// Set while the field definition dialog has the sort dialog edit its working definition.
struct NamesPair {
  const std::vector<std::string>* names = nullptr;
  std::string* definition = nullptr;
};
// Borrowed pointers, both set or both null. They are valid only while RunSortDialogForNames is
// running its dialog and are cleared right after.
NamesPair g_pair;

std::string CurrentDefinition() { return g_pair.definition ? *g_pair.definition : OpenCardfile().IndexDefinition(); }

// Keeps the list order, which matters because it becomes the order of the sort fields. LB_GETTEXT
// takes no buffer size, so an entry must stay below 300 bytes.
std::vector<std::string> Items(HWND dlg, int id) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[300] = {};
    SendDlgItemMessageA(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

void UpdateButtons(HWND dlg) {
  const auto chosen = static_cast<int>(SendDlgItemMessageA(dlg, kChosen, LB_GETCOUNT, 0, 0));
  const bool selected = SendDlgItemMessageA(dlg, kChosen, LB_GETCURSEL, 0, 0) >= 0;
  // Up and Down need at least two chosen names, but they stay enabled at the ends of the list.
  EnableWindow(GetDlgItem(dlg, kRemove), chosen > 0 && selected);
  EnableWindow(GetDlgItem(dlg, kUp), chosen > 1 && selected);
  EnableWindow(GetDlgItem(dlg, kDown), chosen > 1 && selected);
  EnableWindow(GetDlgItem(dlg, kAdd), SendDlgItemMessageA(dlg, kUnused, LB_GETCOUNT, 0, 0) > 0);
  // OK once the definition or the direction would change.
  const OpenCardfileState& st = OpenCardfile();
  // Builds the definition from both lists as OK does, though without the reading fields, to see
  // whether anything would change.
  const std::string definition = BuildSortDefinition(Items(dlg, kChosen), Items(dlg, kUnused));
  const std::uint8_t direction = IsDlgButtonChecked(dlg, kDescending) ? kSortDescending : kSortAscending;
  const std::string current = CurrentDefinition();
  // Case does not count as a change. When the plain comparison fails, a second one is made against
  // a tidied copy of the stored text.
  bool same = CompareNoCase(definition, current) == 0;
  if (!same) {
    // The stored definition may have blanks after its commas.
    std::string bare;
    // Drops blanks that follow a comma, then trailing commas and blanks, so "Last, First, "
    // becomes "Last,First". Blanks inside a name stay.
    for (char c : current)
      if (!(c == ' ' && !bare.empty() && bare.back() == ',')) bare += c;
    while (!bare.empty() && (bare.back() == ',' || bare.back() == ' ')) bare.pop_back();
    same = CompareNoCase(definition, bare) == 0;
  }
  // A new direction alone is enough to enable OK.
  EnableWindow(GetDlgItem(dlg, IDOK), !same || direction != st.sortDirection);
}

// Moves the selected name of `from` to `to`; into a full index line it takes the selected
// name's place, which goes back.
void MoveBetween(HWND dlg, int from, int to) {
  const auto at = static_cast<int>(SendDlgItemMessageA(dlg, from, LB_GETCURSEL, 0, 0));
  if (at < 0) {
    MessageBeep(0);
    return;
  }
  char name[300] = {};
  SendDlgItemMessageA(dlg, from, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageA(dlg, from, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const auto left = static_cast<int>(SendDlgItemMessageA(dlg, from, LB_GETCOUNT, 0, 0));
  // Selects the entry that moved up into the gap, or the new last one when the end of the list was
  // taken.
  if (left > 0) SendDlgItemMessageA(dlg, from, LB_SETCURSEL, static_cast<WPARAM>(at < left ? at : left - 1), 0);
  const auto target = static_cast<int>(SendDlgItemMessageA(dlg, to, LB_GETCURSEL, 0, 0));
  // With A, B and C chosen and B selected, adding D gives A, D, C, and B returns to the unused
  // list. Keeping the position matters because it is the sort rank.
  if (to == kChosen && SendDlgItemMessageA(dlg, to, LB_GETCOUNT, 0, 0) >= 3 && target >= 0) {
    char old[300] = {};
    SendDlgItemMessageA(dlg, to, LB_GETTEXT, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(old));
    SendDlgItemMessageA(dlg, to, LB_DELETESTRING, static_cast<WPARAM>(target), 0);
    SendDlgItemMessageA(dlg, to, LB_INSERTSTRING, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(name));
    SendDlgItemMessageA(dlg, to, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    const auto back = SendDlgItemMessageA(dlg, from, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(old));
    SendDlgItemMessageA(dlg, from, LB_SETCURSEL, static_cast<WPARAM>(back), 0);
  } else {
    const auto added = SendDlgItemMessageA(dlg, to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessageA(dlg, to, LB_SETCURSEL, static_cast<WPARAM>(added), 0);
  }
  // Selections set by message send no LBN_SELCHANGE, so the buttons have to be updated here.
  UpdateButtons(dlg);
}

void FillLists(HWND dlg) {
  const OpenCardfileState& st = OpenCardfile();
  std::string names;
  ReadFieldNames(st, names);
  std::vector<std::string> chosen;
  const std::string definition = CurrentDefinition();
  std::size_t pos = 0;
  // Splits the definition at its commas. For "Last, First" the first comma is at 4 and yields
  // "Last"; the next round skips the blank at 5, runs to the end at 11 and yields "First"; pos
  // becomes 12 and the loop ends.
  while (pos < definition.size()) {
    while (pos < definition.size() && definition[pos] == ' ') ++pos;
    std::size_t comma = definition.find(',', pos);
    if (comma == std::string::npos) comma = definition.size();
    std::string name(CutAtColon(std::string_view(definition).substr(pos, comma - pos)));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Empty pieces, as between two commas in a row, are skipped, and long names are cut to 47
    // bytes.
    if (!name.empty()) chosen.push_back(name.substr(0, 47));
    pos = comma + 1;
  }
  std::vector<std::string> all;
  // While the field definition is being edited its names come from the caller, as the open
  // cardfile does not have them yet.
  if (g_pair.names) {
    for (const auto& n : *g_pair.names) all.emplace_back(CutAtColon(std::string_view(n)));
  } else {
    for (int i = 0; i < st.fieldCount; ++i) all.emplace_back(CutAtColon(GetTextLine(names, i)));
  }
  for (const auto& name : all) {
    // The first empty name ends the field list.
    if (name.empty()) break;
    bool used = false;
    // The comparison ignores case, so a field spelled differently in the definition is not offered
    // twice.
    for (const auto& c : chosen) used = used || CompareNoCase(c, name) == 0;
    if (!used) SendDlgItemMessageA(dlg, kUnused, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  // Added in definition order, including names that match no field of the list.
  for (const auto& c : chosen) SendDlgItemMessageA(dlg, kChosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.c_str()));
  SendDlgItemMessageA(dlg, kUnused, LB_SETCURSEL, 0, 0);
}

}  // namespace

void SetSortDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK SortCardfileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Set before UpdateButtons, which reads the direction from these buttons to decide on OK.
      CheckRadioButton(dlg, kAscending, kDescending,
                       OpenCardfile().sortDirection == kSortDescending ? kDescending : kAscending);
      FillLists(dlg);
      UpdateButtons(dlg);
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return TRUE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      switch (id) {
        case kAdd: MoveBetween(dlg, kUnused, kChosen); return TRUE;
        case kRemove: MoveBetween(dlg, kChosen, kUnused); return TRUE;
        case kUp:
        case kDown:
          MoveListBoxItem(dlg, kChosen, id == kUp);
          UpdateButtons(dlg);
          return TRUE;
        case kUnused:
          if (code == LBN_DBLCLK) MoveBetween(dlg, kUnused, kChosen);
          return TRUE;
        case kChosen:
          if (code == LBN_DBLCLK) MoveBetween(dlg, kChosen, kUnused);
          else UpdateButtons(dlg);
          return TRUE;
        case kAscending:
        case kDescending:
          UpdateButtons(dlg);
          return TRUE;
        case IDOK: {
          // The Japanese edition sorts a name field by its reading field when the cardfile has one.
          std::string names;
          const bool readings = IsJapaneseEdition() && ReadFieldNames(OpenCardfile(), names);
          // Without readings a null pointer is passed, and the definition is built from the chosen
          // names as they are.
          const std::string definition = BuildSortDefinition(Items(dlg, kChosen), Items(dlg, kUnused),
                                                             readings ? &names : nullptr, OpenCardfile().fieldCount);
          const std::uint8_t direction = IsDlgButtonChecked(dlg, kDescending) ? kSortDescending : kSortAscending;
          if (g_pair.definition) {
            // The cardfile keeps its own definition here and takes only the direction; the edited
            // definition goes to the caller below.
            ApplySortChoice(OpenCardfile(), OpenCardfile().IndexDefinition(), direction);
            // Compared before the overwrite, or the result would always be unchanged. A new
            // direction alone therefore ends the dialog with 0.
            const bool changed = CompareNoCase(definition, *g_pair.definition) != 0;
            *g_pair.definition = definition;
            EndDialog(dlg, changed ? 1 : 0);
            return TRUE;
          }
          EndDialog(dlg, ApplySortChoice(OpenCardfile(), definition, direction));
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
        case kHelpButton:
          ShowCardHelp(412);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

bool RunSortDialogForNames(HWND owner, const std::vector<std::string>& names, std::string& definition) {
  // Both arguments must outlive the modal dialog, which works on them directly.
  g_pair = {&names, &definition};
  const INT_PTR changed = DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1038)), owner, SortCardfileDlgProc, 0);
  g_pair = {};
  // True only when OK left a definition that differs in more than case; Cancel and a dialog that
  // could not be created give false.
  return changed == 1;
}

// Commits the card on screen first and returns 0 only when that fails. After Cancel the book is
// still refreshed and the result is 1, so 1 does not prove that a sort took place.
int RunSortDialog(HWND owner) {
  if (!CommitCardOnScreen()) return 0;
  DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1038)), owner, SortCardfileDlgProc, 0);
  RefreshCardBook();
  return 1;
}

}  // namespace card
