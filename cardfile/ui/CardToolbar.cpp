/*
 * Builds the card book's toolbar from a fixed table of commands and answers the notifications the
 * control sends while the user rearranges it. The control holds the arrangement itself; here it is
 * only filled with the defaults, restored from the registry on creation and saved after changes.
 * Two flags shared by the notification cases decide when to save: a change made in the
 * customisation dialog waits until the dialog ends, any other is saved at once. Tips and the
 * dialog's button texts come from the same menu help strings.
 */
#include "cardfile/ui/CardToolbar.h"

#include <algorithm>
#include <string>

#include "cardfile/CardStrings.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"

namespace card {

namespace {

// Image n is the button of command kCommands[n]; the first eleven are the default set.
constexpr UINT kCommands[kCardToolbarButtons] = {918, 102, 120, 104, 110, 201, 202, 204, 412, 335, 501, 101,
                                                 402, 404, 200, 405, 502, 919, 408, 152, 109, 108, 107, 150};
constexpr UINT kMenuHelpOffset = 21000;  // a command's tip is its menu help text
constexpr UINT kSettingSectionSetup = RID_STRING(1500);
constexpr UINT kSettingKeyToolbar = RID_STRING(2137);
constexpr UINT kStrToolbarValue = RID_STRING(16);
constexpr UINT kStrToolbarSubKey = RID_STRING(50090);

// Set by a change that is not yet saved; cleared once the arrangement is written or the dialog or
// drag ends.
bool g_changed = false;
// True between TBN_BEGINADJUST and TBN_ENDADJUST, so that each step in the dialog does not write
// the registry.
bool g_adjusting = false;

// The image number doubles as the index into kCommands, so the table's order must match the
// pictures in the bitmap.
TBBUTTON ButtonOf(int image) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = static_cast<int>(kCommands[image]);
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = TBSTYLE_BUTTON;
  return b;
}

// TBSAVEPARAMSA holds bare pointers, so the caller supplies both strings and must keep them alive
// until TB_SAVERESTORE has returned.
TBSAVEPARAMSA SaveParams(std::string& subKey, std::string& value) {
  subKey = CardString(kStrToolbarSubKey);
  value = CardString(kStrToolbarValue);
  return TBSAVEPARAMSA{HKEY_CURRENT_USER, subKey.c_str(), value.c_str()};
}

// Command 102 reads string 21000 + 102 = 21102; longer help texts are cut to 124 characters.
std::string TipOf(UINT command) {
  std::string text = CardString(kMenuHelpOffset + command);
  if (text.size() > 124) text.resize(124);
  return text;
}

void AddDefaults(HWND toolbar) {
  TBBUTTON buttons[kCardToolbarDefaults];
  for (int i = 0; i < kCardToolbarDefaults; ++i) buttons[i] = ButtonOf(i);
  SendMessageA(toolbar, TB_ADDBUTTONS, kCardToolbarDefaults, reinterpret_cast<LPARAM>(buttons));
}

}  // namespace

// Image 11, the first beyond the default set, gives command 101; a number outside 0 to 23 gives 0.
UINT CardToolbarCommand(int image) { return image >= 0 && image < kCardToolbarButtons ? kCommands[image] : 0; }

HWND CreateCardToolbar(HWND book) {
  TBBUTTON buttons[kCardToolbarDefaults];
  for (int i = 0; i < kCardToolbarDefaults; ++i) buttons[i] = ButtonOf(i);
  const DWORD style = WS_CHILD | TBSTYLE_CUSTOMERASE | TBSTYLE_FLAT | TBSTYLE_ALTDRAG | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                      CCS_ADJUSTABLE | CCS_NOPARENTALIGN | CCS_NORESIZE;
  // The bitmap supplies all 24 images though only 11 buttons are added, because the user can add
  // the others later.
  HWND toolbar = CreateToolbarEx(book, style, kCardToolbarId, kCardToolbarButtons, CardResources(), RID_BITMAP(432),
                                 buttons, kCardToolbarDefaults, 0, 0, 18, 17, sizeof(TBBUTTON));
  if (!toolbar) return nullptr;
  std::string subKey, value;
  TBSAVEPARAMSA params = SaveParams(subKey, value);
  // FALSE restores. It comes after the default buttons are in place, so a saved arrangement
  // replaces them.
  SendMessageA(toolbar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&params));
  return toolbar;
}

void SaveCardToolbar(HWND toolbar) {
  if (!toolbar) return;
  std::string subKey, value;
  TBSAVEPARAMSA params = SaveParams(subKey, value);
  SendMessageA(toolbar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&params));
}

bool CardToolbarSettingShown() {
  char text[48] = {};
  if (!IntlReadStringSetting(CardResources(), kSettingSectionSetup, kSettingKeyToolbar, text, sizeof text)) return true;
  // Only the exact text "0" hides the toolbar; any other stored value shows it.
  return std::string(text) != "0";
}

void WriteCardToolbarSetting(bool shown) {
  IntlWriteStringSetting(CardResources(), kSettingSectionSetup, kSettingKeyToolbar, shown ? "1" : "0");
}

void UpdateFindButtons() {
  HWND toolbar = BookWindows().toolbar;
  if (!toolbar) return;
  const OpenCardfileState& st = OpenCardfile();
  const BOOL on = st.findState == 1 || st.findState == 2;
  SendMessageA(toolbar, TB_ENABLEBUTTON, 504, MAKELONG(on, 0));
  SendMessageA(toolbar, TB_ENABLEBUTTON, 509, MAKELONG(on, 0));
}

LRESULT CardToolbarNotify(HWND book, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  HWND toolbar = BookWindows().toolbar;
  if (!header || !toolbar) return 0;
  switch (header->code) {
    case TBN_TOOLBARCHANGE:
      g_changed = true;
      // Outside the dialog, for example after a button is dragged, no end of adjusting will
      // follow, so the change is saved here.
      if (!g_adjusting) {
        SaveCardToolbar(toolbar);
        g_changed = false;
      }
      return 0;
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
      // Nonzero lets the control insert or delete at this place; no button is protected.
      return 1;
    case TBN_RESET:
      g_changed = true;
      while (SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(toolbar, TB_DELETEBUTTON, 0, 0);
      // The loop above deletes button 0 until none is left, since the others move down each time;
      // only then are the defaults added, or they would follow the old buttons.
      AddDefaults(toolbar);
      return 0;
    case TBN_ENDADJUST:
    case TBN_ENDDRAG:
      if (g_changed) SaveCardToolbar(toolbar);
      g_changed = g_adjusting = false;
      return 0;
    case TBN_BEGINADJUST:
      g_adjusting = true;
      return 0;
    case TBN_GETBUTTONINFOA: {
      auto* info = reinterpret_cast<NMTOOLBARA*>(lParam);
      // The dialog asks for items 0, 1, 2 and so on until the answer is 0, so item 24 ends its
      // list of available buttons.
      if (info->iItem < 0 || info->iItem >= kCardToolbarButtons) return 0;
      info->tbButton = ButtonOf(info->iItem);
      if (info->pszText && info->cchText > 0) {
        const std::string text = TipOf(kCommands[info->iItem]);
        // One place is kept for the terminating zero: with room for 128 characters at most 127 are
        // copied.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info->cchText - 1));
        text.copy(info->pszText, n);
        info->pszText[n] = '\0';
        info->cchText = static_cast<int>(n);
      }
      return 1;
    }
    case TTN_NEEDTEXTA: {
      auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
      // Static because the tooltip reads the text through the pointer after this function has
      // returned; the next request overwrites it.
      static std::string text;
      text = TipOf(static_cast<UINT>(tip->hdr.idFrom));
      tip->lpszText = text.data();
      return 0;
    }
    default:
      (void)book;
      return 0;
  }
}

}  // namespace card
