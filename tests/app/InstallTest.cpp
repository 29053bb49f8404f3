// `cmake --install` into a temporary prefix: the program, its resource library, help and city
// file in one folder, a link in bin/, the desktop entry and the icon sizes; the installed program
// runs from any folder.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>

#include "frame/AppVersion.h"
#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AppInstall, AnInstallHoldsEveryFileAndTheInstalledProgramRunsFromAnyFolder)
{
    apptest::TempFolder root;
    const fs::path prefix = root.path() / "prefix";
    QProcess install;
    install.start(HALVERN_CMAKE_COMMAND, {"--install", HALVERN_BUILD_DIR, "--prefix", QString::fromStdString(prefix.string())});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    // bin/halvern leads to the program's own folder, which holds its files.
    const fs::path link = prefix / "bin" / "halvern";
    ASSERT_TRUE(fs::is_symlink(link));
    const fs::path program = fs::canonical(link);
    const fs::path folder = program.parent_path();
    EXPECT_NE(folder, prefix / "bin");
    for (const char* file : {"halvern", "uitext", "cityinfo.dat", "libhv_sound_player.so", "help/index.html", "help/troubleshooting.html"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    EXPECT_GT(fs::file_size(folder / "cityinfo.dat"), 4u);

    // The application menu's entry and the icon it names.
    const std::string entry = ReadText(prefix / "share" / "applications" / "halvern.desktop");
    EXPECT_NE(entry.find("\nExec=halvern"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=halvern\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
    for (const int size : {16, 32, 48, 64}) {
        const fs::path icon = prefix / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
                              "apps/halvern.png";
        const QImage image(QString::fromStdString(icon.string()));
        ASSERT_FALSE(image.isNull()) << icon;
        EXPECT_EQ(image.size(), QSize(size, size)) << icon;
        EXPECT_NE(image.pixelColor(size / 2, size / 2).alpha(), 0) << "the art is drawn in the middle";
    }

    // Run through the link from another folder.
    apptest::TempFolder home;
    const apptest::RunResult r = apptest::RunProgram(link.string(), {"--version"}, home.path(), root.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Halvern Desktop " + frame::AppVersion(), 0), 0u) << r.out;

    // Started for real, it finds its resource library beside itself and waits for the first
    // start's question; without the library it would end at once.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("HALVERN_INSTALL_DIR");
    env.insert("HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home.path() / "data").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home.path() / "runtime").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess started;
    started.setProcessEnvironment(env);
    started.setWorkingDirectory(QString::fromStdString(root.path().string()));
    started.start(QString::fromStdString(link.string()), {});
    ASSERT_TRUE(started.waitForStarted(10000));
    EXPECT_FALSE(started.waitForFinished(1500)) << "the installed program ended: " << started.exitCode();
    started.kill();
    started.waitForFinished(5000);
}

}  // namespace
