#include "frame/WindowLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

WindowLayoutBlock g_block;
bool g_wasMinimized = false;

// The file's 37 little-endian 16-bit fields, in the block's order.
std::vector<std::int32_t*> Fields(WindowLayoutBlock& b, std::int32_t& flags, std::int32_t& spare)
{
    std::vector<std::int32_t*> f{&flags, &spare, &b.cardIndexShare, &b.cardPageShare, &b.notesIndexShare,
                                 &b.notesPageShare, &b.launchBarValue, &b.cardPaneKind, &b.notesPaneKind};
    for (auto& s : b.spares) f.push_back(&s);
    for (RECT* r : {&b.bar321, &b.launchBar, &b.notepadOther, &b.notepadInView, &b.secondFloating, &b.mainWindow}) {
        f.push_back(reinterpret_cast<std::int32_t*>(&r->left));
        f.push_back(reinterpret_cast<std::int32_t*>(&r->top));
        f.push_back(reinterpret_cast<std::int32_t*>(&r->right));
        f.push_back(reinterpret_cast<std::int32_t*>(&r->bottom));
    }
    return f;
}

std::int32_t Widen(std::int16_t v, bool rect)
{
    // A rectangle member stored as 0x8000 means "none".
    return rect && static_cast<std::uint16_t>(v) == 0x8000 ? WindowLayoutBlock::kNoRect : v;
}

}  // namespace

WindowLayoutBlock& LayoutBlock() { return g_block; }

std::string LayoutFilePath() { return GetDataFolder() + LoadText(RID_STRING(1545), 261); }

std::array<std::uint8_t, kLayoutFileBytes> PackLayout(const WindowLayoutBlock& in)
{
    WindowLayoutBlock b = in;
    std::int32_t flags = b.flags, spare = b.spare;
    std::array<std::uint8_t, kLayoutFileBytes> out{};
    size_t at = 0;
    for (std::int32_t* v : Fields(b, flags, spare)) {
        const auto w = static_cast<std::uint16_t>(*v == WindowLayoutBlock::kNoRect ? 0x8000 : *v);
        out[at++] = static_cast<std::uint8_t>(w & 0xFF);
        out[at++] = static_cast<std::uint8_t>(w >> 8);
    }
    return out;
}

void UnpackLayout(const std::uint8_t* bytes, size_t count, WindowLayoutBlock& b)
{
    std::int32_t flags = b.flags, spare = b.spare;
    auto fields = Fields(b, flags, spare);
    for (size_t i = 0; i < fields.size() && 2 * i + 1 < count; ++i) {
        const auto v = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        *fields[i] = Widen(v, i >= 13);
    }
    b.flags = static_cast<std::int16_t>(flags);
    b.spare = static_cast<std::int16_t>(spare);
}

int LoadWindowLayout()
{
    g_block = WindowLayoutBlock{};
    std::string bytes;
    const std::string path = LayoutFilePath();
    if (sys::ReadWholeFile(path, bytes, 1 << 16)) {
        UnpackLayout(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::min(bytes.size(), kLayoutFileBytes), g_block);
    } else {
        g_block.flags = 0;
        const std::string older = GetDataFolder() + LoadText(RID_STRING(1544), 261);
        if (sys::ReadWholeFile(older, bytes, 1 << 16))
            UnpackLayout(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::min<size_t>(bytes.size(), 64), g_block);
    }
    char text[48] = {};
    IntlReadStringSetting(Frame().resources, 1500, 1577, text, sizeof text);
    g_wasMinimized = std::atoi(text) == 1;
    return 1;
}

int SaveWindowLayout()
{
    WindowLayoutBlock b = g_block;
    b.flags = static_cast<std::int16_t>(b.flags & 1);  // the bars of 321 and the launch bar have no window
    HWND main = Frame().mainWindow;
    if (IsAlwaysMaximized()) {
        b.mainWindow = RECT{WindowLayoutBlock::kNoRect, WindowLayoutBlock::kNoRect, WindowLayoutBlock::kNoRect,
                            WindowLayoutBlock::kNoRect};
    } else if (main && IsWindow(main)) {
        GetWindowRect(main, &b.mainWindow);
    }
    g_block = b;
    const auto bytes = PackLayout(b);
    // The whole file is replaced at once: a failed write leaves the old layout as it was, and the
    // failure is reported (the caller goes on closing; nothing but the layout is lost).
    return sys::ReplaceFileAtomically(LayoutFilePath(),
                                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ? 1 : 0;
}

void GetSavedMainWindowRect(int* left, int* top, int* width, int* height)
{
    const RECT& r = g_block.mainWindow;
    const LONG none = WindowLayoutBlock::kNoRect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (r.left == none || w == 0 || h == 0 || w < 2 * sw / 3 || h < 2 * sh / 3) {
        *left = *top = *width = *height = none;
        return;
    }
    *left = std::max<LONG>(r.left, 0);
    *top = std::max<LONG>(r.top, 0);
    *width = std::min(w, sw);
    *height = std::min(h, sh);
}

bool WasMinimized() { return g_wasMinimized; }

void SaveMinimizedState(bool minimized)
{
    IntlWriteStringSetting(Frame().resources, 1500, 1577, minimized ? "1" : "0");
}

}  // namespace frame
