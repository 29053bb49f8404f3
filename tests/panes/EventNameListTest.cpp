// The event sheet's name list file read back safely: damaged files never read past their end.
#include <gtest/gtest.h>

#include <random>

#include "store/NameList.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

TEST(PanesEventNameList, DamagedNameListsAreReadWithinTheirBytes) {
  planner_test::TempCalendar cal;  // opens the resource library's texts through the store
  const std::string good = store::NameList::Serialize({"Ann", "bob", "Carl"});
  std::mt19937 random(4347);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    switch (round % 3) {
      case 0: bytes.resize(random() % bytes.size()); break;
      case 1:  // a count far past the file's end
        for (int i = 0; i < 4; ++i) bytes[store::NameListSignature().size() + static_cast<std::size_t>(i)] = static_cast<char>(random());
        break;
      default:
        for (int i = 0; i < 6; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    }
    store::NameList list(cal.folder() + "/names.hvw");
    if (!list.Parse(bytes)) continue;
    ASSERT_LE(list.Names().size(), 3u) << round;
    for (const std::string& n : list.Names()) ASSERT_LT(n.size(), 64u);
  }
}

}  // namespace
