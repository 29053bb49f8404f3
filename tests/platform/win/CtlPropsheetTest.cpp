// A wizard stepping Back, Next and Finish, with a page that refuses to go on.
#include "platform/win/CommCtrl.h"
#include "DlgSupport.h"

namespace {

// The record shared by the script, the page procedure and the test through g_wiz. It lives on the
// test's stack, which is enough because PropertySheetA returns only after the wizard has closed.
struct WizardRun {
  std::vector<UINT> activated;  // template ids, in order
  int refusedNext = 0;
  size_t step = 0;
  HWND first = nullptr;
  HWND second = nullptr;
};
WizardRun* g_wiz = nullptr;

// Presses one button for each WM_APP and then posts the next one to the first page. Posting makes
// the next step run from the sheet's message loop instead of nested inside this one.
void Script(HWND sheet) {
  switch (g_wiz->step++) {
    case 0: PropSheet_PressButton(sheet, PSBTN_NEXT); break;
    case 1: PropSheet_PressButton(sheet, PSBTN_NEXT); break;  // refused: "Agree" is not checked
    case 2: CheckDlgButton(g_wiz->second, 60143, BST_CHECKED); PropSheet_PressButton(sheet, PSBTN_NEXT); break;
    case 3: PropSheet_PressButton(sheet, PSBTN_BACK); break;
    case 4: PropSheet_PressButton(sheet, PSBTN_NEXT); break;
    case 5: PropSheet_PressButton(sheet, PSBTN_FINISH); break;
    default: return;
  }
  PostMessageA(g_wiz->first, WM_APP, 0, 0);
}

INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // pszTemplate holds a number made by MAKEINTRESOURCEA, not a string. It is kept in DWLP_USER
    // because all three pages share this procedure and later messages don't carry the template.
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(reinterpret_cast<PROPSHEETPAGEA*>(lp)->pszTemplate));
    SetWindowLongPtrA(page, DWLP_USER, id);
    if (id == 60140) {
      g_wiz->first = page;
      PostMessageA(page, WM_APP, 0, 0);
    }
    if (id == 60142) g_wiz->second = page;
    return TRUE;
  }
  if (msg == WM_APP) {
    Script(GetParent(page));
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  UINT id = static_cast<UINT>(GetWindowLongPtrA(page, DWLP_USER));
  HWND sheet = GetParent(page);
  switch (reinterpret_cast<NMHDR*>(lp)->code) {
    case PSN_SETACTIVE:
      g_wiz->activated.push_back(id);
      SendMessageA(sheet, PSM_SETWIZBUTTONS, 0,
                   id == 60140 ? PSWIZB_NEXT : id == 60142 ? (PSWIZB_BACK | PSWIZB_NEXT) : (PSWIZB_BACK | PSWIZB_FINISH));
      SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
      return TRUE;
    case PSN_WIZNEXT:
      if (id == 60142 && !IsDlgButtonChecked(page, 60143)) {
        ++g_wiz->refusedNext;
        // The -1 keeps the wizard on this page; returning TRUE makes the sheet look at that
        // result.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, -1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

TEST_F(DlgTest, WizardStepsBackNextAndFinish) {
  WizardRun run;
  g_wiz = &run;
  PROPSHEETPAGEA pages[3] = {};
  const WORD ids[] = {60140, 60142, 60144};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEA);
    pages[i].hInstance = res_;
    pages[i].pszTemplate = MAKEINTRESOURCEA(ids[i]);
    pages[i].pfnDlgProc = PageProc;
  }
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD;
  h.hwndParent = MakeLoggedWindow();
  h.hInstance = res_;
  h.pszCaption = "Set-up";
  h.nPages = 3;
  h.ppsp = pages;
  EXPECT_EQ(PropertySheetA(&h), 1);
  // The refused Next activates nothing, so six presses give five entries: the first page, then
  // Next, Next, Back and Next. Finish adds none.
  EXPECT_EQ(run.activated, (std::vector<UINT>{60140, 60142, 60144, 60142, 60144}));
  EXPECT_EQ(run.refusedNext, 1);
  // The sheet disables its owner while it runs, so the owner must be enabled again afterwards.
  EXPECT_TRUE(IsWindowEnabled(h.hwndParent));
}
