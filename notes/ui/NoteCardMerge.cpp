/*
 * Merges card fields into the note page, card by card. MergeCardsIntoNote streams the page out as
 * a template, asks for the choices and merges the first card; later cards start from that template
 * again. While all placeholders fill, RunMergeTick takes one card per timer tick; a card left with
 * open ones hands the run to the Fill Field box, which moves on by posting commands to itself.
 * Both paths share the state behind Run() and end in FinishMerge. Printing and logging use the
 * merged page, so they come before the template returns.
 */
#include "notes/ui/NoteCardMerge.h"
#include "platform/win/ListBoxText.h"

#include "notes/MergeFields.h"
#include "notes/NotesToolStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesTools.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace notes {

namespace {

// Bits of MergeRun::options. Keep, print and the current card give 2 + 1 + 8 = 11.
enum : int { kOptPrint = 1, kOptKeep = 2, kOptAll = 4, kOptCurrent = 8, kOptMarked = 16, kOptSelected = 32, kOptLog = 64 };
// FindNextOpen posts these to the Fill Field box as WM_COMMAND ids, so they must differ from the
// control ids handled in the same switch.
enum : UINT { kGoOnWithBody = 4120, kGoOnWithNextCard = 4128 };

// State of the one merge that can run at a time. It outlives MergeCardsIntoNote, because the Fill
// Field box is modeless and goes on after that call has returned.
struct MergeRun {
  bool active = false;
  int options = 0;
  int folderRow = 0;
  int counter = -1;
  int card = -1;
  // Plain text of the template's subject, at most 255 characters. When it is empty, merged notes
  // take the card's index line as subject.
  QString subjectTemplate;
  std::string subjectStream, bodyStream;  // the template page, kept in memory for the run
  MergeCardAccess cards;
  FillAnswerList answers;
  HWND fill = nullptr, insert = nullptr;
  // The editor whose placeholders the Fill Field box is going through, subject first and then
  // body.
  HWND working = nullptr;
  // The progress box sets `stop` to end the run; `busy` keeps a timer tick from starting a card
  // while another is still being merged.
  bool stop = false, busy = false;
  NotePrintChoice print;  // how each merged note prints (option 1)
};

MergeRun& Run() {
  static MergeRun run;
  return run;
}

// Kept apart from MergeRun, so values typed in one run are still offered in the next, though the
// run's own answers start empty.
FillValueHistory& History() {
  static FillValueHistory history;
  return history;
}

// Loaded at the first call and kept for the life of the process; the dialog templates come from
// it.
HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

// Climbs to the outermost window. A modal box disables just its owner, so owning it by the inner
// book window would leave the frame around it usable.
HWND Owner() {
  HWND owner = TheNotes().bookWindow;
  while (owner && GetParent(owner)) owner = GetParent(owner);
  return owner;
}

// A message hook, when set, answers in place of the message box. Anything but Yes counts as no.
// StoreAnswer hands this function to the answer list as its way to ask.
bool Ask(unsigned question) {
  NotesView& v = TheNotes();
  const std::string text = NotesString(question);
  if (v.ask.message) return v.ask.message(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
  return MessageBoxA(Owner(), text.c_str(), NotesString(RID_STRING(2285)).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Uses each start as it stands, with no shift for earlier replacements, so the list must give
// positions that hold when their turn comes. Putting "Al" for a six-character placeholder at 10
// moves all later text 4 to the left.
void ApplyEdits(HWND editor, const std::vector<TextEdit>& edits) {
  for (const TextEdit& e : edits) {
    CHARRANGE r{e.start, e.start + e.length};
    SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    const std::string text = Utf8(e.replacement);
    // FALSE keeps the replacement out of the editor's undo list.
    SendMessageA(editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

// Adds today's date and the time to the card's values, in the locale's short format. Both are read
// anew for each card, so a long run can show different times.
MergeValues ValuesOf(int card) {
  MergeRun& run = Run();
  MergeValues values = run.cards.values ? run.cards.values(card) : MergeValues{};
  values.specials.emplace_back(QString::fromUtf8(NotesString(kStrMergeToday)),
                               QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  values.specials.emplace_back(QString::fromUtf8(NotesString(kStrMergeNow)),
                               QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
  return values;
}

int MergeEditor(HWND editor, int limit, const MergeValues& values) {
  // Indexes into this text become selection positions in ApplyEdits, so one QChar has to stand for
  // one editor position.
  QString text = EditorFindText(editor);
  std::vector<TextEdit> edits;
  const int r = MergeFieldText(text, limit, values, &edits);
  ApplyEdits(editor, edits);
  return r;
}

// Puts both editors back to the streams taken at the start. Whatever the last card left in them is
// lost, so it must be committed, printed and logged before.
void RestoreTemplate() {
  NotesView& v = TheNotes();
  StreamInNote(v.page.subject, Run().subjectStream);
  StreamInNote(v.page.body, Run().bodyStream);
}

// The first bit found wins; kOptAll needs no test because it is what remains.
MergeCards CardChoice(int options) {
  if (options & kOptCurrent) return MergeCards::Current;
  if (options & kOptMarked) return MergeCards::Marked;
  if (options & kOptSelected) return MergeCards::Selected;
  return MergeCards::All;
}

// Steps the run to its next card and remembers it in run.card, which merging and logging read
// later. A negative result means that no card is left.
int NextCard(bool first) {
  MergeRun& run = Run();
  run.card = NextMergeCard(CardChoice(run.options), run.cards.source, run.counter, first);
  return run.card;
}

void SetSubjectToIndexLine() {
  MergeRun& run = Run();
  if (run.card < 0 || run.card >= run.cards.source.cardCount || !run.cards.indexLine) return;
  HWND subject = TheNotes().page.subject;
  SetWindowTextA(subject, run.cards.indexLine(run.card).c_str());
  // Marks the subject changed by hand, since text set by code does not count as typing.
  SendMessageA(subject, EM_SETMODIFY, TRUE, 0);
}

// Takes the subject from the editor, not from the stored note, so it has to run while the merged
// page is still shown.
void LogInCardNote(int card) {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  if (card < 0 || !run.cards.logInNote) return;
  const NotesBook& b = v.book;
  const QString folder = b.set.folders.empty() ? QString()
                                                : QString::fromUtf8(b.set.folders[static_cast<std::size_t>(b.currentFolder)].name);
  const QString entry = MergeLogEntry(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), folder,
                                      QString::fromUtf8(EditorPlainText(v.page.subject)));
  run.cards.logInNote(card, Utf8(entry));
}

// Ends the run once: `active` is cleared first, so a second call returns at once. A run that kept
// nothing worked on the user's own page, so the template goes back there and is stored; with kept
// notes the last merged page stays.
void FinishMerge() {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  if (!run.active) return;
  run.active = false;
  if (!(run.options & kOptKeep)) {
    RestoreTemplate();
    SendMessageA(v.page.subject, EM_SETMODIFY, TRUE, 0);
    SendMessageA(v.page.body, EM_SETMODIFY, TRUE, 0);
    CommitCurrentPage();
  }
  RepaintNoteList();
}

void CloseFill() {
  MergeRun& run = Run();
  if (run.fill) {
    // The handle is cleared before the window goes, so code reached during DestroyWindow already
    // finds no open box.
    HWND fill = run.fill;
    run.fill = nullptr;
    DestroyWindow(fill);
  }
}

int FindNextOpen(HWND editor, int start);

// 1: the Fill Field box carries the card; -1: every placeholder of the card is filled.
int MergeCurrentCard() {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  const QString body = EditorFindText(v.page.body);
  // Without placeholders in either part there is nothing to merge, and the card counts as done.
  if (!HoldsPlaceholder(body) && !HoldsPlaceholder(run.subjectTemplate)) return -1;
  const MergeValues values = ValuesOf(run.card);
  MergeEditor(v.page.subject, 256, values);
  // The limit grows with the note: a body of 300 characters gets 1324.
  MergeEditor(v.page.body, static_cast<int>(body.size()) + 1024, values);
  if (run.subjectTemplate.isEmpty()) SetSubjectToIndexLine();
  // Read again after the merge, since placeholders that no card field fills are still in the text.
  const bool subjectDone = !HoldsPlaceholder(EditorFindText(v.page.subject));
  const bool bodyDone = !HoldsPlaceholder(EditorFindText(v.page.body));
  if (subjectDone && bodyDone) {
    CommitCurrentPage();
    return -1;
  }
  run.working = subjectDone ? v.page.body : v.page.subject;
  // Creating the box runs FindNextOpen from its WM_INITDIALOG, so `working` must be set before. A
  // box already open from an earlier card gets the call directly.
  if (!run.fill) {
    run.fill = CreateDialogParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4505)), Owner(), FillFieldDlgProc, 0);
    if (run.fill) ShowWindow(run.fill, SW_SHOW);
  } else {
    FindNextOpen(run.working, 0);
  }
  return 1;
}

// A merged page that is to be printed goes to the printer as it stands, once it is stored.
void PrintMergedPage() {
  MergeRun& run = Run();
  // Printing needs a stored page: when the commit fails, this note is left out of the printing.
  if (!(run.options & kOptPrint) || !CommitCurrentPage()) return;
  if (TheNotesToolHooks().printNotes) TheNotesToolHooks().printNotes(run.print);
}

int MergeNextCard() {
  MergeRun& run = Run();
  // With kept notes the merged page is stored and a blank one opened for the next card. Otherwise
  // the same page is used again and the template overwrites the last card's text.
  if ((run.options & kOptKeep) && CommitCurrentPage()) NewNotePage();
  RestoreTemplate();
  return MergeCurrentCard();
}

// Goes on through the cards whose placeholders all fill; false when the run has ended.
bool ContinueWithCards() {
  // Used after the Fill Field box has finished a card. It loops within one message, without the
  // progress box, until a card needs the box again or the cards run out.
  MergeRun& run = Run();
  for (;;) {
    if (NextCard(false) < 0) {
      CloseFill();
      FinishMerge();
      return false;
    }
    if (MergeNextCard() != -1) return true;  // the Fill Field box carries this card
    PrintMergedPage();
    if (run.options & kOptLog) LogInCardNote(run.card);
  }
}

// Finds the next placeholder at or after `start` that the stored answers leave open, shows it in
// the box and selects it in the editor. Returns its position, or -1 when this editor has none
// left.
int FindNextOpen(HWND editor, int start) {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  run.working = editor;
  QString text = EditorFindText(editor);
  std::vector<TextEdit> edits;
  std::optional<Placeholder> open = FindNextOpenPlaceholder(text, start, run.answers, &edits);
  // Edits made from stored answers go in before the selection is set, as they move the text behind
  // them.
  ApplyEdits(editor, edits);
  if (!open) {
    if (editor == v.page.subject) {
      // Posted, not called: this may run inside the box's WM_INITDIALOG or a button click, and
      // going on to the next card can destroy the box. The current message ends first.
      PostMessageA(run.fill, WM_COMMAND, kGoOnWithBody, 0);
      return -1;
    }
    // PrintMergedPage commits only when printing is on, so the filled page is stored here in any
    // case.
    CommitCurrentPage();
    PrintMergedPage();
    if (run.options & kOptLog) LogInCardNote(run.card);
    PostMessageA(run.fill, WM_COMMAND, kGoOnWithNextCard, 0);
    return -1;
  }
  const std::string shown = Utf8(open->Text());
  SetDlgItemTextA(run.fill, 11, shown.c_str());
  // Also empties the edit field. With earlier values the first is preselected; without any the
  // field stays blank.
  SendDlgItemMessageA(run.fill, 319, CB_RESETCONTENT, 0, 0);
  for (const QString& value : History().ValuesOf(open->Text()))
    SendDlgItemMessageA(run.fill, 319, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8(value).c_str()));
  SendDlgItemMessageA(run.fill, 319, CB_SETCURSEL, 0, 0);
  SetFocus(GetDlgItem(run.fill, 319));
  CHARRANGE r{open->start, open->end};
  SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  return open->start;
}

// The placeholder the box shows, selected in the editor (found again when the selection moved).
bool SelectShownPlaceholder(HWND dialog) {
  HWND editor = Run().working;
  char shown[600] = {};
  GetDlgItemTextA(dialog, 11, shown, sizeof shown);
  const QString placeholder = QString::fromUtf8(shown);
  CHARRANGE r{};
  SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  const QString text = EditorFindText(editor);
  // Case does not matter here. With a selection from 10 to 16, the six characters from 10 are
  // compared with the text shown in the box.
  if (text.mid(r.cpMin, r.cpMax - r.cpMin).compare(placeholder, Qt::CaseInsensitive) == 0) return true;
  // Searches the first 10240 characters; a placeholder beyond them is not found again, and nothing
  // is filled.
  const qsizetype at = text.left(10240).indexOf(placeholder, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  CHARRANGE found{static_cast<LONG>(at), static_cast<LONG>(at + placeholder.size())};
  SendMessageA(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&found));
  return true;
}

std::string ComboText(HWND dialog) {
  char value[514] = {};
  GetDlgItemTextA(dialog, 319, value, sizeof value);
  return value;
}

// Replaces the placeholder and records the value for later suggestions. When the placeholder is
// gone from the text, neither happens.
void FillShownPlaceholder(HWND dialog) {
  if (!SelectShownPlaceholder(dialog)) return;
  const std::string value = ComboText(dialog);
  SendMessageA(Run().working, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(value.c_str()));
  char shown[600] = {};
  GetDlgItemTextA(dialog, 11, shown, sizeof shown);
  History().Record(QString::fromUtf8(shown), QString::fromUtf8(value));
}

// Where the next search begins. After "Al" replaces a placeholder at 10 the caret stands at 12, so
// the value itself is not searched; after a skip the selection still ends behind the placeholder,
// which stays in the text.
int SelectionEnd(HWND editor) {
  CHARRANGE r{};
  SendMessageA(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  return r.cpMax;
}

void StoreAnswer(HWND dialog, int mode) {
  char shown[600] = {};
  GetDlgItemTextA(dialog, 11, shown, sizeof shown);
  Run().answers.Store(QString::fromUtf8(shown), QString::fromUtf8(ComboText(dialog)), mode, Ask);
}

// Deleted folders get no row, so a combo row is not a folder index. If folder 1 of 0, 1, 2 is
// deleted, folder 2 is row 1; MergeCardsIntoNote turns the row back with FolderRowToIndex.
void FillFolderCombo(HWND dialog) {
  const NotesBook& b = TheNotes().book;
  int row = 0, selected = 0;
  for (std::size_t i = 0; i < b.set.folders.size(); ++i) {
    if (b.set.folders[i].flags & kFolderDeleted) continue;
    SendDlgItemMessageA(dialog, 13, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(b.set.folders[i].name.c_str()));
    if (static_cast<int>(i) == b.currentFolder) selected = row;
    ++row;
  }
  SendDlgItemMessageA(dialog, 13, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Drives the timed run with one card per tick. The pause of 50 ms between ticks lets a click on
// Cancel come through.
INT_PTR CALLBACK MergeProgressDlgProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(dialog);
      Run().stop = false;
      SetTimer(dialog, 300, 50, nullptr);
      return 1;
    case WM_TIMER:
      if (!RunMergeTick()) {
        KillTimer(dialog, 300);
        EndDialog(dialog, 1);
      }
      return 1;
    case WM_COMMAND:
    case WM_CLOSE:
      // Only ends the box; MergeCardsIntoNote finishes the run once the modal call returns.
      Run().stop = true;
      KillTimer(dialog, 300);
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

HWND FillFieldDialog() { return Run().fill; }
HWND InsertFieldDialog() { return Run().insert; }

// Called by the progress box's timer. False ends that box, either because the run is over or
// because the Fill Field box has taken it on.
bool RunMergeTick() {
  MergeRun& run = Run();
  if (!run.active) return false;
  // A tick can arrive while a card is still in work, when something below runs its own message
  // loop; it must not step to another card.
  if (run.busy) return true;
  if (!run.stop && NextCard(false) >= 0) {
    run.busy = true;
    const int r = MergeNextCard();
    if (r == -1) PrintMergedPage();
    if (r == -1 && (run.options & kOptLog)) LogInCardNote(run.card);
    run.busy = false;
    if (r != -1) return false;  // the Fill Field box carries the run from here
    // A stop that came in while this card was being merged falls through to FinishMerge.
    if (!run.stop) return true;
  }
  FinishMerge();
  return false;
}

// Returns 0 when the merge cannot begin: a read-only book, an open Fill Field box, a failed commit
// or no cards. Otherwise 1, also after Cancel or while the Fill Field box still carries the run.
int MergeCardsIntoNote(LPARAM init) {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  // The page is committed first, because the run is going to write over these editors.
  if (v.book.set.readOnly || run.fill || !CommitCurrentPage()) return 0;
  std::optional<MergeCardAccess> cards = TheNotesToolHooks().cards ? TheNotesToolHooks().cards() : std::nullopt;
  if (!cards) return 0;
  run = MergeRun{};
  run.cards = std::move(*cards);
  run.subjectStream = StreamOutNote(v.page.subject);
  run.bodyStream = StreamOutNote(v.page.body);
  run.subjectTemplate = EditorFindText(v.page.subject).left(255);
  const QString body = EditorFindText(v.page.body);

  if (!HoldsPlaceholder(body) && !HoldsPlaceholder(run.subjectTemplate)) {
    // No placeholder: a new page with the current card's index line and first lines.
    const int card = run.cards.source.currentCard;
    if (card < 0) return 1;
    NewNotePage();
    SetWindowTextA(v.page.subject, run.cards.indexLine ? run.cards.indexLine(card).c_str() : "");
    std::string text = run.cards.text ? run.cards.text(card) : std::string();
    // Keeps as many lines as the card has fields, at most 10. With 3 fields "a\nb\nc\nd" is cut
    // after the third line break, to "a\nb\nc\n"; a text with fewer breaks stays whole.
    const int lines = std::min<int>(static_cast<int>(run.cards.fieldNames.size()), 10);
    std::size_t at = 0;
    for (int n = 0; n < lines && at != std::string::npos; ++n) {
      at = text.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos) text.resize(at);
    SetWindowTextA(v.page.body, text.c_str());
    SendMessageA(v.page.subject, EM_SETMODIFY, TRUE, 0);
    SendMessageA(v.page.body, EM_SETMODIFY, TRUE, 0);
    CommitCurrentPage();
    LogInCardNote(card);
    RepaintNoteList();
    return 1;
  }

  INT_PTR chosen = 0;
  if (TheNotesToolHooks().dialog) chosen = TheNotesToolHooks().dialog(4514, init);
  else chosen = DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4514)), Owner(), CardMergeNoteDlgProc, init);
  // 0 is Cancel and -1 a box that could not be opened.
  if (chosen <= 0) return 1;
  // The low word carries the option bits and the bits above it the folder row: 0x2000B is row 2
  // with keep, print and current card.
  run.options = static_cast<int>(chosen & 0xFFFF);
  run.folderRow = static_cast<int>((chosen >> 16) & 0x7FFF);
  run.print = NotePrintChoice{};
  run.active = true;
  // Only kept notes go to the chosen folder: a merge that keeps nothing stays on its page.
  if (run.options & kOptKeep) {
    const int folder = FolderRowToIndex(v.book.set.folders, run.folderRow);
    if (folder >= 0 && folder != v.book.currentFolder) SwitchNoteFolder(folder, true);
    ForgetNoteSearch();
    NewNotePage();
  }
  // NewNotePage may just have opened another page, so the template is put there before the first
  // merge.
  RestoreTemplate();
  if (NextCard(true) < 0) {
    FinishMerge();
    return 1;
  }
  // Cancelling how the notes print drops the printing; a run that keeps nothing ends there.
  if ((run.options & kOptPrint) && !RunPrintNoteMergeDialog(run.print)) {
    run.options &= ~kOptPrint;
    if (!(run.options & kOptKeep)) {
      FinishMerge();
      return 1;
    }
  }
  // The first card is merged before the progress box opens, so a note with open placeholders goes
  // straight to the Fill Field box.
  if (MergeCurrentCard() != -1) return 1;  // the Fill Field box carries the run
  PrintMergedPage();
  if (run.options & kOptLog) LogInCardNote(run.card);
  if (TheNotesToolHooks().dialog) TheNotesToolHooks().dialog(4525, 0);
  else DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4525)), Owner(), MergeProgressDlgProc, 0);
  // Reached with an active run after Cancel in the progress box. When the Fill Field box is open
  // the run belongs to it and must not be ended here.
  if (run.active && !run.fill) FinishMerge();
  return 1;
}

int ShowInsertFieldDialog() {
  MergeRun& run = Run();
  // One box at a time; a second call leaves the open one as it is.
  if (TheNotes().book.set.readOnly || run.insert) return 1;
  run.insert = CreateDialogParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4506)), Owner(), InsertFieldDlgProc, 0);
  if (run.insert) ShowWindow(run.insert, SW_SHOW);
  return 1;
}

int DropCardsOnNotePage(POINT screen, bool selection) {
  NotesView& v = TheNotes();
  if (!v.pageWindow || !IsWindowVisible(v.pageWindow)) return 0;
  RECT page{};
  GetWindowRect(v.pageWindow, &page);
  if (!PtInRect(&page, screen)) return 0;
  // The low word 1 preselects printing; the high word is 3 for the selected cards and 1 for the
  // current one.
  MergeCardsIntoNote(selection ? 0x30001 : 0x10001);
  return 1;
}

int CloseMergeTools() {
  MergeRun& run = Run();
  if (run.insert) DestroyWindow(run.insert);
  run.insert = nullptr;
  // Destroying the box alone would leave the run active and the template not put back.
  if (run.fill) {
    CloseFill();
    FinishMerge();
  }
  return 1;
}

INT_PTR CALLBACK CardMergeNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  // The folder matters only for kept notes, and OK needs at least one of keeping and printing.
  auto update = [dialog] {
    const bool keep = IsDlgButtonChecked(dialog, 400) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, 13), keep);
    EnableWindow(GetDlgItem(dialog, 403), keep);
    EnableWindow(GetDlgItem(dialog, IDOK), keep || IsDlgButtonChecked(dialog, 401) == BST_CHECKED);
  };
  switch (msg) {
    case WM_INITDIALOG: {
      FillFolderCombo(dialog);
      CheckDlgButton(dialog, 401, LOWORD(lp) ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, 400, BST_CHECKED);
      // The high word of `init` picks the button: 1 is 450, 2 is 451, 3 is 452 and 4 is 472.
      // Anything else gives 450.
      const int radios[] = {450, 450, 451, 452, 472};
      const int which = HIWORD(lp) >= 1 && HIWORD(lp) <= 4 ? radios[HIWORD(lp)] : 450;
      for (int id : {450, 451, 452, 472}) CheckDlgButton(dialog, id, id == which ? BST_CHECKED : BST_UNCHECKED);
      std::optional<MergeCardAccess> cards = TheNotesToolHooks().cards ? TheNotesToolHooks().cards() : std::nullopt;
      bool anyMarked = false;
      if (cards && cards->source.isMarked)
        for (int c = 0; c < cards->source.cardCount && !anyMarked; ++c) anyMarked = cards->source.isMarked(c);
      EnableWindow(GetDlgItem(dialog, 451), anyMarked);
      update();
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 400: case 401:
          // The check is flipped in code, so these boxes must not have an automatic style that
          // toggles them a second time.
          CheckDlgButton(dialog, LOWORD(wp), IsDlgButtonChecked(dialog, LOWORD(wp)) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
          update();
          return 1;
        case 450: case 451: case 452: case 472:
          for (int id : {450, 451, 452, 472}) CheckDlgButton(dialog, id, id == LOWORD(wp) ? BST_CHECKED : BST_UNCHECKED);
          return 1;
        case IDOK: {
          const LRESULT folder = SendDlgItemMessageA(dialog, 13, CB_GETCURSEL, 0, 0);
          if (folder == CB_ERR) return 1;
          int options = 0;
          if (IsDlgButtonChecked(dialog, 400) == BST_CHECKED) options |= kOptKeep;
          if (IsDlgButtonChecked(dialog, 401) == BST_CHECKED) options |= kOptPrint;
          if (IsDlgButtonChecked(dialog, 404) == BST_CHECKED) options |= kOptLog;
          // One card bit is set in any case, so the result is never 0 even for folder row 0, and
          // OK stays distinct from Cancel.
          options |= IsDlgButtonChecked(dialog, 450) == BST_CHECKED   ? kOptCurrent
                     : IsDlgButtonChecked(dialog, 451) == BST_CHECKED ? kOptMarked
                     : IsDlgButtonChecked(dialog, 452) == BST_CHECKED ? kOptSelected
                                                                      : kOptAll;
          EndDialog(dialog, static_cast<INT_PTR>(folder) << 16 | options);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333:
          if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(4115);
          return 1;
      }
      return 0;
    default:
      return 0;
  }
}

INT_PTR CALLBACK FillFieldDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_INITDIALOG:
      // CreateDialogParamA has not returned yet, and FindNextOpen already needs the handle.
      run.fill = dialog;
      FindNextOpen(run.working ? run.working : v.page.subject, 0);
      // Returning 0 keeps the focus that FindNextOpen gave to the value field.
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 320:
          FillShownPlaceholder(dialog);
          FindNextOpen(run.working, SelectionEnd(run.working));
          return 1;
        case 321:
          FindNextOpen(run.working, SelectionEnd(run.working));
          return 1;
        case 322:
          FillShownPlaceholder(dialog);
          StoreAnswer(dialog, 1);
          FindNextOpen(run.working, SelectionEnd(run.working));
          return 1;
        case 323:
          StoreAnswer(dialog, 2);
          FindNextOpen(run.working, SelectionEnd(run.working));
          return 1;
        case kGoOnWithBody:
          FindNextOpen(v.page.body, 0);
          return 1;
        case kGoOnWithNextCard:
          ContinueWithCards();
          return 1;
        // Cancel ends the whole run, not just this card.
        case IDCANCEL:
          CloseFill();
          FinishMerge();
          return 1;
        case 3333:
          if (v.ask.showHelp) v.ask.showHelp(4115);
          return 1;
      }
      return 0;
    case WM_CLOSE:
      CloseFill();
      FinishMerge();
      return 1;
    default:
      return 0;
  }
}

INT_PTR CALLBACK InsertFieldDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  MergeRun& run = Run();
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_INITDIALOG: {
      run.insert = dialog;
      std::optional<MergeCardAccess> cards = TheNotesToolHooks().cards ? TheNotesToolHooks().cards() : std::nullopt;
      if (cards)
        for (const std::string& name : cards->fieldNames)
          SendDlgItemMessageA(dialog, 324, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 324:
          if (HIWORD(wp) != LBN_DBLCLK) return 1;
          [[fallthrough]];
        case IDOK: {
          const LRESULT sel = SendDlgItemMessageA(dialog, 324, LB_GETCURSEL, 0, 0);
          if (sel == LB_ERR) return 1;
          // A field named City goes in as {City}.
          const std::string placeholder = "{" + hv::ListBoxText(GetDlgItem(dialog, 324), sel) + "}";
          // The body is the target unless the subject had the focus last.
          HWND target = v.lastFocusedEditor == v.page.subject ? v.page.subject : v.page.body;
          // TRUE lets the user undo the insertion, unlike the replacements of a merge.
          SendMessageA(target, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(placeholder.c_str()));
          SendMessageA(target, EM_SETMODIFY, TRUE, 0);
          return 1;
        }
        case IDCANCEL:
          run.insert = nullptr;
          DestroyWindow(dialog);
          return 1;
        case 3333:
          if (v.ask.showHelp) v.ask.showHelp(4114);
          return 1;
      }
      return 0;
    case WM_CLOSE:
      run.insert = nullptr;
      DestroyWindow(dialog);
      return 1;
    default:
      return 0;
  }
}

}  // namespace notes
