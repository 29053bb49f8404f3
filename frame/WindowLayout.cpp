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

void AddRect(std::vector<std::int32_t*>& f, RECT& r)
{
    for (LONG* m : {&r.left, &r.top, &r.right, &r.bottom}) f.push_back(m);
}

// The file's 37 little-endian 16-bit fields, in the block's order.
std::vector<std::int32_t*> Fields(WindowLayoutBlock& b, std::int32_t& flags, std::int32_t& spare)
{
    std::vector<std::int32_t*> f{&flags, &spare, &b.cardIndexShare, &b.cardPageShare, &b.notesIndexShare,
                                 &b.notesPageShare, &b.launchBarValue, &b.cardPaneKind, &b.notesPaneKind};
    for (auto& s : b.spares) f.push_back(&s);
    for (RECT* r : {&b.bar321, &b.launchBar, &b.notepadOther, &b.notepadInView, &b.secondFloating, &b.mainWindow})
        AddRect(f, *r);
    return f;
}

// The older file's 32 fields, in its own order: no spare word, the bars' rectangles before the
// launch bar's value, the pane kinds near the end, and no main window rectangle.
std::vector<std::int32_t*> OlderFields(WindowLayoutBlock& b, std::int32_t& flags)
{
    std::vector<std::int32_t*> f{&flags, &b.cardIndexShare, &b.cardPageShare, &b.notesIndexShare, &b.notesPageShare};
    AddRect(f, b.bar321);
    AddRect(f, b.launchBar);
    f.push_back(&b.launchBarValue);
    AddRect(f, b.notepadOther);
    AddRect(f, b.notepadInView);
    AddRect(f, b.secondFloating);
    f.push_back(&b.cardPaneKind);
    f.push_back(&b.notesPaneKind);
    for (auto& s : b.spares) f.push_back(&s);
    return f;
}

// Every field is a signed 16-bit value: read back sign-extended, so -32768 stays -32768.
void ReadFields(const std::vector<std::int32_t*>& fields, const std::uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < fields.size() && 2 * i + 1 < count; ++i)
        *fields[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

}  // namespace

WindowLayoutBlock& LayoutBlock() { return g_block; }

std::string LayoutFilePath() { return GetDataFolder() + LoadText(RID_STRING(1545), 261); }
std::string OlderLayoutFilePath() { return GetDataFolder() + LoadText(RID_STRING(1544), 261); }

std::array<std::uint8_t, kLayoutFileBytes> PackLayout(const WindowLayoutBlock& in)
{
    WindowLayoutBlock b = in;
    std::int32_t flags = b.flags, spare = b.spare;
    std::array<std::uint8_t, kLayoutFileBytes> out{};
    size_t at = 0;
    // Only the low 16 bits are kept: a rectangle of 0x80000000 members ("none") becomes zeros.
    for (std::int32_t* v : Fields(b, flags, spare)) {
        const auto w = static_cast<std::uint16_t>(*v);
        out[at++] = static_cast<std::uint8_t>(w & 0xFF);
        out[at++] = static_cast<std::uint8_t>(w >> 8);
    }
    return out;
}

void UnpackLayout(const std::uint8_t* bytes, size_t count, WindowLayoutBlock& b)
{
    std::int32_t flags = b.flags, spare = b.spare;
    ReadFields(Fields(b, flags, spare), bytes, std::min(count, kLayoutFileBytes));
    b.flags = static_cast<std::int16_t>(flags);
    b.spare = static_cast<std::int16_t>(spare);
}

void UnpackOlderLayout(const std::uint8_t* bytes, size_t count, WindowLayoutBlock& b)
{
    std::int32_t flags = b.flags;
    ReadFields(OlderFields(b, flags), bytes, std::min(count, kOlderLayoutFileBytes));
    b.flags = static_cast<std::int16_t>(flags);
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
        if (sys::ReadWholeFile(OlderLayoutFilePath(), bytes, 1 << 16))
            UnpackOlderLayout(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), g_block);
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

void GetDefaultMainWindowRect(int* left, int* top, int* width, int* height)
{
    constexpr int kWidth = 960, kHeight = 680, kOffset = 64;
    // The window manager adds the title bar above the window's rectangle and a frame around it.
    const int frame = GetSystemMetrics(SM_CYFRAME), above = GetSystemMetrics(SM_CYCAPTION) + frame;
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    *width = std::max(1, std::min(kWidth, sw - 2 * frame));
    *height = std::max(1, std::min(kHeight, sh - above - frame));
    *left = std::clamp(sw - frame - *width, frame, std::max(frame, kOffset));
    *top = std::clamp(sh - frame - *height, above, std::max(above, kOffset));
}

bool WasMinimized() { return g_wasMinimized; }

void SaveMinimizedState(bool minimized)
{
    IntlWriteStringSetting(Frame().resources, 1500, 1577, minimized ? "1" : "0");
}

}  // namespace frame
