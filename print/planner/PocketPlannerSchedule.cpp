// The schedule panel of a pocket-planner page. Line positions are laid out on the day's first
// page and then only shifted: up by a page when a page is full, down when a box grows to hold its
// text, up when an empty line is left out.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "frame/shared/DateHelpers.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/feeds/ReportOptions.h"
#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/planner/PlannerJob.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerPanels.h"

namespace print::planner {

namespace {

// A line stands for a quarter of an hour, 96 a day, and one more position holds the closing line
// under the last.
constexpr int kLines = 97;

// Layout that has to survive from one page of a day to the next. The carried pointers lead into
// the entries' own strings, so the day's data must not be changed or freed while a text is still
// carried.
struct ScheduleState {
  std::array<int, kLines> lineTop{};
  // Set for the lines a placed box runs through; such a line is kept even when it has no entry of
  // its own.
  std::array<bool, kLines> covered{};
  // For each column and line, 2 means a box starts there, and a larger value is the position code
  // of a box that ends there. closeBoxes pairs the two.
  std::array<std::array<int, kLines>, 3> marks{};
  std::array<const char*, 3> carriedText{}, carriedNote{};
  std::array<bool, 3> carriedStruck{};
  std::array<int, 3> boxLeft{}, boxRight{}, boxEndLine{};
};

// One shared state means one day at a time: starting another day before the first is finished
// would mix their positions and carried texts.
ScheduleState& State() {
  static ScheduleState state;
  return state;
}

bool AnyCarried() {
  const ScheduleState& s = State();
  for (int k = 0; k < 3; ++k)
    if (s.carriedText[static_cast<std::size_t>(k)] || s.carriedNote[static_cast<std::size_t>(k)]) return true;
  return false;
}

// Moves the tops of `from` and every later line by `delta`.
void ShiftLines(int from, int delta) {
  for (int i = std::max(0, from); i < kLines; ++i) State().lineTop[static_cast<std::size_t>(i)] += delta;
}

// The grey rule between an entry's text and its note.
void GreyRule(HDC dc, int x1, int x2, int y) {
  if (!Drawing()) return;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // The thickness grows with the resolution up to 300 dpi: 1 unit at 96 dpi, 2 at 150, and 4 from
  // 300 on. A metafile gets 1.
  const int h = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE ? 1 : std::max(1, std::min(dpi, 300) * 4 / 300);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  RECT r{x1, y, x2, y + h};
  FillRect(dc, &r, grey);
  DeleteObject(grey);
}

void HRule(HDC dc, int x1, int x2, int y) {
  if (Drawing()) PrintHLine(dc, x1, x2, y, 1);
}
void VRule(HDC dc, int y1, int y2, int x) {
  if (Drawing()) PrintVLine(dc, y1, y2, x, 1);
}

// The short time of a schedule line ("8:30a"; 24-hour texts stay as they are).
std::string LineTimeText(int slot) {
  // Slot 34 is 34 / 4 = 8 hours and 2 * 15 = 30 minutes. A suffix is shortened only at the very
  // end of the text, so " am" becomes "a".
  std::string text = TimeOfDayLowerText(slot / 4, slot % 4 * 15);
  for (const char* suffix : {" am", " pm"}) {
    const std::size_t at = text.rfind(suffix);
    if (at != std::string::npos && at + 3 == text.size()) text = text.substr(0, at) + suffix[1];
  }
  return text;
}

}  // namespace

std::string PanelTitle(unsigned stringId) {
  char text[128] = {};
  LoadStringA(PrintResources(), stringId, text, sizeof text);
  std::string out;
  for (const char* p = text; *p; ++p) {
    // A single & is dropped and a doubled one gives one &: "A&&B" becomes "A&B". If the string
    // cannot be loaded, the zeroed buffer gives an empty title.
    if (*p == '&' && p[1] != '&') continue;
    out.push_back(*p);
    if (*p == '&') ++p;
  }
  return out;
}

const char* DrawTextUntilFull(HDC output, HDC reference, const char* text, RECT& rect, int lineHeight) {
  if (!text) return nullptr;
  if (lineHeight <= 0) lineHeight = LineHeight(reference);
  if (lineHeight <= 0) lineHeight = 1;
  // When one context plays both roles the page is switched to drawing, and nothing here switches
  // it back after the call.
  if (output == reference) JobState().drawPage = 1;
  const int width = rect.right - rect.left;
  const char* p = text;
  while (*p) {
    // Tested before a line is drawn, so a text that ends exactly at the bottom still counts as
    // complete. Moving top to the bottom on a stop lets callers recognise a full box by its top.
    if (rect.top + lineHeight > rect.bottom) {
      rect.top = rect.bottom;
      return p;
    }
    const char* end = p;
    while (*end && *end != '\r' && *end != '\n') ++end;
    const int count = static_cast<int>(end - p);
    RECT line{rect.left, rect.top, rect.right, rect.top + lineHeight};
    // An empty line takes one line height, and a CR LF pair counts as one break.
    if (count == 0) {
      rect.top += lineHeight;
      if (*p == '\r') ++p;
      if (*p == '\n') ++p;
      continue;
    }
    SIZE size{};
    int fit = 0;
    GetTextExtentExPointA(reference, p, count, std::max(0, width), &fit, nullptr, &size);
    if (fit >= count) {
      if (Drawing()) PrintDrawText(output, reference, p, count, line, kSingleLineFormat);
      p = end;
      if (*p == '\r') ++p;
      if (*p == '\n') ++p;
    } else {
      // At least one character a line, so that a box narrower than a character still ends.
      fit = std::max(fit, 1);
      if (Drawing()) PrintDrawText(output, reference, p, fit, line, kSingleLineFormat);
      p += fit;
      // Lines break between characters, not words; one space at the break is swallowed so that the
      // next line does not start with it.
      if (*p == ' ') ++p;
    }
    rect.top += lineHeight;
  }
  return nullptr;
}

// The pointers must be cleared before a new day, since the panel lays out fresh positions only
// when nothing is carried.
void ClearScheduleCarried() {
  ScheduleState& s = State();
  s.carriedText = {};
  s.carriedNote = {};
}

std::size_t ScheduleCarriedBytes() {
  std::size_t n = 0;
  for (const char* p : State().carriedText)
    if (p) n += std::strlen(p) + 1;
  for (const char* p : State().carriedNote)
    if (p) n += std::strlen(p) + 1;
  return n;
}

// A page goes in a fixed order: frame, carried texts from the last page, then the lines from state
// on. Placing a text can push later lines down, so positions are read through top() at each use
// and not kept.
int DrawPocketPlannerSchedulePanel(const PanelArgs& a, const std::vector<ScheduleLine>& lines, int state) {
  ScheduleState& s = State();
  HDC out = a.out, ref = a.ref;
  const int left = a.rect.left, right = a.rect.right, bottom = a.rect.bottom;
  const int dpiX = GetDeviceCaps(ref, LOGPIXELSX);
  const bool markDone = QueryReportOption(8) != 0;
  const bool grow = (a.options & kFullText) != 0;
  // Title row.
  int titleHeight;
  {
    SelectBoth title(out, ref, a.titleFont);
    titleHeight = LineHeight(ref);
    if (Drawing()) {
      const std::string text = PanelTitle(13171);
      PrintDrawText(out, ref, text.c_str(), -1, RECT{left, a.rect.top, right, a.rect.top + titleHeight},
                    DT_CENTER | kSingleLineFormat);
    }
  }
  SelectBoth entryFont(out, ref, a.entryFont);
  const int L = std::max(1, LineHeight(ref));
  const int y0 = a.rect.top + titleHeight + L;
  // The time column is as wide as a long time text plus a twentieth of an inch; A is the width
  // left for the entry boxes.
  const int W = TextWidth(ref, "12:30p") + dpiX / 20;
  const int A = right - left - W;
  HRule(out, left, right, y0);
  HRule(out, left, right, bottom);
  VRule(out, y0, bottom, left + W);
  if (state == kPanelDone) return kPanelDone;
  // The cap leaves position n free for the closing line even on a full day.
  const int n = std::min(static_cast<int>(lines.size()), kLines - 1);
  // The even grid is laid out on the day's first page. Later pages keep the old positions, which
  // already contain earlier shifts and the move to the new page.
  if (state == 0 && !AnyCarried()) {
    s.covered = {};
    for (auto& column : s.marks) column = {};
    for (int i = 0; i < kLines; ++i) s.lineTop[static_cast<std::size_t>(i)] = y0 + i * L;
    s.carriedStruck = {};
  }
  auto top = [&](int i) -> int& { return s.lineTop[static_cast<std::size_t>(std::clamp(i, 0, kLines - 1))]; };
  auto xRange = [&](int code, int& x1, int& x2) {
    // The digits of a code are the number of columns, the first column and the columns spanned.
    // 321 means thirds, starting at the second, one wide: x1 is left + W + A / 3. A zero digit
    // counts as 1.
    const int h = std::max(1, code / 100), t = std::max(1, code / 10 % 10), u = std::max(1, code % 10);
    x1 = left + W + (t - 1) * A / h;
    x2 = x1 + u * A / h;
  };
  auto closeBoxes = [&](int ln) {
    for (int k = 0; k < 3; ++k) {
      const int code = s.marks[static_cast<std::size_t>(k)][static_cast<std::size_t>(ln)];
      // Values up to 2 are no end marks, so nothing closes here for this column.
      if (code <= 2) continue;
      int x1, x2;
      xRange(code, x1, x2);
      HRule(out, x1, x2, top(ln));
      for (int j = ln - 1; j >= 0; --j) {
        if (s.marks[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] != 2) continue;
        // A box begun on an earlier page gets its sides from the top of the grid, as its real
        // start line is no longer on this page.
        const int boxTop = j < state ? top(0) : top(j);
        VRule(out, boxTop, top(ln), x1);
        VRule(out, boxTop, top(ln), x2);
        HRule(out, x1, x2, boxTop);
        break;
      }
    }
  };
  // Texts carried over from the last page.
  for (int k = 0; k < 3; ++k) {
    const std::size_t K = static_cast<std::size_t>(k);
    if (!s.carriedText[K] && !s.carriedNote[K]) continue;
    const int endLine = s.boxEndLine[K];
    const bool endsHere = top(endLine) <= bottom;
    // With full text the box may use the rest of the page; otherwise it stops at its end line if
    // that falls on this page.
    RECT box{s.boxLeft[K], y0, s.boxRight[K], grow ? bottom : std::min(top(endLine), bottom)};
    const int start = box.top;
    auto finish = [&](int textTop) {
      VRule(out, start, std::min(textTop, bottom), box.right);
      // A text that ran past the box's end pushes that line and the later ones down, so the next
      // entry starts below it.
      if (top(endLine) < textTop) ShiftLines(endLine, textTop - top(endLine));
    };
    if (s.carriedText[K]) {
      const bool struck = s.carriedStruck[K] && markDone;
      SelectBoth font(out, ref, struck ? a.struckFont : a.entryFont);
      s.carriedText[K] = DrawTextUntilFull(out, ref, s.carriedText[K], box, L);
      s.carriedStruck[K] = s.carriedText[K] && struck;
      // A fixed box that ends on this page has no further room, so the rest of its text is dropped
      // instead of carried.
      if (s.carriedText[K] && !grow && endsHere) s.carriedText[K] = nullptr;
      if (!s.carriedText[K]) {
        if (s.carriedNote[K]) GreyRule(out, box.left, box.right, box.top);
        finish(box.top);
      }
    }
    // The note waits until the subject is finished and then continues in the same rectangle, from
    // where the subject stopped.
    if (!s.carriedText[K] && s.carriedNote[K]) {
      s.carriedNote[K] = DrawTextUntilFull(out, ref, s.carriedNote[K], box, L);
      if (s.carriedNote[K] && !grow && endsHere) s.carriedNote[K] = nullptr;
      if (!s.carriedNote[K]) finish(box.top);
    }
  }
  for (int ln = state; ln < n; ++ln) {
    if (top(ln) + L > bottom) {
      ShiftLines(ln, -(bottom - top(0)));
      return ln;
    }
    const ScheduleLine& line = lines[static_cast<std::size_t>(ln)];
    // Must come before new boxes are placed: a box that starts where another ends overwrites the
    // end code at this line with 2.
    closeBoxes(ln);
    bool empty = true;
    for (const ScheduleRow& row : line.rows)
      if (row.entry && !row.entry->subject.empty() && ((a.options & kDoneEntries) || !row.entry->done)) empty = false;
    if (empty && !s.covered[static_cast<std::size_t>(ln)] && (a.options & kLeaveOutEmpty)) {
      // The following lines close up by this line's height, so the next one takes its place. Boxes
      // that pass through are protected by the covered test.
      ShiftLines(ln + 1, -(top(ln + 1) - top(ln)));
      continue;
    }
    if (Drawing()) {
      const std::string time = LineTimeText(line.slot);
      PrintDrawText(out, ref, time.c_str(), -1, RECT{left, top(ln), left + W - dpiX / 40, top(ln) + L}, DT_RIGHT | kSingleLineFormat);
    }
    HRule(out, left, left + W, top(ln));
    for (int k = 0; k < 3; ++k) {
      const std::size_t K = static_cast<std::size_t>(k);
      const ScheduleRow& row = line.rows[K];
      if (s.carriedText[K] || s.carriedNote[K]) continue;
      if (!row.entry || row.entry->subject.empty()) continue;
      if (row.entry->done && !(a.options & kDoneEntries)) continue;
      int x1, x2;
      xRange(row.code, x1, x2);
      // If the first entry's code ends in 2, as 312 does, it already spans the second third. A
      // second entry with a code such as 321 would lie over it and moves to the last third.
      const bool moved = row.code / 100 == 3 && row.code / 10 % 10 == 2 && k == 1 && line.rows[0].entry && line.rows[0].code % 10 == 2;
      if (moved) {
        x1 = left + W + 2 * A / 3;
        x2 = x1 + A / 3;
      }
      s.boxLeft[K] = x1;
      s.boxRight[K] = x2;
      const int span = std::max(1, row.blockLines);
      const int endLine = std::min(ln + span, kLines - 1);
      for (int i = ln; i < endLine; ++i) s.covered[static_cast<std::size_t>(i)] = true;
      const int boxTop = top(ln);
      const int boxBottom = grow ? bottom : std::min(top(endLine), bottom);
      const bool struck = row.entry->done && markDone;
      RECT r{x1, boxTop, x2, boxBottom};
      {
        SelectBoth font(out, ref, struck ? a.struckFont : a.entryFont);
        s.carriedText[K] = DrawTextUntilFull(out, ref, row.entry->subject.c_str(), r, L);
      }
      auto sideRules = [&] {
        HRule(out, x1, x2, boxTop);
        VRule(out, boxTop, bottom, x1);
        VRule(out, boxTop, bottom, x2);
      };
      // The box reaches the page's bottom, so closeBoxes will not meet its end on this page; its
      // sides are drawn now, down to the bottom.
      if (r.top >= bottom) sideRules();
      s.carriedStruck[K] = s.carriedText[K] && struck;
      if (s.carriedText[K]) {
        // Same rule as for carried texts: a fixed box that ends here cuts its text, and any other
        // remembers its end line for the next page.
        if (!grow && top(endLine) <= bottom) s.carriedText[K] = nullptr;
        else s.boxEndLine[K] = endLine;
      }
      // If the end line stands at 300 and the text finished at 380, that line and those after it
      // move down by 80.
      if (top(endLine) < r.top) ShiftLines(endLine, r.top - top(endLine));
      auto mark = [&] {
        int column = row.code / 10 % 10 - 1, code = row.code;
        // The moved box is recorded as 331, the last third, so that closeBoxes computes the same
        // edges as were used here.
        if (moved || (code == 321 && line.rows[0].entry && line.rows[0].code % 10 == 2)) {
          column = 2;
          code = 331;
        }
        column = std::clamp(column, 0, 2);
        s.marks[static_cast<std::size_t>(column)][static_cast<std::size_t>(endLine)] = code;
        s.marks[static_cast<std::size_t>(column)][static_cast<std::size_t>(ln)] = 2;
      };
      mark();
      if ((a.options & kNotes) && !row.entry->note.empty()) {
        const bool subjectDone = s.carriedText[K] == nullptr && r.top < boxBottom;
        const int noteBottom = grow ? bottom : (subjectDone ? boxBottom : std::min(r.top + L, bottom));
        // The whole note is carried when the subject itself is unfinished or no line is left for
        // it.
        if (s.carriedText[K] || r.top + L > noteBottom) {
          s.carriedNote[K] = row.entry->note.c_str();
          s.boxEndLine[K] = endLine;
          // Counts one line for the waiting note, so with full text the shift below puts the end
          // line past the page's bottom and the box goes on over the page.
          if (!s.carriedText[K]) r.top += L;
        } else {
          if (subjectDone) GreyRule(out, x1, x2, r.top);
          const int noteTop = r.top;
          RECT nr{x1, r.top, x2, noteBottom};
          s.carriedNote[K] = DrawTextUntilFull(out, ref, row.entry->note.c_str(), nr, L);
          if (nr.top >= bottom) sideRules();
          if (s.carriedNote[K]) {
            if (!grow && top(endLine) <= bottom) s.carriedNote[K] = nullptr;
            else s.boxEndLine[K] = endLine;
          }
          VRule(out, noteTop, std::min(nr.top, bottom), x2);
          r.top = nr.top;
        }
        mark();
        if (top(endLine) < r.top) ShiftLines(endLine, r.top - top(endLine));
      }
    }
  }
  // When state equals n the lines are already placed and the page serves carried texts alone, so
  // the closing line is not repeated.
  if (state < n && top(n) <= bottom) {
    HRule(out, left, left + W, top(n));
    closeBoxes(n);
  }
  // A text still carried when the last line is placed prints on the next page (continuation on).
  if ((a.options & kContinue) && AnyCarried()) return n;
  return kPanelDone;
}

}  // namespace print::planner
