// The open notebook of the notes view: the notes book window and its jotter page, the set in
// memory with the page's position in it, the page's editors and the view's settings. One
// notebook exists; every notes window and command reaches it through TheNotes().
#pragma once

#include "notes/NoteIndexOrder.h"
#include "notes/RecentNotesFiles.h"
#include "notes/ui/NotePageCommit.h"
#include "platform/win/Windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace notes {

// Page flags.
enum : std::uint8_t { kPageRulerShown = 0x01, kPageLineNumbers = 0x08 };

// Child ids of the page and of the book.
enum : int { kSubjectEditId = 1, kBodyEditId = 2, kRulerId = 3, kJotterPageId = 3, kNoteListId = 6, kFolderTabsId = 7 };

// What the notebook asks of the person: file names and answers to messages. Tests replace them.
struct NotesAsk {
  // A set to open (empty: cancelled).
  std::function<std::string()> openName;
  // A name to save the set as, starting from `initial` (empty: cancelled).
  std::function<std::string(const std::string& initial)> saveName;
  // A message box: the text and the MB_ flags; answers the button.
  std::function<int(const std::string& text, UINT flags)> message;
  // The sort options (0: cancelled), for the dialog's defaults the current folder's flags.
  std::function<int(std::uint8_t folderFlags)> sortFlags;
  // The help topic of a command (the frame's help).
  std::function<void(int topic)> showHelp;
  // The notes page's context menu (the frame's context pop-up `position`) at a point of `editor`.
  std::function<void(HWND editor, LPARAM point, int position)> contextMenu;
};

struct NotesView {
  NotesBook book;
  NotePage page;  // subject, body, scratch subject and BodyTyped
  HINSTANCE instance = nullptr;
  HWND bookWindow = nullptr;
  HWND pageWindow = nullptr;
  HWND list = nullptr;
  HWND tabs = nullptr;
  HWND ruler = nullptr;
  HWND scratchBody = nullptr;
  HWND commandTarget = nullptr;  // where folder tabs send their command (null: straight to NotepadCommand)
  WNDPROC subjectPrevious = nullptr;
  WNDPROC bodyPrevious = nullptr;
  std::uint8_t pageFlags = kPageRulerShown;
  int headerLabelWidth = 0;
  int subjectHeight = 0;
  std::string subjectFace, bodyFace;
  int subjectSize = 10, bodySize = 10;
  RecentNotesList recent;
  HWND lastChangedEditor = nullptr;
  int changeKind = 0;
  HWND lastFocusedEditor = nullptr;
  HWND focusAfter = nullptr;  // the page's focus memory
  bool fillingPage = false;   // ShowCurrentNote fills the editors
  NotesAsk ask;
  // The subjects the list shows, by note identity, valid while the note's record stays where it was.
  struct CachedSubject {
    std::int32_t offset = kNoRecord;
    std::uint8_t inWorking = 0;
    std::string text;
  };
  std::unordered_map<std::uint64_t, CachedSubject> subjects;
};

NotesView& TheNotes();

// The time stamps of notes: seconds as the notes files keep them.
std::int32_t NotesNow();

// Message `id` of the resource library with `insert` at its placeholder, through TheNotes().ask.
int ShowNotesMessage(unsigned id, const std::string& insert, UINT flags);

// An editor's plain text.
std::string EditorPlainText(HWND editor);

// The plain subject of a stored note, from the list's cache or its record.
std::string CachedSubjectOf(const NoteIndexEntry& entry);
// The same for orders and walks over a folder: a missing subject reads the folder's at once.
SubjectOf CachedSubjectReader();

// Whether the notes view shows (the book window is visible).
bool NotesViewShown();

}  // namespace notes
