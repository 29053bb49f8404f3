// `halvern --help` and `--version` print and exit 0 before anything of the program starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "frame/AppVersion.h"
#include "frame/CommandLineInfo.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Puts the program's name in front, as main would receive it. The text replaces whatever out held,
// even when nothing was printed, so each check on it concerns the latest call alone.
std::optional<int> Answer(std::initializer_list<const char*> args, std::string& out)
{
    std::vector<const char*> argv{"halvern"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::ostringstream text;
    const auto answer = frame::AnswerInformationRequest(static_cast<int>(argv.size()), argv.data(), text);
    out = text.str();
    return answer;
}

TEST(AppCommandLineInfo, VersionAndHelpAreAnsweredAndOtherArgumentsStartTheProgram)
{
    std::string out;
    EXPECT_EQ(Answer({"--version"}, out), 0);
    // Searching backwards from position 0 can match only there, so this tests that the text begins
    // with the name and version.
    EXPECT_EQ(out.rfind("Halvern Desktop " + frame::AppVersion(), 0), 0u) << out;
    EXPECT_NE(out.find(frame::AppBuildDate()), std::string::npos) << out;
    // The request counts behind a file argument too, not just in first place.
    EXPECT_EQ(Answer({"/cards/friends.crd", "--help"}, out), 0);
    EXPECT_NE(out.find("Usage: halvern"), std::string::npos) << out;
    EXPECT_NE(out.find("--version"), std::string::npos) << out;
    EXPECT_EQ(Answer({"/cards/friends.crd"}, out), std::nullopt);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Answer({}, out), std::nullopt);
}

TEST(AppCommandLineInfo, TheProgramAnswersWithoutWritingSettingsOrClaimingTheRunningCopy)
{
    apptest::TempFolder home;
    // RunProgram names this folder in the environment without creating it, and the is_empty check
    // below would throw if it were missing.
    fs::create_directories(home.path() / "runtime");
    fs::permissions(home.path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const std::string program = std::string(HALVERN_BIN_DIR) + "/halvern";
    for (const char* arg : {"--version", "--help"}) {
        const apptest::RunResult r = apptest::RunProgram(program, {arg}, home.path(), home.path());
        // RunProgram waits 20 seconds and then kills the process, so a program that went on to
        // open its window shows up here as unfinished.
        ASSERT_TRUE(r.finished) << arg << " started the program instead of answering";
        EXPECT_EQ(r.exitCode, 0) << arg;
        EXPECT_FALSE(r.out.empty()) << arg;
    }
    // No settings, no data folder and no single-instance claim were made.
    EXPECT_FALSE(fs::exists(home.path() / "config"));
    EXPECT_FALSE(fs::exists(home.path() / "data"));
    EXPECT_TRUE(fs::is_empty(home.path() / "runtime"));
}

}  // namespace
