// The folder picker: a real dialog listing the subfolders of the chosen folder. A click chooses
// a subfolder, a double click opens it; the program's callback hears BFFM_INITIALIZED and each
// BFFM_SELCHANGED and may set the selection, the status line and the OK button. A folder typed
// into the edit box is checked; with BIF_VALIDATE the callback decides about one that does not
// exist.
#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/win/CommonDialogImpl.h"
#include "platform/win/WindowImpl.h"

// A chosen folder, as the path it names.
struct ITEMIDLIST {
  // Holds at most 4095 bytes and the ending zero; MakeIdList refuses longer paths instead of
  // cutting them.
  char path[4096];
};

namespace hv {
namespace {

enum : int { kTitle = 14146, kStatus = 14147, kCurrent = 1088, kFolders = 1121, kTypedLabel = 1090, kTyped = 1152 };

// State of one open picker. It lives on the stack of SHBrowseForFolderA, which reads `selected`
// once the dialog has ended; Pickers only points to it.
struct FolderPicker {
  BROWSEINFOA* bi = nullptr;
  QString root;      // the picker does not go above it
  QString selected;  // the folder OK returns
  QString shown;     // the folder whose subfolders are listed
  bool ready = false;  // the callback has heard BFFM_INITIALIZED
};

// Leads from a dialog to its state. WM_INITDIALOG adds the entry and WM_NCDESTROY removes it;
// FolderDlgProc leaves messages outside that time unhandled.
std::map<HWND, FolderPicker*>& Pickers() {
  static std::map<HWND, FolderPicker*> pickers;
  return pickers;
}

// The caller owns the result and frees it with CoTaskMemFree. Null when the path is too long or
// memory runs out.
PIDLIST_ABSOLUTE MakeIdList(const QString& folder) {
  std::string p = FromQt(folder);
  if (p.size() + 1 > sizeof(ITEMIDLIST::path)) return nullptr;
  auto* pidl = static_cast<ITEMIDLIST*>(std::calloc(1, sizeof(ITEMIDLIST)));
  if (pidl) std::memcpy(pidl->path, p.c_str(), p.size() + 1);
  return pidl;
}

// A program without a callback answers 0, which Finish takes as leave to close the dialog.
int Callback(HWND dlg, FolderPicker* fp, UINT msg, LPARAM lp) {
  return fp->bi->lpfn ? fp->bi->lpfn(dlg, msg, lp, fp->bi->lParam) : 0;
}

// Compares text, so both paths must be cleaned first. The added slash keeps /data/ab from counting
// as inside /data/a; the root "/" already ends with one. An empty root allows every folder.
bool Inside(const QString& folder, const QString& root) {
  return root.isEmpty() || folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
}

// Choosing the same folder again is silent. Before `ready` only the label changes, and
// FolderDlgProc reports the selection later. The id list is freed when the callback returns, so
// the callback must copy what it wants to keep.
void Select(HWND dlg, FolderPicker* fp, const QString& folder) {
  if (folder == fp->selected) return;
  fp->selected = folder;
  SetDlgItemTextA(dlg, kCurrent, FromQt(folder).c_str());
  if (!fp->ready) return;
  PIDLIST_ABSOLUTE pidl = MakeIdList(folder);
  Callback(dlg, fp, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
  CoTaskMemFree(pidl);
}

// Lists the subfolders of `folder` and makes it the selection.
void Open(HWND dlg, FolderPicker* fp, const QString& folder) {
  // Set before the list is filled, because EntryFolder resolves the entries against this folder.
  fp->shown = folder;
  HWND list = GetDlgItem(dlg, kFolders);
  // Drawing is off while the list is refilled, so it does not flicker; the list then has to be
  // invalidated to show its new entries.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The way up is offered only below the root, and not in "/", which has no parent.
  if (folder != fp->root && folder != QLatin1String("/")) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
  const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& s : subs) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromQt(s).c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  Select(dlg, fp, folder);
}

// The folder an entry of the list names.
QString EntryFolder(HWND dlg, FolderPicker* fp, int index) {
  HWND list = GetDlgItem(dlg, kFolders);
  LRESULT len = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len < 0) return QString();
  std::string name(static_cast<size_t>(len) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name.data()));
  name.resize(static_cast<size_t>(len));
  // cleanPath also resolves the ".." entry: with /a/b shown it gives /a/b/.., which becomes /a.
  return QDir::cleanPath(QDir(fp->shown).absoluteFilePath(ToQt(name.c_str())));
}

// Without typed text the selection from the list stands. Typed text is resolved against it: "sub"
// with /a selected means /a/sub. A folder outside the root is handled like one that does not
// exist.
void Finish(HWND dlg, FolderPicker* fp) {
  char typed[4096] = {};
  if (fp->bi->ulFlags & BIF_EDITBOX) GetDlgItemTextA(dlg, kTyped, typed, sizeof typed);
  if (*typed) {
    QString path = QDir::cleanPath(QDir(fp->selected).absoluteFilePath(ToQt(typed)));
    if (!QFileInfo(path).isDir() || !Inside(path, fp->root)) {
      if (fp->bi->ulFlags & BIF_VALIDATE) {
        // The callback keeps the dialog open (non-zero) or lets it close with nothing chosen.
        if (!Callback(dlg, fp, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(typed))) EndDialog(dlg, IDCANCEL);
        return;
      }
      std::string text = FromQt(path) + "\n" + CommonDialogText(65203);
      MessageBoxA(dlg, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // Stored directly and not through Select, so the callback hears no BFFM_SELCHANGED for a typed
    // folder.
    fp->selected = path;
  }
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK FolderDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* fp = reinterpret_cast<FolderPicker*>(lp);
    Pickers()[dlg] = fp;
    SetDlgItemTextA(dlg, kTitle, fp->bi->lpszTitle ? fp->bi->lpszTitle : "");
    if (!(fp->bi->ulFlags & BIF_STATUSTEXT)) ShowWindow(GetDlgItem(dlg, kStatus), SW_HIDE);
    if (!(fp->bi->ulFlags & BIF_EDITBOX)) {
      ShowWindow(GetDlgItem(dlg, kTypedLabel), SW_HIDE);
      ShowWindow(GetDlgItem(dlg, kTyped), SW_HIDE);
    }
    QString start = fp->root.isEmpty() ? QDir::currentPath() : fp->root;
    Open(dlg, fp, QDir::cleanPath(start));
    Callback(dlg, fp, BFFM_INITIALIZED, 0);
    // The callback may have ended the dialog or set a selection of its own. Clearing `selected`
    // keeps Select from taking the folder for an unchanged one, so whichever folder is chosen by
    // now is reported once.
    if (Pickers().count(dlg) && !fp->ready) {
      fp->ready = true;
      QString first = fp->selected;
      fp->selected.clear();
      Select(dlg, fp, first);  // the first selection is reported after BFFM_INITIALIZED
    }
    SetFocus(GetDlgItem(dlg, kFolders));
    // FALSE tells the dialog code to keep the focus set above.
    return FALSE;
  }
  auto it = Pickers().find(dlg);
  if (it == Pickers().end()) return FALSE;
  FolderPicker* fp = it->second;
  switch (msg) {
    case WM_NCDESTROY:
      // The state must not be reached through this dialog any more, as the handle may be used
      // again for another window.
      Pickers().erase(it);
      return FALSE;
    case BFFM_SETSTATUSTEXTA:
      SetDlgItemTextA(dlg, kStatus, lp ? reinterpret_cast<LPCSTR>(lp) : "");
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dlg, IDOK), lp != 0);
      return TRUE;
    case BFFM_SETSELECTIONA: {
      // A non-zero wParam means that lParam is a path string, zero that it is an id list.
      QString folder = wp ? (lp ? ToQt(reinterpret_cast<LPCSTR>(lp)) : QString())
                          : (lp ? ToQt(reinterpret_cast<LPCITEMIDLIST>(lp)->path) : QString());
      folder = QDir::cleanPath(QDir(fp->shown).absoluteFilePath(folder));
      // Open and not Select, so that the list follows to the new folder. A folder that is missing
      // or outside the root changes nothing.
      if (QFileInfo(folder).isDir() && Inside(folder, fp->root)) Open(dlg, fp, folder);
      return TRUE;
    }
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  switch (LOWORD(wp)) {
    case kFolders: {
      int index = static_cast<int>(SendDlgItemMessageA(dlg, kFolders, LB_GETCURSEL, 0, 0));
      if (index < 0) return TRUE;
      // Worked out before Open, which replaces both the list and the folder that its entries are
      // relative to.
      QString folder = EntryFolder(dlg, fp, index);
      if (HIWORD(wp) == LBN_SELCHANGE) Select(dlg, fp, folder);
      if (HIWORD(wp) == LBN_DBLCLK) Open(dlg, fp, folder);
      return TRUE;
    }
    case IDOK:
      if (HIWORD(wp) == BN_CLICKED) Finish(dlg, fp);
      return TRUE;
    case IDCANCEL:
      if (HIWORD(wp) == BN_CLICKED) EndDialog(dlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace
}  // namespace hv

using namespace hv;

// The caller frees the result with CoTaskMemFree. Null stands for a cancelled dialog as well as
// for a failure.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA bi) {
  if (!bi) return nullptr;
  auto tpl = CommonDialogTemplate(false, nullptr, nullptr, 65230);
  if (!tpl) return nullptr;
  FolderPicker fp;
  fp.bi = bi;
  if (bi->pidlRoot) fp.root = QDir::cleanPath(ToQt(bi->pidlRoot->path));
  if (RunCommonDialog(bi->hwndOwner, *tpl, CommonDialogResources(), FolderDlgProc, reinterpret_cast<LPARAM>(&fp)) != IDOK) {
    return nullptr;
  }
  if (bi->pszDisplayName) {
    // The display name is the last part of the path; "/" has none and stands for itself.
    std::string name = FromQt(fp.selected == QLatin1String("/") ? fp.selected : QFileInfo(fp.selected).fileName());
    // The program's buffer must hold MAX_PATH bytes; a longer name is cut to leave room for the
    // zero.
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(bi->pszDisplayName, name.data(), n);
    bi->pszDisplayName[n] = '\0';
  }
  return MakeIdList(fp.selected);
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
  if (!pidl || !path) return FALSE;
  size_t n = std::strlen(pidl->path);
  // A path that does not fit with its zero gives an empty string and FALSE, since a cut path could
  // name another folder.
  if (n + 1 > MAX_PATH) {
    *path = '\0';
    return FALSE;
  }
  std::memcpy(path, pidl->path, n + 1);
  return TRUE;
}

// A relative path starts from the current folder. A path to an ordinary file gives null, as the
// picker deals in folders only.
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path) {
  if (!path) return nullptr;
  QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(ToQt(path)));
  return QFileInfo(folder).isDir() ? MakeIdList(folder) : nullptr;
}

// Must stay the partner of the calloc in MakeIdList; null is allowed.
void CoTaskMemFree(void* p) { std::free(p); }
