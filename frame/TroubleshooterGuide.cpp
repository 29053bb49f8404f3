#include "frame/TroubleshooterGuide.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "frame/DataFolder.h"

namespace frame {

std::string TroubleshooterGuidePath()
{
    const std::string install = GetInstallDir();
    if (install.empty()) return {};
    return install + "Troubleshooter Guide/toc.htm";
}

int OpenTroubleshooterGuide()
{
    const std::string guide = TroubleshooterGuidePath();
    if (guide.empty()) return 0;
    // The desktop's handler for local pages, never a command line built from a path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(guide.c_str()))) ? 1 : 0;
}

}  // namespace frame
