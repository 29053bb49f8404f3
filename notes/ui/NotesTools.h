// The notebook's exchange commands in the notes view: merging another notebook, copying chosen
// notes into a new untitled notebook, importing text files, Save body as, export, deleting
// chosen notes, mail and the messaging program, older notebooks in Open and Save As, and new
// notes from templates. The dialogs only collect choices; the work is in notes/.
#pragma once

#include "notes/MergeFields.h"
#include "notes/NoteExport.h"
#include "notes/NoteMerge.h"
#include "platform/win/RichEdit.h"
#include "platform/win/Windows.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace notes {

// The open cardfile as the card-field merge sees it.
struct MergeCardAccess {
  MergeCardSource source;                         // count, current card, marks, list selection
  std::vector<std::string> fieldNames;
  std::function<MergeValues(int card)> values;    // a card's fields
  std::function<std::string(int card)> indexLine;
  std::function<std::string(int card)> text;      // a card's text, lines ended by CR LF
  std::function<bool(int card, const std::string& entry)> logInNote;
};

// What a print of notes covers and how it looks.
struct NotePrintChoice {
  std::vector<int> folders;  // folder indexes (scopes 1 and 2)
  int copies = 1;            // 0: the printer's own setting
  bool header = false;       // subject and date above each note
  int scope = 0;             // 0 current note, 1 notes of the folders, 2 their marked notes, 3 found, 4 selected rows
  bool newPagePerNote = true;
  bool pageNumbers = false;
  // Left, right, top and bottom margins in hundredths of an inch; none: the stored margins.
  std::optional<std::array<int, 4>> margins;
};

// What the tools ask of the rest of the program; the frame fills them, tests replace them.
struct NotesToolHooks {
  // The print core: print the notes, or show them in the preview (owner: the dialog or null).
  std::function<void(const NotePrintChoice&)> printNotes;
  std::function<void(HWND owner, const NotePrintChoice&)> previewNotes;
  // The open cardfile (nothing when there is none).
  std::function<std::optional<MergeCardAccess>()> cards;
  // The e-mail addresses of the cards to send to (the card book's selection or current card).
  std::function<std::vector<std::string>()> cardRecipients;
  // The current card's field values for placeholders.
  std::function<MergeValues()> currentCardValues;
  // Rows selected in the book's list (index positions).
  std::function<std::vector<int>()> selectedNoteRows;
  // A file to open or to save (title id, proposed name); empty: cancelled.
  std::function<std::string(unsigned title, const std::string& proposed)> openName, saveName;
  // Answers a dialog in place of the person: the dialog's result (tests).
  std::function<INT_PTR(int dialogId, LPARAM param)> dialog;
  // The data folder (templates live below it).
  std::function<std::string()> dataFolder;
};
NotesToolHooks& TheNotesToolHooks();

// How each note of a card merge prints (box 4515): false on Cancel.
bool RunPrintNoteMergeDialog(NotePrintChoice& choice);
// The stored note margins (hundredths of an inch; 100 each when unset).
std::array<int, 4> ReadNoteMargins();

// Centres a dialog on the screen without repainting it.
void CenterDialog(HWND dialog);

bool IsNotesToolCommand(UINT command);
// Runs one of the commands above; 0 when the command is not one of them.
int NotesToolCommand(UINT command);

// Open: a text file becomes a note (-1 when the name is no text file); an older notebook is
// converted and shown (0 when it is not one, else 1).
int ImportTextFileByOpen(const std::string& name, bool ask);
// Files dropped on the page: the text and rich-text files among them become notes of the folder
// chosen (as Import makes them); 1 when imported. Other files are left alone (a beep when none fits).
int ImportDroppedFiles(const std::vector<std::string>& paths);
// EN_DROPFILES from a page editor: imports, and answers 0 so that nothing goes into the editor.
int DropFilesOnPage(const ENDROPFILES* drop);
int OpenOldNotesByName(const std::string& name);
// Save As with the older extension: 0 when the name has another, 1 written, -1 failed.
int SaveNotesInOldFormatByName(const std::string& name);

// Notes dragged out of the list onto the frame's icons (1 the plug-in icon, 2 the drop icon): the
// drop icon deletes the current note, or the chosen notes, each after its question; the plug-in
// takes cards only, so it beeps. Either way the drop icon is drawn plain again.
int DropNotesOnFrameIcon(int target, bool chosenNotes);

// Commands 917 (reuse the last template unless asked each time) and 919.
int NewNoteFromTemplate(int reuse);
// The messaging program with a file or none (the frame's command).
int StartMessengerCommand(const char* file);

// The dialogs (exported for their tests).
INT_PTR CALLBACK PrintNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: NotePrintChoice*
INT_PTR CALLBACK PrintNoteMergeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: NotePrintChoice*
INT_PTR CALLBACK DeleteNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK NoteExportDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: NoteExportRequest*
INT_PTR CALLBACK ImportTextFileDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: std::vector<std::string>*
INT_PTR CALLBACK CopyNotesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: CopyChoice*
INT_PTR CALLBACK CopyCriteriaDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: CopyChoice*
INT_PTR CALLBACK NoteTemplateDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);  // lp: std::string*

}  // namespace notes
