#include "frame/FolderChoice.h"

#include "platform/sys/File.h"
#include "platform/win/CommDlg.h"

namespace frame {
namespace {

// The picker starts in this folder; it selects it once the picker is up.
int CALLBACK StartFolderCallback(HWND picker, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED && data) SendMessageA(picker, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

// The folder itself, or the nearest folder above it that exists: a proposed folder is often
// not made yet, and the picker then opens where it would be.
std::string NearestExistingFolder(std::string folder)
{
    while (!folder.empty() && !sys::FolderExists(folder)) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) return {};
        folder.resize(slash == 0 ? 1 : slash);
    }
    return folder;
}

}  // namespace

std::string ChooseFolder(HWND owner, const std::string& initial, const std::string& title)
{
    char name[MAX_PATH] = {};
    const std::string start = NearestExistingFolder(initial);
    BROWSEINFOA bi{owner, nullptr, name, title.c_str(), BIF_RETURNONLYFSDIRS, StartFolderCallback,
                   reinterpret_cast<LPARAM>(start.c_str()), 0};
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&bi);
    if (!chosen) return {};
    char path[MAX_PATH] = {};
    const bool ok = SHGetPathFromIDListA(chosen, path);
    CoTaskMemFree(chosen);
    if (!ok || !path[0]) return {};
    // The folder keeps its case: the file system tells names apart by it.
    std::string folder = path;
    if (folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace frame
