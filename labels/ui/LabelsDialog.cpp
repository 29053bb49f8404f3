/*
 * Runs the dialog that picks a label format or envelope design, a card layout and the cards, and
 * turns the choice into a print run. One static LabelJob holds the state between messages: opening
 * fills it from the printer, the stored options and the layout files, and the command handler
 * changes it and refreshes the lists, sizes and picture. OK builds the run from the job and leaves
 * it in PendingLabelRun. Both OK and Cancel write the layouts back, and what cannot be written is
 * kept in memory by path until a later save succeeds.
 */
#include "labels/ui/LabelsDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "cardfile/CardIndex.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardListSelection.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/SetupWizard.h"
#include "frame/shared/TextEdition.h"
#include "labels/LayoutEditing.h"
#include "labels/ui/CustomSheetDialog.h"
#include "labels/ui/LabelCardGathering.h"
#include "labels/ui/LabelOptionsDialogs.h"
#include "labels/ui/LabelPictures.h"
#include "labels/ui/LabelPreview.h"
#include "labels/ui/LabelServices.h"
#include "labels/ui/LayoutEditorRun.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"
#include "print/PrintJob.h"

namespace labels {
namespace {

constexpr int kRangeChars = 32;
// %1: the file or the card file that could not take the user's layouts.
constexpr unsigned kMsgLayoutFileNotSaved = RID_STRING(8012), kMsgCardLayoutsNotStored = RID_STRING(8013);

std::string Str(unsigned id) { return card::CardString(id); }
HINSTANCE Resources() { return frame::Frame().resources; }

void SetSpin(HWND dialog, int id, UINT message, double value) {
  SendDlgItemMessageA(dialog, id, message, 0, reinterpret_cast<LPARAM>(&value));
}
int SpinValue(HWND dialog, int id, int fallback) {
  // Filled beforehand, so the fallback remains when the control writes nothing back; a fraction is
  // cut toward zero, 2.7 giving 2.
  double value = fallback;
  SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  return static_cast<int>(value);
}

std::string ItemText(HWND dialog, int id) {
  char buffer[kRangeChars + 2] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

bool Envelopes(const LabelJob& job) { return job.mode == kLabelModeEnvelopes; }

}  // namespace

// The names are read as one text with a line per field, then each is cut at its colon and to 20
// bytes. The position in the result is the field number, which BuildLabelRun relies on to look up
// the sort field's name.
std::vector<std::string> CardFieldNames() {
  const card::OpenCardfileState& st = card::OpenCardfile();
  std::string names;
  card::ReadFieldNames(st, names);
  std::vector<std::string> out;
  for (int i = 0; i < st.fieldCount; ++i) {
    std::string name(card::CutAtColon(card::GetTextLine(names, i)));
    out.push_back(name.substr(0, 20));
  }
  return out;
}

namespace {

// The card file's first index field: the first name of its index definition among the fields.
int FirstIndexField(const card::OpenCardfileState& st, const std::vector<std::string>& names) {
  // Only the part before the first comma counts, without the blanks around it: " City , Name"
  // gives "City". A definition without a comma is taken whole.
  std::string definition = st.IndexDefinition();
  std::string first = definition.substr(0, definition.find(','));
  first = std::string(card::CutAtColon(std::string_view(first)));
  while (!first.empty() && first.front() == ' ') first.erase(first.begin());
  while (!first.empty() && first.back() == ' ') first.pop_back();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (card::CompareNoCase(names[i], first) == 0) return static_cast<int>(i);
  return 0;
}

// -1 stands for no usable sort field: no layout is selected, or the number is 128 or more, or it
// lies past the card file's fields. With 10 fields, 9 is kept and 10 gives -1.
int ValidSortField(const LabelJob& job) {
  const CardLayouts& l = job.cardLayouts;
  if (l.selected >= l.count) return -1;
  const int field = l.entries[l.selected].sortField;
  if (field >= 128 || field >= card::OpenCardfile().fieldCount) return -1;
  return field;
}

// Room left for the heading letters and group numbers in the block margins.
bool DecorationFits(double margin) {
  // In inches, 10 / 72 is about 0.139: a margin of 0.125 is too small and one of 0.15 is enough.
  const double height = 10.0 / 72.0;  // the decoration font is 10 points
  return margin >= height;
}

// What a job could not write, kept for the rest of the run: the next job starts from it (and
// writes it again) instead of from the older file, so nothing the user made is lost.
struct KeptLayoutFile {
  LabelFormatFile formats;
  EnvelopeLayoutFile envelopes;
  LayoutFileState state;
};
struct KeptCardLayouts {
  CardLayouts layouts;
  CardLayoutsState state;
};
std::map<std::string, KeptLayoutFile>& KeptLayoutFiles() {  // by the file's path
  static std::map<std::string, KeptLayoutFile> kept;
  return kept;
}
std::map<std::string, KeptCardLayouts>& KeptCardLayoutsOf() {  // by the card file's path
  static std::map<std::string, KeptCardLayouts> kept;
  return kept;
}

// The user is told which file did not take their layouts; they are kept for the run.
void TellNotSaved(unsigned textId, const std::string& path) {
  frame::ShowMessageFromTable(textId, path.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// The return address of the design made for a user who has none yet: the owner's details given
// at the first start (name, title, company, a line each), else the lines to fill in.
std::string DefaultReturnAddress() {
  char details[400] = {};
  IntlReadStringSetting(Resources(), frame::kOwnerDetailsSection, frame::kOwnerDetailsKey, details, sizeof details);
  std::string text = details;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.empty() ? Str(2976) : text;
}

// The format or design file and its backup are read, then the card's layouts: 1, 0 when the
// card layouts cannot be read, kDamagedLayoutFile when the file and its backup are both damaged.
constexpr int kDamagedLayoutFile = -2;

int LoadJobFiles(LabelJob& job) {
  const std::string tag = Str(8105), defaultName = Str(8106);
  if (Envelopes(job)) {
    job.paths = {card::DataFolderFilePath(8003), card::DataFolderFilePath(8004)};
    if (!LoadEnvelopeLayouts(job.paths, tag, job.envelopes, job.fileState)) return kDamagedLayoutFile;
    // Kept work replaces what was just read, but only after the read succeeded: a damaged file and
    // backup end the job before this point.
    if (auto kept = KeptLayoutFiles().find(job.paths.current); kept != KeptLayoutFiles().end()) {
      job.envelopes = kept->second.envelopes;
      job.fileState = kept->second.state;
    }
    // No file yet: the default design.
    if (job.envelopes.count == 0 && job.envelopes.elements.empty())
      job.envelopes = DefaultEnvelopeLayout(defaultName, DefaultReturnAddress(), Str(2977), Str(8107));
  } else {
    // The backup's name follows the file's own in the string table: 8005 and 8006 for the second
    // label mode, 8001 and 8002 for the first.
    const unsigned first = job.mode == kLabelModeSecond ? 8005 : 8001;
    job.paths = {card::DataFolderFilePath(first), card::DataFolderFilePath(first + 1)};
    if (!LoadLabelFormats(job.paths, tag, job.formats, job.fileState)) return kDamagedLayoutFile;
    if (auto kept = KeptLayoutFiles().find(job.paths.current); kept != KeptLayoutFiles().end()) {
      job.formats = kept->second.formats;
      job.fileState = kept->second.state;
    }
    if (job.formats.records.empty()) job.formats.records.push_back(DefaultLabelFormat(defaultName));
    const int at = job.formats.selected < job.formats.records.size() ? job.formats.selected : 0;
    // This is a copy, so a change of the selected record must copy again, as
    // LoadCurrentLabelFormat does.
    job.current = job.formats.records[static_cast<std::size_t>(at)];
  }
  if (!LoadCardLayouts(card::OpenCardfile(), defaultName, job.cardLayouts, job.cardState)) return 0;
  if (auto kept = KeptCardLayoutsOf().find(card::OpenCardfile().path); kept != KeptCardLayoutsOf().end()) {
    job.cardLayouts = kept->second.layouts;
    job.cardState = kept->second.state;
  }
  // The choice remembered for this mode overrides the one in the loaded layouts; without layouts
  // the selection is left alone.
  const int remembered = ReadSelectedCardLayout(Resources(), job.mode, job.cardLayouts.count);
  if (job.cardLayouts.count > 0) job.cardLayouts.selected = static_cast<std::uint8_t>(remembered);
  return 1;
}

// Writes the formats or designs and the card layouts back, and remembers the chosen layout. What
// cannot be written is kept for the run and the user is told.
void EndLayoutJob(LabelJob& job) {
  card::OpenCardfileState& st = card::OpenCardfile();
  // A read-only card file keeps its layouts as they are and causes no message, while the format or
  // design file below is still written.
  if (!st.readOnly) {
    if (StoreCardLayouts(st, job.cardLayouts, job.cardState) == 1) {
      // A kept copy left here after a good store would override the stored layouts at the next
      // LoadJobFiles.
      KeptCardLayoutsOf().erase(st.path);
    } else {
      KeptCardLayoutsOf()[st.path] = {job.cardLayouts, job.cardState};
      TellNotSaved(kMsgCardLayoutsNotStored, st.path.empty() ? card::CardString(card::kStrUntitledName) : st.path);
    }
  }
  const std::string tag = Str(8105);
  const int saved = Envelopes(job) ? SaveLayoutFile(job.paths, EncodeEnvelopeLayoutFile(job.envelopes, tag), job.fileState)
                                   : SaveLayoutFile(job.paths, EncodeLabelFormatFile(job.formats, tag), job.fileState);
  if (saved == kLayoutOk) {
    KeptLayoutFiles().erase(job.paths.current);
  } else {
    KeptLayoutFiles()[job.paths.current] = {job.formats, job.envelopes, job.fileState};
    TellNotSaved(kMsgLayoutFileNotSaved, job.paths.current);
  }
  const int selected = job.cardLayouts.selected == 255 ? -1 : job.cardLayouts.selected;
  WriteSelectedCardLayout(Resources(), job.mode, selected);
}

// Uses a context made for this call alone and deleted again. The orientation in job.options must
// be settled first; without a context the metrics return to their defaults instead of staying
// those of an earlier measurement.
void MeasureLabelPrinter(LabelJob& job) {
  HDC dc = print::CreatePrinterDC(frame::Frame().mainWindow, job.options.landscape ? 1 : 0, 1, 0, 1);
  if (!dc) {
    job.metrics = PrinterMetrics{};
    return;
  }
  job.metrics = MeasurePrinterContext(dc);
  DeleteDC(dc);
}

// Copies the selected record into job.current. With a dialog the list's row decides and becomes
// the stored selection, unless no row is selected; with a null dialog the stored selection is
// used. An index past the records gives record 0.
void LoadCurrentLabelFormat(HWND dialog, LabelJob& job) {
  if (Envelopes(job) || job.formats.records.empty()) return;
  int at = job.formats.selected;
  if (dialog) {
    const auto item = static_cast<int>(SendDlgItemMessageA(dialog, kFormatList, CB_GETCURSEL, 0, 0));
    if (item >= 0) at = item;
    job.formats.selected = static_cast<std::uint8_t>(std::max(at, 0));
  }
  if (at < 0 || at >= static_cast<int>(job.formats.records.size())) at = 0;
  job.current = job.formats.records[static_cast<std::size_t>(at)];
}

void RedrawPicture(HWND dialog) { InvalidateRect(GetDlgItem(dialog, kPicture), nullptr, TRUE); }

// Outside a range the edits are blanked and disabled, but job.rangeFrom and job.rangeTo keep their
// text, which comes back when the range is chosen again. The loop also covers the control whose id
// follows kRangeTo.
void ShowRangeEdits(HWND dialog, const LabelJob& job) {
  const bool range = job.selection == kCardsRange;
  for (int id = kRangeFrom; id <= kRangeTo + 1; ++id) EnableWindow(GetDlgItem(dialog, id), range);
  SetDlgItemTextA(dialog, kRangeFrom, range ? job.rangeFrom.c_str() : "");
  SetDlgItemTextA(dialog, kRangeTo, range ? job.rangeTo.c_str() : "");
}

void ChooseCards(HWND dialog, LabelJob& job, int radio) {
  // Indexed by the button's distance from kCurrentRadio, so the radio ids must stay consecutive:
  // the first button gives 4, the one after it 0.
  static constexpr int kSelectionOf[] = {4, 0, 2, 1, 3};
  CheckRadioButton(dialog, kCurrentRadio, kRangeRadio, radio);
  job.selection = kSelectionOf[radio - kCurrentRadio];
  ShowRangeEdits(dialog, job);
}

bool CardLayoutEmpty(const LabelJob& job) { return SelectedCardLayout(job).empty(); }

void RefuseEmptyLayout(HWND dialog) {
  LabelMessageBox(8028, MB_OK);
  SetFocus(GetDlgItem(dialog, kLayoutButton));
}

// Works on the list used last, which OnCommand records in job.lastList whenever one of the two
// sends a notification. Nothing is deleted before the user confirms the name.
void DeleteFromList(HWND dialog, LabelJob& job) {
  const std::string defaultName = Str(8106);
  if (job.lastList == kLayoutList) {
    const CardLayouts& l = job.cardLayouts;
    if (card::OpenCardfile().readOnly || l.selected >= l.count) return;
    if (ConfirmDeleteLayout(l.entries[l.selected].Name()) != IDOK) return;
    DeleteCardLayout(job.cardLayouts, defaultName);
    FillLayoutList(dialog);
    // Setting the selection in code sends no CBN_SELCHANGE, so it is sent here; OnCommand then
    // takes over the new selection, finds the sort field again and redraws the picture.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kLayoutList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kLayoutList)));
    return;
  }
  if (Envelopes(job)) {
    if (job.envelopes.count == 0) return;
    if (ConfirmDeleteLayout(job.envelopes.entries[job.envelopes.selected].Name()) != IDOK) return;
    DeleteEnvelopeDesign(job.envelopes, defaultName);
  } else {
    if (job.formats.records.empty()) return;
    if (ConfirmDeleteLayout(job.current.Name()) != IDOK) return;
    DeleteLabelFormat(job.formats, job.current, defaultName);
  }
  FillFormatList(dialog);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFormatList, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, kFormatList)));
}

void ReadRange(HWND dialog, LabelJob& job) {
  std::string from = ItemText(dialog, kRangeFrom), to = ItemText(dialog, kRangeTo);
  // The settled texts go back to the edits, so the user sees what will be used: "m" to "c" turns
  // into "c" to "m".
  SettleRange(from, to, IsJapaneseEdition() != FALSE);
  job.rangeFrom = from;
  job.rangeTo = to;
  SetDlgItemTextA(dialog, kRangeFrom, from.c_str());
  SetDlgItemTextA(dialog, kRangeTo, to.c_str());
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  LabelJob& job = CurrentLabelJob();
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case IDOK: {
      if (CardLayoutEmpty(job)) {
        RefuseEmptyLayout(dialog);
        return TRUE;
      }
      if (!Envelopes(job)) {
        // Heading letters need room in the top margin of the block, group numbers in the bottom
        // one. The user may go on with OK; with both options on and both margins too small the
        // question comes twice.
        if (job.options.headingLetters && !DecorationFits(job.current.blockTop) &&
            LabelMessageBox(9050, MB_OKCANCEL) == IDCANCEL) {
          SetFocus(GetDlgItem(dialog, kCustomButton));
          return TRUE;
        }
        if (job.options.numberGroups && !DecorationFits(job.current.blockBottom) &&
            LabelMessageBox(9050, MB_OKCANCEL) == IDCANCEL) {
          SetFocus(GetDlgItem(dialog, kCustomButton));
          return TRUE;
        }
      }
      // A printer limited to one copy ignores the edit. Otherwise the number is forced into range:
      // with a limit of 99, 150 becomes 99 and 0 becomes 1.
      job.copies = job.maxCopies < 2 ? 1 : std::clamp(SpinValue(dialog, kCopiesEdit, 1), 1, job.maxCopies);
      job.labelsPerCard = std::clamp(SpinValue(dialog, kPerCardEdit, 1), 1, 100);
      // The job is turned into a run before EndLayoutJob; the dialog then closes with 1, against 0
      // for Cancel or a failed start.
      PendingLabelRun() = BuildLabelRun(job);
      EndLayoutJob(job);
      EndDialog(dialog, 1);
      return TRUE;
    }
    case IDCANCEL:
      // Cancel gives up only the print run: formats, designs and card layouts changed in the
      // dialog are written as for OK.
      EndLayoutJob(job);
      EndDialog(dialog, 0);
      return TRUE;
    case kFormatList:
      // Set on every notification, not only on a change of row, so that merely entering the list
      // also switches the picture to it and makes it the target of the Delete key.
      job.zoom = 0;
      job.lastList = kFormatList;
      if (code == CBN_SELCHANGE) {
        if (Envelopes(job)) {
          const auto item = static_cast<int>(SendDlgItemMessageA(dialog, kFormatList, CB_GETCURSEL, 0, 0));
          if (item >= 0 && item < job.envelopes.DesignsInUse()) job.envelopes.selected = static_cast<std::uint8_t>(item);
        } else {
          LoadCurrentLabelFormat(dialog, job);
        }
        ShowLabelSizes(dialog);
      }
      if (code == CBN_SELCHANGE || code == CBN_SETFOCUS) RedrawPicture(dialog);
      return TRUE;
    case kLayoutList:
      job.zoom = 1;
      job.lastList = kLayoutList;
      if (code == CBN_SELCHANGE) {
        const auto item = static_cast<int>(SendDlgItemMessageA(dialog, kLayoutList, CB_GETCURSEL, 0, 0));
        // With no layouts the list shows one filler row; its index 0 is not below a count of 0, so
        // it never becomes a selection.
        if (item >= 0 && item < job.cardLayouts.count) job.cardLayouts.selected = static_cast<std::uint8_t>(item);
        job.sortField = ValidSortField(job);
      }
      if (code == CBN_SELCHANGE || code == CBN_SETFOCUS) RedrawPicture(dialog);
      return TRUE;
    case kCustomButton:
      job.zoom = 0;
      if (Envelopes(job)) {
        if (RunLayoutEditor(dialog, job, true)) FillFormatList(dialog);
        ShowLabelSizes(dialog);
        RedrawPicture(dialog);
        SetFocus(GetDlgItem(dialog, kCustomButton));
        return TRUE;
      }
      frame::RunModalDialog(Resources(), MAKEINTRESOURCEA(RID_DIALOG(3003)), dialog, LbDlg3Proc);
      ShowLabelSizes(dialog);
      FillFormatList(dialog);
      RedrawPicture(dialog);
      SetFocus(GetDlgItem(dialog, kCustomButton));
      return TRUE;
    case kLayoutButton:
      job.zoom = 1;
      if (RunLayoutEditor(dialog, job, false)) {
        FillLayoutList(dialog);
        job.sortField = ValidSortField(job);
      }
      RedrawPicture(dialog);
      SetFocus(GetDlgItem(dialog, kLayoutButton));
      return TRUE;
    case kCurrentRadio:
    case kCurrentRadio + 1:
    case kCurrentRadio + 2:
    case kCurrentRadio + 3:
    case kRangeRadio:
      if (code == BN_CLICKED) ChooseCards(dialog, job, id);
      return TRUE;
    case kRangeFrom:
    case kRangeTo:
      // Read only while the range is chosen: for any other choice ShowRangeEdits blanks the edits,
      // and reading them would replace the kept range by the default one.
      if (code == EN_KILLFOCUS && job.selection == kCardsRange) ReadRange(dialog, job);
      return TRUE;
    case kOptionsButton:
      RunLabelOptions(dialog, job);
      MeasureLabelPrinter(job);
      RedrawPicture(dialog);
      return TRUE;
    case kPreviewButton:
      if (CardLayoutEmpty(job)) {
        RefuseEmptyLayout(dialog);
        return TRUE;
      }
      // Same limits as for OK, so the preview gets the counts that would be printed. The run goes
      // straight to the preview and PendingLabelRun stays untouched.
      job.labelsPerCard = std::clamp(SpinValue(dialog, kPerCardEdit, 1), 1, 100);
      job.copies = job.maxCopies < 2 ? 1 : std::clamp(SpinValue(dialog, kCopiesEdit, 1), 1, job.maxCopies);
      PreviewLabels(dialog, BuildLabelRun(job));
      ShowLabelSizes(dialog);
      return TRUE;
    case kHelpButton:
      frame::ShowHelpContext(kLabelsHelpContext);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The job outlives the dialog, which is how the range typed last time is still there at the next
// opening. The window procedures fetch it here, as no pointer to it is stored with the windows.
LabelJob& CurrentLabelJob() {
  static LabelJob job;
  return job;
}

int LabelMessageBox(UINT stringId, UINT type) {
  const std::string text = Str(stringId), caption = Str(45);
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), type | MB_TASKMODAL);
}

int LabelMessageBoxOwned(HWND owner, UINT stringId, UINT type) {
  const std::string text = Str(stringId), caption = Str(45);
  return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

// A format or design file that cannot be read, and neither can its backup: the message names it.
void ShowDamagedFile(HWND owner, const std::string& path) {
  std::string text = Str(8007);
  if (const std::size_t at = text.find("%%"); at != std::string::npos) text.replace(at, 2, path);
  const std::string caption = Str(45);
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

int ConfirmDeleteLayout(const std::string& name) {
  std::string format = Str(9061).substr(0, 95);
  char text[400] = {};
  std::snprintf(text, sizeof text, format.c_str(), name.c_str());
  const std::string caption = Str(45);
  return MessageBoxA(nullptr, text, caption.c_str(), MB_OKCANCEL | MB_TASKMODAL);
}

void DrawStepBadge(const DRAWITEMSTRUCT& item) {
  if (item.itemAction != ODA_DRAWENTIRE) return;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &r, grey);
  DeleteObject(grey);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(blue);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, RGB(255, 255, 0));
  char digits[16];
  // Control ids count from 525: that badge shows 1 and 526 shows 2. DrawTextA is given a length of
  // 1, so only the first digit ever appears.
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(item.CtlID) - 524);
  DrawTextA(dc, digits, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
}

// Entries share one element list, each naming its part by first and count: first 3 and count 4
// mean elements 3 to 6. The second loop condition stops at the end of the list if an entry reaches
// past it. No selected layout gives an empty result.
std::vector<LayoutElement> SelectedCardLayout(const LabelJob& job) {
  const CardLayouts& l = job.cardLayouts;
  if (l.selected >= l.count) return {};
  const LayoutEntry& e = l.entries[l.selected];
  std::vector<LayoutElement> out;
  for (int i = e.first; i < e.first + e.count && i < static_cast<int>(l.elements.size()); ++i)
    out.push_back(l.elements[static_cast<std::size_t>(i)]);
  return out;
}

std::vector<LayoutElement> SelectedEnvelopeDesign(const LabelJob& job, double& width, double& height) {
  const EnvelopeLayoutFile& f = job.envelopes;
  const int at = f.selected < f.DesignsInUse() ? f.selected : 0;
  const LayoutEntry& e = f.entries[static_cast<std::size_t>(at)];
  width = e.width;
  height = e.height;
  std::vector<LayoutElement> out;
  for (int i = e.first; i < e.first + e.count && i < static_cast<int>(f.elements.size()); ++i)
    out.push_back(f.elements[static_cast<std::size_t>(i)]);
  return out;
}

// Afterwards both ends are set, at most 32 bytes long and in ascending byte order. Two empty ends
// give the default range, "a" to "z" outside the Japanese edition; a single empty end takes the
// other's text, so "k" alone means "k" to "k".
void SettleRange(std::string& from, std::string& to, bool japanese) {
  if (from.size() > kRangeChars) from.resize(kRangeChars);
  if (to.size() > kRangeChars) to.resize(kRangeChars);
  if (from.empty() && to.empty()) {
    from.assign(1, japanese ? '0' : 'a');
    to.assign(1, japanese ? '\xDC' : 'z');
  } else if (from.empty()) {
    from = to;
  } else if (to.empty()) {
    to = from;
  } else if (std::strcmp(from.c_str(), to.c_str()) > 0) {
    std::swap(from, to);
  }
}

// Collects what printing and previewing need in one value without changing the job. The steps
// depend on each other: the layout and the field names give the classification, the classification
// goes into choosing the cards, and the chosen cards give the texts.
LabelRunSetup BuildLabelRun(const LabelJob& job) {
  const card::OpenCardfileState& st = card::OpenCardfile();
  LabelRunSetup s;
  s.mode = job.mode;
  s.format = job.current;
  s.cardLayout = SelectedCardLayout(job);
  if (Envelopes(job)) s.envelopeDesign = SelectedEnvelopeDesign(job, s.designWidth, s.designHeight);
  std::string sortName, indexName;
  const std::vector<std::string> names = CardFieldNames();
  if (job.sortField >= 0 && job.sortField < static_cast<int>(names.size())) sortName = names[job.sortField];
  const int indexField = FirstIndexField(st, names);
  if (indexField >= 0 && indexField < static_cast<int>(names.size())) indexName = names[indexField];
  s.classification = ClassifyCardLayout(s.cardLayout, job.sortField, sortName, indexName);
  const std::vector<int> cards = ChooseLabelCards(st, card::CardSelection().Rows(), job.selection, job.rangeFrom,
                                                  job.rangeTo, s.classification);
  s.cardTexts = ReadLabelCardTexts(st, cards);
  s.collect.fieldCount = st.fieldCount;
  s.collect.sortField = job.sortField;
  s.collect.indexField = std::max(indexField, 0);
  s.collect.labelsPerCard = job.labelsPerCard;
  s.collect.skipEmptyLines = job.options.skipEmptyLines;
  s.collect.skipEmptyCards = job.options.skipEmptyCards;
  s.numberGroups = job.options.numberGroups;
  s.headingLetters = job.options.headingLetters;
  s.groupPerLetter = job.options.groupPerLetter;
  s.startRow = job.options.startRow;
  s.startColumn = job.options.startColumn;
  s.copies = job.copies;
  s.landscape = job.options.landscape;
  s.manualFeed = Envelopes(job) && job.options.manualFeed;
  s.envelope = job.options.envelope;
  s.envelope.landscape = job.options.landscape;
  s.japanese = IsJapaneseEdition() != FALSE;
  return s;
}

// Rows are added in stored order because OnCommand uses the row number as the index of the record
// or design.
void FillFormatList(HWND dialog) {
  LabelJob& job = CurrentLabelJob();
  HWND list = GetDlgItem(dialog, kFormatList);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  int selected = 0;
  if (Envelopes(job)) {
    for (int i = 0; i < job.envelopes.DesignsInUse(); ++i) {
      const std::string name = job.envelopes.entries[static_cast<std::size_t>(i)].Name();
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    selected = job.envelopes.selected;
  } else {
    for (const LabelFormatRecord& r : job.formats.records) {
      const std::string name = r.Name();
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    selected = job.formats.selected == 255 ? 0 : job.formats.selected;
  }
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void FillLayoutList(HWND dialog) {
  LabelJob& job = CurrentLabelJob();
  HWND list = GetDlgItem(dialog, kLayoutList);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const CardLayouts& l = job.cardLayouts;
  if (l.count == 0) {
    const std::string none = Str(17);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    return;
  }
  for (int i = 0; i < l.count; ++i) {
    const std::string name = l.entries[static_cast<std::size_t>(i)].Name();
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessageA(list, CB_SETCURSEL, l.selected < l.count ? l.selected : 0, 0);
}

// Besides showing the sizes, this stores the label's size in the selected card layout, so it is
// more than a display routine; OnCommand calls it after a change of format or design.
void ShowLabelSizes(HWND dialog) {
  LabelJob& job = CurrentLabelJob();
  auto pair = [](double w, double h) {
    char a[64] = {}, b[64] = {};
    IntlFormatReal(a, w);
    IntlFormatReal(b, h);
    std::string format = Str(9121);
    char text[200] = {};
    std::snprintf(text, sizeof text, format.c_str(), a, b);
    return std::string(text);
  };
  const PrinterMetrics& m = job.metrics;
  // The paper is the printer's in every mode: the envelope dialog shows its sizes too.
  SetDlgItemTextA(dialog, kPageSize, pair(double(m.physicalWidth) / m.dpiX, double(m.physicalHeight) / m.dpiY).c_str());
  // Dots divided by dots per inch: 4800 dots at 600 per inch show as 8.
  SetDlgItemTextA(dialog, kPrintableSize,
                  pair(double(m.printableWidth) / m.dpiX, double(m.printableHeight) / m.dpiY).c_str());
  if (Envelopes(job)) {
    double w = 0, h = 0;
    const std::vector<LayoutElement> design = SelectedEnvelopeDesign(job, w, h);
    // The first field list box replaces the design's full size; without one the size of the whole
    // design stays.
    for (const LayoutElement& e : design)
      if (e.kind == kKindFieldList) {
        w = (e.right - e.left) / double(kLayoutResolution);
        h = (e.bottom - e.top) / double(kLayoutResolution);
        break;
      }
    w = std::max(w, 0.1);
    h = std::max(h, 0.1);
    // The label of an envelope is its addressee box: the size the card layout is drawn at.
    SetDlgItemTextA(dialog, kLabelSize, pair(w, h).c_str());
    CardLayouts& l = job.cardLayouts;
    if (l.selected < l.count) {
      l.entries[l.selected].width = w;
      l.entries[l.selected].height = h;
    }
    return;
  }
  SizeInches size = LabelSizeForDisplay(job.current, m);
  // An empty first label shows as 0 by 0, but the layout below still gets 0.1 by 0.1.
  if (IsRectEmpty(&job.firstLabel)) size = {0, 0};
  SetDlgItemTextA(dialog, kLabelSize, pair(size.width, size.height).c_str());
  CardLayouts& l = job.cardLayouts;
  if (l.selected < l.count) {
    l.entries[l.selected].width = std::max(size.width, 0.1);
    l.entries[l.selected].height = std::max(size.height, 0.1);
  }
}

// Returns 1 when the dialog can run. -1 means that the printer gave no capabilities and the user
// has been told; kDamagedLayoutFile and 0 come from LoadJobFiles and are reported by LbDlg1Proc.
int InitLabelsDialog(HWND dialog, int command) {
  LabelJob& job = CurrentLabelJob();
  job.command = command;
  job.zoom = 0;
  job.lastList = kFormatList;
  // Not empty, because ShowLabelSizes takes an empty rectangle as a label size of 0 by 0.
  job.firstLabel = RECT{0, 0, 1, 1};
  job.mode = command == 108 ? kLabelModeEnvelopes : command == 109 ? kLabelModeSecond : kLabelModeFirst;
  if (command == 108) SetWindowTextA(dialog, Str(8017).c_str());
  if (command == 109) SetWindowTextA(dialog, Str(8018).c_str());
  int rotate = 0, copies = 1, manual = 0;
  if (!print::GetPrinterCapabilities(dialog, &rotate, &copies, &manual)) {
    LabelMessageBox(9081, MB_OK | MB_ICONWARNING);
    return -1;
  }
  job.canRotate = rotate != 0;
  job.maxCopies = std::max(copies, 1);
  job.hasManualBin = manual != 0;
  // Needs the mode and the printer's abilities from above, and must precede MeasureLabelPrinter,
  // which reads the orientation.
  LoadLabelOptions(Resources(), job.options, job.mode, job.canRotate, job.hasManualBin);
  job.selection = kCardsCurrent;
  MeasureLabelPrinter(job);
  if (const int loaded = LoadJobFiles(job); loaded != 1) return loaded;
  job.sortField = ValidSortField(job);
  FillFormatList(dialog);
  FillLayoutList(dialog);
  SendDlgItemMessageA(dialog, kRangeFrom, EM_LIMITTEXT, kRangeChars, 0);
  SendDlgItemMessageA(dialog, kRangeTo, EM_LIMITTEXT, kRangeChars, 0);
  for (int id : {kCopiesEdit, kPerCardEdit}) {
    SendDlgItemMessageA(dialog, id, DCM_SETDECIMALS, 0, 0);
    SetSpin(dialog, id, DCM_SETMIN, 1);
    SetSpin(dialog, id, DCM_SETMAX, id == kCopiesEdit ? job.maxCopies : 100);
    SetSpin(dialog, id, DCM_SETVALUE, 1);
  }
  EnableWindow(GetDlgItem(dialog, kCopiesEdit), job.maxCopies >= 2);
  EnableWindow(GetDlgItem(dialog, kCopiesLabel), job.maxCopies >= 2);
  const card::OpenCardfileState& st = card::OpenCardfile();
  EnableWindow(GetDlgItem(dialog, kCurrentRadio + 1), !card::CardSelection().Empty());
  EnableWindow(GetDlgItem(dialog, kCurrentRadio + 3), card::AnyCardMarked(st));
  // The caption: its first 63 characters, then the printer.
  char caption[64] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  std::string title = caption;
  title.resize(card::FitCharacters(title, 63));
  char printer[260] = {};
  if (print::FormatPrinterCaption(printer)) title += std::string(" - ") + printer;
  SetWindowTextA(dialog, title.c_str());
  // Both lists get the same procedure for the Delete key; the old ones are kept in the job because
  // LabelListSubProc passes every other message on to them.
  job.oldFormatProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(dialog, kFormatList), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelListSubProc)));
  job.oldLayoutProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(dialog, kLayoutList), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelListSubProc)));
  if (job.rangeFrom.empty() && job.rangeTo.empty()) SettleRange(job.rangeFrom, job.rangeTo, IsJapaneseEdition() != FALSE);
  ChooseCards(dialog, job, kCurrentRadio);
  SetDlgItemTextA(dialog, kRangeFrom, job.rangeFrom.c_str());
  SetDlgItemTextA(dialog, kRangeTo, job.rangeTo.c_str());
  ShowLabelSizes(dialog);
  return 1;
}

// The control id tells which list is meant and thereby which old procedure gets the message.
// Delete is swallowed here, so the control itself does not see that key press.
LRESULT CALLBACK LabelListSubProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelJob& job = CurrentLabelJob();
  HWND dialog = GetParent(list);
  const bool layout = GetDlgCtrlID(list) == kLayoutList;
  WNDPROC old = layout ? job.oldLayoutProc : job.oldFormatProc;
  if (message == WM_KEYDOWN && wParam == VK_DELETE) {
    DeleteFromList(dialog, job);
    return 0;
  }
  return old ? CallWindowProcA(old, list, message, wParam, lParam) : DefWindowProcA(list, message, wParam, lParam);
}

INT_PTR CALLBACK LbDlg1Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The command number arrives in lParam: 108 means envelopes, 109 the second label mode and
      // any other value the first.
      const int result = InitLabelsDialog(dialog, static_cast<int>(lParam));
      // A failed start closes the dialog without EndLayoutJob, so no layouts are written. For -1
      // no message follows, as InitLabelsDialog has already shown one.
      if (result <= 0) {
        if (result == kDamagedLayoutFile) ShowDamagedFile(dialog, CurrentLabelJob().paths.current);
        else if (result == 0) LabelMessageBoxOwned(dialog, 8029, MB_OK | MB_ICONWARNING);
        EndDialog(dialog, 0);
      }
      return TRUE;
    }
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      LabelJob& job = CurrentLabelJob();
      if (item->CtlID == kPicture) {
        if (Envelopes(job)) DrawEnvelopePicture(dialog, *item, job);
        else DrawSheetPicture(dialog, *item, job);
      } else {
        DrawStepBadge(*item);
      }
      return TRUE;
    }
    // Windows broadcasts this to top-level windows only, so the two number controls learn of it
    // from here.
    case WM_WININICHANGE:
      SendDlgItemMessageA(dialog, kCopiesEdit, message, wParam, lParam);
      SendDlgItemMessageA(dialog, kPerCardEdit, message, wParam, lParam);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace labels
