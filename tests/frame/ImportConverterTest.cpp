// The import converters: the calendar saved first, the file to import asked for, and the
// converter started with its arguments (never through a shell).
#include <QTimer>

#include <cstdlib>

#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

struct Started {
    std::string program;
    std::vector<std::string> arguments;
};

class ImportTest : public FrameTest {
 protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame::SetProgramStarter([this](const std::string& program, const std::vector<std::string>& args) {
            started_.push_back(Started{program, args});
            return 42;
        });
    }
    void TearDown() override
    {
        frame::SetProgramStarter(nullptr);
        FrameTest::TearDown();
    }
    // Answers the next Open box by typing a name and Enter, or with Escape for an empty name.
    static void AnswerOpenBox(const std::string& name)
    {
        QTimer::singleShot(50, [name] {
            HWND box = GetActiveWindow();
            HWND edit = GetDlgItem(box, edt1);
            if (!edit) return;
            SetDlgItemTextA(box, edt1, name.c_str());
            SetFocus(edit);
            PostMessageA(edit, WM_KEYDOWN, name.empty() ? VK_ESCAPE : VK_RETURN, 0x001C0001);
        });
    }
    std::vector<Started> started_;
};

TEST_F(ImportTest, AnUntitledCalendarIsSavedFirstOrNothingRuns)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // No calendar file yet: the question comes, and a No starts nothing.
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(IDNO);
    Command(2528);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(frame::LoadText(RID_STRING(2924))), std::string::npos);
    EXPECT_TRUE(started_.empty());
    // Yes, but the calendar cannot be saved: nothing runs either.
    hv::test::ScriptMessageBox(IDYES);
    Command(2528);
    EXPECT_TRUE(started_.empty());
}

TEST_F(ImportTest, TheConverterGetsTheCalendarTheKeywordAndTheChosenFile)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::Neighbours().calendarDocName = [] { return DataFolder() + "Planner.cal"; };
    const std::string converter = frame::GetInstallDir() + frame::LoadText(RID_STRING(907));
    Command(2528);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].program, converter);
    EXPECT_EQ(started_[0].arguments, (std::vector<std::string>{DataFolder() + "Planner.cal", "OL"}));

    // The other kinds ask for the file; an .OR4 file is imported with its own keyword.
    struct Case { UINT command; const char* file; const char* keyword; };
    for (const Case& c : {Case{2529, "week.scd", "SC"}, Case{2530, "old.or3", "OR"}, Case{2530, "NEW.OR4", "GS"},
                          Case{2531, "people.dbf", "AC"}}) {
        const std::string path = DataFolder() + c.file;
        {
            sys::File f;
            ASSERT_TRUE(f.Open(path, sys::OpenMode::CreateTruncate));
        }
        started_.clear();
        AnswerOpenBox(path);
        Command(c.command);
        ASSERT_EQ(started_.size(), 1u) << c.file;
        EXPECT_EQ(started_[0].arguments, (std::vector<std::string>{DataFolder() + "Planner.cal", c.keyword, path}))
            << c.file;
    }
    // A cancelled box starts nothing.
    started_.clear();
    AnswerOpenBox("");
    Command(2531);
    EXPECT_TRUE(started_.empty());
}

TEST_F(ImportTest, AMissingConverterIsReported)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::SetProgramStarter(nullptr);  // the real start: the converter is not installed here
    frame::Neighbours().calendarDocName = [] { return DataFolder() + "Planner.cal"; };
    hv::test::ClearMessageBoxes();
    Command(2528);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].text.substr(0, 20), frame::LoadText(RID_STRING(1619)).substr(0, 20));
}

// With a converter in the install folder the Import items are there to choose in every calendar
// view; without one the pop-up holds one greyed line that says so.
TEST_F(ImportTest, TheImportItemsAreOfferedWhenAConverterIsInstalled)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    auto state = [main](UINT item) {
        SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
        return GetMenuState(GetMenu(main), item, MF_BYCOMMAND);
    };
    Command(307);
    EXPECT_NE(state(2528), static_cast<UINT>(-1));
    EXPECT_TRUE(state(2528) & MF_GRAYED) << "no converter here";
    EXPECT_EQ(state(2529), static_cast<UINT>(-1)) << "one line says none is installed";
    // The install folder of this run holds a converter.
    const std::string install = TempRoot() + "/install";
    sys::CreateFolderTree(install, 0700);
    {
        sys::File f;
        ASSERT_TRUE(f.Open(install + "/" + frame::LoadText(RID_STRING(907)), sys::OpenMode::CreateTruncate));
    }
    struct InstallFolder {
        std::string kept = std::getenv("HALVERN_INSTALL_DIR");
        explicit InstallFolder(const std::string& folder) { setenv("HALVERN_INSTALL_DIR", folder.c_str(), 1); }
        ~InstallFolder() { setenv("HALVERN_INSTALL_DIR", kept.c_str(), 1); }
    } installed(install);
    for (const UINT view : {300u, 308u, 309u}) {
        Command(view);
        for (UINT c = 2528; c <= 2531; ++c) {
            EXPECT_NE(state(c), static_cast<UINT>(-1)) << view << " " << c;
            EXPECT_FALSE(state(c) & (MF_GRAYED | MF_DISABLED)) << view << " " << c;
        }
    }
}

}  // namespace
}  // namespace frametest
