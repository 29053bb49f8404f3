#include "platform/sys/FileIdentity.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t kMs = 1000000;

// Content read within the file system's clock step of the file's last change is read again once
// that step has passed, since a second change within the step can leave the identity as it was.
TEST(FileIdentity, ContentReadCloseToAChangeIsReadAgainOnceTheClockStepHasPassed) {
  const std::int64_t t = 1700000000LL * 1000 * kMs + 500 * kMs;  // a change at half past a second
  struct Case {
    std::int64_t modified, changed, readAt, now;
    bool again;
  } cases[] = {
      {t, t, t + 1 * kMs, t + 2 * kMs, false},            // read just after, the step not over yet
      {t, t, t + 1 * kMs, t + 200 * kMs, true},           // read just after, the step over
      {t, t, t + 200 * kMs, t + 900 * kMs, false},        // read long after the change
      {t - 900 * kMs, t, t + 1 * kMs, t + 200 * kMs, true},  // its metadata changed just before the read
      {t - 500 * kMs, t - 500 * kMs, t + 1 * kMs, t + 200 * kMs, false},  // whole seconds, within two
      {t - 500 * kMs, t - 500 * kMs, t + 1 * kMs, t + 1600 * kMs, true},  // ... and after them
      {t + 50 * kMs, t + 50 * kMs, t, t + 1 * kMs, false},   // stamped ahead of the clock: until then
  };
  for (const Case& c : cases) {
    sys::FileIdentity id;
    id.exists = true;
    id.modifiedNs = c.modified;
    id.changedNs = c.changed;
    EXPECT_EQ(sys::ReadAgain(id, c.readAt, c.now), c.again)
        << (c.readAt - c.changed) / kMs << " ms after the change, now " << (c.now - c.changed) / kMs;
  }
  EXPECT_FALSE(sys::ReadAgain(sys::FileIdentity{}, t, t + 200 * kMs)) << "a missing file has no stamp to lag";
}

}  // namespace
