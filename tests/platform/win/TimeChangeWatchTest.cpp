// The loop posts WM_TIMECHANGE when the wall clock is set or the time zone changes, and not
// while the wall clock keeps pace with the tick count.
#include <algorithm>

#include "WinTestFixture.h"
#include "platform/win/TimeChangeWatch.h"

namespace {

class WinTimeChangeWatch : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    hv::SetTimeChangeSourcesForTest([this] { return wall_; }, [this] { return mono_; }, [this] { return zone_; });
  }
  void TearDown() override {
    hv::SetTimeChangeSourcesForTest({}, {}, {});
    WinTest::TearDown();
  }
  // Advances both clocks by `ms`, the wall clock `extra` seconds more, and runs the loop once.
  int Step(std::uint64_t ms, std::int64_t extra = 0) {
    mono_ += ms;
    elapsed_ += ms;
    wall_ = 1'300'000'000 + static_cast<std::int64_t>(elapsed_ / 1000) + extra;
    log.clear();
    hv::test::PumpUntilIdle();
    const std::vector<UINT> got = MessagesFor(window_);
    return static_cast<int>(std::count(got.begin(), got.end(), WM_TIMECHANGE));
  }
  std::int64_t wall_ = 1'300'000'000;
  std::uint64_t mono_ = 5000, elapsed_ = 0;
  std::string zone_ = "UTC";
  HWND window_ = nullptr;
};

TEST_F(WinTimeChangeWatch, ASetClockOrANewZonePostsTimeChangeAndSteadyTimeDoesNot) {
  window_ = MakeLoggedWindow();
  hv::CheckForTimeChange();  // the watch starts
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Step(1500), 0) << "steady time, step " << i;
  EXPECT_EQ(Step(1000, 3600), 1) << "the clock set an hour ahead";
  // The next steps keep pace with the new time.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Step(1000, 3600), 0);
  EXPECT_EQ(Step(1000, 3600 - 600), 1) << "set ten minutes back";
  zone_ = "Europe/Berlin";
  EXPECT_EQ(Step(1000, 3000), 1) << "another zone";
  EXPECT_EQ(Step(200, 3000), 0) << "checked at most once a second";
}

}  // namespace
