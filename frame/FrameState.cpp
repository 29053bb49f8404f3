/*
 * Holds one shared FrameState, built on the first call to Frame(), which the other functions read
 * or replace.
 */
#include "frame/FrameState.h"

#include "frame/Help.h"
#include "frame/OrganiserFrame.h"
#include "frame/ViewFocusMemory.h"

#include "platform/sys/ResourceLoaders.h"

namespace frame {

FrameState& Frame()
{
    static FrameState state;
    return state;
}

void ResetFrameState()
{
    // The assignment forgets the old handles without destroying what they name.
    Frame() = FrameState{};
    ResetHelpState();
    ResetFrameButtons();
    ForgetViewFocus();
}

BYTE BarFlags(Bar bar)
{
    const FrameState& f = Frame();
    return f.barsKeptAside ? f.barsAside[bar] : f.bars[bar];
}

bool IsStatusBarShown() { return !(Frame().bars[kBarStatus] & kBarHidden); }

std::string LoadText(UINT id, int limit)
{
    std::string buffer(static_cast<size_t>(limit), '\0');
    int n = LoadStringA(Frame().resources, id, buffer.data(), limit);
    // LoadStringA's count cuts off the unused zero bytes; zero or less gives an empty string.
    buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return buffer;
}

bool TextExists(UINT id)
{
    return sys::ResourceStringExists(Frame().resources, id);
}

}  // namespace frame
