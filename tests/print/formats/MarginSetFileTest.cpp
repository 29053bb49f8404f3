// The named margin sets' file: its layout, damage of every kind read as an empty list (and kept
// aside), and replacement that leaves the old or the new list when the writer dies mid-way.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "print/formats/MarginSetFile.h"
#include "tests/support/UserFolders.h"

namespace {

using namespace print::planner;

// A fresh folder of the test's own, removed at the end.
struct TempFolder {
  std::string path;
  TempFolder() {
    char name[] = "/tmp/hv-margins-XXXXXX";
    // mkdtemp replaces the X characters in place, so the name has to be a writable array and not a
    // string literal.
    path = mkdtemp(name);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

MarginSets TwoSets() {
  MarginSets s;
  s.entries.push_back({"Wide", 0.5, 0.5, 0.75, 1.0});
  s.entries.push_back({"Narrow", 0.25, 0.25, 0.25, 0.25});
  s.selected = 1;
  return s;
}

// Builds the file's bytes by hand, without the serializer, so that a test can state a count or
// selection that does not match the entries. Numbers are written low byte first: a count of -1
// becomes FF FF.
std::string Bytes(int count, int selected, const std::vector<std::pair<std::string, std::array<double, 4>>>& entries) {
  std::string out;
  auto i16 = [&](int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  i16(count);
  i16(selected);
  for (const auto& [name, values] : entries) {
    std::string n = name;
    // Pads the name with NULs to its fixed 35 bytes. A name of 35 characters fills the field and
    // leaves no terminator, which the damage test relies on.
    n.resize(35, '\0');
    out += n;
    for (double v : values) {
      char b[8];
      std::memcpy(b, &v, 8);
      out.append(b, 8);
    }
  }
  return out;
}

TEST(PrintFormatsMarginSetFile, TheFileHoldsCountSelectionAndSixtySevenByteEntries) {
  const std::string bytes = SerializeMarginSets(TwoSets());
  // The header is two 16-bit numbers, 4 bytes. An entry is a 35-byte name and four 8-byte doubles:
  // 35 + 32 = 67.
  ASSERT_EQ(bytes.size(), 4u + 2 * 67);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[2], 1);
  // The string is built from a bare pointer and ends at the first NUL, so this also checks that
  // the name is terminated within its field.
  EXPECT_EQ(std::string(bytes.data() + 4 + 67), "Narrow");
  double top;
  // The top margin is the third double of the first entry: 35 bytes of name plus 2 * 8 for left
  // and right give offset 51. It is copied out because that address need not be aligned for a
  // double.
  std::memcpy(&top, bytes.data() + 4 + 51, 8);
  EXPECT_EQ(top, 0.75);
  MarginSets back;
  ASSERT_EQ(ParseMarginSets(bytes, back), MarginSetRead::Read);
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].name, "Wide");
  EXPECT_EQ(back.entries[0].bottom, 1.0);
  EXPECT_EQ(back.selected, 1);
  // Bytes after the last entry do not matter.
  EXPECT_EQ(ParseMarginSets(bytes + "trailing", back), MarginSetRead::Read);
}

TEST(PrintFormatsMarginSetFile, DamagedFilesReadAsAnEmptyList) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"three header bytes", std::string("\x01\x00\x00", 3)},
      {"count 3 with two entries", Bytes(3, 0, {{"A", {1, 1, 1, 1}}, {"B", {1, 1, 1, 1}}})},
      {"negative count", Bytes(-1, 0, {{"A", {1, 1, 1, 1}}})},
      {"name without its end", Bytes(1, 0, {{std::string(35, 'x'), {1, 1, 1, 1}}})},
      {"not a number", Bytes(1, 0, {{"A", {nan, 1, 1, 1}}})},
      {"infinite", Bytes(1, 0, {{"A", {1, INFINITY, 1, 1}}})},
      {"negative margin", Bytes(1, 0, {{"A", {1, 1, -0.1, 1}}})},
      {"over a hundred inches", Bytes(1, 0, {{"A", {1, 1, 1, 100.5}}})},
  };
  for (const Case& c : cases) {
    // The list starts out filled, so a parser that reports damage but leaves its output untouched
    // fails the checks below.
    MarginSets out = TwoSets();
    EXPECT_EQ(ParseMarginSets(c.bytes, out), MarginSetRead::Damaged) << c.what;
    EXPECT_TRUE(out.entries.empty()) << c.what;
    EXPECT_EQ(out.selected, -1) << c.what;
  }
}

TEST(PrintFormatsMarginSetFile, SelectionIsClampedAndLongNamesAreCut) {
  MarginSets out;
  // A selection of 9 with two entries falls back to the last index, 1. The name has 34 characters
  // plus a NUL, so it is well formed in the file but is cut to 31 on reading. The margin of 100
  // shows that the upper limit itself is allowed.
  ASSERT_EQ(ParseMarginSets(Bytes(2, 9, {{"A", {0, 0, 0, 0}}, {std::string(34, 'n'), {0, 0, 0, 100}}}), out), MarginSetRead::Read);
  EXPECT_EQ(out.selected, 1);
  EXPECT_EQ(out.entries[1].name, std::string(31, 'n'));
  ASSERT_EQ(ParseMarginSets(Bytes(1, -7, {{"A", {0, 0, 0, 0}}}), out), MarginSetRead::Read);
  EXPECT_EQ(out.selected, -1);
  // With no entries there is no last index to fall back on, so a selection of 3 becomes -1,
  // meaning none.
  ASSERT_EQ(ParseMarginSets(Bytes(0, 3, {}), out), MarginSetRead::Read);
  EXPECT_EQ(out.selected, -1);
}

TEST(PrintFormatsMarginSetFile, ADamagedFileIsKeptAsideAndAnEmptyListDeletesTheFile) {
  TempFolder dir;
  const std::string path = dir.path + "/sets";
  // The header promises three entries but only one follows.
  const std::string damaged = Bytes(3, 0, {{"A", {1, 1, 1, 1}}});
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, damaged));
  MarginSets out;
  std::string aside;
  EXPECT_EQ(LoadMarginSetsFrom(path, out, &aside), MarginSetRead::Damaged);
  ASSERT_FALSE(aside.empty());
  std::string copy;
  ASSERT_TRUE(sys::ReadWholeFile(aside, copy));
  // The copy kept aside must equal the damaged file byte for byte, not what the parser could make
  // of it.
  EXPECT_EQ(copy, damaged);
  // Saving replaces the file; a later load reads it.
  ASSERT_TRUE(SaveMarginSetsTo(path, TwoSets()));
  EXPECT_EQ(LoadMarginSetsFrom(path, out, nullptr), MarginSetRead::Read);
  EXPECT_EQ(out.entries.size(), 2u);
  // No sets: no file.
  ASSERT_TRUE(SaveMarginSetsTo(path, MarginSets{}));
  EXPECT_FALSE(sys::PathExists(path));
  EXPECT_EQ(LoadMarginSetsFrom(path, out, nullptr), MarginSetRead::Missing);
}

// A save killed before its rename left a temporary beside the file: the next load of the run
// removes it, and a file of another name stays.
TEST(PrintFormatsMarginSetFile, TemporariesOfAKilledSaveGoWhenTheFileIsLoaded) {
  TempFolder dir;
  const halvern_test::ScopedRuntimeFolder runtime(dir.path);  // no other copy's lock counts
  const std::string path = dir.path + "/sets";
  // A temporary's name is a dot, the file's name, another dot and six characters. The second name
  // differs by one letter before the last dot, so matching on ".sets" alone would wrongly remove
  // it.
  const std::string stale = dir.path + "/.sets.Rw52nB", other = dir.path + "/.setsx.Rw52nB";
  ASSERT_TRUE(SaveMarginSetsTo(path, TwoSets()));
  for (const std::string& name : {stale, other}) ASSERT_TRUE(sys::ReplaceFileAtomically(name, "half"));
  MarginSets out;
  EXPECT_EQ(LoadMarginSetsFrom(path, out, nullptr), MarginSetRead::Read);
  EXPECT_FALSE(sys::PathExists(stale));
  EXPECT_TRUE(sys::PathExists(other));
}

// Starts from a valid file, applies one to six random edits and parses the result. An edit
// overwrites a byte, cuts the file at a random length or appends up to 79 equal bytes. The outcome
// may be either Read or Damaged, but the list must then keep its limits. The fixed seed makes a
// failure repeatable.
TEST(PrintFormatsMarginSetFile, ThousandsOfDamagedFilesNeverGiveAnInvalidList) {
  const std::string good = SerializeMarginSets(TwoSets());
  std::mt19937 rng(1234);
  int damaged = 0;
  for (int run = 0; run < 4000; ++run) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      switch (rng() % 3) {
        case 0: bytes[rng() % bytes.size()] = static_cast<char>(rng()); break;
        case 1: bytes.resize(rng() % (bytes.size() + 1)); break;
        default: bytes.append(static_cast<std::size_t>(rng() % 80), static_cast<char>(rng())); break;
      }
      // An empty string must end the edits, because the next overwrite would take a remainder by
      // size 0.
      if (bytes.empty()) break;
    }
    MarginSets out;
    if (ParseMarginSets(bytes, out) == MarginSetRead::Damaged) {
      ++damaged;
      EXPECT_TRUE(out.entries.empty());
      continue;
    }
    ASSERT_GE(out.selected, -1);
    // For an empty list this leaves -1 as the only selection that passes.
    ASSERT_LT(out.selected, static_cast<int>(out.entries.size()));
    for (const MarginSetEntry& e : out.entries) {
      ASSERT_LE(e.name.size(), 31u);
      for (double v : {e.left, e.right, e.top, e.bottom}) ASSERT_TRUE(std::isfinite(v) && v >= 0 && v <= 100);
    }
  }
  // Guards the test itself: if hardly any run were refused, the damage branch above would go
  // almost unchecked.
  EXPECT_GT(damaged, 100);
}

// Kills a child process at random moments while it saves two lists in turn, then loads the file in
// the parent. The lists have 2 and 40 entries, so the size alone tells which one was found, and
// any other size would be a mixture.
TEST(PrintFormatsMarginSetFile, AWriterKilledMidSaveLeavesTheOldOrTheNewList) {
  TempFolder dir;
  const std::string path = dir.path + "/sets";
  MarginSets a = TwoSets(), b;
  for (int i = 0; i < 40; ++i) b.entries.push_back({"Set " + std::to_string(i), 0.1 * (i % 10), 1, 1, 1});
  b.selected = 39;
  // The first save happens before any fork, so the file exists even when a child is killed before
  // it has saved anything.
  ASSERT_TRUE(SaveMarginSetsTo(path, a));
  std::mt19937 rng(99);
  for (int run = 0; run < 300; ++run) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must never leave this loop, or it would go on running the tests as a second copy
      // of the program. Only the kill ends it.
      for (int i = 0;; ++i) SaveMarginSetsTo(path, i % 2 ? a : b);
    }
    usleep(static_cast<useconds_t>(rng() % 3000));
    kill(child, SIGKILL);
    // Waiting makes sure that the writer is gone before the file is read, and it also clears the
    // dead child from the process table.
    waitpid(child, nullptr, 0);
    MarginSets out;
    ASSERT_EQ(LoadMarginSetsFrom(path, out, nullptr), MarginSetRead::Read) << run;
    ASSERT_TRUE(out.entries.size() == 2 || out.entries.size() == 40) << run;
  }
}

}  // namespace
