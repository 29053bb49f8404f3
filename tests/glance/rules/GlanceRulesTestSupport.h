// A private folder with its own HOME and XDG folders for the glance rules' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/UserFolders.h"

namespace glance_test {

class GlanceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hv-glance-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string folder_;
};

}  // namespace glance_test
