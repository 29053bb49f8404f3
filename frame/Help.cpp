#include "frame/Help.h"

#include <QDesktopServices>
#include <QUrl>

#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"

namespace frame {

std::string HelpTopicPath(UINT topic)
{
    const std::string folder = GetInstallDir() + "help/";
    const std::string page = folder + "topic-" + std::to_string(topic) + ".html";
    if (topic != 0 && sys::FileExists(page)) return page;
    return folder + "index.html";
}

int ShowHelpContext(UINT topic)
{
    const std::string path = HelpTopicPath(topic);
    if (!sys::FileExists(path)) {
        ShowMessageFromTable(RID_STRING(1616), path.c_str(), MB_ICONERROR);
        return 0;
    }
    // Handed to the desktop and left: nothing waits for the browser.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())))) {
        ShowMessageFromTable(RID_STRING(1617), path.c_str(), MB_ICONERROR);
        return 0;
    }
    return 1;
}

int HelpMenuCommand(UINT command, LPARAM)
{
    switch (command) {
    case 801: case 806: case 888:
        return ShowHelpContext(HighlightedPopupHelpId() ? HighlightedPopupHelpId() : 0);
    case 900:
        MessageBoxA(Frame().mainWindow, LoadText(RID_STRING(2142), 64).c_str(), LoadText(RID_STRING(45), 47).c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return 1;
    default:
        return 0;
    }
}

}  // namespace frame
