// What the program says about the parts of an installation: the import pop-up lists the
// converters that are installed, by name, or says there are none; a missing companion program
// is not part of this installation.
#include <cstdlib>
#include <string>

#include "FrameTestFixture.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// The pop-up that holds the first import command.
HMENU ImportPopup()
{
    HMENU bar = GetMenu(frame::Frame().mainWindow);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU top = GetSubMenu(bar, i);
        for (int j = 0; top && j < GetMenuItemCount(top); ++j) {
            HMENU sub = GetSubMenu(top, j);
            if (sub && GetMenuItemID(sub, 0) == frame::kFirstConverterCommand) return sub;
        }
    }
    return nullptr;
}

std::string ItemText(HMENU menu, int position)
{
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(FrameTest, TheImportPopupListsInstalledConvertersByNameOrSaysThereAreNone)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    for (const UINT view : {306u, 307u, 308u, 309u}) {
        Command(view);
        HMENU import = ImportPopup();
        ASSERT_NE(import, nullptr) << view;
        // The greyed line, then calendar files, which need no converter.
        ASSERT_EQ(GetMenuItemCount(import), 3) << view;
        EXPECT_EQ(ItemText(import, 0), "No converters installed");
        EXPECT_TRUE(GetMenuState(import, 0, MF_BYPOSITION) & MF_GRAYED);
        EXPECT_EQ(GetMenuItemID(import, 2), 2532u);
        EXPECT_FALSE(GetMenuState(import, 2, MF_BYPOSITION) & MF_GRAYED);
    }
    // With the converter in the install folder: its four kinds, each by the files it reads.
    const std::string install = TempRoot() + "/install-with-converter";
    sys::CreateFolderTree(install, 0700);
    sys::ReplaceFileAtomically(install + "/" + frame::LoadText(RID_STRING(907)), "#!/bin/sh\n");
    const std::string kept = std::getenv("HALVERN_INSTALL_DIR");
    setenv("HALVERN_INSTALL_DIR", install.c_str(), 1);
    Command(307);
    setenv("HALVERN_INSTALL_DIR", kept.c_str(), 1);
    HMENU import = ImportPopup();
    ASSERT_NE(import, nullptr);
    ASSERT_EQ(GetMenuItemCount(import), 6);
    EXPECT_EQ(GetMenuItemID(import, 5), 2532u);
    EXPECT_EQ(ItemText(import, 1), "&Schedule File (.scd)...");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ItemText(import, i).find("Converter"), std::string::npos) << ItemText(import, i);
        EXPECT_EQ(GetMenuItemID(import, i), frame::kFirstConverterCommand + static_cast<UINT>(i));
    }
}

TEST_F(FrameTest, AMissingCompanionIsNotPartOfThisInstallation)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(IDOK);
    Command(702);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    const std::string& text = hv::test::MessageBoxCalls()[0].text;
    EXPECT_NE(text.find("is not part of this installation"), std::string::npos) << text;
    EXPECT_EQ(text.find("Reinstall"), std::string::npos) << text;
    EXPECT_NE(text.find(frame::LoadText(RID_STRING(900))), std::string::npos) << text;
}

}  // namespace
}  // namespace frametest
