// The rules that keep a card's field structure while the user types: line n of a card's text
// is the value of field n, so Enter moves down instead of splitting a field line, Backspace and
// Delete never join two field lines, a cut or deleted selection keeps its line breaks, and a
// pasted text keeps the line count of the text it replaces. Pure functions over the text, the
// caret or selection and the field count; the card body edit asks them and acts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace card {

// The most bytes a card's text holds. The body edit takes no more and the commit stores all of it.
inline constexpr int kCardTextLimit = 4787;

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyLineFeed = 10;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kCharCopy = 3;  // Ctrl+C as a character

// Bits of CaretLineState.
inline constexpr int kLineAfterBreak = 1;   // the character before the caret ends a line
inline constexpr int kLineBeforeBreak = 2;  // the caret stands before a line break
inline constexpr int kLineInside = 4;       // the caret stands before a character of the line
inline constexpr int kLineFree = 0x80;      // free text: no rule applies

// Line breaks before `pos` (CR LF counts once, a lone CR or LF once).
int LineNumberAt(std::string_view text, std::size_t pos);
int CountCarriageReturns(std::string_view text);

// A visual line of the card body (a field line wraps over several): the field line it belongs
// to (the LF bytes before its first character) and its kind, 1 when it begins a field line
// (the text's start or just after LF), 2 when it continues a wrapped one. The label column
// names kind-1 lines only.
struct VisualLineKind {
  int field = 0;
  int kind = 1;
};
VisualLineKind VisualLineKindAt(std::string_view text, std::size_t lineStart);

// The state of the caret's line for `key` (see the bits above).
int CaretLineState(std::string_view text, std::size_t caret, int fieldCount, int key);
// Enter or LF on a field line moves the caret one line down instead of breaking the line.
bool EnterMovesDown(int state, int key);

enum class KeyVerdict {
  Allow,            // the edit handles the key as usual
  Refuse,           // a beep, nothing changes
  DeleteSelection,  // the selection is deleted keeping its line breaks; the key is consumed
};

// Backspace and Delete on an empty selection or Delete over a selection. `asCharacter`: the key
// came as a character (46 is then a period and always allowed).
KeyVerdict CheckDeleteKey(std::string_view text, std::size_t selStart, std::size_t selEnd, int fieldCount,
                          bool asCharacter, int key, bool readOnly);
// A character typed over a selection that starts on a field line: Enter is refused, and so is
// any key when the selection holds a line break.
bool CheckKeyOverSelection(std::string_view text, std::size_t selStart, std::size_t selEnd, int fieldCount, int key);

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
// Whether the edit may handle a clipboard key itself (Shift+Insert, Shift+Delete, Ctrl+Insert,
// Ctrl+C); Insert and Delete are refused on a read-only cardfile.
bool ClipboardKeyAllowed(int code, KeyModifiers mods, bool readOnly);

// The selection replaced by as many line breaks as it held carriage returns.
struct SelectionCut {
  std::string text;     // the card text afterwards
  std::string removed;  // the selected bytes (what a cut puts on the clipboard)
  std::size_t caret = 0;
};
SelectionCut DeleteSelectionKeepingLines(std::string_view text, std::size_t selStart, std::size_t selEnd);

// A paste into the card: the clipboard text fitted to the line count of the selection.
struct PastePlan {
  enum class Status {
    Refused,       // the card would grow past kCardTextLimit, or nothing to paste
    Ready,         // paste `text`
    AskForBreaks,  // the clipboard has fewer lines than the selection: ask; Yes pastes `text`
  };
  Status status = Status::Refused;
  std::string text;
};
// Tabs become blanks and line breaks are made CR LF. More lines than the selection: the extra
// ones are joined with blanks. Fewer: `text` has the missing breaks appended (pasted on Yes).
PastePlan PlanCardPaste(std::string_view clipboard, std::string_view cardText, std::size_t selStart,
                        std::size_t selEnd);

}  // namespace card
