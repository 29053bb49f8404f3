/*
 * Sets which menu commands are available, from the state of the card file, the notes, the
 * clipboard and the focused control. Each update function reads that state afresh and then goes
 * through its items, so nothing is remembered between calls and an update can be repeated at will.
 * The full menus have one function each, while the context menus pass through UpdateContextPopup,
 * which picks the updater by popup handle. Items are greyed by command number, or by place where
 * GreyAt is used.
 */
#include "frame/MenuEnabling.h"

#include "notes/NoteMail.h"
#include "frame/WorldClockHost.h"

#include <string>

#include "cardfile/CardfileSet.h"
#include "frame/FrameState.h"
#include "frame/Menus.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "frame/shared/ui/TextWindows.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"

namespace frame {
namespace {

// A card file holds at most this many cards.
constexpr int kMaxCards = 30000;

// MF_BYCOMMAND also searches the sub-menus, so callers can pass the top menu. A number the menu
// does not contain is simply ignored.
void Grey(HMENU menu, UINT item, bool grey)
{
    EnableMenuItem(menu, item, MF_BYCOMMAND | (grey ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED));
}

// Both indexes count from zero and separators count as places, so inserting an item ahead of the
// target means changing the number at the call.
void GreyAt(HMENU menu, int popup, UINT position, bool grey)
{
    if (HMENU sub = GetSubMenu(menu, popup))
        EnableMenuItem(sub, position, MF_BYPOSITION | (grey ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED));
}

// ModifyMenuA replaces the item's flags along with its text, so the greyed and checked bits are
// read first and handed back. The item is left alone when the text cannot be loaded or the menu
// lacks the item.
void SetItemText(HMENU menu, UINT item, UINT textId)
{
    const std::string text = LoadText(textId, 128);
    if (text.empty()) return;
    const UINT state = GetMenuState(menu, item, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1)) return;
    ModifyMenuA(menu, item, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), item,
                text.c_str());
}

int CardfilesInSet() { return static_cast<int>(card::TheCardfileSet().records.size()); }

bool EditCanUndo(HWND edit) { return edit && SendMessageA(edit, EM_CANUNDO, 0, 0) != 0; }

// Sub-menus 0-3 of the context menu bar: card body, notes page, further page edit, card
// book's companion note edit.
void UpdateCardBodyPopup(HMENU popup)
{
    NeighbourServices& n = Neighbours();
    const CardCommandState s = n.getCardCommandState();
    const bool edit = FocusIsEdit(), writable = !n.cardfileReadOnly();
    n.setUndoMenuText(popup);
    // Cutting and pasting change the card, so they need a writable file; copying at 202 needs only
    // a selection.
    Grey(popup, 201, !(edit && s.selection && writable));
    Grey(popup, 202, !(edit && s.selection));
    Grey(popup, 204, !(edit && s.clipboardText && writable));
}

// Serves two popups. With notesPage false the read-only test drops out and item 4114 is not
// touched.
void UpdateNotesPagePopup(HMENU popup, bool notesPage)
{
    const NeighbourServices& n = Neighbours();
    const bool edit = FocusIsEdit(), selection = FocusHasSelection();
    const bool clipboard = IsClipboardFormatAvailable(CF_TEXT) != 0;
    // The further page edit is not bound by the notes' read-only flag.
    const bool writable = !notesPage || !n.notesReadOnly();
    Grey(popup, 4100, !(edit && n.canUndoFocusedEdit()));
    Grey(popup, 4101, !(edit && selection && writable));
    Grey(popup, 4102, !(edit && selection));
    Grey(popup, 4103, !(edit && clipboard && writable));
    if (notesPage) Grey(popup, 4114, !(n.getCardCommandState().fieldNames && IsNotepadView() && writable));
    Grey(popup, 4118, !edit || !writable);
    Grey(popup, 4119, !edit || !writable);
}

void UpdateCompanionNotePopup(HMENU popup)
{
    const NeighbourServices& n = Neighbours();
    HWND focus = GetFocus();
    const bool edit = FocusIsEdit();
    // Asks the focused control itself, where the card body popup relies on the card command state.
    const bool selection = edit && EditHasSelection(focus);
    const bool writable = !n.cardfileReadOnly();
    Grey(popup, 200, !(edit && EditCanUndo(focus)));
    Grey(popup, 201, !(edit && selection && writable));
    Grey(popup, 202, !(edit && selection));
    Grey(popup, 204, !(edit && IsClipboardFormatAvailable(CF_TEXT) && writable));
    Grey(popup, 4118, !edit);
    Grey(popup, 4119, !edit);
}

}  // namespace

bool FocusIsEdit()
{
    HWND focus = GetFocus();
    // GetFocus gives null when the focus is in another thread's window, which counts as no edit.
    return focus && (IsEditControl(focus) || IsRichEditControl(focus));
}

bool EditHasSelection(HWND edit)
{
    if (!edit || !(IsEditControl(edit) || IsRichEditControl(edit))) return false;
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal positions mean a bare caret: 5 to 5 is no selection, 5 to 8 is three characters.
    return start != end;
}

bool FocusHasSelection() { return EditHasSelection(GetFocus()); }

void UpdateAddCardItem(HMENU menu)
{
    const NeighbourServices& n = Neighbours();
    // At 30000 cards the item is greyed, at 29999 one more can still be added. The notepad menu
    // shares this rule.
    Grey(menu, 403, !n.getCardCommandState().fieldNames || n.cardCount() >= kMaxCards || n.cardfileReadOnly());
}

void UpdateCardMenu(HMENU menu)
{
    NeighbourServices& n = Neighbours();
    const CardCommandState s = n.getCardCommandState();
    const bool ro = n.cardfileReadOnly();
    const bool cards = s.holdsCards;
    const int count = n.cardCount();
    const int files = CardfilesInSet();
    UpdateAddCardItem(menu);
    Grey(menu, 100, !s.named || ro);
    Grey(menu, 419, !s.named || ro);
    Grey(menu, 104, ro || !(s.modified || s.named));
    Grey(menu, 105, !(s.modified || s.named));
    // An empty set (no list read) counts as the one untitled card file.
    Grey(menu, 120, files <= 1 && !s.named && !s.modified);
    // Unlike 120, this ignores unsaved changes: one untitled, modified file leaves 120 available
    // and 103 greyed. With two or more files both are available.
    Grey(menu, 103, files <= 1 && !s.named);
    EnableFilePrintItems(s.printer && cards);
    Grey(menu, 210, files < 2);
    Grey(menu, 152, files < 2);
    Grey(menu, 415, !(cards && s.fieldNames && files >= 2));
    n.setUndoMenuText(menu);
    Grey(menu, 404, !cards || ro);
    // Needs room for one more card, so a full file greys 405 while 404 stays available.
    Grey(menu, 405, !cards || ro || count >= kMaxCards);
    Grey(menu, 412, !s.fieldNames || ro);
    Grey(menu, 501, !cards);
    Grey(menu, 504, !cards || !n.searchActive());
    Grey(menu, 509, !cards || !n.searchActive());
    const bool noMark = !cards || ro;
    Grey(menu, 406, noMark);
    // The wording follows the current card's mark. While the item is greyed it keeps the text it
    // last had.
    if (!noMark) SetItemText(menu, 406, n.isCurrentCardMarked() ? RID_STRING(1430) : RID_STRING(1429));
    Grey(menu, 407, !n.anyCardMarked() || ro);
    Grey(menu, 4186, !notes::IsMessengerAvailable());  // no messaging program is set up
    GreyAt(menu, 1, 8, !cards);
    Grey(menu, 502, !(s.fieldNames && cards));
    Grey(menu, 410, !(s.fieldNames && cards));
    Grey(menu, 408, !(s.fieldNames && cards) || ro);
    Grey(menu, 204, !s.clipboardText || ro);
    Grey(menu, 201, !s.selection || ro);
    Grey(menu, 202, !s.selection);
    Grey(menu, 505, !cards);
    GreyAt(menu, 5, 4, !cards);
    Grey(menu, 402, ro);
    Grey(menu, 112, false);
    Grey(menu, 113, false);
    // Windows does not repaint the menu bar by itself after its items change.
    if (Frame().mainWindow) DrawMenuBar(Frame().mainWindow);
}

void UpdateNotepadMenu(HMENU menu)
{
    const NeighbourServices& n = Neighbours();
    const CardCommandState card = n.getCardCommandState();
    HWND subject = n.getPageSubjectEdit(), body = n.getPageBodyEdit();
    HWND focus = GetFocus();
    const bool notes = n.noteCount() != 0;
    const bool shown = n.shownNoteCount() != 0;
    const bool blankEmpty = n.isBlankPageEmpty();
    // Typing still held in the page's subject or body edit counts as a change, as well as what the
    // notes code reports. Either edit may be absent.
    const bool modified = (subject && SendMessageA(subject, EM_GETMODIFY, 0, 0)) ||
                          (body && SendMessageA(body, EM_GETMODIFY, 0, 0)) || n.notesChanged();
    const bool writable = !n.notesReadOnly();
    const bool named = !n.notesFilePath().empty();
    const int folders = n.noteFolderCount();
    const bool counter = n.noteCounter() != 0;
    const bool printer = Frame().printer;
    bool selection = card.selection, clipboard = card.clipboardText;
    // When the focus is in one of the page's edits, that edit's own selection replaces the one
    // from the card state.
    if (focus && (focus == subject || focus == body)) {
        selection = EditHasSelection(focus);
        clipboard = true;  // the page edits take any clipboard content
    }
    UpdateAddCardItem(menu);
    Grey(menu, 4004, !writable || (!notes && !modified));
    Grey(menu, 4003, !notes && !modified && !named);
    Grey(menu, 4005, (!notes && blankEmpty) || !printer);
    Grey(menu, 4007, (!notes && blankEmpty) || !printer);
    Grey(menu, 4006, !printer);
    Grey(menu, 4100, !(n.canUndoFocusedEdit() && writable));
    Grey(menu, 4101, !(selection && writable));
    Grey(menu, 4102, !selection);
    Grey(menu, 4103, !(clipboard && writable));
    Grey(menu, 4104, !notes && blankEmpty);
    for (UINT id : {4105u, 4106u, 4123u}) Grey(menu, id, !counter);
    // With a single folder, 4126, 4124, 4051 and 4113 are all greyed; 4126 is the one of these
    // that ignores the read-only flag.
    Grey(menu, 4126, folders == 1);
    Grey(menu, 4124, !(folders != 1 && writable));
    Grey(menu, 4129, !(notes && writable));
    Grey(menu, 4117, !(notes && writable));
    Grey(menu, 4051, !(folders > 1 && writable));
    GreyAt(menu, 3, 7, !writable);
    Grey(menu, 4108, !n.canActOnCurrentPage());
    Grey(menu, 4113, !(shown && folders != 1 && writable));
    Grey(menu, 4109, !(shown && writable));
    const bool noMark = !(shown && writable);
    Grey(menu, 4110, noMark);
    // Here the text is set even when the item is greyed, falling back to string 2311.
    SetItemText(menu, 4110, !noMark && n.isCurrentNoteMarked() ? RID_STRING(2310) : RID_STRING(2311));
    Grey(menu, 4111, !(shown && n.countFlaggedNotes(0, 0) != 0 && writable));
    Grey(menu, 4112, !(shown && n.countFlaggedNotes(1, 0) != 0 && writable));
    // These three commands need the focus in the body; the subject edit does not count. The check
    // mark on 4140 is set either way.
    const bool inBody = focus && focus == body;
    for (UINT id : {4140u, 4141u, 4143u}) Grey(menu, id, !inBody);
    CheckMenuItem(menu, 4140, MF_BYCOMMAND | (n.isBodyParagraphBulleted() ? MF_CHECKED : MF_UNCHECKED));
    Grey(menu, 4174, !notes);
    Grey(menu, 4114, !(card.fieldNames && writable));
    // An empty note set still allows this once something is typed on the blank page, provided the
    // card file holds cards and the notes are writable.
    Grey(menu, 4115, !((shown || !blankEmpty) && card.holdsCards && writable));
    Grey(menu, 4002, !writable);
    Grey(menu, 4127, !writable);
}

void UpdateWorldClockMenu(HMENU menu)
{
    // A bit set means greyed: 1 covers 6053 and 6056, 2 covers 6054, and 3 greys all three.
    const int state = WorldClockCommandState();
    Grey(menu, 6053, (state & 1) != 0);
    Grey(menu, 6056, (state & 1) != 0);
    Grey(menu, 6054, (state & 2) != 0);
}

int UpdateContextPopup(HWND, HMENU popup, LPARAM)
{
    HMENU bar = Frame().contextMenuBar;
    // The bar is null once DestroyMainWindow has freed it. A null popup must stop here too, since
    // GetSubMenu returns null for a place without a sub-menu and the two would compare equal.
    if (!bar || !popup) return 0;
    if (popup == GetSubMenu(bar, 0)) UpdateCardBodyPopup(popup);
    else if (popup == GetSubMenu(bar, 1)) UpdateNotesPagePopup(popup, true);
    else if (popup == GetSubMenu(bar, 2)) UpdateNotesPagePopup(popup, false);
    else if (popup == GetSubMenu(bar, 3)) UpdateCompanionNotePopup(popup);
    // Popups that are not among the bar's first four are left as they are. The zero becomes the
    // window procedure's reply to WM_INITMENUPOPUP.
    return 0;
}

}  // namespace frame
