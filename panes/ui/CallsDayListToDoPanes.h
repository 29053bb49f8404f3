// The calls log, day list and to-do panes at the calendar's pane seam.
#pragma once

// Registers the panes built so far for their store kinds (the others keep the calendar's
// stand-ins).
void RegisterCallsDayListToDoPanes();
