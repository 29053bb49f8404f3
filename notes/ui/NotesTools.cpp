/*
 * Carries out the notebook's tool commands (merge, copy, import, export, delete, print, mail,
 * templates) and holds the dialog procedures they use. NotesToolCommand maps a command number to a
 * routine. A typical routine commits the open page, runs a modal dialog that fills a request owned
 * by the routine, works on the notebook in TheNotes() and redraws through RefreshNotebook. A
 * dialog receives the request's address in WM_INITDIALOG and keeps it in a g_ pointer, through
 * which OK writes the answers. TheNotesToolHooks() can replace the dialogs and file boxes, and
 * supplies what other windows own, such as selected rows, card values and the printing itself.
 */
#include "notes/ui/NotesTools.h"
#include "platform/win/ListBoxText.h"

#include "notes/NoteImport.h"
#include "notes/NoteMail.h"
#include "notes/NoteTemplates.h"
#include "notes/NotesFileName.h"
#include "notes/NotesToolStrings.h"
#include "notes/OldNotesFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/ui/CardFrameDrops.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteCardMerge.h"
#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NoteFolderDialogs.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesFileBox.h"
#include "notes/ui/NotesFileCommands.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NotesPrintServices.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"
#include "platform/win/ShellApi.h"
#include "platform/rtf/RtfWriter.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace notes {

namespace {

HINSTANCE Texts() {
  // Loaded on the first call and kept for the life of the process; dialogs and settings share the
  // one handle.
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

HWND Owner() {
  // Climbs from the notebook window to the outermost frame. A modal dialog disables only its
  // owner, so owning it by an inner window would leave the rest of the frame open to clicks and
  // menu commands. With no notebook window the result is null and the dialog has no owner.
  HWND owner = TheNotes().bookWindow;
  while (owner && GetParent(owner)) owner = GetParent(owner);
  return owner;
}

// Runs a modal dialog, or lets the hook answer in its place with the same id and parameter.
// DialogBoxParamA returns -1 when the box can't be made and the procedures here end with 0 on
// Cancel, so callers test for a result above 0 and a failure counts as Cancel.
INT_PTR RunDialog(int id, DLGPROC proc, LPARAM param) {
  if (TheNotesToolHooks().dialog) return TheNotesToolHooks().dialog(id, param);
  return DialogBoxParamA(Texts(), MAKEINTRESOURCEA(id), Owner(), proc, param);
}

void Help(int topic) {
  if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(topic);
}

// A message whose text is already made.
int ShowText(const std::string& text, UINT flags) {
  NotesView& v = TheNotes();
  // The hook gets the text and flags but not the caption, and its result is read like a MessageBox
  // answer such as IDYES.
  if (v.ask.message) return v.ask.message(text, flags);
  return MessageBoxA(Owner(), text.c_str(), NotesString(RID_STRING(2285)).c_str(), flags);
}

// Puts the two values into a message text in place of %1 and %2, the first occurrence of each. A
// text without a marker stays as it is, and a %2 with no second value given is removed, because
// `two` is empty by default.
std::string Fill(unsigned id, const std::string& one, const std::string& two = {}) {
  std::string text = NotesString(id);
  if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, one);
  if (auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, two);
  return text;
}

std::string ItemText(HWND dialog, int id) {
  // Holds 1023 characters and the terminator; longer text in the field is cut there.
  char buffer[1024] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// The third state of a three-state box counts as not checked.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Strips spaces and tabs at both ends, not line breaks. Text made of blanks alone comes back
// empty, which the callers treat as nothing typed.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// The desktop's file box for the tools: `filter` holds "name|pattern|" pairs; title 0 keeps the
// box's own title. Empty when cancelled.
std::string ToolFileBox(bool save, unsigned title, const std::string& proposed, const std::string& filter) {
  return AskNotesFileName({.save = save,
                           .title = title ? NotesString(title) : std::string(),
                           .proposed = proposed,
                           .filter = filter,
                           .overwritePrompt = save});
}

// The first "name|pattern|" pair of a filter string, or what follows it.
std::string FilterPair(unsigned id, bool first) {
  const std::string f = NotesString(id);
  const std::size_t bar = f.find('|');
  // With "A|*.a|B|*.b|" the first bar is at 1 and the second at 5, so the first pair is "A|*.a|"
  // and the rest is "B|*.b|". A string with fewer than two bars has no complete pair and is
  // returned whole for either choice.
  const std::size_t end = bar == std::string::npos ? std::string::npos : f.find('|', bar + 1);
  if (end == std::string::npos) return f;
  return first ? f.substr(0, end + 1) : f.substr(end + 1);
}

// Without a stand-in (tests), the merge asks for a notes set, Save Body As for a rich-text file
// and the export for a text file in the desktop's file box.
std::string AskOpen(unsigned title) {
  // The tool hook comes first because it also learns the title, then the notebook's own question,
  // then the real file box.
  if (TheNotesToolHooks().openName) return TheNotesToolHooks().openName(title, {});
  if (TheNotes().ask.openName) return TheNotes().ask.openName();
  return ToolFileBox(false, title, {}, FilterPair(RID_STRING(2489), true));
}

std::string AskSave(unsigned title, const std::string& proposed) {
  if (TheNotesToolHooks().saveName) return TheNotesToolHooks().saveName(title, proposed);
  if (TheNotes().ask.saveName) return TheNotes().ask.saveName(proposed);
  // The title also picks the filter: 0, as the export passes, takes the first pair of the string,
  // and another title, as Save Body As passes, takes what follows it.
  return ToolFileBox(true, title, proposed, FilterPair(RID_STRING(2327), title == 0));
}

// The notebook changed under the page: show it afresh.
void RefreshNotebook() {
  NotesView& v = TheNotes();
  // Search hits are positions in the notebook's entries, so they no longer point at the right
  // notes once entries were added or removed. They are dropped before the tabs, page and list are
  // drawn again.
  ForgetNoteSearch();
  RebuildFolderTabs();
  ShowCurrentNote();
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
}

// Also passed as a callback to the old-format conversion, so the question comes up when that code
// asks for it and not before.
bool ConfirmReplaceOld() { return ShowText(NotesString(kQuestionReplaceOldFiles), MB_YESNO | MB_ICONQUESTION) == IDYES; }

std::string SettingText(unsigned key) {
  // Values longer than 1023 characters are cut by this buffer.
  char buffer[1024] = {};
  IntlReadStringSetting(Texts(), RID_STRING(2285), key, buffer, sizeof buffer);
  return buffer;
}
void WriteSettingText(unsigned key, const std::string& value) {
  IntlWriteStringSetting(Texts(), RID_STRING(2285), key, value.c_str());
}

// Collects what a template can draw on: the current card's values when the hook is set, then
// today's date and the present time, both in the short format of the default locale. Without the
// hook the two specials are still there, so templates work with no card open.
MergeValues CardValues() {
  MergeValues values;
  if (TheNotesToolHooks().currentCardValues) values = TheNotesToolHooks().currentCardValues();
  values.specials.emplace_back(QString::fromUtf8(NotesString(kStrMergeToday)),
                               QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  values.specials.emplace_back(QString::fromUtf8(NotesString(kStrMergeNow)),
                               QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
  return values;
}

void ImportFiles(const std::vector<std::string>& files) {
  NotesView& v = TheNotes();
  // One report can hold both added notes and errors, since a file that fails does not undo the
  // others. The notebook is therefore brought up to date first and the failures are told
  // afterwards, one message per file.
  ImportReport report = ImportTextFiles(v.book, files, NotesNow(), CachedSubjectReader());
  if (report.added > 0) {
    WriteWorkingFolderList(v.book.set);
    // Real notes were added, so the notebook no longer waits for a blank page to be filled.
    v.book.blankPagePending = false;
    RefreshNotebook();
  }
  for (const ImportError& e : report.errors) {
    const std::string reason = NotesString(e.reason);
    // A file that was not found has a message of its own that names just the file; other failures
    // also pass the reason's text for %2.
    ShowText(e.reason == kMsgImportMissing ? Fill(kMsgNoSuchFile, e.file) : Fill(kMsgImportFailed, e.file, reason),
             MB_ICONERROR | MB_OK);
  }
}

// Merges another notes file into the open notebook. It stops early on a read-only notebook, on
// unsaved changes that could not be settled, on a notebook without a name and on an empty file
// choice. Except for the read-only case, each way out runs CheckEmptyFolderPage, because the save
// question before it may have altered the page. The result is 1 throughout: the command was dealt
// with, not that it succeeded.
int MergeNotesCommand() {
  NotesView& v = TheNotes();
  if (v.book.set.readOnly) return 1;
  if (!QuerySaveNotesInView(1)) {
    CheckEmptyFolderPage();
    return 1;
  }
  if (v.book.set.name.empty()) {
    ShowNotesMessage(kMsgMergeIntoUntitled, {}, MB_ICONERROR | MB_OK);
    CheckEmptyFolderPage();
    return 1;
  }
  const std::string chosen = Trimmed(AskOpen(kStrMergeTitle));
  if (chosen.empty()) {
    CheckEmptyFolderPage();
    return 1;
  }
  // A bare name is taken relative to the current folder, so the merge and its messages work with a
  // full path.
  const std::string name = sys::IsAbsolutePath(chosen) ? chosen : sys::JoinPath(sys::CurrentFolder(), chosen);
  const MergeNotesResult r = MergeNotesFile(v.book, name, NotesNow(), CachedSubjectReader());
  // Redrawn even when the merge ended with a message, since part of the file may have come in
  // before that. A merge that adds an empty folder and no notes also changes the tabs.
  if (r.notesMerged > 0 || r.foldersAdded > 0) RefreshNotebook();
  // A message can come with a successful merge; it is then a warning and not an error.
  if (r.message) ShowNotesMessage(r.message, r.file, (r.ok ? MB_ICONWARNING : MB_ICONERROR) | MB_OK);
  CheckEmptyFolderPage();
  return 1;
}

// Makes a notebook out of chosen notes. The first dialog sets the kind of choice, and for
// CopyKind::Matching a second one fills in the criteria of the same CopyChoice. Cancelling either
// box leaves the notebook as it was.
int CopyNotesCommand() {
  NotesView& v = TheNotes();
  if (!QuerySaveNotesInView(1)) return 1;
  CopyChoice choice;
  if (RunDialog(RID_DIALOG(4520), CopyNotesDlgProc, reinterpret_cast<LPARAM>(&choice)) <= 0) return 1;
  if (choice.kind == CopyKind::Matching && RunDialog(RID_DIALOG(4521), CopyCriteriaDlgProc, reinterpret_cast<LPARAM>(&choice)) <= 0)
    return 1;
  if (choice.kind == CopyKind::Selected)
    choice.positions = TheNotesToolHooks().selectedNoteRows ? TheNotesToolHooks().selectedNoteRows() : std::vector<int>{};
  // The dialogs record the kind alone for selected and found notes, so the positions are filled in
  // here. They must be taken before RefreshNotebook, which forgets the search.
  if (choice.kind == CopyKind::Found) choice.positions = TheNoteSearch().hits.hits;
  if (!MakeNotebookFromNotes(v.book, choice, NotesNow())) {
    ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
    return 1;
  }
  RememberNotesFile({});
  RefreshNotebook();
  return 1;
}

// The folder imported files go to: 1 when the notebook has one folder, else the person's choice
// of folder (0 on Cancel).
int ChooseImportFolder() {
  int tabs = 0;
  // Deleted folders stay in the list with a flag and must not count. With three entries of which
  // two are deleted, `tabs` is 1 and nobody is asked.
  for (const NoteFolderEntry& f : TheNotes().book.set.folders) tabs += (f.flags & kFolderDeleted) ? 0 : 1;
  if (tabs <= 1) return 1;
  return GoToFolderCommand(0);
}

int ImportTextFileCommand() {
  NotesView& v = TheNotes();
  // The page is committed before the import adds entries, so text still in the editors is stored
  // first; if that fails, nothing is imported.
  if (v.book.set.readOnly || !CommitCurrentPage()) return 1;
  std::vector<std::string> files;
  if (RunDialog(RID_DIALOG(4511), ImportTextFileDlgProc, reinterpret_cast<LPARAM>(&files)) <= 0 || files.empty()) return 1;
  // The files are chosen first and the folder second; Cancel at either step imports nothing.
  if (ChooseImportFolder()) ImportFiles(files);
  return 1;
}

// Writes the body of the note on the page to a file, with a name proposed from its subject.
// Returns 1 when the file was written and 0 on Cancel or failure.
int SaveNoteBodyAs() {
  NotesView& v = TheNotes();
  const std::string path = AskSave(kStrSaveBodyTitle, ProposedBodyFileName(EditorPlainText(v.page.subject)));
  if (path.empty()) return 0;
  const std::string body = StreamOutNote(v.page.body);
  // An empty stream is treated as a failure, so no empty file is left under the chosen name.
  if (body.empty() || !WriteExportFile(path, body)) {
    ShowNotesMessage(kMsgWriteFailed, path, MB_ICONERROR | MB_OK);
    return 0;
  }
  return 1;
}

// Copies a document by way of a hidden, zero-sized rich edit control: the RTF is streamed in,
// everything is selected and WM_COPY lets the control put its own clipboard formats there. If the
// control can't be created, the clipboard keeps what it had.
void CopyDocumentToClipboard(const QTextDocument& doc) {
  NotesView& v = TheNotes();
  HWND editor = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, v.bookWindow,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
  if (!editor) return;
  // A rich edit control starts with a limit of about 32,000 characters, too low for long exports,
  // so it is raised before the text goes in.
  SendMessageA(editor, EM_EXLIMITTEXT, 0, kMaxBodyCharacters);
  const QByteArray rtf = rtf::WriteRtf(doc);
  StreamInNote(editor, std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())));
  // The range 0 to -1 selects the whole text; WM_COPY copies just the selection, so without this
  // nothing would be copied.
  CHARRANGE all{0, -1};
  SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  SendMessageA(editor, WM_COPY, 0, 0);
  DestroyWindow(editor);
}

// Exports notes as plain text to a file or as rich text to the clipboard. The dialog fills the
// request, NotesToExport turns it into note positions and BuildExportDocument makes one document
// of them, which then goes either way. A notebook without entries gets a beep in place of the
// dialog.
int ExportNotesCommand() {
  NotesView& v = TheNotes();
  if (!CommitCurrentPage()) return 1;
  if (v.book.set.entries.empty()) {
    CheckEmptyFolderPage();
    MessageBeep(0);
    return 1;
  }
  NoteExportRequest request;
  if (RunDialog(RID_DIALOG(4510), NoteExportDlgProc, reinterpret_cast<LPARAM>(&request)) <= 0) {
    CheckEmptyFolderPage();
    return 1;
  }
  std::string path;
  // A file name is asked for just when a file is wanted; for the clipboard `path` stays empty.
  if (!request.toClipboard) {
    path = AskSave(0, {});
    if (path.empty()) return 1;
    // A name typed without an extension gets the plain-text one, since the content is plain text.
    if (sys::ExtensionPart(sys::FileNamePart(path)).empty()) path += NotesString(kExtPlainText);
  }
  QTextDocument doc;
  const std::vector<int> positions = NotesToExport(v.book, request, TheNoteSearch().hits.hits);
  if (!BuildExportDocument(v.book.set, positions, request.withSubjects, doc)) {
    ShowNotesMessage(kMsgWriteFailed, path, MB_ICONERROR | MB_OK);
    return 1;
  }
  if (request.toClipboard) CopyDocumentToClipboard(doc);
  else if (!WriteExportFile(path, ExportPlainText(doc)))
    ShowNotesMessage(kMsgWriteFailed, path, MB_ICONERROR | MB_OK);
  CheckEmptyFolderPage();
  return 1;
}

// The list and the page after notes were deleted.
void ShowNotesAfterDeletion() {
  NotesView& v = TheNotes();
  ClearNoteListSelection();
  RecountNotes(v.book);
  // Keeps the current note inside the shown range, as the recount left it. With a range of 5 up to
  // but not including 8, a current note of 8 becomes 7. In an empty range, 5 to 5, the upper bound
  // would be 4, below the lower one, which std::clamp does not allow; the inner max raises it to
  // 5.
  v.book.currentNote = std::clamp(v.book.currentNote, v.book.rangeStart, std::max(v.book.rangeStart, v.book.rangeEnd - 1));
  RefreshNotebook();
}

constexpr unsigned kMsgDeleteNote = RID_STRING(2570);

// Asks which notes to delete and whether to confirm each one, then redraws if at least one went.
// Nothing happens on a read-only notebook, an uncommitted page or an empty folder.
int DeleteNotesCommand() {
  NotesView& v = TheNotes();
  if (v.book.set.readOnly || !CommitCurrentPage()) return 1;
  CheckEmptyFolderPage();
  if (GetFolderNoteCount() == 0) return 1;
  // Remembered because the dialog and the redrawing move the focus; it is given back at the end.
  HWND focus = GetFocus();
  const INT_PTR r = RunDialog(RID_DIALOG(4509), DeleteNoteDlgProc, 0);
  if (r > 0) {
    // DeleteNoteDlgProc packs two answers into one number: the scope in the low byte and the wish
    // to be asked in bit 0x100. A result of 0x103 is scope 3 with a question for each note. The
    // scope numbers must agree with DeletionScope.
    const auto scope = static_cast<DeletionScope>(r & 0xFF);
    // Stays an empty function when no questions are wanted.
    std::function<bool(const NoteIndexEntry&)> confirm;
    if (r & 0x100)
      confirm = [](const NoteIndexEntry& e) {
        return ShowText(Fill(kMsgDeleteNote, CachedSubjectOf(e)), MB_YESNO | MB_ICONQUESTION) == IDYES;
      };
    // Passed whatever the scope is; without the hook it is an empty list.
    const std::vector<int> rows =
        TheNotesToolHooks().selectedNoteRows ? TheNotesToolHooks().selectedNoteRows() : std::vector<int>{};
    if (RunNoteDeletion(v.book, scope, rows, confirm) > 0) ShowNotesAfterDeletion();
  }
  CheckEmptyFolderPage();
  if (focus) SetFocus(focus);
  return 1;
}

// Mails the note on the page, taking the text straight from the editors, so edits not yet
// committed are included. With `toCards` the recipients come from the hook; otherwise the address
// list stays empty.
int SendNoteMail(bool toCards) {
  NotesView& v = TheNotes();
  MailMessage message;
  // The subject is cut to 255 characters.
  message.subject = EditorPlainText(v.page.subject).substr(0, 255);
  message.body = EditorPlainText(v.page.body);
  if (toCards && TheNotesToolHooks().cardRecipients) message.to = TheNotesToolHooks().cardRecipients();
  const MailSendResult r = SendMail(message);
  // Mail that was sent can still carry a message, shown as a warning; the error icon means that it
  // did not go out.
  if (r.message) ShowText(Fill(r.message, r.detail), (r.sent ? MB_ICONWARNING : MB_ICONERROR) | MB_OK);
  return r.sent ? 1 : 0;
}

int SendByMessenger() {
  // The messenger gets a file and not text, so the body is written out as rich text first; an
  // empty name means that this failed. StartMessenger reports failure with a negative number.
  const std::string file = WriteMessengerFile(StreamOutNote(TheNotes().page.body), kExtRichText);
  if (file.empty()) return 0;
  return StartMessenger(file) >= 0 ? 1 : 0;
}

int CreateNoteFromTemplateFile(const std::string& path) {
  NotesView& v = TheNotes();
  // The template is read and filled in before a new page is opened, so a file that can't be used
  // leaves the present page alone.
  TemplateNote note = MakeTemplateNote(path, CardValues());
  if (!note.ok) return 0;
  NewNotePage();
  StreamInNote(v.page.subject, note.subject);
  StreamInNote(v.page.body, note.body);
  // Both fields are marked as changed before the commit below, because their text came from the
  // template and not from typing.
  SendMessageA(v.page.subject, EM_SETMODIFY, TRUE, 0);
  SendMessageA(v.page.body, EM_SETMODIFY, TRUE, 0);
  // Equal start and end place the caret without selecting anything.
  SendMessageA(v.page.body, EM_SETSEL, static_cast<WPARAM>(note.caret), note.caret);
  CommitCurrentPage();
  RepaintNoteList();
  return 1;
}

// The shared parts of the dialogs that choose folders.
void EnableFolderChoice(HWND dialog, bool on, int label) {
  EnableWindow(GetDlgItem(dialog, 12), on);
  EnableWindow(GetDlgItem(dialog, 318), on);
  EnableWindow(GetDlgItem(dialog, label), on);
}
int SelectedFolderCount(HWND dialog) { return static_cast<int>(SendDlgItemMessageA(dialog, 12, LB_GETSELCOUNT, 0, 0)); }

// Where the open dialogs put their answers. Each pointer is set in WM_INITDIALOG, as the address
// is passed with that message alone, and is valid just while the dialog runs, since it points at
// an object of the caller. Two boxes sharing a pointer must not be open at once; the two copy
// boxes share g_copy but run one after the other on the same CopyChoice.
NoteExportRequest* g_export = nullptr;
NotePrintChoice* g_print = nullptr;
NotePrintChoice* g_mergePrint = nullptr;
std::vector<std::string>* g_files = nullptr;
CopyChoice* g_copy = nullptr;
std::string* g_template = nullptr;

void UpdateExportButtons(HWND dialog) {
  // Choices 351 and 353 are limited to folders, so OK and Preview (362) wait until at least one
  // folder is selected. The other choices need none.
  const bool needsFolders = Checked(dialog, 351) || Checked(dialog, 353);
  EnableWindow(GetDlgItem(dialog, IDOK), SelectedFolderCount(dialog) > 0 || !needsFolders);
  EnableWindow(GetDlgItem(dialog, 362), SelectedFolderCount(dialog) > 0 || !needsFolders);
}

// The folder list (12) and its "all folders" box (318) of the print and export boxes: each
// follows the other, and the buttons follow both.
void AnswerFolderListCommand(HWND dialog, int id, WORD notification) {
  if (id == 12) {
    if (notification != LBN_SELCHANGE) return;
    // The "all" box is ticked when the number of selected rows equals the number of rows. Without
    // the test for n > 0 an empty list would tick it, as 0 equals 0.
    const LRESULT n = SendDlgItemMessageA(dialog, 12, LB_GETCOUNT, 0, 0);
    CheckDlgButton(dialog, 318, n > 0 && SelectedFolderCount(dialog) == n ? BST_CHECKED : BST_UNCHECKED);
  } else {
    // The code flips the box itself, so it counts on a check box that does not change on its own
    // when clicked.
    const bool all = !Checked(dialog, 318);
    CheckDlgButton(dialog, 318, all ? BST_CHECKED : BST_UNCHECKED);
    // Row -1 means the whole list. Selecting from code sends no LBN_SELCHANGE, so the buttons are
    // brought up to date explicitly below.
    SendDlgItemMessageA(dialog, 12, LB_SETSEL, all, -1);
  }
  UpdateExportButtons(dialog);
}

void UpdateCopyButtons(HWND dialog) {
  // Selected rows (452) and search hits (453) name their notes themselves; the other kinds draw on
  // folders and need at least one.
  const bool noFolders = Checked(dialog, 452) || Checked(dialog, 453);
  EnableWindow(GetDlgItem(dialog, IDOK), noFolders || SelectedFolderCount(dialog) > 0);
}

void ReadPrintChoices(HWND dialog, NotePrintChoice& c) {
  // The scope numbers do not follow the order of the buttons: 350 gives 0, 353 gives 1, 351 gives
  // 2, 354 gives 3 and 352 gives 4.
  c.scope = Checked(dialog, 352) ? 4 : Checked(dialog, 353) ? 1 : Checked(dialog, 351) ? 2 : Checked(dialog, 354) ? 3 : 0;
  c.newPagePerNote = Checked(dialog, 364);
  c.pageNumbers = Checked(dialog, 480);
  c.header = Checked(dialog, 355);
  c.folders = ChosenSearchFolders(dialog);
  // An empty or unreadable field reads as 0 and becomes 1 copy; 300 becomes 255.
  c.copies = std::clamp(static_cast<int>(GetDlgItemInt(dialog, 405, nullptr, FALSE)), 1, 255);
}

int PrintNotesCommand() {
  NotesView& v = TheNotes();
  if (!CommitCurrentPage()) return 1;
  if (v.book.set.entries.empty()) {
    MessageBeep(0);
    return 1;
  }
  HWND focus = GetFocus();
  NotePrintChoice choice;
  if (RunDialog(RID_DIALOG(4507), PrintNoteDlgProc, reinterpret_cast<LPARAM>(&choice)) > 0) {
    CheckEmptyFolderPage();
    // Printing itself is done by the hook; without one the dialog's answers go nowhere.
    if (TheNotesToolHooks().printNotes) TheNotesToolHooks().printNotes(choice);
  }
  CheckEmptyFolderPage();
  if (focus) SetFocus(focus);
  return 1;
}

int PreviewNotesCommand() {
  if (!CommitCurrentPage()) return 1;
  NotePrintChoice choice;
  choice.header = false;
  choice.newPagePerNote = false;
  // The null first argument says that no dialog is open; the print boxes pass their own window
  // here.
  if (TheNotesToolHooks().previewNotes) TheNotesToolHooks().previewNotes(nullptr, choice);
  return 1;
}

int PrintCurrentNoteCommand() {
  if (!CommitCurrentPage()) return 1;
  NotePrintChoice choice;
  choice.copies = 0;  // the printer's own setting
  choice.header = false;
  if (TheNotesToolHooks().printNotes) TheNotesToolHooks().printNotes(choice);
  return 1;
}

}  // namespace

// Handles notes dropped on an icon of the frame. Target 2 deletes them: the current note, or the
// selected ones when `chosenNotes` is set. Target 1 refuses with a beep. Whatever the outcome, the
// icon's highlight is switched off at the end, and the result is 0.
int DropNotesOnFrameIcon(int target, bool chosenNotes) {
  NotesView& v = TheNotes();
  if (target == 1) {
    MessageBeep(0);  // the plug-in takes cards
  } else if (target == 2) {
    if (v.book.set.readOnly) {
      ShowText(NotesString(kMsgReadOnlySaveOwnName), MB_ICONERROR | MB_OK);
    } else if (CommitCurrentPage()) {
      CheckEmptyFolderPage();
      const std::vector<int> rows = chosenNotes ? SelectedNoteRows() : std::vector<int>{};
      int deleted = 0;
      if (!chosenNotes) {
        deleted = RunNoteDeletion(v.book, DeletionScope::Current, {}, [](const NoteIndexEntry& e) {
          return ShowText(Fill(kMsgDeleteNote, CachedSubjectOf(e)), MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
      } else if (!rows.empty()) {
        // Each chosen note is asked for; Yes to All stops the questions, Cancel the deleting.
        bool ask = true, stop = false;
        const bool several = rows.size() > 1;
        deleted = RunNoteDeletion(v.book, DeletionScope::Selected, rows, [&](const NoteIndexEntry& e) {
          // The callback can't end the deletion, so after Cancel it says no to each remaining
          // note. With three notes answered Yes and then Cancel, the first is deleted and the
          // other two stay.
          if (stop) return false;
          if (!ask) return true;
          const std::string subject = CachedSubjectOf(e);
          // Several notes need the dialog that offers Yes to All; for one note a plain Yes/No box
          // does.
          const int answer = several ? card::ShowMessageDialog(kMsgDeleteNote, subject)
                                     : ShowText(Fill(kMsgDeleteNote, subject), MB_YESNO | MB_ICONQUESTION);
          // A result of 0, a box that gave no answer, counts as Cancel, so nothing is deleted
          // without a Yes.
          if (answer == IDCANCEL || answer == 0) stop = true;
          if (answer == card::kAnswerYesToAll) ask = false;
          return answer == IDYES || answer == card::kAnswerYesToAll;
        });
      }
      // Redrawn just when notes went; RunNoteDeletion returns their number.
      if (deleted > 0) ShowNotesAfterDeletion();
      CheckEmptyFolderPage();
    }
  }
  if (card::TheFrameDropHooks().highlight) card::TheFrameDropHooks().highlight(false);
  return 0;
}

// Runs the print box. Choosing a scope enables the folder controls for 351 and 353, and
// UpdateExportButtons then decides whether OK and Preview can be pressed. Preview reads the same
// choices as OK but leaves the box open.
INT_PTR CALLBACK PrintNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      g_print = reinterpret_cast<NotePrintChoice*>(lp);
      CheckRadioButton(dialog, 350, 354, 350);
      // Scopes that would have no notes are disabled from the start: search hits without hits,
      // marked notes when none is marked, selected notes when no row is selected.
      EnableWindow(GetDlgItem(dialog, 354), !TheNoteSearch().hits.hits.empty());
      EnableWindow(GetDlgItem(dialog, 351), AnyNoteMarked(true, true));
      EnableWindow(GetDlgItem(dialog, 352), TheNotesToolHooks().selectedNoteRows && !TheNotesToolHooks().selectedNoteRows().empty());
      CheckRadioButton(dialog, 363, 364, 364);
      FillSearchFolderList(dialog);
      CheckDlgButton(dialog, 355, BST_UNCHECKED);
      // The box opens on 350, which uses no folders, so the list starts disabled and OK is
      // available at once.
      EnableFolderChoice(dialog, false, 365);
      SetDlgItemInt(dialog, 405, 1, FALSE);
      UpdateExportButtons(dialog);
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      switch (id) {
        case 350: case 351: case 352: case 353: case 354:
          CheckRadioButton(dialog, 350, 354, id);
          EnableFolderChoice(dialog, id == 351 || id == 353, 365);
          UpdateExportButtons(dialog);
          return 1;
        case 363: case 364:
          CheckRadioButton(dialog, 363, 364, id);
          return 1;
        case 12: case 318:
          AnswerFolderListCommand(dialog, id, HIWORD(wp));
          return 1;
        case 362:
          if (g_print) {
            ReadPrintChoices(dialog, *g_print);
            // Passes this box as the preview's parent window, since the box stays open behind it.
            if (TheNotesToolHooks().previewNotes) TheNotesToolHooks().previewNotes(dialog, *g_print);
          }
          return 1;
        case IDOK:
          if (g_print) ReadPrintChoices(dialog, *g_print);
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4005); return 1;
      }
      return 0;
    }
    case WM_HELP: Help(4005); return 1;
    default: return 0;
  }
}

namespace {

constexpr UINT kNoteMarginSection = 29010;
// Goes together with kMarginControls and the margin arrays by index, so the order must stay the
// same in each. The first two are bounded by the page's width, the last two by its height.
constexpr UINT kNoteMarginKeys[4] = {20023, 20024, 20025, 20026};
constexpr int kMarginControls[4] = {356, 357, 358, 359};

// The merge print box's choices: one note per page, scope the current note, one copy.
void FillMergePrintChoice(HWND dialog, NotePrintChoice& c) {
  // Starts from defaults each time, so a preview followed by OK leaves nothing over from the first
  // reading.
  c = NotePrintChoice{};
  c.scope = 0;
  c.newPagePerNote = true;
  c.header = Checked(dialog, 355);
  c.copies = 1;
  std::array<int, 4> margins{};
  for (int i = 0; i < 4; ++i) {
    // The field writes its value through this pointer; if it writes nothing, the margin is 0.
    double inches = 0;
    SendDlgItemMessageA(dialog, kMarginControls[i], DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&inches));
    // Margins are kept in hundredths of an inch, rounded to the nearest: 0.75 gives 75.5, cut to
    // 75. The limits 0 and 65535 are the ones ReadNoteMargins accepts.
    margins[static_cast<std::size_t>(i)] = std::clamp(static_cast<int>(inches * 100 + 0.5), 0, 65535);
  }
  c.margins = margins;
}

}  // namespace

// Reads the four stored margins in hundredths of an inch. A value that is not set or lies outside
// 0 to 65535 becomes 100, one inch, so callers need no check of their own.
std::array<int, 4> ReadNoteMargins() {
  std::array<int, 4> m{};
  for (int i = 0; i < 4; ++i) {
    const int v = IntlReadIntSetting(Texts(), kNoteMarginSection, kNoteMarginKeys[i], 100);
    m[static_cast<std::size_t>(i)] = v >= 0 && v <= 65535 ? v : 100;
  }
  return m;
}

INT_PTR CALLBACK PrintNoteMergeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      g_mergePrint = reinterpret_cast<NotePrintChoice*>(lp);
      CheckDlgButton(dialog, 355, BST_CHECKED);
      // The printable page bounds the margins; without a printer a letter page does.
      double width = 8.5, height = 11.0;
      if (HDC printer = GetPrinterInfoDC()) {
        const int dx = GetDeviceCaps(printer, LOGPIXELSX), dy = GetDeviceCaps(printer, LOGPIXELSY);
        if (dx > 0 && dy > 0) {
          // Printable pixels divided by pixels per inch give inches: 4800 at 600 per inch is 8.0.
          // The test above keeps a device that reports 0 per inch from causing a division by zero;
          // the letter size then stands.
          width = static_cast<double>(GetDeviceCaps(printer, HORZRES)) / dx;
          height = static_cast<double>(GetDeviceCaps(printer, VERTRES)) / dy;
        }
      }
      const std::array<int, 4> margins = ReadNoteMargins();
      for (int i = 0; i < 4; ++i) {
        const int id = kMarginControls[i];
        double low = 0, high = i < 2 ? width : height;
        // A stored margin wider than the page is lowered to the field's maximum, so the starting
        // value lies within the limits set below.
        double value = std::min(high, margins[static_cast<std::size_t>(i)] / 100.0);
        SendDlgItemMessageA(dialog, id, DCM_SETDECIMALS, 0, 2);
        SendDlgItemMessageA(dialog, id, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
        SendDlgItemMessageA(dialog, id, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
        SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
      }
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          if (g_mergePrint) FillMergePrintChoice(dialog, *g_mergePrint);
          EndDialog(dialog, 1);
          return 1;
        case 362:
          if (g_mergePrint) {
            FillMergePrintChoice(dialog, *g_mergePrint);
            if (TheNotesToolHooks().previewNotes) TheNotesToolHooks().previewNotes(dialog, *g_mergePrint);
          }
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4005); return 1;
      }
      return 0;
    case WM_HELP: Help(4005); return 1;
    // The caller's choice may be gone after the box closes, so the pointer is dropped and later
    // messages find nothing to write to.
    case WM_DESTROY: g_mergePrint = nullptr; return 0;
    default: return 0;
  }
}

bool RunPrintNoteMergeDialog(NotePrintChoice& choice) {
  // Must come before the dialog: a dialog box can't be created when it uses a window class that is
  // not registered yet.
  LoadLibraryA("pickfloa");  // the margin fields
  return RunDialog(RID_DIALOG(4515), PrintNoteMergeDlgProc, reinterpret_cast<LPARAM>(&choice)) > 0;
}

// The one set of hooks, made on first use. A hook that is not set is empty, and calling an empty
// std::function throws, so test it before the call.
NotesToolHooks& TheNotesToolHooks() {
  static NotesToolHooks hooks;
  return hooks;
}

void CenterDialog(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const Origin at = CenteredOrigin(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN), w, h);
  // The size stays the same and no repaint is asked for; the callers do this in WM_INITDIALOG,
  // before the box is shown.
  MoveWindow(dialog, at.x, at.y, w, h, FALSE);
}

// Tells whether NotesToolCommand has a case for the number. The two lists must be kept the same: a
// command added to one needs its place in the other.
bool IsNotesToolCommand(UINT command) {
  switch (command) {
    case 4002: case 4005: case 4007: case 4008: case 4109: case 4114: case 4115: case 4121: case 4127: case 4163: case 4164: case 4174: case 4175: case 4185:
      return true;
    default:
      return false;
  }
}

int NotesToolCommand(UINT command) {
  switch (command) {
    case 4002: return MergeNotesCommand();
    case 4005: return PrintNotesCommand();
    case 4007: return PreviewNotesCommand();
    case 4008: return PrintCurrentNoteCommand();
    case 4109: return DeleteNotesCommand();
    case 4114: return ShowInsertFieldDialog();
    case 4115: MergeCardsIntoNote(65537); return 1;
    case 4121: return ExportNotesCommand();
    case 4127: return ImportTextFileCommand();
    // OR with 1 makes the result 1 even when the mail failed: here it means that the command was
    // handled. Commands 4175 and 4185 drop their routine's result for the same reason.
    case 4163: return SendNoteMail(true) | 1;
    case 4164: return SendNoteMail(false) | 1;
    case 4174: return CopyNotesCommand();
    case 4175: SaveNoteBodyAs(); return 1;
    case 4185: SendByMessenger(); return 1;
    default: return 0;
  }
}

// Imports the dropped files that have the plain-text or rich-text extension and passes over the
// rest without a message. A beep tells that none was usable or that the notebook is read-only.
// Returns 1 once the import was run, even if single files failed.
int ImportDroppedFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& p : paths)
    if (HasExtension(p, kExtPlainText) || HasExtension(p, kExtRichText)) files.push_back(p);
  if (files.empty() || TheNotes().book.set.readOnly) {
    MessageBeep(0);
    return 0;
  }
  if (!CommitCurrentPage() || !ChooseImportFolder()) return 0;
  ImportFiles(files);
  return 1;
}

int DropFilesOnPage(const ENDROPFILES* drop) {
  if (!drop || !drop->hDrop) return 0;
  HDROP handle = static_cast<HDROP>(drop->hDrop);
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileA(handle, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // A null buffer returns the length without the terminator. The second call is given one
    // character more, and its terminator falls on the string's own, so the string keeps the exact
    // length.
    std::string path(DragQueryFileA(handle, i, nullptr, 0), '\0');
    DragQueryFileA(handle, i, path.data(), static_cast<UINT>(path.size() + 1));
    paths.push_back(path);
  }
  ImportDroppedFiles(paths);
  return 0;  // the files became notes; nothing goes into the editor
}

// Lets the Open command take a text file as notes. Returns -1 when the extension is not one for
// import, so the caller can try something else, 0 when the notebook is read-only or the folder
// choice was cancelled, and 1 once the import was run.
int ImportTextFileByOpen(const std::string& name, bool ask) {
  if (!HasExtension(name, kExtPlainText) && !HasExtension(name, kExtRichText)) return -1;
  if (TheNotes().book.set.readOnly) return 0;
  if (ask && !ChooseImportFolder()) return 0;
  ImportFiles({name});
  return 1;
}

// Converts an old-format notebook and opens the result. Returns 0 when the name is not an old one
// and 1 when it was dealt with, which includes a failed conversion.
int OpenOldNotesByName(const std::string& name) {
  if (!IsOldNotesName(name)) return 0;
  NotesSet converted;
  const OpenResult r = ConvertOldNotesSet(name, converted, NotesNow(), ConfirmReplaceOld);
  // A damaged set that could still be converted goes on like a good one; other results stop here.
  if (r.status != OpenStatus::Ok && r.status != OpenStatus::Damaged) {
    if (r.message) ShowNotesMessage(r.message, r.file.empty() ? name : r.file, MB_ICONWARNING | MB_OK);
    return 1;
  }
  // Opens the converted set by its current name; `converted` itself is not used for the display.
  ShowNotesSet(CurrentNameOfOldSet(name));
  return 1;
}

int SaveNotesInOldFormatByName(const std::string& name) {
  bool refused = false;
  const int r = SaveNotesInOldFormat(TheNotes().book.set, name, NotesNow(), [&] {
    // Remembers a No to the question, so that a save the person declined is not reported below as
    // a write failure.
    refused = !ConfirmReplaceOld();
    return !refused;
  });
  if (r < 0 && !refused) ShowNotesMessage(kMsgWriteFailed, name, MB_ICONERROR | MB_OK);
  return r;
}

// Makes a note from a template. With `reuse` set, and the stored setting saying not to ask, the
// last template is used at once; otherwise the template box comes up. Returns 0 when the page on
// show can't be committed, and 1 in the other cases, Cancel included.
int NewNoteFromTemplate(int reuse) {
  if (reuse && SettingText(kStrTemplateAsk) == "0") {
    const std::string last = SettingText(kStrTemplateLastPath);
    if (!last.empty()) {
      CreateNoteFromTemplateFile(last);
      return 1;
    }
  }
  if (NotesViewShown() && !CommitCurrentPage()) return 0;
  std::string chosen;
  if (RunDialog(RID_DIALOG(4523), NoteTemplateDlgProc, reinterpret_cast<LPARAM>(&chosen)) <= 0 || chosen.empty()) return 1;
  // Remembered just when the note was made, so a template that failed does not become the one used
  // without asking.
  if (CreateNoteFromTemplateFile(chosen)) WriteSettingText(kStrTemplateLastPath, chosen);
  return 1;
}

// A std::string can't be made from a null pointer, so null becomes an empty name.
int StartMessengerCommand(const char* file) { return StartMessenger(file ? file : "") >= 0 ? 1 : 0; }

INT_PTR CALLBACK DeleteNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      CheckRadioButton(dialog, 350, 352, 350);
      EnableWindow(GetDlgItem(dialog, 351), AnyNoteMarked(true, false));
      const bool rows = TheNotesToolHooks().selectedNoteRows && !TheNotesToolHooks().selectedNoteRows().empty();
      EnableWindow(GetDlgItem(dialog, 352), rows);
      CheckDlgButton(dialog, 376, BST_CHECKED);
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: {
          const int scope = Checked(dialog, 350) ? 1 : Checked(dialog, 352) ? 3 : 2;
          // OK gives a result between 1 and 3, with 0x100 added when questions are wanted, so it
          // can't be mistaken for the 0 of Cancel. Button 350 with the box ticked gives 0x101.
          EndDialog(dialog, scope | (Checked(dialog, 376) ? 0x100 : 0));
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4109); return 1;
      }
      return 0;
    case WM_HELP: Help(4109); return 1;
    default: return 0;
  }
}

// Runs the export box. It shares the folder rules of the print box, so the control numbers 12,
// 318, 351 and 353 must mean the same in both. Button 380 sends the export to the clipboard; 381,
// a file, is the default.
INT_PTR CALLBACK NoteExportDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      g_export = reinterpret_cast<NoteExportRequest*>(lp);
      CheckRadioButton(dialog, 350, 354, 350);
      EnableWindow(GetDlgItem(dialog, 351), AnyNoteMarked(true, true));
      EnableWindow(GetDlgItem(dialog, 354), !TheNoteSearch().hits.hits.empty());
      FillSearchFolderList(dialog);
      CheckDlgButton(dialog, 355, BST_CHECKED);
      EnableFolderChoice(dialog, false, 365);
      CheckRadioButton(dialog, 380, 381, 381);
      UpdateExportButtons(dialog);
      CenterDialog(dialog);
      return 1;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      switch (id) {
        case 350: case 351: case 353: case 354:
          CheckRadioButton(dialog, 350, 354, id);
          EnableFolderChoice(dialog, id == 351 || id == 353, 365);
          UpdateExportButtons(dialog);
          return 1;
        case 12: case 318:
          AnswerFolderListCommand(dialog, id, HIWORD(wp));
          return 1;
        case IDOK:
          if (g_export) {
            // The current note is what remains when none of the three other buttons is set.
            g_export->scope = Checked(dialog, 353)   ? ExportScope::Folders
                              : Checked(dialog, 351) ? ExportScope::MarkedOfFolders
                              : Checked(dialog, 354) ? ExportScope::Hits
                                                     : ExportScope::CurrentNote;
            g_export->withSubjects = Checked(dialog, 355);
            g_export->toClipboard = Checked(dialog, 380);
            g_export->folders = ChosenSearchFolders(dialog);
          }
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4121); return 1;
      }
      return 0;
    }
    case WM_HELP: Help(4121); return 1;
    default: return 0;
  }
}

// Gathers the files to import: 308 adds the typed name (1152) to the list (12), 310 removes the
// selected row, and OK hands over the list.
INT_PTR CALLBACK ImportTextFileDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  auto pathOf = [](const std::string& typed) {
    // A name with a slash, backslash or colon is used as typed; a bare "ideas.txt" is looked for
    // in the current folder.
    return typed.find_first_of("/:\\") != std::string::npos ? typed : sys::JoinPath(sys::CurrentFolder(), typed);
  };
  switch (msg) {
    case WM_INITDIALOG:
      g_files = reinterpret_cast<std::vector<std::string>*>(lp);
      EnableWindow(GetDlgItem(dialog, 310), FALSE);
      CenterDialog(dialog);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 308: {
          const std::string typed = Trimmed(ItemText(dialog, 1152));
          if (typed.empty()) return 1;
          const std::string path = pathOf(typed);
          if (!sys::FileExists(path)) {
            ShowText(Fill(kMsgNoSuchFile, path), MB_ICONERROR | MB_OK);
            return 1;
          }
          // The search ignores case and, starting at -1, covers the whole list. A file already
          // there is selected again and not added twice.
          LRESULT row = SendDlgItemMessageA(dialog, 12, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(path.c_str()));
          if (row == LB_ERR) row = SendDlgItemMessageA(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
          SendDlgItemMessageA(dialog, 12, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
          EnableWindow(GetDlgItem(dialog, 310), TRUE);
          SetDlgItemTextA(dialog, 1152, "");
          return 1;
        }
        case 310: {
          const LRESULT sel = SendDlgItemMessageA(dialog, 12, LB_GETCURSEL, 0, 0);
          if (sel == LB_ERR) return 1;
          SendDlgItemMessageA(dialog, 12, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
          const LRESULT n = SendDlgItemMessageA(dialog, 12, LB_GETCOUNT, 0, 0);
          // Selects the row that moved into the gap, or the new last one: after removing row 2 of
          // three, n is 2 and min(2, 1) selects row 1. An empty list disables Remove instead.
          if (n > 0) SendDlgItemMessageA(dialog, 12, LB_SETCURSEL, static_cast<WPARAM>(std::min<LRESULT>(sel, n - 1)), 0);
          EnableWindow(GetDlgItem(dialog, 310), n > 0);
          return 1;
        }
        case IDOK: {
          std::vector<std::string> files;
          const LRESULT n = SendDlgItemMessageA(dialog, 12, LB_GETCOUNT, 0, 0);
          for (LRESULT i = 0; i < n; ++i) {
            files.push_back(hv::ListBoxText(GetDlgItem(dialog, 12), i));
          }
          // A typed name counts on OK just when the list is empty, so one file can be imported
          // without pressing Add. If it does not exist, the box stays open for a correction.
          if (files.empty()) {
            const std::string typed = Trimmed(ItemText(dialog, 1152));
            if (typed.empty()) return 1;
            const std::string path = pathOf(typed);
            if (!sys::FileExists(path)) {
              ShowText(Fill(kMsgNoSuchFile, path), MB_ICONERROR | MB_OK);
              return 1;
            }
            files.push_back(path);
          }
          if (g_files) *g_files = std::move(files);
          EndDialog(dialog, 1);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 1038: Help(4127); return 1;
      }
      return 0;
    default: return 0;
  }
}

// Asks which notes to copy. The criteria for matching notes and the positions for selected or
// found ones are filled in later by CopyNotesCommand.
INT_PTR CALLBACK CopyNotesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      g_copy = reinterpret_cast<CopyChoice*>(lp);
      FillSearchFolderList(dialog);
      CheckRadioButton(dialog, 450, 454, 450);
      EnableWindow(GetDlgItem(dialog, 451), AnyNoteMarked(true, true));
      EnableWindow(GetDlgItem(dialog, 452), TheNotesToolHooks().selectedNoteRows && !TheNotesToolHooks().selectedNoteRows().empty());
      EnableWindow(GetDlgItem(dialog, 453), !TheNoteSearch().hits.hits.empty());
      UpdateCopyButtons(dialog);
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      switch (id) {
        case 450: case 451: case 452: case 453: case 454:
          CheckRadioButton(dialog, 450, 454, id);
          EnableWindow(GetDlgItem(dialog, 12), id != 453 && id != 452);
          EnableWindow(GetDlgItem(dialog, 455), id != 453 && id != 452);
          UpdateCopyButtons(dialog);
          return 1;
        case 12:
          if (HIWORD(wp) == LBN_SELCHANGE) UpdateCopyButtons(dialog);
          return 1;
        case IDOK:
          if (g_copy) {
            int kind = 450;
            for (int k = 450; k <= 454; ++k)
              if (Checked(dialog, k)) kind = k;
            // The button's number is itself the CopyKind value, so the enum and the dialog's ids
            // 450 to 454 must be changed together.
            g_copy->kind = static_cast<CopyKind>(kind);
            // Selected and found notes do not depend on folders, and the list is disabled for
            // them, so what is still selected there is not taken over.
            if (kind != 452 && kind != 453) g_copy->folders = ChosenSearchFolders(dialog);
          }
          EndDialog(dialog, 1);
          return 1;
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4174); return 1;
      }
      return 0;
    }
    case WM_HELP: Help(4174); return 1;
    default: return 0;
  }
}

// Asks for the criteria of matching notes: a date condition, and text in the body (309), the
// subject (310) or both. Button 317 accepts and stays disabled until one of the texts is filled
// in.
INT_PTR CALLBACK CopyCriteriaDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  auto strip = [](std::string s) {
    while (!s.empty() && s.back() == ':') s.pop_back();
    while (!s.empty() && s.front() == ':') s.erase(0, 1);
    return s;
  };
  switch (msg) {
    case WM_INITDIALOG: {
      g_copy = reinterpret_cast<CopyChoice*>(lp);
      const TimeValue now = CurrentTimeValue(nullptr);
      SendDlgItemMessageA(dialog, 314, DCM_SETVALUE, 0, static_cast<LPARAM>(now));
      SendDlgItemMessageA(dialog, 316, DCM_SETVALUE, 0, static_cast<LPARAM>(now));
      // The order matters: the row number decides the condition when the box is accepted, with row
      // 0 for on or before, row 1 for between and row 2 for on or after. Colons at either end of
      // the texts are taken off for the list.
      for (unsigned id : {RID_STRING(2277), RID_STRING(2275), RID_STRING(2276)})
        SendDlgItemMessageA(dialog, 13, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strip(NotesString(id)).c_str()));
      SendDlgItemMessageA(dialog, 13, CB_SETCURSEL, 0, 0);
      EnableWindow(GetDlgItem(dialog, 316), FALSE);
      EnableWindow(GetDlgItem(dialog, 317), FALSE);
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 309: case 310:
          if (HIWORD(wp) == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, 317), !ItemText(dialog, 309).empty() || !ItemText(dialog, 310).empty());
          return 1;
        case 13:
          if (HIWORD(wp) == CBN_SELCHANGE)
            EnableWindow(GetDlgItem(dialog, 316), SendDlgItemMessageA(dialog, 13, CB_GETCURSEL, 0, 0) == 1);
          return 1;
        case 317: {
          const LRESULT item = SendDlgItemMessageA(dialog, 13, CB_GETCURSEL, 0, 0);
          const std::uint16_t kind = item == 1 ? kScopeBetween : item == 2 ? kScopeOnOrAfter : kScopeOnOrBefore;
          const auto first = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 314, DCM_GETVALUE, 0, 0));
          const auto second = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 316, DCM_GETVALUE, 0, 0));
          // A range that runs backwards is refused with a beep and the box stays open; equal dates
          // pass and mean a single day.
          if (kind == kScopeBetween && second < first) {
            MessageBeep(0);
            return 1;
          }
          if (g_copy) {
            NoteSearchRequest& r = g_copy->criteria;
            // The date condition and the two search options share one 16-bit word.
            r.flags = static_cast<std::uint16_t>(kind | (Checked(dialog, 406) ? kSearchWholeWord : 0) |
                                                 (Checked(dialog, 407) ? kSearchMatchCase : 0));
            SetSearchDays(r, first, second);  // whole days: a note of any second of a bounding day is in
            r.bodyText = CutSearchText(ItemText(dialog, 309));
            r.subjectText = CutSearchText(ItemText(dialog, 310));
          }
          EndDialog(dialog, 1);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(4179); return 1;
      }
      return 0;
    default: return 0;
  }
}

constexpr int kNewTemplateButton = 461;

// The note on the page becomes a template of the folder, named after its subject (numbered when
// the name is taken); the template's name, or "" when it could not be written.
std::string NewTemplateFromPage(const std::string& folder) {
  NotesView& v = TheNotes();
  // Nothing is written without a page, or when the folder neither exists nor can be made.
  if (!v.page.body || !(sys::FolderExists(folder) || sys::CreateFolderTree(folder, 0700))) return {};
  std::string base = ProposedBodyFileName(EditorPlainText(v.page.subject));
  // The proposed name has an extension, which is cut off because TemplatePath takes the bare
  // template name. If nothing is left, a standard name is used.
  base.resize(base.size() - sys::ExtensionPart(base).size());
  while (!base.empty() && base.front() == ' ') base.erase(0, 1);
  if (base.empty()) base = NotesString(kStrNewTemplateName);
  std::string name = base;
  // The first free name is looked for: "Shopping", then "Shopping 2", "Shopping 3" and so on.
  for (int n = 2; sys::FileExists(TemplatePath(folder, name)) && n < 1000; ++n) name = base + " " + std::to_string(n);
  const std::string body = StreamOutNote(v.page.body);
  if (body.empty() || !WriteExportFile(TemplatePath(folder, name), body)) {
    ShowNotesMessage(kMsgWriteFailed, TemplatePath(folder, name), MB_ICONERROR | MB_OK);
    return {};
  }
  return name;
}

// Lets the person pick a template or make one from the note on the page, and returns the chosen
// path through g_template. The folder comes from the hook or else from the notes' data folder, and
// is worked out anew at each use.
INT_PTR CALLBACK NoteTemplateDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  auto folder = [] {
    return TemplateFolder(TheNotesToolHooks().dataFolder ? TheNotesToolHooks().dataFolder() : NotesDataFolder());
  };
  switch (msg) {
    case WM_INITDIALOG: {
      // The folder exists from now on, so that templates can be saved into it from any file box.
      if (!sys::FolderExists(folder())) sys::CreateFolderTree(folder(), 0700);
      EnableWindow(GetDlgItem(dialog, kNewTemplateButton), TheNotes().page.body != nullptr);
      g_template = reinterpret_cast<std::string*>(lp);
      const std::string last = sys::FileNamePart(SettingText(kStrTemplateLastPath));
      // The list shows names without extensions, so the last path is reduced to the same form for
      // comparing. When it is not found, row 0 is preselected.
      const std::string lastName = last.substr(0, last.size() - sys::ExtensionPart(last).size());
      LRESULT chosen = 0;
      for (const std::string& name : ListTemplates(folder())) {
        const LRESULT row = SendDlgItemMessageA(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (!lastName.empty() && name == lastName) chosen = row;
      }
      SendDlgItemMessageA(dialog, 12, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
      CheckDlgButton(dialog, 460, BST_CHECKED);
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 12:
          // A double click on a template goes on into the OK case; other notifications of the list
          // end here.
          if (HIWORD(wp) != LBN_DBLCLK) return 1;
          [[fallthrough]];
        case IDOK: {
          const LRESULT sel = SendDlgItemMessageA(dialog, 12, LB_GETCURSEL, 0, 0);
          // With no template in the list there is no selection, and OK leaves the box open.
          if (sel == LB_ERR) return 1;
          if (g_template) *g_template = TemplatePath(folder(), hv::ListBoxText(GetDlgItem(dialog, 12), sel));
          // "0" lets NewNoteFromTemplate use the last template without showing this box when it is
          // called with `reuse`. It is stored on OK, so Cancel leaves the setting as it was.
          WriteSettingText(kStrTemplateAsk, Checked(dialog, 460) ? "1" : "0");
          EndDialog(dialog, 1);
          return 1;
        }
        case kNewTemplateButton: {
          // The new template is added and selected, but the box stays open; OK is still needed to
          // make a note from it. An empty name means that it could not be written.
          const std::string name = NewTemplateFromPage(folder());
          if (name.empty()) return 1;
          const LRESULT row = SendDlgItemMessageA(dialog, 12, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
          SendDlgItemMessageA(dialog, 12, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333: Help(919); return 1;
      }
      return 0;
    case WM_HELP: Help(919); return 1;
    default: return 0;
  }
}

}  // namespace notes
