/*
 * Picks the window that should get the focus next, forward or backward, and returns it without
 * setting the focus. NextViewFocus chooses the rule by view number. The card list and the notepad
 * go forward through a ring that skips missing windows, while their backward steps are written out
 * one by one. The calendar views treat two panes specially and leave the rest to
 * CycleNotepadFocus.
 */
#include "frame/FocusCycle.h"

#include <initializer_list>

namespace frame {

namespace {

HWND FirstOf(std::initializer_list<HWND> windows) {
  for (HWND w : windows)
    if (w) return w;
  return nullptr;
}

// The member after `focus` in a ring, skipping missing members; null when focus is no member.
HWND NextInRing(std::initializer_list<HWND> ring, HWND focus) {
  const HWND* begin = ring.begin();
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Missing members are null and are skipped, so a null focus cannot match one of them.
    if (!begin[i] || begin[i] != focus) continue;
    // The remainder wraps the search round: in a ring of five with the focus at index 3, it tries
    // 4, 0, 1 and 2. If none exists, the focus stays where it is.
    for (std::size_t k = 1; k < n; ++k)
      if (HWND next = begin[(i + k) % n]) return next;
    return focus;
  }
  return nullptr;
}

HWND CardListFocus(const ViewFocusWindows& w, HWND focus, bool backward) {
  if (!backward) {
    if (HWND next = NextInRing({w.quickIndex, w.cardBody, w.companion, w.notepad1, w.notepad2}, focus)) return next;
    // A focus outside the ring enters at the first notepad edit, or at the quick index when there
    // is none.
    return FirstOf({w.notepad1, w.quickIndex});
  }
  if (focus && focus == w.quickIndex) return FirstOf({w.notepad2, w.companion, w.cardBody});
  if (focus && focus == w.cardBody) return w.quickIndex;
  if (focus && focus == w.notepad1) return FirstOf({w.companion, w.cardBody});
  if (focus && focus == w.notepad2) return w.notepad1;
  // Both the companion and a focus outside the ring lead here.
  return w.cardBody;
}

HWND NotepadFocus(const ViewFocusWindows& w, HWND focus, bool backward) {
  if (!backward) {
    if (HWND next = NextInRing({w.lookUp, w.subject, w.body, w.companion, w.notepad3}, focus)) return next;
    return FirstOf({w.notepad3, w.lookUp});
  }
  if (focus && focus == w.lookUp) return FirstOf({w.notepad3, w.companion, w.body});
  if (focus && focus == w.subject) return w.lookUp;
  if (focus && focus == w.body) return w.subject;
  if (focus && focus == w.notepad3) return FirstOf({w.companion, w.body});
  return w.body;
}

HWND CalendarFocus(const ViewFocusWindows& w, HWND focus, bool backward) {
  // CycleNotepadFocus does not know these two windows, so they are handled before it.
  if (focus && (focus == w.companionNoteEdit || focus == w.fifthPane)) {
    if (backward) return w.thirdPane;
    return w.notepadWindow && w.notepad1 ? w.notepad1 : w.selector;
  }
  if (!w.notepadWindow) return nullptr;
  return CycleNotepadFocus(focus, w.notepad1, w.notepad2, w.thirdPane, w.selector, backward);
}

}  // namespace

HWND CycleNotepadFocus(HWND focus, HWND first, HWND second, HWND pane, HWND selector, bool backward) {
  // A null focus must go first, as it would equal a missing first or second window.
  if (!focus) return nullptr;
  if (focus == first) return backward ? pane : second;
  if (focus == second) return backward ? first : selector;
  // The pane and the selector are only destinations; from there the answer is null.
  return nullptr;
}

HWND NextViewFocus(const ViewFocusWindows& w, HWND focus, bool backward) {
  switch (w.view) {
    case 302: return CardListFocus(w, focus, backward);
    case 303: return NotepadFocus(w, focus, backward);
    case 300: case 306: case 307: case 308: case 309: return CalendarFocus(w, focus, backward);
    default: return nullptr;
  }
}

}  // namespace frame
