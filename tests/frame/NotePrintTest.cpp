// Printing notes from the running program: the page numbers are readable on paper, and each
// preview and print shows the note that is on the page now, not one shown before.
#include <QDir>
#include <QPdfDocument>
#include <QPdfSelection>

#include "NotebookTestSupport.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Printers.h"

namespace frametest {
namespace {

class NotePrint : public FrameTest {
 protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        pdfFolder_ = DataFolder() + "printed-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(QString::fromStdString(pdfFolder_));
        hv::HideDesktopPrinters(true);
        hv::SetPdfPrinterFolder(pdfFolder_);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        hv::HideDesktopPrinters(false);
        hv::SetPdfPrinterFolder({});
        QDir(QString::fromStdString(pdfFolder_)).removeRecursively();
    }
    // The one PDF printed since the last call (it is removed once read).
    bool TakePrinted(QPdfDocument& doc)
    {
        QDir dir(QString::fromStdString(pdfFolder_));
        const QStringList files = dir.entryList({"*.pdf"}, QDir::Files);
        if (files.size() != 1) {
            ADD_FAILURE() << "printed: " << files.join(", ").toStdString() << " in " << pdfFolder_ << " boxes "
                          << hv::test::MessageBoxCalls().size();
            for (const auto& b : hv::test::MessageBoxCalls()) ADD_FAILURE() << b.text;
            return false;
        }
        taken_ = dir.filePath(files.first());
        const bool ok = doc.load(taken_) == QPdfDocument::Error::None;
        return ok;
    }
    void ForgetPrinted() { QFile::remove(taken_); }
    std::string pdfFolder_;
    QString taken_;
};

// The preview's sheet as a person sees it.
QImage PreviewOfCurrentNote()
{
    QImage shown;
    WithNextDialog(
        [&shown](HWND preview) {
            hv::test::PumpUntilIdle();
            shown = hv::test::GrabWindow(GetDlgItem(preview, 105)).convertToFormat(QImage::Format_RGB32);
            SendMessageA(preview, WM_COMMAND, IDCANCEL, 0);
        },
        [] { Command(4007); });
    return shown;
}

TEST_F(NotePrint, PageNumbersPrintInAReadableSize)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    TypeNotes({{"Minutes", "Agenda"}}, DataFolder() + "numbers.hnf");
    ClickNoteRow(NoteRowOf("Minutes"));
    WithNextDialog(
        [](HWND box) {
            CheckDlgButton(box, 480, BST_CHECKED);  // page numbers
            SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { Command(4005); });
    QPdfDocument doc;
    ASSERT_TRUE(TakePrinted(doc));
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = doc.getAllText(0).text();
    const int body = text.indexOf("Agenda"), number = text.lastIndexOf('1');
    ASSERT_GE(body, 0) << text.toStdString();
    ASSERT_GT(number, body) << text.toStdString();
    const QRectF agenda = doc.getSelectionAtIndex(0, body, 6).boundingRectangle();
    const QRectF one = doc.getSelectionAtIndex(0, number, 1).boundingRectangle();
    EXPECT_GE(one.height(), 6.0) << "the page number is " << one.height() << " points high";
    EXPECT_GT(one.top(), agenda.bottom()) << "below the text";
}

TEST_F(NotePrint, EachPreviewAndPrintShowsTheNoteNowOnThePage)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    QString lines;
    for (int i = 1; i <= 30; ++i) lines += QString("Item %1 of the long list").arg(i) + (i < 30 ? " " : "");
    TypeNotes({{"Short", "Just one line"}, {"Long", lines}}, DataFolder() + "previews.hnf");
    ClickNoteRow(NoteRowOf("Short"));
    const QImage shortNote = PreviewOfCurrentNote();
    ASSERT_FALSE(shortNote.isNull());
    ClickNoteRow(NoteRowOf("Long"));
    const QImage longNote = PreviewOfCurrentNote();
    ASSERT_FALSE(longNote.isNull());
    hv::test::SavePng(shortNote, "note_preview_first.png");
    hv::test::SavePng(longNote, "note_preview_second.png");
    EXPECT_NE(shortNote, longNote) << "the second preview showed the first preview's note";
    // Back to the first note: its preview is the first picture again.
    ClickNoteRow(NoteRowOf("Short"));
    EXPECT_EQ(PreviewOfCurrentNote(), shortNote);
    // An edit of the page counts too: the preview shows the typed text.
    SetFocus(notes::GetPageBodyEdit());
    Press(Qt::Key_End, Qt::ControlModifier);
    Type(" and a longer ending that fills the rest of the line and runs on to a second one");
    EXPECT_NE(PreviewOfCurrentNote(), shortNote) << "the preview missed the edit";
    // Paper after a preview of another note: the note on the page.
    ClickNoteRow(NoteRowOf("Long"));
    Command(4008);
    QPdfDocument doc;
    ASSERT_TRUE(TakePrinted(doc));
    const QString printed = doc.getAllText(0).text();
    EXPECT_TRUE(printed.contains("Item 1 of")) << printed.left(80).toStdString();
    EXPECT_FALSE(printed.contains("Just one line"));
}

}  // namespace
}  // namespace frametest
