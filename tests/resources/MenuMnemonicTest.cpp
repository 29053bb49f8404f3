// Within one pop-up (or one menu bar), no two items share a mnemonic: Alt and a letter must
// reach one item, never cycle between two.
#include "platform/sys/ResourceLibrary.h"
#include "tests/resources/Mnemonics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using restest::Mnemonic;

// Compares the items of one level only. Each pop-up gets a map of its own through the recursion,
// so a letter may be used again in a submenu. The path grows on the way down, as in "menu 3 >
// &File".
void CheckLevel(const std::vector<sys::MenuItem>& items, const std::string& where, std::string& report)
{
    std::map<char, std::string> seen;
    for (const sys::MenuItem& item : items) {
        if (item.separator) continue;
        if (const char m = Mnemonic(item.text)) {
            auto [at, fresh] = seen.emplace(m, item.text);
            // emplace keeps the first text, so three items with one letter give two lines, both
            // naming the first item.
            if (!fresh) report += where + ": \"" + at->second + "\" and \"" + item.text + "\"\n";
        }
        if (item.popup) CheckLevel(item.children, where + " > " + item.text, report);
    }
}

TEST(MenuMnemonics, TheMnemonicOfAnItemIsFoundInItsText)
{
    EXPECT_EQ(Mnemonic("Save &As...\tCtrl+S"), 'a');
    // The doubled ampersand is skipped as a pair; otherwise its second half would make the space
    // the mnemonic.
    EXPECT_EQ(Mnemonic("Fish && &Chips"), 'c');
    // The search stops at the tab, so an ampersand in the shortcut part does not count.
    EXPECT_EQ(Mnemonic("No mnemonic\tCtrl+&X"), 0);
}

TEST(MenuMnemonics, NoPopupOfAnyMenuHasTwoItemsWithOneMnemonic)
{
    std::string error;
    auto library = sys::ResourceLibrary::Open((std::filesystem::path(HALVERN_BIN_DIR) / "uitext").string(), &error);
    ASSERT_TRUE(library) << error;
    const std::vector<UINT> ids = library->Ids(sys::ResourceKind::Menu);
    ASSERT_FALSE(ids.empty());
    std::string report;
    for (UINT id : ids) {
        if (id >= 60000 && id <= 60099) continue;  // the library's own test samples
        const auto menu = library->Menu(id);
        ASSERT_TRUE(menu) << "menu " << id;
        CheckLevel(menu->items, "menu " + std::to_string(id), report);
    }
    EXPECT_TRUE(report.empty()) << "Duplicate mnemonics:\n" << report;
}

}  // namespace
