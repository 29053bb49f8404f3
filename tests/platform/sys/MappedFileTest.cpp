// A file mapped for reading: its bytes as they were when mapped, slices only inside them.
#include "platform/sys/MappedFile.h"

#include <gtest/gtest.h>

#include "platform/sys/File.h"
#include "TempHome.h"

namespace {

// The ASSERT macros need a function that returns void, and on failure they leave this helper only,
// not the test that called it.
void Write(const std::string& path, std::string_view bytes) {
  sys::File f;
  ASSERT_TRUE(f.Open(path, sys::OpenMode::CreateTruncate));
  ASSERT_TRUE(f.WriteAll(bytes));
}

TEST(SysMappedFile, SlicesLieInsideTheBytesMapped) {
  sys_test::TempHome home;
  const std::string path = home.Path("records");
  Write(path, "subject body");
  sys::MappedFile map;
  ASSERT_TRUE(map.Open(path));
  EXPECT_EQ(map.Bytes(), "subject body");
  struct Case {
    std::int64_t offset, length;
    const char* slice;  // null: refused
  };
  // The file has 12 bytes. An empty slice at 12 is allowed because it ends exactly at the end,
  // while 13 lies outside even with length 0. In the last row offset plus length would overflow,
  // so the bound cannot be tested by simply adding them.
  const Case cases[] = {{0, 7, "subject"}, {8, 4, "body"}, {12, 0, ""},  {8, 5, nullptr},
                        {13, 0, nullptr},  {-1, 2, nullptr}, {2, -1, nullptr}, {1, INT64_MAX, nullptr}};
  for (const Case& c : cases) {
    std::string_view out = "untouched";
    EXPECT_EQ(map.Slice(c.offset, c.length, out), c.slice != nullptr) << c.offset << "+" << c.length;
    if (c.slice) {
      EXPECT_EQ(out, c.slice);
    }
  }
  // Bytes appended after mapping are not part of it.
  sys::File f;
  ASSERT_TRUE(f.Open(path, sys::OpenMode::Append));
  ASSERT_TRUE(f.WriteAll(" more"));
  std::string_view out;
  // The file now has 17 bytes and 8 + 9 = 17 would fit, but the mapping still ends at 12.
  EXPECT_FALSE(map.Slice(8, 9, out));
  sys::MappedFile moved = std::move(map);
  EXPECT_FALSE(map.IsOpen());
  EXPECT_EQ(moved.Bytes(), "subject body");
}

TEST(SysMappedFile, AnEmptyFileMapsToNoBytesAndAMissingOneFails) {
  sys_test::TempHome home;
  Write(home.Path("empty"), "");
  sys::MappedFile map;
  // An empty file counts as opened, so success has to be told from Bytes() being empty.
  ASSERT_TRUE(map.Open(home.Path("empty")));
  EXPECT_TRUE(map.Bytes().empty());
  std::string_view out;
  EXPECT_TRUE(map.Slice(0, 0, out));
  EXPECT_FALSE(map.Slice(0, 1, out));
  // A failed Open also gives up the mapping held before.
  EXPECT_FALSE(map.Open(home.Path("missing")));
  EXPECT_FALSE(map.IsOpen());
  EXPECT_FALSE(map.Open(home.Root())) << "a folder";
}

}  // namespace
