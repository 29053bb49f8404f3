/*
 * Edits the cardfile's field names and index definition in a working copy and applies them to the
 * cards only after OK. RunCardFormatDialog commits the card on screen, offers templates to a
 * writable cardfile without fields, and otherwise runs fnCardFormat modally. The dialog procedure
 * builds g_edit when it opens, and the buttons change that object and then refresh the list from
 * it. Once the dialog has closed, RunCardFormatDialog takes g_edit over and hands it to
 * ApplyFieldDefinitions, so a cancelled dialog leaves the cardfile as it was.
 */
#include "cardfile/ui/CardFormatDialog.h"

#include "cardfile/CardIndex.h"
#include "cardfile/CardTemplates.h"
#include "cardfile/ui/CardTemplateDialogs.h"

#include <memory>
#include <string>

#include "cardfile/CardFieldDefinitions.h"
#include "cardfile/CardFieldNames.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardSortDialog.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 26;
inline constexpr int kNameBox = 11, kList = 12, kAdd = 1, kInsert = 308, kRename = 309, kDelete = 310, kIndex = 311,
                     kOk = 38;
inline constexpr unsigned kMsgDeleteField = RID_STRING(1612);
inline constexpr unsigned kMsgNoRoomForLines = RID_STRING(24131);

// Runs from a posted message, so it finds the dialog filled and its own message loop going.
std::function<void(HWND)> g_shownForTest;
// Lives from WM_INITDIALOG until RunCardFormatDialog moves it out. Commands that arrive while it
// is null are ignored. There is one for the whole program, so two of these dialogs can't be open
// together.
std::unique_ptr<FieldDefinitionEdit> g_edit;

// Longer text is cut to 59 characters here, whatever the box itself lets through.
std::string NameBoxText(HWND dlg) {
  char buf[80] = {};
  GetDlgItemTextA(dlg, kNameBox, buf, sizeof buf);
  return std::string(buf).substr(0, 59);
}

int Selected(HWND dlg) { return static_cast<int>(SendDlgItemMessageA(dlg, kList, LB_GETCURSEL, 0, 0)); }

// A disabled control that keeps the focus would swallow the keyboard, so the focus goes to the
// name box before the control is disabled.
void Enable(HWND dlg, int id, bool on) {
  HWND w = GetDlgItem(dlg, id);
  if (!on && GetFocus() == w) SetFocus(GetDlgItem(dlg, kNameBox));
  EnableWindow(w, on);
}

// A negative select leaves no row chosen. One past the end falls back to the last row: after
// deleting row 4 of rows 0 to 4, select is 4, count is 4, and row 3 is chosen.
void FillList(HWND dlg, int select) {
  SendDlgItemMessageA(dlg, kList, LB_RESETCONTENT, 0, 0);
  for (const auto& n : g_edit->Names()) SendDlgItemMessageA(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  const int count = static_cast<int>(g_edit->Names().size());
  if (count > 0 && select >= 0) SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(std::min(select, count - 1)), 0);
  Enable(dlg, kIndex, count > 0);
}

// Sets the four edit buttons from the typed name and the chosen row. When CheckFieldName turns the
// name down, they stay as they were.
void UpdateFieldButtons(HWND dlg) {
  std::string name = NameBoxText(dlg);
  if (!CheckFieldName(name)) return;
  const auto& names = g_edit->Names();
  const int selected = Selected(dlg);
  int same = -1;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameNameProper(names[i], name)) same = static_cast<int>(i);
  // True when the typed name means an existing field but is written differently. The proper part
  // must match exactly to count as unchanged, while the rest is compared with CompareNoCase. This
  // lets Rename change just the spelling of a field, although its name is already taken.
  bool variant = false;
  if (same >= 0) {
    const std::string& old = names[static_cast<std::size_t>(same)];
    variant = NameProper(old) != NameProper(name) ||
              CompareNoCase(std::string_view(old).substr(NameProper(old).size()),
                            std::string_view(name).substr(NameProper(name).size())) != 0;
  }
  // The limit holds back Add and Insert only, because a rename does not lengthen the list.
  const bool room = names.size() < static_cast<std::size_t>(kMaxFieldCount);
  Enable(dlg, kAdd, same < 0 && room);
  Enable(dlg, kInsert, same < 0 && room);
  Enable(dlg, kRename, selected >= 0 && (same < 0 || variant));
  Enable(dlg, kDelete, selected >= 0);
}

// Follows a change to g_edit. The list is refilled first because UpdateFieldButtons reads its
// selection, and the name is selected whole so that the next typing replaces it.
void AfterChange(HWND dlg, int select) {
  FillList(dlg, select);
  SendDlgItemMessageA(dlg, kNameBox, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  SetFocus(GetDlgItem(dlg, kNameBox));
  UpdateFieldButtons(dlg);
  Enable(dlg, kOk, true);
}

void Report(unsigned message, const std::string& insert = {}) {
  if (message == kMsgFieldNameInvalid) MessageBeep(0);
  ShowMessageFromTable(message, insert);
}

void AddOrInsert(HWND dlg, bool insert) {
  std::string name = NameBoxText(dlg);
  // Stays -1 unless Add puts the field in. It is tested apart from the result, so a field that was
  // placed along with a message is both shown and reported.
  int placed = -1;
  const unsigned result = g_edit->Add(name, Selected(dlg), insert,
                                      [](const std::string& n) {
                                        const int a = ShowMessageDialog(RID_STRING(919), n);
                                        return a == kAnswerYes || a == kAnswerYesToAll;
                                      },
                                      &placed);
  if (result == kMsgFieldNameInvalid || result == kMsgFieldNameTaken) SetDlgItemTextA(dlg, kNameBox, name.c_str());
  if (placed >= 0) AfterChange(dlg, placed);
  if (result) Report(result);
}

}  // namespace

// Must be set before the dialog opens, as WM_INITDIALOG posts the message only when there is a
// function to call.
void SetCardFormatShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK fnCardFormat(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      const OpenCardfileState& st = OpenCardfile();
      std::string names;
      ReadFieldNames(st, names);
      g_edit = std::make_unique<FieldDefinitionEdit>(names, st.fieldCount, st.IndexDefinition());
      SendDlgItemMessageA(dlg, kNameBox, CB_LIMITTEXT, kMaxFieldNameChars, 0);
      FillList(dlg, -1);
      // Nothing is typed, chosen or changed yet. Typing a name or choosing a row opens the edit
      // buttons, and a change opens OK.
      for (int id : {kOk, kAdd, kInsert, kRename, kDelete}) EnableWindow(GetDlgItem(dlg, id), FALSE);
      SetFocus(GetDlgItem(dlg, kNameBox));
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      // FALSE tells Windows that the focus has been set here. TRUE would move it to the dialog's
      // default control.
      return FALSE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (!g_edit) return FALSE;
      switch (id) {
        case kNameBox:
          if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) {
            UpdateFieldButtons(dlg);
            // While a name is typed or picked, Insert also needs an existing field to go in front
            // of, so it is narrowed further after the common rules.
            Enable(dlg, kInsert, IsWindowEnabled(GetDlgItem(dlg, kInsert)) && !g_edit->Names().empty());
          }
          return TRUE;
        case kList:
          if (code == LBN_SELCHANGE) {
            std::string typed = NameBoxText(dlg);
            const int n = Selected(dlg);
            // A typed name that matches no field is kept when a row is clicked, so one can type a
            // new name and then choose its place or the field to rename. An empty box or the name
            // of an existing field gives way to the clicked row's name.
            bool keep = false;
            if (!typed.empty()) {
              keep = true;
              for (const auto& name : g_edit->Names()) keep = keep && !SameNameProper(name, typed);
            }
            if (!keep && n >= 0) SetDlgItemTextA(dlg, kNameBox, g_edit->Names()[static_cast<std::size_t>(n)].c_str());
            UpdateFieldButtons(dlg);
          }
          return TRUE;
        case kAdd:
          AddOrInsert(dlg, false);
          return TRUE;
        case kInsert:
          AddOrInsert(dlg, true);
          return TRUE;
        case kRename: {
          std::string name = NameBoxText(dlg);
          const int n = Selected(dlg);
          const unsigned result = g_edit->Rename(n, name);
          SetDlgItemTextA(dlg, kNameBox, name.c_str());
          if (result) Report(result);
          else AfterChange(dlg, n);
          return TRUE;
        }
        case kDelete: {
          const int n = Selected(dlg);
          // LB_GETCURSEL gives -1 without a selection, which must not reach the index into Names
          // below.
          if (n < 0) {
            Report(kMsgNoFieldSelected);
            return TRUE;
          }
          const int answer = ShowMessageDialog(kMsgDeleteField, g_edit->Names()[static_cast<std::size_t>(n)]);
          if (answer != kAnswerYes && answer != kAnswerYesToAll) return TRUE;
          g_edit->Delete(n, NameBoxText(dlg));
          SetDlgItemTextA(dlg, kNameBox, "");
          // The field after the deleted one has moved up into row n, so the same number selects
          // it.
          AfterChange(dlg, n);
          return TRUE;
        }
        case kIndex: {
          // The sort dialog works on this copy, and g_edit takes it over only when the dialog is
          // accepted.
          std::string definition = g_edit->WorkingDefinition();
          if (RunSortDialogForNames(dlg, g_edit->Names(), definition)) {
            g_edit->SetWorkingDefinition(definition);
            Enable(dlg, kOk, true);
          }
          return TRUE;
        }
        // The index definition is compared with the stored one, so choosing other index fields and
        // then the old ones again counts as no change.
        case kOk:
          // Nothing to apply keeps the dialog open.
          if (g_edit->Log().empty() && !g_edit->Renamed() &&
              CompareNoCase(g_edit->FinalDefinition(), OpenCardfile().IndexDefinition()) == 0)
            return TRUE;
          EndDialog(dlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
        case kHelpButton:
          ShowCardHelp(440);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

int RunCardFormatDialog(HWND owner) {
  // Text still being edited must be in the stored card before the fields change, or the new fields
  // would be applied to its older text.
  if (!CommitCardOnScreen()) return 0;
  {
    // A cardfile without fields may take them from a template (offered while there are any).
    OpenCardfileState& st = OpenCardfile();
    if (st.fieldCount == 0 && !st.readOnly && !TemplateNames(ReadTemplatesText()).empty()) {
      std::string names;
      const int chosen = RunSelectStyleDialog(owner, names);
      // Below 0 ends the command, above 0 takes the template's fields, and 0 goes on to the
      // ordinary dialog with no fields.
      if (chosen < 0) return 0;
      if (chosen > 0) {
        // The names are written first, so a failure returns before the field count and index
        // definition in memory change.
        if (!WriteFieldNames(st, names)) return 0;
        st.fieldCount = CountTextLines(names);
        st.SetIndexDefinition(BuildIndexDefinition(names, kIndexDefinitionBytes));
        st.modified = true;
        RefreshCardBook();
        return 1;
      }
    }
  }
  const INT_PTR result = DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(26)), owner, fnCardFormat, 0);
  // Taken out whatever the result, so that g_edit is null again and the edit is freed on return.
  std::unique_ptr<FieldDefinitionEdit> edit = std::move(g_edit);
  // Leaving this dialog without OK returns 1 like a success, whereas 0 stands for a change that
  // was not made.
  if (result != 1 || !edit) return 1;
  OpenCardfileState& st = OpenCardfile();
  // Receives the number of the card that could not take the new fields. It stays -1 when the
  // refusal names no card, and then no message is shown here.
  int refused = -1;
  const int applied = ApplyFieldDefinitions(st, *edit, &refused);
  if (!applied && refused >= 0 && refused < st.CardCount()) ShowMessageFromTable(kMsgNoRoomForLines, st.index[refused].line);
  RefreshCardBook();
  return applied;
}

}  // namespace card
