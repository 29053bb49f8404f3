// Within one dialog, no two shown controls share a mnemonic: Alt and a letter must reach one
// control, never the first of two while the second stays out of reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/sys/ResourceLibrary.h"
#include "tests/resources/Mnemonics.h"

namespace {

using restest::Mnemonic;

constexpr DWORD kVisible = 0x10000000L;    // WS_VISIBLE
constexpr DWORD kNoPrefix = 0x00000080L;   // SS_NOPREFIX: a static's "&" is plain text

TEST(DialogMnemonics, NoDialogShowsTwoControlsWithOneMnemonic)
{
    std::string error;
    auto library = sys::ResourceLibrary::Open((std::filesystem::path(HALVERN_BIN_DIR) / "uitext").string(), &error);
    ASSERT_TRUE(library) << error;
    const std::vector<UINT> ids = library->Ids(sys::ResourceKind::Dialog);
    ASSERT_GT(ids.size(), 100u);
    std::string report;
    for (UINT id : ids) {
        if (id >= 60000 && id <= 60099) continue;  // the library's own test samples
        const auto dialog = library->Dialog(id);
        ASSERT_TRUE(dialog) << "dialog " << id;
        std::map<char, std::string> seen;
        for (const sys::DialogControl& c : dialog->controls) {
            if (!(c.style & kVisible)) continue;  // shown in turn with another; checked where it is drawn
            if (c.className == "STATIC" && (c.style & kNoPrefix)) continue;
            const char m = Mnemonic(c.text);
            if (!m) continue;
            auto [at, fresh] = seen.emplace(m, c.text);
            if (!fresh) report += "dialog " + std::to_string(id) + " (" + dialog->caption + "): \"" + at->second + "\" and \"" + c.text + "\"\n";
        }
    }
    EXPECT_TRUE(report.empty()) << "Duplicate mnemonics:\n" << report;
}

}  // namespace
