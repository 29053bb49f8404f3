#include "frame/PendingCommands.h"

#include "frame/FrameState.h"
#include "frame/SyncHost.h"
#include "frame/Views.h"

namespace frame {
namespace {

bool g_lifted = false;

bool Holds(const PendingCommand& p)
{
    switch (p.when) {
    case PendingWhen::Always: return true;
    case PendingWhen::InCalendarViews: return IsAnyCalendarView();
    case PendingWhen::WithoutSyncHost: return Frame().syncHost == nullptr && !IsControlLibraryInstalled();
    }
    return true;
}

}  // namespace

const std::vector<PendingCommand>& PendingCommandTable()
{
    using W = PendingWhen;
    static const std::vector<PendingCommand> table{
        // (The calendar's import converters run when one is installed; without one the Import
        // pop-up says so in a greyed line.)
        // (The calendar's Undo, Cut, Copy and Paste follow the calendar's own rules: rows, pane
        // editors, the focused edit.)
        // Tools and View.
        {321, W::Always, "the toolbar of this item has no window"},
        // The synchronisation view: its button, Alt+5 and the View menu.
        {304, W::WithoutSyncHost, "no synchronisation library is installed"},
    };
    return table;
}

// Commands this system leaves out for good: greyed wherever a menu holds them, whether or not the
// pending table is lifted. 22223 would register for the browser's page changes, which no
// browser here tells another program.
constexpr UINT kLeftOutCommands[] = {22223};

bool IsCommandLeftOut(UINT command)
{
    for (UINT c : kLeftOutCommands)
        if (c == command) return true;
    return false;
}

bool IsCommandPending(UINT command)
{
    if (IsCommandLeftOut(command)) return true;
    if (g_lifted) return false;
    for (const PendingCommand& p : PendingCommandTable())
        if (p.command == command) return Holds(p);
    return false;
}

void GreyPendingCommands(HMENU menu)
{
    if (!menu) return;
    for (UINT c : kLeftOutCommands) EnableMenuItem(menu, c, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    if (g_lifted) return;
    // An entry that holds only in some states gives its item back when it no longer holds: the
    // menu may have been greyed by it in an earlier state.
    for (const PendingCommand& p : PendingCommandTable()) {
        if (Holds(p)) EnableMenuItem(menu, p.command, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        else if (p.when != PendingWhen::Always) EnableMenuItem(menu, p.command, MF_BYCOMMAND | MF_ENABLED);
    }
}

void LiftPendingCommands(bool lifted) { g_lifted = lifted; }

}  // namespace frame
