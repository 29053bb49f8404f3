/*
 * Finds the data folder, hands it to the card, notes and city-file code, and starts outside
 * programs and links. InitDataFolder reads the stored setting and falls back on the dialog, whose
 * procedure writes an accepted folder both to g_dataFolder and to the settings. GetDataFolder runs
 * that search on demand while g_dataFolder is empty. The companion program starts through
 * StartProgram, while link text passes FindUrlInText and then IsOpenableUrl before OpenWithDesktop
 * gets it.
 */
#include "frame/DataFolder.h"

#include <algorithm>

#include <spawn.h>
#include <strings.h>
#include <sys/types.h>

#include <QUrl>
#include <cctype>

#include "cardfile/WorkingFile.h"
#include "notes/NotesFileName.h"
#include "frame/ChildProcesses.h"
#include "frame/DesktopOpener.h"
#include "frame/FolderChoice.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

extern char** environ;

namespace frame {
namespace {

// Empty means not known yet; GetDataFolder then calls InitDataFolder, which may open the dialog.
std::string g_dataFolder;

std::string WithSeparator(std::string path)
{
    // An empty path stays empty, because a slash added to it would name the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The data-folder dialog: proposes a folder, creates it when the user confirms a folder that
// does not exist yet, and keeps it in the settings.
INT_PTR CALLBACK fnPath(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        // The proposal arrives as a pointer in lParam; it stays valid because the modal call
        // returns before the caller's string goes.
        SetDlgItemTextA(dlg, 11, reinterpret_cast<const char*>(lp));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == kDataFolderBrowseButton) {
            char typed[261] = {};
            GetDlgItemTextA(dlg, 11, typed, sizeof typed);
            const std::string chosen = ChooseFolder(dlg, typed, LoadText(RID_STRING(1342), 261));
            if (!chosen.empty()) SetDlgItemTextA(dlg, 11, chosen.c_str());
            return TRUE;
        }
        if (LOWORD(wp) == IDOK) {
            char text[261] = {};
            GetDlgItemTextA(dlg, 11, text, sizeof text);
            // Returning without EndDialog keeps the dialog open. An empty box gives no message,
            // while a folder that could not be made gets the one from IsUsableFolder.
            if (!text[0]) return TRUE;
            std::string folder = text;
            // Mode 0700 keeps new folders to their owner. The result is not looked at: the folder
            // test that follows decides, and it accepts a folder that was there before.
            sys::CreateFolderTree(folder, 0700);
            if (!IsUsableFolder(folder)) return TRUE;
            g_dataFolder = WithSeparator(folder);
            IntlWriteStringSetting(Frame().resources, 35, 1339, g_dataFolder.c_str());
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

bool AskForDataFolder(const std::string& proposal)
{
    const INT_PTR result = RunModalDialogParam(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(59)), Frame().mainWindow,
                                               fnPath, reinterpret_cast<LPARAM>(proposal.c_str()));
    // Cancel and close end the dialog with 0, so true means that g_dataFolder already holds the
    // accepted folder.
    return result == IDOK;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

int IsUsableFolder(const std::string& path)
{
    if (path.empty()) return 0;
    if (sys::FolderExists(sys::RemoveTrailingSeparator(path))) return 1;
    ShowMessageFromTable(RID_STRING(1433), path.c_str(), MB_ICONERROR);
    return 0;
}

int InitDataFolder()
{
    char stored[261] = {};
    IntlReadStringSetting(Frame().resources, 35, 1339, stored, sizeof stored);
    g_dataFolder = stored;
    if (g_dataFolder.empty()) {
        if (!AskForDataFolder(sys::DefaultDataFolder())) return 0;
    } else if (!IsUsableFolder(g_dataFolder)) {
        // IsUsableFolder has already shown its message. The same path is proposed again, so OK
        // tries to create the missing folder in its old place.
        if (!AskForDataFolder(g_dataFolder)) return 0;
    }
    // A folder read from the settings may lack its separator; one from the dialog has it and is
    // left unchanged.
    g_dataFolder = WithSeparator(g_dataFolder);
    card::SetCardDataFolder(g_dataFolder);
    notes::SetNotesDataFolder(g_dataFolder);
    // Only now, with the user's answer, does the city file go into the folder.
    zn::UseDataFolder(g_dataFolder);
    return 1;
}

std::string GetDataFolder()
{
    if (g_dataFolder.empty()) InitDataFolder();
    return g_dataFolder;
}

void ForgetDataFolder() { g_dataFolder.clear(); }

std::string GetInstallDir() { return WithSeparator(sys::InstallFolder()); }

namespace {
std::function<int(const std::string&, const std::vector<std::string>&)> g_programStarter;
}  // namespace

void SetProgramStarter(std::function<int(const std::string&, const std::vector<std::string>&)> starter)
{
    g_programStarter = std::move(starter);
}

int StartProgram(const std::string& path, const std::vector<std::string>& arguments)
{
    // A starter that was set gets the call before the path checks, so it also sees programs that
    // do not exist on this machine.
    if (g_programStarter) return g_programStarter(path, arguments);
    if (!sys::IsAbsolutePath(path) || !sys::FileExists(path)) return -1;
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not grow or go away before the
    // spawn. The first entry is the program's own path, as is the convention for argv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Children that have ended are collected at each new start; the new one is remembered below so
    // that it can be collected later.
    ReapFinishedChildren();
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    RememberChild(static_cast<int>(pid));
    return static_cast<int>(pid);
}

int LaunchCompanion()
{
    const std::string className = LoadText(RID_STRING(1611), 48);
    // A running companion is recognised by its window class and gets a posted command in place of
    // a second start.
    if (HWND running = FindWindowA(className.c_str(), nullptr)) {
        PostMessageA(running, WM_COMMAND, 0xEFFB, 5);
        UpdateMainCaption();
        return 1;
    }
    const std::string program = GetInstallDir() + LoadText(RID_STRING(900), 61);
    if (StartProgram(program, {}) < 0) {
        ShowMessageFromTable(RID_STRING(1613), program.c_str(), MB_ICONERROR);
        return 0;
    }
    return 1;
}


bool IsOpenableUrl(const std::string& url)
{
    // Strict mode makes QUrl reject malformed text, where its default mode would try to mend it.
    const QUrl parsed(QString::fromUtf8(url.c_str()), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == "http" || scheme == "https") return !parsed.host().isEmpty();
    // A mailto link has no host; what follows the colon is its path, so that is the part that must
    // not be empty.
    if (scheme == "mailto") return !parsed.path().isEmpty();
    return false;
}

std::string FindUrlInText(const std::string& input)
{
    // The cut comes before the trimming, so leading blanks count towards the 260 bytes.
    std::string text = input.substr(0, 260);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
    // The library may hold up to nine prefixes and seven hints; the ones it lacks are empty.
    constexpr UINT kPrefixes = RID_STRING(3501), kHints = RID_STRING(3514);
    for (UINT id = kPrefixes; id < kPrefixes + 9; ++id) {
        const std::string prefix = LoadText(id, 64);
        // The text is returned whole, with any blanks inside it; judging it is left to
        // IsOpenableUrl.
        if (!prefix.empty() && StartsWithNoCase(text, prefix)) return text;
    }
    bool hinted = false;
    for (UINT id = kHints; id < kHints + 7; ++id) {
        const std::string hint = LoadText(id, 64);
        if (!hint.empty() && hint.size() <= text.size() && strcasestr(text.c_str(), hint.c_str())) hinted = true;
    }
    // A hint may stand anywhere in the text, so a blank inside it is taken as a sign of ordinary
    // words and gives no link.
    if (!hinted || text.find(' ') != std::string::npos) return {};
    return (text.find('@') != std::string::npos ? "mailto:" : "http://") + text;
}

int OpenUrlInText(const char* text)
{
    std::string source;
    if (text) {
        source = text;
    } else {
        std::string buffer(4800, '\0');
        const int n = ExtractUrlAtCaret(buffer.data(), static_cast<int>(buffer.size()));
        // A negative count turned into size_t would be huge and take the whole buffer of zero
        // bytes, so it is raised to 0 first.
        source = buffer.substr(0, static_cast<size_t>(std::max(n, 0)));
    }
    const std::string url = FindUrlInText(source);
    if (url.empty()) return 0;
    if (!IsOpenableUrl(url)) {
        ShowMessageFromTable(RID_STRING(1614), nullptr, MB_ICONWARNING);
        return 0;
    }
    return OpenWithDesktop(url) ? 1 : 0;
}

}  // namespace frame
