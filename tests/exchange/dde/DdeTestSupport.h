// A card file of five cards in the data folder, open as the card book's current card file, and
// the card server's seams put back after each test.
#pragma once

#include <string>
#include <vector>

#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "exchange/dde/CardServerBook.h"
#include "tests/cardfile/CardTestSupport.h"

namespace ddetest {

// Writes and opens small card files for the tests and puts a recorder in place of the merge into a
// card's note, so that pokes end in merges_ and leave the cards alone. SetUp clears the shared
// card set and server book before it installs the recorder and opens the file. TearDown clears
// them again, since they outlive the test and the recorder captures this.
struct Merge {
  int card;
  std::string entry;
};

class DdeTest : public cardtest::CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    card::TheCardfileSet() = card::CardfileSet{};
    card::InitCardFileState(card::OpenCardfile());
    exch::ResetServerBook();
    exch::ServerBook().mergeIntoCardNote = [this](card::OpenCardfileState&, std::string_view entry, int n, std::int32_t) {
      merges_.push_back({n, std::string(entry)});
      // The attempt is recorded first, so a refused card also appears in merges_.
      return refuseCard_ == n ? -2 : 1;
    };
    // Flag 8 marks a card.
    path_ = WriteCardfile("people.hcf", {{"Adams", 8}, {"Baker", 0}, {"Clark", 8}, {"Davis", 0}, {"Evans", 8}});
    ASSERT_TRUE(card::OpenCardfileInSet(card::TheCardfileSet(), card::OpenCardfile(), path_, false));
  }
  void TearDown() override {
    exch::ResetServerBook();
    card::TheCardfileSet() = card::CardfileSet{};
    card::InitCardFileState(card::OpenCardfile());
    CardTest::TearDown();
  }
  std::string WriteCardfile(const std::string& name, const std::vector<std::pair<std::string, int>>& cards) {
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nPhone\r\nCity\r\n";
    for (const auto& [line, flags] : cards)
      f.cards.push_back({line + "\r\n555-" + line + "\r\nTown of " + line + "\r\n", "", {}, static_cast<std::uint8_t>(flags), 1600000000, line});
    const std::string path = dir_ + "/data/" + name;
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    return path;
  }
  std::string path_;
  std::vector<Merge> merges_;
  // No card has index -1, so nothing is refused unless a test sets this.
  int refuseCard_ = -1;
};

}  // namespace ddetest
