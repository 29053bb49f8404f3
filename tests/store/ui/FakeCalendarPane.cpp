/*
 * Answers the pane, settings and formatting calls that the editor code makes, from the fields of
 * one FakeCalendarPane. Calls with a window handle go through Find, which accepts just the current
 * fake's own window; for another handle they mostly return their failure value, as for a window
 * that is no pane. Blocks live twice, as a list for hit tests and as taken cells for the search
 * for free room, and AddBlock fills both.
 */
#include "FakeCalendarPane.h"

#include <cstring>

// Returned by reference so that a test can assign it. It does not own the fake and is null until
// one is set.
FakeCalendarPane*& CurrentFakePane() {
  static FakeCalendarPane* pane = nullptr;
  return pane;
}

// Covers a single line. Line and column + width must stay within the taken table, as the indexing
// does not check them.
void FakeCalendarPane::AddBlock(int line, int column, int width) {
  ScheduleBlock place;
  place.firstLine = static_cast<BYTE>(line);
  place.lastLine = static_cast<BYTE>(line);
  place.column = static_cast<BYTE>(column);
  place.width = static_cast<BYTE>(width);
  blocks.push_back({place});
  for (int c = column; c < column + width; ++c) taken[static_cast<size_t>(line)][static_cast<size_t>(c)] = true;
}

namespace {

FakeCalendarPane* Find(HWND pane) {
  FakeCalendarPane* fake = CurrentFakePane();
  return fake && fake->pane == pane ? fake : nullptr;
}

RECT PlaceRect(const FakeCalendarPane& fake, const ScheduleBlock& b) {
  RECT r;
  r.left = FakeCalendarPane::kTimeCellWidth + b.column * FakeCalendarPane::kColumnWidth;
  r.right = r.left + b.width * FakeCalendarPane::kColumnWidth;
  r.top = static_cast<LONG>((b.firstLine - fake.topLine) * FakeCalendarPane::kLineHeight);
  r.bottom = static_cast<LONG>((b.lastLine + 1 - fake.topLine) * FakeCalendarPane::kLineHeight);
  return r;
}

}  // namespace

LONG_PTR PaneGetValue(HWND pane, int selector) {
  FakeCalendarPane* f = Find(pane);
  // A value of its own, because 0 is a valid answer for a row.
  if (!f) return kNoPaneState;
  switch (selector) {
    case kPaneEditorWindow: return reinterpret_cast<LONG_PTR>(f->editor);
    case kPaneCurrentRow: return f->currentRow;
    case kPaneTopLine: return f->topLine;
    default: return 0;
  }
}

int PaneSetValue(HWND pane, LONG_PTR value, int selector) {
  FakeCalendarPane* f = Find(pane);
  if (!f) return 0;
  // Other selectors report success, but their value is dropped.
  if (selector == kPaneCurrentRow) f->currentRow = value;
  return 1;
}

// Gives the visible row in the low word, without adding topLine, and 0 for the time cell or 1 for
// the rest in the high word. A point above the pane gives all ones.
DWORD PaneRowFromPoint(HWND pane, int x, int y) {
  FakeCalendarPane* f = Find(pane);
  if (!f || y < 0) return 0xFFFFFFFFu;
  DWORD row = static_cast<DWORD>(y / FakeCalendarPane::kLineHeight);
  DWORD column = x < FakeCalendarPane::kTimeCellWidth ? 0 : 1;
  return row | (column << 16);
}

// Counts up to and including the first bracket: "[!] Dentist" gives 3. Text without one gives -1.
int ProtectedPrefixLength(HWND editor) {
  char text[300] = {};
  GetWindowTextA(editor, text, sizeof text);
  const char* end = std::strchr(text, ']');
  return end ? static_cast<int>(end - text) + 1 : -1;
}

DWORD TestPlannerOption(DWORD mask) {
  // There is no handle to match here, so the current fake answers.
  FakeCalendarPane* f = CurrentFakePane();
  return f ? f->options & mask : 0;
}

// No separator is added, so the folder has to end with one.
void PlannerIniPath(LPCSTR folder, std::string& outPath) { outPath = std::string(folder) + "planner.ini"; }

int IniReadStringById(LPCSTR, UINT section, UINT key, LPSTR out, int size, int) {
  FakeCalendarPane* f = CurrentFakePane();
  out[0] = '\0';
  // One section and key pair has a value; others give an empty string and 0.
  if (!f || section != 13854 || key != 14081 || f->soundSetting.empty()) return 0;
  std::strncpy(out, f->soundSetting.c_str(), static_cast<size_t>(size) - 1);
  // strncpy writes no terminator when the setting fills the room, so the last byte is set by hand.
  out[size - 1] = '\0';
  return static_cast<int>(std::strlen(out));
}

HFONT PaneTextFont(HWND pane) { return Find(pane) ? Find(pane)->textFont : nullptr; }
HFONT PaneDoneFont(HWND pane) { return Find(pane) ? Find(pane)->doneFont : nullptr; }

// Both forms end in a bracket and a space, which is what ProtectedPrefixLength looks for.
std::string FormatScheduleEntryPrefix(HWND, const ScheduleEntry& entry) {
  return (entry.flags & kScheduleAlarmOn) ? "[!] " : "[] ";
}

std::string CopyScheduleEntryText(const ScheduleEntry& entry) { return entry.text; }

std::string FormatScheduleEntryText(HWND pane, const ScheduleEntry& entry, int start, int end) {
  if (FakeCalendarPane* f = Find(pane)) f->listModeSeenWhileFormatting = f->listMode;
  return "[" + std::to_string(start) + "-" + std::to_string(end) + "] " + entry.text;
}

// Returns the former mode, so the caller can put it back after formatting.
BOOL SetScheduleListMode(HWND pane, BOOL on) {
  FakeCalendarPane* f = Find(pane);
  if (!f) return FALSE;
  BOOL old = f->listMode;
  f->listMode = on;
  return old;
}

// Returns the index of the first added block under the point. On a miss the result is -1 and
// *block is not written.
int HitTestScheduleBlock(HWND pane, int x, int y, ScheduleBlock* block) {
  FakeCalendarPane* f = Find(pane);
  if (!f) return -1;
  for (size_t i = 0; i < f->blocks.size(); ++i) {
    RECT r = PlaceRect(*f, f->blocks[i].place);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      *block = f->blocks[i].place;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int LineToSlot(HWND pane, int line) {
  FakeCalendarPane* f = Find(pane);
  if (!f || line < 0 || line >= static_cast<int>(f->lineSlots.size())) return -1;
  return f->lineSlots[static_cast<size_t>(line)];
}

// Finds the leftmost free run of the six columns and its full width: with 0 and 1 taken it gives
// column 2, width 4. A full line returns 0 and leaves *block as it was.
int FindFreeScheduleColumn(HWND pane, ScheduleBlock* block, int line) {
  FakeCalendarPane* f = Find(pane);
  if (!f || line < 0 || line >= static_cast<int>(f->taken.size())) return 0;
  const auto& cells = f->taken[static_cast<size_t>(line)];
  for (int c = 0; c < 6; ++c) {
    if (cells[static_cast<size_t>(c)]) continue;
    int width = 0;
    while (c + width < 6 && !cells[static_cast<size_t>(c + width)]) ++width;
    block->firstLine = block->lastLine = static_cast<BYTE>(line);
    block->column = static_cast<BYTE>(c);
    block->width = static_cast<BYTE>(width);
    return 1;
  }
  return 0;
}

int ScheduleBlockRect(HWND pane, const ScheduleBlock& block, RECT* rect) {
  FakeCalendarPane* f = Find(pane);
  // Width 255 marks a block without a place.
  if (!f || block.width == 255) return 0;
  *rect = PlaceRect(*f, block);
  // A block wholly above the visible part counts as having no rectangle, though *rect has been
  // filled in.
  return rect->bottom > 0 ? 1 : 0;
}

// Draws nothing; the order of the calls is kept for the tests to compare.
void DrawScheduleTimeCell(HWND pane, int line, BOOL highlighted) {
  if (FakeCalendarPane* f = Find(pane)) f->timeCellsDrawn.emplace_back(line, highlighted);
}
