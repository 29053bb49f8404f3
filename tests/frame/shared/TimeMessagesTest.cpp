// The texts the time code shows come from the packed resource library of this build.
#include <gtest/gtest.h>

#include "frame/shared/DateHelpers.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

// Loads the library directly and checks that the message texts exist, without fixing their
// wording, which may change.
TEST(TimeMessages, MissingCityFileAndBadDateTextsExist) {
  setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
  HMODULE resources = LoadLibraryA("uitext.dll");
  ASSERT_NE(resources, nullptr);
  std::string text, caption;
  zn::MissingCityFileMessage(resources, "/data/cityinfo.dat", text, caption);
  EXPECT_NE(text.find("/data/cityinfo.dat"), std::string::npos);
  // The message must be over 10 characters longer than the path, so a text consisting of little
  // but the path fails.
  EXPECT_GT(text.size(), std::string("/data/cityinfo.dat").size() + 10);
  EXPECT_FALSE(caption.empty());
  for (UINT id : {kBadMonthMessage, kBadDayMessage, kBadYearMessage}) {
    EXPECT_FALSE(sys::LoadResourceString(resources, id).empty()) << id;
  }
  FreeLibrary(resources);
  // The variable is process-wide, so it is removed again for whatever runs later.
  unsetenv("HALVERN_INSTALL_DIR");
}
