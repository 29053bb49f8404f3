// The print run's day reader keeps the stored days consecutive local days share: each day reads
// as a fresh ReadDayForPrint would, across a daylight change and entries over midnight, in any
// order, and a write to the store between reads is seen.
#include <gtest/gtest.h>

#include "engine/OneDayEventIO.h"
#include "engine/SlotEngine.h"
#include "store/OpenStore.h"
#include "store/ScheduleDayBridge.h"
#include "store/StoreKinds.h"
#include "store/StoreReadSession.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using engine_test::Local;
using engine_test::Utc;

class PrintDayReaderTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Zone("EST5EDT,M3.2.0,M11.1.0");  // 14 March 2021 loses an hour
    InstallScheduleDayEngine();
    ASSERT_EQ(SlotEngineCreate(), 1);
  }
  void TearDown() override {
    SlotEngineDestroy();
    store::SetScheduleDayEngine({});
    store::CloseOpenStores();
    EngineTest::TearDown();
  }
  // Stores events in the UTC days that hold their starts.
  void Store(const std::vector<std::pair<TimeValue, TimeValue>>& events, const std::string& subject) {
    OneDayEventIO io;
    io.SetBasePath(base_);
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    for (const auto& [start, end] : events) {
      const TimeValue utcNoon = start - start % 86400 + 12 * 3600;
      std::unique_ptr<OneDayEvent> day;
      ASSERT_EQ(io.LoadStoredDay(utcNoon, &day), 1);
      day->AddEvent(std::make_unique<SlotEvent>(start, end, subject, "").release());
      day->SetModified(1);
      ASSERT_EQ(io.SaveStoredDay(day.get()), 1);
    }
    io.CloseStoreFiles();
  }
  DayTextBlocks Fresh(store::StoreReadSession& session, TimeValue day) {
    DayTextBlocks blocks;
    const store::StoreReadSession::Pass pass(&session);
    EXPECT_EQ(ReadDayForPrint(session.Data(), session.Journal(), day, blocks), 1);
    return blocks;
  }
  DayTextBlocks Kept(PrintDayReader& reader, store::StoreReadSession& session, TimeValue day) {
    DayTextBlocks blocks;
    const store::StoreReadSession::Pass pass(&session);
    EXPECT_EQ(reader.Read(session.Data(), session.Journal(), day, blocks, session.Generation()), 1);
    return blocks;
  }
};

TEST_F(PrintDayReaderTest, EachDayReadsAsAFreshReadWouldAndAWriteBetweenReadsIsSeen) {
  std::vector<std::pair<TimeValue, TimeValue>> events;
  for (int d = 10; d <= 18; ++d) {
    events.push_back({Local(2021, 3, d, 9), Local(2021, 3, d, 10, 30)});
    events.push_back({Local(2021, 3, d, 22, 45), Local(2021, 3, d + 1, 1, 15)});  // over midnight
    events.push_back({Local(2021, 3, d, 20), Local(2021, 3, d, 20, 15)});          // the next UTC day
  }
  events.push_back({Local(2021, 3, 14, 1, 30), Local(2021, 3, 14, 3, 30)});  // over the lost hour
  Store(events, "entry");

  store::StoreReadSession session;
  session.Open(base_, store::kScheduleKind);
  PrintDayReader reader;
  std::vector<int> order;
  for (int d = 9; d <= 19; ++d) order.push_back(d);
  for (int d : {17, 12, 13, 13, 19, 9}) order.push_back(d);  // back, forward, the same day again
  for (int d : order) {
    const TimeValue day = Local(2021, 3, d, 12);
    const DayTextBlocks fresh = Fresh(session, day);
    EXPECT_EQ(Kept(reader, session, day), fresh) << "day " << d;
    if (d >= 10 && d <= 18) {
      EXPECT_NE(fresh, Fresh(session, Local(2021, 4, 1, 12))) << "day " << d << " has entries";
    }
  }

  // A new entry in a day the reader holds: the write moves the session to a new generation.
  const TimeValue day = Local(2021, 3, 15, 12);
  const DayTextBlocks before = Kept(reader, session, day);
  Store({{Local(2021, 3, 15, 14), Local(2021, 3, 15, 15)}}, "added");
  const DayTextBlocks after = Kept(reader, session, day);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, Fresh(session, day));
  EXPECT_EQ(Kept(reader, session, Local(2021, 3, 16, 12)), Fresh(session, Local(2021, 3, 16, 12)));
}

}  // namespace
