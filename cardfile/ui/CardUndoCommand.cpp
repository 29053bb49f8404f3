/*
 * Carries out Undo for the card views and keeps its menu item in step. The kind bits of the open
 * cardfile's undo record choose one of four ways: put back the card body's text, pass the request
 * to the calendar pane, let an edit control undo its typing, or undo a change to the cards
 * themselves. The bits are tested in that order, so the first match wins.
 */
#include "cardfile/ui/CardUndoCommand.h"

#include "cardfile/CardStrings.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "platform/win/Controls.h"

namespace card {
namespace {

inline constexpr UINT kCmdUndo = 200;
inline constexpr UINT kCmdPaneUndo = 2101;  // the calendar's Undo
inline constexpr unsigned kStrUndoAccelerator = 1634;
inline constexpr unsigned kStrUndoFieldOrder = 1626;

// The buffer has one extra place for the terminating zero, then shrinks to the number of
// characters actually copied.
std::string BodyText() {
  HWND edit = CardBookBodyEdit();
  if (!edit) return {};
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Used for the menu text: typing counts only while its edit still exists, has the focus and
// reports something to undo.
bool TypingCanUndo(const CardUndoRecord& r) {
  HWND edit = static_cast<HWND>(r.edit);
  return (r.kind & kUndoTyping) && edit && IsWindow(edit) && GetFocus() == edit &&
         SendMessageA(edit, EM_CANUNDO, 0, 0) != 0;
}

}  // namespace

int UndoCardCommand() {
  OpenCardfileState& st = OpenCardfile();
  CardUndoRecord& r = CurrentUndoRecord(st);
  if (r.kind & (kUndoTextPaste | kUndoTextDelete | kUndoTextCut)) {
    // Only while the card body still holds exactly the text after the change.
    int done = 0;
    if (UndoBelongsTo(r, st) && BodyText() == r.textAfter) {
      SetWindowTextA(CardBookBodyEdit(), r.textBefore.c_str());
      // Setting the text clears the edit's modified mark, so it is set again to have the restored
      // text count as changed.
      SendMessageA(CardBookBodyEdit(), EM_SETMODIFY, TRUE, 0);
      ClearUndoRecord(r);
      done = 1;
    }
    // Runs whether or not the text was put back; its outcome does not alter the answer.
    CommitCardOnScreen();
    return done;
  }
  if (r.kind & kUndoPaneKinds) {
    // The calendar pane beside the book undoes its own action through the main window.
    HWND main = CardBookBodyEdit();
    while (HWND up = main ? GetParent(main) : nullptr) main = up;
    if (!main) return 0;
    // Posted, not sent: the 1 returned next means the request was passed on, not that the pane has
    // finished undoing.
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(kCmdPaneUndo, 0), 0);
    return 1;
  }
  if (r.kind & kUndoTyping) {
    HWND edit = static_cast<HWND>(r.edit);
    // The record keeps only a window handle, which may have outlived its edit, hence IsWindow
    // before any message.
    if (edit && IsWindow(edit) && SendMessageA(edit, EM_CANUNDO, 0, 0)) return SendMessageA(edit, EM_UNDO, 0, 0) ? 1 : 0;
    return 0;
  }
  // What is on screen is committed before the cards change beneath it; if that fails, nothing is
  // undone.
  if (!CommitCardOnScreen()) return 0;
  const int done = UndoCardRecord(st);
  if (done) {
    RefindLookupHits();
    RefreshCardBook();
  }
  return done;
}

void SetCardUndoMenuText(HMENU menu) {
  const OpenCardfileState& st = OpenCardfile();
  const unsigned id = UndoMenuTextId(st, TypingCanUndo(CurrentUndoRecord(st)));
  std::string text;
  if (id) {
    text = CardString(id).substr(0, 79);
  } else {
    // An id of 0 means nothing can be undone: the item then shows just the first word of this
    // string, up to its first space.
    text = CardString(kStrUndoFieldOrder);
    text = text.substr(0, text.find(' '));
  }
  text += '\t';
  text += CardString(kStrUndoAccelerator).substr(0, 19);
  ModifyMenuA(menu, kCmdUndo, MF_BYCOMMAND | MF_STRING, kCmdUndo, text.c_str());
  // Has to follow ModifyMenuA, which replaces the item's state along with its text and would leave
  // it enabled.
  EnableMenuItem(menu, kCmdUndo, MF_BYCOMMAND | (id ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

}  // namespace card
