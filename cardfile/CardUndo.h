// One level of undo per cardfile: what the last undoable card action needs to be taken back.
// Saved index entries live in memory (never in a file beside the cardfile). An undo whose
// conditions no longer hold (another cardfile, another card count) does nothing and keeps it.
// Saving, opening, starting anew and closing a cardfile end its undo: the saved entries point
// into its files as they were before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr std::uint32_t kUndoTyping = 1, kUndoRemoved = 2, kUndoDuplicates = 4, kUndoMarks = 0x10,
                               kUndoFields = 0x20, kUndoFieldOrder = 0x40, kUndoTextDelete = 0x400,
                               kUndoTextCut = 0x800, kUndoTextPaste = 0x20000;
// A command of the calendar pane shown beside the book: the pane undoes it itself.
inline constexpr std::uint32_t kUndoPaneCut = 0x1000, kUndoPanePaste = 0x2000, kUndoPaneDrop = 0x3000,
                               kUndoPaneBlankRows = 0x4000, kUndoPaneDelete = 0x8000, kUndoPaneKinds = 0xF000;

struct CardUndoRecord {
  std::uint32_t kind = 0;
  std::string path;                    // the cardfile the record belongs to ("" untitled)
  std::vector<CardIndexEntry> entries; // removed cards, or the index snapshot
  std::string indexLine;               // the duplicated card's line
  int start = 0;
  int count = 0;
  std::string definition;              // the index definition before a field change
  FieldNamesLocator locator{};
  std::string textBefore, textAfter;   // a text change of the card body
  void* edit = nullptr;                // the edit of a typing undo
};

// The record of the cardfile at `path` (one per cardfile, kept while the program runs).
CardUndoRecord& UndoRecordFor(const std::string& path);
inline CardUndoRecord& CurrentUndoRecord(const OpenCardfileState& st) { return UndoRecordFor(st.path); }
void ClearUndoRecord(CardUndoRecord& record);
void ClearCurrentUndoRecord(const OpenCardfileState& st);
// Drops every record (exit) or the record of one cardfile (closed).
void ForgetUndoRecords();
void ForgetUndoRecordFor(const std::string& path);
// True when the record belongs to the open cardfile.
bool UndoBelongsTo(const CardUndoRecord& record, const OpenCardfileState& st);

void RecordRemovedCards(const OpenCardfileState& st, const std::vector<CardIndexEntry>& removed);
void RecordDuplicateUndo(const OpenCardfileState& st, const CardIndexEntry& entry, int first, int n);
int RecordIndexUndo(const OpenCardfileState& st, std::uint32_t kind);
int RecordFieldUndo(const OpenCardfileState& st, std::uint32_t kind);
void RecordTextUndo(const OpenCardfileState& st, std::uint32_t kind, const std::string& before, const std::string& after);
void RecordTypingUndo(const OpenCardfileState& st, void* edit);
// The undo kind of a calendar pane's action (its Edit command 2102, 2104, 2105, 2108 or the drop
// 4206); 0 for any other command.
std::uint32_t PaneUndoKind(int command);
// Notes that action as the record of the open cardfile; other commands note nothing.
void RecordPaneUndo(const OpenCardfileState& st, int command);
// Selecting another card drops a text undo.
void DropTextUndo(const OpenCardfileState& st);

// Undoes the record's action on the open cardfile's index: removed cards (written live again
// in the working file, so no recovery loses them), duplicates (tombstones written for them),
// cleared marks and field changes. 1 undone, 0 nothing to undo here or its conditions fail.
int UndoCardRecord(OpenCardfileState& st);

// The Undo menu item's text id (1644...) for the open cardfile; 0 when nothing can be undone.
// `typingCanUndo`: the typing record's edit has the focus and can undo.
unsigned UndoMenuTextId(const OpenCardfileState& st, bool typingCanUndo);

}  // namespace card
