/*
 * Pairs the fields of incoming cards with those of a cardfile and leaves the result in the
 * caller's FieldMatchRequest, whose map has one entry per target field: the index of its source
 * field, or -1 for none. RunMatchFieldDialog lends the request to the dialog procedure through
 * g_request while the modal dialog runs. Fill spreads the map over three lists, the user moves
 * names between them, and Accept rebuilds the map from the rows of the pair list. Between those
 * two steps only the list boxes hold the current pairing, and Cancel drops it.
 */
#include "cardfile/ui/CardMatchFieldDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/ui/CardAppendDialogs.h"
#include "cardfile/ui/CardBook.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

inline constexpr UINT kShownMessage = WM_APP + 1047;
inline constexpr int kSourceList = 12, kTargetList = 312, kPairList = 461, kPair = 460, kUnpair = 310, kRemember = 469,
                     kDeletePairs = 38;

std::function<void(HWND)> g_shownForTest;
FieldMatchRequest* g_request = nullptr;

std::string Name(const std::string& names, int n) { return std::string(CutAtColon(GetTextLine(names, n))); }

std::string ItemText(HWND dlg, int list, int row) {
  char buf[160] = {};
  SendDlgItemMessageA(dlg, list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buf));
  return buf;
}

// Gives -1 (LB_ERR) when no row is selected, which the callers' range tests rely on.
int Selected(HWND dlg, int list) { return static_cast<int>(SendDlgItemMessageA(dlg, list, LB_GETCURSEL, 0, 0)); }

// Selects the row at the index LB_ADDSTRING returns, since a sorted list box need not put new text
// at the end.
void Add(HWND dlg, int list, const std::string& text, bool select = false) {
  const auto at = SendDlgItemMessageA(dlg, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (select) SendDlgItemMessageA(dlg, list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// The remembered pairs can be edited from here while the file holds any.
void UpdateDeletePairsButton(HWND dlg) {
  std::vector<FieldPair> remembered;
  EnableWindow(GetDlgItem(dlg, kDeletePairs), LoadFieldPairs(remembered) && !remembered.empty());
}

// LB_SETCURSEL and LB_DELETESTRING send no LBN_SELCHANGE, so code that changes a list has to call
// this itself. Pair needs a row in both field lists, Unpair one in the pair list.
void UpdateButtons(HWND dlg) {
  EnableWindow(GetDlgItem(dlg, kPair), Selected(dlg, kSourceList) >= 0 && Selected(dlg, kTargetList) >= 0);
  EnableWindow(GetDlgItem(dlg, kUnpair), Selected(dlg, kPairList) >= 0);
}

// With two source fields and a map of {1, -1}, source 1 and target 0 make a pair row, source 0
// goes to the source list and target 1 to the target list.
void Fill(HWND dlg, const FieldMatchRequest& r) {
  std::vector<bool> used(static_cast<std::size_t>(r.sourceCount), false);
  for (int t = r.targetCount - 1; t >= 0; --t) {
    const int s = r.map[static_cast<std::size_t>(t)];
    if (s >= 0 && s < r.sourceCount) {
      used[static_cast<std::size_t>(s)] = true;
      Add(dlg, kPairList, FormatPairText(Name(r.sourceNames, s), Name(r.targetNames, t)));
    }
  }
  for (int s = 0; s < r.sourceCount; ++s)
    if (!used[static_cast<std::size_t>(s)]) Add(dlg, kSourceList, Name(r.sourceNames, s));
  for (int t = 0; t < r.targetCount; ++t)
    if (r.map[static_cast<std::size_t>(t)] < 0) Add(dlg, kTargetList, Name(r.targetNames, t));
  std::string sourceTitle = r.sourceTitle, targetTitle = r.targetTitle;
  if (targetTitle.empty()) {
    targetTitle = CardString(kStrUntitledName);
    targetTitle.erase(std::remove_if(targetTitle.begin(), targetTitle.end(), [](char c) { return c == '(' || c == ')'; }),
                      targetTitle.end());
  }
  for (auto* t : {&sourceTitle, &targetTitle})
    std::transform(t->begin(), t->end(), t->begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  SetDlgItemTextA(dlg, 470, sourceTitle.c_str());
  SetDlgItemTextA(dlg, 471, targetTitle.c_str());
}

void MovePair(HWND dlg, bool pair) {
  if (pair) {
    const int s = Selected(dlg, kSourceList), t = Selected(dlg, kTargetList);
    if (s < 0 || t < 0) return;
    // Both texts are read before the deletions, as the row numbers hold only until then. The new
    // pair is selected, so that Unpair can take it back at once.
    Add(dlg, kPairList, FormatPairText(ItemText(dlg, kSourceList, s), ItemText(dlg, kTargetList, t)), true);
    SendDlgItemMessageA(dlg, kSourceList, LB_DELETESTRING, static_cast<WPARAM>(s), 0);
    SendDlgItemMessageA(dlg, kTargetList, LB_DELETESTRING, static_cast<WPARAM>(t), 0);
  } else {
    const int p = Selected(dlg, kPairList);
    std::string source, target;
    // A row that cannot be parsed stays in the list; deleting it first would lose both names.
    if (p < 0 || !ParsePairText(ItemText(dlg, kPairList, p), source, target)) return;
    SendDlgItemMessageA(dlg, kPairList, LB_DELETESTRING, static_cast<WPARAM>(p), 0);
    Add(dlg, kSourceList, source);
    Add(dlg, kTargetList, target);
  }
  UpdateButtons(dlg);
}

void Accept(HWND dlg, FieldMatchRequest& r) {
  std::vector<FieldPair> listed;
  const auto n = static_cast<int>(SendDlgItemMessageA(dlg, kPairList, LB_GETCOUNT, 0, 0));
  // Cleared first, so that a target field whose pair was taken apart ends at -1 and not at its old
  // source.
  std::fill(r.map.begin(), r.map.end(), -1);
  for (int i = 0; i < n; ++i) {
    FieldPair pair;
    if (!ParsePairText(ItemText(dlg, kPairList, i), pair.first, pair.second)) continue;
    const int s = FindFieldIndex(r.sourceNames, pair.first, r.sourceCount);
    const int t = FindFieldIndex(r.targetNames, pair.second, r.targetCount);
    if (s >= 0 && t >= 0) r.map[static_cast<std::size_t>(t)] = s;
    // Pairs whose names differ only in case are left out of the remembered ones; the map takes
    // them all the same.
    if (CompareNoCase(pair.first, pair.second) != 0) listed.push_back(std::move(pair));
  }
  if (IsDlgButtonChecked(dlg, kRemember) == BST_CHECKED) {
    std::vector<FieldPair> remembered;
    if (!LoadFieldPairs(remembered)) remembered.clear();
    if (RememberFieldPairs(remembered, listed)) SaveFieldPairs(remembered);
  }
}

}  // namespace

void SetMatchFieldDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK MatchFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      if (g_request) Fill(dlg, *g_request);
      UpdateButtons(dlg);
      UpdateDeletePairsButton(dlg);
      // Posted, not called, so that the hook runs after WM_INITDIALOG has returned.
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return TRUE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id == kPair || id == kUnpair) {
        MovePair(dlg, id == kPair);
        return TRUE;
      }
      if ((id == kSourceList || id == kTargetList || id == kPairList) && HIWORD(wp) == LBN_SELCHANGE) {
        UpdateButtons(dlg);
        return TRUE;
      }
      if (id == kDeletePairs) {
        RunDeleteMatchFieldDialog(dlg);
        UpdateDeletePairsButton(dlg);
        return TRUE;
      }
      if (id == IDOK) {
        if (g_request) Accept(dlg, *g_request);
        EndDialog(dlg, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      if (id == kHelpButton) {
        ShowCardHelp(416);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int RunMatchFieldDialog(HWND owner, FieldMatchRequest& request) {
  std::vector<FieldPair> remembered;
  if (!LoadFieldPairs(remembered)) remembered.clear();
  if (!FieldsNeedMatching(request, remembered)) return 1;
  g_request = &request;
  const INT_PTR result =
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1047)), owner, MatchFieldDlgProc, 0);
  g_request = nullptr;
  // DialogBoxParamA gives -1 when the dialog cannot be created; that counts as cancelled too.
  return result == 1 ? 1 : 0;
}

}  // namespace card
