// Thousands of damaged card files and working files: opening, reading and saving them must
// refuse or succeed cleanly, never crash (this also runs in the sanitizer build).
#include <gtest/gtest.h>

#include <random>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

Fixture Base() {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\nCity\r\n";
  f.layoutItem = std::vector<std::uint8_t>(100, 3);
  f.reserved.resize(2);
  for (int i = 0; i < 6; ++i)
    f.cards.push_back({"Card " + std::to_string(i) + "\r\n12\r\nx\r\n", std::string(i * 10, 'n'),
                       std::vector<std::uint32_t>(i, 5), static_cast<std::uint8_t>(i % 2 ? 8 : 0), 1600000000 + i,
                       "Card " + std::to_string(i)});
  return f;
}

// Damage that hits the counts, lengths and offsets more often than random bytes would.
void Damage(std::string& b, std::mt19937& rng) {
  static const std::size_t hot[] = {10, 11, 12, 13, 60, 61, 62, 64, 65, 66, 69, 70, 71, 73};
  const int kinds = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < kinds && !b.empty(); ++k) {
    switch (rng() % 6) {
      case 0: b[rng() % b.size()] = static_cast<char>(rng()); break;
      case 1: b[hot[rng() % std::size(hot)] % b.size()] = static_cast<char>(rng()); break;
      case 2: {  // an index entry field
        std::size_t at = 1361 + 64 * (rng() % 6) + (rng() % 16);
        if (at < b.size()) b[at] = static_cast<char>(rng() % 2 ? 0xFF : rng());
        break;
      }
      case 3: b.resize(rng() % b.size()); break;
      case 4: b.insert(rng() % b.size(), std::string(rng() % 64, static_cast<char>(rng()))); break;
      default: {
        std::size_t at = rng() % b.size();
        for (std::size_t i = at; i < b.size() && i < at + 4; ++i) b[i] = static_cast<char>(0xFF);
      }
    }
  }
}

// Saving syncs the disk, so only every 50th opened file is also saved.
void UseEverything(OpenCardfileState& st, const std::string& saveTo, bool save) {
  CardBody body;
  for (const auto& e : st.index) ReadCardRecord(st, e, body);
  std::string names;
  ReadFieldNames(st, names);
  std::vector<std::uint8_t> item;
  ReadCardLayoutItem(st, nullptr, st.layout, item);
  if (save) CardFileSave(st, saveTo);
}

}  // namespace

class ReaderFuzzTest : public CardTest {};

TEST_F(ReaderFuzzTest, DamagedCardFilesNeverCrashTheReader) {
  const std::string good = BuildCardFile(Base());
  std::mt19937 rng(7);
  int opened = 0, refused = 0;
  for (int i = 0; i < 2500; ++i) {
    std::string bad = good;
    Damage(bad, rng);
    // A fresh name each time: rewriting one file over and over waits for the disk.
    const std::string path = Path("fuzz" + std::to_string(i) + ".hcf");
    WriteBytes(path, bad);
    OpenCardfileState st;
    InitCardFileState(st);
    if (CardFileOpen(st, path, false)) {
      ++opened;
      UseEverything(st, Path("saved.hcf"), opened % 50 == 0);
    } else {
      ++refused;
      ASSERT_EQ(ReadBytes(path), bad) << "a refused file was changed";
    }
    RemoveFile(path);
    RemoveFile(WorkingFilePath(path));
  }
  EXPECT_GT(opened, 100);
  EXPECT_GT(refused, 100);
}

TEST_F(ReaderFuzzTest, DamagedWorkingFilesNeverCrashTheRecovery) {
  const std::string path = Path("w.hcf");
  WriteBytes(path, BuildCardFile(Base()));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(WriteCardRecord(st, st.index[i], CardBody{"Changed\r\n\r\n\r\n", std::string(50, 'w'), {1, 2}}), 1);
  ASSERT_EQ(WriteCardTombstone(st, st.index[5]), 1);
  ASSERT_EQ(WriteFieldNames(st, "A\r\nB\r\nC\r\n"), 1);
  std::vector<std::uint8_t> item(300, 1);
  ASSERT_EQ(AppendCardLayoutItem(st, nullptr, st.layout, item), 1);
  const std::string good = ReadBytes(st.workingPath);
  const std::string card = ReadBytes(path);
  std::mt19937 rng(11);
  for (int i = 0; i < 2500; ++i) {
    std::string bad = good;
    Damage(bad, rng);
    // New files each time: rewriting one file over and over waits for the disk.
    const std::string copy = Path("w.hcf");
    RemoveFile(copy);
    RemoveFile(WorkingFilePath(copy));
    WriteBytes(WorkingFilePath(copy), bad);
    WriteBytes(copy, card);
    OpenCardfileState back;
    InitCardFileState(back);
    ASSERT_EQ(CardFileOpen(back, copy, false), 1);
    UseEverything(back, Path("saved.hcf"), i % 50 == 0);
  }
}
