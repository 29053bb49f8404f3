// The card book's letter slider on a screen scaled by two (a 1280 x 1024 screen seen as
// 640 x 512): with the main window at its default size every letter has a place on the slider
// that lies on the screen, is drawn there, and a click on it goes to that letter's card. The scale is read when the program's application object is made,
// so the scaled run is a second run of this test program.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "CardViewFixture.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "platform/win/TestSupport.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

constexpr char kScaledRun[] = "HALVERN_TEST_SCALED_RUN";
constexpr int kLetters = 27;  // '#', then A to Z

// One card under each letter of the slider.
const char* const kNames[kLetters] = {"1st Club", "Adams",  "Baker",   "Clark",  "Dunn",  "Evans", "Fox",
                                      "Grant",    "Hill",   "Ives",    "Jones",  "King",  "Lane",  "Moore",
                                      "Nash",     "Owen",   "Price",   "Quinn",  "Reed",  "Smith", "Todd",
                                      "Upton",    "Vance",  "Wells",   "Xu",     "Young", "Zeller"};

RECT ScreenRectOf(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The part of the slider's client area a user sees: inside every window that holds it and on
// the screen.
RECT VisibleSliderRect(HWND slider)
{
    RECT visible = ScreenRectOf(slider);
    for (HWND h = GetParent(slider); h; h = GetParent(h)) {
        const RECT holder = ScreenRectOf(h);
        IntersectRect(&visible, &visible, &holder);
    }
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&visible, &visible, &screen);
    MapWindowPoints(nullptr, slider, reinterpret_cast<POINT*>(&visible), 2);
    return visible;
}

class CardSliderAtScaleTwo : public CardViewTest {
 protected:
    void SetUp() override
    {
        if (!std::getenv(kScaledRun)) GTEST_SKIP() << "runs inside the scaled run of ShowsEveryLetterOnTheScreen";
        CardViewTest::SetUp();
    }

    void StartWithALetterEach()
    {
        cardtest::Fixture f;
        for (const char* name : kNames)
            f.cards.push_back({std::string(name) + "\r\n555\r\n", "", {}, 0, 1600000000, name});
        const std::string path = FreshCardfilePath("letters.hcf");
        cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
        ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
        Command(302);
        hv::test::PumpUntilIdle();
        ASSERT_EQ(card::OpenCardfile().CardCount(), kLetters);
    }

    static char CurrentLetter()
    {
        const card::OpenCardfileState& st = card::OpenCardfile();
        const std::string line(card::IndexLineOf(st.index[st.currentCard]));
        return line == kNames[0] ? '#' : line[0];
    }

    // Clicks every pixel row of the slider's visible part, each time from the first card (so
    // that nothing scrolled by an earlier click helps), and checks that each letter was reached
    // and is drawn in the rows that reach it.
    void ExpectEveryLetterReachable(const std::string& picture)
    {
        HWND slider = card::CardBookSlider();
        const RECT visible = VisibleSliderRect(slider);
        ASSERT_GT(visible.bottom - visible.top, kLetters) << "no room on the screen for the slider";
        std::map<char, std::pair<int, int>> rows;  // letter: first and last row that reached it
        for (int y = visible.top; y < visible.bottom; ++y) {
            ASSERT_TRUE(card::GoToCard(0));
            hv::test::PumpUntilIdle();
            const int beeps = hv::test::BeepCount();
            hv::test::Click(slider, QPoint(6, y));
            hv::test::PumpUntilIdle();
            if (hv::test::BeepCount() != beeps) continue;  // the margins above and below the letters
            const char letter = CurrentLetter();
            auto [it, added] = rows.try_emplace(letter, y, y);
            it->second.second = y;
        }
        const QImage shot = hv::test::GrabWindow(slider);
        RECT client{};
        GetClientRect(slider, &client);
        const int scale = shot.height() / std::max<LONG>(1, client.bottom);  // device pixels per window unit
        hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), picture);
        const COLORREF faceRgb = GetSysColor(COLOR_BTNFACE);
        const QColor face(GetRValue(faceRgb), GetGValue(faceRgb), GetBValue(faceRgb));
        for (int i = 0; i < kLetters; ++i) {
            const char letter = i == 0 ? '#' : static_cast<char>('A' + i - 1);
            auto it = rows.find(letter);
            ASSERT_NE(it, rows.end()) << "no click on the visible slider reaches " << letter;
            int ink = 0;
            for (int y = it->second.first * scale; y < (it->second.second + 1) * scale; ++y)
                for (int x = scale; x < 12 * scale; ++x) ink += shot.pixelColor(x, y) != face;
            EXPECT_GT(ink, 2) << letter << " is not drawn where a click reaches it";
        }
        // A click on Z's place goes to the Z card.
        ASSERT_TRUE(card::GoToCard(0));
        hv::test::Click(slider, QPoint(6, rows['Z'].second));
        hv::test::PumpUntilIdle();
        const card::OpenCardfileState& st = card::OpenCardfile();
        EXPECT_EQ(card::IndexLineOf(st.index[st.currentCard]), "Zeller");
    }
};

TEST_F(CardSliderAtScaleTwo, EveryLetterIsOnTheScreenAtTheDefaultWindowSize)
{
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 512) << "not the scaled screen";
    StartWithALetterEach();
    RECT main{};
    GetWindowRect(frame::Frame().mainWindow, &main);
    EXPECT_LE(main.right, GetSystemMetrics(SM_CXSCREEN)) << "the default window runs off the screen";
    EXPECT_LE(main.bottom, GetSystemMetrics(SM_CYSCREEN)) << "the default window runs off the screen";
    ExpectEveryLetterReachable("card_slider_scale2_default.png");
    Stop();
}

// The scaled run: this program again, on an offscreen screen of 1280 x 1024 scaled by two.
TEST(FrameCardSliderScale, ShowsEveryLetterOnTheScreen)
{
    if (std::getenv(kScaledRun)) GTEST_SKIP() << "already the scaled run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile screens(dir.filePath("screens.json"));
    ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
    screens.write(R"({"screens": [{"name": "scaled", "x": 0, "y": 0, "width": 1280, "height": 1024,
                      "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    screens.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kScaledRun, "1");
    env.insert("QT_SCALE_FACTOR", "2");
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=CardSliderAtScaleTwo.*")});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString out = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

}  // namespace
}  // namespace frametest
