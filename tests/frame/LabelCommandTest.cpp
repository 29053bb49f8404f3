#include <string>

#include "FrameTestFixture.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "frame/FrameState.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "tests/cardfile/CardTestSupport.h"
#include "frame/LabelCommand.h"
#include "frame/Views.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Print Labels in the card view with nothing but the empty placeholder card beeps and opens no
// dialog; outside the card views the label commands do nothing.
TEST_F(FrameTest, TheLabelCommandsNeedCardsAndTheCardView)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    hv::test::PumpUntilIdle();
    ASSERT_FALSE(card::OpenCardfile().hasCards);
    for (UINT command : {107u, 108u, 109u}) {
        const int beeps = hv::test::BeepCount();
        EXPECT_EQ(frame::RunLabelCommand(command), 1);
        EXPECT_EQ(hv::test::BeepCount(), beeps + 1) << command;
    }
    EXPECT_EQ(frame::RunLabelCommand(110), 0) << "not a label command";
    Command(300);
    hv::test::PumpUntilIdle();
    ASSERT_FALSE(frame::IsCardfileView(frame::CurrentViewId()));
    const int beeps = hv::test::BeepCount();
    EXPECT_EQ(frame::RunLabelCommand(107), 1);
    EXPECT_EQ(hv::test::BeepCount(), beeps);
    Stop();
}

// A label format file that cannot be read, with a backup no better: the labels dialog names the
// file in its message and changes nothing.
TEST_F(FrameTest, ADamagedLabelFormatFileIsNamedInTheMessage)
{
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nStreet\r\nTown\r\n";
    f.cards.push_back({"Adams\r\n1 High Street\r\nYork\r\n", "", {}, 0, 1600000000, "Adams"});
    const std::string cards = DataFolder() + "addresses.hcf";
    cardtest::WriteBytes(cards, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(cards.c_str()), frame::StartResult::Running);
    const std::string formats = card::DataFolderFilePath(8001), backup = card::DataFolderFilePath(8002);
    const std::string damaged = "not a label format file at all";
    cardtest::WriteBytes(formats, damaged);
    cardtest::WriteBytes(backup, damaged);
    // Should the dialog come up after all, it is cancelled, so that the test fails and goes on.
    SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (HWND box = GetActiveWindow(); box && box != frame::Frame().mainWindow) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    Command(302);
    ASSERT_TRUE(card::OpenCardfile().hasCards);
    hv::test::ClearMessageBoxes();
    Command(107);  // File > Print Labels
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    const std::string text = hv::test::MessageBoxCalls()[0].text;
    EXPECT_NE(text.find(formats), std::string::npos) << text;
    EXPECT_EQ(text.find(frame::LoadText(RID_STRING(8029))), std::string::npos) << text;
    EXPECT_EQ(cardtest::ReadBytes(formats), damaged) << "nothing was written over it";
    Stop();
    sys::DeleteFilePath(formats);
    sys::DeleteFilePath(backup);
    sys::DeleteFilePath(cards);
}

}  // namespace
}  // namespace frametest
