/*
 * Tests card printing from the text of one card up to a finished PDF and the preview window. A
 * test writes a card file to a temporary folder, opens it as the current file, then fills the
 * shared settings behind print::CardPrint() or lets a scripted dialog do so. Page counts come from
 * the shared print::JobState(), which a counting run fills in. Dialog scripts are queued with
 * OnNextDialog before the call that opens the dialog, because that call returns only once the
 * script has closed it.
 */
#include <QPdfDocument>
#include <QRegularExpression>

#include "PrintTestFixture.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ui/DateControls.h"
#include "print/PrintServices.h"
#include "print/cards/CardPageWriter.h"
#include "print/cards/CardPrintDialog.h"
#include "print/cards/CardPrintSettings.h"
#include "tests/cardfile/CardTestSupport.h"

namespace {

class CardPrinting : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    card::SetCardDataFolder(home_.path().toStdString());
    // The settings are global to the process, so they are reset here; otherwise a range, layout or
    // margin from one test would leak into the next.
    print::CardPrint() = print::CardPrintSettings{};
  }
  // Opens a card file of the names given, each card with a short text and the note given.
  void OpenCards(const std::vector<std::string>& names, const std::string& note = {}, std::uint8_t markEvery = 0) {
    cardtest::Fixture f;
    for (std::size_t i = 0; i < names.size(); ++i) {
      cardtest::FixtureCard c;
      c.line = names[i];
      c.text = names[i] + "\r\n555-01" + std::to_string(i);
      c.note = note;
      // Gives each card its own stamp, one step apart in list order.
      c.stamp += static_cast<int>(i);
      // Testing markEvery first makes 0 mean no marks and avoids a modulo by zero. With 3, cards
      // 0, 3 and 6 would get the flag.
      if (markEvery && i % markEvery == 0) c.flags = 8;
      f.cards.push_back(c);
    }
    const std::string path = home_.path().toStdString() + "/cards.crd";
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(card::OpenCardfileAsCurrent(card::OpenCardfile(), path), 1);
  }
  // Counts the preview's pages of the settings as the first paint does.
  int PreviewPages() {
    HDC info = print::GetPrinterInfoDC();
    print::JobState().pageShown = 1;
    // The unknown count must be set again before each run, so that the run counts the pages
    // instead of keeping the previous result.
    print::JobState().pageCount = print::kUnknownPageCount;
    print::LoadCardFonts();
    // Runs after LoadCardFonts, since loading leaves font heights in points, which still have to
    // be converted before drawing.
    print::ConvertCardFonts(0);
    print::PrintCardPages(info, info, false);
    DeleteDC(info);
    return print::JobState().pageCount;
  }
  QString PdfText(QPdfDocument& doc) {
    QString text;
    for (int p = 0; p < doc.pageCount(); ++p) text += doc.getAllText(p).text() + "\n";
    return text;
  }
};

TEST_F(CardPrinting, FieldNamesPrefixEachLineAndLeaveNoCapOnLongCards) {
  // Names pair with text lines by position. A colon is added only where the name lacks one, and a
  // line beyond the last name passes through without a prefix.
  EXPECT_EQ(print::CombineFieldNames("Name\r\nPhone:x\r\n", "Ann\r\n555\r\nextra"), "Name: Ann\r\nPhone: 555\r\nextra");
  // A name with no text line left still prints, with nothing after its colon.
  EXPECT_EQ(print::CombineFieldNames("Name\r\nPhone\r\n", "Ann"), "Name: Ann\r\nPhone: \r\n");
  std::string names, text;
  for (int i = 0; i < 100; ++i) {
    names += std::string(60, static_cast<char>('a' + i % 26)) + "\r\n";
    text += std::string(47, 'v') + "\r\n";
  }
  const std::string out = print::CombineFieldNames(names, text);
  EXPECT_EQ(out.size(), 100u * (60 + 2 + 47 + 2));
  // The last name uses i = 99, and 99 % 26 = 21 gives 'v'. One line is 60 + 2 + 47 + 2 = 111
  // characters.
  EXPECT_EQ(out.substr(out.size() - 111), std::string(60, 'v') + ": " + std::string(47, 'v') + "\r\n");
}

TEST_F(CardPrinting, NameRangesFollowTheSortOrderAndMarkedRangesSpanTheMarks) {
  OpenCards({"Adams", "Baker", "Kelly", "Kent", "Lang", "Mason", "Moore", "Nash"}, {}, 0);
  // The bounds may come in reverse order. K to M covers Kelly (2) through Moore (6), and rangeEnd
  // is one past the last card, hence 7.
  ASSERT_EQ(print::FindCardNameRange("M", "K"), 1);
  EXPECT_EQ(print::CardPrint().rangeStart, 2);
  EXPECT_EQ(print::CardPrint().rangeEnd, 7);
  ASSERT_EQ(print::FindCardNameRange("Lang", ""), 1);
  EXPECT_EQ(print::CardPrint().rangeStart, 4);
  EXPECT_EQ(print::CardPrint().rangeEnd, 8);
  EXPECT_EQ(print::FindCardNameRange("Z", ""), 0);
  // Both names are missing and no card sorts between Baker and Kelly, so the range is empty and
  // the result is 0.
  EXPECT_EQ(print::FindCardNameRange("C", "D"), 0);
  EXPECT_EQ(print::FindMarkedRange(), 0);
  EXPECT_EQ(print::CardPrint().rangeStart, 8);
}

TEST_F(CardPrinting, SlotLayoutsAndListLayoutsCountTheirPagesOnTheFirstPaint) {
  OpenCards({"A1", "A2", "A3", "A4", "A5", "A6", "A7"});
  print::CardPrintSettings& s = print::CardPrint();
  s.rangeStart = 0;
  s.rangeEnd = 7;
  s.layout = 3;
  // Seven cards at three a page fill two pages and leave one card for a third.
  EXPECT_EQ(PreviewPages(), 3);
  s.layout = 0;
  EXPECT_EQ(PreviewPages(), 7);
  s.layout = -1;
  EXPECT_EQ(PreviewPages(), 1);
  s.layout = 6;
  EXPECT_EQ(PreviewPages(), 2);
}

TEST_F(CardPrinting, ALongNoteContinuesOnTheNextPageAndNarrowColumnsStillEnd) {
  std::string note;
  for (int i = 0; i < 200; ++i) note += "Line " + std::to_string(i) + "\r\n";
  OpenCards({"Long"}, note);
  print::CardPrintSettings& s = print::CardPrint();
  s.rangeStart = 0;
  s.rangeEnd = 1;
  s.layout = 0;
  s.printText = false;
  s.printNote = true;
  EXPECT_GE(PreviewPages(), 2);
  // Margins that leave a column narrower than a character: one character a line, yet an end.
  s.margins = {420, 420, 50, 50};
  s.printText = true;
  EXPECT_GT(PreviewPages(), 2);
}

TEST_F(CardPrinting, TheDialogRefusesMarginsThatDoNotFitAndPrintsTheCurrentCard) {
  OpenCards({"Adams", "Baker", "Clark"});
  card::OpenCardfile().currentCard = 1;
  card::OpenCardfile().findMode = 7;  // printing leaves the card search's find mode alone
  bool stayed = false;
  OnNextDialog([&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_print_cards.png");
    const double paperWidth = 8.5 - 2 * 75 / 300.0;  // the test printer's printable width
    // The printable width is 8.5 - 0.5 = 8.0 inches. A left margin of 7.73 plus 0.30 makes 8.03
    // and is refused, while 7.73 plus 0.27 just fits.
    double left = paperWidth - 0.27, right = 0.30, zero = 0;
    SendDlgItemMessageA(dialog, 131, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&left));
    SendDlgItemMessageA(dialog, 133, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&right));
    SendDlgItemMessageA(dialog, 135, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&zero));
    EXPECT_FALSE(print::CheckCardMargins(dialog));
    right = 0.27;
    SendDlgItemMessageA(dialog, 133, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&right));
    EXPECT_TRUE(print::CheckCardMargins(dialog));
    double small = 0.126;
    SendDlgItemMessageA(dialog, 131, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&small));
    EXPECT_TRUE(print::CheckCardMargins(dialog));
    // A successful check also stores the margins, rounded to hundredths: 0.126 becomes 13.
    EXPECT_EQ(print::CardPrint().margins[0], 13);
    // Shows that the script really ran; without a dialog, the expectations inside it would be
    // skipped silently.
    stayed = true;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(print::PrintCards(nullptr, nullptr), 1);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(card::OpenCardfile().findMode, 7);
  ASSERT_EQ(Files().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(out_.path() + "/" + Files().first()), QPdfDocument::Error::None);
  EXPECT_EQ(doc.pageCount(), 1);
  QString text = PdfText(doc);
  // Extracted PDF text can have spaces and line breaks in unexpected places, so they are removed
  // and the strings below are written without them.
  text.remove(QRegularExpression("\\s"));
  EXPECT_TRUE(text.contains("Name:Baker")) << text.toStdString();
  // currentCard counts from 0 but the page counts from 1, so index 1 prints as 2 of 3.
  EXPECT_TRUE(text.contains("2of3")) << text.toStdString();
  EXPECT_FALSE(text.contains("Clark"));
}

TEST_F(CardPrinting, TurningTheTextOffPrintsTheNotesAndAnEmptyNameRangeWarnsAndStays) {
  OpenCards({"Adams", "Baker"});
  std::vector<std::string> steps;
  OnNextDialog([&](HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    // Switching the text off turns the notes on, so a card never prints with neither.
    EXPECT_TRUE(print::CardPrint().printNote);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 112)));
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    EXPECT_TRUE(print::CardPrint().printText);
    EXPECT_TRUE(print::CardPrint().printNote);  // stays on
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 112)));
    CheckRadioButton(dialog, 103, 107, 104);
    // CheckRadioButton changes only the button states and sends no notification, so the command is
    // sent by hand.
    SendMessageA(dialog, WM_COMMAND, 104, 0);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // no first name: nothing happens
    EXPECT_TRUE(IsWindow(dialog));
    SetDlgItemTextA(dialog, 109, "Q");
    // Cleared so that the count below covers this OK alone.
    hv::test::ClearMessageBoxes();
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // no card from Q on: warned, the dialog stays
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(print::PrintCards(nullptr, nullptr), 0);
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(CardPrinting, StoredFontsSurviveCancelAndDamagedSettingsReadAsDefaults) {
  OpenCards({"Adams"});
  OnNextDialog([&](HWND dialog) {
    // What the font box leaves: font 1 at 20 points on the printer.
    HDC info = print::GetPrinterInfoDC();
    // Adding 36, half of 72, rounds to the nearest pixel: at 300 dots per inch, (6000 + 36) / 72
    // gives 83. The negative sign asks for character height rather than cell height.
    print::CardPrint().fonts[1].lfHeight = -((GetDeviceCaps(info, LOGPIXELSY) * 20 + 36) / 72);
    DeleteDC(info);
    print::CardPrint().fontsChanged = true;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(print::PrintCards(nullptr, nullptr), 0);
  print::LoadCardFonts();
  // The height comes back as 20 points, not printer pixels, so the changed font was stored
  // although the dialog was cancelled.
  EXPECT_EQ(print::CardPrint().fonts[1].lfHeight, 20);
  // Font 0 was never changed, so its size serves as the default to compare with.
  const int defaultSize = print::CardPrint().fonts[0].lfHeight;
  struct Case { const char* face; const char* size; const char* bold; };
  const std::string longFace(200, 'x');
  // The sizes are zero, far too large and not a number; each must fall back to the default.
  for (const Case& c : {Case{"", "0", "zz"}, Case{longFace.c_str(), "100000", "-1"}, Case{"Serif", "abc", "1"}}) {
    IntlWriteStringSetting(print::PrintResources(), 20010, 20015, c.face);
    IntlWriteStringSetting(print::PrintResources(), 20010, 20016, c.size);
    IntlWriteStringSetting(print::PrintResources(), 20010, 20017, c.bold);
    print::LoadCardFonts();
    EXPECT_EQ(print::CardPrint().fonts[1].lfHeight, defaultSize) << c.size;
    // lfFaceName holds 32 characters including the terminating null, so the 200-character name has
    // to be cut to 31.
    EXPECT_LE(std::strlen(print::CardPrint().fonts[1].lfFaceName), 31u);
  }
}

TEST_F(CardPrinting, ThePreviewShowsTheCardPagesAndCountsThemOnItsFirstPaint) {
  OpenCards({"A1", "A2", "A3", "A4", "A5", "A6", "A7"}, "A note\r\nof two lines");
  print::CardPrintSettings& s = print::CardPrint();
  s.rangeStart = 0;
  s.rangeEnd = 7;
  s.layout = 3;
  s.printNote = true;
  print::LoadCardFonts();
  print::ConvertCardFonts(0);
  print::PrintJobState& job = print::JobState();
  job.jobKind = print::kCardsJob;
  job.pageShown = 1;
  job.pageCount = print::kUnknownPageCount;
  print::RegisterCardPreviewWriter();
  int counted = 0;
  OnNextDialog([&](HWND dialog) {
    // Lets the pending paint finish first, because the page count is unknown until then.
    hv::test::PumpUntilIdle();
    hv::test::SavePng(hv::test::GrabWindow(dialog), "preview_cards.png");
    counted = print::JobState().pageCount;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  print::RunPrintPreview(main_);
  EXPECT_EQ(counted, 3);
}

}  // namespace
