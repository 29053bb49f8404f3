// Command 403: the card entry form (dialog 4), one labelled row per field, ten at a time, each
// OK storing one new card, up to 100 in one run.
#include "cardfile/ui/CardEntryFormDialog.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cardfile/CardEntryForm.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardTemplates.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardListSelection.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace card {
namespace {

inline constexpr unsigned kMsgNoFieldNames = RID_STRING(24150);
inline constexpr unsigned kMsgHundredCards = RID_STRING(24151);
inline constexpr unsigned kMsgRowLimit = RID_STRING(24152);
inline constexpr unsigned kMsgPendingInput = RID_STRING(24153);
inline constexpr int kFirstLabel = 101, kFirstRow = 111, kLastRow = 120, kScrollBar = 121, kSlots = 10;
inline constexpr UINT kShownMessage = WM_APP + 4;

// The state of one run, shared by the dialog procedure, the row procedure and AddCardsWithForm.
// The ten slots are a window on `rows`: slot k shows row first + k, so with first = 3 the control
// 113 shows row 5. `modified` and `previous` go by slot, `rows` and `choices` by row, and a typed
// text must be stored in its row before `first` changes.
struct FormState {
  std::vector<FormFieldRow> rows;
  std::vector<std::vector<std::string>> choices;  // per row, from the field choices file
  int first = 0;  // the first row shown (S)
  // Set once a stored row held input that is not yet in a card. StoreFormRow only ever raises it;
  // a stored card lowers it again.
  bool pending = false;
  int added = 0;
  std::array<bool, kSlots> modified{};
  std::array<WNDPROC, kSlots> previous{};
  // Tells AddCardsWithForm to find the lookup hits again and redraw the card book after the dialog
  // has closed.
  bool refresh = false;
};
FormState g_form;
std::function<void(HWND)> g_shownForTest;

int Count() { return static_cast<int>(g_form.rows.size()); }
// With 4 fields the last slot in use is 114; with ten or more it is 120.
int LastSlot() { return Count() < kSlots ? kFirstRow + Count() - 1 : kLastRow; }
HWND Row(HWND dlg, int slotId) { return GetDlgItem(dlg, slotId); }
// The edit part of a row (the combo's child 1001), where the keys go and which is subclassed.
inline constexpr int kRowEditId = 1001;
// Falls back to the combo itself when it has no child edit, so the result is null only when the
// row control is missing.
HWND RowEdit(HWND dlg, int slotId) {
  HWND combo = Row(dlg, slotId);
  HWND edit = combo ? GetDlgItem(combo, kRowEditId) : nullptr;
  return edit ? edit : combo;
}
bool IsRowId(int id) { return id >= kFirstRow && id <= kLastRow; }

std::string RowText(HWND dlg, int slotId) {
  char buf[kFormValueChars + 2] = {};
  GetWindowTextA(Row(dlg, slotId), buf, sizeof buf);
  return buf;
}

// Looks at the slots on screen only; values in rows scrolled out of view do not count here.
bool AnyRowHasText(HWND dlg) {
  for (int id = kFirstRow; id <= LastSlot(); ++id)
    if (GetWindowTextLengthA(Row(dlg, id)) > 0) return true;
  return false;
}

// Fills the slots from the rows starting at `first`. Text typed but not yet stored is overwritten,
// so callers run StoreFormRow first.
void ShowFormRows(HWND dlg) {
  for (int k = 0; k < kSlots && g_form.first + k < Count(); ++k) {
    const FormFieldRow& row = g_form.rows[static_cast<std::size_t>(g_form.first + k)];
    // Emptying a combo also clears its edit text, so the value is set after the list is filled.
    SendDlgItemMessageA(dlg, kFirstRow + k, CB_RESETCONTENT, 0, 0);
    if (static_cast<std::size_t>(g_form.first + k) < g_form.choices.size())
      for (const std::string& choice : g_form.choices[static_cast<std::size_t>(g_form.first + k)])
        SendDlgItemMessageA(dlg, kFirstRow + k, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
    SetDlgItemTextA(dlg, kFirstLabel + k, row.name.c_str());
    SetDlgItemTextA(dlg, kFirstRow + k, row.value.c_str());
  }
  // Cleared last, so that the texts just written do not pass for typing and get stored back.
  g_form.modified.fill(false);
}

// The focus is normally in the combo's inner edit, hence the child test. The 0 for no focused row
// is harmless to StoreFormRow, which turns it away as no row id.
int FocusedSlot(HWND dlg) {
  HWND focus = GetFocus();
  for (int id = kFirstRow; id <= kLastRow; ++id)
    if (focus && (focus == Row(dlg, id) || IsChild(Row(dlg, id), focus))) return id;
  return 0;
}

// Moves a slot's typed text into its row, with first = 5 from slot 113 into row 7. Does nothing
// for an id outside the slots, a slot past the last field or an unmodified slot, so it can be
// called repeatedly and also after CloseForm has emptied the rows.
void StoreFormRow(HWND dlg, int slotId) {
  if (!IsRowId(slotId) || slotId - kFirstRow >= Count() || !g_form.modified[slotId - kFirstRow]) return;
  FormFieldRow& row = g_form.rows[static_cast<std::size_t>(g_form.first + slotId - kFirstRow)];
  const std::string typed = RowText(dlg, slotId);
  bool pending = false;
  row.value = CleanFormValue(typed, pending);
  // Cleaning may change the text, and the control must then show what the row really holds.
  if (row.value != typed) SetDlgItemTextA(dlg, slotId, row.value.c_str());
  g_form.pending = g_form.pending || pending;
  g_form.modified[slotId - kFirstRow] = false;
}

void FollowScroll(HWND dlg, int slotId) {
  // The bar's position is the number of the focused row, not of the first row shown. With ten
  // fields or fewer the bar is hidden and stays untouched.
  if (Count() > kSlots) SetScrollPos(GetDlgItem(dlg, kScrollBar), SB_CTL, g_form.first + slotId - kFirstRow, TRUE);
}

void FocusSlot(HWND dlg, int slotId) {
  HWND row = Row(dlg, slotId);
  SetFocus(row);
  // An end of 0xFFFF selects the whole text, so that typing replaces the value.
  SendMessageA(row, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
  FollowScroll(dlg, slotId);
}

// Down (down true) or Up from the slot, scrolling and wrapping at the ends.
void MoveRow(HWND dlg, int slotId, bool down) {
  StoreFormRow(dlg, slotId);
  const int first = g_form.first;
  int target = slotId;
  if (down) {
    if (slotId < LastSlot()) target = slotId + 1;
    else if (g_form.first + slotId - kFirstRow >= Count() - 1) {
      g_form.first = 0;
      target = kFirstRow;
    } else {
      ++g_form.first;
    }
  } else {
    if (slotId > kFirstRow) target = slotId - 1;
    else if (g_form.first == 0) {
      // Wrapping upwards shows the last ten rows, with 25 rows from row 15 on; a short form keeps
      // first = 0 and only moves the focus.
      g_form.first = std::max(0, Count() - kSlots);
      target = LastSlot();
    } else {
      --g_form.first;
    }
  }
  if (first != g_form.first) ShowFormRows(dlg);
  FocusSlot(dlg, target);
}

void EnableOk(HWND dlg, bool enable) {
  EnableWindow(GetDlgItem(dlg, IDOK), enable);
  if (enable) SendMessageA(dlg, DM_SETDEFID, IDOK, 0);
}

// Puts the form back to its default values, at the start and after each stored card. False means
// there are no field names to show, and the caller must then end the dialog.
bool ResetEntryForm(HWND dlg) {
  g_form.first = 0;
  SetScrollPos(GetDlgItem(dlg, kScrollBar), SB_CTL, 0, TRUE);
  std::string names;
  if (!ReadFieldNames(OpenCardfile(), names) || CountTextLines(names) == 0) {
    ShowMessageFromTable(kMsgNoFieldNames);
    return false;
  }
  g_form.rows = LoadFormFieldRows(names, CountTextLines(names));
  // The counts differ on the first call of a run, so the choices are normally read once and kept
  // for the following cards.
  if (g_form.choices.size() != g_form.rows.size()) {
    const std::string choices = ReadFieldChoicesText();
    g_form.choices.clear();
    for (const FormFieldRow& row : g_form.rows) g_form.choices.push_back(FieldChoicesFor(choices, row.name));
  }
  ShowFormRows(dlg);
  return true;
}

// Ends the dialog with 1, which tells AddCardsWithForm that the form ran. The rows' own window
// procedures go back in before the controls are destroyed.
void CloseForm(HWND dlg, bool refresh) {
  for (int k = 0; k < kSlots; ++k)
    if (g_form.previous[k])
      SetWindowLongPtrA(RowEdit(dlg, kFirstRow + k), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_form.previous[k]));
  g_form.refresh = g_form.refresh || refresh;
  // Focus notices can still arrive while the dialog goes away; with no rows left, StoreFormRow
  // ignores them.
  g_form.rows.clear();
  EndDialog(dlg, 1);
}

// OK (ok true) or Cancel, as the buttons, Enter and Esc in a row and closing the window do.
void FinishOrAdd(HWND dlg, bool ok) {
  OpenCardfileState& st = OpenCardfile();
  // A lone placeholder entry does not count as a card, so it never blocks adding one.
  const bool placeholder = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
  if (!placeholder && st.CardCount() + 1 > kMaxCards) {
    ShowMessageFromTable(kMsgTooManyCards);
    // With the cardfile full, OK leaves the form open with its values, while Cancel closes it.
    if (!ok) CloseForm(dlg, g_form.pending);
    return;
  }
  // Esc and Enter arrive while the row still has the focus, so its text must be stored before
  // `pending` is tested.
  StoreFormRow(dlg, FocusedSlot(dlg));
  if (!g_form.pending) {
    if (ok) MessageBeep(0);
    else CloseForm(dlg, false);
    return;
  }
  // Cancel with unsaved input asks first. Yes carries on below, stores the card and then closes;
  // another answer closes without storing it.
  if (!ok && ShowMessageDialog(kMsgPendingInput, {}) != kAnswerYes) {
    CloseForm(dlg, true);
    return;
  }
  ClearListSelection();
  if (!NewCardFromForm(st, g_form.rows)) {
    // Nothing was stored and the typed values stay in the rows for another try.
    g_form.refresh = true;
    return;
  }
  ClearCurrentUndoRecord(st);
  SetListAnchor(st.currentCard);
  g_form.pending = false;
  g_form.refresh = true;
  ++g_form.added;
  if (!ResetEntryForm(dlg)) {
    CloseForm(dlg, true);
    return;
  }
  // The focus change may call StoreFormRow for the old row, which does nothing because the reset
  // has cleared the flags.
  FocusSlot(dlg, kFirstRow);
  // Tested after storing, so the card that reaches the limit is kept and the form then closes.
  if (g_form.added >= kFormCardsPerRun) {
    ShowMessageFromTable(kMsgHundredCards);
    CloseForm(dlg, true);
    return;
  }
  if (!ok) {
    CloseForm(dlg, true);
    return;
  }
  EnableOk(dlg, AnyRowHasText(dlg));
  // Needed here because the form stays open; on the closing paths AddCardsWithForm does the same
  // work through `refresh`.
  RefindLookupHits();  // the cards added moved the others
  RefreshCardBook();
}

LRESULT CALLBACK EntryEditWndProc(HWND row, UINT msg, WPARAM wp, LPARAM lp) {
  // `row` is the edit part; its combo is the dialog's row control.
  HWND combo = GetDlgCtrlID(row) == kRowEditId ? GetParent(row) : row;
  HWND dlg = GetParent(combo);
  const int slotId = GetDlgCtrlID(combo);
  const WNDPROC previous = IsRowId(slotId) ? g_form.previous[slotId - kFirstRow] : nullptr;
  switch (msg) {
    case WM_GETDLGCODE:
      // Claims Tab, Enter, Esc and the arrows, which the dialog manager would otherwise take
      // before the key handling below sees them.
      return DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTTAB;
    case WM_SETFOCUS:
      FollowScroll(dlg, slotId);
      break;
    case WM_KILLFOCUS:
      StoreFormRow(dlg, slotId);
      break;
    case WM_KEYDOWN: {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (wp) {
        case VK_RETURN: StoreFormRow(dlg, slotId); FinishOrAdd(dlg, true); return 0;
        case VK_ESCAPE: FinishOrAdd(dlg, false); return 0;
        case VK_DOWN: MoveRow(dlg, slotId, true); return 0;
        case VK_UP: MoveRow(dlg, slotId, false); return 0;
        case VK_TAB: MoveRow(dlg, slotId, !shift); return 0;
        default: break;
      }
      break;
    }
    case WM_CHAR:
      // The key-down handler has already acted on these keys; passed on, their characters would
      // make a single-line edit beep.
      if (wp == '\r' || wp == '\t' || wp == 27) return 0;
      break;
    default:
      break;
  }
  return previous ? CallWindowProcA(previous, row, msg, wp, lp) : DefWindowProcA(row, msg, wp, lp);
}

// Scrolls the window of rows and keeps the focus in a sensible slot. The focused row is stored
// first, because showing other rows overwrites its text.
void OnScroll(HWND dlg, int code, int thumb) {
  const int focused = FocusedSlot(dlg);
  StoreFormRow(dlg, focused);
  const int first = g_form.first;
  int target = focused;
  switch (code) {
    case SB_LINEUP:
      if (g_form.first == 0) {
        if (!focused || focused == kFirstRow) MessageBeep(0);
        else target = focused - 1;
      } else {
        --g_form.first;
      }
      break;
    case SB_LINEDOWN:
      if (g_form.first + kSlots < Count()) ++g_form.first;
      else if (!focused) MessageBeep(0);
      else target = std::min(focused + 1, kLastRow);
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      // A page is nine rows, so one row stays in view. With 25 rows, page down from first = 10
      // gives 19, which is cut to 15 with the focus in the last slot; page up from 4 gives -5,
      // which becomes 0 with the focus in the first slot.
      g_form.first += code == SB_PAGEUP ? -9 : 9;
      if (g_form.first + kSlots >= Count()) {
        g_form.first = Count() - kSlots;
        target = kLastRow;
      }
      if (g_form.first < 0) {
        g_form.first = 0;
        target = kFirstRow;
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The thumb gives a row number. With first = 5, thumb 8 is already shown and only moves the
      // focus to slot 114, while thumb 20 sets first to 11 so that row 20 stands in the last slot.
      if (thumb >= Count()) {
        MessageBeep(0);
      } else if (thumb < g_form.first) {
        g_form.first = thumb;
        target = kFirstRow;
      } else if (thumb < g_form.first + kSlots) {
        target = thumb - g_form.first + kFirstRow;
      } else {
        g_form.first = thumb - (kSlots - 1);
        target = kLastRow;
      }
      break;
    default:
      return;
  }
  if (first != g_form.first) ShowFormRows(dlg);
  // With no row focused, a plain scroll leaves the target at 0 and does not take the focus.
  if (target) FocusSlot(dlg, target);
}

void OnRowNotice(HWND dlg, int slotId, int code) {
  if (code == CBN_KILLFOCUS) StoreFormRow(dlg, slotId);  // idempotent: the row's flag is cleared
  if (code == CBN_SETFOCUS) FollowScroll(dlg, slotId);
  if (code == CBN_EDITCHANGE) {
    g_form.modified[slotId - kFirstRow] = true;
    const bool okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    // Input from an earlier row is waiting to be stored, so OK stays enabled whatever this row now
    // holds.
    if (g_form.pending) {
      if (!okEnabled) EnableOk(dlg, true);
      return;
    }
    const std::string text = RowText(dlg, slotId);
    // Blanks alone turn OK off, any other text turns it on, and an emptied row turns it off only
    // when the other rows shown are empty too.
    if (!text.empty() && text.find_first_not_of(' ') == std::string::npos) EnableOk(dlg, false);
    else if (!text.empty() && !okEnabled) EnableOk(dlg, true);
    else if (text.empty() && okEnabled && !AnyRowHasText(dlg)) EnableOk(dlg, false);
    if (static_cast<int>(text.size()) >= kFormValueChars) {
      ShowMessageFromTable(kMsgRowLimit);
      // Leaves nothing selected after the message, so the next key does not replace the whole
      // text.
      SendDlgItemMessageA(dlg, slotId, CB_SETEDITSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
    }
  }
}

}  // namespace

void SetEntryFormShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK CardEntryForm(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      // A fresh state also drops the old choices, so they are read again for the cardfile now
      // open.
      g_form = FormState{};
      for (int id = kFirstRow; id <= kLastRow; ++id) SendDlgItemMessageA(dlg, id, CB_LIMITTEXT, kFormValueChars, 0);
      if (!ResetEntryForm(dlg) || Count() == 0) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      HWND bar = GetDlgItem(dlg, kScrollBar);
      if (Count() > kSlots) {
        // One position per row, 0 to 24 for 25 rows, to match the row numbers FollowScroll and
        // OnScroll use.
        SetScrollRange(bar, SB_CTL, 0, Count() - 1, FALSE);
        SetScrollPos(bar, SB_CTL, 0, TRUE);
      } else {
        ShowWindow(bar, SW_HIDE);
        for (int k = Count(); k < kSlots; ++k) {
          ShowWindow(Row(dlg, kFirstRow + k), SW_HIDE);
          ShowWindow(GetDlgItem(dlg, kFirstLabel + k), SW_HIDE);
        }
      }
      for (int k = 0; k < kSlots; ++k)
        g_form.previous[k] = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            RowEdit(dlg, kFirstRow + k), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EntryEditWndProc)));
      SetFocus(Row(dlg, kFirstRow));
      EnableWindow(GetDlgItem(dlg, IDOK), AnyRowHasText(dlg));
      // Posted rather than called, so the hook runs after this message has been handled.
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return FALSE;  // the focus is set
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_VSCROLL:
      OnScroll(dlg, LOWORD(wp), static_cast<short>(HIWORD(wp)));
      return TRUE;
    case WM_CLOSE:
      FinishOrAdd(dlg, false);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (IsRowId(id)) {
        OnRowNotice(dlg, id, HIWORD(wp));
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        FinishOrAdd(dlg, id == IDOK);
        return TRUE;
      }
      if (id == kHelpButton) {
        ShowCardHelp(400);
        return TRUE;
      }
      return FALSE;
    }
    default:
      (void)lp;
      return FALSE;
  }
}

int AddCardsWithForm(HWND owner) {
  OpenCardfileState& st = OpenCardfile();
  const bool placeholder = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
  if (!placeholder && st.CardCount() > kMaxCards - 1) {
    ShowMessageFromTable(kMsgTooManyCards);
    return 0;
  }
  if (st.readOnly) {
    MessageBeep(0);
    return 0;
  }
  if (!CommitCardOnScreen()) return 0;
  const INT_PTR result =
      DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(4)), owner, CardEntryForm, 0);
  CardfileSet& set = TheCardfileSet();
  // The added cards changed the open state, so it is stored back into the current cardfile's
  // record. `added` is still valid here, as CloseForm empties only the rows.
  if (g_form.added > 0 && set.current >= 0 && set.current < static_cast<int>(set.records.size()))
    StoreCardfileState(st, set.records[set.current]);
  if (g_form.refresh) {
    RefindLookupHits();
    RefreshCardBook();
  }
  g_form = FormState{};
  return result > 0 ? 1 : 0;
}


}  // namespace card
