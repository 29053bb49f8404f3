/*
 * Connects the calendar to the store and to the services that read it. StartCalendarServices runs
 * four installers, then fills the shared StoreHooks. Through these the store shows messages, marks
 * panes as modified and gets its dates and durations as text.
 */
#include "calendar/CalendarStart.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneSelection.h"
#include "engine/OlderCalendarUpgrade.h"
#include "engine/SlotEngine.h"
#include "platform/maker/IntlFormat.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"

void StartCalendarServices() {
  InstallScheduleDayEngine();
  InstallOlderCalendarUpgrade();
  InstallCalendarWindowServices();
  InstallCalendarPrintSources();
  store::StoreHooks& hooks = store::CurrentStoreHooks();
  hooks.showUpgradeMessage = [](const std::string& text) { CalMessageText(nullptr, text, MB_OK | MB_ICONEXCLAMATION); };
  hooks.markPaneModified = MarkCalendarPaneModified;
  // True means try again; any answer but Retry gives up.
  hooks.retryAfterLowSpace = [](const std::string& fileName) {
    return CalMessageBox(nullptr, store::kNoSpaceMessageId, fileName.c_str(), MB_RETRYCANCEL | MB_ICONEXCLAMATION) ==
           IDRETRY;
  };
  // The buffer is local, so the text is returned as a string of its own.
  hooks.formatListDate = [](TimeValue date) {
    char text[INTL_DATE_TEXT_MAX];
    IntlFormatDateTime(text, date, INTL_STYLE_LIST_DATE);
    return std::string(text);
  };
  hooks.formatDuration = [](std::uint32_t seconds) {
    char text[INTL_DATE_TEXT_MAX];
    IntlFormatDuration(text, static_cast<LONG>(seconds));
    return std::string(text);
  };
}
