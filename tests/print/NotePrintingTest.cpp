/*
 * Prints notes through PrintNotePages and checks the PDF text, a rendered page and the preview
 * dialog. The note text passes through two shared print editors: some tests fill them directly,
 * while for scopes 1 to 4 the notes come from a notebook. A NotePrintRequest carries the options
 * in, and JobState carries the page count out. NoteScopes builds on the printing helpers of
 * NotePrinting and adds a notebook of three notes in two folders. That notebook, the search hits
 * and the list selection are global, so they are reset after each test.
 */
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include "PrintTestFixture.h"
#include "platform/maker/IntlSettings.h"
#include "print/PrintServices.h"
#include "notes/NotesFileName.h"
#include "notes/NotesSet.h"
#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NoteOutput.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotesView.h"
#include "print/notes/NotePrinting.h"
#include "print/Preview.h"

namespace {

class NotePrinting : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    print::ForgetCopiedNote();
  }
  // The note as the notebook leaves it in the print editors.
  void SetNote(const std::string& subject, const std::string& body) {
    SetWindowTextA(print::PrintSubjectEditor(), subject.c_str());
    SetWindowTextA(print::PrintBodyEditor(), body.c_str());
  }
  // Fails unless the output folder holds exactly one file, so a test that prints more than once
  // must remove the earlier PDF first.
  bool Load(QPdfDocument& doc) {
    if (Files().size() != 1) return false;
    return doc.load(out_.path() + "/" + Files().first()) == QPdfDocument::Error::None;
  }
};

// Paragraphs are numbered from 0, so the first and the last can be looked up to show that nothing
// was lost at either end.
std::string LongBody(int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; ++i) text += "Paragraph " + std::to_string(i) + " of the minutes, long enough to fill a line.\r\n";
  return text;
}

TEST_F(NotePrinting, ANoteLongerThanAPageNumbersEachPrintedPage) {
  SetNote("Minutes", LongBody(150));
  print::NotePrintRequest request;
  request.pageNumbers = true;
  request.header = false;
  print::PrintNotePages(nullptr, nullptr, &request);
  QPdfDocument doc;
  ASSERT_TRUE(Load(doc));
  ASSERT_GE(doc.pageCount(), 2);
  EXPECT_EQ(print::JobState().pageCount, doc.pageCount());
  for (int p = 0; p < doc.pageCount(); ++p) {
    const QString text = doc.getAllText(p).text().trimmed();
    // The page number has to be the last text on its page and counts from 1, while p counts from
    // 0.
    EXPECT_TRUE(text.endsWith(QString::number(p + 1))) << p << ": " << text.right(40).toStdString();
  }
  const QString all = doc.getAllText(0).text() + doc.getAllText(doc.pageCount() - 1).text();
  EXPECT_TRUE(all.contains("Paragraph 0 ")) << all.left(80).toStdString();
  EXPECT_TRUE(all.contains("Paragraph 149 "));
}

TEST_F(NotePrinting, MarginsLeavingLessThanAnInchAreNotAppliedAcross) {
  SetNote("Short", "Alpha beta gamma");
  struct Case {
    std::uint16_t left, right;
    double minX, maxX;  // where the text begins, points from the paper's edge
  };
  // Margins are hundredths of an inch. 400 and 450 use up the whole 8.5 inch width, so the left
  // one is dropped and text starts near the paper's edge; 100 is applied and puts it near 72 pt.
  for (const Case& c : {Case{400, 450, 0, 30}, Case{100, 100, 60, 80}}) {
    print::NotePrintRequest request;
    request.header = false;
    request.margins = {c.left, c.right, 100, 100};
    print::PrintNotePages(nullptr, nullptr, &request);
    QPdfDocument doc;
    ASSERT_TRUE(Load(doc));
    const QPdfSelection sel = doc.getAllText(0);
    ASSERT_TRUE(sel.text().contains("Alpha")) << sel.text().toStdString();
    const double x = sel.boundingRectangle().left();
    EXPECT_GE(x, c.minX) << c.left;
    EXPECT_LE(x, c.maxX) << c.left;
    // The document is closed before its file is removed, and the removal leaves a single file for
    // Load in the next round.
    doc.close();
    QDir(out_.path()).remove(Files().first());
  }
}

TEST_F(NotePrinting, TheHeaderPrintsTheSubjectAboveARuleAndTheBodyBelowIt) {
  SetNote("Budget review", "Numbers follow.");
  print::NotePrintRequest request;
  request.header = true;
  print::PrintNotePages(nullptr, nullptr, &request);
  QPdfDocument doc;
  ASSERT_TRUE(Load(doc));
  EXPECT_EQ(doc.pageCount(), 1);
  // 850 by 1100 pixels is 100 to the inch on Letter paper, so x = 425 is the middle of the page.
  const QImage page = doc.render(0, QSize(850, 1100)).convertToFormat(QImage::Format_ARGB32);
  hv::test::SavePng(page, "preview_notes.png");
  // Rows of ink in the left half, and the rule: a row inked across most of the text width.
  int ruleRow = -1, inkAbove = 0, inkBelow = 0;
  for (int y = 0; y < page.height(); ++y) {
    int left = 0, across = 0;
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      // Transparent pixels have to be skipped by their alpha: with colour values of zero they
      // would otherwise count as black ink.
      if (qAlpha(p) < 128 || qGray(p) >= 128) continue;
      ++across;
      if (x < 425) ++left;
    }
    // More than 500 dark pixels are over five inches of ink in one row, which separates the rule
    // from rows of text with their gaps. Further rows of a thick rule count as ink below, one
    // reason why more than 4 rows are asked for.
    if (ruleRow < 0 && across > 500) ruleRow = y;
    else if (left > 0) (ruleRow < 0 ? inkAbove : inkBelow)++;
  }
  ASSERT_GT(ruleRow, 0);
  EXPECT_GT(inkAbove, 4);  // the subject
  EXPECT_GT(inkBelow, 4);  // the body
}

// The preview draws the note on the screen in the printer's units: the text stands on the sheet
// where it stands on paper, an inch in and across most of the line, not shrunk to a speck.
TEST_F(NotePrinting, ThePreviewShowsTheNoteOnItsSheetAtThePapersScale) {
  SetNote("Minutes", LongBody(12));
  print::RegisterNotePreviewWriter();
  print::NotePrintRequest request;
  request.header = false;
  print::PrintJobState& job = print::JobState();
  job.jobKind = print::kNotesJob;
  // The job keeps a pointer to this local request, so it is cleared again once the preview has
  // closed.
  job.request = &request;
  job.pageShown = 1;
  job.twoPages = 0;
  // Starting from an unknown count makes the 1 checked later proof that the writer itself set it.
  job.pageCount = print::kUnknownPageCount;
  QImage shown;
  // The handler is installed before the preview starts, because that call does not return until
  // the dialog closes. It lets pending painting finish, grabs the page control and then cancels
  // the dialog.
  OnNextDialog([&shown](HWND dialog) {
    hv::test::PumpUntilIdle();
    shown = hv::test::GrabWindow(GetDlgItem(dialog, 105)).convertToFormat(QImage::Format_RGB32);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  print::RunPrintPreview(main_);
  job.request = nullptr;
  ASSERT_FALSE(shown.isNull());
  hv::test::SavePng(shown, "preview_notes_sheet.png");
  EXPECT_EQ(job.pageCount, 1) << "the writer ran and counted its page";
  // The sheet: the white area; the ink: dark pixels well inside it.
  QRect sheet;
  // The sheet is the bounding box of all pure white pixels in the grabbed control.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) == qRgb(255, 255, 255)) sheet |= QRect(x, y, 1, 1);
  ASSERT_GT(sheet.width(), 100);
  QRect ink;
  // Staying three pixels inside the sheet keeps its border from counting as ink.
  for (int y = sheet.top() + 3; y < sheet.bottom() - 3; ++y)
    for (int x = sheet.left() + 3; x < sheet.right() - 3; ++x)
      if (qGray(shown.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty()) << "an empty sheet";
  // An inch is about 12 % of a Letter sheet's width; asking for more than 5 % tolerates the coarse
  // preview scale but not text at the edge.
  EXPECT_GT(ink.left() - sheet.left(), sheet.width() / 20) << "the left margin";
  EXPECT_GT(ink.width(), sheet.width() * 3 / 10) << "lines reach across the sheet";
  EXPECT_GT(ink.height(), sheet.height() / 10) << "twelve paragraphs take room down the sheet";
}

// Scopes 1 to 4 read the notebook's notes one by one into the print editors: folders A (two notes,
// the second marked) and B (one note, unmarked).
class NoteScopes : public NotePrinting {
 protected:
  void SetUp() override {
    NotePrinting::SetUp();
    notes::SetNotesDataFolder(home_.path().toStdString() + "/notesdata");
    notes::NotesSet& set = notes::TheNotes().book.set;
    set = notes::NewNotesSet();
    set.name = home_.path().toStdString() + "/book.hnf";
    // Folder B starts as a copy of the first folder and differs in name and id. Its index is 1 but
    // its id is 7: requests name folders by index, entries by id.
    notes::NoteFolderEntry b = set.folders[0];
    b.name = "B";
    b.id = 7;
    set.folders.push_back(b);
    Add("Alphasubject", "Alphabody", set.folders[0].id, false);
    Add("Beta subject", "Betabody", set.folders[0].id, true);
    Add("Gamma subject", "Gammabody", 7, false);
  }
  void TearDown() override {
    notes::TheNotes().book.set = notes::NewNotesSet();
    notes::TheNoteSearch().hits = {};
    notes::NoteListSelection().Clear();
    NotePrinting::TearDown();
  }
  // Uses the print subject editor as scratch space to turn plain text into the streamed form that
  // note records hold; whatever the editor held is replaced.
  static std::string Rich(const std::string& text) {
    HWND editor = print::PrintSubjectEditor();
    SetWindowTextA(editor, text.c_str());
    return notes::StreamOutNote(editor);
  }
  void Add(const std::string& subject, const std::string& body, std::int16_t folder, bool marked) {
    notes::NotesSet& set = notes::TheNotes().book.set;
    notes::NoteIndexEntry e;
    e.flags = static_cast<std::uint8_t>(notes::kEntryNew | (marked ? notes::kEntryMarked : 0));
    e.folderId = folder;
    e.created = 1800000000;
    e.identity = notes::NewNoteIdentity();
    // The entry is appended first because the record is written by its index in the set.
    set.entries.push_back(e);
    ASSERT_TRUE(notes::WriteNoteRecord(set, set.entries.size() - 1, Rich(subject), Rich(body), e.created));
  }
  // Old output is deleted first, since Load accepts a single file. An empty list means that no
  // readable PDF came out.
  QStringList Pages(const print::NotePrintRequest& request) {
    for (const QString& f : Files()) QDir(out_.path()).remove(f);
    print::PrintNotePages(nullptr, nullptr, &request);
    QPdfDocument doc;
    QStringList pages;
    if (!Load(doc)) return pages;
    // The texts without their line breaks and blanks: a narrow header column breaks words.
    for (int p = 0; p < doc.pageCount(); ++p) pages << doc.getAllText(p).text().remove(QRegularExpression("\\s"));
    return pages;
  }
};

TEST_F(NoteScopes, FoldersPrintTheirNotesInOrderEachOnItsOwnPage) {
  int start = -1, count = -1;
  notes::GetNoteRange(1, &start, &count);
  // Entries 0 and 1 belong to folder A, so folder B's range starts at 2 and has one note.
  EXPECT_EQ(start, 2);
  EXPECT_EQ(count, 1);
  print::NotePrintRequest request;
  request.scope = 1;
  request.folders = {0, 1};
  request.newPagePerNote = true;
  const QStringList pages = Pages(request);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(pages[0].contains("Alphasubject") && pages[0].contains("Alphabody")) << pages[0].toStdString();
  EXPECT_TRUE(pages[1].contains("Betabody"));
  EXPECT_TRUE(pages[2].contains("Gammabody"));
  EXPECT_FALSE(pages[2].contains("Alpha"));
  // Without a new page per note they run on below each other.
  request.newPagePerNote = false;
  const QStringList together = Pages(request);
  ASSERT_EQ(together.size(), 1);
  EXPECT_LT(together[0].indexOf("Alphabody"), together[0].indexOf("Gammabody"));
}

// In folder A just Beta is marked. Folder B has no marked note, yet one page still comes out,
// bearing nothing but its number.
TEST_F(NoteScopes, MarkedNotesOfAFolderWithoutMarksPrintOneNumberedPage) {
  print::NotePrintRequest request;
  request.scope = 2;
  request.folders = {0};
  QStringList pages = Pages(request);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains("Betabody"));
  EXPECT_FALSE(pages[0].contains("Alphabody"));
  request.folders = {1};
  request.pageNumbers = true;
  pages = Pages(request);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].trimmed(), "1");
}

TEST_F(NoteScopes, SearchHitsAndSelectedRowsPrintTheirNotes) {
  // Hits are entry indexes, and they print in the order of the hits, not of the notebook: 2
  // (Gamma) comes before 0 (Alpha).
  notes::TheNoteSearch().hits.hits = {2, 0};
  print::NotePrintRequest request;
  request.scope = 3;
  QStringList pages = Pages(request);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_LT(pages[0].indexOf("Gammabody"), pages[0].indexOf("Alphabody"));
  EXPECT_FALSE(pages[0].contains("Beta"));
  // Beta chosen in the list of folder A.
  notes::NotesBook& book = notes::TheNotes().book;
  // The order matters: the folder is chosen and its notes recounted before row 1, the second note
  // of folder A, is toggled and the change announced.
  book.currentFolder = 0;
  notes::RecountNotes(book);
  notes::NoteListSelection().Toggle(1);
  notes::NoteSelectionChanged();
  request.scope = 4;
  pages = Pages(request);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains("Betabody"));
  EXPECT_FALSE(pages[0].contains("Gamma"));
  // Other scopes print nothing.
  request.scope = 9;
  pages = Pages(request);
  // Both outcomes are accepted for an unknown scope: no PDF at all, or a page without text.
  EXPECT_TRUE(pages.isEmpty() || pages[0].trimmed().isEmpty());
}

}  // namespace

