/*
 * Ties the notes package to the frame: it creates the notes view, answers the frame's questions
 * from the open notebook, and passes commands, menus and layout between the two. Creation resets
 * the shared state behind notes::TheNotes(), which the service answers and the menus then read.
 * Many functions first test whether a notes book window exists, so the frame may call them at any
 * time and gets an earlier answer, 0 or no action while there is none. Layout shares are loaded
 * once the book window has been created and must be stored while it still exists.
 */
#include "frame/NotesViewHost.h"
#include "frame/CompanionPanes.h"

#include <algorithm>

#include "frame/BookFontsHost.h"
#include "frame/FrameState.h"
#include "frame/NotesToolsHost.h"
#include "frame/Help.h"
#include "frame/Menus.h"
#include "frame/TabStrip.h"
#include "frame/CommandIds.h"
#include "frame/ViewIds.h"
#include "frame/Views.h"
#include "frame/WindowLayout.h"
#include "notes/NotesFileName.h"
#include "platform/sys/ResourceIds.h"
#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotePageFormatting.h"
#include "notes/ui/NoteReplaceDialog.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesFileCommands.h"
#include "notes/ui/NoteRuler.h"
#include "notes/ui/NotesToolbar.h"
#include "notes/ui/NotesView.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "notes/ui/NotesPrintServices.h"

namespace frame {

namespace {

// Asked afresh on each call, so answers follow NoteBookWindow() and no flag has to be kept in step
// with it.
bool NotesRun() { return notes::NoteBookWindow() != nullptr; }

// The commands after which the caption names another set or state.
bool ChangesCaption(UINT command) { return (command >= 114 && command <= 117) || (command >= 4000 && command <= 4004) || command == 4174; }

}  // namespace

void PlaceNotesBook(HWND page)
{
    HWND book = notes::NoteBookWindow();
    // MoveWindow places a child in its parent's client coordinates, so the rectangle fits the book
    // only when page is that parent.
    if (!book || GetParent(book) != page) return;
    RECT content;
    GetFrameContentRect(&content);
    // With no content area the book keeps its last position and size instead of being shrunk to
    // nothing.
    if (IsRectEmpty(&content)) return;
    MoveWindow(book, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
}


void InstallNotesServices(NeighbourServices& s)
{
    notes::InstallNoteHitHooks();
    InstallNotesTools();
    notes::SetPrinterInfoSource([] { return print::SharedPrinterInfoDC(); });
    // Must be copied before the assignments below overwrite s. Each lambda captures its own copy
    // by value, so the earlier answers stay callable after this function returns.
    auto keep = s;  // the answers without a notes book
    s.querySaveNotes = [keep](int answer) { return NotesRun() ? notes::QuerySaveNotesInView(answer) : keep.querySaveNotes(answer); };
    s.noteCount = [keep] { return NotesRun() ? notes::GetNoteCount() : keep.noteCount(); };
    s.shownNoteCount = [keep] { return NotesRun() ? notes::GetFolderNoteCount() : keep.shownNoteCount(); };
    s.isBlankPageEmpty = [keep] { return NotesRun() ? notes::IsBlankPageEmpty() : keep.isBlankPageEmpty(); };
    s.noteFolderCount = [keep] {
        if (!NotesRun()) return keep.noteFolderCount();
        const auto& folders = notes::TheNotes().book.set.folders;
        // Deleted folders stay in the list and only carry a flag, so its size would count too
        // many: five entries with two flagged give 3.
        return static_cast<int>(std::count_if(folders.begin(), folders.end(),
                                              [](const notes::NoteFolderEntry& f) { return !(f.flags & notes::kFolderDeleted); }));
    };
    // This counts the hits the note search holds at the moment, not the notes in the set.
    s.noteCounter = [keep] { return NotesRun() ? static_cast<int>(notes::TheNoteSearch().hits.hits.size()) : keep.noteCounter(); };
    s.notesReadOnly = [keep] { return NotesRun() ? notes::TheNotes().book.set.readOnly : keep.notesReadOnly(); };
    s.notesChanged = [keep] { return NotesRun() ? notes::TheNotes().book.set.modified : keep.notesChanged(); };
    s.notesFilePath = [keep] { return NotesRun() ? notes::TheNotes().book.set.name : keep.notesFilePath(); };
    s.canUndoFocusedEdit = [keep] { return NotesRun() ? notes::CanUndoFocusedEdit() : keep.canUndoFocusedEdit(); };
    s.canActOnCurrentPage = [keep] { return NotesRun() ? notes::HasPageContent() : keep.canActOnCurrentPage(); };
    s.isCurrentNoteMarked = [keep] { return NotesRun() ? notes::IsCurrentNoteMarked() : keep.isCurrentNoteMarked(); };
    // With a book open the count covers the book's own range, from rangeStart up to but not
    // including rangeEnd; the range argument goes only to the kept answer.
    s.countFlaggedNotes = [keep](int flag, int range) {
        if (!NotesRun()) return keep.countFlaggedNotes(flag, range);
        const notes::NotesBook& b = notes::TheNotes().book;
        int n = 0;
        // Both sides are reduced to true or false before they are compared, so a nonzero flag
        // counts marked notes and 0 counts unmarked ones. For three notes marked yes, no, yes,
        // flag 1 gives 2 and flag 0 gives 1.
        for (int i = b.rangeStart; i < b.rangeEnd; ++i)
            n += ((b.set.entries[static_cast<size_t>(i)].flags & notes::kEntryMarked) != 0) == (flag != 0);
        return n;
    };
    s.getPageSubjectEdit = [keep] { return NotesRun() ? notes::GetPageSubjectEdit() : keep.getPageSubjectEdit(); };
    s.getPageBodyEdit = [keep] { return NotesRun() ? notes::GetPageBodyEdit() : keep.getPageBodyEdit(); };
    s.isBodyParagraphBulleted = [keep] {
        return NotesRun() ? notes::IsBulletOn(notes::GetPageBodyEdit()) : keep.isBodyParagraphBulleted();
    };
}

// The notes view: the notes book inside the page that draws the organiser frame and view tabs.
HWND CreateNoteBookWindow(HWND mainWindow)
{
    HWND page = CreateEmptyViewWindow(mainWindow, 303);
    if (!page) return nullptr;
    // The assignment wipes the whole state, callbacks included, so the command target and the
    // callbacks have to be set after it.
    notes::TheNotes() = notes::NotesView{};  // a new notes book starts from nothing
    notes::NotesView& v = notes::TheNotes();
    v.commandTarget = mainWindow;
    v.ask.showHelp = [](int topic) { ShowHelpContext(static_cast<UINT>(topic)); };
    // ShowContextMenu takes the point before the window, the reverse of the callback's order.
    v.ask.contextMenu = [](HWND editor, LPARAM point, int position) { ShowContextMenu(point, editor, position); };
    HWND book = notes::CreateNoteBookWindow(Frame().instance, page);
    // The caller gets only a null result and could not destroy the page itself, so it is removed
    // here.
    if (!book) {
        DestroyWindow(page);
        return nullptr;
    }
    // From here on the steps work with the book that now exists: fonts and saved shares first,
    // then the companion container and its saved pane, with the book shown last.
    EnsureBookFonts();
    LoadNotepadLayout();
    CreateCompanionContainer(book, true);
    ShowSavedCompanionPane(book);
    ShowWindow(book, SW_SHOW);
    // The result is the page, not the book. PlaceNotesBook later accepts this page because it is
    // the book's parent.
    return page;
}

// Handlers are tried in turn and the first to take the command ends the search; 0 means that
// nobody here took it.
int NotepadCommand(HWND, UINT command, LPARAM lp)
{
    if (Neighbours().viewCommand(303, command, lp)) return 1;  // a stand-in took it
    if (!NotesRun()) return 0;
    // Page Setup and the preview's Print of the current note are printing's.
    if (command == 4006) {
        print::RunNotesPageSetup(Frame().mainWindow);
        return 1;
    }
    if (command == print::kCmdPrintCurrentNote) {
        print::PrintNotePages(nullptr, nullptr, nullptr);
        return 1;
    }
    const int taken = notes::NotepadCommand(command, lp);
    // A command the notes did not take leaves the caption and the menu as they were, even if its
    // number is in the list.
    if (taken && ChangesCaption(command)) {
        UpdateMainCaption();
        // Only while the notepad is current, as its menu would otherwise replace the one of
        // another view.
        if (CurrentViewId() == kNotepadView) SetViewMenu(kNotepadView);  // the recent files changed
    }
    return taken;
}

void CheckNoteViewMenu(HMENU menu)
{
    if (!NotesRun() || !menu) return;
    // The unchecked state is set explicitly too, so a tick from an earlier state of the page goes
    // away.
    const auto tick = [menu](UINT item, bool on) { CheckMenuItem(menu, item, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    tick(4147, notes::IsNotesToolbarShown());
    tick(4144, notes::IsNoteRulerShown());
    tick(4173, (notes::TheNotes().pageFlags & notes::kPageLineNumbers) != 0);
    // Checking one item of the range clears the other, so the pair needs no separate unticking.
    CheckMenuRadioItem(menu, 336, 337, notes::IsNotesFullPage() ? 337 : 336, MF_BYCOMMAND);
}

// Each call inserts its items again without removing earlier ones, so it needs a menu that does
// not hold them yet.
void BuildRecentNotesMenu(HMENU menu)
{
    if (!NotesRun() || !menu) return;
    const notes::NotesView& v = notes::TheNotes();
    HMENU file = GetSubMenu(menu, 0);
    if (!file || v.recent.names.empty()) return;
    // Above the exit item and its separator, so that the file commands stay together.
    int at = GetMenuItemCount(file);
    // With the separator at index 8 and the exit item at 9, insertion starts at 8 and pushes both
    // down. If the exit item comes first, insertion starts at 0; if there is none, the items go to
    // the end.
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetMenuItemID(file, i) == kCmdExit) at = i > 0 ? i - 1 : i;
    InsertMenuA(file, static_cast<UINT>(at++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    const std::string format = LoadText(RID_STRING(1426), 64);
    // At most four names are listed, to stay within the command numbers 114 to 117.
    for (size_t i = 0; i < v.recent.names.size() && i < 4; ++i) {
        std::string label = format;
        const size_t one = label.find("%1");
        if (one != std::string::npos) label.replace(one, 2, std::to_string(i + 1));
        // The path goes in last, so a percent sequence inside a file name is never mistaken for a
        // placeholder.
        const size_t two = label.find("%2");
        if (two != std::string::npos) label.replace(two, 2, ShortenPathForCaption(v.recent.names[i], 32, 0, false));
        // The open file is greyed so that it cannot be chosen again. A set without a name counts
        // as matching none of the entries.
        const bool open = notes::IsSameNotesFile(v.recent.names[i], v.book.set.name) && !v.book.set.name.empty();
        InsertMenuA(file, static_cast<UINT>(at++), MF_BYPOSITION | MF_STRING | (open ? MF_GRAYED : 0u),
                    114 + i, label.c_str());
    }
}

void RelayoutNotesPageEditors() { notes::RelayoutNotePage(); }
void RepaintPageHeader(HWND) { notes::RepaintPageHeader(nullptr); }
// The notes answer; a stand-in subsystem still sees the call and may answer in their place
// (the frame's own tests).
void SaveRecentNotesFiles()
{
    if (NotesRun()) notes::SaveRecentNotesFilesNow();
    Neighbours().serviceCall("SaveRecentNotesFiles", 0, 0);
}
int DoEditClipboardCommand(UINT command)
{
    // The notes act before serviceCall runs, because their result is one of its arguments; without
    // a book that argument is 0.
    return Neighbours().serviceCall("DoEditClipboardCommand", command, NotesRun() ? notes::DoEditClipboardCommand(command) : 0);
}
void CheckEmptyFolderPage()
{
    if (NotesRun()) notes::CheckEmptyFolderPage();
    Neighbours().serviceCall("CheckEmptyFolderPage", 0, 0);
}

void LoadNotepadLayout()
{
    notes::SetNotesBookShares(LayoutBlock().notesIndexShare, LayoutBlock().notesPageShare);
}
void StoreNotepadLayout()
{
    // Without a book there is nothing to measure, and the shares already in the layout stay.
    if (!NotesRun()) return;
    SaveNotepadPaneKind();
    // A percentage of 0 is not stored, so the previous share survives.
    if (const int index = notes::NotesBookIndexPercent()) LayoutBlock().notesIndexShare = index;
    if (const int split = notes::NotesBookSplitPercent()) LayoutBlock().notesPageShare = split;
}

int RunNotesMessageFilter(MSG* msg) { return NotesRun() ? notes::RunMessageFilter(msg) : 0; }

void CloseNotesTools() {
  if (NotesRun()) notes::CloseNoteTools();
}

// Does nothing without a book window, so it has to be called before that window goes.
void CloseNotesFiles() {
  if (NotesRun()) notes::CloseNotesFiles();
}

}  // namespace frame
