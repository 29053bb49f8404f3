// The shared row selection, saving and reverting a pane's day, and the calendar window's class.
#include "calendar/PaneSelection.h"

#include <algorithm>
#include <cstdlib>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneRelease.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/CalendarSettings.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

LRESULT CALLBACK CalTodoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

int VisibleRows(HWND pane) { return LOWORD(PaneGetValue(pane, kSelRowsAndColumns)); }

// The null test keeps a null argument from matching when the calendar has no to-do pane.
bool IsToDoPane(HWND pane) { return pane && pane == CalendarPaneOf(store::kToDoKind); }

// The rows between two ends of the selection, clamped to the visible rows.
void InvalidateBetween(HWND pane, int a, int b) {
  // The end row passed on is exclusive, hence the + 1: moving an end from 2 to 5 repaints rows 2
  // to 5.
  InvalidatePaneRows(pane, std::min(a, b), std::max(a, b) + 1);
}

}  // namespace

// One selection is shared by all panes, so selecting in one pane replaces what was selected in
// another. Callers get the live object, and its rows count from the first visible row, not from
// the start of the day.
PaneSelection& CurrentPaneSelection() {
  static PaneSelection selection;
  return selection;
}

// Packs the range into one value: the low word is the first row, the high word the row after the
// last. The ends are boundaries in either order, so 5 and 2 stand for rows 2 to 4. Callers read
// both words as signed shorts.
DWORD NormalizedSelection(const PaneSelection& s) {
  return cal::NormalizeRowRange(VisibleRows(s.pane), cal::RowSpan{s.movingEnd, s.anchor});
}

// Compares the two ends only, so a single row set by SelectPaneRow, with ends row + 1 and row,
// counts as well.
bool PaneHasMultiRowSelection(HWND pane) {
  const PaneSelection& s = CurrentPaneSelection();
  return s.active && s.pane == pane && s.movingEnd != s.anchor;
}

// Without `extend` row `a` alone is selected, `b` is ignored and nothing is repainted. With it, an
// active selection of this pane keeps its anchor and moves its other end to `a`; otherwise a new
// one is built from both rows.
void SetPaneSelection(HWND pane, int a, int b, BOOL extend) {
  PaneSelection& s = CurrentPaneSelection();
  if (!extend) {
    s = PaneSelection{pane, static_cast<std::int16_t>(a), static_cast<std::int16_t>(a + 1), 1};
    return;
  }
  if (s.active && s.pane == pane) {
    // The old range is invalidated before the end moves and the new one afterwards, so rows that
    // drop out of the selection lose their mark too.
    const DWORD range = NormalizedSelection(s);
    InvalidatePaneRows(pane, static_cast<short>(LOWORD(range)), static_cast<short>(HIWORD(range)));
    s.movingEnd = static_cast<std::int16_t>(a);
  } else {
    // The later end is pushed one row on so that both rows are covered: 2 and 5 give the ends 2
    // and 6, 5 and 2 give 6 and 2, and 3 with 3 gives 4 and 3.
    s = PaneSelection{pane, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 1};
    if (b > a)
      s.anchor = static_cast<std::int16_t>(b + 1);
    else
      s.movingEnd = static_cast<std::int16_t>(a + 1);
  }
  const DWORD range = NormalizedSelection(s);
  InvalidatePaneRows(pane, static_cast<short>(LOWORD(range)), static_cast<short>(HIWORD(range)));
}

void ExtendPaneSelection(HWND pane, int row) {
  PaneSelection& s = CurrentPaneSelection();
  // A drag that began in another pane cannot be extended here, and an unchanged end needs no
  // repaint.
  if ((s.active && s.pane != pane) || s.movingEnd == row) return;
  s.active = 1;
  // In the to-do pane the reach from the anchor is limited, and the limiting function decides
  // whether the user hears a beep.
  if (IsToDoPane(pane)) {
    bool beep = false;
    row = cal::LimitExtendedEnd(s.anchor, row, beep);
    if (beep) MessageBeep(static_cast<UINT>(-1));
  }
  // Only rows between the old and the new end can change their mark, so the rest is not repainted.
  const int old = s.movingEnd;
  s.movingEnd = static_cast<std::int16_t>(row);
  InvalidateBetween(pane, old, row);
}

// Sets the moving end without repainting or activating the selection; the to-do pane has its own
// limit for this case.
void SetSelectionEnd(HWND pane, int row) {
  PaneSelection& s = CurrentPaneSelection();
  if (IsToDoPane(pane)) row = cal::LimitReleasedEnd(s.anchor, row);
  s.movingEnd = static_cast<std::int16_t>(row);
}

// Answers 1 when a selection was removed. With `keep` a selection in `pane` itself survives and
// only one in another pane is cleared, which is what Shift needs when it extends.
int ClearPaneSelection(HWND pane, BOOL keep) {
  PaneSelection& s = CurrentPaneSelection();
  if (!s.pane || !IsWindow(s.pane)) return 0;
  if (s.pane == pane && keep) return 0;
  // The rectangle is taken before the reset, which wipes the pane and the ends it is computed
  // from.
  const RECT rc = PaneRangeRect(s);
  HWND was = s.pane;
  s = PaneSelection{};
  InvalidateRect(was, &rc, TRUE);
  UpdateWindow(was);
  return 1;
}

// The anchor is the row and the moving end the row below, which makes a one-row range. An earlier
// selection is overwritten without repainting its rows; ClearPaneSelection is the call that does
// that.
void SelectPaneRow(HWND pane, int row) {
  CurrentPaneSelection() = PaneSelection{pane, static_cast<std::int16_t>(row + 1), static_cast<std::int16_t>(row), 1};
  SetFocus(pane);
  InvalidatePaneRows(pane, row, row + 1);
  UpdateWindow(pane);
}

RECT PaneRangeRect(const PaneSelection& s) {
  RECT rc{};
  ListPaneState state;
  if (!s.pane || !IsWindow(s.pane) || !ReadPaneState(s.pane, state)) return rc;
  GetClientRect(s.pane, &rc);
  const DWORD range = NormalizedSelection(s);
  const int rowHeight = CalendarRowHeight();
  // With rows starting at 25 and a height of 20, the range 2 to 5 spans 65 to 125, that is rows 2,
  // 3 and 4.
  rc.top = static_cast<short>(LOWORD(range)) * rowHeight + state.rowsTop;
  rc.bottom = static_cast<short>(HIWORD(range)) * rowHeight + state.rowsTop;
  const cal::PaneGrid grid = PaneGridOf(s.pane);
  if (!grid.columns.empty()) {
    // Only one side is trimmed to the columns; the other stays at the edge of the client area.
    if (state.leftColumn)
      rc.left = grid.columns.front().left;
    else
      rc.right = grid.columns.back().left + grid.columns.back().width;
  }
  return rc;
}

RECT PaneDragRect(const PaneSelection& s) {
  RECT rc = PaneRangeRect(s);
  // An empty rectangle alone does not end the work: the pane may be valid while the range has no
  // visible row, and a drag still needs its size.
  if (IsRectEmpty(&rc) && !(s.pane && IsWindow(s.pane))) return rc;
  if (std::min(s.movingEnd, s.anchor) < 0) {
    RECT client;
    GetClientRect(s.pane, &client);
    rc.top = client.top;
  }
  // The height uses the raw distance between the ends, so rows out of view count: ends -2 and 3
  // with a height of 20 give 100 pixels from the client top.
  rc.bottom = rc.top + std::abs(s.movingEnd - s.anchor) * CalendarRowHeight();
  return rc;
}

// Inverting twice restores the picture, so each painted state must be inverted exactly once. Cells
// are inverted column by column, which leaves the space outside the columns alone.
void InvertPaneRows(HDC dc, const PaneSelection& s) {
  if (!s.active || !s.pane) return;
  const DWORD range = NormalizedSelection(s);
  const cal::PaneGrid grid = PaneGridOf(s.pane);
  for (int row = static_cast<short>(LOWORD(range)); row < static_cast<short>(HIWORD(range)); ++row)
    for (const cal::PaneColumn& c : grid.columns) {
      RECT cell{c.left, grid.rowsTop + row * grid.rowHeight, c.left + c.width, grid.rowsTop + (row + 1) * grid.rowHeight};
      InvertRect(dc, &cell);
    }
}

// Answers 1 for selected rows or for marked text in the editor of the schedule, calls or day list
// pane. While the shared selection is inactive the editors are not asked at all.
int HasPaneSelection() {
  const PaneSelection& s = CurrentPaneSelection();
  if (!s.active) return 0;
  if (PaneStoreKind(s.pane) != 0 && s.movingEnd != s.anchor) return 1;
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind}) {
    HWND editor = reinterpret_cast<HWND>(PaneGetValue(CalendarPaneOf(kind), kSelEditor));
    if (!editor || reinterpret_cast<LONG_PTR>(editor) == kNoPaneState || !IsWindow(editor)) continue;
    // Equal positions mean a bare caret without marked text.
    DWORD a = 0, b = 0;
    SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    if (a != b) return 1;
  }
  return 0;
}

// `pathOrForce` carries four meanings: 0 saves what changed, 1 writes even without changes,
// kSaveCommittedRowsOnly skips committing the edited row, and anything else is a pointer to the
// path for saving the store's files. Answers 1 only when each step that applied succeeded.
int SavePaneDay(HWND pane, store::DayBlocks& day, LPARAM pathOrForce, int storeKind) {
  CalendarState& c = Cal();
  HWND wasOpen = c.openCalendarDialog;
  // The pane stands in this field while the save runs. Both exits put the former value back, or
  // null when it was this pane already.
  c.openCalendarDialog = pane;
  const short row = static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent)));
  // A pane that let go of its rows holds nothing of this calendar to write; the store's files
  // are still saved under a new name.
  const bool holds = PaneHoldsCalendarRows(pane);
  if (PaneHoldsUnwritableChanges(pane)) {
    // Rows changed in a pane that could not read the open calendar: nothing of them can be
    // written, and the save must not say it was.
    CalMessageBox(pane, store::kFileErrorMessageId, nullptr, MB_ICONSTOP);
    c.openCalendarDialog = wasOpen == pane ? nullptr : wasOpen;
    return 0;
  }
  const bool committedOnly = pathOrForce == kSaveCommittedRowsOnly;
  // A refused commit leaves the editor's text where it is; the other rows are still written.
  const bool committed = !holds || committedOnly ||
                         SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(static_cast<WORD>(row)), 0) != 0;
  // A refused commit makes the answer 0 even if the write below succeeds, and so also holds back
  // the save under a new path.
  int answer = committed ? 1 : 0;
  const bool forced = pathOrForce == 1;
  // The flag is read after the commit, so a change the commit itself marks is written too.
  if (holds && (LOWORD(PaneGetValue(pane, kSelModified)) != 0 || forced)) {
    const int result = store::WriteDayRecord(CalendarPath(), c.loadedDate, day, true, storeKind);
    if (result == store::kStoreDone) {
      SetPlannerOption(cal::kOptChanged, 1);
      // Cleared only after a successful write; after a failure the pane stays modified and a later
      // save tries again.
      PaneSetValue(pane, 0, kSelModified);
      // Text that was not committed keeps its modified mark, otherwise it would pass for saved.
      if (committed && !committedOnly) {
        HWND editor = reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor));
        if (editor && IsWindow(editor)) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
      }
    } else {
      // Results without a message of their own still turn the answer to 0.
      if (result == store::kStoreNoSpace)
        CalMessageBox(pane, store::kNoSpaceMessageId, nullptr, MB_ICONEXCLAMATION);
      else if (result == store::kStoreFileError)
        CalMessageBox(pane, store::kFileErrorMessageId, nullptr, MB_ICONSTOP);
      else if (result == store::kStoreNoMemory)
        CalMessageBox(pane, store::kNoMemoryMessageId, nullptr, MB_ICONSTOP);
      answer = 0;
    }
  }
  // The special values are ruled out here before the parameter is read as a pointer.
  if (answer && pathOrForce != 0 && !forced && !committedOnly) {
    const char* target = reinterpret_cast<const char*>(pathOrForce);
    if (store::SaveStoreFiles(CalendarPath(), target, storeKind) != 1) answer = 0;
  }
  c.openCalendarDialog = wasOpen == pane ? nullptr : wasOpen;
  return answer;
}

// The store found records of this kind in its journal that the calendar's file does not hold
// yet: the calendar has changes to save, and the pane of that store says so (13058).
void MarkCalendarPaneModified(int storeKind) {
  if (storeKind < 13001 || storeKind > 13004) return;
  SetPlannerOption(cal::kOptChanged, 1);
  // The calls log, day list and to-do panes hold their store's unsaved state in their flag,
  // unless they let go of their rows (another calendar's rows must not be written here).
  if (storeKind != 13001)
    if (HWND pane = CalendarPaneOf(storeKind); pane && IsWindow(pane) && PaneHoldsCalendarRows(pane))
      PaneSetValue(pane, 1, kSelModified);
}

// Drops the store's pending changes and both modified marks. The rows on display are not read
// again here, so the pane needs a reload to show the stored state.
int RevertPaneStore(HWND pane, int storeKind) {
  store::DiscardPendingChanges(CalendarPath(), storeKind);
  PaneSetValue(pane, 0, kSelModified);
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor));
  if (editor && reinterpret_cast<LONG_PTR>(editor) != kNoPaneState && IsWindow(editor))
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  return 1;
}

ATOM RegisterCalendarWindowClass(HINSTANCE instance) {
  const std::string name = cal::CalendarText(RID_STRING(13504));
  WNDCLASSA existing{};
  // The 1 for an existing class is no real atom; the result is fit only for a test against 0.
  if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = CalTodoWndProc;
  wc.cbWndExtra = kPaneExtraBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc);
}

int CanPasteIntoPane() {
  HWND focus = GetFocus();
  // Focus may be on the pane or on a direct child such as its editor.
  if (!focus || (!PaneStoreKind(focus) && !PaneStoreKind(GetParent(focus)))) return 0;
  const UINT format = Cal().clipboardFormat;
  return IsClipboardFormatAvailable(CF_TEXT) || (format && IsClipboardFormatAvailable(format)) ? 1 : 0;
}

DWORD UpdateUndoMenuItem(HMENU menu) {
  // A reference to the shared state, so clearing it below lasts beyond this menu.
  DWORD& state = Cal().paneUndoState;
  UINT label = RID_STRING(13017);
  switch (state) {
    case 0x1000: case 0x2000: case 0x3000: case 0x4000: case 0x5000: {
      // These five states depend on the editor's own undo buffer. The state is cleared first and
      // put back only if the focus is in a pane's editor that can still undo; otherwise the undo
      // is lost for good.
      const DWORD kept = state;
      state = 0;
      HWND focus = GetFocus();
      HWND pane = focus ? GetParent(focus) : nullptr;
      const bool paneEditor = PaneStoreKind(pane) && reinterpret_cast<LONG_PTR>(focus) == PaneGetValue(pane, kSelEditor);
      if (paneEditor && SendMessageA(focus, EM_CANUNDO, 0, 0)) {
        state = kept;
        // The top digit picks the label: 0x3000 gives 3, so the string two after 13011.
        label = RID_STRING(13011) + (kept >> 12) - 1;
      }
      break;
    }
    case 0x6000: label = RID_STRING(13013); break;
    case 0x7000: label = RID_STRING(13014); break;
    case 0x8000: label = RID_STRING(13015); break;
    case 0x9000: label = RID_STRING(13016); break;
    case 0xA000: label = RID_STRING(13018); break;
    default: state = 0; break;
  }
  if (menu) {
    // The label goes first because ModifyMenuA resets the item's state, which the enabling below
    // then sets.
    ModifyMenuA(menu, 2101, MF_BYCOMMAND | MF_STRING, 2101, cal::CalendarText(label).c_str());
    // Only the top four bits name the view, so 0x2003 counts as 0x2000; in other views undo is
    // greyed though the state is kept.
    const int view = Cal().viewWord & 0xF000;
    const bool day = view == 0x1000 || view == 0x2000;
    EnableMenuItem(menu, 2101, MF_BYCOMMAND | (state && day ? MF_ENABLED : MF_GRAYED));
  }
  return state;
}

namespace {

// Puts the editor on absolute row `target` after moving the first visible row to `first`.
int GoToRow(HWND editor, bool last) {
  HWND pane = GetParent(editor);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // With Shift this pane's selection survives to be extended. The clearing happens before the
  // end-of-list test, so a key that merely beeps clears it too.
  ClearPaneSelection(pane, shift);
  ListPaneState s{};
  if (!ReadPaneState(pane, s)) return 0;
  // currentRow counts from the first visible row: first visible 10 and current 4 make absolute row
  // 14.
  const int r = s.firstVisible + s.currentRow, v = s.visibleRows, n = s.rowCount;
  if ((!last && r <= 0) || (last && r >= n - 1)) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  if (shift) {
    PaneSelection& sel = CurrentPaneSelection();
    // The anchor is turned into an absolute row and back for the new scroll position. With 96
    // rows, 20 visible, first visible 10 and anchor 5, going last moves the first row to 76 and
    // the anchor to 15 - 76 = -61, above the view.
    const int anchorAbs = sel.active && sel.pane == pane ? s.firstVisible + sel.anchor : r;
    const int first = last ? std::max(n - v, 0) : 0;
    sel = PaneSelection{pane, static_cast<std::int16_t>(last ? v - 1 : 0), static_cast<std::int16_t>(anchorAbs - first), 1};
    SetFocus(pane);
  }
  // The commit must come before scrolling, since its row number is relative to the first visible
  // row and would mean another row afterwards.
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(static_cast<WORD>(s.currentRow)), 0);
  WithState(pane, [&](ListPaneState& st) {
    st.firstVisible = static_cast<std::int16_t>(last ? std::max(n - v, 0) : 0);
    st.currentRow = static_cast<std::int16_t>(last ? v - 1 : 0);
  });
  // `s` is a copy taken before the move, so it is read again for the scroll bar and the edit
  // message.
  ReadPaneState(pane, s);
  if (s.scrollBar) SetScrollPos(s.scrollBar, SB_CTL, s.firstVisible, TRUE);
  PanePlaceEditor(pane, 0);
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(static_cast<WORD>(s.currentRow)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

}  // namespace

int EditorGoFirstRow(HWND editor) { return GoToRow(editor, false); }
int EditorGoLastRow(HWND editor) { return GoToRow(editor, true); }

// Handles a key that reached the pane instead of its editor. A visible editor, or Tab in any case,
// gets focus and key; otherwise the pane scrolls the current row towards the middle and the key is
// not passed on.
void PaneForwardKey(HWND pane, WPARAM key, LPARAM data) {
  ListPaneState s{};
  if (!ReadPaneState(pane, s)) return;
  if ((s.editor && IsWindowVisible(s.editor)) || key == VK_TAB) {
    if (s.editor) {
      SetFocus(s.editor);
      // Posted rather than sent, so that the message loop can translate it into a character like a
      // real key press.
      PostMessageA(s.editor, WM_KEYDOWN, key, data);
    }
    return;
  }
  const int r = s.firstVisible + s.currentRow, f = s.visibleRows, n = s.rowCount;
  // With 20 of 96 rows visible, row 50 puts the first row at 40, row 90 at the limit 76 and row 5
  // at 0.
  const int first = r + f / 2 >= n ? n - f : std::max(r - f / 2, 0);
  // Subtracting the scroll distance keeps the absolute row: going from first row 60 to 40 gives
  // -20, so current row -10 becomes 10, still row 50.
  const int delta = first - s.firstVisible;
  WithState(pane, [&](ListPaneState& st) {
    st.firstVisible = static_cast<std::int16_t>(first);
    st.currentRow = static_cast<std::int16_t>(st.currentRow - delta);
  });
  PaneSelection& sel = CurrentPaneSelection();
  if (sel.pane == pane) {
    // Both ends are relative to the view too and must move along, or the selection would slide
    // onto other rows.
    sel.movingEnd = static_cast<std::int16_t>(sel.movingEnd - delta);
    sel.anchor = static_cast<std::int16_t>(sel.anchor - delta);
  }
  if (s.scrollBar) {
    SetScrollPos(s.scrollBar, SB_CTL, first, TRUE);
    // The to-do pane is also sent the new position: its scroll bar's id, with the visible row
    // count in the low word and the first row in the high word.
    if (PaneStoreKind(pane) == store::kToDoKind)
      SendMessageA(pane, CalMsgSaveReload, static_cast<WPARAM>(GetDlgCtrlID(s.scrollBar)), MAKELONG(f, first));
  }
  PanePlaceEditor(pane, 0);
  InvalidateRect(pane, nullptr, FALSE);
}
