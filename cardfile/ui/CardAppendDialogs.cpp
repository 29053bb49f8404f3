/*
 * Appends another cardfile to the open one and lets the user delete remembered field pairs.
 * AppendCardfileCommand runs the append as a chain: commit and offer to save, choose and read the
 * source, ask about duplicates, pair the fields, then add the cards and refresh the book; a step
 * that fails or is cancelled ends it. The pair dialog works on g_listed, which
 * RunDeleteMatchFieldDialog loads beforehand and saves only after OK. Both dialog procedures can
 * call a test callback once they are up.
 */
#include "cardfile/ui/CardAppendDialogs.h"

#include <string>
#include <vector>

#include "cardfile/CardAppend.h"
#include "cardfile/CardFieldMatch.h"
#include "cardfile/CardFieldPairs.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardListSelection.h"
#include "cardfile/ui/CardMatchFieldDialog.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace card {
namespace {

inline constexpr unsigned kMsgAppendDone = RID_STRING(24143);
inline constexpr unsigned kMsgNothingPaired = RID_STRING(24144);
inline constexpr unsigned kMsgTooManyFields = RID_STRING(24145);
inline constexpr unsigned kStrAppendTitle = RID_STRING(24146);
// The three radio buttons need consecutive ids, because CheckRadioButton clears the whole range
// from the first to the last.
inline constexpr int kKeepAppendedButton = 473, kKeepExistingButton = 474, kKeepBothButton = 475;
inline constexpr int kPairList = 12, kDeleteButton = 310;
// Posted by a dialog to itself, so the test callback runs from the message loop after
// WM_INITDIALOG has returned.
inline constexpr UINT kShownMessage = WM_APP + 1055;

// While these are empty the real file box is used and no message is posted.
std::function<std::string()> g_fileBoxForTest;
std::function<void(HWND)> g_shownForTest;

std::string FileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AskAppendFile(HWND owner) {
  if (g_fileBoxForTest) return g_fileBoxForTest();
  // The filter needs two zero bytes at its end; the second is the literal's own terminator.
  static const char filter[] = "Cardfiles (*.hcf)\0*.hcf\0";
  return AskFileToOpen(owner, filter, nullptr, CardString(kStrAppendTitle).c_str());
}

void AnnounceShown(HWND dlg) {
  if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
}

// The pairing of the append, asked again while the user pairs nothing. False to stop.
bool MatchAppendFields(HWND owner, const OpenCardfileState& st, const AppendSource& source, AppendFieldPlan& plan) {
  FieldMatchRequest request;
  if (!ReadFieldNames(st, request.targetNames)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return false;
  }
  request.sourceNames = source.names;
  request.sourceCount = source.fieldCount;
  request.targetCount = CountTextLines(request.targetNames);
  // One slot for each target field, holding the number of the source field that fills it, or -1
  // for none.
  request.map.assign(static_cast<std::size_t>(request.targetCount), -1);
  for (int s = 0; s < request.sourceCount; ++s) {
    const std::string_view name = CutAtColon(GetTextLine(request.sourceNames, s));
    for (int t = 0; t < request.targetCount; ++t)
      if (request.map[t] < 0 && CompareNoCase(CutAtColon(GetTextLine(request.targetNames, t)), name) == 0) {
        request.map[t] = s;
        break;
      }
  }
  request.sourceTitle = FileTitle(source.path);
  request.targetTitle = FileTitle(st.path);
  // The request is built once outside the loop, so another round goes on with the same request and
  // does not pair the names afresh.
  for (;;) {
    if (!RunMatchFieldDialog(owner, request)) return false;
    switch (PlanAppendFields(request.targetNames, request.targetCount, request.sourceNames, request.sourceCount,
                             request.map, plan)) {
      case AppendPlanResult::Ok: return true;
      case AppendPlanResult::NothingPaired:
        // Only Yes opens the pairing dialog again; the continue belongs to the for loop, not to
        // the switch.
        if (ShowMessageDialog(kMsgNothingPaired, {}) != kAnswerYes) return false;
        continue;
      case AppendPlanResult::TooManyFields: ShowMessageFromTable(kMsgTooManyFields); return false;
      case AppendPlanResult::NamesTooLong: return false;
    }
  }
}

// Working copy for the pair dialog. Row n of the list box is taken to be element n, so the list is
// refilled after each deletion.
std::vector<FieldPair> g_listed;

void FillPairList(HWND dlg, int select) {
  SendDlgItemMessageA(dlg, kPairList, LB_RESETCONTENT, 0, 0);
  for (const FieldPair& p : g_listed) {
    const std::string text = FormatPairText(p.first, p.second);
    SendDlgItemMessageA(dlg, kPairList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  const int count = static_cast<int>(g_listed.size());
  // Keeps the selection at the same place, or on the new last row: deleting row 2 of three leaves
  // two pairs and selects row 1.
  if (count > 0) SendDlgItemMessageA(dlg, kPairList, LB_SETCURSEL, static_cast<WPARAM>(std::min(select, count - 1)), 0);
  EnableWindow(GetDlgItem(dlg, kDeleteButton), count > 0);
}

}  // namespace

void SetAppendFileBoxForTest(std::function<std::string()> box) { g_fileBoxForTest = std::move(box); }
void SetAppendDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK RemoveDuplicateDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      CheckRadioButton(dlg, kKeepAppendedButton, kKeepBothButton, kKeepAppendedButton);
      AnnounceShown(dlg);
      return TRUE;
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          if (IsDlgButtonChecked(dlg, kKeepAppendedButton) == BST_CHECKED) EndDialog(dlg, kKeepAppended);
          else if (IsDlgButtonChecked(dlg, kKeepExistingButton) == BST_CHECKED) EndDialog(dlg, kKeepExisting);
          else EndDialog(dlg, kKeepBoth);
          return TRUE;
        // The caller takes a negative result as cancelled, so the kKeep values have to stay at
        // zero or above.
        case IDCANCEL: EndDialog(dlg, -1); return TRUE;
        case kHelpButton: ShowCardHelp(418); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK DeleteMatchFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      const int stops[1] = {68};
      SendDlgItemMessageA(dlg, kPairList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
      FillPairList(dlg, 0);
      AnnounceShown(dlg);
      return TRUE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kDeleteButton: {
          const int row = static_cast<int>(SendDlgItemMessageA(dlg, kPairList, LB_GETCURSEL, 0, 0));
          // LB_GETCURSEL gives -1 when no row is selected; erasing at that index would be
          // undefined.
          if (row < 0 || row >= static_cast<int>(g_listed.size())) {
            MessageBeep(0);
            return TRUE;
          }
          // Changes only the copy in memory; the stored pairs stay as they are until the dialog
          // ends with OK.
          g_listed.erase(g_listed.begin() + row);
          FillPairList(dlg, row);
          return TRUE;
        }
        case IDOK: EndDialog(dlg, 1); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        case kHelpButton: ShowCardHelp(414); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

int RunDeleteMatchFieldDialog(HWND owner) {
  // The list outlives the dialog, so pairs left from an earlier run are dropped before loading.
  g_listed.clear();
  if (!LoadFieldPairs(g_listed)) return 0;  // the remembered pairs cannot be read: nothing to show
  const INT_PTR result =
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1052)), owner, DeleteMatchFieldDlgProc, 0);
  // Anything but OK drops the edits, including the -1 that DialogBoxParamA returns when the dialog
  // cannot be created.
  if (result != 1) return 0;
  // Written whole through a temporary file: a failed write keeps the pairs that were there.
  return SaveFieldPairs(g_listed) ? 1 : 0;
}

int AppendCardfileCommand(HWND owner) {
  OpenCardfileState& st = OpenCardfile();
  if (st.path.empty() || st.readOnly) {
    MessageBeep(0);
    return 0;
  }
  // Edits on screen are committed first, so that the save offered next includes them.
  if (!CommitCardOnScreen()) return 0;
  if (!OfferToSaveCardfile(st, 0)) return 0;
  const std::string path = AskAppendFile(owner);
  if (path.empty()) return 0;
  AppendSource source;
  if (!ReadAppendSource(st, path, source)) return 0;
  const INT_PTR mode =
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1055)), owner, RemoveDuplicateDlgProc, 0);
  // Covers both Cancel and a dialog that could not be opened; nothing has been added to the
  // cardfile yet.
  if (mode < 0) return 0;
  AppendFieldPlan plan;
  if (!MatchAppendFields(owner, st, source, plan)) return 0;
  // The first step that adds cards. A negative result leaves without refreshing the book or
  // storing the state.
  if (AppendCardsFrom(st, source, plan, static_cast<int>(mode)) < 0) return 0;
  CardfileSet& set = TheCardfileSet();
  // The open state is also held as a record in the set, and that record is brought up to date
  // after the append. The range test covers a set with no current record.
  if (set.current >= 0 && set.current < static_cast<int>(set.records.size()))
    StoreCardfileState(st, set.records[set.current]);
  // Chosen rows and the anchor are row numbers from before the append and may no longer stand for
  // the same cards, so they are reset before the book is redrawn.
  ClearListSelection();
  SetListAnchor(0);
  RefreshCardBook();
  ShowMessageFromTable(kMsgAppendDone);
  return 1;
}

}  // namespace card
