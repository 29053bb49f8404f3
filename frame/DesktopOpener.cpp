#include "frame/DesktopOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace frame {
namespace {
std::function<bool(const std::string&)> g_opener;
}  // namespace

bool OpenWithDesktop(const std::string& url)
{
    if (g_opener) return g_opener(url);
    // Callers check what they pass (links are checked strictly before they come here).
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.c_str())));
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { g_opener = std::move(opener); }

}  // namespace frame
