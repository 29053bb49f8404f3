/*
 * Routes tool commands by number to the dialogs, toggles and menus that carry them out.
 * NoteToolsCommand takes those that need no editor passed in, NoteToolsFormatCommand those that
 * work on a given one, and both return 0 for a number they don't know so that the caller can go on
 * looking.
 */
#include "notes/ui/NoteToolsCommands.h"

#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/NoteFolderDialogs.h"
#include "notes/ui/NoteFontBox.h"
#include "notes/ui/NoteRuler.h"
#include "notes/ui/NoteStatisticsDialog.h"
#include "notes/ui/NotesToolbar.h"
#include "notes/ui/NotesView.h"

namespace notes {

namespace {

// The window that owns the program's boxes: the top-level window above the notes book.
HWND MainWindowOfNotes() {
  HWND w = TheNotes().bookWindow;
  while (w && GetParent(w)) w = GetParent(w);
  return w;
}

}  // namespace

int NoteToolsCommand(UINT command, LPARAM lParam) {
  switch (command) {
    case 4050: case 4051: case 4052: case 4113: case 4116:
      // The folder row arrives one higher than it is, so that 0 can mean none given: 3 becomes row
      // 2, and 0 becomes -1.
      FolderEditCommand(command, lParam > 0 ? static_cast<int>(lParam) - 1 : -1);
      return 1;
    case 4124: ReorderFoldersCommand(); return 1;
    case 4126: GoToFolderCommand(1); return 1;
    case 4172: StatisticsCommand(); return 1;
    case 4144: ToggleNoteRuler(); return 1;
    case 4123: ToggleNotepad(); return 1;
    case 4147: ShowNotesToolbar(!IsNotesToolbarShown()); return 1;
    default: break;
  }
  if (command >= 4148 && command <= 4162) return SetColourCommand(command), 1;
  // The upper end is exclusive here, so 4399 is the last number taken, while the colour range
  // above includes 4162.
  if (command >= 4210 && command < 4400) return FontOrSizeChosen(command), 1;
  return 0;
}

int NoteToolsFormatCommand(HWND focus, UINT command) {
  switch (command) {
    case 4142: ChooseSelectionFont(MainWindowOfNotes(), focus); return 1;
    case 4141: TabStopsCommand(focus); return 1;
    case 4143: ParagraphCommand(focus); return 1;
    case 4146: case 4169: case 4170: case 4171: FormatMenuCommand(command); return 1;
    default: return 0;
  }
}

}  // namespace notes
