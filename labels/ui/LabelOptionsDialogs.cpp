/*
 * Runs the two modal option dialogs, one for label sheets and one for envelopes, on the current
 * label job. WM_INITDIALOG loads the controls from job.options, and OptionsCommand handles the
 * commands of both. Clicking a picture only changes g_chosen; the job is changed at OK, which
 * reads the controls, saves the options and ends with 1, while Cancel ends with 0. Since g_chosen
 * is shared, only one of the two dialogs may be open at a time.
 */
#include "labels/ui/LabelOptionsDialogs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cardfile/CardStrings.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "labels/ui/LabelsDialog.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"

namespace labels {
namespace {

constexpr int kStartRow = 621, kStartColumn = 622, kPortrait = 623, kLandscape = 624;
constexpr int kSkipLines = 625, kSkipCards = 626, kNumberGroups = 627, kHeadingLetters = 628, kGroupPerLetter = 629;
constexpr int kSortList = 630;
constexpr int kVertical = 570, kHorizontal = 572, kManualFeed = 653;
constexpr int kFeedLandscape = 650, kFeedPortrait = 654;
constexpr std::size_t kMaxSortItems = 120;

// Holds a control id, not a position: 623 or 624 for sheets, 650 to 652 or 654 to 656 for
// envelopes. OK works out the orientation and feed position from it.
int g_chosen = 0;  // the chosen picture of the open options dialog

void Write(UINT key, int value) { IntlWriteIntSetting(frame::Frame().resources, kLabelSettingsSection, key, value); }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The whole group is redrawn, because the picture chosen before must lose its sunken edge when
// another gets it.
void RedrawPictures(HWND dialog, std::initializer_list<int> ids) {
  for (int id : ids) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

// The sort field also becomes the selected card layout's (255: the card file's order).
void StoreSortField(HWND dialog, LabelJob& job) {
  job.sortField = SelectedSortField(dialog);
  CardLayouts& l = job.cardLayouts;
  // Without a valid selected layout only the job's own sort field changes.
  if (l.selected < l.count)
    l.entries[l.selected].sortField = static_cast<std::uint8_t>(job.sortField < 0 ? 255 : job.sortField);
}

// Lists 1 to count, while `selected` is zero-based: a stored 2 shows as 3. A stored value past the
// end, such as 7 when the new format has 6 rows, falls back to the first item.
void FillNumbers(HWND dialog, int id, int count, int selected) {
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  }
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, selected < count ? selected : 0, 0);
}

// The control writes the double through the pointer in lParam, so the result stays 0 if the
// message isn't answered.
double SpinValue(HWND dialog, int id) {
  double value = 0;
  SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  return value;
}
// Passes the address of the value, since a double doesn't fit in an LPARAM on 32-bit Windows.
// SendDlgItemMessage returns only after the message is handled, so the parameter lives long
// enough.
void SetSpin(HWND dialog, int id, UINT message, double value) {
  SendDlgItemMessageA(dialog, id, message, 0, reinterpret_cast<LPARAM>(&value));
}

// Centres a small page in the item, with text lines in its upper left quarter. A landscape page in
// a 40 by 40 item is 30 by 20 at (5, 10), with lines at y 14 and 18.
void DrawPage(HDC dc, RECT r, bool landscape) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int pw = landscape ? w * 3 / 4 : w / 2, ph = landscape ? h / 2 : h * 3 / 4;
  const int left = r.left + (w - pw) / 2, top = r.top + (h - ph) / 2;
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, left, top, left + pw, top + ph);
  for (int y = top + 4; y < top + ph / 2; y += 4) {
    MoveToEx(dc, left + 3, y, nullptr);
    LineTo(dc, left + pw / 2, y);
  }
  SelectObject(dc, old);
}

// The envelope's feed: `landscape` fed long edge first; position 0 left, 1 centre, 2 right.
void DrawFeed(HDC dc, RECT r, bool landscape, int position) {
  const int w = r.right - r.left;
  // With an item 60 wide, a landscape envelope is 30 wide: position 1 starts it 15 from the left,
  // position 2 at 32 before the right edge.
  const int ew = landscape ? w / 2 : w / 3;
  const int eh = landscape ? 14 : 22;
  const int left = position == 0 ? r.left + 2 : position == 1 ? r.left + (w - ew) / 2 : r.right - ew - 2;
  RECT tray{r.left + 1, r.bottom - 8, r.right - 1, r.bottom - 2};
  FillRect(dc, &tray, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, left, r.top + 4, left + ew, r.top + 4 + eh);
  SelectObject(dc, old);
}

// Serves both dialogs; `envelopes` says which one is open and so which control ids exist. FALSE
// leaves a command to the default handling.
INT_PTR OptionsCommand(HWND dialog, WPARAM wParam, bool envelopes) {
  LabelJob& job = CurrentLabelJob();
  const int id = LOWORD(wParam);
  // The feed pictures need two ranges, because 653, between them, is the manual feed check box.
  if ((id >= kPortrait && id <= kLandscape && !envelopes) ||
      (envelopes && ((id >= kFeedLandscape && id <= kFeedLandscape + 2) || (id >= kFeedPortrait && id <= kFeedPortrait + 2)))) {
    g_chosen = id;
    if (envelopes) RedrawPictures(dialog, {650, 651, 652, 654, 655, 656});
    else RedrawPictures(dialog, {kPortrait, kLandscape});
    return TRUE;
  }
  switch (id) {
    case IDOK: {
      LabelOptions& o = job.options;
      o.skipEmptyLines = Checked(dialog, kSkipLines);
      o.skipEmptyCards = Checked(dialog, kSkipCards);
      StoreSortField(dialog, job);
      if (envelopes) {
        // Ids below 654 are the landscape feeds: 651 gives landscape with position 1, 655 portrait
        // with position 1. The orientation must be set first, as the position is counted from its
        // base id.
        o.landscape = g_chosen < kFeedPortrait;
        o.envelope.landscape = o.landscape;
        o.envelope.feedPosition = g_chosen - (o.landscape ? kFeedLandscape : kFeedPortrait);
        // Repeats the limits given to the spin controls, so the job stays within 0 to 5 whatever
        // the control returns.
        o.envelope.verticalOffset = std::clamp(SpinValue(dialog, kVertical), 0.0, 5.0);
        o.envelope.horizontalOffset = std::clamp(SpinValue(dialog, kHorizontal), 0.0, 5.0);
        // Without a manual bin the option is stored as off, even if it was on before.
        o.manualFeed = job.hasManualBin && Checked(dialog, kManualFeed);
        SaveLabelOptions(frame::Frame().resources, o, kLabelModeEnvelopes);
        Write(8151, o.skipEmptyLines);
        Write(8152, o.skipEmptyCards);
      } else {
        // CB_GETCURSEL gives -1 when nothing is selected, for instance in an empty list; the
        // std::max below turns that into the first row or column.
        o.startRow = static_cast<int>(SendDlgItemMessageA(dialog, kStartRow, CB_GETCURSEL, 0, 0));
        o.startColumn = static_cast<int>(SendDlgItemMessageA(dialog, kStartColumn, CB_GETCURSEL, 0, 0));
        o.startRow = std::max(o.startRow, 0);
        o.startColumn = std::max(o.startColumn, 0);
        o.numberGroups = Checked(dialog, kNumberGroups);
        o.headingLetters = Checked(dialog, kHeadingLetters);
        o.groupPerLetter = Checked(dialog, kGroupPerLetter);
        o.landscape = g_chosen == kLandscape;
        SaveLabelOptions(frame::Frame().resources, o, job.mode);
      }
      EndDialog(dialog, 1);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case kHelpButton:
      frame::ShowHelpContext(envelopes ? 166 : 160);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void FillSortFieldList(HWND dialog, const LabelJob& job) {
  HWND list = GetDlgItem(dialog, kSortList);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const std::string own = card::CardString(2975);
  SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(own.c_str()));
  // The first item carries -1, so the item data can be used as a sort field without a special
  // case.
  SendMessageA(list, CB_SETITEMDATA, 0, static_cast<LPARAM>(-1));
  const std::vector<std::string> names = CardFieldNames();
  std::vector<int> used;
  for (const LayoutElement& e : SelectedCardLayout(job)) {
    if (e.kind != kKindFieldList) continue;
    for (int k = 0; k < std::min<int>(e.fieldCount, static_cast<int>(e.fields.size())); ++k) {
      const int f = e.fields[static_cast<std::size_t>(k)];
      // Keeps names[f] from running past the card file's field names and leaves out numbers from
      // 128 up.
      if (f >= 128 || f >= static_cast<int>(names.size())) continue;
      // Fields stay in the order in which the layout first uses them; repeats and anything after
      // the 120th are skipped.
      if (std::find(used.begin(), used.end(), f) == used.end() && used.size() < kMaxSortItems) used.push_back(f);
    }
  }
  // If the layout doesn't use the job's sort field, the card file's order stays selected, and OK
  // then stores that.
  int selected = 0;
  for (int f : used) {
    const auto item = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[static_cast<std::size_t>(f)].c_str()));
    // Uses the index that CB_ADDSTRING returned, so the field number stays with its own name
    // wherever the list put it.
    SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(item), f);
    if (f == job.sortField) selected = static_cast<int>(item);
  }
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int SelectedSortField(HWND dialog) {
  const auto item = SendDlgItemMessageA(dialog, kSortList, CB_GETCURSEL, 0, 0);
  // Covers both the card file's order (item 0) and no selection (-1).
  if (item <= 0) return -1;
  return static_cast<int>(SendDlgItemMessageA(dialog, kSortList, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

// Draws one picture button: grey ground, a one-pixel edge that looks sunken when the control is
// the chosen one, a focus frame if needed, then the page or feed picture for its id.
void DrawOptionPicture(HWND dialog, const DRAWITEMSTRUCT& item, int chosen) {
  if (item.itemAction != ODA_DRAWENTIRE && item.itemAction != ODA_SELECT && item.itemAction != ODA_FOCUS) return;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &r, grey);
  DeleteObject(grey);
  const bool sunken = static_cast<int>(item.CtlID) == chosen;
  HPEN dark = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  // The first pen draws the left and top edges, the second the right and bottom. The current
  // position survives the change of pen, so the second stroke goes on from the top right corner.
  HGDIOBJ old = SelectObject(dc, sunken ? dark : light);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, sunken ? light : dark);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  // The old pen must be back in the context before the two are deleted, as GDI doesn't free a pen
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
  if (item.itemState & ODS_FOCUS) {
    RECT f = r;
    InflateRect(&f, -1, -1);
    DrawFocusRect(dc, &f);
  }
  // Keeps the picture off the edge just drawn.
  InflateRect(&r, -1, -1);
  const int id = static_cast<int>(item.CtlID);
  // The order of the tests matters: 623 and 624 go first, then 654 and up are portrait feeds, and
  // what remains is 650 to 652. Id 656 gives a portrait feed at position 2.
  if (id == kPortrait || id == kLandscape) DrawPage(dc, r, id == kLandscape);
  else if (id >= kFeedPortrait) DrawFeed(dc, r, false, id - kFeedPortrait);
  else DrawFeed(dc, r, true, id - kFeedLandscape);
  (void)dialog;
}

INT_PTR CALLBACK LbDlg6Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelJob& job = CurrentLabelJob();
  switch (message) {
    case WM_INITDIALOG:
      FillSortFieldList(dialog, job);
      FillNumbers(dialog, kStartRow, job.current.Rows(), job.options.startRow);
      FillNumbers(dialog, kStartColumn, job.current.Columns(), job.options.startColumn);
      Check(dialog, kNumberGroups, job.options.numberGroups);
      Check(dialog, kHeadingLetters, job.options.headingLetters);
      Check(dialog, kGroupPerLetter, job.options.groupPerLetter);
      Check(dialog, kSkipLines, job.options.skipEmptyLines);
      Check(dialog, kSkipCards, job.options.skipEmptyCards);
      // Must be set here, since WM_DRAWITEM compares the pictures with it and a value from an
      // earlier dialog may be left in it.
      g_chosen = job.options.landscape ? kLandscape : kPortrait;
      if (!job.canRotate) ShowWindow(GetDlgItem(dialog, kLandscape), SW_HIDE);
      return TRUE;
    case WM_COMMAND:
      return OptionsCommand(dialog, wParam, false);
    case WM_DRAWITEM:
      DrawOptionPicture(dialog, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), g_chosen);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK LbDlg7Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelJob& job = CurrentLabelJob();
  switch (message) {
    case WM_INITDIALOG:
      FillSortFieldList(dialog, job);
      // The limits go in before the values, so the values are set on controls that already have
      // their range.
      for (int id : {kVertical, kHorizontal}) {
        SendDlgItemMessageA(dialog, id, DCM_SETDECIMALS, 0, 2);
        SetSpin(dialog, id, DCM_SETMIN, 0);
        SetSpin(dialog, id, DCM_SETMAX, 5);
      }
      SetSpin(dialog, kVertical, DCM_SETVALUE, job.options.envelope.verticalOffset);
      SetSpin(dialog, kHorizontal, DCM_SETVALUE, job.options.envelope.horizontalOffset);
      Check(dialog, kSkipLines, job.options.skipEmptyLines);
      Check(dialog, kSkipCards, job.options.skipEmptyCards);
      // The clamp matters: a stored position of 3 would give 650 + 3 = 653, the manual feed box,
      // which is no picture.
      g_chosen = (job.options.landscape ? kFeedLandscape : kFeedPortrait) + std::clamp(job.options.envelope.feedPosition, 0, 2);
      if (job.hasManualBin) Check(dialog, kManualFeed, job.options.manualFeed);
      else EnableWindow(GetDlgItem(dialog, kManualFeed), FALSE);
      if (!job.canRotate)
        for (int id = kFeedLandscape; id <= kFeedLandscape + 2; ++id) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
      return TRUE;
    case WM_COMMAND:
      return OptionsCommand(dialog, wParam, true);
    case WM_DRAWITEM:
      DrawOptionPicture(dialog, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), g_chosen);
      return TRUE;
    // Windows sends this message to top-level windows only, so the dialog has to pass it on to its
    // two number controls.
    case WM_WININICHANGE:
      SendDlgItemMessageA(dialog, kVertical, message, wParam, lParam);
      SendDlgItemMessageA(dialog, kHorizontal, message, wParam, lParam);
      return FALSE;
    default:
      return FALSE;
  }
}

// Uses `job` only to pick the dialog. The dialog procedures work on CurrentLabelJob(), so the
// caller should pass that same job.
INT_PTR RunLabelOptions(HWND owner, LabelJob& job) {
  const bool envelopes = job.mode == kLabelModeEnvelopes;
  return frame::RunModalDialog(frame::Frame().resources,
                               MAKEINTRESOURCEA(envelopes ? RID_DIALOG(3002) : RID_DIALOG(3001)), owner,
                               envelopes ? LbDlg7Proc : LbDlg6Proc);
}

}  // namespace labels
