// The glance settings against damage: planner settings files holding all seven print styles
// (the year grid, twelve calendars and summary styles among them) and both view settings,
// damaged in thousands of ways, load within bounds and are never changed by the load; saves
// killed at any moment leave one whole generation of the styles, the views and the fonts file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include "glance/rules/GlanceFontsFile.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/GlancePrintStyle.h"
#include "glance/rules/GlanceViewSettings.h"
#include "platform/sys/File.h"
#include "tests/glance/rules/GlanceRulesTestSupport.h"

namespace {

using glance::GlcPrintStyleBlock;

// Every load reads the settings file once per key, so the sanitizer build runs a quarter of the
// inputs to stay within its time limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kShare = 4;
#else
constexpr int kShare = 1;
#endif
// The kill test is halved in the sanitizer build and not quartered, which still leaves 150 runs.
constexpr int kKillRuns = kShare == 1 ? 300 : 150;
using glance::GlanceViewSettings;

// Both files lie in the folder made for the test, and neither exists until a test saves it.
class GlanceSettingsDamage : public glance_test::GlanceRulesTest {
 protected:
  std::string Ini() const { return folder_ + "/Plans.ini"; }
  std::string Fonts() const { return folder_ + "/glance.fnt"; }
};

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends and control bytes exactly as given, which the byte-for-byte
    // comparison after loading depends on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Every style of generation `g` carries it in its heading, footer and margins.
GlcPrintStyleBlock Generation(int g)
{
    // The result depends on the generation number alone, because LoadedGeneration builds the
    // expected block again from the number it reads. The heading also carries the style's index,
    // so a style stored in the wrong section is noticed as well.
    GlcPrintStyleBlock block;
    for (int i = 0; i < glance::kStyleCount; ++i) {
        glance::GlcPrintStyle& s = block[static_cast<size_t>(i)];
        s.heading = "g" + std::to_string(g) + " style " + std::to_string(i);
        s.footer = "footer " + std::to_string(g);
        // The lowest flag bit follows the parity of the generation, so two neighbouring
        // generations differ in their flags too.
        s.flags = static_cast<std::uint16_t>(glance::StyleMark(static_cast<glance::StyleIndex>(i)) | (g % 2));
        // Generation numbers go beyond 16 bits in the kill test, so the margin takes a remainder
        // that fits: generation 12007 gives 7.
        s.leftMargin = static_cast<std::uint16_t>(g % 500);
        s.topMargin = static_cast<std::uint16_t>(25 + i);
        s.leftPicture = i % 2 ? "logo" : "";
    }
    return block;
}

// All records of a generation are alike, so a mixed file can be found by comparing each record
// with the first, without knowing which generation it holds. Points stay between 6 and 65.
glance::GlanceFontRecords FontGeneration(int g)
{
    glance::GlanceFontRecords records;
    for (int i = 0; i < glance::kGlanceFontRecords; ++i) {
        records[static_cast<size_t>(i)].face = "Face" + std::to_string(g);
        records[static_cast<size_t>(i)].points = static_cast<std::int16_t>(6 + g % 60);
    }
    return records;
}

void SaveGeneration(const std::string& ini, int g)
{
    // The views keep the low 16 bits of the generation and of seven times it. Generation 70001 is
    // stored as 4465 for the week and 31255 for the month, and LoadedGeneration masks in the same
    // way before comparing.
    GlanceViewSettings week{glance::kWeekViewKind, static_cast<std::uint16_t>(g & 0xFFFF), 1};
    GlanceViewSettings month{glance::kMonthViewKind, static_cast<std::uint16_t>((g * 7) & 0xFFFF), 2};
    glance::SaveAllGlanceSettings(ini, Generation(g), week, month);
}

// The generation the file holds, checked to be one and the same in every style and view; -1
// (with a test failure) when they disagree.
int LoadedGeneration(const std::string& ini)
{
    GlcPrintStyleBlock block;
    glance::LoadAllPrintStyles(ini, block, false);
    const std::string& first = block[0].heading;
    // Checked before the number is parsed, since an empty or default heading would otherwise read
    // as generation 0 and pass for a real one.
    if (first.size() < 2 || first[0] != 'g') {
        // Records the failure without leaving the function, because the fatal assertions of
        // GoogleTest work only in functions that return void. Callers check for -1 themselves.
        ADD_FAILURE() << "no generation in \"" << first << "\"";
        return -1;
    }
    // The number starts after the letter g and ends at the space, so "g12 style 0" gives 12.
    const int g = std::atoi(first.c_str() + 1);
    const GlcPrintStyleBlock expected = Generation(g);
    for (int i = 0; i < glance::kStyleCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (block[k].heading != expected[k].heading || block[k].footer != expected[k].footer ||
            block[k].leftMargin != expected[k].leftMargin || block[k].flags != expected[k].flags) {
            ADD_FAILURE() << "style " << i << " is not of generation " << g << ": " << block[k].heading;
            return -1;
        }
    }
    GlanceViewSettings week{glance::kWeekViewKind, 0, 0}, month{glance::kMonthViewKind, 0, 0};
    glance::LoadGlanceViewSettings(ini, week);
    glance::LoadGlanceViewSettings(ini, month);
    // The views are compared with the generation taken from the styles, which ties both parts of
    // the file to the same save.
    if (week.options != (g & 0xFFFF) || month.options != ((g * 7) & 0xFFFF)) {
        ADD_FAILURE() << "the views are not of generation " << g;
        return -1;
    }
    return g;
}

TEST_F(GlanceSettingsDamage, ThousandsOfDamagedSettingsFilesLoadWithinBoundsAndAreLeftAsTheyWere)
{
    SaveGeneration(Ini(), 12);
    std::string good;
    ASSERT_TRUE(sys::ReadWholeFile(Ini(), good));
    // The seventh style has index 6. Finding its heading shows that the undamaged file covers
    // every style, so damage can fall on any of them.
    ASSERT_NE(good.find("g12 style 6"), std::string::npos) << "the year summary style is in the file";
    std::mt19937 random(4242);
    const std::string damaged = folder_ + "/Damaged.ini";
    for (int i = 0; i < 2000 / kShare; ++i) {
        // Each input starts again from the undamaged file, so damage does not pile up from one
        // input to the next.
        std::string bytes = good;
        switch (i % 4) {
        case 0:  // scattered bytes
            for (int k = 0; k < 6; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
            break;
        case 1:  // cut anywhere
            // The new size runs from 0 to the full length, so an empty file and an unshortened one
            // can both occur.
            bytes.resize(random() % (bytes.size() + 1));
            break;
        case 2: {  // one value made long, or a line doubled
            const size_t at = random() % bytes.size();
            // Inserts either 300 to 3299 copies of one character between '0' and 'k', or a repeat
            // of up to 119 bytes that follow this place. The first strains the length limits, the
            // second can produce repeated keys and sections.
            bytes.insert(at, random() % 2 ? std::string(300 + random() % 3000, static_cast<char>('0' + random() % 60))
                                          : bytes.substr(at, random() % 120));
            break;
        }
        default:  // separators and controls in the values
            for (int k = 0; k < 8; ++k) {
                // The list has no terminator of its own, so its size is the number of entries, and
                // the zero byte in it is one of the values to try.
                const char odd[] = {'/', '.', '=', '[', ']', '\n', '\r', '\0', '\xFF', '\xE3'};
                bytes[random() % bytes.size()] = odd[random() % sizeof odd];
            }
            break;
        }
        ASSERT_TRUE(WriteBytes(damaged, bytes));
        GlcPrintStyleBlock block;
        glance::LoadAllPrintStyles(damaged, block, false);
        GlanceViewSettings week{glance::kWeekViewKind, 0, 0}, month{glance::kMonthViewKind, 0, 0};
        glance::LoadGlanceViewSettings(damaged, week);
        glance::LoadGlanceViewSettings(damaged, month);
        for (const glance::GlcPrintStyle& s : block) {
            // These limits must hold whatever the file contained. The values themselves are not
            // compared, since damage may rightly change them.
            ASSERT_LE(s.heading.size(), glance::kStyleTextMax) << "input " << i;
            ASSERT_LE(s.footer.size(), glance::kStyleTextMax) << "input " << i;
            for (const std::string* picture : {&s.leftPicture, &s.rightPicture}) {
                ASSERT_LE(picture->size(), glance::kPictureNameMax) << "input " << i;
                // A picture name is later joined to a folder to make a path, so it must not
                // contain a separator or name the parent folder.
                ASSERT_EQ(picture->find('/'), std::string::npos) << "input " << i;
                ASSERT_NE(*picture, "..") << "input " << i;
            }
            for (const glance::StyleFont& f : s.fonts) ASSERT_LE(f.face.size(), 31u) << "input " << i;
        }
        // Loading must not repair or rewrite the file, even when it finds values it has to shorten
        // or refuse.
        std::string after;
        ASSERT_TRUE(sys::ReadWholeFile(damaged, after));
        ASSERT_EQ(after, bytes) << "loading changed input " << i;
    }
}

TEST_F(GlanceSettingsDamage, AStyleLoadedFromADamagedFileSavesAndReadsBackTheSame)
{
    SaveGeneration(Ini(), 3);
    std::string good;
    ASSERT_TRUE(sys::ReadWholeFile(Ini(), good));
    std::mt19937 random(77);
    for (int i = 0; i < 150 / kShare; ++i) {
        std::string bytes = good;
        // Five bytes of the good file are overwritten in place, so its length stays the same.
        for (int k = 0; k < 5; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
        ASSERT_TRUE(WriteBytes(Ini(), bytes));
        GlcPrintStyleBlock block;
        glance::LoadAllPrintStyles(Ini(), block, false);
        GlanceViewSettings week{glance::kWeekViewKind, 0, 0}, month{glance::kMonthViewKind, 0, 0};
        glance::LoadGlanceViewSettings(Ini(), week);
        glance::LoadGlanceViewSettings(Ini(), month);
        // Saves over the damaged file itself, so the writer must also cope with broken lines and
        // sections that are already there.
        ASSERT_TRUE(glance::SaveAllGlanceSettings(Ini(), block, week, month));
        GlcPrintStyleBlock back;
        glance::LoadAllPrintStyles(Ini(), back, false);
        for (size_t k = 0; k < back.size(); ++k) {
            // The first load may have changed damaged values to fit the rules. Once saved, they
            // must come back unchanged, or settings would drift a little with each load and save.
            ASSERT_EQ(back[k].heading, block[k].heading) << "input " << i << " style " << k;
            ASSERT_EQ(back[k].footer, block[k].footer);
            ASSERT_EQ(back[k].flags, block[k].flags);
            ASSERT_EQ(back[k].leftMargin, block[k].leftMargin);
            ASSERT_EQ(back[k].bottomMargin, block[k].bottomMargin);
            ASSERT_EQ(back[k].leftPicture, block[k].leftPicture);
            ASSERT_EQ(back[k].rightPicture, block[k].rightPicture);
        }
    }
}

// A child saves generation after generation (a bounded number) and is killed at a moment that
// changes from run to run; the files then hold one whole generation.
TEST_F(GlanceSettingsDamage, KilledSavesLeaveOneWholeGenerationOfStylesViewsAndFonts)
{
    // Generation 0 of both files has to exist first, because a child may be killed before its
    // first save is complete.
    SaveGeneration(Ini(), 0);
    ASSERT_TRUE(glance::WriteGlanceFontsFile(Fonts(), FontGeneration(0)));
    std::mt19937 random(9);
    int landed = 0;
    for (int run = 0; run < kKillRuns; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = 1; g <= 300; ++g) {
                // Steps of 1000 with at most 300 saves keep the runs apart: run 2 writes 2001 to
                // 2300, so its numbers never meet those of another run.
                SaveGeneration(Ini(), run * 1000 + g);
                glance::WriteGlanceFontsFile(Fonts(), FontGeneration(g));
            }
            // A child that finishes early must end here without the usual exit handlers. Returning
            // would carry on with the parent's loop and let the fixture delete the folder both
            // processes share.
            _exit(0);
        }
        usleep(static_cast<useconds_t>(random() % 4000));
        // The child may have finished already. Its process number still stays reserved until
        // waitpid collects it, so the signal cannot reach another process.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Counts only children ended by the signal. Those that reached _exit had finished their
        // saves and tested no interruption.
        if (WIFSIGNALED(status)) ++landed;
        const int g = LoadedGeneration(Ini());
        ASSERT_GE(g, 0) << "run " << run;
        // The fonts are in a file of their own and are written after the settings, so the two
        // files may hold different generations. Each is therefore checked only against itself.
        glance::GlanceFontRecords fonts;
        ASSERT_TRUE(glance::ReadGlanceFontsFile(Fonts(), fonts)) << "run " << run;
        for (const auto& r : fonts) {
            ASSERT_EQ(r.face, fonts[0].face) << "run " << run;
            ASSERT_EQ(r.points, fonts[0].points) << "run " << run;
        }
    }
    // Requires more than 100 of 300 kills, or 50 of 150, so that the test cannot pass merely
    // because the children had finished before the signal came.
    EXPECT_GT(landed, kKillRuns / 3) << "most kills should land while the child saves";
}

}  // namespace
