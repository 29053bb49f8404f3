#include "frame/SetupFlags.h"

#include "frame/FrameState.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"

#include <cstdlib>

namespace frame {
namespace {

DWORD g_flags = 0;
int g_optionByte = 0;
constexpr UINT kSection = 1500;

int ReadInt(UINT key, int def) { return IntlReadIntSetting(Frame().resources, kSection, key, def); }
void WriteInt(UINT key, int value) { IntlWriteIntSetting(Frame().resources, kSection, key, value); }

}  // namespace

DWORD ApplicationSetupFlags() { return g_flags; }
void SetApplicationSetupFlags(DWORD flags) { g_flags = flags; }

bool IsStartViewAllowed(int view)
{
    switch (view) {
    case 300: case 301: case 302: case 303: case 304: case 307: case 308: case 309:
        return true;
    default:
        return false;
    }
}

int LoadApplicationSetup(HWND dialog)
{
    if (dialog) return Frame().currentView;
    FrameState& f = Frame();
    // The bars wanted from their saved states.
    const struct { Group group; UINT key; } bars[] = {{kGroupStatusBar, 1539}, {kGroupBar321, 1541}, {kGroupLaunchBar, 1540}};
    for (const auto& b : bars)
        if (f.groups[b.group] == 0 && !(ReadInt(b.key, 1) & kBarHidden)) f.groups[b.group] = 1;
    g_flags = 0;
    g_optionByte = ReadInt(1578, 0) & 0xFF;
    const struct { UINT key; int def; DWORD bit; } bits[] = {
        {1502, 0, 0x1}, {1503, 1, 0x2}, {1508, 0, 0x20}, {1563, 0, 0x10}, {1562, 0, 0x4}, {50100, 0, 0x8000}};
    for (const auto& b : bits)
        if (ReadInt(b.key, b.def) & 0xFFFF) g_flags |= b.bit;
    const int style = ReadInt(1560, 0) & 0xFFFF;
    if (style == 1024) g_flags |= 0x400;
    else if (style == 2048) g_flags |= 0x800;
    g_flags |= 0x100;
    int view = ReadInt(1507, 0);
    if (ReadInt(1579, 1) != 0) g_flags |= 0x10000;
    if (view == 0) view = 300;
    return IsStartViewAllowed(view) ? view : 300;
}

int SaveApplicationSetup(HWND)
{
    WriteInt(1578, g_optionByte);
    if (g_flags & 0x10000) WriteInt(1507, Frame().currentView);
    return 1;
}

std::string SetStartFolder()
{
    char buffer[520] = {};
    IntlReadStringSetting(Frame().resources, kSection, 1565, buffer, sizeof buffer);
    std::string folder = buffer;
    if (folder.empty()) {
        char base[520] = {};
        IntlReadStringSetting(Frame().resources, 35, 1566, base, sizeof base);
        folder = base;
        if (folder.empty()) folder = sys::HomeFolder();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        folder += LoadText(RID_STRING(1567), 261);
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void LoadBarFlags()
{
    FrameState& f = Frame();
    const struct { Bar bar; UINT key; BYTE def; } keys[] = {{kBar321, 1541, 34}, {kBarLaunch, 1540, 33}, {kBarStatus, 1539, 0x08}};
    for (const auto& k : keys) {
        char text[48] = {};
        if (IntlReadStringSetting(f.resources, kSection, k.key, text, sizeof text) && text[0])
            f.bars[k.bar] = static_cast<BYTE>(std::atoi(text));
        else
            f.bars[k.bar] = k.def;
    }
}

void SaveBarFlags()
{
    const struct { Bar bar; UINT key; } keys[] = {{kBar321, 1541}, {kBarLaunch, 1540}, {kBarStatus, 1539}};
    for (const auto& k : keys)
        IntlWriteStringSetting(Frame().resources, kSection, k.key, std::to_string(BarFlags(k.bar)).c_str());
}

bool IsDigitalClockFace() { return g_flags & 0x1; }
bool IsAlwaysMaximized() { return g_flags & 0x2; }
bool AskBeforeSavingOnClose() { return g_flags & 0x10; }
bool IsStartupPasswordOn() { return g_flags & 0x4; }

FrameStyle GetFrameStyle()
{
    if (g_flags & 0x400) return kColumnLeft;
    if (g_flags & 0x800) return kColumnNone;
    return kColumnRight;
}

int RunApplicationSetup() { return 0; }

}  // namespace frame
