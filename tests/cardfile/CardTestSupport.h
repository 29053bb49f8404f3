// Shared pieces of the card file tests: a private temporary home for every test, a builder
// that lays out card files byte by byte from the documented layout (independent of the
// writer under test), and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/CardfileState.h"

namespace cardtest {

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
std::vector<std::string> FolderEntries(const std::string& folder);

// Every test runs with HOME and the XDG folders in a fresh temporary folder, a fixed clock
// and the card services' default hooks.
class CardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
  std::int32_t now_ = 1700000000;
  std::vector<unsigned> questions_;
  int answer_ = 6;
};

struct FixtureCard {
  std::string text;
  std::string note;
  std::vector<std::uint32_t> items;
  std::uint8_t flags = 0;
  std::int32_t stamp = 1600000000;
  std::string line;
};

struct Fixture {
  std::string tag = "HVCRD3";
  std::uint8_t flags = 2;
  std::int32_t created = 1500000000;
  std::int32_t saved = 1700000000;
  std::int16_t phoneField = 0;
  std::array<std::uint8_t, 34> carried14{};
  std::vector<std::array<std::uint8_t, 44>> reserved;
  bool noFieldNames = false;
  std::string fieldNames = "Name\r\nPhone\r\n";
  bool noLayout = false;
  std::vector<std::uint8_t> layoutItem;
  std::array<std::uint8_t, 1284> layouts{};
  std::string definition = "Name";
  std::vector<FixtureCard> cards;
};

// A current-version card file as the layout lays it out: fixed part, field names, layout item,
// then the bodies in index order.
std::string BuildCardFile(const Fixture& f);

// Version-1 and version-2 files.
std::string BuildVersion1File(const std::string& fieldNames, const std::vector<FixtureCard>& cards, std::uint8_t flags,
                              const std::string& definition);
std::string BuildVersion2File(const Fixture& f);

template <typename T>
void PutLE(std::string& b, std::size_t at, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i) b[at + i] = static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
}
template <typename T>
T GetLE(const std::string& b, std::size_t at) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<T>(v);
}

}  // namespace cardtest
