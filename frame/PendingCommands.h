// Commands whose subsystem is still a placeholder. While a command is listed here, every menu
// greys it, and its accelerator and its button do nothing, so that nothing offered to the user is
// a dead end. An entry is removed when its subsystem lands.
#pragma once

#include <vector>

#include "platform/win/Windows.h"

namespace frame {

// When an entry holds.
enum class PendingWhen {
  Always,
  InCalendarViews,   // the command is live in the other views
  WithoutSyncHost,   // the synchronisation library, when installed, serves it
};

struct PendingCommand {
  UINT command;
  PendingWhen when;
  const char* reason;  // for the reader and the tests; never shown
};

const std::vector<PendingCommand>& PendingCommandTable();

// True while the command's subsystem is a placeholder in the present state, and always for a
// command this system leaves out.
bool IsCommandPending(UINT command);
bool IsCommandLeftOut(UINT command);
// Greys every pending command of the menu and of its pop-ups; an entry that does not hold in
// the present state leaves its item enabled.
void GreyPendingCommands(HMENU menu);

// Tests that stand in for the missing subsystems turn the table off, to see the menus as they
// will be once those subsystems are built.
void LiftPendingCommands(bool lifted);

}  // namespace frame
