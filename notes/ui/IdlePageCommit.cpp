#include "notes/ui/IdlePageCommit.h"

#include "notes/NotesStrings.h"
#include "notes/ui/NoteCardMerge.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesView.h"

namespace notes {

namespace {

// The page whose automatic write failed: later pauses on it try again without a message (one
// message per page, not one per pause).
struct HeldPage {
  bool held = false;
  int note = -1;
  bool blank = false;
};
HeldPage g_held;

bool Busy(HWND page) {
  const NotesView& v = TheNotes();
  if (v.fillingPage || GetCapture() || FillFieldDialog()) return true;
  if (!IsWindowVisible(page)) return true;
  return !IsWindowEnabled(GetAncestor(page, GA_ROOTOWNER));
}

}  // namespace

void ScheduleIdleCommit(HWND page) {
  if (!TheNotes().fillingPage) SetTimer(page, kIdleCommitTimer, kIdleCommitPauseMs, nullptr);
}

void RunIdleCommit(HWND page) {
  KillTimer(page, kIdleCommitTimer);
  NotesView& v = TheNotes();
  if (v.book.set.readOnly) return;
  if (Busy(page)) {
    ScheduleIdleCommit(page);
    return;
  }
  if (g_held.held && (g_held.note != v.book.currentNote || g_held.blank != v.book.blankPagePending)) g_held = {};
  if (CommitCurrentPageQuietly()) {
    g_held = {};
    return;
  }
  if (g_held.held) return;
  g_held = {true, v.book.currentNote, v.book.blankPagePending};
  ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
}

}  // namespace notes
