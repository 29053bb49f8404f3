// Text typed on the page reaches the working records after a short pause in typing, the way it
// does when the user leaves the page, so that a program killed while a page is still open loses
// none of it.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

constexpr UINT_PTR kIdleCommitTimer = 0x4E43;
constexpr UINT kIdleCommitPauseMs = 1500;

// A change on the page's editors: (re)starts the pause on the page window.
void ScheduleIdleCommit(HWND page);
// The pause ended: stores the page unless the user is in the middle of something (a drag, a
// modal box, a merge filling the page), in which case it waits another pause. A write that fails
// shows its message once for that page and is tried again, silently, after later pauses.
void RunIdleCommit(HWND page);

}  // namespace notes
