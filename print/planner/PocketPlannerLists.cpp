// The list panels of a pocket-planner page: calls, day list and to-do lists, one ruled row per
// entry with mark columns at both ends, then empty ruled rows to the panel's bottom.
#include <algorithm>
#include <string>

#include "print/feeds/ReportOptions.h"
#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/planner/PlannerJob.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerPanels.h"
#include "print/planner/PriorityText.h"

namespace print::planner {

namespace {

enum class ListKind { Calls, DayList, ToDo };

constexpr UINT kDoneMark = 3012, kNoteMark = 3014, kFlagMark = 3016, kTimerMark = 3018;
constexpr int kTimingColumn = 13055;

// One row of any of the three lists.
struct ListRow {
  // entry is the common view of the row, and call or item points to the same object with its extra
  // fields. For a to-do position without an item the three stay null. The pointers borrow from the
  // PlannerDay.
  const PlannerEntry* entry = nullptr;
  const CallEntry* call = nullptr;
  const ListItem* item = nullptr;
};

// Gives the three lists one row numbering, so that DrawListPanel can page through them alike. It
// holds a reference and must not outlive the day.
struct ListSource {
  ListKind kind;
  const PlannerDay& day;
  int Count() const {
    switch (kind) {
      case ListKind::Calls: return static_cast<int>(day.calls.size());
      case ListKind::DayList: return static_cast<int>(day.dayList.size());
      // The to-do count is fixed and includes unused positions, which is how they come to be drawn
      // as blank ruled rows.
      case ListKind::ToDo: return kToDoLists * kToDoListSize;
    }
    return 0;
  }
  ListRow Row(int i) const {
    ListRow r;
    if (kind == ListKind::Calls) {
      r.call = &day.calls[static_cast<std::size_t>(i)];
      r.entry = r.call;
    } else if (kind == ListKind::DayList) {
      r.item = &day.dayList[static_cast<std::size_t>(i)];
      r.entry = r.item;
    } else {
      // The quotient picks the list and the remainder the row in it, so the lists follow one
      // another. A remainder past the list's end is an unused position and leaves the row empty.
      const auto& list = day.toDo[static_cast<std::size_t>(i / kToDoListSize)];
      const std::size_t at = static_cast<std::size_t>(i % kToDoListSize);
      if (at < list.size()) {
        r.item = &list[at];
        r.entry = r.item;
      }
    }
    return r;
  }
};

void HRule(HDC dc, int x1, int x2, int y) {
  if (Drawing()) PrintHLine(dc, x1, x2, y, 1);
}
void VRule(HDC dc, int y1, int y2, int x) {
  if (Drawing()) PrintVLine(dc, y1, y2, x, 1);
}
void Mark(HDC dc, int l, int t, int r, int b, UINT id) {
  // The bitmap starts one unit down, leaving the ruled line at the row's top visible.
  if (Drawing()) PrintBitmap(dc, l, t + 1, r, b, id);
}

// A row without a subject counts as empty even if it has a note, and a finished entry does too
// unless kDoneEntries is set.
bool Printable(const ListRow& row, unsigned options) {
  return row.entry && !row.entry->subject.empty() && ((options & kDoneEntries) || !row.entry->done);
}

// Draws title, heading and column rules, then rows from index state for as long as a line fits,
// then blank rows. With state kPanelDone the frame and blank rows still appear, so a finished
// panel keeps its look on later pages.
int DrawListPanel(const PanelArgs& a, const ListSource& src, int state, int columnWord) {
  HDC out = a.out, ref = a.ref;
  const int left = a.rect.left, right = a.rect.right, bottom = a.rect.bottom;
  const int dpiX = GetDeviceCaps(ref, LOGPIXELSX);
  const unsigned titleId = src.kind == ListKind::Calls ? 13172 : src.kind == ListKind::DayList ? 13173 : 13174;
  const std::string title = PanelTitle(titleId);
  int titleHeight;
  {
    SelectBoth font(out, ref, a.titleFont);
    titleHeight = LineHeight(ref);
    if (Drawing())
      PrintDrawText(out, ref, title.c_str(), -1, RECT{left, a.rect.top, right, a.rect.top + titleHeight}, DT_CENTER | kSingleLineFormat);
  }
  SelectBoth entryFont(out, ref, a.entryFont);
  // At least 1, because the closing loop steps down by L and would not end with a step of 0.
  const int L = std::max(1, LineHeight(ref));
  TEXTMETRICA tm{};
  GetTextMetricsA(ref, &tm);
  const int P = src.kind == ListKind::ToDo ? dpiX / 20 + 2 * tm.tmMaxCharWidth : 0;
  const int headTop = a.rect.top + titleHeight, headBottom = headTop + L;
  HRule(out, left, right, headBottom);
  if (src.kind != ListKind::Calls && Drawing()) {
    // The column words 13050 to 13055 map to the strings 13040 to 13045, so 13052 gives 13042. Any
    // other word repeats the panel's title.
    const std::string heading = columnWord >= 13050 && columnWord <= 13055 ? PanelTitle(static_cast<unsigned>(13040 + columnWord - 13050)) : title;
    PrintDrawText(out, ref, heading.c_str(), -1, RECT{right - 5 * L, headTop, right, headBottom}, DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The left column is one line height wide and the right block five. With L 50 and right 1000 the
  // block starts at 750: the flag or timer mark takes 750 to 800, a call's label 800 to 950 and
  // the note mark 950 to 1000.
  VRule(out, headBottom, bottom, left + L);
  VRule(out, headBottom, bottom, right - 5 * L);
  if (src.kind == ListKind::ToDo) VRule(out, headBottom, bottom, left + L + P);
  const int textLeft = left + L + P + dpiX / 40, textRight = right - 5 * L - dpiX / 40;
  const int separator = left + L + P;
  const bool markDone = QueryReportOption(8) != 0;
  int rowTop = headBottom;
  int next = kPanelDone;
  if (state != kPanelDone) {
    const int count = src.Count();
    int i = state;
    // A row starts when one full line fits; a taller text does not hold it back.
    for (; i < count && rowTop + L <= bottom; ++i) {
      const ListRow row = src.Row(i);
      const bool printable = Printable(row, a.options);
      // A row left out uses its index but no height. Without this option an empty row still gets
      // its ruled line below.
      if (!printable && (a.options & kLeaveOutEmpty)) continue;
      int rowBottom = rowTop + L;
      if (printable) {
        const PlannerEntry& e = *row.entry;
        if (!e.note.empty()) Mark(out, right - L, rowTop, right, rowTop + L, kNoteMark);
        if (row.call) {
          if (Drawing() && !row.call->label.empty())
            PrintDrawText(out, ref, row.call->label.c_str(), -1, RECT{right - 4 * L, rowTop, right - L, rowTop + L}, kSingleLineFormat);
          if (row.call->flagged) Mark(out, right - 5 * L, rowTop, right - 4 * L, rowTop + L, kFlagMark);
        } else if (row.item) {
          // In the timing column a running item shows the mark in place of its column text.
          if (columnWord == kTimingColumn && row.item->timing)
            Mark(out, right - 5 * L, rowTop, right - 4 * L, rowTop + L, kTimerMark);
          else if (Drawing() && !row.item->columnText.empty())
            PrintDrawText(out, ref, row.item->columnText.c_str(), -1, RECT{right - 5 * L, rowTop, right - L, rowTop + L}, kSingleLineFormat);
          if (src.kind == ListKind::ToDo && Drawing()) {
            const std::string p = PriorityText(row.item->priorityLetter, row.item->priorityDigit);
            if (!p.empty()) PrintDrawText(out, ref, p.c_str(), -1, RECT{left + L, rowTop, left + L + P, rowTop + L}, DT_CENTER | kSingleLineFormat);
          }
        }
        if (e.done) Mark(out, left, rowTop, left + L, rowTop + L, kDoneMark);
        // Only the subject is struck; the note is drawn inside a nested selection of the entry
        // font.
        SelectBoth struck(out, ref, e.done && markDone ? a.struckFont : nullptr);
        if (a.options & kFullText) {
          // In full-text mode the row grows with its text, down to the panel's bottom at most. The
          // row counts as placed even when the text reaches that bottom; nothing of it is carried
          // to the next page.
          rowBottom = std::max(rowBottom, PrintTextHeight(out, ref, e.subject.c_str(), RECT{textLeft, rowTop, textRight, bottom}, L, 0));
          if ((a.options & kNotes) && !e.note.empty()) {
            SelectBoth plain(out, ref, a.entryFont);
            const int y = std::min(rowBottom, bottom);
            HRule(out, separator, right - 5 * L, y);
            // PrintWrappedText is given a writable buffer, so it works on a copy and the entry's
            // own note stays unchanged.
            std::string note = e.note;
            rowBottom = std::max(rowBottom, PrintWrappedText(out, ref, note.data(), RECT{textLeft, y, textRight, bottom}, L, 0));
          }
        } else {
          if (Drawing()) PrintDrawText(out, ref, e.subject.c_str(), -1, RECT{textLeft, rowTop, textRight, rowTop + L}, kSingleLineFormat);
          // Outside full-text mode a note gets one extra line, holding its text up to the first
          // line break, and is left out when two lines do not fit.
          if ((a.options & kNotes) && !e.note.empty() && rowTop + 2 * L <= bottom) {
            SelectBoth plain(out, ref, a.entryFont);
            HRule(out, separator, right - 5 * L, rowTop + L);
            const std::string first = e.note.substr(0, e.note.find_first_of("\r\n"));
            if (Drawing()) PrintTextLine(out, ref, first.c_str(), RECT{textLeft, rowTop + L, textRight, rowTop + 2 * L});
            rowBottom = rowTop + 2 * L;
          }
        }
      }
      HRule(out, left, right, std::min(rowBottom, bottom));
      rowTop = rowBottom;
    }
    // The rest counts only when something of it prints.
    next = kPanelDone;
    // Looks ahead so that a page is not started for empty rows alone. The result is i, not j: if
    // the page stops at row 20 and row 25 is the next printable one, the next page resumes at 20
    // and keeps the blank rows between.
    for (int j = i; j < count; ++j)
      if (Printable(src.Row(j), a.options)) {
        next = i;
        break;
      }
  }
  // The blank rows continue from the last row's real bottom, so they line up with it even after a
  // grown row.
  for (int y = rowTop + L; y <= bottom; y += L) HRule(out, left, right, y);
  return next;
}

}  // namespace

int DrawPocketPlannerCallsPanel(const PanelArgs& a, const PlannerDay& day, int state) {
  return DrawListPanel(a, ListSource{ListKind::Calls, day}, state, 0);
}
int DrawPocketPlannerDayListPanel(const PanelArgs& a, const PlannerDay& day, int state) {
  return DrawListPanel(a, ListSource{ListKind::DayList, day}, state, day.dayListColumn);
}
int DrawPocketPlannerToDoPanel(const PanelArgs& a, const PlannerDay& day, int state) {
  // A day whose to-do data is not usable is passed as done, which draws the frame and blank rows
  // without reading an item.
  return DrawListPanel(a, ListSource{ListKind::ToDo, day}, day.toDoUsable ? state : kPanelDone, day.toDoColumn);
}

}  // namespace print::planner
