/*
 * Checks CityFile, which reads a file of fixed-size city records by number, by zone or by name,
 * where names are found by following the left and right links of a binary tree. Each test writes a
 * small file into the fixture's folder and opens it with a new CityFile. The object keeps a
 * current record in its buffer, so some tests check what an earlier call left there. Deletions are
 * written to the file, and the tests confirm them by opening it again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "store/RecordFile.h"
#include "tests/platform/maker/TimeFixture.h"

namespace {

using timefixture::Record;

// Puts the name at byte 0, the zone at 72 and the deleted mark at 194 of the payload. Links are
// record numbers counted from 1, and 0 means no child.
Record Named(const char* name, int zone, int left = 0, int right = 0, bool deleted = false) {
  Record r;
  std::strncpy(reinterpret_cast<char*>(r.payload.data()), name, 25);
  r.payload[72] = static_cast<std::uint8_t>(zone);
  r.payload[194] = deleted ? 1 : 0;
  r.left = left;
  r.right = right;
  return r;
}

class RecordFileTest : public timefixture::TimeTest {
 protected:
  // Madrid(1) < Berlin(2) [Athens(4, deleted) [Amsterdam(8)], Cairo(5)] ; > Tokyo(3) [Zurich(6) [berlin(7)]]
  std::string Tree() {
    const std::string path = (root_ / "tree.dat").string();
    // The place in this list is the record number, so Madrid is 1 and Amsterdam 8. Reordering
    // entries means changing the links and the numbers used in the tests.
    timefixture::WriteRecordFile(path, 1,
                                 {Named("Madrid", 10, 2, 3), Named("Berlin", 10, 4, 5), Named("Tokyo", 30, 0, 6),
                                  Named("Athens", 20, 8, 0, true), Named("Cairo", 20), Named("Zurich", 30, 0, 7),
                                  Named("berlin", 40), Named("Amsterdam", 50)});
    return path;
  }
};

// A null payload becomes "(none)", so a failed lookup shows up as a readable mismatch rather than
// a crash.
std::string NameOf(const std::uint8_t* payload) { return payload ? reinterpret_cast<const char*>(payload) : "(none)"; }

TEST_F(RecordFileTest, FindsByNameThroughTheTree) {
  CityFile file(Tree());
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.RecordCount(), 8);
  for (const char* name : {"Madrid", "Cairo", "Zurich", "Amsterdam", "Tokyo"}) EXPECT_EQ(NameOf(file.FindRecord(name)), name);
  // Case matters: "berlin" sorts above every capital and is its own city.
  EXPECT_EQ(NameOf(file.FindRecord("berlin")), "berlin");
  EXPECT_EQ(file.CurrentRecord(), 7);
  EXPECT_EQ(file.FindRecord("BERLIN"), nullptr);
}

TEST_F(RecordFileTest, DeletedCityStillSteersButIsNotFound) {
  CityFile file(Tree());
  EXPECT_EQ(file.FindRecord("Athens"), nullptr);
  // The path is Madrid, Berlin, Athens, then left to Amsterdam, so it works only if the deleted
  // Athens is still compared and followed.
  EXPECT_EQ(NameOf(file.FindRecord("Amsterdam")), "Amsterdam");
}

TEST_F(RecordFileTest, FailedSearchLeavesThePreviousRecordInTheBuffer) {
  CityFile file(Tree());
  ASSERT_EQ(NameOf(file.ReadRecord(3)), "Tokyo");
  EXPECT_EQ(file.FindRecord("Aachen"), nullptr);  // lower than every city
  // The search passes Madrid, Berlin, Athens and Amsterdam before the links run out, yet record 3
  // is current again afterwards.
  EXPECT_EQ(file.CurrentRecord(), 3);
  EXPECT_EQ(NameOf(file.Payload()), "Tokyo");
}

TEST_F(RecordFileTest, FirstCityOfZoneIsTheLowestNumberedLiveOne) {
  CityFile file(Tree());
  std::uint8_t out[196];
  EXPECT_EQ(file.FirstCityOfZone(20, out), 1);
  EXPECT_EQ(NameOf(out), "Cairo") << "Athens, deleted, comes first";
  // Madrid is record 1 and Berlin record 2, both in zone 10, so an order by name would have given
  // Berlin.
  EXPECT_EQ(file.FirstCityOfZone(10, out), 1);
  EXPECT_EQ(NameOf(out), "Madrid") << "by number, not by name";
  // The output buffer is filled even when the result is 0, so a caller must look at the result
  // before using it.
  EXPECT_EQ(file.FirstCityOfZone(99, out), 0);
  EXPECT_EQ(NameOf(out), "Amsterdam") << "the last record read";
}

TEST_F(RecordFileTest, DeletingWritesTheMarkBack) {
  const std::string path = Tree();
  {
    // The inner block closes this object before the file is opened again, so the later checks see
    // what is on disk and not its buffer.
    CityFile file(path);
    EXPECT_EQ(file.DeleteByKey("Cairo"), 1);
    EXPECT_EQ(file.DeleteByKey("Nowhere"), 0);
    EXPECT_EQ(file.DeleteByNumber(6), 1);
    EXPECT_EQ(file.DeleteByNumber(4), 0) << "already deleted";
    EXPECT_EQ(file.DeleteByNumber(9), 0);
  }
  CityFile file(path);
  EXPECT_EQ(file.FindRecord("Cairo"), nullptr);
  EXPECT_EQ(file.ReadRecord(6), nullptr);
  EXPECT_EQ(NameOf(file.FindRecord("berlin")), "berlin") << "Zurich still steers";
  // Deleting sets a mark and removes no bytes: a 4-byte header and 8 records of 202 bytes still
  // make 1620.
  EXPECT_EQ(std::filesystem::file_size(path), 4u + 8 * 202);
}

TEST_F(RecordFileTest, HeaderOnlyAndPartialRecords) {
  const std::string path = (root_ / "short.dat").string();
  // The length is given because the bytes are zeros, which a plain string output would take as the
  // end. The temporary stream closes with the statement, before CityFile opens the file.
  std::ofstream(path, std::ios::binary).write("\0\0\0\0", 4);
  {
    CityFile file(path);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.RecordCount(), 0);
    EXPECT_EQ(file.FindRecord("Madrid"), nullptr);
  }
  // Two records and 201 bytes of a third: only whole records count.
  timefixture::WriteRecordFile(path, 1, {Named("Madrid", 10, 0, 2), Named("Tokyo", 30)});
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(201, 'x');
  CityFile file(path);
  EXPECT_EQ(file.RecordCount(), 2);
  EXPECT_EQ(file.ReadRecord(3), nullptr);
  EXPECT_EQ(NameOf(file.FindRecord("Tokyo")), "Tokyo");
}

TEST_F(RecordFileTest, LinkLoopsAndWildLinksEndTheSearch) {
  const std::string path = (root_ / "loop.dat").string();
  // Madrid -> right Tokyo -> left Madrid -> ...; Tokyo's right points past the file.
  timefixture::WriteRecordFile(path, 1, {Named("Madrid", 10, 0, 2), Named("Tokyo", 30, 1, 500)});
  CityFile file(path);
  // "Paris" sorts between Madrid and Tokyo, so the links lead round in a circle. "Zagreb" sorts
  // after Tokyo and follows the link to record 500 of a two-record file. Both searches must end
  // with no result.
  EXPECT_EQ(file.FindRecord("Paris"), nullptr);
  EXPECT_EQ(file.FindRecord("Zagreb"), nullptr);
  EXPECT_EQ(NameOf(file.FindRecord("Tokyo")), "Tokyo");
}

TEST_F(RecordFileTest, MissingFileIsReportedOnceAndFindsNothing) {
  int reports = 0;
  std::string reported;
  zn::SetMissingCityFileHandler([&](const std::string& p) {
    ++reports;
    reported = p;
  });
  const std::string path = (root_ / "absent.dat").string();
  for (int i = 0; i < 3; ++i) {
    CityFile file(path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.RecordCount(), 0);
    EXPECT_EQ(file.FindRecord("Madrid"), nullptr);
    EXPECT_EQ(file.ReadRecord(1), nullptr);
    EXPECT_EQ(file.FirstCityOfZone(10, nullptr), 0);
  }
  // Three objects tried the same missing path, but the handler heard of it once.
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reported, path);
  // The handler holds references to this test's local variables, so it has to be removed before
  // they go out of scope.
  zn::SetMissingCityFileHandler(nullptr);
}

}  // namespace
