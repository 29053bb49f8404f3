// The toolbar's customisation dialog: buttons the parent offers (TBN_GETBUTTONINFO) on the left,
// the toolbar's own on the right; add, remove, move, reset, each checked with the parent and
// reported by TBN_TOOLBARCHANGE.
#include <map>

#include "platform/win/CommonDialogImpl.h"
#include "platform/win/CtlToolbar.h"

namespace hv {
namespace {

// Runs the dialog that edits a toolbar's live button list. RunToolbarCustomize collects what the
// parent offers, then opens the dialog with a Customize on its own stack, which CustomizeProc
// finds again through Runs. An edit acts on the toolbar at once: the list changes, Changed
// rebuilds the bar and notifies the parent, and Fill reloads both list boxes so that their rows
// match the vectors again.
enum : int { kAvailable = 201, kCurrent = 202, kAdd = 203, kRemove = 204, kUp = 205, kDown = 206, kReset = 207 };

struct Customize {
  Toolbar* tb;
  HWND tbHwnd;
  std::vector<TBBUTTON> offered;       // every button the parent offers
  std::map<int, std::string> names;    // command id to text
  std::vector<TBBUTTON> available;     // offered and not on the toolbar; [0] is the separator
};

// Maps each open dialog to its state, so messages after WM_INITDIALOG, which carry no pointer, can
// find it.
std::map<HWND, Customize*>& Runs() {
  static std::map<HWND, Customize*> runs;
  return runs;
}

std::string NameOf(const Customize& c, const TBBUTTON& b) {
  if (b.fsStyle & TBSTYLE_SEP) return CommonDialogText(65209);
  auto it = c.names.find(b.idCommand);
  return it != c.names.end() ? it->second : std::to_string(b.idCommand);
}

// Works out again which offered buttons are missing from the toolbar and reloads both boxes. Row
// numbers serve as indexes into available and buttons(), so this must follow every edit. The
// separator at row 0 is never used up and can be added repeatedly.
void Fill(HWND dlg, Customize& c) {
  c.available.clear();
  TBBUTTON sep{};
  sep.fsStyle = TBSTYLE_SEP;
  c.available.push_back(sep);
  for (const auto& o : c.offered) {
    if (SendMessageA(c.tbHwnd, TB_COMMANDTOINDEX, static_cast<WPARAM>(o.idCommand), 0) < 0) c.available.push_back(o);
  }
  SendDlgItemMessageA(dlg, kAvailable, LB_RESETCONTENT, 0, 0);
  for (const auto& b : c.available) SendDlgItemMessageA(dlg, kAvailable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameOf(c, b).c_str()));
  // Read before the reset, which clears the selection.
  LRESULT keep = SendDlgItemMessageA(dlg, kCurrent, LB_GETCURSEL, 0, 0);
  SendDlgItemMessageA(dlg, kCurrent, LB_RESETCONTENT, 0, 0);
  for (const auto& b : c.tb->buttons()) SendDlgItemMessageA(dlg, kCurrent, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameOf(c, b).c_str()));
  if (keep >= 0) SendDlgItemMessageA(dlg, kCurrent, LB_SETCURSEL, static_cast<WPARAM>(keep), 0);
}

// Puts a planned edit to the parent before it is made; a result of 0 refuses it.
bool Ask(Customize& c, UINT code, int item, const TBBUTTON& b) {
  NMTOOLBARA nm{};
  nm.iItem = item;
  nm.tbButton = b;
  return c.tb->Notify(code, &nm) != 0;
}

void Changed(HWND dlg, Customize& c) {
  c.tb->Rebuild();
  NMTOOLBARA nm{};
  c.tb->Notify(TBN_TOOLBARCHANGE, &nm);
  Fill(dlg, c);
}

INT_PTR CALLBACK CustomizeProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* c = reinterpret_cast<Customize*>(lp);
    Runs()[dlg] = c;
    Fill(dlg, *c);
    return TRUE;
  }
  auto it = Runs().find(dlg);
  if (it == Runs().end()) return FALSE;
  Customize& c = *it->second;
  if (msg == WM_NCDESTROY) {
    // The state lives on the stack of RunToolbarCustomize, so the entry must not outlast the
    // dialog.
    Runs().erase(it);
    return FALSE;
  }
  if (msg != WM_COMMAND) return FALSE;
  auto& buttons = c.tb->buttons();
  LRESULT cur = SendDlgItemMessageA(dlg, kCurrent, LB_GETCURSEL, 0, 0);
  switch (LOWORD(wp)) {
    case kAvailable:
      if (HIWORD(wp) != LBN_DBLCLK) return TRUE;
      [[fallthrough]];
    case kAdd: {
      LRESULT a = SendDlgItemMessageA(dlg, kAvailable, LB_GETCURSEL, 0, 0);
      if (a < 0 || static_cast<size_t>(a) >= c.available.size()) return TRUE;
      // The new button goes before the selected one, or at the end when nothing is selected.
      int at = cur >= 0 ? static_cast<int>(cur) : static_cast<int>(buttons.size());
      // A copy is needed, because Changed clears and refills available.
      TBBUTTON b = c.available[static_cast<size_t>(a)];
      if (!Ask(c, TBN_QUERYINSERT, at, b)) return TRUE;
      buttons.insert(buttons.begin() + at, b);
      Changed(dlg, c);
      // With 4 buttons and row 1 selected, the new button takes row 1 and the selection moves to
      // 2, the same button as before, so repeated adds keep their order. With no selection it
      // lands on the new last row, 4.
      SendDlgItemMessageA(dlg, kCurrent, LB_SETCURSEL, static_cast<WPARAM>(at + 1 < static_cast<int>(buttons.size()) ? at + 1 : at), 0);
      return TRUE;
    }
    case kCurrent:
      if (HIWORD(wp) != LBN_DBLCLK) return TRUE;
      [[fallthrough]];
    case kRemove: {
      if (cur < 0 || static_cast<size_t>(cur) >= buttons.size()) return TRUE;
      if (!Ask(c, TBN_QUERYDELETE, static_cast<int>(cur), buttons[static_cast<size_t>(cur)])) return TRUE;
      buttons.erase(buttons.begin() + cur);
      Changed(dlg, c);
      return TRUE;
    }
    case kUp: case kDown: {
      if (cur < 0) return TRUE;
      LRESULT other = LOWORD(wp) == kUp ? cur - 1 : cur + 1;
      if (other < 0 || static_cast<size_t>(other) >= buttons.size()) return TRUE;
      std::swap(buttons[static_cast<size_t>(cur)], buttons[static_cast<size_t>(other)]);
      Changed(dlg, c);
      SendDlgItemMessageA(dlg, kCurrent, LB_SETCURSEL, static_cast<WPARAM>(other), 0);
      return TRUE;
    }
    case kReset: {
      NMTOOLBARA nm{};
      // The parent restores its own layout through toolbar messages while handling this; the
      // dialog then just reloads.
      c.tb->Notify(TBN_RESET, &nm);
      c.tb->Rebuild();
      Fill(dlg, c);
      return TRUE;
    }
    case pshHelp: {
      NMTOOLBARA nm{};
      c.tb->Notify(TBN_CUSTHELP, &nm);
      return TRUE;
    }
    case IDOK: case IDCANCEL:
      // Both buttons end the same way, as the edits are already in place and Cancel has nothing to
      // undo.
      EndDialog(dlg, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunToolbarCustomize(Toolbar* tb) {
  Customize c{tb, tb->hwnd(), {}, {}, {}};
  NMTOOLBARA begin{};
  tb->Notify(TBN_BEGINADJUST, &begin);
  // The parent ends the list by answering 0; the limit stops the loop for one that never does.
  for (int i = 0; i < 1000; ++i) {
    char text[128] = {};
    NMTOOLBARA nm{};
    nm.iItem = i;
    nm.pszText = text;
    nm.cchText = sizeof text;
    if (!tb->Notify(TBN_GETBUTTONINFOA, &nm)) break;
    text[sizeof text - 1] = '\0';
    c.offered.push_back(nm.tbButton);
    c.names[nm.tbButton.idCommand] = text;
  }
  auto tpl = CommonDialogTemplate(false, nullptr, nullptr, 65210);
  // Climbs past child windows to the top-level window, which becomes the dialog's owner.
  HWND owner = tb->hwnd();
  while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  if (tpl) {
    HWND dlg = CreateDialogFromTemplate(CommonDialogResources(), *tpl, owner, CustomizeProc, reinterpret_cast<LPARAM>(&c));
    if (dlg) RunModalLoop(dlg, owner);
  }
  NMTOOLBARA end{};
  // The toolbar may have been destroyed while the dialog was open, so the saved handle is tested
  // before tb is used.
  if (IsWindow(c.tbHwnd)) tb->Notify(TBN_ENDADJUST, &end);
}

}  // namespace hv
