#include <QPdfDocument>
#include <QRegularExpression>

#include "PrintTestFixture.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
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
      c.stamp += static_cast<int>(i);
      if (markEvery && i % markEvery == 0) c.flags = 8;
      f.cards.push_back(c);
    }
    const std::string path = home_.path().toStdString() + "/cards.crd";
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(card::OpenCardfileAsCurrent(card::OpenCardfile(), path), 1);
  }
  // Counts the preview's pages of the settings as the first paint does.
  int PreviewPages() {
    HDC info = print::GetPrinterInfoDC();
    print::JobState().pageShown = 1;
    print::JobState().pageCount = print::kUnknownPageCount;
    print::LoadCardFonts();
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
  EXPECT_EQ(print::CombineFieldNames("Name\r\nPhone:x\r\n", "Ann\r\n555\r\nextra"), "Name: Ann\r\nPhone: 555\r\nextra");
  EXPECT_EQ(print::CombineFieldNames("Name\r\nPhone\r\n", "Ann"), "Name: Ann\r\nPhone: \r\n");
  std::string names, text;
  for (int i = 0; i < 100; ++i) {
    names += std::string(60, static_cast<char>('a' + i % 26)) + "\r\n";
    text += std::string(47, 'v') + "\r\n";
  }
  const std::string out = print::CombineFieldNames(names, text);
  EXPECT_EQ(out.size(), 100u * (60 + 2 + 47 + 2));
  EXPECT_EQ(out.substr(out.size() - 111), std::string(60, 'v') + ": " + std::string(47, 'v') + "\r\n");
}

TEST_F(CardPrinting, NameRangesFollowTheSortOrderAndMarkedRangesSpanTheMarks) {
  OpenCards({"Adams", "Baker", "Kelly", "Kent", "Lang", "Mason", "Moore", "Nash"}, {}, 0);
  ASSERT_EQ(print::FindCardNameRange("M", "K"), 1);
  EXPECT_EQ(print::CardPrint().rangeStart, 2);
  EXPECT_EQ(print::CardPrint().rangeEnd, 7);
  ASSERT_EQ(print::FindCardNameRange("Lang", ""), 1);
  EXPECT_EQ(print::CardPrint().rangeStart, 4);
  EXPECT_EQ(print::CardPrint().rangeEnd, 8);
  EXPECT_EQ(print::FindCardNameRange("Z", ""), 0);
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
  bool stayed = false;
  OnNextDialog([&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_print_cards.png");
    const double paperWidth = 8.5 - 2 * 75 / 300.0;  // the test printer's printable width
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
    EXPECT_EQ(print::CardPrint().margins[0], 13);
    stayed = true;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(print::PrintCards(nullptr, nullptr), 1);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(Files().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(out_.path() + "/" + Files().first()), QPdfDocument::Error::None);
  EXPECT_EQ(doc.pageCount(), 1);
  QString text = PdfText(doc);
  text.remove(QRegularExpression("\\s"));
  EXPECT_TRUE(text.contains("Name:Baker")) << text.toStdString();
  EXPECT_TRUE(text.contains("2of3")) << text.toStdString();
  EXPECT_FALSE(text.contains("Clark"));
}

}  // namespace
