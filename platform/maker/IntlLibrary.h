// The international library: start-up and shut-down, and notices of changed settings. Its
// operations are declared in the headers included below.
#pragma once

#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/IntlText.h"

// Once, after the resource library is loaded: names the product whose settings are kept.
BOOL IntlStartup(LPCSTR application, LPCSTR version);
// Once, after the message loop.
void IntlShutdown();
// The user's locale settings changed: they are read again on next use.
void IntlSettingsChanged();
// The system clock or zone changed.
void IntlTimeChanged();
