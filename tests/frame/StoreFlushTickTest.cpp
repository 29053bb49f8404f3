// The main window's one-second tick puts unsaved calendar changes on the disk, even when no
// further store call follows them.
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "store/DayRecord.h"
#include "store/StoreFlush.h"
#include "store/StoreKinds.h"

namespace frametest {
namespace {

// The store's clock is a local variable that only the test moves, so the two WM_TIMER messages
// sent by hand differ only in the time the store sees.
TEST_F(FrameTest, TheClockTickFlushesAStoreWrittenASecondAgo)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    (void)store::FlushStoreJournals();
    std::int64_t now = 10000;
    std::vector<std::string> synced;
    // Both hooks go in after the flush above, so synced gets no names from stores written at
    // start-up.
    store::SetFlushClockForTesting([&now] { return now; });
    store::SetFlushObserverForTesting([&synced](const std::string& name) { synced.push_back(name); });

    const std::string base = DataFolder() + "/TickCal";
    store::DayBlocks day{};
    day[1] = "call\t";
    // 43200 seconds is twelve hours, so the record is for noon of 1 March 2003.
    ASSERT_EQ(store::WriteDayRecord(base, static_cast<std::int32_t>(UtcSeconds(2003, 3, 1) + 43200), day, true,
                                    store::kCallsKind),
              1);
    SendMessageA(frame::Frame().mainWindow, WM_TIMER, 1, 0);
    EXPECT_TRUE(synced.empty()) << "flushed before its second was up";
    // Exactly the delay is added, so a store whose age equals it already has to count as due.
    now += store::kJournalFlushDelayMs;
    SendMessageA(frame::Frame().mainWindow, WM_TIMER, 1, 0);
    EXPECT_EQ(synced.size(), 2u) << "the tick left the journal and the data file unflushed";
    EXPECT_EQ(store::UnflushedStoreCount(), 0u);

    // The hooks hold references to now and synced, so they are replaced before those locals go out
    // of scope.
    store::SetFlushClockForTesting({});
    store::SetFlushObserverForTesting({});
}

}  // namespace
}  // namespace frametest
