// The labels dialog (template 3000): the sheet or envelope design, the card layout, which
// cards, the copies and labels per card, a picture of the sheet or envelope with the sizes, the
// preview, and Print, which leaves the run ready for PrintLabelsOrEnvelopes.
#pragma once

#include <string>
#include <vector>

#include "labels/CardLayoutStore.h"
#include "labels/LabelSettings.h"
#include "labels/LayoutFiles.h"
#include "labels/ui/LabelPrintRun.h"
#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

namespace labels {

inline constexpr int kLabelsDialogTemplate = 3000;
inline constexpr int kFormatList = 501, kLayoutList = 502, kCustomButton = 503, kLayoutButton = 504;
inline constexpr int kCurrentRadio = 506, kRangeRadio = 510, kRangeFrom = 511, kRangeTo = 513;
inline constexpr int kCopiesEdit = 517, kCopiesLabel = 518, kOptionsButton = 520, kPreviewButton = 521;
inline constexpr int kPerCardEdit = 522, kPicture = 593, kPageSize = 594, kPrintableSize = 595, kLabelSize = 596;
inline constexpr int kHelpButton = 3333;
inline constexpr int kLabelsHelpContext = 134;

// The state of one labels dialog, and what lives on between dialogs of the run.
struct LabelJob {
  int mode = kLabelModeFirst;
  int command = 107;
  // The printer.
  bool canRotate = false, hasManualBin = false;
  int maxCopies = 1;
  PrinterMetrics metrics;
  // Label formats (label modes) or envelope designs (envelopes).
  LayoutFilePaths paths;
  LayoutFileState fileState;
  LabelFormatFile formats;
  LabelFormatRecord current;
  EnvelopeLayoutFile envelopes;
  // The card file's layouts.
  CardLayouts cardLayouts;
  CardLayoutsState cardState;
  int sortField = -1;
  int selection = 4;
  int zoom = 0;
  int lastList = kFormatList;
  RECT firstLabel{};
  // The sheet picture's page and first block in the picture control, and picture units per
  // device unit, for the custom sheet dialog's measuring arrows.
  RECT picturePage{}, firstBlock{};
  double pictureScale = 0;
  WNDPROC oldFormatProc = nullptr, oldLayoutProc = nullptr;
  // Kept for the program run.
  LabelOptions options;
  std::string rangeFrom, rangeTo;
  int copies = 1, labelsPerCard = 1;
};

LabelJob& CurrentLabelJob();

INT_PTR CALLBACK LbDlg1Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int InitLabelsDialog(HWND dialog, int command);
LRESULT CALLBACK LabelListSubProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
void FillFormatList(HWND dialog);
void FillLayoutList(HWND dialog);
int ConfirmDeleteLayout(const std::string& name);
int LabelMessageBox(UINT stringId, UINT type);
int LabelMessageBoxOwned(HWND owner, UINT stringId, UINT type);
void DrawStepBadge(const DRAWITEMSTRUCT& item);
void ShowLabelSizes(HWND dialog);

// The open card file's field names, each cut at ':' and to 20 characters.
std::vector<std::string> CardFieldNames();
// The selected card layout's and envelope design's elements and sizes.
std::vector<LayoutElement> SelectedCardLayout(const LabelJob& job);
std::vector<LayoutElement> SelectedEnvelopeDesign(const LabelJob& job, double& width, double& height);
// The run that Print (or the preview) uses, from the dialog's choices: the chosen cards read
// from the open card file.
LabelRunSetup BuildLabelRun(const LabelJob& job);
// "From" and "to" after the range edits lost the focus: exchanged when from is after to, each
// taking the other when empty, both defaults when both are.
void SettleRange(std::string& from, std::string& to, bool japanese);

}  // namespace labels
