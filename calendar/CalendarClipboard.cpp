/*
 * Moves rows between the calendar's panes and the Windows clipboard. Cut and copy let the pane
 * fill one shared record, then offer it as a private format next to a picture, while text and
 * iCalendar are only promised and get rendered from the same record when a program asks. Paste
 * decodes the private block back into that record, has the target pane make room and then tells it
 * to take the rows. Order matters because the record is shared: the clipboard is emptied before
 * the pane fills it, since the notice of that emptying zeroes its source kind.
 */
#include "calendar/CalendarClipboard.h"

#include <algorithm>
#include <cstring>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PaneRows.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/Views.h"
#include "panes/CallOrdering.h"
#include "panes/PaneCalendarExport.h"
#include "panes/PaneTextExport.h"
#include "panes/PickLists.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/Memory.h"
#include "platform/sys/ResourceIds.h"
#include "store/DayClipboardFile.h"
#include "store/StoreKinds.h"

namespace {

constexpr DWORD kOptPasteGuard = 256;  // cleared while rows are pasted

// One instance serves cut, copy, paste and delayed rendering. The accessors hand out references
// into it, so what one step writes is what the next step reads.
struct ClipboardModule {
  cal::PaneClipRecord record;
  std::int32_t pastedSecondLength = 0;
  ScheduleClipSource schedule;
};
ClipboardModule& Module() {
  static ClipboardModule module;
  return module;
}

// The clipboard belongs to the main window; a calendar window on its own stands in for it.
HWND ClipboardOwnerWindow(HWND calendar) {
  // A stored handle can outlive its window, so it is tested with IsWindow as well as for null.
  HWND main = frame::Frame().mainWindow;
  return main && IsWindow(main) ? main : calendar;
}

bool IsPane(HWND window) { return window && PaneStoreKind(window) != 0; }

// Both null and kNoPaneState mean that there is no editor, so callers need to test for null only.
HWND PaneEditor(HWND pane) {
  const LONG_PTR value = PaneGetValue(pane, kSelEditor);
  return value && value != kNoPaneState ? reinterpret_cast<HWND>(value) : nullptr;
}

// The cast to short keeps the sign: a low word of 0xFFFF reads as -1, not 65535.
int CurrentRowOf(HWND pane) { return static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent))); }

// The ends differ only when at least one row is covered: 3 and 5 make a range, 4 and 4 do not. The
// caller's copy is filled even when the answer is false.
bool LiveRangeSelection(PaneSelection& selection) {
  selection = CurrentPaneSelection();
  return selection.active && selection.pane && IsWindow(selection.pane) && IsPane(selection.pane) &&
         selection.movingEnd != selection.anchor;
}

// Trimmed ends are written to the live selection first and then copied back to the caller, so both
// describe the same rows.
void LimitSelection(PaneSelection& selection) {
  cal::RowSpan span{selection.movingEnd, selection.anchor};
  if (cal::LimitRowSpan(span)) {
    PaneSelection& live = CurrentPaneSelection();
    live.movingEnd = static_cast<std::int16_t>(span.movingEnd);
    live.anchor = static_cast<std::int16_t>(span.anchor);
    selection = live;
  }
}

// The extra byte holds the terminating null that CF_TEXT requires, and the block is moveable
// because SetClipboardData demands it. The caller passes the block on to the clipboard.
HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  return block;
}

// Expects the clipboard to be open already and never opens it. A request for Unicode text is also
// answered with CF_TEXT, from which Windows derives the other form.
void RenderFormat(UINT format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    std::string text;
    if (RenderPaneClipboardText(text, CalendarClipRecord()))
      if (HGLOBAL block = TextBlock(text)) SetClipboardData(CF_TEXT, block);
  } else if (format == ICalendarClipboardFormat()) {
    const std::string calendar = RenderPaneClipboardCalendar(CalendarClipRecord());
    if (calendar.empty()) return;
    // Unlike the text block, this one gets no terminating null: the size asked for is the exact
    // byte count of the calendar.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, calendar.size());
    if (!block) return;
    if (void* p = GlobalLock(block)) {
      std::memcpy(p, calendar.data(), calendar.size());
      GlobalUnlock(block);
    }
    SetClipboardData(format, block);
  }
}

// Cut and copy share every step but the pane's command and the undo state.
int PutPaneRowsOnClipboard(HWND calendar, UINT command) {
  PaneSelection selection;
  // Without a row range the command is passed to the panes themselves and the clipboard is not
  // opened here. The answer is then 1 whatever the panes reply.
  if (!LiveRangeSelection(selection)) {
    for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind})
      if (HWND pane = CalendarPaneOf(kind)) SendMessageA(pane, WM_COMMAND, command, 0);
    return 1;
  }
  // Trimming comes first so that the picture and the live selection cover the same rows by the
  // time the pane gets its command.
  LimitSelection(selection);
  HWND pane = selection.pane;
  if (!OpenClipboard(ClipboardOwnerWindow(calendar))) return 0;
  HBITMAP picture = nullptr;
  // The picture is copied from what the pane shows, so it has to be taken before a cut can change
  // the rows. Failing to make one does not stop the command.
  if (!CaptureSelectionImage(&picture, pane, selection)) picture = nullptr;
  // Emptied before the pane fills the record: the notice to the clipboard's last owner (the
  // calendar itself, after an earlier cut or copy) clears the record it had rendered from.
  const bool emptied = EmptyClipboard() != FALSE;
  cal::PaneClipRecord& record = CalendarClipRecord();
  // A fresh record and schedule source keep values of an earlier copy from leaking into this one.
  // A source kind still 0 afterwards means the pane filled in nothing.
  record = cal::PaneClipRecord{};
  CalendarScheduleClipSource() = ScheduleClipSource{};
  const LRESULT done = SendMessageA(pane, WM_COMMAND, command, 0);
  HGLOBAL block = nullptr;
  // The block is made last in this chain, so it exists only when the clipboard was emptied and the
  // pane reported rows.
  if (emptied && done == 1 && record.sourceKind != 0 && CopyPaneClipRecord(&block, record)) {
    // A null handle promises the format without data: Windows sends WM_RENDERFORMAT to the owner
    // when a program wants it.
    SetClipboardData(CF_TEXT, nullptr);
    SetClipboardData(ICalendarClipboardFormat(), nullptr);
    if (picture) SetClipboardData(CF_BITMAP, picture);
    SetClipboardData(CalTodoClipboardFormat(), block);
    // Both handles have been passed to the clipboard, so the locals are cleared to keep the
    // cleanup below from freeing them.
    picture = nullptr;
    block = nullptr;
  }
  CloseClipboard();
  if (picture) DeleteObject(picture);
  if (block) GlobalFree(block);
  return 1;
}

// Needs an open clipboard. A false answer has two meanings: with `refused` clear there was no
// data, with it set the block could not be decoded, which also stops the caller from pasting text
// instead.
bool ReadRecordFromClipboard(bool& refused) {
  refused = false;
  HANDLE data = GetClipboardData(CalTodoClipboardFormat());
  if (!data) return false;
  const SIZE_T size = GlobalSize(data);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(data));
  // Decoding goes into a local, so a block that fails leaves the shared record as it was.
  cal::PaneClipRecord pasted;
  const bool sound = bytes && cal::DecodePaneClipRecord(bytes, size, pasted);
  GlobalUnlock(data);
  if (!sound) {
    refused = true;
    return false;
  }
  // Only these fields are taken over; the second source length goes to its own slot instead of
  // into the record.
  cal::PaneClipRecord& record = CalendarClipRecord();
  record.path = pasted.path;
  record.sourceKind = pasted.sourceKind;
  record.targetKind = pasted.targetKind;
  record.targetRow = pasted.targetRow;
  record.firstRow = pasted.firstRow;
  record.count = pasted.count;
  record.sourceOffsets[0] = pasted.sourceOffsets[0];
  record.sourceOffsets[1] = pasted.sourceOffsets[1];
  record.sourceLengths[0] = pasted.sourceLengths[0];
  PastedSecondSourceLength() = pasted.sourceLengths[1];
  return true;
}

// Works in three messages: the target commits its current row, is asked for room, and then takes
// the rows. The shared record must already hold the pasted rows' source.
void PasteRowsInto(HWND target) {
  cal::PaneClipRecord& record = CalendarClipRecord();
  record.path = CalendarPath();
  PaneRowRequest request;
  request.row = MAKELONG(static_cast<WORD>(CurrentRowOf(target)), static_cast<WORD>(CurrentRowOf(target)));
  request.count = record.count;
  request.mode = -1;
  SendMessageA(target, CalMsgCommitRow, static_cast<WPARAM>(CurrentRowOf(target)), 0);
  PaneSelection selection = CurrentPaneSelection();
  const bool ranged = selection.pane == target && selection.active && selection.movingEnd != selection.anchor;
  int pasteAt = -1;
  if (ranged) {
    LimitSelection(selection);
    int lo = std::min<int>(selection.movingEnd, selection.anchor);
    int hi = std::max<int>(selection.movingEnd, selection.anchor);
    if (PaneStoreKind(target) == store::kScheduleKind) {
      lo = LineToSlot(target, lo);
      hi = LineToSlot(target, hi);
      // A line without a slot counts as slot 95, the last quarter hour of the day: 95 / 4 gives
      // hour 23 and the remainder 3 gives minute 45.
      if (lo < 0) lo = 95;
      if (hi < 0) hi = 95;
      request.mode = 1;
    }
    // The plan separates the place and size of the room to ask for from the row where pasting
    // starts, so `pasteAt` is kept aside until the pane has accepted.
    const cal::PasteRequest plan = cal::PlanPasteOnto(true, CurrentRowOf(target), lo, hi, record.count);
    request.row = MAKELONG(static_cast<WORD>(plan.row), static_cast<WORD>(CurrentRowOf(target)));
    request.count = static_cast<std::int16_t>(plan.room);
    pasteAt = plan.pasteRow;
  }
  if (!SendMessageA(target, WM_COMMAND, kCmdAcceptDrop, reinterpret_cast<LPARAM>(&request))) return;
  // With a planned paste row of 3 and 32 as the first visible row, the record gets absolute row
  // 35.
  if (ranged) {
    // The pane answered the room's place; the rows go where the selection starts.
    request.row = pasteAt + static_cast<int>(PaneGetValue(target, kSelFirstVisible));
    // The request held the size of the room; from here on it must again be the number of copied
    // rows.
    request.count = record.count;
  }
  const bool dayViews = frame::IsCalendarView() || frame::IsCardListView() || frame::IsNotepadView();
  record.targetKind = static_cast<std::int16_t>(dayViews ? PaneStoreKind(target) : -1);
  record.targetRow = static_cast<std::int16_t>(LOWORD(request.row));
  record.count = request.count;
  // The message carries no pointer, so the target kind, row and count must be in the shared record
  // before it is sent.
  SendMessageA(target, WM_COMMAND, kCmdPasteRows, 0);
}

}  // namespace

cal::PaneClipRecord& CalendarClipRecord() { return Module().record; }
std::int32_t& PastedSecondSourceLength() { return Module().pastedSecondLength; }
ScheduleClipSource& CalendarScheduleClipSource() { return Module().schedule; }

UINT CalTodoClipboardFormat() {
  // Registration answers 0 on failure, so a failed attempt is simply repeated at the next call.
  if (!Cal().clipboardFormat) Cal().clipboardFormat = RegisterClipboardFormatA("CalTodo");
  return Cal().clipboardFormat;
}

UINT ICalendarClipboardFormat() {
  static UINT format = 0;
  if (!format) format = RegisterClipboardFormatA("text/calendar");
  return format;
}

// On success the caller owns the bitmap; on failure `out` is null and everything made on the way
// has been released.
int CaptureSelectionImage(HBITMAP* out, HWND pane, const PaneSelection& selection) {
  if (!out) return 0;
  *out = nullptr;
  const RECT r = PaneRangeRect(selection);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return 0;
  HDC screen = GetDC(pane);
  if (!screen) return 0;
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, w, h) : nullptr;
  int made = 0;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The rows are shown highlighted: inverting them gives their normal colours.
    made = BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) && PatBlt(memory, 0, 0, w, h, DSTINVERT);
    // The bitmap must leave the memory context before that is deleted, and a bitmap still selected
    // into a context cannot be used by the clipboard.
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  ReleaseDC(pane, screen);
  if (!made) {
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  *out = bitmap;
  return 1;
}

// The caller owns the block until the clipboard takes it. On failure `out` is left null, so there
// is nothing to free.
int CopyPaneClipRecord(HGLOBAL* out, const cal::PaneClipRecord& record) {
  if (!out) return 0;
  const std::vector<std::uint8_t> bytes = cal::EncodePaneClipRecord(record);
  *out = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!*out) return 0;
  void* p = GlobalLock(*out);
  if (!p) {
    GlobalFree(*out);
    *out = nullptr;
    return 0;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(*out);
  return 1;
}

int RenderPaneClipboardText(std::string& out, const cal::PaneClipRecord& record) {
  const int kind = record.sourceKind;
  // This also turns away a record whose source kind was zeroed when the clipboard passed to
  // another owner.
  if (kind < store::kScheduleKind || kind > store::kToDoKind || record.count < 1) return 0;
  store::DayBlocks first, second;
  if (store::ReadDayClipboardFile(cal::CalClipboardFilePath(), first, second, kind) != 1) return 0;
  constexpr UINT kHeadings[] = {RID_STRING(13088), RID_STRING(13089), RID_STRING(13090), RID_STRING(13091)};
  // Headings are picked by distance from the schedule kind, so their order must follow the store
  // kinds. The heading is written before the rows, so `out` is meaningful only when the answer is
  // nonzero.
  out = cal::CalendarText(kHeadings[kind - store::kScheduleKind], 1000) + "\r\n";
  const panes::ExportWords words = panes::LoadExportWords();
  switch (kind) {
    case store::kCallsKind: {
      std::vector<std::string> labels;
      std::string noLabel;
      panes::CallLabelTexts(labels, noLabel);
      return panes::CopyCallsAsText(out, first, record.firstRow, record.count, labels, noLabel, words);
    }
    case store::kDayListKind: return panes::CopyDayListAsText(out, first, record.firstRow, record.count, words);
    case store::kToDoKind:
      return panes::CopyToDoListAsText(out, first, second, record.firstRow, record.count, words);
    default: return RenderScheduleRowsText(out, first, record.firstRow, record.count);
  }
}

std::string RenderPaneClipboardCalendar(const cal::PaneClipRecord& record) {
  const int kind = record.sourceKind;
  if (kind < store::kScheduleKind || kind > store::kToDoKind || record.count < 1) return {};
  store::DayBlocks first, second;
  if (store::ReadDayClipboardFile(cal::CalClipboardFilePath(), first, second, kind) != 1) return {};
  if (kind == store::kScheduleKind) {
    const ScheduleClipSource& source = CalendarScheduleClipSource();
    if (source.day == 0) return {};  // no schedule copy noted its day
    return panes::RenderScheduleRowsAsICalendar(first, source.day, record.firstRow, record.count, source.ids,
                                                cal::CalendarNow());
  }
  return panes::RenderRowsAsICalendar(kind, first, second, record.firstRow, record.count, cal::CalendarNow());
}

int CutPaneRows(HWND calendar) { return PutPaneRowsOnClipboard(calendar, kCmdCutRows); }

int CopyPaneRows(HWND calendar) {
  const int r = PutPaneRowsOnClipboard(calendar, kCmdCopyRows);
  // Copying changes no rows, so an older undo code is dropped; a cut leaves the code alone here.
  Cal().paneUndoState = 0;
  return r;
}

int PastePaneRows(HWND calendar) {
  HWND focus = GetFocus();
  HWND parent = focus ? GetParent(focus) : nullptr;
  const bool guarded = TestPlannerOption(kOptPasteGuard) != 0;
  bool rows = false, text = false, refused = false;
  // The clipboard is closed again before any pane or editor gets a message, because an editor
  // handling WM_PASTE has to open it itself.
  if (OpenClipboard(ClipboardOwnerWindow(calendar))) {
    if (IsClipboardFormatAvailable(CalTodoClipboardFormat())) rows = ReadRecordFromClipboard(refused);
    if (!rows && !refused && IsClipboardFormatAvailable(CF_TEXT)) text = true;
    CloseClipboard();
  }
  if (rows) {
    SetPlannerOption(kOptPasteGuard, 0);
    // The focus is often in a pane's editor, so the parent is tried first and the focused window
    // itself second.
    HWND target = IsPane(parent) ? parent : focus;
    if (IsPane(target)) {
      PasteRowsInto(target);
      SetFocus(target);
    }
    if (guarded) SetPlannerOption(kOptPasteGuard, 1);
    return 1;
  }
  if (text) {
    HWND editor = IsPane(focus) ? PaneEditor(focus) : focus;
    // Text goes only to a window that its parent pane names as its editor; other focused windows
    // are left alone.
    if (editor && IsPane(GetParent(editor)) && PaneEditor(GetParent(editor)) == editor) {
      SendMessageA(editor, WM_PASTE, 0, 0);
      // This code makes a later undo send EM_UNDO to the focused editor instead of asking the
      // panes.
      Cal().paneUndoState = 0x5000;
    }
    return 1;
  }
  MessageBeep(0);
  return 0;
}

LRESULT CalendarClipboardMessage(HWND calendar, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_RENDERFORMAT: RenderFormat(static_cast<UINT>(wParam)); return 0;
    // Arrives when the owner is going away with promised formats still unrendered. In contrast to
    // WM_RENDERFORMAT, the handler has to open and close the clipboard itself.
    case WM_RENDERALLFORMATS:
      if (OpenClipboard(ClipboardOwnerWindow(calendar))) {
        RenderFormat(CF_TEXT);
        RenderFormat(ICalendarClipboardFormat());
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD:
      // Nothing is rendered any more; the calendar's backup is the file commands' to keep.
      CalendarClipRecord().sourceKind = 0;
      return 0;
    default: return 0;
  }
}
