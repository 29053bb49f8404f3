#include <string>

#include "FrameTestFixture.h"
#include "cardfile/CardfileState.h"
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

}  // namespace
}  // namespace frametest
