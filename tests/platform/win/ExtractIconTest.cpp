// A file's icons: the square tiles of a PNG strip, and the icon a program's desktop entry names.
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/Cursors.h"
#include "platform/win/ShellApi.h"
#include "tests/platform/win/WinTestFixture.h"

namespace {

// Gives each test its own folder and points both desktop data variables into it, so entries and
// themes installed on the machine cannot affect the result.
class PlatformExtractIcon : public WinTest {
 protected:
  void SetUp() override
  {
      WinTest::SetUp();
      // mkdtemp writes the final name over the X characters, so this must be a writable array.
      char pattern[] = "/tmp/hv-icons-XXXXXX";
      root_ = ::mkdtemp(pattern);
      // Keeps only variables that were set; TearDown unsets both and restores these, so one that
      // was absent stays absent.
      for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
          if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      setenv("XDG_DATA_HOME", (root_ + "/home").c_str(), 1);
      setenv("XDG_DATA_DIRS", (root_ + "/system").c_str(), 1);
  }
  void TearDown() override
  {
      unsetenv("XDG_DATA_HOME");
      unsetenv("XDG_DATA_DIRS");
      for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
      // With an error code, a failed removal does not throw and the base TearDown still runs.
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
      WinTest::TearDown();
  }
  // Writes a PNG and returns its path. Tiles are as wide as the picture is high, so in a 154 by 48
  // strip columns 48 to 95 turn red, while a 48 by 48 picture keeps one colour.
  std::string Picture(const std::string& path, int width, int height, QColor colour)
  {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      QImage image(width, height, QImage::Format_ARGB32);
      image.fill(colour);
      if (width >= 2 * height)  // the second tile is red
          for (int y = 0; y < height; ++y)
              for (int x = height; x < 2 * height; ++x) image.setPixelColor(x, y, Qt::red);
      image.save(QString::fromStdString(path), "PNG");
      return path;
  }
  void Entry(const std::string& folder, const std::string& file, const std::string& text)
  {
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/" + file) << text;
  }
  std::string root_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// Index 0xFFFFFFFF asks for the number of icons, which comes back in the handle's place and must
// not be destroyed as an icon.
int Count(const std::string& file)
{
    return static_cast<int>(reinterpret_cast<UINT_PTR>(ExtractIconA(nullptr, file.c_str(), 0xFFFFFFFFu)));
}

TEST_F(PlatformExtractIcon, APngStripHoldsOneIconPerSquareTile)
{
    // 154 pixels hold three whole 48-pixel tiles; the 10 left over must not count as a fourth.
    const std::string strip = Picture(root_ + "/strip.png", 48 * 3 + 10, 48, Qt::blue);
    EXPECT_EQ(Count(strip), 3);
    HICON second = ExtractIconA(nullptr, strip.c_str(), 1);
    ASSERT_NE(second, nullptr);
    const QImage image = hv::IconImage(second);
    // The 48-pixel tile comes out at 32 by 32. Its red centre shows that index 1 picked the second
    // tile.
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::red));
    DestroyIcon(second);
    // Valid indexes here are 0 to 2.
    EXPECT_EQ(ExtractIconA(nullptr, strip.c_str(), 3), nullptr);
    EXPECT_EQ(Count(root_ + "/missing.png"), 0);
    // A file that exists but cannot be decoded must count as zero icons, like a missing one.
    std::ofstream(root_ + "/broken.png") << "not a picture";
    EXPECT_EQ(Count(root_ + "/broken.png"), 0);
}

TEST_F(PlatformExtractIcon, AProgramHasTheIconItsDesktopEntryNames)
{
    const std::string program = root_ + "/bin/halvern-test-tool";
    std::filesystem::create_directories(root_ + "/bin");
    std::ofstream(program) << "#!/bin/sh\n";
    const std::string themed = Picture(root_ + "/system/icons/hicolor/48x48/apps/test-tool.png", 48, 48, Qt::green);
    // An action group's Exec does not count; the main group's does, by path or by name.
    Entry(root_ + "/home/applications", "a-other.desktop",
          "[Desktop Entry]\nExec=/usr/bin/other\nIcon=/nowhere.png\n[Desktop Action x]\nExec=" + program + "\n");
    // The quotes and the %U argument must not keep Exec from matching the program, and the bare
    // icon name has to be looked up in the hicolor theme folder made above.
    Entry(root_ + "/system/applications", "tool.desktop",
          "[Desktop Entry]\nName=Tool\nExec=\"" + program + "\" %U\nIcon=test-tool\n");
    EXPECT_EQ(hv::DesktopEntryIcon(program), themed);
    EXPECT_EQ(Count(program), 1);
    HICON icon = ExtractIconA(nullptr, program.c_str(), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(hv::IconImage(icon).pixelColor(5, 5), QColor(Qt::green));
    DestroyIcon(icon);
    // No entry names this program, so it has no icon.
    EXPECT_EQ(Count(root_ + "/bin/unlisted"), 0);
    // A name only: found on its file name; an icon path outside the theme folders by name is refused.
    Entry(root_ + "/home/applications", "b-byname.desktop", "[Desktop Entry]\nExec=byname\nIcon=../../etc/x\n");
    EXPECT_EQ(hv::DesktopEntryIcon(root_ + "/bin/byname"), "");
}

}  // namespace
