/*
 * Three modal dialogs work on one text of templates, g_templates, which stays in memory between
 * them. The set-up dialog changes that text on Add, Fields, Remove and Rename, but writes it to
 * disk only on Save; Cancel reads the file again to drop the changes. Its Add and Fields open the
 * field dialog, which edits a FieldSetup and hands back a new list only on its own Save. The
 * choice dialog reads the file afresh, shows the fields of the chosen template and returns them as
 * text.
 */
#include "cardfile/ui/CardTemplateDialogs.h"

#include <string>
#include <vector>

#include "cardfile/CardRecords.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardTemplates.h"
#include "cardfile/CardText.h"
#include "cardfile/ui/CardDialogHelpers.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace card {
namespace {

inline constexpr unsigned kStrNoTemplate = RID_STRING(2804);
inline constexpr unsigned kSettingSection = RID_STRING(1349);
inline constexpr unsigned kSettingLastTemplate = RID_STRING(2805);
inline constexpr unsigned kMsgDeleteTemplate = RID_STRING(24160);  // %1: the template's name
inline constexpr unsigned kMsgBadTemplateName = RID_STRING(24161);
// The ids are shared between the dialogs: kNameBox is a combo box in the field dialog and an edit
// box in the set-up dialog, so BoxText and Listed serve both.
inline constexpr int kNameBox = 11, kList = 12, kStyleCombo = 13;
inline constexpr int kAdd = 308, kFields = 309, kRemove = 310, kRename = 462, kUp = 463, kDown = 464, kSave = 38;
inline constexpr UINT kShownMessage = WM_APP + 1050;

std::function<void(HWND, int)> g_shownForTest;
std::string g_templates;  // the templates text the dialogs work on
// Set once the set-up or the choice dialog has read the file. From then on the set-up dialog takes
// g_templates as it stands, so its Save and Cancel must both leave the text equal to the file.
bool g_loaded = false;

// Posts instead of calling the hook directly, so the hook runs from the dialog's message loop
// after WM_INITDIALOG has returned.
void AnnounceShown(HWND dlg, int id) {
  if (g_shownForTest) PostMessageA(dlg, kShownMessage, static_cast<WPARAM>(id), 0);
}

// List boxes and combo boxes use different messages for the same request, so the caller must say
// which one `id` is. The zeroed buffer makes a row that does not exist come back as an empty
// string.
std::string ItemText(HWND dlg, int id, int row, bool combo = false) {
  char text[300] = {};
  SendDlgItemMessageA(dlg, id, combo ? static_cast<UINT>(CB_GETLBTEXT) : static_cast<UINT>(LB_GETTEXT), static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(text));
  return text;
}

// The list box is the only place where the field dialog keeps its working order, so reading the
// rows from top to bottom gives the fields as the user arranged them.
std::vector<std::string> ListItems(HWND dlg, int id) {
  std::vector<std::string> items;
  const int count = static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) items.push_back(ItemText(dlg, id, i));
  return items;
}

// Resetting the content also drops the selection; a caller that needs one must set it again.
void FillList(HWND dlg, int id, const std::vector<std::string>& items) {
  SendDlgItemMessageA(dlg, id, LB_RESETCONTENT, 0, 0);
  for (const std::string& item : items)
    SendDlgItemMessageA(dlg, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// LB_ERR is -1, so callers test for a negative value to learn that no row is selected.
int Selected(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0)); }

// The list's row holding the name exactly (without case), or -1.
int Listed(HWND dlg, int id, const std::string& name) {
  const std::vector<std::string> items = ListItems(dlg, id);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (CompareNoCase(items[i], name) == 0) return static_cast<int>(i);
  return -1;
}

// Reads at most 63 bytes from the name box. A name longer than `limit` is cut at the length
// FitCharacters gives, so every check and store sees the same shortened name.
std::string BoxText(HWND dlg, std::size_t limit) {
  char text[64] = {};
  GetDlgItemTextA(dlg, kNameBox, text, sizeof text);
  std::string s(text);
  if (s.size() > limit) s.resize(FitCharacters(s, limit));
  return s;
}

void Enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on); }

int ShowBox(HWND owner, unsigned id, const std::string& insert, UINT flags) {
  std::string text = CardString(id);
  const std::size_t at = text.find("%1");
  // Only the first %1 is replaced; a text without one is shown as it is.
  if (at != std::string::npos) text.replace(at, 2, insert);
  return MessageBoxA(owner, text.c_str(), CardString(RID_STRING(45)).c_str(), flags);
}

// The field list the field set-up dialog works on, and what it returns on OK.
struct FieldSetup {
  std::string name;
  // Holds the starting list on the way in and is replaced only on Save, so a cancelled dialog
  // leaves it unchanged.
  std::vector<std::string> fields;
};

// Recomputes the four buttons from the box and the list. With three rows, row 0 can only go down,
// row 1 both ways, and row 2 only up because 2 + 1 < 3 is false. Save is not handled here, since
// it depends on whether something was changed.
void UpdateFieldButtons(HWND dlg) {
  const int sel = Selected(dlg, kList);
  const int count = static_cast<int>(SendDlgItemMessageA(dlg, kList, LB_GETCOUNT, 0, 0));
  const std::string name = BoxText(dlg, kTemplateFieldChars);
  Enable(dlg, kAdd, !name.empty() && Listed(dlg, kList, name) < 0);
  Enable(dlg, kRemove, sel >= 0);
  Enable(dlg, kUp, sel > 0);
  Enable(dlg, kDown, sel >= 0 && sel + 1 < count);
}

}  // namespace

void SetTemplateDialogShownForTest(std::function<void(HWND, int)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK FieldNameSetupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG stores the pointer passed to DialogBoxParamA, which must stay valid
  // while the dialog runs.
  auto* setup = reinterpret_cast<FieldSetup*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      setup = reinterpret_cast<FieldSetup*>(lp);
      SendDlgItemMessageA(dlg, kNameBox, CB_LIMITTEXT, kTemplateFieldChars, 0);
      for (const std::string& name : SuggestedFieldNames(ReadSuggestedFieldNamesText()))
        SendDlgItemMessageA(dlg, kNameBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      FillList(dlg, kList, setup->fields);
      // Nothing is typed, selected or changed yet, so the buttons start disabled and are switched
      // on by the handlers below.
      for (int id : {kAdd, kRemove, kSave, kUp, kDown}) Enable(dlg, id, false);
      AnnounceShown(dlg, 1049);
      return TRUE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg, static_cast<int>(wp));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id == kNameBox && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        // At CBN_SELCHANGE the edit part of the combo box does not show the new choice yet.
        // Copying the text in by hand lets the BoxText call below read the name just picked.
        if (code == CBN_SELCHANGE) {
          const int row = static_cast<int>(SendDlgItemMessageA(dlg, kNameBox, CB_GETCURSEL, 0, 0));
          if (row >= 0) SetDlgItemTextA(dlg, kNameBox, ItemText(dlg, kNameBox, row, true).c_str());
        }
        const int listed = Listed(dlg, kList, BoxText(dlg, kTemplateFieldChars));
        // A name that is already in the list selects its row, so Remove, Up and Down apply to it.
        // LB_SETCURSEL sends no LBN_SELCHANGE, hence the explicit button update.
        if (listed >= 0) SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(listed), 0);
        UpdateFieldButtons(dlg);
        return TRUE;
      }
      if (id == kList && code == LBN_SELCHANGE) {
        const std::string name = BoxText(dlg, kTemplateFieldChars);
        const int sel = Selected(dlg, kList);
        // The box follows the selection only when it is empty or holds a listed name. A new name
        // being typed stays, so the user can pick a row first and then add the name after it.
        if (sel >= 0 && (name.empty() || Listed(dlg, kList, name) >= 0))
          SetDlgItemTextA(dlg, kNameBox, ItemText(dlg, kList, sel).c_str());
        UpdateFieldButtons(dlg);
        return TRUE;
      }
      switch (id) {
        case kAdd: {
          const std::string name = BoxText(dlg, kTemplateFieldChars);
          if (!IsValidTemplateName(name) || Listed(dlg, kList, name) >= 0) {
            MessageBeep(0);
            return TRUE;
          }
          // The new field goes below the selected row: row 2 selected gives 3. With no selection,
          // -1 + 1 gives 0, the top of the list.
          const int at = Selected(dlg, kList) + 1;
          SendDlgItemMessageA(dlg, kList, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name.c_str()));
          SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
          // Selects the whole text of the box, so that typing the next field name replaces this
          // one.
          SendDlgItemMessageA(dlg, kNameBox, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
          Enable(dlg, kSave, true);
          UpdateFieldButtons(dlg);
          return TRUE;
        }
        case kRemove: {
          const int sel = Selected(dlg, kList);
          if (sel < 0) return TRUE;
          SendDlgItemMessageA(dlg, kList, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
          const int count = static_cast<int>(SendDlgItemMessageA(dlg, kList, LB_GETCOUNT, 0, 0));
          // Selects the row that moved into the gap, or the new last one: deleting row 3 of four
          // leaves three rows, and min(3, 2) selects row 2.
          if (count > 0) SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(std::min(sel, count - 1)), 0);
          // Taking out the last field turns Save off, so an emptied list is not offered for
          // saving; adding a field turns it on again.
          Enable(dlg, kSave, count > 0);
          UpdateFieldButtons(dlg);
          return TRUE;
        }
        case kUp:
        case kDown:
          if (MoveListBoxItem(dlg, kList, id == kUp)) Enable(dlg, kSave, true);
          UpdateFieldButtons(dlg);
          return TRUE;
        case kSave:
          setup->fields = ListItems(dlg, kList);
          EndDialog(dlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        case kHelpButton: ShowCardHelp(153); return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

namespace {

// Compares with 1 so that both Cancel (0) and a dialog that could not be created (-1) count as no
// change.
bool RunFieldSetup(HWND owner, FieldSetup& setup) {
  return DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1049)), owner, FieldNameSetupDlgProc,
                         reinterpret_cast<LPARAM>(&setup)) == 1;
}

// Add needs a name not in the list; Rename needs that and a selected template to apply it to.
// Listed ignores case, so a name differing only in case counts as taken.
void UpdateSetupButtons(HWND dlg) {
  const std::string name = BoxText(dlg, kTemplateNameChars);
  const bool selected = Selected(dlg, kList) >= 0;
  const bool listed = Listed(dlg, kList, name) >= 0;
  Enable(dlg, kAdd, !name.empty() && !listed);
  Enable(dlg, kRename, !name.empty() && !listed && selected);
  Enable(dlg, kRemove, selected);
  Enable(dlg, kFields, selected);
}

}  // namespace

INT_PTR CALLBACK CardfileTemplateSetupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Reads the file only if neither this dialog nor the choice dialog has done so before.
      if (!g_loaded) {
        g_templates = ReadTemplatesText();
        g_loaded = true;
      }
      SendDlgItemMessageA(dlg, kNameBox, EM_LIMITTEXT, kTemplateFieldChars, 0);
      FillList(dlg, kList, TemplateNames(g_templates));
      for (int id : {kAdd, kRemove, kRename, kFields, kSave}) Enable(dlg, id, false);
      AnnounceShown(dlg, 1050);
      return TRUE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg, static_cast<int>(wp));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (id == kNameBox && code == EN_CHANGE) {
        UpdateSetupButtons(dlg);
        return TRUE;
      }
      if (id == kList && code == LBN_SELCHANGE) {
        const std::string name = BoxText(dlg, kTemplateNameChars);
        const int sel = Selected(dlg, kList);
        // An unlisted name in the box survives a click in the list, which lets the user type the
        // new name first and then select the template to rename.
        if (sel >= 0 && (name.empty() || Listed(dlg, kList, name) >= 0))
          SetDlgItemTextA(dlg, kNameBox, ItemText(dlg, kList, sel).c_str());
        UpdateSetupButtons(dlg);
        return TRUE;
      }
      switch (id) {
        case kAdd: {
          const std::string name = BoxText(dlg, kTemplateNameChars);
          if (Listed(dlg, kList, name) >= 0) return TRUE;
          if (!IsValidTemplateName(name)) {
            ShowBox(dlg, kMsgBadTemplateName, name, MB_OK | MB_ICONERROR);
            return TRUE;
          }
          // The template enters g_templates only after its fields are confirmed; cancelling the
          // field dialog leaves both text and list as they were.
          FieldSetup setup{name, {}};
          if (!RunFieldSetup(dlg, setup)) return TRUE;
          g_templates = StoreTemplateFields(g_templates, name, setup.fields);
          // Selects the row the list box reports for the new name, which need not be the last one
          // if the list sorts its items.
          const auto row = SendDlgItemMessageA(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
          SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
          UpdateSetupButtons(dlg);
          Enable(dlg, kSave, true);
          return TRUE;
        }
        case kFields: {
          const int sel = Selected(dlg, kList);
          if (sel < 0) {
            UpdateSetupButtons(dlg);
            return TRUE;
          }
          const std::string name = ItemText(dlg, kList, sel);
          FieldSetup setup{name, TemplateFields(g_templates, name)};
          if (!RunFieldSetup(dlg, setup)) return TRUE;
          g_templates = StoreTemplateFields(g_templates, name, setup.fields);
          Enable(dlg, kSave, true);
          return TRUE;
        }
        case kRemove: {
          const int sel = Selected(dlg, kList);
          if (sel < 0) return TRUE;
          const std::string name = ItemText(dlg, kList, sel);
          // No is the default button, so pressing Enter does not delete the template.
          if (ShowBox(dlg, kMsgDeleteTemplate, name, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
            return TRUE;
          g_templates = DeleteTemplate(g_templates, name);
          SendDlgItemMessageA(dlg, kList, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
          SetDlgItemTextA(dlg, kNameBox, "");
          const int count = static_cast<int>(SendDlgItemMessageA(dlg, kList, LB_GETCOUNT, 0, 0));
          if (count > 0) SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(std::min(sel, count - 1)), 0);
          // Runs after the box is cleared and a neighbouring row selected, because the button
          // states depend on both.
          UpdateSetupButtons(dlg);
          Enable(dlg, kSave, true);
          return TRUE;
        }
        case kRename: {
          const int sel = Selected(dlg, kList);
          const std::string name = BoxText(dlg, kTemplateNameChars);
          if (sel < 0 || name.empty() || Listed(dlg, kList, name) >= 0) {
            MessageBeep(0);
            return TRUE;
          }
          if (!IsValidTemplateName(name)) {
            ShowBox(dlg, kMsgBadTemplateName, name, MB_OK | MB_ICONERROR);
            return TRUE;
          }
          // The old name comes from the selected row, so this must run before the list is
          // refilled. On failure the list and the Save button stay as they were.
          if (!RenameTemplate(g_templates, ItemText(dlg, kList, sel), name)) return TRUE;
          FillList(dlg, kList, TemplateNames(g_templates));
          SendDlgItemMessageA(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
          UpdateSetupButtons(dlg);
          Enable(dlg, kSave, true);
          return TRUE;
        }
        case kSave:
          // A failed write keeps the dialog open and the old file as it was.
          if (WriteTemplatesText(g_templates)) EndDialog(dlg, IDOK);
          else MessageBeep(0);
          return TRUE;
        case IDCANCEL:
          // g_loaded stays true, so without this reread the next set-up dialog would open with the
          // abandoned changes.
          g_templates = ReadTemplatesText();
          EndDialog(dlg, 0);
          return TRUE;
        case kHelpButton: ShowCardHelp(413); return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

int TemplateSetupCommand(HWND owner) {
  return DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1050)), owner, CardfileTemplateSetupDlgProc,
                         0) == IDOK
             ? 1
             : 0;
}

namespace {

// Row 0 is the entry for no template, so it and a missing selection empty the list. OK later
// collects the fields from this list, so it must always match the combo box.
void ShowStyleFields(HWND dlg) {
  const int row = static_cast<int>(SendDlgItemMessageA(dlg, kStyleCombo, CB_GETCURSEL, 0, 0));
  FillList(dlg, kList, row > 0 ? TemplateFields(g_templates, ItemText(dlg, kStyleCombo, row, true))
                              : std::vector<std::string>{});
}

}  // namespace

INT_PTR CALLBACK SelectStyleDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* names = reinterpret_cast<std::string*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      // Reads the file on every opening, unlike the set-up dialog, and marks the text as loaded
      // for that dialog too.
      g_templates = ReadTemplatesText();
      g_loaded = true;
      const std::string none = CardString(kStrNoTemplate);
      SendDlgItemMessageA(dlg, kStyleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
      const std::vector<std::string> templates = TemplateNames(g_templates);
      for (const std::string& name : templates)
        SendDlgItemMessageA(dlg, kStyleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      int last = IntlReadIntSetting(CardResources(), kSettingSection, kSettingLastTemplate, 0);
      // The stored value is a combo row, where templates start at 1. With three templates 0 to 3
      // are valid; 4, left from a time with more templates, falls back to 0.
      if (last < 0 || last > static_cast<int>(templates.size())) last = 0;
      SendDlgItemMessageA(dlg, kStyleCombo, CB_SETCURSEL, static_cast<WPARAM>(last), 0);
      ShowStyleFields(dlg);
      AnnounceShown(dlg, 1046);
      return TRUE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg, static_cast<int>(wp));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kStyleCombo:
          if (HIWORD(wp) == CBN_SELCHANGE || HIWORD(wp) == CBN_DBLCLK) ShowStyleFields(dlg);
          return TRUE;
        case IDOK: {
          const int row = static_cast<int>(SendDlgItemMessageA(dlg, kStyleCombo, CB_GETCURSEL, 0, 0));
          if (row <= 0) {
            EndDialog(dlg, 0);
            return TRUE;
          }
          std::string text;
          for (const std::string& field : ListItems(dlg, kList)) {
            // The 2 counts the CR LF added to each field. The loop stops before the first field
            // that would pass the limit, so no name is cut in half.
            if (text.size() + field.size() + 2 > static_cast<std::size_t>(kMaxTextBytes)) break;
            text += field + "\r\n";
          }
          if (text.empty()) return TRUE;  // a template without fields is no choice
          if (names) *names = std::move(text);
          IntlWriteStringSetting(CardResources(), kSettingSection, kSettingLastTemplate, std::to_string(row).c_str());
          EndDialog(dlg, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dlg, -1); return TRUE;
        case kHelpButton: ShowCardHelp(417); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

int RunSelectStyleDialog(HWND owner, std::string& names) {
  // Cleared first, so `names` is filled only when the result is 1. DialogBoxParamA also returns -1
  // when it cannot create the dialog, which callers see as a cancel.
  names.clear();
  return static_cast<int>(DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1046)), owner,
                                          SelectStyleDlgProc, reinterpret_cast<LPARAM>(&names)));
}

}  // namespace card
