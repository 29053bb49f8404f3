#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include "PrintTestFixture.h"
#include "platform/maker/IntlSettings.h"
#include "print/PrintServices.h"
#include "print/notes/NotePrinting.h"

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
  bool Load(QPdfDocument& doc) {
    if (Files().size() != 1) return false;
    return doc.load(out_.path() + "/" + Files().first()) == QPdfDocument::Error::None;
  }
};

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
  const QImage page = doc.render(0, QSize(850, 1100)).convertToFormat(QImage::Format_ARGB32);
  hv::test::SavePng(page, "preview_notes.png");
  // Rows of ink in the left half, and the rule: a row inked across most of the text width.
  int ruleRow = -1, inkAbove = 0, inkBelow = 0;
  for (int y = 0; y < page.height(); ++y) {
    int left = 0, across = 0;
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (qAlpha(p) < 128 || qGray(p) >= 128) continue;
      ++across;
      if (x < 425) ++left;
    }
    if (ruleRow < 0 && across > 500) ruleRow = y;
    else if (left > 0) (ruleRow < 0 ? inkAbove : inkBelow)++;
  }
  ASSERT_GT(ruleRow, 0);
  EXPECT_GT(inkAbove, 4);  // the subject
  EXPECT_GT(inkBelow, 4);  // the body
}

}  // namespace
