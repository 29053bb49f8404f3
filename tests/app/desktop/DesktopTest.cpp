// The real program on a real X server under a real window manager: what only a desktop shows
// (maximised state, the title bar, transient modal dialogs, activation by a second copy, what the
// X server shows of the schedule's editor frame, the window on a scaled screen, the focus of a
// question asked at start-up).
// Skipped (exit 77) only where no X server can be started.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "DesktopSession.h"

using desktop::AppHome;
using desktop::Session;
using desktop::WaitUntil;

namespace {

Session* g_session = nullptr;
constexpr char kMainTitle[] = "^Halvern Desktop";
constexpr int kWindowWait = 10000;
constexpr int kCardsView = 302;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QImage Grab(unsigned long window) {
  return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(window)).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that agree between two strips of the same size.
double Agreement(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  long same = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) same += a.pixel(x, y) == b.pixel(x, y);
  }
  return static_cast<double>(same) / (static_cast<double>(a.width()) * a.height());
}

// A pop-up menu of the program is on the screen.
bool MenuOpen(pid_t app) {
  for (unsigned long w : g_session->Windows(app, ".*")) {
    if (Has(g_session->Property(w, "_NET_WM_WINDOW_TYPE"), "_MENU")) return true;
  }
  return false;
}

// Asks the window manager to activate a window and waits (bounded) until it is.
bool Activate(unsigned long window) {
  g_session->Tool({"xdotool", "windowactivate", std::to_string(window)});
  return WaitUntil([&] { return g_session->ActiveWindow() == window; }, 2000);
}

class DesktopTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (pid_t p : started_) g_session->Kill(p);
  }
  pid_t Launch(const AppHome& home, const std::vector<std::string>& args = {}) {
    pid_t p = g_session->Launch(home, args);
    started_.push_back(p);
    return p;
  }
  // Closes the main window as a user would (the window manager's Alt+F4) and waits for the end.
  // A window just mapped may not take the activation at once: the close is tried a few times.
  int CloseAndWait(pid_t pid, unsigned long window) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Activate(window);
      g_session->Tool({"xdotool", "key", "--clearmodifiers", "alt+F4"});
      int code = g_session->WaitExit(pid, 3000, false);
      if (code != -2) return code;
    }
    return g_session->WaitExit(pid, 3000);
  }
  // What a fresh start maps, read once its main window is up; the program is then closed.
  std::string MapsOfAStart() {
    AppHome home(true);
    pid_t app = Launch(home);
    unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
    if (main == 0) {
      ADD_FAILURE() << "no main window";
      return {};
    }
    std::string maps = FileText("/proc/" + std::to_string(app) + "/maps");
    EXPECT_TRUE(Has(maps, "libQt6Widgets")) << "not the program's map";
    EXPECT_EQ(CloseAndWait(app, main), 0);
    return maps;
  }
  std::vector<pid_t> started_;
};

TEST_F(DesktopTest, MaximisedStartIsTheWindowManagersWithATitleBarOnScreen) {
  AppHome home(true);
  pid_t app = Launch(home);
  unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u) << "no main window";
  bool maximised = WaitUntil(
      [&] {
        std::string state = g_session->Property(main, "_NET_WM_STATE");
        return Has(state, "_NET_WM_STATE_MAXIMIZED_VERT") && Has(state, "_NET_WM_STATE_MAXIMIZED_HORZ");
      },
      5000);
  EXPECT_TRUE(maximised) << g_session->Property(main, "_NET_WM_STATE");
  auto extents = g_session->FrameExtents(main);
  ASSERT_EQ(extents.size(), 4u) << "the window manager gave the window no frame";
  EXPECT_GT(extents[2], 0) << "no title bar";
  desktop::WindowInfo info = g_session->Info(main);
  EXPECT_GE(info.y - extents[2], 0) << "the title bar is above the screen";
  EXPECT_GE(info.x - extents[0], 0);
  EXPECT_EQ(CloseAndWait(app, main), 0);
}

// The window made maximised is laid out at the window manager's size, and the window manager's
// restore gives it the normal size (not the maximised one it was made with); maximised again, it
// looks as it did at the start.
TEST_F(DesktopTest, MaximisedStartRestoresToTheNormalSizeAndLooksTheSameMaximisedAgain) {
  AppHome home(true);
  pid_t app = Launch(home);
  unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u) << "no main window";
  auto maximised = [&] { return Has(g_session->Property(main, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"); };
  ASSERT_TRUE(WaitUntil(maximised, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // settled: painted and laid out
  const desktop::WindowInfo full = g_session->Info(main);
  const QImage start = Grab(main);
  auto extents = g_session->FrameExtents(main);
  ASSERT_EQ(extents.size(), 4u);
  // A double click on the title bar: the window manager restores, then maximises again.
  auto clickTitle = [&] {
    const desktop::WindowInfo at = g_session->Info(main);
    g_session->Tool({"xdotool", "mousemove", "--sync", std::to_string(at.x + at.width / 2),
                     std::to_string(at.y - extents[2] / 2)});
    g_session->Tool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  };
  clickTitle();
  ASSERT_TRUE(WaitUntil([&] { return !maximised(); }, 3000)) << "the window manager did not restore";
  ASSERT_TRUE(WaitUntil([&] { return g_session->Info(main).width < full.width; }, 3000))
      << "restored to " << g_session->Info(main).width << " wide, the maximised width";
  EXPECT_LT(g_session->Info(main).height, full.height);
  clickTitle();
  ASSERT_TRUE(WaitUntil(maximised, 3000)) << "the window manager did not maximise again";
  ASSERT_TRUE(WaitUntil([&] { return g_session->Info(main).width == full.width; }, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const QImage again = Grab(main);
  ASSERT_EQ(start.size(), again.size());
  // The bottom strip (status bar, view tabs) and the menu bar row are where the start put them.
  constexpr int kStrip = 40;
  const double bottom = Agreement(start.copy(0, start.height() - kStrip, start.width(), kStrip),
                                  again.copy(0, again.height() - kStrip, again.width(), kStrip));
  const double top = Agreement(start.copy(0, 0, start.width(), kStrip), again.copy(0, 0, again.width(), kStrip));
  if (bottom < 0.9 || top < 0.9) {
    start.save(QString(HALVERN_TEST_OUTPUT) + "/desktop_maximised_start.png");
    again.save(QString(HALVERN_TEST_OUTPUT) + "/desktop_maximised_again.png");
  }
  EXPECT_GE(bottom, 0.9) << "the bottom strip differs from the start's";
  EXPECT_GE(top, 0.9) << "the menu bar row differs from the start's";
  EXPECT_EQ(CloseAndWait(app, main), 0);
}

// A start maps no sound library: Qt Multimedia and the audio libraries below it come with the
// player module at the first sound, not with the program.
TEST_F(DesktopTest, AStartLoadsNoSoundLibrary) {
  const std::string maps = MapsOfAStart();
  ASSERT_FALSE(maps.empty());
  EXPECT_FALSE(Has(maps, "libQt6Multimedia"));
  EXPECT_FALSE(Has(maps, "libpulse"));
  EXPECT_FALSE(Has(maps, "libhv_sound_player"));
}

// The opens of each file in a folder and the files renamed into place there, as the kernel
// reports them. The closes are watched too, so that two opens of a file in a row are two events
// (the kernel merges an event with an identical one before it that was not read yet).
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (fd_ >= 0) close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool Ok() const { return fd_ >= 0; }
  // Reads what came so far into the counts by name.
  void Take() {
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len > 0) {
          if (e->mask & IN_OPEN) ++opens[e->name];
          if (e->mask & IN_MOVED_TO) ++moves[e->name];
        }
        p += sizeof(inotify_event) + e->len;
      }
    }
  }
  std::map<std::string, int> opens, moves;

 private:
  int fd_;
};

// A start rewrites the settings store only for what changed, and reads each settings file once
// however often it asks for a setting (the calendar's preferences file, the general profile, the
// settings store).
TEST_F(DesktopTest, ARestartRewritesOnlyWhatChangedAndReadsEachSettingsFileOnce) {
  AppHome home(true);
  pid_t first = Launch(home);
  unsigned long main = g_session->WaitWindow(first, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u) << "no main window";
  ASSERT_EQ(CloseAndWait(first, main), 0);

  FolderWatch config(home.Root() + "/config/Corvane"), data(home.Root() + "/data");
  ASSERT_TRUE(config.Ok() && data.Ok());
  pid_t second = Launch(home);
  main = g_session->WaitWindow(second, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u) << "no main window";
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // settled: painted and laid out
  config.Take();
  data.Take();
  // The one change: the name of the new untitled calendar (the first start closed its own).
  EXPECT_LE(config.moves["settings.ini"], 1) << "the settings store was rewritten with what it held";
  // Read once, and once more after its write, when that write is old enough to tell a change.
  EXPECT_LE(config.opens["settings.ini"], 2);
  EXPECT_LE(config.opens["win.ini"], 1);
  int preferenceFiles = 0;
  for (const auto& [name, count] : data.opens) {
    if (name.size() < 8 || name.compare(name.size() - 8, 8, "PREF.HVW") != 0) continue;
    ++preferenceFiles;
    EXPECT_LE(count, 2) << name << ": its store opens it once, the preferences read once";
  }
  EXPECT_EQ(preferenceFiles, 1) << "the calendar's preferences file was not read";
  EXPECT_EQ(CloseAndWait(second, main), 0);
}

// A start maps no library that only later work needs: the crypto library comes with the first
// password to derive.
TEST_F(DesktopTest, AStartLoadsNoCryptoLibrary) {
  const std::string maps = MapsOfAStart();
  ASSERT_FALSE(maps.empty());
  EXPECT_FALSE(Has(maps, "libcrypto"));
}

// Nor the network libraries: Qt Network and what lies below it (Kerberos, the proxy library) come
// with the fetch module at the first http or https fetch.
TEST_F(DesktopTest, AStartLoadsNoNetworkLibrary) {
  const std::string maps = MapsOfAStart();
  ASSERT_FALSE(maps.empty());
  for (const char* library : {"libQt6Network", "libgssapi_krb5", "libproxy", "libhv_http_fetch"})
    EXPECT_FALSE(Has(maps, library)) << library;
}

TEST_F(DesktopTest, RestartInTheNormalStatePaintsTheWholeClientArea) {
  AppHome home(false);
  pid_t first = Launch(home);
  unsigned long main = g_session->WaitWindow(first, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u);
  EXPECT_FALSE(Has(g_session->Property(main, "_NET_WM_STATE"), "MAXIMIZED"));
  ASSERT_EQ(CloseAndWait(first, main), 0);  // the layout is saved

  pid_t second = Launch(home);
  main = g_session->WaitWindow(second, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u);
  desktop::WindowInfo before = g_session->Info(main);
  ASSERT_GT(before.height, 100);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // settled: painted and laid out
  QImage start = Grab(main);
  g_session->Tool({"xdotool", "windowsize", "--sync", std::to_string(main), std::to_string(before.width),
                   std::to_string(before.height + 1)});
  WaitUntil([&] { return g_session->Info(main).height == before.height + 1; }, 3000);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  QImage resized = Grab(main);
  ASSERT_EQ(start.height(), before.height);
  ASSERT_EQ(resized.height(), before.height + 1);
  // The bottom strip (status bar, view tabs) is laid out from the start: it looks the same
  // before and after a resize that only moves it down by one pixel.
  constexpr int kStrip = 40;
  QImage a = start.copy(0, start.height() - kStrip, start.width(), kStrip);
  QImage b = resized.copy(0, resized.height() - kStrip, resized.width(), kStrip);
  double agreement = Agreement(a, b);
  if (agreement < 0.9) {
    start.save(QString(HALVERN_TEST_OUTPUT) + "/desktop_restart_start.png");
    resized.save(QString(HALVERN_TEST_OUTPUT) + "/desktop_restart_resized.png");
  }
  EXPECT_GE(agreement, 0.9) << "the bottom strip changed after a 1-pixel resize";
  EXPECT_EQ(CloseAndWait(second, main), 0);
}

TEST_F(DesktopTest, ApplicationSetupIsATransientModalDialogThatBlocksTheMainMenu) {
  AppHome home(true);
  pid_t app = Launch(home);
  unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u);
  // Tools (a menu is seen to open), then its last item: Application Setup.
  Activate(main);
  g_session->Tool({"xdotool", "key", "alt+t"});
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(app); }, 3000)) << "the Tools menu did not open";
  g_session->Tool({"xdotool", "key", "Up", "Return"});
  unsigned long setup = g_session->WaitWindow(app, "^Application Setup$", kWindowWait);
  ASSERT_NE(setup, 0u) << "Application Setup did not open";
  EXPECT_TRUE(Has(g_session->Property(setup, "WM_TRANSIENT_FOR"), "window id # 0x")) << "not transient";
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", main);
  EXPECT_TRUE(Has(g_session->Property(setup, "WM_TRANSIENT_FOR"), hex)) << "transient for another window";
  EXPECT_TRUE(Has(g_session->Property(setup, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_TRUE(Has(g_session->Property(setup, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));

  // While it is up the main menu does not open, by keyboard or by a click on the menu bar.
  desktop::WindowInfo mainInfo = g_session->Info(main);
  g_session->Tool({"xdotool", "key", "alt+t"});
  g_session->Tool({"xdotool", "mousemove", std::to_string(mainInfo.x + 20), std::to_string(mainInfo.y + 8), "click", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(MenuOpen(app)) << "a menu opened while the dialog was up";
  EXPECT_EQ(g_session->Windows(app, "^Application Setup$").size(), 1u);

  Activate(setup);
  g_session->Tool({"xdotool", "key", "Escape"});
  EXPECT_TRUE(WaitUntil([&] { return g_session->Windows(app, "^Application Setup$").empty(); }, 5000));
  EXPECT_EQ(CloseAndWait(app, main), 0);
}

TEST_F(DesktopTest, SecondCopyBringsTheMinimisedFirstCopyBack) {
  AppHome home(true);
  pid_t app = Launch(home);
  unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(WaitUntil([&] { return Has(g_session->Property(main, "_NET_WM_STATE"), "MAXIMIZED_VERT"); }, 5000));
  g_session->Tool({"xdotool", "windowminimize", "--sync", std::to_string(main)});
  ASSERT_TRUE(WaitUntil([&] { return Has(g_session->Property(main, "WM_STATE"), "Iconic"); }, 5000));

  // --version answers without a window and without waking the running copy.
  desktop::RunResult version = g_session->RunProgram(home, {"--version"}, 5000, false);
  EXPECT_EQ(version.code, 0) << version.out;
  EXPECT_FALSE(version.out.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Has(g_session->Property(main, "WM_STATE"), "Iconic")) << "--version reached the running copy";

  desktop::RunResult second = g_session->RunProgram(home, {}, 10000);
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(WaitUntil([&] { return Has(g_session->Property(main, "WM_STATE"), "Normal"); }, 5000))
      << "still minimised";
  EXPECT_TRUE(WaitUntil([&] { return g_session->Info(main).viewable; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return g_session->ActiveWindow() == main; }, 5000)) << "not activated";
  EXPECT_TRUE(Has(g_session->Property(main, "_NET_WM_STATE"), "MAXIMIZED_VERT")) << "restored without its maximised state";
  EXPECT_EQ(g_session->Windows(app, kMainTitle).size(), 1u);
  EXPECT_EQ(CloseAndWait(app, main), 0);
}


// The schedule's editor boxes on the screen: each is framed in black, so it shows as two black
// horizontal runs (its top and bottom edges) of the editor's width, one above the other.
struct Box {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool Holds(int y) const { return y > top && y < bottom; }
};

std::vector<Box> EditorBoxes(const QImage& image, int minWidth) {
  struct Run { int y, left, right; };
  std::vector<Run> runs;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width();) {
      if ((line[x] & 0xFFFFFF) != 0) { ++x; continue; }
      int end = x;
      while (end < image.width() && (line[end] & 0xFFFFFF) == 0) ++end;
      if (end - x >= minWidth) runs.push_back({y, x, end});
      x = end;
    }
  }
  std::vector<Box> boxes;
  std::vector<bool> used(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (used[i]) continue;
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      if (used[j] || runs[j].left != runs[i].left || runs[j].right != runs[i].right) continue;
      if (runs[j].y - runs[i].y < 8) continue;  // a thick line, not a box
      if (runs[j].y - runs[i].y > 60) break;
      boxes.push_back({runs[i].left, runs[i].right, runs[i].y, runs[j].y});
      used[i] = used[j] = true;
      break;
    }
  }
  return boxes;
}

// Click a line of the day view's schedule, type, Shift+click other lines: one editor box stays,
// on the line last pressed; the lines the editor left show no frame.
TEST_F(DesktopTest, ScheduleShowsOneEditorBoxAfterShiftClicks) {
  AppHome home(true);
  pid_t app = Launch(home);
  unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(WaitUntil([&] { return Has(g_session->Property(main, "_NET_WM_STATE"), "MAXIMIZED_VERT"); }, 5000));
  ASSERT_TRUE(Activate(main));
  g_session->Tool({"xdotool", "key", "alt+1"});  // the calendar's day view
  constexpr int kMinWidth = 300;
  QImage picture;
  std::vector<Box> boxes;
  // The view opens with the empty editor framed on its current line (where, depends on the time).
  // The editor can reach the screen a moment before the schedule's lines around it: wait for both.
  std::vector<int> grid;
  auto gridBelow = [&](const Box& box) {
    // One schedule line: the spacing of the grid lines that cross the text column below the box.
    grid.clear();
    for (int y = box.bottom + 2; y < std::min(box.bottom + 200, picture.height()); ++y)
      if ((picture.pixel(box.left + 10, y) & 0xFFFFFF) != 0xFFFFFF) grid.push_back(y);
    return grid.size() >= 3;
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        picture = Grab(main);
        boxes = EditorBoxes(picture, kMinWidth);
        return boxes.size() == 1 && gridBelow(boxes[0]);
      },
      5000, 100))
      << boxes.size() << " editor boxes, " << grid.size() << " grid lines below the first";
  const Box first = boxes[0];
  const int line = grid[2] - grid[1];
  ASSERT_GE(line, 8);
  const desktop::WindowInfo info = g_session->Info(main);
  const QString out = QString(HALVERN_TEST_OUTPUT) + "/";
  int step = 0;
  // The lines pressed lie below the first box, or above it when it is in the lower half.
  const int way = first.top < picture.height() / 2 ? 1 : -1;
  // Presses the schedule `lines` lines from the first box's line; afterwards the only box on the
  // screen is the one on that line, and (with mustFrame) there is one.
  enum Press { kNone, kClick, kShiftClick };
  auto pressAndCheck = [&](int lines, Press press, const std::string& typed, bool mustFrame) {
    const int x = (first.left + first.right) / 2, y = first.top + way * lines * line + line / 2;
    if (press != kNone) {
      g_session->Tool({"xdotool", "mousemove", std::to_string(info.x + x), std::to_string(info.y + y)});
      if (press == kShiftClick) g_session->Tool({"xdotool", "keydown", "shift"});
      g_session->Tool({"xdotool", "click", "1"});
      if (press == kShiftClick) g_session->Tool({"xdotool", "keyup", "shift"});
    }
    if (!typed.empty()) g_session->Tool({"xdotool", "type", "--delay", "30", typed});
    auto settled = [&] {
      picture = Grab(main);
      boxes = EditorBoxes(picture, kMinWidth);
      if (mustFrame && boxes.size() != 1) return false;
      for (const Box& b : boxes)
        if (!b.Holds(y)) return false;
      return true;
    };
    WaitUntil(settled, 3000, 100);  // a stale box never leaves: the check below tells
    ++step;
    picture.save(out + "desktop_schedule_shift_click_" + QString::number(step) + ".png");
    if (mustFrame) {
      EXPECT_EQ(boxes.size(), 1u) << "step " << step;
    }
    for (const Box& b : boxes)
      EXPECT_TRUE(b.Holds(y)) << "step " << step << ": a box at y " << b.top << ".." << b.bottom
                              << " away from the line pressed at y " << y;
  };
  pressAndCheck(6, kClick, "", true);          // the editor leaves its first line
  pressAndCheck(6, kNone, "Lunch", false);     // typed: the entry's editor, framed or not
  pressAndCheck(10, kShiftClick, "", true);    // Shift+click on another line: the entry is stored
  pressAndCheck(12, kShiftClick, "", true);    // Shift+click on a third line, from an empty editor
  // The untitled calendar now holds an entry: closing would ask about saving; the run is ended
  // with the test.
}

// On a screen scaled by two (1280 x 1024 seen as 640 x 512) the main window opens at its default
// size wholly on the screen, title bar and frame included: the card book's letters down to Z
// are not cut by the screen's edge.
TEST_F(DesktopTest, AtScaleTwoTheDefaultWindowLiesOnTheScreen) {
  AppHome home(false, kCardsView);
  home.AddEnvironment("QT_SCALE_FACTOR=2");
  pid_t app = Launch(home);
  unsigned long main = g_session->WaitWindow(app, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u) << "no main window";
  std::vector<long> extents;
  ASSERT_TRUE(WaitUntil([&] { return (extents = g_session->FrameExtents(main)).size() == 4; }, 5000))
      << "the window manager gave the window no frame";
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // settled: placed, painted and laid out
  const desktop::WindowInfo info = g_session->Info(main);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  EXPECT_GE(info.x - extents[0], 0);
  EXPECT_GE(info.y - extents[2], 0) << "the title bar is above the screen";
  EXPECT_LE(info.x + info.width + extents[1], screen.width()) << "the window runs off the screen's right edge";
  EXPECT_LE(info.y + info.height + extents[3], screen.height()) << "the window runs off the screen's bottom edge";
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString(HALVERN_TEST_OUTPUT) + "/desktop_cards_scale2.png");
  EXPECT_EQ(CloseAndWait(app, main), 0);
}

// A card added, then the program killed: at the next start the question whether to recover the
// unsaved work has the keyboard at once, on a desktop where another program (the terminal the
// user starts it from) held the focus. Enter, pressed without a click, answers Yes: the card
// comes back, and closing the program asks where to save it.
TEST_F(DesktopTest, TheRecoveryQuestionAfterAKillTakesEnterAtOnce) {
  AppHome home(false, kCardsView);
  pid_t first = Launch(home);
  unsigned long main = g_session->WaitWindow(first, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u) << "no main window";
  ASSERT_TRUE(Activate(main));
  g_session->Tool({"xdotool", "key", "alt+c"});
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(first); }, 3000)) << "the Card menu did not open";
  g_session->Tool({"xdotool", "key", "a"});
  unsigned long add = g_session->WaitWindow(first, "^Add Cards$", kWindowWait);
  ASSERT_NE(add, 0u) << "Add Cards did not open";
  ASSERT_TRUE(Activate(add));
  g_session->Tool({"xdotool", "type", "--delay", "20", "Zebulon"});
  g_session->Tool({"xdotool", "key", "Return"});
  const std::string working = home.Root() + "/data/Untitled.hcw";
  ASSERT_TRUE(WaitUntil([&] { return Has(FileText(working), "Zebulon"); }, 5000)) << "the card did not reach the working file";
  kill(-first, SIGKILL);
  g_session->WaitExit(first, 5000);

  // The terminal holds the focus when the program starts again.
  QWindow terminal;
  terminal.setTitle("terminal");
  terminal.resize(200, 100);
  terminal.show();
  terminal.requestActivate();
  WaitUntil([&] { QGuiApplication::processEvents(); return terminal.isActive(); }, 3000);

  // Every window the desktop activates from now on, in order (xprop reports each change).
  const std::string activations = home.Root() + "/activations.txt";
  const pid_t spy = desktop::Spawn({"xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"},
                                   {"DISPLAY=" + g_session->Display(), "PATH=/usr/bin:/bin"}, activations);
  ASSERT_GT(spy, 0);
  started_.push_back(spy);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the spy reports the terminal first
  pid_t second = Launch(home);
  unsigned long question = g_session->WaitWindow(second, "^Halvern Desktop$", kWindowWait);
  ASSERT_NE(question, 0u) << "no recovery question";
  // No click, no activation by the test: the key goes wherever the desktop put the focus.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  g_session->Kill(spy);
  // Nothing of the program took the focus before the question (a splash box taking it may
  // take it back from the question when the window manager is slow): the terminal's, then
  // the question's.
  std::stringstream seen(FileText(activations));
  std::string line;
  while (std::getline(seen, line)) {
    const std::size_t hash = line.find('#');
    if (hash == std::string::npos) continue;
    const unsigned long id = std::strtoul(line.c_str() + hash + 1, nullptr, 16);
    EXPECT_TRUE(id == 0 || id == question || id == static_cast<unsigned long>(terminal.winId()))
        << "the program activated another window before its question: " << line;
  }
  EXPECT_EQ(g_session->ActiveWindow(), question);
  g_session->Tool({"xdotool", "key", "Return"});
  EXPECT_TRUE(WaitUntil([&] { return g_session->Windows(second, "^Halvern Desktop$").empty(); }, 3000))
      << "Enter did not answer the question";
  main = g_session->WaitWindow(second, kMainTitle, kWindowWait);
  ASSERT_NE(main, 0u);
  // The recovered card is unsaved work of the untitled cardfile: the close asks where to save it.
  Activate(main);
  g_session->Tool({"xdotool", "key", "--clearmodifiers", "alt+F4"});
  unsigned long saveAs = g_session->WaitWindow(second, "^Save As$", kWindowWait);
  EXPECT_NE(saveAs, 0u) << "nothing recovered: the close asked nothing";
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString(HALVERN_TEST_OUTPUT) + "/desktop_recovered_close.png");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  desktop::InstallCleanupHandlers();
  // The tools that look at the windows are part of the test: without them it fails.
  for (const char* tool : {"xdotool", "xprop", "xwininfo"}) {
    if (!desktop::FindInPath(tool)) {
      std::printf("FAILED: %s is not installed (scripts/deps.sh installs it)\n", tool);
      return 1;
    }
  }
  Session session;
  std::string why;
  if (!session.Start(&why)) {
    std::printf("SKIPPED: no X server could be started: %s\n", why.c_str());
    return 77;
  }
  g_session = &session;
  // This process looks at the program's windows through the same display.
  setenv("DISPLAY", session.Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  char name[] = "desktop-test";
  char* qtArgv[] = {name, nullptr};
  int result = 0;
  {
    QGuiApplication app(qtArgc, qtArgv);
    result = RUN_ALL_TESTS();
  }
  session.Stop();
  return result;
}
