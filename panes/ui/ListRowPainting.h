// Painting the rows of the calls log, the day list and the to-do list: the framed cells, the
// done mark and its pattern, texts (red when overdue) and the calls' date cell.
#pragma once

#include "calendar/rules/PaneRows.h"
#include "platform/win/Windows.h"

#include <array>
#include <string>

struct PaneRowCells {
  int top = 0;
  int bottom = 0;
  std::array<cal::PaneColumn, 4> columns{};  // done, icon, text, date or shown column
};

inline constexpr COLORREF kOverdueColor = RGB(255, 0, 0);

// The pattern that fills the text cell of a done entry.
HBRUSH DoneRowBrush();
// The band of one row height at the bottom of the pane, in the button face.
void FillPaneBottomBand(HDC dc, HWND pane);
// Icon and text cells: the icon and the cell lines of a filled row (the pattern when done), or
// framed empty cells.
void PaintRowFrame(HDC dc, const PaneRowCells& cells, bool filled, bool done);
// A text inside a cell, red when overdue.
void PaintRowText(HDC dc, const PaneRowCells& cells, int column, const std::string& text, bool overdue);
// The framed done cell with its check mark.
void PaintDoneCell(HDC dc, const PaneRowCells& cells, int column, bool done);
// The calls' last cell: mark in the first quarter, the date centred, the note sign at the right.
void PaintCallDateCell(HDC dc, const PaneRowCells& cells, int column, bool marked, const std::string& date,
                       bool overdue, bool hasNote);
