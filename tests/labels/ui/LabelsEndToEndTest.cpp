// The labels commands from the dialog to the PDF: a sheet made in the custom sheet dialog and a
// layout made in the layout editor, a sheet of the second format list and an envelope design,
// each printed through the labels dialog and compared with the PDF the print run makes of the
// same sheet or design directly; every preview page against its printed page; the address
// copied and pasted.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfDocument>
#include <memory>
#include <utility>
#include <vector>

#include "labels/LayoutFiles.h"
#include "tests/labels/ui/LabelsDialogFixture.h"
#include "tests/labels/ui/PdfReading.h"

namespace {

using namespace labels;
using labels_test::InkMask;
using labels_test::InkNotNear;
using labels_test::LastScriptedDialog;
using labels_test::OnDialogs;

// Each test follows the same path: it sets up a printer and data, takes the run the dialog leaves
// pending, prints it, and moves the PDF aside. It then prints the same run again with hand-written
// values in place of what the dialog or file supplied, so a difference points to that source. The
// two-sided test skips the dialog and the second print and checks only the preview.
class LabelsEndToEnd : public labels_test::LabelsDialog {
 protected:
  void TearDown() override {
    // The scratch file is a static that outlives the test, so it is closed here before the base
    // class takes down its own setup.
    ScratchFixture().Close();
    hv::test::ClearMessageBoxes();
    LabelsDialog::TearDown();
  }
  // The finished PDFs of the folder, named; each is moved aside so the next run's is alone.
  QString TakePdf(const QString& as) {
    const QStringList pdfs = Pdfs();
    EXPECT_EQ(pdfs.size(), 1) << as.toStdString();
    // With no PDF or several, the empty path returned makes the later load fail, so the calling
    // test stops at its comparison instead of comparing the wrong file.
    if (pdfs.size() != 1) return {};
    const QString path = home_.path() + "/" + as + ".pdf";
    // QFile::rename does not overwrite, so a file left under this name has to go first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::rename(out_.path() + "/" + pdfs.front(), path));
    return path;
  }
  // The run printed directly, as the print run's own tests do.
  QString PrintFixture(const LabelRunSetup& setup, const QString& as) {
    LabelScratchFile& scratch = ScratchFixture();
    // Closing and reopening the shared scratch file and resetting the job state keep this print
    // from picking up anything from the one before it.
    scratch.Close();
    EXPECT_TRUE(scratch.Open());
    print::JobState() = print::PrintJobState{};
    PrintLabelsOrEnvelopes(main_, setup, scratch);
    return TakePdf(as);
  }
  static LabelScratchFile& ScratchFixture() {
    static LabelScratchFile scratch;
    return scratch;
  }
  // The ASSERT lines leave only this helper, not the test that calls it. The page count check
  // keeps two empty documents from passing as alike.
  void ExpectAlike(const QString& printed, const QString& fixture) {
    QPdfDocument a, b;
    ASSERT_EQ(a.load(printed), QPdfDocument::Error::None);
    ASSERT_EQ(b.load(fixture), QPdfDocument::Error::None);
    ASSERT_GT(a.pageCount(), 0);
    for (const std::string& d : labels_test::PdfDifferences(a, b, 0.1)) ADD_FAILURE() << d;
  }
  // Every preview page of the run against its page of the PDF, both at 100 dpi: no ink of one
  // more than a pixel from ink of the other (the preview's frame round an envelope aside).
  // `pdfPaths`: the run's PDFs in order (a two-sided run's backs are a second job).
  void ExpectPreviewLikePdf(const LabelRunSetup& setup, const QStringList& pdfPaths) {
    std::vector<std::unique_ptr<QPdfDocument>> documents;
    // Maps the run's pages, counted through all its PDFs, to a document and a page in it. With two
    // PDFs of two pages each, preview page 3 is pageOf[2], the first page of the second PDF. The
    // pointers stay valid as the vector grows because each document is held by its own unique_ptr.
    std::vector<std::pair<QPdfDocument*, int>> pageOf;
    for (const QString& path : pdfPaths) {
      documents.push_back(std::make_unique<QPdfDocument>());
      ASSERT_EQ(documents.back()->load(path), QPdfDocument::Error::None);
      for (int i = 0; i < documents.back()->pageCount(); ++i) pageOf.emplace_back(documents.back().get(), i);
    }
    const int pages = BeginLabelPreview(setup, ScratchFile());
    ASSERT_EQ(pages, static_cast<int>(pageOf.size()));
    // The preview is drawn against a printer context, which supplies the resolution and page
    // extents used below.
    HDC reference = print::CreatePrinterDC(nullptr, setup.landscape ? 1 : 0, 1, 0, 1);
    ASSERT_NE(reference, nullptr);
    const int dpiX = GetDeviceCaps(reference, LOGPIXELSX), dpiY = GetDeviceCaps(reference, LOGPIXELSY);
    constexpr double kDpi = 100;
    for (int page = 1; page <= pages; ++page) {
      QPdfDocument& pdf = *pageOf[static_cast<std::size_t>(page - 1)].first;
      const int inPdf = pageOf[static_cast<std::size_t>(page - 1)].second;
      const QSizeF pt = pdf.pagePointSize(inPdf);
      // PDF sizes are in points, 72 to the inch, so a Letter page of 612 × 792 points becomes 850
      // × 1100 pixels.
      const QSize size(static_cast<int>(pt.width() / 72 * kDpi), static_cast<int>(pt.height() / 72 * kDpi));
      QImage printed(size, QImage::Format_RGB32);
      printed.fill(Qt::white);
      {
        // The PDF is drawn over white because the rendered page can have a transparent background.
        // The inner block ends the painter before the image is read.
        QPainter p(&printed);
        p.drawImage(0, 0, pdf.render(inPdf, size));
      }
      HDC screen = GetDC(nullptr);
      HDC dc = CreateCompatibleDC(screen);
      // The bitmap is made from the screen context: a new memory context holds a monochrome
      // bitmap, and one compatible with it would lose the colours.
      HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width(), size.height());
      HGDIOBJ old = SelectObject(dc, bitmap);
      RECT all{0, 0, size.width(), size.height()};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      // The mapping mode must be set before the extents, which are ignored in the default mode.
      // The preview then draws in printer units and GDI scales them to the image: an extent of
      // 5100 units shown on 850 pixels makes six units one pixel.
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, GetDeviceCaps(reference, HORZRES), GetDeviceCaps(reference, VERTRES), nullptr);
      SetViewportExtEx(dc, size.width(), size.height(), nullptr);
      print::JobState().pageShown = page;
      if (setup.mode == kLabelModeEnvelopes) PreviewEnvelopePage(dc, reference);
      else PreviewLabelPage(dc, reference);
      // The bitmap must be out of the context before its pixels are read and before it is deleted.
      SelectObject(dc, old);
      QImage previewed = hv::test::BitmapImage(bitmap);
      DeleteObject(bitmap);
      DeleteDC(dc);
      ReleaseDC(nullptr, screen);
      if (setup.mode == kLabelModeEnvelopes) {
        // Only the preview frames the envelope: its two-unit frame is painted out.
        const DeviceRect env = PlaceEnvelope(setup.designWidth, setup.designHeight, setup.envelope,
                                             MeasurePrinterContext(reference));
        // The envelope's place is in printer units, so it is scaled to image pixels: at 600 dpi,
        // 1200 units become 200 pixels. The rectangle is one pixel larger on each side, and
        // adjusted() below brings it back to the frame's line, where the three-pixel white pen
        // also covers the rounding error on either side.
        const QRect outer(static_cast<int>(env.left * kDpi / dpiX) - 1, static_cast<int>(env.top * kDpi / dpiY) - 1,
                          static_cast<int>(env.Width() * kDpi / dpiX) + 3, static_cast<int>(env.Height() * kDpi / dpiY) + 3);
        QPainter p(&previewed);
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(outer.adjusted(1, 1, -1, -1));
      }
      const QImage a = InkMask(previewed), b = InkMask(printed);
      int ink = 0;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ink += qGray(a.pixel(x, y)) != 0;
      // Two blank pages would agree perfectly, so the preview must first show some ink.
      EXPECT_GT(ink, 20) << "page " << page << ": the preview draws it";
      // Stray pixels are allowed up to a twentieth of the preview's ink: with 3000 ink pixels, 150
      // may have no neighbour on the other page. Both directions are checked, since one finds
      // extra ink and the other missing ink.
      EXPECT_LE(InkNotNear(a, b), ink / 20) << "page " << page << ": preview ink the printed page does not have";
      EXPECT_LE(InkNotNear(b, a), ink / 20) << "page " << page << ": printed ink the preview does not have";
      if (page == 1 && pdfPaths.size() == 1)
        hv::test::SavePng(previewed, setup.mode == kLabelModeEnvelopes ? "e2e_preview_envelope.png" : "e2e_preview_labels.png");
    }
    DeleteDC(reference);
    EndLabelPreview();
  }
};

// The name-and-address field list of the print run's tests (6 units in from each edge of a
// 2.625 × 1 inch label, 8 points), made in the editor.
std::function<void(HWND)> EditorMakesNameAndAddress() {
  return [](HWND e) {
    HWND canvas = GetDlgItem(e, maker::kEditorCanvas);
    auto at = [&](int x, int y) {
      // Turns layout units into canvas pixels, rounding to the nearest. With an origin of 10 and a
      // scale of 1.5, x = 246 gives 10 + 369 = 379. The mapping is asked for at each point, so it
      // follows the canvas as it is then.
      const maker::EditorCanvasMapping m = maker::LayoutCanvasMapping(canvas);
      return MAKELPARAM(m.originX + static_cast<int>(x * m.scale + 0.5), m.originY + static_cast<int>(y * m.scale + 0.5));
    };
    SendMessageA(e, WM_COMMAND, MAKEWPARAM(maker::kEditorFirstTool + kKindFieldList - 1, BN_CLICKED), 0);
    // Drags out the field list's box from (6, 6) to (246, 90). The label is 252 × 96 units, so
    // this leaves the 6 units at each edge that FixtureAddressLayout computes.
    SendMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, at(6, 6));
    SendMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, at(120, 50));
    SendMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, at(246, 90));
    SendMessageA(canvas, WM_LBUTTONUP, 0, at(246, 90));
    hv::test::PumpUntilIdle();
    HWND text = GetDlgItem(e, maker::kEditorText);
    // Selects everything first, so the new text replaces whatever the box holds. The bytes are the
    // UTF-8 guillemets round each field name, and the test later expects them to have become two
    // fields.
    SendMessageA(text, EM_SETSEL, 0, -1);
    SendMessageA(text, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\xC2\xABName\xC2\xBB\r\n\xC2\xABStreet\xC2\xBB"));
    hv::test::PumpUntilIdle();
    // The font dialog's script has to be in place before the click that opens the dialog.
    OnDialogs({[](HWND font) {
      SetDlgItemTextA(font, 0x0472 /* the size box */, "8");
      SendMessageA(font, WM_COMMAND, IDOK, 0);
    }});
    LastScriptedDialog() = e;
    SendMessageA(e, WM_COMMAND, MAKEWPARAM(maker::kEditorFont, BN_CLICKED), 0);
    hv::test::PumpUntilIdle();
    SetDlgItemTextA(e, maker::kEditorName, "Name and address");
    SendMessageA(e, WM_COMMAND, IDOK, 0);
  };
}

void SetMeasure(HWND dialog, int id, double inches) {
  // The message carries the address of the double, which is good only because SendMessage returns
  // after the control has handled it. The focus notification is then sent by hand, as if the user
  // had left the box.
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&inches));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  hv::test::PumpUntilIdle();
}

void Choose(HWND dialog, int list, int item) {
  // Setting a combo box's selection by message does not notify its parent, so the change is sent
  // separately. Items count from zero: item 9 is the tenth entry.
  SendDlgItemMessageA(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
  hv::test::PumpUntilIdle();
}

// Letter, 3 × 10 labels of 2.625 × 1 in: margins 0.5 top and bottom, 0.1875 at the sides (the
// dialog keeps hundredths: 0.19), 0.125 between the columns.
std::function<void(HWND)> CustomSheetMakes3x10() {
  return [](HWND c) {
    Choose(c, 584, 0);  // sheet type 1
    Choose(c, 582, 9);  // 10 rows
    Choose(c, 583, 2);  // 3 columns
    for (int id : {570, 571}) SetMeasure(c, id, 0.5);
    // No label size is entered; it is what the margins and gaps leave. Across, 8.5 − 2 × 0.1875 −
    // 2 × 0.125 = 7.875 inches, or 2.625 for each of three columns; down, 11 − 2 × 0.5 = 10 inches
    // for ten rows.
    for (int id : {572, 573}) SetMeasure(c, id, 0.1875);
    for (int id : {576, 577, 578, 579, 580}) SetMeasure(c, id, 0);
    SetMeasure(c, 581, 0.125);
    // The answers are queued before OK is sent, because the boxes come up while that message is
    // being handled.
    hv::test::ScriptMessageBox(IDOK);  // no room for the heading letters: print anyway
    hv::test::ScriptMessageBox(IDOK);  // nor for the group numbers
    SendMessageA(c, WM_COMMAND, IDOK, 0);
  };
}

std::function<void(HWND)> SaveSheetAs(const char* name) {
  return [name](HWND save) {
    SetWindowTextA(GetDlgItem(save, 700), name);
    SendMessageA(save, WM_COMMAND, IDOK, 0);
  };
}

LayoutElement FixtureAddressLayout(double widthIn, double heightIn) {
  LayoutElement e;
  e.kind = kKindFieldList;
  // One marker stands for each field, with a carriage return between the lines; the fields array
  // below says which card field each one is.
  e.SetText(std::string(1, kFieldMarker) + "\r" + std::string(1, kFieldMarker));
  e.fields[0] = 0;
  e.fields[1] = 1;
  e.fieldCount = 2;
  e.left = 6;
  e.top = 6;
  // For a label 2.625 inches wide this gives 252 − 6 = 246, and for a height of 1 inch 96 − 6 =
  // 90, the corner the editor script drags to.
  e.right = static_cast<int>(widthIn * kLayoutResolution) - 6;
  e.bottom = static_cast<int>(heightIn * kLayoutResolution) - 6;
  e.fontSlot = 1;
  e.pointSize = 8;
  e.SetFace("Sans Serif");
  return e;
}

LabelFormatRecord FixtureSheet(const char* name, int columns, int rows, double topBottom, double sides, double gap) {
  LabelFormatRecord f = DefaultLabelFormat(name);
  // Block margins and the row gap are cleared, so the label size follows from the sheet margins
  // and the column gap alone.
  f.blockTop = f.blockBottom = f.blockLeft = f.blockRight = 0;
  f.rowGap = 0;
  f.columnGap = gap;
  f.sheetTop = f.sheetBottom = topBottom;
  f.sheetLeft = f.sheetRight = sides;
  // The record keeps rows and columns less one: ten rows are stored as 9, and Rows() gives 10
  // again.
  f.rows1 = static_cast<std::int16_t>(rows - 1);
  f.columns1 = static_cast<std::int16_t>(columns - 1);
  return f;
}

TEST_F(LabelsEndToEnd, ACustomLetterSheetAndAnEditorLayoutPrintAsTheFixtureAndPreviewAsPrinted) {
  UsePrinter(99, 600);
  AddPeople();
  RunDialog(107, {[&](HWND d) {
              OnDialogs({CustomSheetMakes3x10(), SaveSheetAs("Letter 3 x 10")});
              // Each script list is given just before the press that opens its dialog, first for
              // the sheet and its save dialog, then for the layout editor.
              LastScriptedDialog() = d;
              Press(d, kCustomButton);
              OnDialogs({EditorMakesNameAndAddress()});
              LastScriptedDialog() = d;
              Press(d, kLayoutButton);
              Press(d, kCurrentRadio + 2);  // all cards
              Press(d, IDOK);
            }});
  const LabelRunSetup run = PendingLabelRun();
  EXPECT_EQ(run.format.Name(), "Letter 3 x 10");
  EXPECT_EQ(run.format.Rows(), 10);
  EXPECT_EQ(run.format.Columns(), 3);
  ASSERT_EQ(run.cardLayout.size(), 1u) << "the editor's field list";
  EXPECT_EQ(run.cardLayout[0].pointSize, 8);
  EXPECT_EQ(run.cardLayout[0].fieldCount, 2);
  PrintLabelsOrEnvelopes();
  const QString printed = TakePdf("printed");

  // The copy keeps the cards and options of the dialog's run; only the sheet and the layout are
  // replaced. The sides are 0.1875 here against the dialog's 0.19, a difference the comparison has
  // to tolerate.
  LabelRunSetup fixture = run;
  fixture.format = FixtureSheet("Letter 3 x 10", 3, 10, 0.5, 0.1875, 0.125);
  fixture.cardLayout = {FixtureAddressLayout(2.625, 1)};
  ExpectAlike(printed, PrintFixture(fixture, "fixture"));
  ExpectPreviewLikePdf(run, {printed});
}

TEST_F(LabelsEndToEnd, TheSecondListsA4SheetPrintsAsTheFixtureAndPreviewsAsPrinted) {
  UsePrinter(99, 600, DMPAPER_A4);
  AddPeople();
  AddAddressLayout();
  // The A4 sheet of 3 × 8 labels in the second list's file.
  const LabelFormatRecord sheet = FixtureSheet("A4 3 x 8", 3, 8, 12.9 / 25.4, 7.25 / 25.4, 2.5 / 25.4);
  LabelFormatFile file;
  file.records = {sheet};
  // The file is saved with this sheet selected before the dialog opens, so the script need not
  // choose it from the list.
  file.selected = 0;
  LayoutFileState state;
  const LayoutFilePaths paths{card::DataFolderFilePath(8005), card::DataFolderFilePath(8006)};
  ASSERT_EQ(SaveLayoutFile(paths, EncodeLabelFormatFile(file, card::CardString(8105)), state), 1);
  RunDialog(109, {[&](HWND d) {
              Press(d, kCurrentRadio + 2);
              Press(d, IDOK);
            }});
  const LabelRunSetup run = PendingLabelRun();
  EXPECT_EQ(run.mode, kLabelModeSecond);
  EXPECT_EQ(run.format.Name(), "A4 3 x 8");
  PrintLabelsOrEnvelopes();
  const QString printed = TakePdf("printed");
  LabelRunSetup fixture = run;
  fixture.format = sheet;
  EditedLayout layout = labels_test::NameAndStreet();
  fixture.cardLayout = layout.elements;
  ExpectAlike(printed, PrintFixture(fixture, "fixture"));
  ExpectPreviewLikePdf(run, {printed});
}

TEST_F(LabelsEndToEnd, ADlEnvelopePrintsAsTheFixtureAndCopyAddressPastesTheAddress) {
  UsePrinter(99, 600, DMPAPER_A4);
  AddPeople();
  AddAddressLayout();
  EnvelopeLayoutFile designs = DefaultEnvelopeLayout("DL", "Sender Street", "PRIORITY", "Sans Serif");
  designs.count = 1;
  // The design's size is kept in inches: 220 × 110 mm is about 8.66 × 4.33.
  designs.entries[0].width = 220 / 25.4;
  designs.entries[0].height = 110 / 25.4;
  LayoutFileState state;
  const LayoutFilePaths paths{card::DataFolderFilePath(8003), card::DataFolderFilePath(8004)};
  ASSERT_EQ(SaveLayoutFile(paths, EncodeEnvelopeLayoutFile(designs, card::CardString(8105)), state), 1);
  RunDialog(108, {[&](HWND d) {
              Press(d, kCurrentRadio + 2);
              Press(d, IDOK);
            }});
  const LabelRunSetup run = PendingLabelRun();
  ASSERT_EQ(run.mode, kLabelModeEnvelopes);
  // The size has been through the design file and the dialog, so it is compared with a small
  // tolerance.
  EXPECT_NEAR(run.designWidth, 220 / 25.4, 1e-6);
  PrintLabelsOrEnvelopes();
  const QString printed = TakePdf("printed");
  LabelRunSetup fixture = run;
  fixture.envelopeDesign = DefaultEnvelopeLayout("DL", "Sender Street", "PRIORITY", "Sans Serif").elements;
  fixture.designWidth = 220 / 25.4;
  fixture.designHeight = 110 / 25.4;
  fixture.cardLayout = labels_test::NameAndStreet().elements;
  ExpectAlike(printed, PrintFixture(fixture, "fixture"));
  ExpectPreviewLikePdf(run, {printed});

  // Copy Address, then Paste into an edit.
  card::OpenCardfileState& st = card::OpenCardfile();
  CardLayouts layouts;
  CardLayoutsState layoutState;
  // The address layout is put into the card file's own layouts before the copy. The state filled
  // in by loading is handed back when storing, so the load must come first.
  ASSERT_EQ(LoadCardLayouts(st, "Default", layouts, layoutState), 1);
  ASSERT_TRUE(StoreAddressLayout(layouts, labels_test::NameAndStreet()));
  ASSERT_EQ(StoreCardLayouts(st, layouts, layoutState), 1);
  st.currentCard = 1;  // Moss, the cards in their index order
  ASSERT_EQ(CopyCardAddress(), 1);
  // The edit must be multiline, since a single-line one would cut the pasted address at its first
  // line break.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 300, 100, main_, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessageA(edit, WM_PASTE, 0, 0);
  char pasted[200] = {};
  GetWindowTextA(edit, pasted, sizeof pasted);
  DestroyWindow(edit);
  EXPECT_EQ(std::string(pasted), "Moss\r\n3 Ash Lane");
}

TEST_F(LabelsEndToEnd, TheBackPagesOfATwoSidedType5SheetPreviewAsPrinted) {
  UsePrinter(99, 600);
  LabelRunSetup s;
  s.format = FixtureSheet("Two blocks", 2, 3, 0.5, 0.5, 0.25);
  s.format.sheetType = 5;  // two blocks, one above the other
  s.format.blockRowGap = 0.5;
  s.format.blockTop = 0.25;
  s.format.sheetLeft = 0.75;  // unequal, so the back side's exchange shows
  s.format.twoSided = 1;
  s.format.swapLeftRight = 1;
  s.cardLayout = {FixtureAddressLayout(3, 1)};
  s.collect.fieldCount = 2;
  s.numberGroups = false;
  // Each text starts with a different letter, so every card begins a block of its own.
  s.cardTexts = {"Alpha\r\nOne\r\n", "Bravo\r\nTwo\r\n", "Charlie\r\nThree\r\n", "Delta\r\nFour\r\n",
                 "Echo\r\nFive\r\n", "Foxtrot\r\nSix\r\n"};
  // The print run stops between the fronts and the backs for this box, so its answer must be
  // queued beforehand.
  hv::test::ScriptMessageBox(IDOK);  // turn the sheets over
  LabelScratchFile& scratch = ScratchFixture();
  scratch.Close();
  ASSERT_TRUE(scratch.Open());
  print::JobState() = print::PrintJobState{};
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, s, scratch);
  ASSERT_EQ(r.jobs, 2);
  ASSERT_EQ(r.pages, 4) << "six letters: a block each, two a sheet side, front and back";
  // Sorting by time puts the newest first, and Reversed turns that round, so the fronts, printed
  // first, should lead.
  QStringList pdfs = QDir(out_.path()).entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed);
  ASSERT_EQ(pdfs.size(), 2);
  for (QString& name : pdfs) name = out_.path() + "/" + name;
  QPdfDocument front;
  ASSERT_EQ(front.load(pdfs[0]), QPdfDocument::Error::None);
  // Alpha is the first card and so belongs to the first front page, which settles the order when
  // the file times are equal. The order matters because ExpectPreviewLikePdf numbers its pages
  // through the PDFs as listed.
  if (!front.getAllText(0).text().contains("Alpha")) pdfs.swapItemsAt(0, 1);  // written within a second
  ExpectPreviewLikePdf(s, pdfs);
}

}  // namespace
