// Commands sent to the main window pass the card file's command gate: only a command the gate
// names gathers the card file's facts (the clipboard's formats among them), and one the facts
// refuse beeps and does nothing.
#include "FrameTestFixture.h"
#include "frame/NeighbourServices.h"
#include "platform/win/TestSupport.h"

namespace {

using frametest::Command;

class CardCommandGateTest : public frametest::FrameTest {
 protected:
  void TearDown() override
  {
      frame::ResetNeighbourServices();
      FrameTest::TearDown();
  }
};

TEST_F(CardCommandGateTest, OnlyCommandsTheGateNamesGatherTheCardFilesFacts)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    int gathered = 0;
    frame::Neighbours().getCardCommandState = [&gathered] {
        ++gathered;
        frame::CardCommandState s;
        s.named = true;  // no text on the clipboard
        return s;
    };
    const int beeps = hv::test::BeepCount();
    Command(301);  // the world clock view, and back to the card view
    Command(302);
    EXPECT_EQ(gathered, 0) << "view commands are no card file's to refuse";
    EXPECT_EQ(hv::test::BeepCount(), beeps);

    Command(409);  // Paste as card, with no text to paste
    EXPECT_EQ(gathered, 1);
    EXPECT_EQ(hv::test::BeepCount(), beeps + 1) << "refused with a beep";
}

}  // namespace
