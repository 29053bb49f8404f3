// Every test of this program starts from the store's state of a fresh process, whatever ran
// before it: no converted flag or kept upgrade message, no hooks or test probes, no journal
// marked as checked, no open store, and the zone loaded again from the test's own folders.
#include <gtest/gtest.h>

#include <memory>

#include "platform/maker/TimeLibrary.h"
#include "store/DataFilesBackup.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreFlush.h"
#include "store/StoreHooks.h"
#include "store/StoreIo.h"
#include "store/StoreSpace.h"
#include "store/StoreZone.h"

namespace {

class FreshStoreState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    store::TakeStoreConvertedFlag();
    store::TakeUpgradeMessage();
    store::CurrentStoreHooks() = {};
    store::ClearJournalCheckedFlags();
    store::CloseOpenStores();
    store::SetFreeSpaceProbeForTesting({});
    store::SetBlockSizeForTesting(0);
    store::SetStoreWriteFailureForTesting({});
    store::SetStoreStatFailureForTesting({});
    store::SetFlushClockForTesting({});
    store::SetFlushObserverForTesting({});
    ResetStoreZoneForTesting();
    zn::SetMissingCityFileHandler(nullptr);
  }
};

// The listeners own what they are given.
const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<FreshStoreState>().release());
  return true;
}();

}  // namespace
