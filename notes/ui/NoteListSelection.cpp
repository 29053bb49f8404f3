#include "notes/ui/NoteListSelection.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "cardfile/ui/CardFrameDrops.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteFolderDialogs.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesTools.h"
#include "notes/ui/NotesView.h"

namespace notes {

namespace {

constexpr int kOwnDropMargin = 10;

card::ListSelection g_selection;
std::vector<std::uint64_t> g_identities;  // the notes g_selection's positions held when chosen

enum class DragKind { None, CurrentNote, Selection };
struct ListDrag {
  DragKind kind = DragKind::None;
  bool leftBand = false;  // the mouse has left the pressed row
  int position = -1;      // the note pressed
  RECT band{};            // the pressed row, in the list's coordinates
  int pendingCtrl = -1;   // a chosen note pressed with Ctrl: released on it, it leaves the selection
};
ListDrag g_drag;

NotesBook& Book() { return TheNotes().book; }

int RowAt(POINT p) { return std::max(0, static_cast<int>(p.y)) / std::max(1, NoteListRowHeight()); }

int PositionOf(std::uint64_t identity) {
  const NotesBook& b = Book();
  for (int i = b.rangeStart; i < b.rangeEnd; ++i)
    if (b.set.entries[static_cast<std::size_t>(i)].identity == identity) return i;
  return -1;
}

bool Holds(int position, std::uint64_t identity) {
  const NotesBook& b = Book();
  return position >= b.rangeStart && position < b.rangeEnd && position < static_cast<int>(b.set.entries.size()) &&
         b.set.entries[static_cast<std::size_t>(position)].identity == identity;
}

// The page is stored before the selection changes: storing it may move its note in the list.
bool CommitBeforeSelection() {
  if (!CommitCurrentPage()) return false;
  CheckEmptyFolderPage();
  return true;
}

void BeginDrag(HWND list, int position, int row, DragKind kind) {
  RECT rc{};
  GetClientRect(list, &rc);
  const int h = NoteListRowHeight();
  g_drag.kind = kind;
  g_drag.leftBand = false;
  g_drag.position = position;
  g_drag.band = RECT{rc.left, row * h, rc.right, (row + 1) * h};
  SetCapture(list);
}

// Ctrl or Shift with a press on row `row`.
void SelectWithKeys(HWND list, int row, WPARAM keys) {
  const bool ctrl = keys & MK_CONTROL, shift = keys & MK_SHIFT;
  int position = NotePositionAtRow(row);
  if (position < 0) {
    MessageBeep(0);  // the blank page and the rows below the notes are no notes to choose
    return;
  }
  if (ctrl && IsNoteSelected(position)) {
    // Released on it, the note leaves the selection; moved away, it drags the selection.
    g_drag.pendingCtrl = position;
    BeginDrag(list, position, row, DragKind::Selection);
    return;
  }
  const std::uint64_t identity = Book().set.entries[static_cast<std::size_t>(position)].identity;
  if (!CommitBeforeSelection()) return;
  SelectedNoteRows();  // a selection the commit moved is over
  position = PositionOf(identity);
  if (position < 0) return;
  if (shift && !ctrl) {
    const NotesBook& b = Book();
    const int current = std::clamp(b.currentNote, b.rangeStart, std::max(b.rangeStart, b.rangeEnd - 1));
    g_selection.SelectRange(position, current);
  } else {
    g_selection.Toggle(position);
  }
  NoteSelectionChanged();
  RepaintNoteList();
}

// A drag of the selection released on the note it began on: that note becomes current.
bool DropOnOwnList(HWND list, POINT p, const ListDrag& drag) {
  if (drag.kind != DragKind::Selection) return false;
  RECT rc{};
  GetClientRect(list, &rc);
  if (p.x < rc.left + kOwnDropMargin || p.x > rc.right - kOwnDropMargin || p.y < rc.top || p.y >= rc.bottom) return false;
  const int row = RowAt(p);
  if (NotePositionAtRow(row) != drag.position) return false;
  ClearNoteListSelection();
  if (Book().currentNote != drag.position || Book().blankPagePending) SelectNoteRow(row);
  g_selection.SetAnchor(Book().currentNote);
  return true;
}

// A drag released outside the list: on a folder tab the notes move there, or are copied with
// Ctrl; anywhere else after the mouse left the pressed row, a beep.
void DropOutsideList(HWND list, POINT p, WPARAM keys, const ListDrag& drag) {
  // On the frame's icons: the drop icon deletes the notes.
  if (const int target = card::HitTestFrameDropIcons(list, p)) {
    DropNotesOnFrameIcon(target, drag.kind == DragKind::Selection);
    return;
  }
  HWND tabs = TheNotes().tabs;
  POINT inTabs = p;
  if (tabs) MapWindowPoints(list, tabs, &inTabs, 1);
  RECT strip{};
  if (tabs) GetClientRect(tabs, &strip);
  const int folder = tabs && PtInRect(&strip, inTabs) ? FolderTabAt(inTabs) : -1;
  const bool copy = (keys & MK_CONTROL) != 0;
  if (folder >= 0) {
    if (drag.kind == DragKind::Selection) DropNotesOnFolder(folder, copy, SelectedNoteRows());
    else DropCurrentNoteOnFolder(folder, copy);
  } else if (drag.leftBand) {
    MessageBeep(0);
  }
}

}  // namespace

card::ListSelection& NoteListSelection() { return g_selection; }

void NoteSelectionChanged() {
  const NotesBook& b = Book();
  g_identities.clear();
  for (int position : g_selection.Rows())
    g_identities.push_back(position >= 0 && position < static_cast<int>(b.set.entries.size())
                               ? b.set.entries[static_cast<std::size_t>(position)].identity
                               : 0);
}

std::vector<int> SelectedNoteRows() {
  const std::vector<int>& rows = g_selection.Rows();
  bool whole = rows.size() == g_identities.size();
  for (std::size_t i = 0; whole && i < rows.size(); ++i) whole = Holds(rows[i], g_identities[i]);
  if (whole) return rows;
  ClearNoteListSelection();
  return {};
}

bool IsNoteSelected(int position) {
  const std::vector<int>& rows = g_selection.Rows();
  const auto at = std::lower_bound(rows.begin(), rows.end(), position);
  if (at == rows.end() || *at != position) return false;
  const auto i = static_cast<std::size_t>(at - rows.begin());
  return i < g_identities.size() && Holds(position, g_identities[i]);
}

void ClearNoteListSelection() {
  if (g_selection.Empty()) return;
  g_selection.Clear();
  g_identities.clear();
  RepaintNoteList();
}

int NotePositionAtRow(int row) {
  const NotesBook& b = Book();
  if (row < 0) return -1;
  const int position = b.firstRow + row - (b.blankPagePending ? 1 : 0);
  if (b.blankPagePending && row == 0) return -1;
  return position >= b.rangeStart && position < b.rangeEnd ? position : -1;
}

void NoteListMouseDown(HWND list, POINT p, WPARAM keys) {
  g_drag = ListDrag{};
  const int row = RowAt(p);
  SelectedNoteRows();  // a selection the index moved since is over
  if (keys & (MK_CONTROL | MK_SHIFT)) {
    SelectWithKeys(list, row, keys);
    return;
  }
  const int position = NotePositionAtRow(row);
  if (position >= 0 && IsNoteSelected(position)) {
    BeginDrag(list, position, row, DragKind::Selection);
    return;
  }
  ClearNoteListSelection();
  SelectNoteRow(row);
  g_selection.SetAnchor(Book().currentNote);
  // The note may be dragged onto a folder tab.
  BeginDrag(list, Book().currentNote, row, DragKind::CurrentNote);
}

void NoteListMouseMove(HWND list, POINT p) {
  if (g_drag.kind == DragKind::None) return;
  if (!PtInRect(&g_drag.band, p)) g_drag.leftBand = true;
  SetCursor(LoadCursorA(nullptr, g_drag.leftBand ? IDC_SIZEALL : IDC_ARROW));
  card::TrackFrameDropIcon(list, p);  // lit while the notes are over it
}

void NoteListMouseUp(HWND list, POINT p, WPARAM keys) {
  const ListDrag drag = std::exchange(g_drag, ListDrag{});
  if (drag.kind == DragKind::None) return;
  ReleaseCapture();
  RECT rc{};
  GetClientRect(list, &rc);
  const bool inside = PtInRect(&rc, p) != 0;
  // Ctrl released on the chosen note it pressed: that note leaves the selection.
  if (drag.pendingCtrl >= 0 && inside && (keys & MK_CONTROL) && NotePositionAtRow(RowAt(p)) == drag.pendingCtrl) {
    if (IsNoteSelected(drag.pendingCtrl)) {
      g_selection.Toggle(drag.pendingCtrl);
      NoteSelectionChanged();
      RepaintNoteList();
    }
    return;
  }
  if (DropOnOwnList(list, p, drag)) return;
  if (inside && !drag.leftBand) return;  // released where it began: a plain click
  DropOutsideList(list, p, keys, drag);
}

}  // namespace notes
