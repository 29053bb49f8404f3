// Every help topic the program can open lands on a section of its own help that says something
// about that command or window: every menu item in help mode and with F1, every pop-up with F1,
// the system menu, every dialog's help button and the common dialogs' help.
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/TroubleshooterGuide.h"
#include "frame/Views.h"
#include "platform/sys/ResourceLibrary.h"

namespace frametest {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(HALVERN_FIXTURES).parent_path().parent_path();

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of an HTML fragment without its tags and with blanks folded.
std::string PlainText(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    return text;
}

// Each "topic-N" anchor of a page, with the text of the section it stands in: from the anchor to
// the section's end.
std::map<std::string, std::string> TopicSections(const std::string& page)
{
    std::map<std::string, std::string> sections;
    const std::regex anchor("id=\"(topic-[0-9]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator(); ++it) {
        const size_t from = static_cast<size_t>(it->position());
        const size_t end = page.find("</section>", from);
        sections[(*it)[1]] = PlainText(page.substr(from, end == std::string::npos ? std::string::npos : end - from));
    }
    return sections;
}

// Every help address opened, with what asked for it.
class Requests {
 public:
  void Add(const std::vector<std::string>& urls, const std::string& asker)
  {
      for (const std::string& url : urls) asked_.emplace(url, asker);
  }
  const std::multimap<std::string, std::string>& asked() const { return asked_; }

 private:
  std::multimap<std::string, std::string> asked_;
};

void MenuItemIds(const std::vector<sys::MenuItem>& items, std::set<UINT>& ids)
{
    for (const sys::MenuItem& item : items) {
        if (item.popup) MenuItemIds(item.children, ids);
        else if (!item.separator && item.id) ids.insert(item.id);
    }
}

// F1 on a highlighted pop-up (or system-menu item) of the main window.
void PressF1On(HWND main, WPARAM selection, HMENU menu)
{
    frame::TrackMenuSelection(main, selection, menu);
    frame::HandleF1State(main, 2, true, false);
    frame::HandleF1State(main, 2, false, false);
}

// The help topics that the code names for dialogs and notices.
std::set<UINT> TopicsNamedInCode()
{
    std::set<UINT> topics;
    const std::regex call("(ShowHelpContext|ShowHelpIfHelpMode)\\(\\s*([0-9]+)\\s*\\)");
    const std::regex constant("k\\w*Topic\\w*\\s*=\\s*([0-9]+)");
    for (auto it = fs::recursive_directory_iterator(kSourceDir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with("build") || name.starts_with(".") || name == "tests")) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = ReadText(it->path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m)
            topics.insert(static_cast<UINT>(std::stoul((*m)[2])));
        for (auto m = std::sregex_iterator(text.begin(), text.end(), constant); m != std::sregex_iterator(); ++m)
            topics.insert(static_cast<UINT>(std::stoul((*m)[1])));
    }
    return topics;
}

TEST(FrameHelpPage, TheScanFindsTheDialogsTopics)
{
    const std::set<UINT> topics = TopicsNamedInCode();
    for (UINT t : {704u, 805u, 2510u}) EXPECT_TRUE(topics.count(t)) << t;
}

TEST_F(FrameTest, EveryHelpTopicTheProgramOpensHasASectionOfTheHelpPage)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    std::string error;
    auto library = sys::ResourceLibrary::Open(std::string(HALVERN_BIN_DIR) + "/uitext", &error);
    ASSERT_TRUE(library) << error;
    std::set<UINT> items;
    for (UINT id : library->Ids(sys::ResourceKind::Menu)) {
        if (id >= 60000 && id <= 60099) continue;  // the library's own test samples
        MenuItemIds(library->Menu(id)->items, items);
    }
    ASSERT_GT(items.size(), 100u);

    Requests requests;
    for (const UINT view : {302u, 306u, 307u, 308u, 309u, 303u, 301u}) {
        Command(view);
        ASSERT_EQ(frame::CurrentViewId(), static_cast<int>(view));
        // Every menu command chosen in help mode.
        for (const UINT item : items) {
            HelpPages pages;
            if (!frame::IsHelpMode()) frame::ToggleHelpMode();
            frame::HelpForCommand(item);
            requests.Add(pages.opened(), "command " + std::to_string(item) + " in view " + std::to_string(view));
        }
        if (frame::IsHelpMode()) frame::ToggleHelpMode();
        // F1 on every pop-up of the view's menu bar, at both levels.
        HMENU bar = GetMenu(main);
        for (int top = 0; top < GetMenuItemCount(bar); ++top) {
            HelpPages pages;
            PressF1On(main, MAKEWPARAM(top, MF_POPUP), bar);
            HMENU popup = GetSubMenu(bar, top);
            for (int inner = 0; inner < GetMenuItemCount(popup); ++inner)
                if (GetSubMenu(popup, inner)) PressF1On(main, MAKEWPARAM(inner, MF_POPUP), popup);
            requests.Add(pages.opened(), "pop-ups of menu position " + std::to_string(top) + " in view " +
                                             std::to_string(view));
        }
        // The system menu's item.
        HelpPages system;
        PressF1On(main, MAKEWPARAM(2500, MF_SYSMENU), GetSystemMenu(main, FALSE));
        requests.Add(system.opened(), "the system menu");
    }
    // Dialogs and notices, and the common dialogs' help buttons.
    for (const UINT topic : TopicsNamedInCode()) {
        HelpPages pages;
        frame::ShowHelpContext(topic);
        requests.Add(pages.opened(), "topic " + std::to_string(topic) + " named in code");
    }
    for (UINT topic = 0; topic < 65536; ++topic) {
        HelpPages pages;
        frame::CommonDialogHelp(topic);
        requests.Add(pages.opened(), "common dialog topic " + std::to_string(topic));
    }
    // The card views' own windows.
    for (const UINT topic : {1902u, 1905u}) {
        HelpPages pages;
        frame::ToggleHelpMode();
        frame::ShowHelpIfHelpMode(topic);
        requests.Add(pages.opened(), "card window " + std::to_string(topic));
    }
    ASSERT_GT(requests.asked().size(), 100u);

    const fs::path helpFolder = fs::path(HALVERN_BIN_DIR) / "help";
    const auto sections = TopicSections(ReadText(helpFolder / "index.html"));
    std::string missing, empty;
    std::set<std::string> reported;
    for (const auto& [url, asker] : requests.asked()) {
        const QUrl parsed(QString::fromStdString(url));
        ASSERT_TRUE(parsed.isLocalFile()) << url;
        const fs::path file = parsed.toLocalFile().toStdString();
        ASSERT_TRUE(fs::exists(file)) << url << " for " << asker;
        EXPECT_EQ(file.parent_path(), helpFolder) << url;
        const std::string fragment = parsed.fragment().toStdString();
        if (fragment.empty() || !reported.insert(fragment).second) continue;
        const auto found = sections.find(fragment);
        if (found == sections.end()) missing += fragment + " (" + asker + ")\n";
        else if (found->second.size() < 60) empty += fragment + ": \"" + found->second + "\"\n";
    }
    EXPECT_TRUE(missing.empty()) << "Help topics without a section of the help page:\n" << missing;
    EXPECT_TRUE(empty.empty()) << "Help sections that say next to nothing:\n" << empty;
}

TEST(FrameHelpPage, TheTroubleshootingGuideIsAPageOfTheProgramsHelp)
{
    const std::string guide = frame::TroubleshooterGuidePath();
    EXPECT_EQ(fs::path(guide).parent_path(), fs::path(HALVERN_BIN_DIR) / "help");
    ASSERT_TRUE(fs::exists(guide)) << guide;
    EXPECT_GT(PlainText(ReadText(guide)).size(), 400u);
    const HelpPages pages;
    EXPECT_EQ(frame::OpenTroubleshooterGuide(), 1);
    ASSERT_EQ(pages.opened().size(), 1u);
    EXPECT_EQ(QUrl(QString::fromStdString(pages.opened()[0])).toLocalFile().toStdString(), guide);
}

}  // namespace
}  // namespace frametest
