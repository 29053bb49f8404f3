/*
 * Keeps one focus slot for view 302 and one for view 303. Leaving a view fills its slot and a
 * successful restore empties it, so a kept focus is used once. A slot holds the window and, for an
 * edit control in view 303, where its selection started.
 */
#include "frame/ViewFocusMemory.h"

#include <strings.h>

#include <cstring>

#include "frame/FrameState.h"
#include "platform/win/Controls.h"

namespace frame {
namespace {

struct KeptFocus {
    HWND window = nullptr;
    DWORD caret = 0;
    bool hasCaret = false;
};

KeptFocus g_cards, g_notes;

KeptFocus* Slot(int view)
{
    if (view == 302) return &g_cards;
    if (view == 303) return &g_notes;
    return nullptr;
}

HWND ViewWindow(int view)
{
    return view == 302 ? Frame().cardBook : Frame().notesBook;
}

bool IsEditLike(HWND window)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    // The prefix also covers names such as RichEdit20A.
    return strcasecmp(name, "Edit") == 0 || strncasecmp(name, "RichEdit", 8) == 0;
}

}  // namespace

void RememberViewFocus(int view)
{
    KeptFocus* slot = Slot(view);
    if (!slot) return;
    *slot = KeptFocus{};
    HWND focus = GetFocus();
    HWND owner = ViewWindow(view);
    // Focus outside the view leaves the slot as cleared above; restoring then returns 0 and the
    // caller chooses the focus.
    if (!focus || !owner || (focus != owner && !IsChild(owner, focus))) return;
    slot->window = focus;
    if (view == 303 && IsEditLike(focus)) {
        DWORD start = 0, end = 0;
        SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        slot->caret = start;
        slot->hasCaret = true;
    }
}

int RestoreViewFocus(int view)
{
    KeptFocus* slot = Slot(view);
    // The kept window may have been destroyed in between, so its handle is checked first.
    if (!slot || !slot->window || !IsWindow(slot->window)) return 0;
    SetFocus(slot->window);
    if (slot->hasCaret) {
        // The selection collapses at the kept caret, scrolled into view.
        SendMessageA(slot->window, EM_SETSEL, slot->caret, static_cast<LPARAM>(slot->caret));
        SendMessageA(slot->window, EM_SCROLLCARET, 0, 0);
    }
    *slot = KeptFocus{};
    return 1;
}

void ForgetViewFocus()
{
    g_cards = KeptFocus{};
    g_notes = KeptFocus{};
}

}  // namespace frame
