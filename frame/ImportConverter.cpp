// Commands 2528-2531: the converter of the install folder imports another organiser's file into
// the current calendar file. The calendar must be saved first, the file to import is asked for,
// and the converter runs with an argument vector, never through a shell. Without the converter
// the Import pop-up says that none is installed.
#include <strings.h>

#include <array>
#include <cstring>

#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"

namespace frame {
namespace {

struct ImportKind {
    UINT command;
    UINT filter;
    const char* extension;
    const char* keyword;
};
constexpr std::array<ImportKind, 3> kImportKinds{{
    {2529, RID_STRING(4589), "scd", "SC"}, {2530, RID_STRING(4590), "or3", "OR"}, {2531, RID_STRING(4591), "dbf", "AC"}}};

// The file to import; "" when the box was cancelled.
std::string AskForImportFile(const ImportKind& kind)
{
    return AskFileToOpen(Frame().mainWindow, FileFilterFromText(LoadText(kind.filter, 256)).c_str(), kind.extension);
}

bool EndsWithNoCase(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

// The pop-up that holds the item itself (not one of its sub-menus'), searched in depth.
HMENU PopupHolding(HMENU menu, UINT item)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(menu, i) == item) return menu;
        if (HMENU sub = GetSubMenu(menu, i))
            if (HMENU found = PopupHolding(sub, item)) return found;
    }
    return nullptr;
}

std::string ConverterPath() { return GetInstallDir() + LoadText(RID_STRING(907), 48); }

}  // namespace

// The calendar file to import into: an untitled calendar is saved first, when the user agrees.
std::string CalendarToImportInto()
{
    std::string calendar = Neighbours().calendarDocName();
    if (!calendar.empty()) return calendar;
    const std::string untitled = LoadText(RID_STRING(2924), 64);
    if (CalMessageBox(RID_STRING(13060), untitled.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return {};
    if (!SaveCalendarFile()) return {};
    return Neighbours().calendarDocName();
}


int RunImportConverter(UINT command)
{
    if (command < 2528 || command > 2531) return 0;
    const std::string calendar = CalendarToImportInto();
    if (calendar.empty()) return 0;
    const std::string converter = ConverterPath();
    std::vector<std::string> arguments{calendar};
    if (command == 2528) {
        arguments.push_back("OL");
    } else {
        const ImportKind& kind = kImportKinds[command - 2529];
        const std::string file = AskForImportFile(kind);
        if (file.empty()) return 0;
        arguments.push_back(command == 2530 && EndsWithNoCase(file, ".OR4") ? "GS" : kind.keyword);
        arguments.push_back(file);
    }
    if (StartProgram(converter, arguments) < 0) {
        ShowMessageFromTable(RID_STRING(1619), converter.c_str(), MB_ICONERROR);
        return 0;
    }
    return 1;
}

bool ConverterInstalled() { return sys::FileExists(ConverterPath()); }

void ListInstalledConverters(HMENU bar)
{
    if (!bar || ConverterInstalled()) return;
    HMENU import = PopupHolding(bar, kFirstConverterCommand);
    if (!import) return;
    // One greyed line says why the pop-up offers nothing.
    for (UINT c = kFirstConverterCommand + 1; c <= kLastConverterCommand; ++c) DeleteMenu(import, c, MF_BYCOMMAND);
    const std::string none = LoadText(RID_STRING(1620), 64);
    ModifyMenuA(import, kFirstConverterCommand, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kFirstConverterCommand,
                none.c_str());
}

}  // namespace frame
