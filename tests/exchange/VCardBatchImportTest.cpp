// A large vCard import writes its records through one buffer and merges its cards into the index
// in one pass. What it leaves must be byte for byte what appending the cards one at a time left:
// each with a fresh identity looked up in the whole index, written by itself and inserted at its
// sorted place. Both run here on the same fixture, with the same clock, and are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ExchangeTestSupport.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "exchange/VCardMapping.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/sys/File.h"

namespace {

// The import as it was: one card after another into the open index and the working file.
void ImportOneCardAtATime(card::OpenCardfileState& st, std::string_view raw) {
  std::string converted;
  const std::string_view text = vobj::NormalizeVObjectInput(raw, converted);
  vobj::VObjectReader reader(st.path, st.fieldCount, true, exch::ReaderTexts());
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  while (vobj::NextVCardBlock(cursor, block)) {
    reader.ClearCurrentRow();
    if (reader.ParseVObjectText(block.text, block.firstLine) > 0) reader.PushVObjectRow();
  }
  std::string fieldNames;
  card::ReadFieldNames(st, fieldNames);
  const exch::SlotLabels labels = exch::VCardSlotLabels();
  const std::vector<int> fieldMap = exch::MapVCardFieldsByName(fieldNames, st.fieldCount, labels);
  const card::FieldNumbers index = card::ParseIndexDefinition(fieldNames, st.IndexDefinition(), st.fieldCount);
  const std::vector<int> indexFields(index.begin(), index.end());
  card::DiskFile working(st.workingPath, card::DiskFile::Mode::OpenAlways);
  const std::int32_t now = card::CurrentTimeValue();
  for (std::size_t i = 0; i < reader.rows().size(); ++i) {
    const vobj::VObjectRow& row = reader.rows()[i];
    exch::VCardCardText built = exch::BuildVCardCardText(row, fieldMap, st.fieldCount, labels, exch::ReaderTexts().terminator);
    card::CardIndexEntry entry;
    card::InitCardIndexEntry(entry, 0, 0);
    entry.stamp = now + static_cast<std::int32_t>(i);
    entry.serial = card::NewCardIdentity(st).serial;
    card::SetIndexLine(entry, exch::VCardIndexLine(row, fieldMap, indexFields, built.text));
    ASSERT_EQ(card::ReplaceCardRecord(working, entry, card::CardBody{built.text, built.note, {}}), 1);
    int position = 0;
    if (st.index.size() == 1 && (st.index[0].flags & card::kEntryPlaceholder)) {
      st.index[0] = entry;
    } else {
      position = card::SortedInsertPosition(st.index, card::IndexLineOf(entry), st.sortDirection);
      st.index.insert(st.index.begin() + position, entry);
    }
    st.currentCard = position;
    st.currentEntry = entry;
  }
  st.modified = st.hasCards = true;
}

std::string Bytes(const std::string& path) {
  std::string out;
  EXPECT_TRUE(sys::ReadWholeFile(path, out)) << path;
  return out;
}

struct Outcome {
  std::string working;
  std::string saved;
  std::vector<card::CardIndexEntry> index;
  int currentCard = -1;
};

struct Case {
  const char* name;
  int seedCards;          // cards in the card file before the import
  bool descending;        // the card file sorted Z to A
  bool indexOutOfOrder;   // an index that is not in its order (taken one at a time)
  const char* fixture = "names.vcf";  // the cards imported
  int repeats = 400;                    // times over
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExchangeVCardBatchImport : public exchtest::ExchangeTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The clock moves on a second every 500 looks, so that new cards' identities borrow seconds
  // that the stamps of cards imported before them already carry.
  void StartClock() {
    looks_ = 0;
    card::ResetCardIdentities();
    card::Services().now = [this] { return 1700000000 + looks_++ / 500; };
  }
  Outcome Run(bool oneAtATime) {
    const Case& c = GetParam();
    StartClock();
    card::OpenCardfileState st;
    EXPECT_EQ(card::NewCardBook(st, "Last name\r\nFirst name\r\nHome phone\r\n"), 1);
    st.SetIndexDefinition("Last name,First name");
    if (c.descending) st.sortDirection = card::kSortDescending;
    const std::string fixture = Bytes(std::string(HALVERN_FIXTURES) + "/cardimport/" + c.fixture);
    if (c.seedCards > 0) {
      const std::string names = Bytes(std::string(HALVERN_FIXTURES) + "/cardimport/names.vcf");
      std::string seed;
      for (int i = 0; i < c.seedCards / 9; ++i) seed += names;
      ImportOneCardAtATime(st, seed);
    }
    if (c.indexOutOfOrder) std::reverse(st.index.begin(), st.index.end());
    // Past the 2,768 fresh serials of one second (400 times the names).
    std::string text;
    for (int i = 0; i < c.repeats; ++i) text += fixture;
    if (oneAtATime) {
      ImportOneCardAtATime(st, text);
    } else {
      exch::ImportOutcome outcome;
      exch::ImportVCardText(st, text, false, &outcome);
      std::size_t cards = 0;
      for (std::size_t at = text.find("BEGIN:VCARD"); at != std::string::npos; at = text.find("BEGIN:VCARD", at + 1)) ++cards;
      EXPECT_EQ(static_cast<std::size_t>(outcome.imported), cards);
    }
    Outcome out;
    out.working = Bytes(st.workingPath);
    out.index = st.index;
    out.currentCard = st.currentCard;
    const std::string saved = dir_ + (oneAtATime ? "/one.hcf" : "/batch.hcf");
    EXPECT_EQ(card::CardFileSave(st, saved), 1);
    out.saved = Bytes(saved);
    return out;
  }
  int looks_ = 0;
};

TEST_P(ExchangeVCardBatchImport, LeavesTheBytesOfAppendingOneCardAtATime) {
  const Outcome one = Run(true);
  const Outcome batch = Run(false);
  ASSERT_EQ(batch.index.size(), one.index.size());
  for (std::size_t i = 0; i < one.index.size(); ++i)
    ASSERT_EQ(std::memcmp(&batch.index[i], &one.index[i], sizeof(card::CardIndexEntry)), 0)
        << "entry " << i << ": " << card::IndexLineOf(batch.index[i]) << " against " << card::IndexLineOf(one.index[i]);
  EXPECT_EQ(batch.currentCard, one.currentCard);
  EXPECT_TRUE(batch.working == one.working) << "working files of " << batch.working.size() << " and "
                                            << one.working.size() << " bytes differ";
  EXPECT_TRUE(batch.saved == one.saved) << "saved card files differ";
  // Identities stay unique, the borrowed seconds' included.
  std::vector<std::int64_t> ids;
  for (const card::CardIndexEntry& e : batch.index) ids.push_back((std::int64_t{e.stamp} << 16) | std::uint16_t(e.serial));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeVCardBatchImport,
                         ::testing::Values(Case{"IntoThePlaceholder", 0, false, false},
                                           Case{"AmongCardsOfTheFile", 54, false, false},
                                           Case{"SortedZToA", 54, true, false},
                                           Case{"IntoAnIndexOutOfOrder", 54, false, true},
                                           // Names alike for many characters, with digits, marks
                                           // and letters of other scripts, among cards and alone.
                                           Case{"NamesAlikeForLong", 0, false, false, "sortnames.vcf", 3},
                                           Case{"NamesAlikeForLongZToA", 0, true, false, "sortnames.vcf", 3},
                                           Case{"NamesAlikeForLongAmongCards", 54, false, false, "sortnames.vcf", 3}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
