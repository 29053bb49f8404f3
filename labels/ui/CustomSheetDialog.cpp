/*
 * Runs the dialog for a user-defined label sheet, together with its tips and its name prompt.
 * Edits go straight into the current job's format as controls change, and the picture is redrawn
 * from that format; a copy taken at the start lets Cancel put everything back. OK reads the
 * controls once more, asks for a name and then replaces or adds a record in the format list.
 * Meanwhile a message hook follows the mouse and draws an arrow on the picture for the measurement
 * under it. The hook's state is a single global, so it serves one open dialog at a time.
 */
#include "labels/ui/CustomSheetDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "labels/LayoutEditing.h"
#include "labels/ui/LabelPictures.h"
#include "labels/ui/LabelTestSheet.h"
#include "labels/ui/LabelsDialog.h"
#include "labels/ui/TwoSidedDialog.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/MessageHooks.h"
#include "platform/sys/ResourceIds.h"

namespace labels {
namespace {

constexpr int kSheetTop = 570, kBlockGapDown = 574, kBlockGapAcross = 575, kBlockTop = 576, kBlockBottom = 577;
constexpr int kRowGap = 580, kColumnGap = 581, kRowsList = 582, kColumnsList = 583, kTypeList = 584;
constexpr int kTwoSidedOptions = 520;
constexpr int kTips = 585, kShift = 590, kTwoSided = 591, kTestPrint = 592, kNameBox = 700;
constexpr int kMaxRows = 60, kMaxColumns = 4;
constexpr int kNameChars = 31;
// Maps list positions to sheet types and must stay in step with kTypeNames: position 2 shows "2v"
// and stands for type 5.
constexpr int kListToType[] = {1, 2, 5, 3, 6, 4};
constexpr const char* kTypeNames[] = {"1", "2", "2v", "3", "3v", "4"};

LabelFormatRecord g_saved;  // the format as it was, for Cancel

// Ties each measurement control to its field. Other ids give null, and the callers use the result
// unchecked, so they must stay within 570 to 581.
double* Measure(LabelFormatRecord& f, int id) {
  switch (id) {
    case 570: return &f.sheetTop;
    case 571: return &f.sheetBottom;
    case 572: return &f.sheetLeft;
    case 573: return &f.sheetRight;
    case 574: return &f.blockRowGap;
    case 575: return &f.blockColumnGap;
    case 576: return &f.blockTop;
    case 577: return &f.blockBottom;
    case 578: return &f.blockLeft;
    case 579: return &f.blockRight;
    case 580: return &f.rowGap;
    case 581: return &f.columnGap;
    default: return nullptr;
  }
}

// The control gets the address of a local double. That works because SendDlgItemMessage returns
// only after the message has been handled.
void SetSpin(HWND dialog, int id, UINT message, double value) {
  SendDlgItemMessageA(dialog, id, message, 0, reinterpret_cast<LPARAM>(&value));
}

// Types 5 and 6 use only the gap down, 2 and 3 only the gap across, type 4 uses both and type 1
// neither.
bool BlockGapDownUsed(int type) { return type >= 4; }
bool BlockGapAcrossUsed(int type) { return type >= 2 && type <= 4; }

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }

// Shows the format; `changed` 0 for everything, else the control that changed.
void UpdateCustomSheetFields(HWND dialog, int changed) {
  LabelFormatRecord& f = CurrentLabelJob().current;
  const bool all = changed == 0;
  // These eight margins apply to every sheet type. The four gaps are missing here because each is
  // set below, with the list that decides whether it applies.
  if (all)
    for (int id : {570, 571, 572, 573, 576, 577, 578, 579}) SetSpin(dialog, id, DCM_SETVALUE, *Measure(f, id));
  if (all || changed == kTypeList) {
    SendDlgItemMessageA(dialog, kTypeList, CB_SETCURSEL, SheetTypeListIndex(f.sheetType), 0);
    Enable(dialog, kBlockGapDown, BlockGapDownUsed(f.sheetType));
    Enable(dialog, 586, BlockGapDownUsed(f.sheetType));
    Enable(dialog, kBlockGapAcross, BlockGapAcrossUsed(f.sheetType));
    Enable(dialog, 587, BlockGapAcrossUsed(f.sheetType));
    // A gap that does not apply shows 0 while the format keeps its value, so choosing a suitable
    // type again brings the old gap back.
    SetSpin(dialog, kBlockGapAcross, DCM_SETVALUE, BlockGapAcrossUsed(f.sheetType) ? f.blockColumnGap : 0);
    SetSpin(dialog, kBlockGapDown, DCM_SETVALUE, BlockGapDownUsed(f.sheetType) ? f.blockRowGap : 0);
    CheckDlgButton(dialog, kShift, f.shiftSecond ? BST_CHECKED : BST_UNCHECKED);
    Enable(dialog, kShift, f.sheetType == 2);
  }
  if (all || changed == kColumnsList) {
    // columns1 and rows1 hold one less than the count, which makes them usable as list positions:
    // 0 selects the entry "1".
    SendDlgItemMessageA(dialog, kColumnsList, CB_SETCURSEL, static_cast<WPARAM>(f.columns1), 0);
    Enable(dialog, kColumnGap, f.Columns() > 1);
    Enable(dialog, 589, f.Columns() > 1);
    SetSpin(dialog, kColumnGap, DCM_SETVALUE, f.Columns() > 1 ? f.columnGap : 0);
  }
  if (all || changed == kRowsList) {
    SendDlgItemMessageA(dialog, kRowsList, CB_SETCURSEL, static_cast<WPARAM>(f.rows1), 0);
    Enable(dialog, kRowGap, f.Rows() > 1);
    Enable(dialog, 588, f.Rows() > 1);
    SetSpin(dialog, kRowGap, DCM_SETVALUE, f.Rows() > 1 ? f.rowGap : 0);
  }
  ShowLabelSizes(dialog);
}

// Reads one control (0: all) into the format; true when anything changed. A field that shows
// 0 because it does not apply leaves the stored value alone.
bool ReadCustomSheetFields(HWND dialog, int control) {
  LabelFormatRecord& f = CurrentLabelJob().current;
  bool changed = false;
  auto list = [&](int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); };
  auto wants = [&](int id) { return control == 0 || control == id; };
  // The lists are read before the measurements, because the new counts and type decide which gaps
  // the loop below may store. A list without a selection returns -1 and changes nothing.
  if (wants(kColumnsList) && list(kColumnsList) >= 0 && list(kColumnsList) != f.columns1) {
    f.columns1 = static_cast<std::int16_t>(list(kColumnsList));
    changed = true;
  }
  if (wants(kRowsList) && list(kRowsList) >= 0 && list(kRowsList) != f.rows1) {
    f.rows1 = static_cast<std::int16_t>(list(kRowsList));
    changed = true;
  }
  if (wants(kTypeList) && list(kTypeList) >= 0 && SheetTypeFromList(list(kTypeList)) != f.sheetType) {
    f.sheetType = static_cast<std::int16_t>(SheetTypeFromList(list(kTypeList)));
    // The shift belongs to type 2 alone, so leaving that type clears it.
    if (f.sheetType != 2) f.shiftSecond = 0;
    changed = true;
  }
  for (int id = 570; id <= 581; ++id) {
    if (!wants(id)) continue;
    if (id == kRowGap && f.Rows() < 2) continue;
    if (id == kColumnGap && f.Columns() < 2) continue;
    if (id == kBlockGapDown && !BlockGapDownUsed(f.sheetType)) continue;
    if (id == kBlockGapAcross && !BlockGapAcrossUsed(f.sheetType)) continue;
    double value = 0;
    SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
    // Measurements are in inches, held to the same 0 to 10 range the controls are given at start:
    // 12.5 is stored as 10.
    value = std::clamp(value, 0.0, 10.0);
    double* stored = Measure(f, id);
    // The tolerance keeps tiny rounding differences from counting as a change and causing a
    // redraw.
    if (std::fabs(*stored - value) > 1e-9) {
      *stored = value;
      changed = true;
    }
  }
  return changed;
}

// Redraws only after a real change. For a measurement control the update matches none of the list
// sections and refreshes just the label sizes.
void Refresh(HWND dialog, int control) {
  if (ReadCustomSheetFields(dialog, control)) {
    UpdateCustomSheetFields(dialog, control);
    InvalidateRect(GetDlgItem(dialog, kPicture), nullptr, TRUE);
  }
}

// The margin must be at least ten points, about 0.139 inch: 0.14 fits and 0.13 does not.
bool DecorationFits(double margin) { return margin >= 10.0 / 72.0; }

// The OK step: the decoration questions, the name, then the format stored. False keeps the
// dialog open.
bool SaveCustomSheet(HWND dialog) {
  LabelJob& job = CurrentLabelJob();
  // Picks up whatever the controls still hold, so that the margin checks and the stored record see
  // the final values.
  ReadCustomSheetFields(dialog, 0);
  // The question comes up only when headings are on and the top margin is too small. Cancel leads
  // back to that margin, while OK accepts it as it is.
  if (job.options.headingLetters && !DecorationFits(job.current.blockTop) &&
      LabelMessageBox(9050, MB_OKCANCEL) == IDCANCEL) {
    SetFocus(GetDlgItem(dialog, kBlockTop));
    return false;
  }
  if (job.options.numberGroups && !DecorationFits(job.current.blockBottom) &&
      LabelMessageBox(9050, MB_OKCANCEL) == IDCANCEL) {
    SetFocus(GetDlgItem(dialog, kBlockBottom));
    return false;
  }
  // This prompt writes the chosen name into job.current and may move the list's selection, so the
  // selected record is looked up only afterwards.
  if (frame::RunModalDialog(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(3009)), dialog, LbSaveDlgProc) != IDOK)
    return false;
  LabelFormatFile& file = job.formats;
  const int n = static_cast<int>(file.records.size());
  // A selection beyond the end of the list falls back to the first record, the same rule the name
  // prompt uses.
  const int selected = file.selected < n ? file.selected : 0;
  // A name matching the selected record's replaces that record in place; any other name goes on to
  // be added as a new one.
  if (n > 0 && card::CompareNoCase(job.current.Name(), file.records[static_cast<std::size_t>(selected)].Name()) == 0) {
    file.records[static_cast<std::size_t>(selected)] = job.current;
    return true;
  }
  // The list holds at most 63 formats by this path: with 62 stored one more is added, with 63 it
  // is refused. Replacing, handled above, still works on a full list.
  if (n > 62) {
    LabelMessageBoxOwned(dialog, 9060, MB_OK);
    return false;
  }
  return AddLabelFormat(file, job.current);
}

// Position of the entry preselected when the name prompt opened, or -1 when the list was empty.
int g_remembered = -1;

// The measuring arrows: while the mouse is over a measurement field, a red arrow on the
// picture shows the distance the field holds.
struct Measuring {
  HWND dialog = nullptr;
  HHOOK hook = nullptr;
  // The control id whose arrow is current, or 0 for none. Comparing with it avoids redrawing while
  // the mouse stays on one field.
  int field = 0;
  bool shown = false;
  RECT covered{};  // screen coordinates
  // Follows WM_ACTIVATE, so mouse moves draw no arrows while another window is active.
  bool active = true;
};
Measuring g_measuring;

// The arrow is painted directly on the screen, so it is removed by having the windows underneath
// repaint themselves. The dialog is included because an arrow near the edge can reach past the
// picture.
void EraseMeasureArrow() {
  Measuring& m = g_measuring;
  if (!m.shown) return;
  m.shown = false;
  POINT corners[2] = {{m.covered.left, m.covered.top}, {m.covered.right, m.covered.bottom}};
  ScreenToClient(m.dialog, &corners[0]);
  ScreenToClient(m.dialog, &corners[1]);
  RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  InvalidateRect(m.dialog, &area, TRUE);
  InvalidateRect(GetDlgItem(m.dialog, kPicture), nullptr, TRUE);
  // Painting at once matters: a repaint left for later would wipe out the next arrow drawn.
  UpdateWindow(m.dialog);
  UpdateWindow(GetDlgItem(m.dialog, kPicture));
}

void DrawLineSegment(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Picture points p1 and p2 (p1 before p2 along the arrow's axis), each with a head pointing at
// it from outside.
void DrawMeasureArrow(HDC dc, POINT p1, POINT p2) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const bool horizontal = p1.y == p2.y;
  // Three lines side by side make a shaft three pixels thick, reaching 8 pixels outward from each
  // point.
  for (int k = -1; k <= 1; ++k) {
    if (horizontal) {
      DrawLineSegment(dc, p1.x - 8, p1.y + k, p1.x, p1.y + k);
      DrawLineSegment(dc, p2.x, p2.y + k, p2.x + 8, p2.y + k);
    } else {
      DrawLineSegment(dc, p1.x + k, p1.y - 8, p1.x + k, p1.y);
      DrawLineSegment(dc, p2.x + k, p2.y, p2.x + k, p2.y + 8);
    }
  }
  // Heads of three short strokes.
  if (horizontal) {
    DrawLineSegment(dc, p1.x, p1.y, p1.x - 3, p1.y - 3);
    DrawLineSegment(dc, p1.x, p1.y, p1.x - 3, p1.y + 3);
    DrawLineSegment(dc, p2.x, p2.y, p2.x + 3, p2.y - 3);
    DrawLineSegment(dc, p2.x, p2.y, p2.x + 3, p2.y + 3);
  } else {
    DrawLineSegment(dc, p1.x, p1.y, p1.x - 3, p1.y - 3);
    DrawLineSegment(dc, p1.x, p1.y, p1.x + 3, p1.y - 3);
    DrawLineSegment(dc, p2.x, p2.y, p2.x - 3, p2.y + 3);
    DrawLineSegment(dc, p2.x, p2.y, p2.x + 3, p2.y + 3);
  }
  // A pen must not be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The arrow's two points in the picture for a field; false when the picture has none.
bool ArrowPoints(int field, POINT& a, POINT& b) {
  const LabelJob& job = CurrentLabelJob();
  const LabelFormatRecord& f = job.current;
  const RECT& P = job.picturePage;
  const RECT& B = job.firstBlock;
  const RECT& L = job.firstLabel;
  // Without a first block and a first label in the picture there is nothing to measure from.
  if (IsRectEmpty(&B) || IsRectEmpty(&L)) return false;
  // Pixels per inch in the picture: at 96 dpi and a scale of 0.25 that is 24, so half an inch
  // covers 12 pixels.
  const double sx = job.metrics.dpiX * job.pictureScale, sy = job.metrics.dpiY * job.pictureScale;
  auto dx = [&](double inches) { return static_cast<int>(inches * sx); };
  auto dy = [&](double inches) { return static_cast<int>(inches * sy); };
  const int pmx = (P.left + P.right) / 2, pmy = (P.top + P.bottom) / 2;
  const int bmx = (B.left + B.right) / 2, bmy = (B.top + B.bottom) / 2;
  const int lmx = (L.left + L.right) / 2, lmy = (L.top + L.bottom) / 2;
  // Each point lies one pixel outside the distance shown. With P.top at 20 and a margin of 12
  // pixels, the points are at 19 and 33. This also keeps the two points of a zero distance apart,
  // so DrawMeasureArrow can still take equal y values to mean a horizontal arrow.
  switch (field) {
    case 570: a = {pmx, P.top - 1}; b = {pmx, P.top + dy(f.sheetTop) + 1}; return true;
    case 571: a = {pmx, P.bottom - dy(f.sheetBottom) - 1}; b = {pmx, P.bottom + 1}; return true;
    case 572: a = {P.left - 1, pmy}; b = {P.left + dx(f.sheetLeft) + 1, pmy}; return true;
    case 573: a = {P.right - dx(f.sheetRight) - 1, pmy}; b = {P.right + 1, pmy}; return true;
    case 574: a = {bmx, B.bottom - 1}; b = {bmx, B.bottom + dy(f.blockRowGap) + 1}; return true;
    case 575: a = {B.right - 1, bmy}; b = {B.right + dx(f.blockColumnGap) + 1, bmy}; return true;
    case 576: a = {lmx, B.top - 1}; b = {lmx, L.top + 1}; return true;
    case 577: a = {lmx, B.bottom - dy(f.blockBottom) - 1}; b = {lmx, B.bottom + 1}; return true;
    case 578: a = {B.left - 1, lmy}; b = {L.left + 1, lmy}; return true;
    case 579: a = {B.right - dx(f.blockRight) - 1, lmy}; b = {B.right + 1, lmy}; return true;
    case 580: a = {lmx, L.bottom - 1}; b = {lmx, L.bottom + dy(f.rowGap) + 1}; return true;
    case 581: a = {L.right - 1, lmy}; b = {L.right + dx(f.columnGap) + 1, lmy}; return true;
    default: return false;
  }
}

void ShowArrow(int field) {
  Measuring& m = g_measuring;
  POINT a{}, b{};
  if (!ArrowPoints(field, a, b)) return;
  HWND picture = GetDlgItem(m.dialog, kPicture);
  POINT sa = a, sb = b;
  ClientToScreen(picture, &sa);
  ClientToScreen(picture, &sb);
  // The covered area must enclose all strokes: shafts extend 8 pixels beyond the points and heads
  // spread 3 pixels sideways, so 10 along and 8 across are enough.
  if (a.y == b.y) m.covered = RECT{sa.x - 10, sa.y - 8, sb.x + 10, sa.y + 8};
  else m.covered = RECT{sa.x - 8, sa.y - 10, sa.x + 8, sb.y + 10};
  HDC dc = GetDC(picture);
  DrawMeasureArrow(dc, a, b);
  ReleaseDC(picture, dc);
  m.shown = true;
}

// `point` in screen coordinates, or null to show `field` itself.
void ShowMeasureMarks(HWND dialog, int field, const POINT* point) {
  Measuring& m = g_measuring;
  // The dialog is disabled while a test sheet prints or a modal dialog lies over it, and no arrows
  // appear then.
  if (!IsWindowEnabled(dialog)) return;
  if (point) {
    static constexpr int kOrder[] = {570, 573, 572, 571, 574, 575, 576, 577, 578, 579, 580, 581};
    int found = 0;
    for (int id : kOrder) {
      HWND w = GetDlgItem(dialog, id);
      RECT r{};
      GetWindowRect(w, &r);
      // Disabled fields are passed over, so a gap that does not apply to the sheet gets no arrow.
      if (IsWindowEnabled(w) && IsWindowVisible(w) && PtInRect(&r, *point)) {
        found = id;
        break;
      }
    }
    if (found == m.field) return;
    // The mouse has left the fields: the arrow goes, and clearing the field lets the same one show
    // again later.
    if (found == 0) {
      EraseMeasureArrow();
      m.field = 0;
      return;
    }
    field = found;
  } else if (field == m.field) {
    return;
  }
  // The old arrow has to go first, since ShowArrow overwrites the area that erasing relies on.
  EraseMeasureArrow();
  m.field = field;
  ShowArrow(field);
}

LRESULT LbDlg3MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  Measuring& m = g_measuring;
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // A negative code must be passed on untouched. Moves with the left button held are ignored, so
  // dragging does not change the arrow.
  if (code >= 0 && msg && msg->message == WM_MOUSEMOVE && !(msg->wParam & MK_LBUTTON) && m.dialog && m.active) {
    const LabelJob& job = CurrentLabelJob();
    if (!IsRectEmpty(&job.firstBlock) && !IsRectEmpty(&job.firstLabel)) {
      POINT p = msg->pt;
      if (msg->hwnd) {
        // Client coordinates can be negative, for instance during mouse capture, so each half is
        // read as a signed number before conversion to screen coordinates.
        p = POINT{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
        ClientToScreen(msg->hwnd, &p);
      }
      // With a point given, the field number passed here is not used; the field is found from the
      // point.
      ShowMeasureMarks(m.dialog, 570, &p);
    }
  }
  return CallNextHookEx(m.hook, code, wParam, lParam);
}

void InstallMeasureHook(HWND dialog) {
  // Starts from a clean state, so no arrow or field from an earlier dialog is carried over.
  g_measuring = Measuring{};
  g_measuring.dialog = dialog;
  g_measuring.hook = SetWindowsHookExA(WH_GETMESSAGE, LbDlg3MouseHookProc, frame::Frame().resources, 0);
}

// A second call does no harm: the first clears the hook and the dialog handle, so WM_DESTROY finds
// nothing left after OK or Cancel.
void RemoveMeasureHook() {
  if (g_measuring.hook) UnhookWindowsHookEx(g_measuring.hook);
  g_measuring = Measuring{};
}

}  // namespace

// The reverse of SheetTypeListIndex. A position outside the list, such as -1 for no selection,
// gives type 1.
int SheetTypeFromList(int item) { return item >= 0 && item < 6 ? kListToType[item] : 1; }

// Type 5 gives position 2. A type not in the table falls back to position 0, the entry "1".
int SheetTypeListIndex(int sheetType) {
  for (int i = 0; i < 6; ++i)
    if (kListToType[i] == sheetType) return i;
  return 0;
}

// Leaves its result in the job: the name in job.current and, when another record is to be
// replaced, that record's position as the selection.
INT_PTR CALLBACK LbSaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  LabelJob& job = CurrentLabelJob();
  HWND box = GetDlgItem(dialog, kNameBox);
  switch (message) {
    case WM_INITDIALOG: {
      SendMessageA(box, CB_LIMITTEXT, 32, 0);
      for (const LabelFormatRecord& r : job.formats.records) {
        const std::string name = r.Name();
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      }
      const int n = static_cast<int>(job.formats.records.size());
      g_remembered = n == 0 ? -1 : (job.formats.selected < n ? job.formats.selected : 0);
      // With nothing stored yet there is no entry to select, so string 2924 serves as the
      // suggested name.
      if (g_remembered >= 0) SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(g_remembered), 0);
      else SetWindowTextA(box, card::CardString(2924).c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        char text[64] = {};
        GetWindowTextA(box, text, sizeof text);
        std::string name = text;
        name.resize(card::FitCharacters(name, kNameChars));
        // The position found is used as a record number, which holds only while the box keeps its
        // entries in the order they were added. The search ignores case, and -1 makes it start at
        // the top.
        const auto found = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        // Keeping the preselected name needs no question and leaves both the name and the
        // selection as they are.
        if (found >= 0 && found == g_remembered) {
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        // The name belongs to another record, so replacing it needs consent. Refusing restores the
        // preselected entry and keeps the prompt open.
        if (found >= 0) {
          std::string format = card::CardString(9089);
          char question[200] = {};
          std::snprintf(question, sizeof question, format.c_str(), name.c_str());
          const std::string caption = card::CardString(45);
          if (MessageBoxA(dialog, question, caption.c_str(), MB_OKCANCEL | MB_TASKMODAL) != IDOK) {
            if (g_remembered >= 0) SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(g_remembered), 0);
            SetFocus(box);
            return TRUE;
          }
          // Moving the selection makes SaveCustomSheet find a matching name there and overwrite
          // that record. For a new name the selection stays, the names differ and a record is
          // added.
          job.formats.selected = static_cast<std::uint8_t>(found);
        }
        job.current.SetName(name);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORLISTBOX:
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      // Windows paints the list background with the returned brush. It is a system brush, so
      // nobody has to delete it.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK LbDlg3Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  LabelJob& job = CurrentLabelJob();
  switch (message) {
    case WM_INITDIALOG: {
      // Taken before the row and column counts are limited below, so Cancel restores even those
      // exactly.
      g_saved = job.current;
      CheckDlgButton(dialog, kTwoSided, job.current.twoSided ? BST_CHECKED : BST_UNCHECKED);
      for (int i = 1; i <= kMaxRows; ++i)
        SendDlgItemMessageA(dialog, kRowsList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
      for (int i = 1; i <= kMaxColumns; ++i)
        SendDlgItemMessageA(dialog, kColumnsList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
      for (const char* name : kTypeNames) SendDlgItemMessageA(dialog, kTypeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      for (int id = 570; id <= 581; ++id) {
        SendDlgItemMessageA(dialog, id, DCM_SETDECIMALS, 0, 2);
        SetSpin(dialog, id, DCM_SETMIN, 0);
        SetSpin(dialog, id, DCM_SETMAX, 10);
      }
      // Limits the counts to entries the lists really have: a stored rows1 of 75 becomes 59, shown
      // as "60".
      job.current.rows1 = static_cast<std::int16_t>(std::clamp<int>(job.current.rows1, 0, kMaxRows - 1));
      job.current.columns1 = static_cast<std::int16_t>(std::clamp<int>(job.current.columns1, 0, kMaxColumns - 1));
      UpdateCustomSheetFields(dialog, 0);
      char caption[64] = {};
      GetWindowTextA(dialog, caption, sizeof caption);
      std::string title = caption;
      title.resize(card::FitCharacters(title, 31));
      title += " - " + job.current.Name();
      SetWindowTextA(dialog, title.c_str());
      InstallMeasureHook(dialog);
      return TRUE;
    }
    case WM_ACTIVATE:
      // The low word is 0 when the dialog loses activation.
      g_measuring.active = LOWORD(wParam) != 0;
      return FALSE;
    case WM_DESTROY:
      // However the dialog goes, its hook goes with it: a hook left behind would point the next
      // dialog's hook back at itself.
      if (g_measuring.dialog == dialog) RemoveMeasureHook();
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id >= 570 && id <= 581) {
        // Entering a field by keyboard shows its arrow too, without waiting for the mouse.
        if (code == EN_SETFOCUS && IsWindowVisible(GetDlgItem(dialog, id))) ShowMeasureMarks(dialog, id, nullptr);
        if (code == EN_KILLFOCUS || code == EN_UPDATE || code == DCN_CHANGED) Refresh(dialog, id);
        return TRUE;
      }
      switch (id) {
        case IDOK:
          // When saving is refused or cancelled, the dialog simply stays open with the edits kept.
          if (SaveCustomSheet(dialog)) {
            RemoveMeasureHook();
            EndDialog(dialog, IDOK);
          }
          return TRUE;
        case IDCANCEL:
          RemoveMeasureHook();
          // The controls have been writing to job.current all along, so undoing them means copying
          // the saved format back.
          job.current = g_saved;
          EndDialog(dialog, 0);
          return TRUE;
        case kRowsList:
        case kColumnsList:
        case kTypeList:
          if (code == CBN_SELCHANGE) Refresh(dialog, id);
          return TRUE;
        case kShift:
          job.current.shiftSecond = IsDlgButtonChecked(dialog, kShift) == BST_CHECKED;
          if (job.current.sheetTop > 0 || job.current.sheetBottom > 0)
            InvalidateRect(GetDlgItem(dialog, kPicture), nullptr, TRUE);
          return TRUE;
        case kTwoSided:
          job.current.twoSided = IsDlgButtonChecked(dialog, kTwoSided) == BST_CHECKED;
          return TRUE;
        case kTestPrint:
          // Disabling the dialog blocks further commands while the sheet prints. The focus is set
          // again afterwards because a disabled window cannot keep it.
          EnableWindow(dialog, FALSE);
          PrintTestSheet(job.current, job.options.landscape);
          EnableWindow(dialog, TRUE);
          SetFocus(GetDlgItem(dialog, kTestPrint));
          return TRUE;
        case kTips:
          frame::RunModalDialog(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(3008)), dialog, LbDlg3TipProc);
          SetFocus(GetDlgItem(dialog, kTips));
          return TRUE;
        case kTwoSidedOptions:
          if (frame::RunModalDialog(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(3004)), dialog, LbDlg4Proc) == IDOK)
            InvalidateRect(GetDlgItem(dialog, kPicture), nullptr, TRUE);
          return TRUE;
        case kHelpButton:
          frame::ShowHelpContext(161);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == kPicture) {
        const int zoom = job.zoom;
        // This picture is drawn with zoom 0; the job's own zoom is put back afterwards for its
        // other users.
        job.zoom = 0;
        DrawSheetPicture(dialog, *item, job);
        job.zoom = zoom;
      }
      return TRUE;
    }
    case WM_WININICHANGE:
      // Windows sends this message to top-level windows only, so the measurement controls get it
      // passed on from here.
      for (int id = 570; id <= 581; ++id) SendDlgItemMessageA(dialog, id, message, wParam, lParam);
      return FALSE;
    default:
      return FALSE;
  }
}

// FALSE leaves other messages to the default dialog handling.
INT_PTR CALLBACK LbDlg3TipProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  EndDialog(dialog, IDOK);  // any button or key ends the tips
  return TRUE;
}

}  // namespace labels
