// The window layout file: the older file's own field order, and the 16-bit round trip of
// rectangles (a real -32768 kept, "no rectangle" written as zeros).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/WindowLayout.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

namespace frametest {
namespace {

std::string ResourceText(UINT id)
{
    HMODULE resources = LoadLibraryA("uitext.dll");
    char text[300] = {};
    if (resources) LoadStringA(resources, id, text, sizeof text);
    FreeLibrary(resources);
    return text;
}

std::string Bytes16(const std::vector<int>& values)
{
    std::string out;
    for (int v : values) {
        const auto w = static_cast<std::uint16_t>(v);
        out.push_back(static_cast<char>(w & 0xFF));
        out.push_back(static_cast<char>(w >> 8));
    }
    return out;
}

int Field16(const std::string& bytes, size_t offset)
{
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes.at(offset)) |
                                     (static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8));
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<LONG> Members(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Only the older file is there: its values go to their own fields, and the first exit writes
// them to the current file in the current file's order; the older file is left as it was.
TEST_F(FrameTest, OlderLayoutFileIsReadInItsOwnOrder)
{
    const std::string current = DataFolder() + ResourceText(1545);
    const std::string older = DataFolder() + ResourceText(1544);
    ASSERT_NE(current, DataFolder());
    ASSERT_NE(older, DataFolder());
    sys::DeleteFilePath(current);
    const std::string olderBytes = Bytes16({
        1,                  // 0 flags
        31, 82, 44, 77,     // 2-8 card book index and page share, notepad index and page share
        1, 2, 3, 4,         // 10 bar rectangle
        5, 6, 7, 8,         // 18 launch bar rectangle
        26,                 // 26 launch bar value
        10, 11, 12, 13,     // 28 floating Notepad, other views
        14, 15, 16, 17,     // 36 floating Notepad, notepad view
        18, 19, 20, 21,     // 44 second floating window
        1002, 1003,         // 52, 54 pane kinds
        56, 58, 60, 62});   // 56-62 spares
    ASSERT_EQ(olderBytes.size(), frame::kOlderLayoutFileBytes);
    WriteFile(older, olderBytes);

    ASSERT_EQ(Start(), frame::StartResult::Running);
    const frame::WindowLayoutBlock& b = frame::LayoutBlock();
    EXPECT_EQ(b.flags, 1);
    EXPECT_EQ(b.spare, 0);
    EXPECT_EQ(b.cardIndexShare, 31);
    EXPECT_EQ(b.cardPageShare, 82);
    EXPECT_EQ(b.notesIndexShare, 44);
    EXPECT_EQ(b.notesPageShare, 77);
    EXPECT_EQ(Members(b.bar321), (std::vector<LONG>{1, 2, 3, 4}));
    EXPECT_EQ(Members(b.launchBar), (std::vector<LONG>{5, 6, 7, 8}));
    EXPECT_EQ(b.launchBarValue, 26);
    EXPECT_EQ(Members(b.notepadOther), (std::vector<LONG>{10, 11, 12, 13}));
    EXPECT_EQ(Members(b.notepadInView), (std::vector<LONG>{14, 15, 16, 17}));
    EXPECT_EQ(Members(b.secondFloating), (std::vector<LONG>{18, 19, 20, 21}));
    EXPECT_EQ(b.cardPaneKind, 1002);
    EXPECT_EQ(b.notesPaneKind, 1003);
    EXPECT_EQ(b.spares, (std::array<std::int32_t, 4>{56, 58, 60, 62}));

    Stop();
    std::string written;
    ASSERT_TRUE(sys::ReadWholeFile(current, written));
    ASSERT_EQ(written.size(), frame::kLayoutFileBytes);
    const struct { size_t offset; int value; } fields[] = {
        {0, 1}, {2, 0}, {4, 31}, {6, 82}, {8, 44}, {10, 77}, {12, 26}, {14, 1002}, {16, 1003},
        {18, 56}, {24, 62}, {26, 1}, {32, 4}, {34, 5}, {42, 10}, {50, 14}, {58, 18}, {64, 21}};
    for (const auto& f : fields) EXPECT_EQ(Field16(written, f.offset), f.value) << "offset " << f.offset;
    std::string olderAfter;
    ASSERT_TRUE(sys::ReadWholeFile(older, olderAfter));
    EXPECT_EQ(olderAfter, olderBytes);
    sys::DeleteFilePath(older);
}

// A short older file keeps the preset shares for what it does not reach.
TEST(WindowLayout, ShortOlderFileKeepsThePresets)
{
    const std::string bytes = Bytes16({0, 35, 90});
    frame::WindowLayoutBlock b;
    frame::UnpackOlderLayout(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), b);
    EXPECT_EQ(b.cardIndexShare, 35);
    EXPECT_EQ(b.cardPageShare, 90);
    EXPECT_EQ(b.notesIndexShare, 40);
    EXPECT_EQ(b.notesPageShare, 99);
}

// Every member is a signed 16-bit value in the file: the extremes come back as they were.
TEST(WindowLayout, RectangleMembersSurviveTheSixteenBitRoundTrip)
{
    const RECT cases[] = {{-32768, -32768, -32768, -32768}, {-32768, -1, 0, 32767}, {-5, -20, 1200, 900}};
    for (const RECT& r : cases) {
        frame::WindowLayoutBlock b;
        b.mainWindow = r;
        b.notepadOther = r;
        b.bar321 = r;
        const auto bytes = frame::PackLayout(b);
        frame::WindowLayoutBlock back;
        frame::UnpackLayout(bytes.data(), bytes.size(), back);
        EXPECT_EQ(Members(back.mainWindow), Members(r));
        EXPECT_EQ(Members(back.notepadOther), Members(r));
        EXPECT_EQ(Members(back.bar321), Members(r));
    }
}

// No main window rectangle (0x80000000 members) is written as four zeros, which reads as none.
TEST_F(FrameTest, NoMainWindowRectangleIsWrittenAsZeros)
{
    frame::WindowLayoutBlock none;
    const auto bytes = frame::PackLayout(none);
    for (size_t at = 66; at < 74; ++at) EXPECT_EQ(bytes[at], 0) << "byte " << at;

    // A saved window at the far top-left edge: -32768 is a coordinate, raised to 0 on the next start.
    const std::string current = DataFolder() + ResourceText(1545);
    ASSERT_NE(current, DataFolder());
    WriteSetting(1500, 1503, "0");  // the rectangle is kept
    frame::WindowLayoutBlock saved;
    const int sw = 1920, sh = 1080;
    saved.mainWindow = RECT{-32768, -32768, -32768 + 4 * sw, -32768 + 4 * sh};
    const auto savedBytes = frame::PackLayout(saved);
    WriteFile(current, std::string(savedBytes.begin(), savedBytes.end()));
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::LayoutBlock().mainWindow.left, -32768);
    int x = 0, y = 0, w = 0, h = 0;
    frame::GetSavedMainWindowRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(h, GetSystemMetrics(SM_CYSCREEN));
    sys::DeleteFilePath(current);
}

}  // namespace
}  // namespace frametest
