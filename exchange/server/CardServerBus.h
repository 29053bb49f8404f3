// The card server on the session bus: name org.halvern.Desktop, object /CardServer. Each bus
// conversation gets a hidden proxy client window, so the requests reach the server windows as
// DDE messages unchanged. Only callers of this user are served; a caller that leaves the bus
// ends its conversations as by WM_DDE_TERMINATE.
#pragma once

#include <QString>

#include "platform/win/Windows.h"

namespace exch {

inline constexpr const char* kCardServerService = "org.halvern.Desktop";
inline constexpr const char* kCardServerPath = "/CardServer";
inline constexpr const char* kCardServerInterface = "org.halvern.Desktop.CardServer";

// Registers the object and the name on the session bus (or on `address` when given, for tests
// with a private bus); false when the bus or the name is not to be had.
bool StartCardServerBus(const QString& address = QString());
void StopCardServerBus();
// Callers whose uid is not ours are refused; tests that run as root on a bus admitting every
// user set the uid that counts as ours.
void SetCardServerUidForTest(unsigned uid);

}  // namespace exch
