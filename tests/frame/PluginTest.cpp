// The optional plug-in: loaded from a module at start-up, its icon on the organiser frame under
// the drop target, a click on it and its command reaching the plug-in, and its end with the run.
#include <QBuffer>
#include <QImage>

#include <memory>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/OrganiserFrame.h"
#include "frame/Plugin.h"
#include "frame/SetupFlags.h"
#include "frame/Views.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

constexpr QRgb kIconColour = qRgb(10, 200, 30);

struct PluginRecord {
    std::vector<int> commands;
    int destroyed = 0;
    QByteArray icon;
    std::uint32_t version = kHVPluginInterfaceVersion;
};
PluginRecord g_record;
HVPluginObject g_object{};

std::int32_t SendCommand(void*, std::int32_t command, std::intptr_t, std::intptr_t)
{
    g_record.commands.push_back(command);
    return 1;
}
const std::uint8_t* IconPng(void*, std::uint32_t* size)
{
    *size = static_cast<std::uint32_t>(g_record.icon.size());
    return reinterpret_cast<const std::uint8_t*>(g_record.icon.constData());
}
void Destroy(void*) { ++g_record.destroyed; }

HVPluginObject* CreateTestPlugin()
{
    g_object = HVPluginObject{sizeof(HVPluginObject), g_record.version, &g_record, SendCommand, IconPng, Destroy};
    return &g_object;
}

class PluginImage : public sys::ModuleImage {
 public:
    FARPROC FindExport(const char* name) override
    {
        if (std::string(name) != "CreateHVPlugin") return nullptr;
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CreateTestPlugin));
    }
};

class PluginTest : public FrameTest {
 protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        g_record = PluginRecord{};
        QImage icon(32, 32, QImage::Format_RGB32);
        icon.fill(kIconColour);
        QBuffer buffer(&g_record.icon);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        sys::RegisterBuiltinModule(frame::kPluginModuleName, [] { return std::make_unique<PluginImage>(); });
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        sys::UnregisterBuiltinModule(frame::kPluginModuleName);
    }
};

// Paints the organiser frame of a view page of the given size into a bitmap.
QImage PaintFrame(int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bmp);
    frame::DrawOrganiserFrame(dc, RECT{0, 0, width, height}, 0);
    SelectObject(dc, old);
    QImage image = hv::test::BitmapImage(bmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return image;
}

TEST_F(PluginTest, IconUnderTheDropTargetSendsThePluginCommandAndThePluginEndsWithTheRun)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_NE(frame::PluginObject(), nullptr);
    frame::FrameState& f = frame::Frame();

    // Tall enough: the icon is drawn at (w - 49, bottom - 109) with w = right - 5.
    const QImage tall = PaintFrame(700, 560);
    const int x = 700 - 5 - 49, y = 560 - 109;
    EXPECT_EQ(tall.pixel(x + 4, y + 4) & 0xFFFFFF, kIconColour & 0xFFFFFF);
    EXPECT_TRUE(frame::PointOnPluginIcon(700 - 5 - 45, y));
    EXPECT_FALSE(frame::PointOnPluginIcon(700 - 5 - 15, y));  // right and bottom edges are outside
    EXPECT_TRUE(frame::PointOnDropTarget(700 - 5 - 43, 560 - 62));

    // A click on the icon in the running view reaches the plug-in as its command 1.
    HWND view = frame::CurrentViewWindow();
    ASSERT_TRUE(view);
    MoveWindow(f.mainWindow, 0, 0, 900, 640, TRUE);
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    RECT client;
    GetClientRect(view, &client);
    const POINT icon{frame::FrameButtonRects()[0].left + 10, client.bottom - 100};
    ASSERT_TRUE(frame::PointOnPluginIcon(icon.x, icon.y));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(icon.x, icon.y));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(g_record.commands, std::vector<int>{1});
    // The command from the menu or an accelerator does the same.
    SendMessageA(f.mainWindow, WM_COMMAND, frame::kPluginCommand, 0);
    EXPECT_EQ(g_record.commands.size(), 2u);

    Stop();
    EXPECT_EQ(g_record.destroyed, 1);
    EXPECT_EQ(frame::PluginObject(), nullptr);
}

TEST_F(PluginTest, NoIconWhereThereIsNoRoomOrNoColumn)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // Room for the drop target but not for the icon above it.
    PaintFrame(700, 380);
    EXPECT_TRUE(frame::PointOnDropTarget(700 - 5 - 43, 380 - 62));
    EXPECT_FALSE(frame::PointOnPluginIcon(700 - 5 - 45, 380 - 109));
    // Without the button column there is neither.
    frame::SetApplicationSetupFlags(frame::ApplicationSetupFlags() | 0x800);
    PaintFrame(700, 560);
    EXPECT_FALSE(frame::PointOnDropTarget(700 - 5 - 43, 560 - 62));
    EXPECT_FALSE(frame::PointOnPluginIcon(700 - 5 - 45, 560 - 109));
    EXPECT_EQ(frame::PluginIconClick(POINT{700 - 5 - 45, 560 - 109}), 0);
    EXPECT_TRUE(g_record.commands.empty());
}

TEST_F(PluginTest, AnObjectOfAnotherInterfaceVersionIsNeverCalled)
{
    g_record.version = kHVPluginInterfaceVersion + 1;
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::PluginObject(), nullptr);
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, frame::kPluginCommand, 0);
    PaintFrame(700, 560);
    EXPECT_FALSE(frame::PointOnPluginIcon(700 - 5 - 45, 560 - 109));
    Stop();
    EXPECT_TRUE(g_record.commands.empty());
    EXPECT_EQ(g_record.destroyed, 0);
}

}  // namespace
}  // namespace frametest
