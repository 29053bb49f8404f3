#include "frame/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <cstdlib>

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

bool DesktopShowsWebPages()
{
    if (g_opener) return true;  // a test's recorder stands in for the desktop
    if (const char* browser = std::getenv("BROWSER"); browser && *browser) return true;
    // The desktop's own list of handlers says whether anything shows a web page; where it cannot
    // be asked, the handler's start decides.
    const QString mime = QStandardPaths::findExecutable("xdg-mime");
    if (mime.isEmpty()) return true;
    QProcess query;
    query.start(mime, {"query", "default", "text/html"});
    if (!query.waitForFinished(3000)) return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace frame
