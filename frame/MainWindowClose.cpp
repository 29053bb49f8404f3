/*
 * Runs the steps that end the program, first asking the other modules whether they agree and then
 * writing settings and removing leftovers. MainWindowClose drives it all. A zero from a step that
 * may refuse goes straight back to the window procedure, which keeps the window open. State is
 * shared through Frame(), and the card and notes code is reached through Neighbours().
 */
#include "frame/MainWindowClose.h"

#include <string>

#include "cardfile/CardfileSet.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/NotesViewHost.h"
#include "frame/SetupFlags.h"
#include "frame/WindowLayout.h"
#include "platform/maker/IntlSettings.h"

namespace frame {
namespace {

// The destructor puts the arrow back on each early return as well. It sets the arrow, not whatever
// cursor was showing before.
struct CursorScope {
  CursorScope() { SetCursor(Frame().waitCursor); }
  ~CursorScope() { SetCursor(Frame().arrowCursor); }
};

}  // namespace

bool QuietSaving() { return Frame().quietSaving; }
QuietSavingScope::QuietSavingScope() { Frame().quietSaving = true; }
// Clears the flag outright instead of restoring its earlier value, so a nested scope would end the
// outer one's quiet period too.
QuietSavingScope::~QuietSavingScope() { Frame().quietSaving = false; }

int SyncAllowsClose()
{
    return HalvernWindowMessage(28, 0, 0) ? 0 : 1;
}

int SaveBooksOnClose(int mode)
{
    FrameState& f = Frame();
    NeighbourServices& n = Neighbours();
    // With no card book there is nobody to ask, so the answer starts as 6 (IDYES) and the notes
    // are queried with that.
    int answer = f.cardBook ? n.saveEachCardfile(mode) : 6;
    if (answer == 0 || answer == IDCANCEL) return 0;
    if (f.groups[kGroupNotepad] == 2 || f.notesBook) {
        answer = n.querySaveNotes(answer);
        if (answer == 0 || answer == IDCANCEL) return 0;
    }
    f.answerInEffect = answer;
    return 1;
}

int DestroyMainWindow(HWND mainWindow)
{
    FrameState& f = Frame();
    // Set before DestroyWindow so that WM_QUERYNEWPALETTE no longer realizes the palette while the
    // window goes down.
    f.paletteReleased = true;
    if (f.contextMenuBar) {
        DestroyMenu(f.contextMenuBar);
        f.contextMenuBar = nullptr;
    }
    return DestroyWindow(mainWindow) ? 1 : 0;
}

int MainWindowClose(HWND window, int reason)
{
    FrameState& f = Frame();
    NeighbourServices& n = Neighbours();
    if (!SyncAllowsClose()) return 0;
    // Read before the restore below, since SaveMinimizedState needs the state the user left.
    const bool minimized = window && IsIconic(window);
    if (minimized) {
        ShowWindow(window, SW_RESTORE);
        UpdateWindow(window);
    }
    CursorScope cursor;
    if (!n.commitCurrentCard()) return 0;
    {
        QuietSavingScope quiet;
        SetYesToAllOffer(true);
        const int saved = SaveBooksOnClose(AskBeforeSavingOnClose() ? 0 : 9);
        // Withdrawn before the result is tested, so a refused close does not leave the offer on.
        SetYesToAllOffer(false);
        if (!saved) return 0;
    }
    if (f.calendarWindow && !n.closeCalendar()) return 0;
    if (f.glanceWindow && !n.closeGlance()) return 0;
    // The last step that can refuse: the card file set's list. Only after it are the lists of
    // open and recovered card files and the working files removed, so that a refused close
    // leaves everything needed to recover the user's changes.
    if (f.cardBook && !n.saveCardfileSetList()) return 0;
    SaveApplicationSetup(nullptr);
    SaveBarFlags();
    StoreCardBookLayout();
    StoreNotepadLayout();
    SaveWindowLayout();  // a layout that cannot be written costs the layout only
    SaveMinimizedState(minimized);
    if (const int listValue = CardBookListValue(); listValue >= 0)
        IntlWriteStringSetting(f.resources, 1349, 1354, std::to_string(listValue).c_str());
    if (f.groups[kGroupNotepad] == 2) SaveRecentNotesFiles();
    CloseNotesFiles();
    SaveFontsFile();
    if (n.cardBookOwnsWorkingFiles()) {
        card::DeleteOpenCardfileList();
        TouchWorkingFile(n.cardfilePath());
        card::DeleteRecoveryList();
        if (f.cardBook) card::DeleteWorkingFiles(card::TheCardfileSet());
    }
    // At the end of a session the window stays, and the 1 lets Windows proceed.
    if (reason == kCloseReasonClose) DestroyMainWindow(window);
    return 1;
}

}  // namespace frame
