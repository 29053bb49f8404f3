/*
 * Leads one calendar file from the Open box to the vCalendar import, stopping with 0 when there is
 * no calendar to import into, no file is chosen or the file cannot be read.
 */
#include "frame/CalendarFileImport.h"

#include <cstdio>
#include <string>

#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "exchange/net/FetchUrl.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"

namespace frame {
int ImportCalendarFile(HWND owner)
{
    // Asked before the Open box, so the user does not choose a file that has nowhere to go.
    if (CalendarToImportInto().empty()) return 0;
    const std::string filter = FileFilterFromText(exch::ExchangeStringOr(
        exch::kStrCalendarImportFilter, "Calendars (*.ics;*.vcs)|*.ics;*.vcs;*.ical|All files (*.*)|*.*|"));
    const std::string file = AskFileToOpen(owner, filter.c_str(), "ics");
    if (file.empty()) return 0;
    std::string text;
    // The read is given the same size cap as fetched data.
    if (!sys::ReadWholeFile(file, text, static_cast<std::size_t>(exch::FetchSizeCap()))) {
        const std::string format = exch::ExchangeStringOr(exch::kMsgImportUnreadable, "%s cannot be read.");
        char message[1200];
        std::snprintf(message, sizeof message, format.c_str(), file.c_str());
        MessageBoxA(owner, message, LoadText(RID_STRING(45), 47).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
    exch::ImportVCalendarText(text, nullptr, true);
    // 1 means the text was handed to the import; the import's own outcome is not looked at.
    return 1;
}

}  // namespace frame
