/*
 * Runs the dialog that adds, changes and deletes named sets of four margins. It works directly on
 * the shared sets, so each button takes effect at once and there is nothing to undo on closing.
 * The selected number indexes both the entries and the combo box, so the two must keep the same
 * order and be changed together. Adding and changing put the name into the combo box first, then
 * StoreMarginSetEntry copies that name and the number fields into the selected entry.
 */
#include "print/planner/MarginSetDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/ResourceIds.h"
#include "print/PrintJob.h"
#include "print/planner/MarginSets.h"
#include "print/planner/PlannerDialogFields.h"

namespace print::planner {

namespace {

enum : int { kNames = 2222, kAdd = 2223, kDelete = 2224, kChange = 2225, kHelp = 3333 };
// The value arrays in the functions below follow this order, and the first two fields count as
// horizontal.
constexpr int kFields[4] = {1115, 1117, 1119, 1121};  // left, right, top, bottom

std::string NameField(HWND dialog) {
  char text[64] = {};
  GetDlgItemTextA(dialog, kNames, text, sizeof text);
  return TrimMarginSetName(text);
}

// The size check comes first because std::equal reads as many characters from b as a has. The
// casts are needed because tolower is undefined for negative char values.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// With no set selected, the fields show the values of a default entry.
void ShowMarginSetValues(HWND dialog) {
  const MarginSets& sets = SharedMarginSets();
  const bool any = sets.selected >= 0 && sets.selected < static_cast<int>(sets.entries.size());
  const MarginSetEntry none{};
  const MarginSetEntry& e = any ? sets.entries[static_cast<std::size_t>(sets.selected)] : none;
  const double values[4] = {e.left, e.right, e.top, e.bottom};
  for (int i = 0; i < 4; ++i) SetNumberField(dialog, kFields[i], values[i]);
}

// The name comes from the list item, not from the edit box, so callers must have that item in
// place at the selected index first. Margins are clamped to 0 to 100, so 120 is stored as 100.
// Without a valid selection nothing is stored.
void StoreMarginSetEntry(HWND dialog) {
  MarginSets& sets = SharedMarginSets();
  if (sets.selected < 0 || sets.selected >= static_cast<int>(sets.entries.size())) return;
  MarginSetEntry& e = sets.entries[static_cast<std::size_t>(sets.selected)];
  char name[64] = {};
  SendDlgItemMessageA(dialog, kNames, CB_GETLBTEXT, static_cast<WPARAM>(sets.selected), reinterpret_cast<LPARAM>(name));
  e.name = TrimMarginSetName(name);
  double* values[4] = {&e.left, &e.right, &e.top, &e.bottom};
  for (int i = 0; i < 4; ++i) *values[i] = std::clamp(NumberField(dialog, kFields[i]), 0.0, 100.0);
}

// Left and right are limited by the printable width, top and bottom by the height.
void InitMarginSetRanges(HWND dialog) {
  double w, h;
  PrintableInches(&w, &h);
  for (int i = 0; i < 4; ++i) SetNumberRange(dialog, kFields[i], 0, i < 2 ? w : h);
}

// Must follow each change in the number of sets, since Delete and Change need at least one.
void EnableEditing(HWND dialog) {
  const bool any = !SharedMarginSets().entries.empty();
  EnableWindow(GetDlgItem(dialog, kDelete), any);
  EnableWindow(GetDlgItem(dialog, kChange), any);
}

// A selection of -1 leaves the combo box with nothing chosen.
void FillMarginSetList(HWND dialog) {
  SendDlgItemMessageA(dialog, kNames, CB_RESETCONTENT, 0, 0);
  for (const MarginSetEntry& e : SharedMarginSets().entries)
    SendDlgItemMessageA(dialog, kNames, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
  SendDlgItemMessageA(dialog, kNames, CB_SETCURSEL, static_cast<WPARAM>(SharedMarginSets().selected), 0);
}

}  // namespace

INT_PTR CALLBACK MarginSetDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  MarginSets& sets = SharedMarginSets();
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(dialog, kNames, CB_LIMITTEXT, 32, 0);
      FillMarginSetList(dialog);
      InitMarginSetRanges(dialog);
      ShowMarginSetValues(dialog);
      EnableEditing(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kNames:
          // Only picking from the list changes the selection. Typing a name leaves it and the
          // margin fields alone, so Change can rename the set picked last.
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            sets.selected = static_cast<int>(SendDlgItemMessageA(dialog, kNames, CB_GETCURSEL, 0, 0));
            ShowMarginSetValues(dialog);
          }
          return TRUE;
        case kAdd: {
          const std::string name = NameField(dialog);
          // Names are compared without case, so "Wide" is refused when "wide" exists. An empty
          // name or a full list also just beeps.
          const bool taken = std::any_of(sets.entries.begin(), sets.entries.end(), [&](const MarginSetEntry& e) { return EqualIgnoringCase(e.name, name); });
          if (name.empty() || taken || sets.entries.size() >= 32767) {
            MessageBeep(MB_OK);
            return TRUE;
          }
          // The entry starts with only its name. StoreMarginSetEntry then fills in the margins now
          // in the fields, so a new set takes what the user sees; showing the entry's values at
          // this point would overwrite them.
          sets.entries.push_back(MarginSetEntry{name});
          sets.selected = static_cast<int>(sets.entries.size()) - 1;
          SendDlgItemMessageA(dialog, kNames, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
          SendDlgItemMessageA(dialog, kNames, CB_SETCURSEL, static_cast<WPARAM>(sets.selected), 0);
          EnableEditing(dialog);
          StoreMarginSetEntry(dialog);
          return TRUE;
        }
        case kDelete: {
          if (sets.selected < 0 || sets.selected >= static_cast<int>(sets.entries.size())) return TRUE;
          if (frame::ShowMessageFromTable(RID_STRING(9960), nullptr, MB_YESNO | MB_ICONQUESTION) == IDNO) return TRUE;
          SendDlgItemMessageA(dialog, kNames, CB_DELETESTRING, static_cast<WPARAM>(sets.selected), 0);
          sets.entries.erase(sets.entries.begin() + sets.selected);
          // The same index now means the following set. After deleting the last one it steps back:
          // of three sets, deleting index 2 selects 1, and deleting the only set gives -1, which
          // also empties the selection below.
          if (sets.selected >= static_cast<int>(sets.entries.size())) sets.selected = static_cast<int>(sets.entries.size()) - 1;
          EnableEditing(dialog);
          SendDlgItemMessageA(dialog, kNames, CB_SETCURSEL, static_cast<WPARAM>(sets.selected), 0);
          ShowMarginSetValues(dialog);
          return TRUE;
        }
        case kChange: {
          const std::string name = NameField(dialog);
          if (name.empty() || sets.selected < 0) {
            MessageBeep(MB_OK);
            return TRUE;
          }
          // A combo box has no message to replace an item's text, so the item is deleted and
          // inserted again at the same index, which keeps it in line with its entry. Deleting
          // drops the selection, so it is set again before the store.
          SendDlgItemMessageA(dialog, kNames, CB_DELETESTRING, static_cast<WPARAM>(sets.selected), 0);
          SendDlgItemMessageA(dialog, kNames, CB_INSERTSTRING, static_cast<WPARAM>(sets.selected), reinterpret_cast<LPARAM>(name.c_str()));
          SendDlgItemMessageA(dialog, kNames, CB_SETCURSEL, static_cast<WPARAM>(sets.selected), 0);
          StoreMarginSetEntry(dialog);
          return TRUE;
        }
        // Both ways of closing return 1, because the changes have already been made in the shared
        // sets.
        case IDCANCEL:
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case kHelp: frame::ShowHelpContext(2526); return TRUE;
      }
      break;
  }
  return FALSE;
}

// Modal: returns once the dialog is closed, with 1 from either button, or -1 if Windows could not
// create it.
INT_PTR RunMarginSetDialog(HWND owner) {
  return DialogBoxParamA(PrintResources(), MAKEINTRESOURCEA(RID_DIALOG(199)), owner, MarginSetDlgProc, 0);
}

}  // namespace print::planner
