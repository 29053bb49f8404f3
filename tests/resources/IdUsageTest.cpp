// Every resource id that code names (RID_STRING(45) and the like) must be in the packed library.
#include "platform/sys/ResourceLibrary.h"
#include "tests/resources/IdUsageScan.h"
#include "tests/resources/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The uses that the library does not answer, one line each.
std::string Missing(const std::vector<restest::IdUse>& uses, const sys::ResourceLibrary& library) {
  std::string report;
  for (const auto& use : uses) {
    if (!use.problem.empty())
      report += use.place + ": " + use.problem + "\n";
    else if (!library.Contains(use.kind, use.id))
      report += use.place + ": " + sys::resfmt::KindName(use.kind) + " " + std::to_string(use.id) +
                " is not in the resource library\n";
  }
  return report;
}

TEST(ResourceIdUsage, EveryIdUsedInCodeIsInTheLibrary) {
  std::string error;
  auto library = sys::ResourceLibrary::Open((fs::path(HALVERN_BIN_DIR) / "uitext").string(), &error);
  ASSERT_TRUE(library) << error;
  const auto uses = restest::ScanResourceIdUses(HALVERN_SOURCE_DIR);
  // The resource tests themselves name ids this way, so an empty scan means the scan is broken.
  ASSERT_FALSE(uses.empty());
  const std::string missing = Missing(uses, *library);
  EXPECT_TRUE(missing.empty()) << "Resource ids used in code but missing from resources/src:\n" << missing;
}

TEST(ResourceIdUsage, ScanFindsUsesAndReportsWhatIsMissing) {
  restest::TestFolders folders;
  const fs::path tree = folders.root() / "tree";
  fs::create_directories(tree / "store");
  fs::create_directories(tree / "build-asan");
  // Written in pieces so that this file holds no use itself.
  const std::string rid = "RID_";
  std::ofstream(tree / "store" / "Use.cpp") << "int a = " << rid << "STRING(45);\n"
                                            << "\n"
                                            << "int b = f(" << rid << "DIALOG( 59998 ), " << rid << "STRING(59999));\n"
                                            << "int c = " << rid << "MENU(kNamed);\n"
                                            << "int d = MY" << rid << "STRING(59997);\n";
  std::ofstream(tree / "store" / "Notes.txt") << rid << "STRING(59996)\n";
  std::ofstream(tree / "build-asan" / "Gen.cpp") << rid << "STRING(59995)\n";

  const auto uses = restest::ScanResourceIdUses(tree);
  ASSERT_EQ(uses.size(), 4u);
  auto library = sys::ResourceLibrary::Open((fs::path(HALVERN_BIN_DIR) / "uitext").string());
  ASSERT_TRUE(library);
  const std::string missing = Missing(uses, *library);
  EXPECT_EQ(missing,
            "store/Use.cpp:3: dialog 59998 is not in the resource library\n"
            "store/Use.cpp:3: string 59999 is not in the resource library\n"
            "store/Use.cpp:4: " + rid + "MENU(kNamed) is not a decimal id the check can read\n");
}

}  // namespace
