// The schedule pane's owner-drawn list box: a strip of the shown day's holidays and dated
// periods (read from the calendar's periods file) between the title band and the lines, or, in
// list mode, the whole pane listing them and then every entry of the day with its times.
#include <algorithm>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneDrawing.h"
#include "calendar/PeriodDialogs.h"
#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "calendar/rules/CalendarDates.h"
#include "frame/DataFolder.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/IntlCalendarFonts.h"
#include "platform/sys/ResourceIds.h"
#include "store/ui/RecordFieldsUi.h"

namespace {

// Fills, measures, draws and opens the items of one owner-drawn list that serves either as a strip
// of day marks or as the whole pane. Each item carries only a packed number: a slot or mark kind
// in the low word and an index in the high word, from which text is looked up when needed. Adding
// items makes the list ask for their heights, and in strip mode those answers add up to the
// strip's height. A layout therefore clears the height, fills the list, and only then sizes it.
constexpr int kHolidayItem = 96;
// Day slots run from 0 to 95, so 96 and 97 in the low word cannot be confused with an entry.
constexpr int kPeriodItem = 97;
constexpr UINT kShortDateStyle = 3;

// Written by CreateScheduleListBox once the subclass is in place; until then the subclass
// procedure answers 0 to whatever reaches it.
WNDPROC g_oldListProc = nullptr;

// The holidays and periods of the last fill, as the calendar's files hold them; the items carry
// their indexes into these.
struct ListedDayMarks {
  // Holds the occurrences for the whole year, not just those of the shown day, so an item's index
  // is a position in this vector and not in the visible list.
  std::vector<calfiles::HolidayOccurrence> holidays;
  calfiles::RecordList periods;
};
// Replaced on each fill of the marks, while the list is emptied first, so items and indexes change
// together. The readers still check the index against the present size.
ListedDayMarks g_marks;

// An owner-drawn list without strings takes the item's data with the item, so that it is measured
// as what it is.
void AddItem(HWND list, int kind, std::size_t index) {
  // The kind goes in the low word and the index in the high word: the period at index 2 becomes
  // 0x00020061. Indexes are cut to 16 bits.
  SendMessageA(list, LB_ADDSTRING, 0, MAKELONG(kind, static_cast<WORD>(index)));
}

// The holidays of the open calendar that fall on the shown date, in the file's order.
int AddDayHolidaysToList(HWND list) {
  // Cleared before the checks that can return early, so a missing calendar or a failed load leaves
  // no marks from the previous day.
  g_marks.holidays.clear();
  calfiles::RecordList rules;
  if (CalendarPath().empty() || calfiles::LoadHolidays(CalendarPath(), frame::GetDataFolder(), rules) != 1) return 0;
  const TimeValue date = ScheduleShownDate();
  const TimeFields* f = ZnLocalTime(&date);
  if (!f) return 0;
  g_marks.holidays = calfiles::HolidayOccurrences(f->tm_year, rules);
  int n = 0;
  for (std::size_t i = 0; i < g_marks.holidays.size(); ++i) {
    const calfiles::HolidayOccurrence& h = g_marks.holidays[i];
    // Two indexes are in play: h.index names the rule in the file, which may no longer be kept,
    // while i is the occurrence's position and is what the item stores.
    if (!rules.Kept(h.index) || cal::CompareDates(h.date, date) != 0) continue;
    AddItem(list, kHolidayItem, i);
    ++n;
  }
  return n;
}

// The dated periods of the open calendar that cover the shown date, in the file's order.
int AddDayPeriodsToList(HWND list) {
  g_marks.periods.Clear();
  if (CalendarPath().empty() ||
      calfiles::LoadDatedPeriods(CalendarPath(), frame::GetDataFolder(), g_marks.periods) != 1)
    return 0;
  const TimeValue date = ScheduleShownDate();
  int n = 0;
  for (std::size_t i = 0; i < g_marks.periods.Count(); ++i) {
    const store::PeriodRecord& r = g_marks.periods.records[i];
    // The shown date is passed as both ends of the range, so a period of several days is listed on
    // each day it covers.
    if (!g_marks.periods.Kept(i) || !calfiles::PeriodCovers(r, date, date)) continue;
    AddItem(list, kPeriodItem, i);
    ++n;
  }
  return n;
}

// The line a holiday or period item shows; false for an index the last fill does not hold.
bool MarkItemText(LPARAM data, std::string& text) {
  const std::size_t index = HIWORD(data);
  if (LOWORD(data) == kHolidayItem) {
    if (index >= g_marks.holidays.size()) return false;
    text = g_marks.holidays[index].name;
    return true;
  }
  if (LOWORD(data) != kPeriodItem || index >= g_marks.periods.Count()) return false;
  const store::PeriodRecord& r = g_marks.periods.records[index];
  // Builds the name followed by the dates in brackets, as in "Trip [start - end] ". Kinds 1 and 2
  // have the am or pm word placed before the start date.
  text = calfiles::RecordName(r) + " [";
  const int kind = calfiles::PeriodKindOf(r);
  if (kind == 1 || kind == 2) {
    char half[32] = {};
    IntlAmPmText(half, kind == 1 ? 1 : 0);
    text += std::string(half) + " ";
  }
  text += store::FormatDateTimeText(calfiles::PeriodStart(r), kShortDateStyle) + " - " +
          store::FormatDateTimeText(calfiles::PeriodEnd(r), kShortDateStyle) + "] ";
  return true;
}

void DrawMarkItem(HDC dc, const RECT& item, LPARAM data) {
  std::string text;
  if (!MarkItemText(data, text)) return;
  RECT r = item;
  r.top += 1;
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  const UINT mark = LOWORD(data) == kHolidayItem ? RID_BITMAP(3077) : RID_BITMAP(3078);  // the holiday and period marks
  DrawCalendarBitmapStretched(dc, r.left + 1, r.top + 2, r.left + 16, r.top + 17, mark);
  HFONT font = IntlCreateEntryFont(dc);
  // The row font stands in when no entry font could be created. Only the created font is deleted
  // below, and only after the old one is selected back, since a font must not be deleted while a
  // device context uses it.
  HGDIOBJ oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(CalendarRowFont(false)));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT textBox{r.left + 17, r.top, r.right, r.bottom};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textBox, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  HGDIOBJ oldPen = SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
  DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
  SelectObject(dc, oldPen);
}

// A holiday or period item opens its dialog at that holiday or period.
void OpenMarkItem(LPARAM data) {
  HWND calendar = Cal().window;
  if (!calendar) return;
  const std::size_t index = HIWORD(data);
  // The dialog is given the index of the holiday's rule, not the occurrence index held by the
  // item.
  if (LOWORD(data) == kHolidayItem && index < g_marks.holidays.size()) {
    HolidayDialogRequest request;
    request.index = static_cast<std::int16_t>(g_marks.holidays[index].index);
    if (!SetRequestPath(request.calendarPath, CalendarPath())) return;
    // SendMessage returns only when the command has been handled, so the request can live on the
    // stack. A posted message would carry a pointer to a structure that is already gone.
    SendMessageA(calendar, WM_COMMAND, kCmdHolidays, reinterpret_cast<LPARAM>(&request));
  } else if (LOWORD(data) == kPeriodItem && index < g_marks.periods.Count()) {
    PeriodDialogRequest request;
    request.start = request.end = static_cast<std::int32_t>(ScheduleShownDate());
    request.index = static_cast<std::int16_t>(index);
    request.kind = 255;
    if (!SetRequestPath(request.calendarPath, CalendarPath())) return;
    SendMessageA(calendar, WM_COMMAND, kCmdDatedPeriods, reinterpret_cast<LPARAM>(&request));
  }
}

int AddDayEntriesToList(HWND list) {
  ScheduleModule& m = Sched();
  std::vector<ScheduleEntryRef> refs;
  ListScheduleEntries(refs, m.day);
  for (const ScheduleEntryRef& r : refs) AddItem(list, r.slot, static_cast<std::size_t>(r.entry));
  return static_cast<int>(refs.size());
}

// The entry of an item with the head that list mode shows (its times always).
bool ItemEntry(LPARAM data, ScheduleEntry& entry, std::string& head) {
  const int slot = LOWORD(data), index = HIWORD(data);
  if (slot < 0 || slot > 95 || index > 2) return false;
  ScheduleSlotEntries entries;
  if (ReadScheduleSlot(entries, slot, Sched().day, kScheduleAllParts) <= 0) return false;
  entry = entries[static_cast<std::size_t>(index)];
  if (!(entry.flags & kScheduleHasText)) return false;
  head = FormatScheduleEntryHead(entry, FormatScheduleTimeRange(entry.time));
  return true;
}

void OpenScheduleListItem(HWND list) {
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // With no item selected the list box answers LB_ERR, which is negative.
  if (sel < 0) return;
  const auto data = static_cast<LPARAM>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  const int slot = LOWORD(data), index = HIWORD(data);
  HWND pane = Sched().pane;
  if (slot == kHolidayItem || slot == kPeriodItem) {
    OpenMarkItem(data);
  } else if (slot <= 95 && index <= 2 && pane) {
    ScheduleEntry entry;
    std::string head;
    if (ItemEntry(data, entry, head)) {
      // The entry is held in typed while the sheet may be open and is emptied afterwards. The
      // sheet opens only if the current layout has a block for this slot and entry; the list is
      // filled again in either case.
      Sched().typed = entry;
      if (FindScheduleBlock(Sched().layout, FindLineOfSlot(Sched().layout, slot), index) >= 0)
        OpenScheduleEntrySheet(pane, slot, index);
      FillScheduleList(pane, 7);
      Sched().typed = ScheduleEntry{};
    }
  }
  // Opening a sheet or dialog can move the focus, so it is given back to the list.
  SetFocus(list);
}

// Tab hands the focus to the pane and goes no further. Ctrl+Alt+Return and a double click open the
// selected item and then still reach the list's own procedure. The first press of a double click
// has already selected the item by then.
LRESULT CALLBACK EvenListWndSubProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    if (Sched().pane) SetFocus(Sched().pane);
    return 0;
  }
  if ((message == WM_KEYDOWN && wParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0) ||
      message == WM_LBUTTONDBLCLK)
    OpenScheduleListItem(list);
  return g_oldListProc ? CallWindowProcA(g_oldListProc, list, message, wParam, lParam) : 0;
}

}  // namespace

bool ScheduleListMode() { return CurrentScheduleSettings().flags[kScheduleListMode] != 0; }

int CreateScheduleListBox(HWND pane, HINSTANCE instance) {
  // Created with no size and without WS_VISIBLE; SizeScheduleList places and shows it later.
  // LBS_HASSTRINGS is left out, so LB_ADDSTRING keeps the packed number itself as the item's data.
  HWND list = CreateWindowExA(0, "ListBox", "",
                              WS_CHILD | WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE |
                                  LBS_NOTIFY,
                              0, 0, 0, 0, pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScheduleListId)), instance,
                              nullptr);
  if (!list) return 0;
  g_oldListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EvenListWndSubProc)));
  PaneSetValue(pane, reinterpret_cast<LONG_PTR>(list), kSelScheduleList);
  if (g_oldListProc) PaneSetValue(pane, reinterpret_cast<LONG_PTR>(g_oldListProc), kSelOldListProc);
  Sched().list = list;
  return 1;
}

// The bits of what choose the contents: 1 for holidays, 2 for periods, 4 for entries, so 3 gives
// the strip and 7 the full list. The list is emptied first, and the number of items added is
// returned. In strip mode the measuring adds to stripHeight, so a caller that wants a fresh height
// must set it to zero beforehand.
int FillScheduleList(HWND pane, int what) {
  HWND list = Sched().list;
  if (!list) return 0;
  (void)pane;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int n = 0;
  if (what & 1) n += AddDayHolidaysToList(list);
  if (what & 2) n += AddDayPeriodsToList(list);
  if (what & 4) n += AddDayEntriesToList(list);
  return n;
}

void SizeScheduleList(HWND pane) {
  HWND list = Sched().list;
  if (!list) return;
  RECT rc;
  GetClientRect(pane, &rc);
  const int top = ScheduleTitleBand() + 2;
  if (ScheduleListMode()) {
    if (HWND editor = ScheduleEditor(pane)) ShowWindow(editor, SW_HIDE);
    if (HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar))) ShowWindow(bar, SW_HIDE);
    MoveWindow(list, 1, top, std::max<int>(rc.right - 2, 0), std::max<int>(rc.bottom - top, 0), TRUE);
    ShowWindow(list, SW_SHOW);
  } else if (Sched().stripHeight > 0) {
    // The strip cannot reach past the pane: with a client height of 300, top at 22 and measured
    // items of 400, it becomes 278. When the pane has no room left it shrinks to 0.
    Sched().stripHeight = std::min<int>(Sched().stripHeight, std::max<int>(rc.bottom - top, 0));
    MoveWindow(list, 1, top, std::max<int>(rc.right - 2, 0), Sched().stripHeight, FALSE);
    ShowWindow(list, SW_SHOW);
  } else {
    ShowWindow(list, SW_HIDE);
  }
}

void LayoutSchedulePane(HWND pane) {
  ScheduleModule& m = Sched();
  if (!m.list) return;
  if (ScheduleListMode()) {
    FillScheduleList(pane, 7);
    if (HWND editor = ScheduleEditor(pane)) ShowWindow(editor, SW_HIDE);
  } else {
    // The order matters here. The height is set to zero, the fill raises it through
    // MeasureScheduleItem, and SizeScheduleList below uses the total. Three marks of 18 pixels
    // give a strip of 54; without the reset each layout would add to the last.
    m.stripHeight = 0;
    FillScheduleList(pane, 3);
    if (HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar))) ShowWindow(bar, SW_SHOW);
  }
  RECT rc;
  GetClientRect(pane, &rc);
  LayoutScheduleColumns(pane, rc.right, rc.bottom);
  SizeScheduleList(pane);
  MoveClockList(pane);  // the day's date may be longer or shorter
}

// Gives the list the height of an item as it is added. Entries are measured by the same routine
// that draws them, told not to paint, and marks take one text line. An entry that cannot be read
// gets height 0.
int MeasureScheduleItem(HWND pane, MEASUREITEMSTRUCT* request) {
  if (!request) return 1;
  ScheduleModule& m = Sched();
  RECT client{};
  if (m.list) GetClientRect(m.list, &client);
  request->itemWidth = static_cast<UINT>(client.right);
  const LPARAM data = static_cast<LPARAM>(request->itemData);
  const int kind = LOWORD(data);
  int height = 0;
  if (request->CtlType != ODT_LISTBOX) {
    request->itemHeight = 0;
    request->itemWidth = 0;
    return 1;
  }
  if (kind <= 95) {
    ScheduleEntry entry;
    std::string head;
    if (ItemEntry(data, entry, head)) {
      HDC dc = GetDC(m.list ? m.list : pane);
      RECT r{client.left + 1, 0, client.right - 1, 0};
      // The 2 extra pixels leave room for the gap at the top and the dividing line at the bottom
      // that DrawScheduleItem uses.
      height = DrawScheduleEntryText(dc, head, ShownScheduleEntryText(entry), r, true) + 2;
      ReleaseDC(m.list ? m.list : pane, dc);
    }
  } else if (kind == kHolidayItem || kind == kPeriodItem) {
    if (ScheduleListMode()) {
      HWND from = m.list ? m.list : pane;
      HDC dc = GetDC(from);
      SIZE x{};
      GetTextExtentPoint32A(dc, "X", 1, &x);
      ReleaseDC(from, dc);
      height = x.cy + 2;
    } else {
      height = CalendarRowHeight();
    }
  }
  request->itemHeight = static_cast<UINT>(height);
  // Running total for the strip. In list mode the list fills the pane, so its items must not
  // count.
  if (!ScheduleListMode()) m.stripHeight += height;
  return 1;
}

int DrawScheduleItem(HWND, const DRAWITEMSTRUCT* request) {
  if (!request || request->CtlType != ODT_LISTBOX) return 0;
  HDC dc = request->hDC;
  // An item number of -1 means the list is empty but has the focus, so only the focus frame is
  // drawn and no item data is read.
  if (static_cast<int>(request->itemID) < 0) {
    RECT r = request->rcItem;
    DrawFocusRect(dc, &r);
    return 1;
  }
  const LPARAM data = static_cast<LPARAM>(request->itemData);
  if (LOWORD(data) == kHolidayItem || LOWORD(data) == kPeriodItem) {
    // A full draw paints the item from its text. Selection and focus changes merely invert it,
    // which works both ways because inverting twice brings the old pixels back.
    if (request->itemAction & ODA_DRAWENTIRE) DrawMarkItem(dc, request->rcItem, data);
    else if (request->itemAction & (ODA_SELECT | ODA_FOCUS)) InvertRect(dc, &request->rcItem);
    return 1;
  }
  if (LOWORD(data) > 95) return 0;
  if (request->itemAction & ODA_DRAWENTIRE) {
    ScheduleEntry entry;
    std::string head;
    // An entry that has gone or lost its text since the fill is left unpainted, but the request
    // still counts as handled.
    if (!ItemEntry(data, entry, head)) return 1;
    RECT r = request->rcItem;
    r.top += 1;
    FillRect(dc, &r, (entry.flags & kScheduleDone) ? ScheduleDoneBrush() : GetSysColorBrush(COLOR_WINDOW));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawScheduleEntryText(dc, head.substr(0, 297), ShownScheduleEntryText(entry).substr(0, 297), r, false);
    HGDIOBJ oldPen = SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    // The old pen goes back before the device context returns to the list, which goes on using it
    // for the next items; the background mode and text colour below are reset for the same reason.
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  // A request that also asks for the entire item has just been painted above, so it is not
  // inverted as well.
  if ((request->itemAction & (ODA_SELECT | ODA_FOCUS)) && !(request->itemAction & ODA_DRAWENTIRE)) {
    RECT r = request->rcItem;
    InvertRect(dc, &r);
  }
  return 1;
}
