// A file's icons: the tiles of a PNG strip, or the icon of the desktop entry that starts a
// program (desktop entries and icon themes as freedesktop.org lays them out).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/Paths.h"
#include "platform/win/Cursors.h"
#include "platform/win/ShellApi.h"

namespace {

constexpr int kIconSize = 32;
constexpr qint64 kMaxEntryBytes = 64 * 1024;  // a desktop entry is a few lines
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// A variable that is set but empty counts as unset.
std::string Env(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// $XDG_DATA_HOME first, then each folder of $XDG_DATA_DIRS.
std::vector<std::string> DataFolders()
{
    std::vector<std::string> folders{Env("XDG_DATA_HOME", sys::JoinPath(sys::HomeFolder(), ".local/share"))};
    const std::string dirs = Env("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    size_t start = 0;
    // Empty and relative parts are dropped, so "/a::share:/b" adds /a and /b. The loop ends at the
    // part that no colon follows.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string one = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty() && sys::IsAbsolutePath(one)) folders.push_back(one);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return folders;
}

// The first word of an Exec line, without quotes.
std::string ExecProgram(const std::string& exec)
{
    size_t i = exec.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    if (exec[i] == '"') {
        const size_t close = exec.find('"', i + 1);
        // Quotes keep a path with spaces whole: "/opt/my app/run" %f gives /opt/my app/run.
        // Without a closing quote the rest of the line is taken.
        return exec.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    }
    const size_t end = exec.find_first_of(" \t", i);
    return exec.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

// An absolute word must name the same path. A bare word is compared with the file name alone, so
// "run" matches /opt/x/run and also a run in another folder.
bool StartsProgram(const std::string& word, const std::string& program)
{
    if (word.empty()) return false;
    if (sys::IsAbsolutePath(word)) return sys::SamePath(word, program);
    return word == sys::FileNamePart(program);
}

// The Icon value of the entry's main group when its Exec or TryExec starts the program.
std::string IconOfEntry(const QString& file, const std::string& program)
{
    QFile f(file);
    // The size is checked before reading, so a huge file with a .desktop name costs no more than
    // the open.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxEntryBytes) return {};
    QTextStream in(&f);
    bool mainGroup = false, starts = false;
    std::string icon;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            // Each group header sets this anew, so the keys of other groups, which can have an
            // Exec and Icon of their own, are passed over.
            mainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!mainGroup) continue;
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const std::string value = line.mid(eq + 1).trimmed().toStdString();
        // One match is enough: a later Exec or TryExec that names something else does not undo it.
        // Icon may stand before or after these keys, so the answer waits for the end of the file.
        if (key == QLatin1String("Exec") || key == QLatin1String("TryExec")) starts = starts || StartsProgram(ExecProgram(value), program);
        else if (key == QLatin1String("Icon")) icon = value;
    }
    return starts ? icon : std::string();
}

// The extension counts only in all small or all capital letters, and the file must exist.
bool IsPng(const std::string& path)
{
    const std::string ext = sys::ExtensionPart(path);
    return (ext == ".png" || ext == ".PNG") && QFile::exists(QString::fromStdString(path));
}

// An icon name looked up in the hicolor theme (larger sizes first after 32) and the pixmaps.
std::string FindIconFile(const std::string& icon)
{
    if (icon.empty()) return {};
    if (sys::IsAbsolutePath(icon)) return IsPng(icon) ? icon : std::string();
    // The name is pasted into a path below, so one with a slash could lead out of the icon
    // folders.
    if (icon.find('/') != std::string::npos) return {};
    static const char* const sizes[] = {"32x32", "48x48", "64x64", "128x128", "256x256", "24x24", "22x22", "16x16"};
    const std::vector<std::string> folders = DataFolders();
    // The folder outranks the size: a 16x16 icon in the first data folder wins over a 32x32 one in
    // the next. Pixmaps are tried only after the theme folders of all data folders.
    for (const std::string& base : folders)
        for (const char* size : sizes) {
            const std::string path = base + "/icons/hicolor/" + size + "/apps/" + icon + ".png";
            if (IsPng(path)) return path;
        }
    for (const std::string& base : folders) {
        const std::string path = base + "/pixmaps/" + icon + ".png";
        if (IsPng(path)) return path;
    }
    return {};
}

// Gives a null image when the file cannot be opened, is too large or does not decode as PNG; both
// uses in IconsOf turn that into an empty list.
QImage ReadPicture(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxPictureBytes) return {};
    QImage image;
    image.loadFromData(f.readAll(), "PNG");
    return image;
}

// The icons of a picture: square tiles of its height, side by side.
std::vector<QImage> Tiles(const QImage& strip)
{
    std::vector<QImage> tiles;
    if (strip.isNull() || strip.height() <= 0) return tiles;
    const int side = strip.height();
    // A 100 by 32 strip has 100 / 32 = 3 tiles and its last 4 columns are left out. A picture
    // narrower than high, such as 20 by 32, would give 0, so it counts as one tile of its whole
    // width.
    const int count = std::max(1, strip.width() / side);
    for (int i = 0; i < count; ++i)
        tiles.push_back(strip.copy(i * side, 0, std::min(side, strip.width()), side)
                            .scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return tiles;
}

// A PNG file can hold several icons; any other file is taken as a program and has at most one,
// that of its desktop entry.
std::vector<QImage> IconsOf(const std::string& file)
{
    if (IsPng(file)) return Tiles(ReadPicture(file));
    const std::string entryIcon = hv::DesktopEntryIcon(file);
    if (entryIcon.empty()) return {};
    QImage image = ReadPicture(entryIcon);
    if (image.isNull()) return {};
    return {image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
}

}  // namespace

namespace hv {

// Folders are searched in the order of DataFolders and entries by name, so the same files give the
// same answer. Desktop entries name programs by absolute path or bare name, so a relative
// `program` is refused.
std::string DesktopEntryIcon(const std::string& program)
{
    if (program.empty() || !sys::IsAbsolutePath(program)) return {};
    for (const std::string& base : DataFolders()) {
        QDir folder(QString::fromStdString(base + "/applications"));
        const QStringList entries = folder.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& name : entries) {
            const std::string icon = IconOfEntry(folder.filePath(name), program);
            // The first matching entry with an Icon value decides, even when no picture is found
            // for it; later entries are not tried.
            if (!icon.empty()) return FindIconFile(icon);
        }
    }
    return {};
}

}  // namespace hv

HICON ExtractIconA(HINSTANCE, LPCSTR file, UINT index)
{
    if (!file || !*file) return nullptr;
    const std::vector<QImage> icons = IconsOf(file);
    // This index asks for the number of icons, which is returned in place of a handle and must not
    // be used as one. The test comes before the range check, which would refuse the index.
    if (index == 0xFFFFFFFFu) return reinterpret_cast<HICON>(static_cast<UINT_PTR>(icons.size()));
    if (index >= icons.size()) return nullptr;
    return hv::IconFromImage(icons[index]);
}
