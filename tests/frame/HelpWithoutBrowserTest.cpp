// On a desktop with no program that shows web pages, the help's commands say where the help is
// instead of doing nothing.
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

#include "FrameTestFixture.h"
#include "frame/DesktopOpener.h"
#include "frame/Help.h"
#include "frame/TroubleshooterGuide.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// An environment variable changed for one test and put back after it.
class ScopedVariable {
 public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name)) kept_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (kept_) setenv(name_, kept_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
    const char* name_;
    std::optional<std::string> kept_;
};

TEST_F(FrameTest, WithoutABrowserTheHelpCommandsSayWhereTheHelpIs)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // The desktop's list of handlers names nothing for web pages.
    QTemporaryDir tools;
    QFile query(tools.filePath("xdg-mime"));
    ASSERT_TRUE(query.open(QIODevice::WriteOnly));
    query.write("#!/bin/sh\nexit 0\n");
    query.close();
    query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const ScopedVariable path("PATH", tools.path().toStdString() + ":" + std::getenv("PATH"));
    const ScopedVariable browser("BROWSER", std::nullopt);
    frame::SetUrlOpener(nullptr);
    ASSERT_FALSE(frame::DesktopShowsWebPages());
    struct Case { UINT command; std::string page; };
    for (const Case& c : {Case{801, frame::HelpTopicPath(0)}, Case{812, frame::TroubleshooterGuidePath()}}) {
        hv::test::ClearMessageBoxes();
        Command(c.command);
        ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u) << c.command;
        EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(c.page), std::string::npos)
            << c.command << ": " << hv::test::MessageBoxCalls()[0].text;
    }
}

}  // namespace
}  // namespace frametest
