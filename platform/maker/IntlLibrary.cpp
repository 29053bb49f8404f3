#include "platform/maker/IntlLibrary.h"

#include "platform/maker/IntlLocale.h"

BOOL IntlStartup(LPCSTR application, LPCSTR version) {
  IntlSetProduct(application, version);
  IntlReloadLocale();
  return TRUE;
}

void IntlShutdown() { IntlReloadLocale(); }

void IntlSettingsChanged() { IntlReloadLocale(); }

// Local dates are converted afresh on every call, so there is nothing kept to drop.
void IntlTimeChanged() {}
