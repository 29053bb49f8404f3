/*
 * Gives the notes tools their access to the card file, the printing code and the desktop.
 * InstallNotesTools stores the functions here as hooks, and they read the open card file or build
 * a print request only when a tool calls them. Card fields take one path: a field name becomes a
 * line number, and that line is cut out of the card's text, limited in length and trimmed.
 */
#include "frame/NotesToolsHost.h"

#include "cardfile/CardIndex.h"
#include "cardfile/CardNoteEntries.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardListSelection.h"
#include "frame/DataFolder.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameState.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/Preview.h"
#include "print/notes/NotePrinting.h"
#include "notes/NoteMail.h"
#include "notes/NotesToolStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NoteFontsDialog.h"
#include "notes/ui/NotesTools.h"
#include "platform/sys/CodePage.h"

#include <algorithm>

namespace frame {

namespace {

// Strips only spaces and tabs, and only at the ends; line breaks and inner blanks stay.
std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::string FieldNamesOfOpenCardfile() {
  std::string names;
  card::ReadFieldNames(card::OpenCardfile(), names);
  return names;
}

// Gives an empty string both for a card number out of range and for a record that cannot be read,
// so callers see a card with blank fields rather than an error.
std::string CardText(int card) {
  const card::OpenCardfileState& st = card::OpenCardfile();
  if (card < 0 || card >= st.CardCount()) return {};
  card::CardBody body;
  if (card::ReadCardRecord(st, card == st.currentCard ? st.currentEntry : st.index[static_cast<std::size_t>(card)], body) <= 0)
    return {};
  return body.text;
}

// The list is empty when there are no cards or no field matches the e-mail name. Cards with a
// blank address are left out, so it can be shorter than the selection.
std::vector<std::string> CardRecipients() {
  const card::OpenCardfileState& st = card::OpenCardfile();
  if (!st.hasCards) return {};
  const int line = EmailFieldLine(FieldNamesOfOpenCardfile(), st.fieldCount, notes::NotesString(notes::kStrEmailFieldName));
  if (line < 0) return {};
  std::vector<int> selected = card::CardSelection().Rows();
  std::sort(selected.begin(), selected.end());
  std::vector<std::string> to;
  const std::string format = notes::NotesString(notes::kStrRecipientFormat);
  for (int card : notes::CardsToMail(selected, st.currentCard)) {
    const std::string address = Trim(card::GetTextLine(CardText(card), line).substr(0, 260));
    if (address.empty()) continue;
    std::string name = format;
    const std::size_t at = name.find("%1");
    // The address takes the place of the first %1 only; a format without %1 is dropped and the
    // bare address is used.
    to.push_back(at == std::string::npos ? address : name.replace(at, 2, address));
  }
  return to;
}

notes::MergeValues CurrentCardValues() {
  notes::MergeValues values;
  const card::OpenCardfileState& st = card::OpenCardfile();
  if (!st.hasCards) return values;
  const std::string names = FieldNamesOfOpenCardfile();
  const std::string text = CardText(st.currentCard);
  const int fields = st.fieldCount;
  // Names and text are captured by value, so the lookup keeps answering from this snapshot after
  // the card changes. An unknown field gives nullopt and a known but blank one an empty string,
  // which lets the caller tell them apart.
  values.field = [names, text, fields](const QString& name) -> std::optional<QString> {
    const QByteArray utf8 = name.toUtf8();
    const int n = card::FindFieldIndex(names, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), fields);
    if (n < 0) return std::nullopt;
    return QString::fromUtf8(Trim(card::GetTextLine(text, n).substr(0, 514)));
  };
  return values;
}

// Mixes a snapshot with live access. The card count, current card, selection and field names are
// fixed at the time of the call, while marks, index lines, card texts and note entries go to the
// open card file each time. The mark and index-line functions therefore check the card number
// against the count of that moment.
std::optional<notes::MergeCardAccess> MergeCards() {
  const card::OpenCardfileState& st = card::OpenCardfile();
  if (!st.hasCards) return std::nullopt;
  notes::MergeCardAccess a;
  a.source.cardCount = st.CardCount();
  a.source.currentCard = st.currentCard;
  a.source.isMarked = [](int c) {
    const card::OpenCardfileState& s = card::OpenCardfile();
    return c >= 0 && c < s.CardCount() && card::IsCardMarked(&s.index[static_cast<std::size_t>(c)]) != 0;
  };
  a.source.selection = card::CardSelection().Rows();
  std::sort(a.source.selection.begin(), a.source.selection.end());
  const std::string names = FieldNamesOfOpenCardfile();
  for (int n = 0; n < st.fieldCount; ++n) {
    std::string name(card::GetTextLine(names, n));
    // A field-name line is cut at its first colon, so "Phone: " ends up as "Phone".
    if (auto colon = name.find(':'); colon != std::string::npos) name.resize(colon);
    a.fieldNames.push_back(Trim(name));
  }
  const int fields = st.fieldCount;
  a.values = [names, fields](int c) {
    notes::MergeValues values;
    const std::string text = CardText(c);
    values.field = [names, text, fields](const QString& name) -> std::optional<QString> {
      const QByteArray utf8 = name.toUtf8();
      const int n = card::FindFieldIndex(names, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), fields);
      if (n < 0) return std::nullopt;
      return QString::fromUtf8(Trim(card::GetTextLine(text, n).substr(0, 514)));
    };
    return values;
  };
  a.indexLine = [](int c) {
    const card::OpenCardfileState& s = card::OpenCardfile();
    return c >= 0 && c < s.CardCount() ? std::string(card::IndexLineOf(s.index[static_cast<std::size_t>(c)])) : std::string();
  };
  a.text = CardText;
  a.logInNote = [](int c, const std::string& entry) { return card::MergeIntoCardNote(card::OpenCardfile(), entry, c, 0) == 1; };
  return a;
}

print::NotePrintRequest PrintRequestOf(const notes::NotePrintChoice& c) {
  print::NotePrintRequest r = print::CurrentNoteRequest();  // the stored margins
  r.folders = c.folders;
  r.copies = c.copies;
  r.header = c.header;
  r.scope = c.scope;
  r.newPagePerNote = c.newPagePerNote;
  r.pageNumbers = c.pageNumbers;
  // Margins given in the choice replace the stored ones. They are clamped because the request
  // holds 16 bits: 70000 becomes 65535 instead of wrapping to 4464, and -5 becomes 0.
  if (c.margins)
    for (std::size_t i = 0; i < 4; ++i) r.margins[i] = static_cast<std::uint16_t>(std::clamp((*c.margins)[i], 0, 65535));
  return r;
}

void PrintNotes(const notes::NotePrintChoice& c) {
  const print::NotePrintRequest r = PrintRequestOf(c);
  print::PrintNotePages(nullptr, nullptr, &r);
}

void PreviewNotes(HWND owner, const notes::NotePrintChoice& c) {
  print::NotePrintRequest r = PrintRequestOf(c);
  print::RegisterNotePreviewWriter();  // else the preview knows no writer for notes: empty sheets
  print::PrintJobState& job = print::JobState();
  job.jobKind = print::kNotesJob;
  // The shared job state points at a local variable here, so the pointer must be cleared once the
  // preview returns, or it would dangle.
  job.request = &r;
  job.pageShown = 1;
  job.twoPages = 0;
  job.pageCount = print::kUnknownPageCount;
  print::RunPrintPreview(owner ? owner : Frame().mainWindow);
  job.request = nullptr;
}

}  // namespace

// The exact field lookup goes first; failing that, the name may occur anywhere inside a line. With
// "Name\nWork E-mail\nPhone" and "e-mail", one line break precedes the match, so the result is 1.
// Position and line breaks are both taken from the folded text, so folding that changes lengths
// does not shift the count.
int EmailFieldLine(std::string_view fieldNames, int fieldCount, std::string_view name) {
  const int n = card::FindFieldIndex(fieldNames, name, fieldCount);
  if (n >= 0) return n;
  const std::string text = sys::FoldCaseUtf8(fieldNames);
  const std::size_t at = text.find(sys::FoldCaseUtf8(name));
  if (at == std::string::npos || name.empty()) return -1;
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

void InstallNotesTools() {
  notes::SetMailSender([](const std::string& url) { return OpenWithDesktop(url); });
  notes::SetMessengerStarter(
      [](const std::string& path, const std::vector<std::string>& arguments) { return StartProgram(path, arguments); });
  // The hooks object is shared, so these assignments replace whatever was set in these members
  // before.
  notes::NotesToolHooks& h = notes::TheNotesToolHooks();
  h.cardRecipients = CardRecipients;
  h.currentCardValues = CurrentCardValues;
  h.cards = MergeCards;
  h.printNotes = PrintNotes;
  h.previewNotes = PreviewNotes;
  h.selectedNoteRows = notes::SelectedNoteRows;
  // Printing keeps the current note in its own editors until the notebook says it changed.
  notes::SetCurrentNoteChangedNotice(print::ForgetCopiedNote);
}

int StartRegisteredProgram(const char* file) { return notes::StartMessengerCommand(file); }


int RunNewNoteFromTemplate(int reuse) { return notes::NoteBookWindow() ? notes::NewNoteFromTemplate(reuse) : 0; }

}  // namespace frame
