// The launch list file: its 5,000-byte block, entries whose program is gone, the last entry
// without its LF, lower case, and the program extensions.
#include <gtest/gtest.h>

#include "frame/LaunchList.h"

namespace {

using frame::LaunchEntry;

// Takes the place of the check whether a program exists: each program counts as found, so the
// format alone decides what is read.
bool AllFound(const std::string&) { return true; }

TEST(FrameLaunchList, ABlockIsExactlyFiveThousandBytesAndReadsBack)
{
    const std::vector<LaunchEntry> entries{{"/usr/bin/gedit --new-window", 2}, {"/usr/bin/xterm", 0}};
    const std::string block = frame::BuildLaunchList(entries);
    ASSERT_EQ(block.size(), 5000u);
    // The first command has 27 bytes, and CR, "2" and LF bring it to 30; the second takes 14 + 3 =
    // 17, so the NUL filling starts at 47.
    EXPECT_EQ(block.substr(0, 47), "/usr/bin/gedit --new-window\r2\n/usr/bin/xterm\r0\n");
    EXPECT_EQ(block.find_first_not_of('\0', 47), std::string::npos);
    EXPECT_EQ(frame::ParseLaunchList(block, AllFound), entries);
}

TEST(FrameLaunchList, AFirstEntryWithoutItsLineFeedIsReadAsOneEntry)
{
    EXPECT_EQ(frame::ParseLaunchList(std::string("/bin/ed\r7") + std::string(20, '\0'), AllFound),
              (std::vector<LaunchEntry>{{"/bin/ed", 7}}));
}

TEST(FrameLaunchList, AnEntryWhoseProgramIsGoneIsDroppedAndTheOthersKeepTheirIcons)
{
    const std::string block = frame::BuildLaunchList({{"/a", 3}, {"/gone -x", 4}, {"/b", 5}});
    // The check is asked about the program without its arguments: "/gone -x" arrives here as
    // "/gone".
    const auto read = frame::ParseLaunchList(block, [](const std::string& p) { return p != "/gone"; });
    EXPECT_EQ(read, (std::vector<LaunchEntry>{{"/a", 3}, {"/b", 5}}));
}

TEST(FrameLaunchList, CommandsAreWrittenInLowerCaseAndOnlyWholeEntriesFit)
{
    std::vector<LaunchEntry> many;
    for (int i = 0; i < 60; ++i) many.push_back({"/Opt/Prog" + std::to_string(i), i});
    const auto read = frame::ParseLaunchList(frame::BuildLaunchList(many), AllFound);
    // All 60 entries would take under 900 bytes, so it is the limit of fifty and not the block's
    // size that ends the list.
    ASSERT_EQ(read.size(), 50u);
    EXPECT_EQ(read[0].command, "/opt/prog0");
    std::vector<LaunchEntry> long_(30, LaunchEntry{std::string(1, '/') + std::string(250, 'x'), 1});
    const std::string block = frame::BuildLaunchList(long_);
    const auto fit = frame::ParseLaunchList(block, AllFound);
    // 5000 / 254 is 19: nineteen entries fill 4,826 bytes, and a twentieth would need 5,080.
    EXPECT_EQ(fit.size(), 5000u / 254u);  // 251 command bytes, CR, "1", LF
}

TEST(FrameLaunchList, DamagedFilesGiveWhatCanBeReadAndNeverMoreThanFiftyEntries)
{
    EXPECT_TRUE(frame::ParseLaunchList("", AllFound).empty());
    // Five thousand CRs hold no command text, and an empty command makes no entry.
    EXPECT_TRUE(frame::ParseLaunchList(std::string(5000, '\r'), AllFound).empty());
    const auto lines = frame::ParseLaunchList(std::string(6000, 'a'), AllFound);
    ASSERT_EQ(lines.size(), 1u);
    // A command is cut at 260 bytes, and the rest of the overlong line does not become a second
    // entry.
    EXPECT_EQ(lines[0].command.size(), 260u);
    std::string many;
    for (int i = 0; i < 200; ++i) many += "p\r99999999999\n";
    const auto capped = frame::ParseLaunchList(many, AllFound);
    EXPECT_EQ(capped.size(), 50u);
    // An icon number too large for an int is held at 999999999 instead of overflowing.
    EXPECT_EQ(capped[0].iconIndex, 999999999);
}

TEST(FrameLaunchList, TheProgramPartEndsAtTheFirstBlankOrTab)
{
    EXPECT_EQ(frame::LaunchProgramPart("/usr/bin/vi\tfile"), "/usr/bin/vi");
    EXPECT_EQ(frame::LaunchProgramPart("/usr/bin/vi"), "/usr/bin/vi");
}

}  // namespace
