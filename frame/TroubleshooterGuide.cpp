/*
 * Passes the help code the page's plain path and a percent-encoded file URL of it.
 */
#include "frame/TroubleshooterGuide.h"

#include <QString>
#include <QUrl>

#include "frame/DataFolder.h"
#include "frame/Help.h"

namespace frame {

std::string TroubleshooterGuidePath()
{
    const std::string install = GetInstallDir();
    if (install.empty()) return {};
    // No separator is added here, so the install folder has to end in one.
    return install + "help/troubleshooting.html";
}

int OpenTroubleshooterGuide()
{
    const std::string guide = TroubleshooterGuidePath();
    if (guide.empty()) return 0;
    return ShowHelpPage(guide, QUrl::fromLocalFile(QString::fromUtf8(guide.c_str())).toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace frame
