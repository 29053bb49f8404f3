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
    if (CalendarToImportInto().empty()) return 0;
    std::string filterText = exch::ExchangeString(exch::kStrCalendarImportFilter);
    if (filterText.empty()) filterText = "Calendars (*.ics;*.vcs)|*.ics;*.vcs;*.ical|All files (*.*)|*.*|";
    const std::string filter = FileFilterFromText(filterText);
    char file[1024] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = "ics";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&ofn)) return 0;
    std::string text;
    if (!sys::ReadWholeFile(file, text, static_cast<std::size_t>(exch::FetchSizeCap()))) {
        std::string format = exch::ExchangeString(exch::kMsgImportUnreadable);
        if (format.empty()) format = "%s cannot be read.";
        char message[1200];
        std::snprintf(message, sizeof message, format.c_str(), file);
        MessageBoxA(owner, message, LoadText(RID_STRING(45), 47).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
    exch::ImportVCalendarText(text, nullptr, true);
    return 1;
}

}  // namespace frame
