// The calls log, the day list and the to-do lists of an older calendar brought to the current
// form: every day, pending journal copies merged, a verified backup first, nothing changed on
// failure, and the result read back through the store.
#include "store/OlderDayFileConversion.h"

#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "store/StoreStrings.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/OpenStore.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "tests/store/PlannerTestSupport.h"

#include <filesystem>
#include <map>
#include <random>

using namespace store;
using planner_test::Noon;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

constexpr int kAll = kRecordWords | kRecordText1 | kRecordText2;

// An older-form field: the stored head words, text 1, DEL, text 2, TAB.
std::string OlderField(const std::string& head, const std::string& t1, const std::string& t2) {
  // The head is raw bytes without a separator, so its length has to be known from the kind of
  // file. DEL is written even when both texts are empty.
  return head + t1 + '\x7f' + t2 + '\t';
}

// The words used here have the top bit set in each byte. No byte of a head can then be mistaken
// for the TAB that closes a field or the DEL between the texts.
std::string Word(std::uint32_t w) {
  std::string s(4, '\0');
  sys::StoreU32(s.data(), w);
  return s;
}

// A day text of 96 fields: the given fields first, empty ones after.
std::string DayText(const std::vector<std::string>& fields) {
  // The given fields must bring their own TAB, and a bare "\t" leaves a slot empty. More than 96
  // fields would make the unsigned subtraction wrap.
  std::string text;
  for (const std::string& f : fields) text += f;
  return text + std::string(96 - fields.size(), '\t');
}

// Builds an older-form data file (and journal) of one kind: days by (year, day index), each with
// its text; a day marked pending lives in the journal and its data copy is an outdated text.
struct OlderFile {
  int kind;
  std::map<std::pair<int, int>, std::string> days;
  std::map<std::pair<int, int>, std::string> pending;

  void Build(std::string& data, std::string& journal) const {
    std::map<int, std::vector<std::pair<int, std::string>>> years;
    for (const auto& [key, text] : days) years[key.first].push_back({key.second, text});
    // This adds a year that has pending days only, so that it gets a block and a directory entry
    // too.
    for (const auto& [key, text] : pending) years[key.first];
    data = BuildTagHeader(OlderStoreTag(kind));
    data.resize(kFirstBlockOffset, '\0');
    // The filler keeps journal offsets from starting at zero: the first pending text lies at 26.
    journal = std::string(26, 'J');
    YearDirectory dir;
    int slot = 0;
    const int count = DaysPerYearBlock(kind);
    for (const auto& [year, list] : years) {
      const std::int64_t blockAt = static_cast<std::int64_t>(data.size());
      dir.entries[slot++] = {static_cast<std::int16_t>(year - 1900), static_cast<std::int32_t>(blockAt)};
      // The number of entries in a block depends on the kind. The texts start right behind the
      // block, whatever its size.
      std::string block = BuildYearBlock(blockAt, count);
      std::string texts;
      std::int64_t at = blockAt + static_cast<std::int64_t>(block.size());
      for (const auto& [index, text] : list) {
        DayEntry e;
        e.dataOffset = static_cast<std::int32_t>(at);
        e.dataLength = static_cast<std::int32_t>(text.size());
        EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * kDayEntrySize);
        texts += text;
        at += static_cast<std::int64_t>(text.size());
      }
      for (const auto& [key, text] : pending) {
        if (key.first != year) continue;
        // The entry is decoded again after the data texts were laid out, so a pending day keeps
        // the offset and length of its outdated text and gains the place of its journal copy.
        DayEntry e = DecodeDayEntry(reinterpret_cast<unsigned char*>(block.data()) + key.second * kDayEntrySize);
        e.pending = 1;
        e.journalOffset = static_cast<std::int32_t>(journal.size());
        e.journalLength = static_cast<std::int32_t>(text.size());
        journal += text;
        EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + key.second * kDayEntrySize);
      }
      data += block + texts;
    }
    EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  }
};

// The tests write an older file and mostly just look up a day: the first lookup through the store
// is what starts the upgrade.
class StoreOlderDayFile : public ::testing::Test {
 protected:
  // Taking the message also clears it, so a test sees only messages of its own upgrade.
  void SetUp() override { TakeUpgradeMessage(); }
  // The stores are closed here, while the folder held by cal_ still exists.
  void TearDown() override { CloseOpenStores(); }
  void Write(const OlderFile& f) {
    std::string data, journal;
    f.Build(data, journal);
    WriteFileBytes(cal_.DataName(f.kind), data);
    WriteFileBytes(cal_.JournalName(f.kind), journal);
    originalData_ = data;
    originalJournal_ = journal;
  }
  // The order of the folders is whatever the directory iterator gives, so tests with several
  // folders must not depend on it.
  std::vector<std::string> BackupFolders() const {
    std::vector<std::string> folders;
    for (const auto& e : std::filesystem::directory_iterator(cal_.folder()))
      if (e.is_directory() && e.path().filename().string().rfind("Backup ", 0) == 0) folders.push_back(e.path());
    return folders;
  }
  DayBlocks ReadDay(std::int32_t dateOrKey, int kind, int expect = 1) {
    DayBlocks blocks;
    EXPECT_EQ(ReadDayRecord(cal_.base(), dateOrKey, blocks, kind, true, true), expect);
    return blocks;
  }

  TempCalendar cal_;
  std::string originalData_, originalJournal_;
};

}  // namespace

TEST_F(StoreOlderDayFile, TheUpgradedFilesCarryTheTagsTheStoreReadsAsCurrent) {
  const std::map<int, std::pair<const char*, const char*>> tags = {
      {kScheduleKind, {"HVWCALE50", "HVSCHD2"}},
      {kCallsKind, {"HVWCALL50", "HVWCALL20"}},
      {kDayListKind, {"HVWTASK50", "HVWTASK20"}}};
  // The first tag of a pair is the current one, the second the older one.
  for (const auto& [kind, pair] : tags) {
    EXPECT_EQ(CurrentStoreTag(kind), pair.first) << kind;
    EXPECT_EQ(OlderStoreTag(kind), pair.second) << kind;
  }
  for (int id : {13251, 13252, 13253, 2919, 2920}) EXPECT_FALSE(LoadStoreText(id).empty()) << id;
}

TEST_F(StoreOlderDayFile, EveryCallDayIsConvertedAndReadsBackThroughTheStore) {
  OlderFile f{kCallsKind, {}, {}};
  // 1985 lies long before any "days to auto forward" window: it is converted too.
  f.days[{1985, 10}] = DayText({OlderField(Word(0x80C08081), "Call Ann", "about the roof"),
                                OlderField(Word(0x80808080), "", "no subject"),
                                OlderField(Word(0x81808080), "Bob", "")});
  // Day indexes count from zero: 31 + 28 = 59 is 1 March 1999. The outdated text sits in slot 0
  // and the pending one in slot 1, so reading slot 1 shows which copy was used.
  f.days[{1999, 59}] = DayText({OlderField(Word(0x80808080), "outdated", "")});
  f.pending[{1999, 59}] = DayText({"\t", OlderField(Word(0x80808080), "pending change", "kept")});
  Write(f);

  DayBlocks day = ReadDay(Noon(1985, 1, 11), kCallsKind);
  CallSlotRecord call;
  ASSERT_EQ(ReadSlotRecord(call, 0, day, kAll), 1);
  EXPECT_EQ(call.text1, "Call Ann");
  EXPECT_EQ(call.text2, "about the roof");
  // The single head word of a call arrives in words[5]. The three words of a day list item fill
  // words[5] to words[7].
  EXPECT_EQ(call.words[5], 0x80C08081u) << "the flag word is carried as stored";
  ASSERT_EQ(ReadSlotRecord(call, 1, day, kAll), 1);
  EXPECT_EQ(call.text2, "no subject");
  ASSERT_EQ(ReadSlotRecord(call, 2, day, kAll), 1);
  EXPECT_EQ(call.text1, "Bob");

  DayBlocks pending = ReadDay(Noon(1999, 3, 1), kCallsKind);
  ASSERT_EQ(ReadSlotRecord(call, 1, pending, kAll), 1);
  EXPECT_EQ(call.text1, "pending change") << "the journal's pending copy is merged, not dropped";
  EXPECT_EQ(call.text2, "kept");

  const std::string converted = ReadFileBytes(cal_.DataName(kCallsKind));
  EXPECT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(converted.data()), "HVWCALL50"));
  // The upgrade rewrites the data file and leaves the journal as it was, although its pending text
  // has been merged.
  EXPECT_EQ(ReadFileBytes(cal_.JournalName(kCallsKind)), originalJournal_);
  const auto folders = BackupFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(ReadFileBytes(folders[0] + "/" + sys::FileNamePart(cal_.DataName(kCallsKind))), originalData_);
  EXPECT_EQ(ReadFileBytes(folders[0] + "/" + sys::FileNamePart(cal_.JournalName(kCallsKind))), originalJournal_);
  // A successful upgrade leaves no message behind.
  EXPECT_EQ(TakeUpgradeMessage(), "");
}

TEST_F(StoreOlderDayFile, DayListItemsKeepTheirThreeWordsAndToDoListsTheirRecords) {
  OlderFile items{kDayListKind, {}, {}};
  items.days[{2001, 0}] =
      DayText({OlderField(Word(0xC0808081) + Word(0x8A8B8C8D) + Word(0x80808090), "Pay rent", "by noon")});
  Write(items);
  DayBlocks day = ReadDay(Noon(2001, 1, 1), kDayListKind);
  CalItem item;
  ASSERT_EQ(GetCalItem(item, 0, day, kAll), 1);
  EXPECT_EQ(item.text1, "Pay rent");
  EXPECT_EQ(item.text2, "by noon");
  EXPECT_EQ(item.words[5], 0xC0808081u);
  EXPECT_EQ(item.words[6], 0x8A8B8C8Du);
  EXPECT_EQ(item.words[7], 0x80808090u);

  OlderFile todo{kToDoKind, {}, {}};
  // To-do records have a 32-byte head here and are compared as a whole day text, because the
  // upgrade must carry them over byte for byte.
  const std::string record = std::string(32, '\x81') + "Plan trip\x7fnotes\t";
  todo.days[{2001, 2}] = DayText({record});
  Write(todo);
  // The key is made from the year less 1900 and the day index, so 101 and 2 name the entry stored
  // under {2001, 2}.
  DayBlocks list = ReadDay(ToDoKey(101, 2), kToDoKind);
  EXPECT_EQ(JoinDayText(list, kToDoKind), DayText({record}));
}

TEST_F(StoreOlderDayFile, ADayThatCannotBeReadFailsTheUpgradeAndChangesNothing) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a record without its closing TAB", OlderField(Word(0x80808080), "a", "b").substr(0, 8)},
      {"95 fields", std::string(95, '\t')},
      {"bytes after the 96th field", std::string(96, '\t') + "x"},
      {"a head cut short", std::string(2, '\x80')},
  };
  for (const Case& c : cases) {
    // The cases share one file name. Open stores are closed before the file is replaced, and the
    // folders of the case before are removed so that the count of one below belongs to this case.
    CloseOpenStores();
    for (const std::string& folder : BackupFolders()) std::filesystem::remove_all(folder);
    OlderFile f{kCallsKind, {}, {}};
    f.days[{1990, 1}] = DayText({OlderField(Word(0x80808080), "fine", "")});
    f.days[{1990, 2}] = c.text;
    Write(f);
    DayBlocks blocks;
    // The day looked up is the good one, index 1, while the damage is in index 2. One unreadable
    // day is enough to refuse the whole file, so no half-converted calendar can result.
    EXPECT_EQ(ReadDayRecord(cal_.base(), Noon(1990, 1, 2), blocks, kCallsKind, true, true), 0) << c.what;
    EXPECT_EQ(ReadFileBytes(cal_.DataName(kCallsKind)), originalData_) << c.what;
    // The backup is made before the conversion is tried, so it exists after a failure too, and the
    // message names both the calendar and the folder.
    const auto folders = BackupFolders();
    ASSERT_EQ(folders.size(), 1u) << c.what;
    const std::string message = TakeUpgradeMessage();
    EXPECT_NE(message.find(cal_.base()), std::string::npos) << c.what;
    EXPECT_NE(message.find(folders[0]), std::string::npos) << c.what;
    // Every later lookup of the same file neither copies it again nor repeats the message.
    EXPECT_EQ(ReadDayRecord(cal_.base(), Noon(1990, 1, 3), blocks, kCallsKind, true, true), 0);
    EXPECT_EQ(BackupFolders().size(), 1u) << c.what;
    EXPECT_EQ(TakeUpgradeMessage(), "") << c.what;
  }
}

TEST_F(StoreOlderDayFile, NoBackupIsEverReplaced) {
  OlderFile f{kCallsKind, {}, {}};
  f.days[{1990, 1}] = DayText({OlderField(Word(0x80808080), "one", "")});
  Write(f);
  std::string data, journal;
  f.Build(data, journal);
  ASSERT_TRUE(ConvertOlderDayStore(kCallsKind, cal_.DataName(kCallsKind)));
  // The first conversion has replaced the data file, so the older bytes are put back to give the
  // second one something to convert.
  WriteFileBytes(cal_.DataName(kCallsKind), data);  // an older copy comes back from elsewhere
  ASSERT_TRUE(ConvertOlderDayStore(kCallsKind, cal_.DataName(kCallsKind)));
  const auto folders = BackupFolders();
  ASSERT_EQ(folders.size(), 2u) << "a second upgrade in the same second gets a folder of its own";
  for (const std::string& folder : folders)
    EXPECT_EQ(ReadFileBytes(folder + "/" + sys::FileNamePart(cal_.DataName(kCallsKind))), data);
}

TEST_F(StoreOlderDayFile, DamagedFilesGetErrorsNeverACrash) {
  for (int kind : {kCallsKind, kDayListKind, kToDoKind}) {
    OlderFile f{kind, {}, {}};
    // A call has a head of one word (4 bytes), while the other kinds get three words (12 bytes)
    // here.
    const std::string head = kind == kCallsKind ? Word(0x80808080) : Word(0x80808080) + Word(0x80808080) + Word(0x80808080);
    f.days[{1995, 1}] = DayText({OlderField(head, "a", "b"), OlderField(head, "c", "")});
    f.days[{1997, 4}] = DayText({OlderField(head, "d", "e")});
    f.pending[{1997, 4}] = DayText({OlderField(head, "f", "g")});
    std::string data, journal;
    f.Build(data, journal);
    // The seed is the kind, so a failing round can be repeated.
    std::mt19937 random(static_cast<unsigned>(kind));
    int converted = 0;
    for (int round = 0; round < 3000; ++round) {
      std::string d = data, j = journal;
      // Every third round damages the journal and the others the data file. The reference matters:
      // the changes below must reach the string that is passed to the conversion.
      std::string& target = round % 3 == 0 ? j : d;
      for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i)
        target[random() % target.size()] = static_cast<char>(random());
      if (round % 7 == 0) target.resize(random() % target.size());
      std::string out, error;
      if (ConvertOlderDayFileBytes(kind, d, j, out, error)) {
        ++converted;
        ASSERT_GE(out.size(), static_cast<std::size_t>(kFirstBlockOffset));
      } else {
        EXPECT_FALSE(error.empty());
      }
    }
    // Without this check the loop would also pass with a converter that refuses every input.
    EXPECT_GT(converted, 0) << "some damage (in unused bytes) still converts";
  }
}
