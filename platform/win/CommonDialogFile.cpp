// The open and save dialogs: a folder list, a file list filtered by the chosen type, the name
// field, and the hook with its registered messages ("commdlg_LBSelChangedNotify" on every list
// selection, "commdlg_FileNameOK" before the dialog accepts a name, "commdlg_help" to the owner).
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>
#include <map>
#include <vector>

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommonDialogImpl.h"
#include "platform/win/WindowImpl.h"

namespace hv {
namespace {

// Runs the open and save boxes and holds what the common dialogs share: the last error, the
// resource library, template loading and the modal run. RunFileDialog checks the record, loads a
// template and passes a stack-held FileDialog to FileDlgProc, which finds it again by window.
// Folder, type and typed pattern feed FillLists; OK goes through Accept, which checks the name,
// then StorePath fills the program's record and the hook may still refuse. g_error is one value
// for the process: CheckCommonDialogRecord clears it at the start of a dialog, so a cancelled box
// leaves zero.
DWORD g_error = 0;

struct FileType {
  std::string description;
  QStringList patterns;
};

// Lives on RunFileDialog's stack for as long as the dialog runs. `folder` is a clean absolute path
// with forward slashes, and `customPatterns`, when not empty, overrides the chosen type.
struct FileDialog {
  OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  std::vector<FileType> types;
  QString folder;
  QStringList customPatterns;  // typed into the name field
  UINT msgLbSel = 0, msgFileOk = 0, msgHelp = 0;
};

std::map<HWND, FileDialog*>& Dialogs() {
  static std::map<HWND, FileDialog*> dialogs;
  return dialogs;
}

// Walks the pairs until an empty description, the second NUL, ends the list.
// "Text\0*.txt;*.log\0\0" gives one type with the patterns *.txt and *.log; a last description
// without a pattern is dropped.
std::vector<FileType> ParseFilter(LPCSTR filter) {
  std::vector<FileType> out;
  if (!filter) return out;
  const char* p = filter;
  while (*p) {
    FileType t;
    t.description = p;
    p += std::strlen(p) + 1;
    if (!*p) break;
    for (const QString& pat : QString::fromUtf8(p).split(';', Qt::SkipEmptyParts)) t.patterns << pat.trimmed();
    p += std::strlen(p) + 1;
    out.push_back(t);
  }
  return out;
}

bool HasWildcards(const QString& s) { return s.contains('*') || s.contains('?'); }

UINT_PTR CallHook(HWND dlg, FileDialog* fd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!fd->ofn || !(fd->ofn->Flags & OFN_ENABLEHOOK) || !fd->ofn->lpfnHook) return 0;
  return fd->ofn->lpfnHook(dlg, msg, wp, lp);
}

// A typed pattern wins over the type box. With no selection CB_GETCURSEL gives -1, and with no
// types the index fits none, so both cases show every file.
QStringList CurrentPatterns(HWND dlg, FileDialog* fd) {
  if (!fd->customPatterns.isEmpty()) return fd->customPatterns;
  LRESULT i = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
  if (i >= 0 && static_cast<size_t>(i) < fd->types.size()) return fd->types[static_cast<size_t>(i)].patterns;
  return {QStringLiteral("*")};
}

void FillLists(HWND dlg, FileDialog* fd) {
  QDir dir(fd->folder);
  SetDlgItemTextA(dlg, stc1, FromQt(QDir::toNativeSeparators(fd->folder)).c_str());
  HWND files = GetDlgItem(dlg, lst1);
  // A program's own template may leave a list out, so each one is filled only if it exists. Redraw
  // is off meanwhile, which avoids a repaint for each added line.
  if (files) {
    SendMessageA(files, WM_SETREDRAW, FALSE, 0);
    SendMessageA(files, LB_RESETCONTENT, 0, 0);
    QStringList pats = CurrentPatterns(dlg, fd);
    // "*.*" and "*." name every file, as the program's patterns expect.
    for (QString& p : pats) {
      // Taken literally, "*.*" would hide a name without a dot, such as README, and "*." would
      // show only names that end in one.
      if (p == QLatin1String("*.*") || p == QLatin1String("*.")) p = QStringLiteral("*");
    }
    QDir ci(fd->folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files);
    for (const QFileInfo& fi : ci.entryInfoList()) {
      bool match = false;
      for (const QString& p : pats) {
        QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p), QRegularExpression::CaseInsensitiveOption);
        if (re.match(fi.fileName()).hasMatch()) { match = true; break; }
      }
      if (match) SendMessageA(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromQt(fi.fileName()).c_str()));
    }
    SendMessageA(files, WM_SETREDRAW, TRUE, 0);
  }
  HWND folders = GetDlgItem(dlg, lst2);
  if (folders) {
    SendMessageA(folders, WM_SETREDRAW, FALSE, 0);
    SendMessageA(folders, LB_RESETCONTENT, 0, 0);
    if (!dir.isRoot()) SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    QDir d(fd->folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : d.entryInfoList()) {
      SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FromQt(fi.fileName()).c_str()));
    }
    SendMessageA(folders, WM_SETREDRAW, TRUE, 0);
  }
}

void ChangeFolder(HWND dlg, FileDialog* fd, const QString& to) {
  QDir d(fd->folder);
  // cleanPath resolves the ".." entry: from /home/a it gives /home/a/.. and then /home. A target
  // that is no folder leaves the dialog as it was.
  QString next = QDir::cleanPath(d.absoluteFilePath(to));
  if (!QFileInfo(next).isDir()) return;
  fd->folder = next;
  FillLists(dlg, fd);
}

// A WM_NOTIFY notice to the hook (CDN_HELP, CDN_TYPECHANGE).
UINT_PTR NotifyHook(HWND dlg, FileDialog* fd, UINT code) {
  OFNOTIFYA n{};
  n.hdr.hwndFrom = dlg;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = fd->ofn;
  n.pszFile = fd->ofn ? fd->ofn->lpstrFile : nullptr;
  return CallHook(dlg, fd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void Notify(HWND dlg, FileDialog* fd, int ctl) {
  HWND c = GetDlgItem(dlg, ctl);
  bool combo = ctl == cmb1 || ctl == cmb2;
  LRESULT i = c ? SendMessageA(c, combo ? UINT{CB_GETCURSEL} : UINT{LB_GETCURSEL}, 0, 0) : -1;
  CallHook(dlg, fd, fd->msgLbSel, static_cast<WPARAM>(ctl), MAKELPARAM(static_cast<WORD>(i), CD_LBSELCHANGE));
}

// Fills the program's record with the chosen path; false when its buffer is too small.
bool StorePath(FileDialog* fd, const QString& path, HWND dlg) {
  OPENFILENAMEA* o = fd->ofn;
  std::string p = FromQt(path);
  if (!o->lpstrFile || p.size() + 1 > o->nMaxFile) {
    // The first two bytes of the program's buffer carry the size needed, counting the NUL: a path
    // of 300 bytes stores 301. Accept then ends the dialog with IDABORT, and the caller gets
    // FALSE.
    if (o->lpstrFile && o->nMaxFile >= 2) *reinterpret_cast<WORD*>(o->lpstrFile) = static_cast<WORD>(p.size() + 1);
    g_error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(o->lpstrFile, p.c_str(), p.size() + 1);
  size_t slash = p.find_last_of('/');
  // Offsets count from the start of the path. For /home/a/pic.bmp the last slash is at 7 and the
  // dot at 11, giving 8 and 12.
  o->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = p.find_last_of('.');
  // A dot before the file name belongs to a folder: /a.b/file has its dot at 2 and its name at 5,
  // so the extension offset is the length, 9, where the NUL stands.
  o->nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < o->nFileOffset ? p.size() : dot + 1);
  if (o->lpstrFileTitle && o->nMaxFileTitle > 0) CopyOut(p.substr(o->nFileOffset), o->lpstrFileTitle, static_cast<int>(o->nMaxFileTitle));
  LRESULT type = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
  o->nFilterIndex = type >= 0 ? static_cast<DWORD>(type + 1) : 1;
  if (GetDlgItem(dlg, chx1)) {
    if (IsDlgButtonChecked(dlg, chx1)) o->Flags |= OFN_READONLY;
    else o->Flags &= ~OFN_READONLY;
  }
  return true;
}

void Warn(HWND dlg, UINT textId, const QString& path) {
  std::string text = FromQt(QDir::toNativeSeparators(path)) + "\n" + CommonDialogText(textId);
  char title[128] = {};
  GetWindowTextA(dlg, title, sizeof title);
  MessageBoxA(dlg, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

// OK: a pattern filters the list, a folder is entered, a file name is checked and accepted.
void Accept(HWND dlg, FileDialog* fd) {
  char buf[1024] = {};
  GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
  QString name = QString::fromUtf8(buf).trimmed();
  if (name.isEmpty()) return;
  if (HasWildcards(name)) {
    QString folderPart = QFileInfo(name).path();
    if (name.contains('/') && QFileInfo(QDir(fd->folder).absoluteFilePath(folderPart)).isDir()) {
      fd->folder = QDir::cleanPath(QDir(fd->folder).absoluteFilePath(folderPart));
      name = QFileInfo(name).fileName();
    }
    fd->customPatterns = name.split(';', Qt::SkipEmptyParts);
    FillLists(dlg, fd);
    return;
  }
  QString path = QDir::cleanPath(QDir(fd->folder).absoluteFilePath(name));
  QFileInfo fi(path);
  if (fi.isDir()) {
    fd->folder = path;
    SetDlgItemTextA(dlg, edt1, "");
    FillLists(dlg, fd);
    return;
  }
  OPENFILENAMEA* o = fd->ofn;
  // With the default extension txt, "notes" becomes notes.txt, while "notes." asks for no
  // extension and loses just its dot below. `fi` is made again so that the checks test the
  // extended name.
  if (fi.suffix().isEmpty() && !name.endsWith('.') && o->lpstrDefExt && *o->lpstrDefExt) {
    path += '.' + QString::fromUtf8(o->lpstrDefExt);
    fi = QFileInfo(path);
  }
  if (name.endsWith('.')) path.chop(1);
  // Unless OFN_NOVALIDATE is set the folder must exist, even without OFN_PATHMUSTEXIST. Each
  // failed check, or a No to overwriting, returns with the dialog still open, so the user can
  // correct the name.
  if (!(o->Flags & OFN_NOVALIDATE)) {
    if (!QFileInfo(fi.path()).isDir()) {
      Warn(dlg, 65203, fi.path());
      return;
    }
    if ((o->Flags & OFN_FILEMUSTEXIST) && !fi.exists()) {
      Warn(dlg, 65201, path);
      return;
    }
    if (fd->save && (o->Flags & OFN_OVERWRITEPROMPT) && fi.exists()) {
      std::string text = FromQt(QDir::toNativeSeparators(path)) + "\n" + CommonDialogText(65202);
      char title[128] = {};
      GetWindowTextA(dlg, title, sizeof title);
      if (MessageBoxA(dlg, text.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    }
  }
  // The record is filled before the hook is asked, so the hook can read the path and offsets it is
  // to judge.
  if (!StorePath(fd, path, dlg)) {
    EndDialog(dlg, IDABORT);
    return;
  }
  // The hook may refuse the name; the dialog then stays.
  if (CallHook(dlg, fd, fd->msgFileOk, 0, reinterpret_cast<LPARAM>(o))) return;
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK FileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* fd = reinterpret_cast<FileDialog*>(lp);
    Dialogs()[dlg] = fd;
    OPENFILENAMEA* o = fd->ofn;
    if (o->lpstrTitle) SetWindowTextA(dlg, o->lpstrTitle);
    else if (fd->save) SetWindowTextA(dlg, CommonDialogText(65200).c_str());
    if (!(o->Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
    if (o->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dlg, chx1), SW_HIDE);
    else CheckDlgButton(dlg, chx1, (o->Flags & OFN_READONLY) ? UINT{BST_CHECKED} : UINT{BST_UNCHECKED});
    for (const auto& t : fd->types) SendDlgItemMessageA(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.description.c_str()));
    // The record counts types from 1, and 0 is taken as the first. An index of 5 with three types
    // is cut to 2, the last entry.
    DWORD index = o->nFilterIndex ? o->nFilterIndex - 1 : 0;
    if (!fd->types.empty()) SendDlgItemMessageA(dlg, cmb1, CB_SETCURSEL, std::min<size_t>(index, fd->types.size() - 1), 0);
    SendDlgItemMessageA(dlg, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("/"));
    SendDlgItemMessageA(dlg, cmb2, CB_SETCURSEL, 0, 0);
    // The initial name: a pattern filters, a path names the folder and the file.
    QString initial = o->lpstrFile ? QString::fromUtf8(o->lpstrFile) : QString();
    QString folder = o->lpstrInitialDir && *o->lpstrInitialDir ? QString::fromUtf8(o->lpstrInitialDir) : QDir::currentPath();
    if (initial.contains('/')) {
      QFileInfo fi(initial);
      if (fi.dir().exists()) folder = fi.absolutePath();
      initial = fi.fileName();
    }
    fd->folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (HasWildcards(initial) && initial != QLatin1String("*.")) fd->customPatterns = initial.split(';', Qt::SkipEmptyParts);
    SetDlgItemTextA(dlg, edt1, FromQt(initial).c_str());
    FillLists(dlg, fd);
    // The hook runs after the lists and fields are filled, so it can change them. If it returns 0
    // its own focus stands; otherwise the name field gets the focus with its text selected.
    if (o->Flags & OFN_ENABLEHOOK) {
      if (!CallHook(dlg, fd, WM_INITDIALOG, wp, reinterpret_cast<LPARAM>(o))) return FALSE;
    }
    SetFocus(GetDlgItem(dlg, edt1));
    SendDlgItemMessageA(dlg, edt1, EM_SETSEL, 0, -1);
    return FALSE;
  }
  auto it = Dialogs().find(dlg);
  if (it == Dialogs().end()) return FALSE;
  FileDialog* fd = it->second;
  // The entry goes with the window, because the FileDialog it points to ends when RunFileDialog
  // returns. This message does not reach the hook.
  if (msg == WM_NCDESTROY) {
    Dialogs().erase(it);
    return FALSE;
  }
  if (UINT_PTR r = CallHook(dlg, fd, msg, wp, lp)) return static_cast<INT_PTR>(r);
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wp);
  WORD code = HIWORD(wp);
  switch (id) {
    case IDOK:
      if (code == BN_CLICKED) Accept(dlg, fd);
      return TRUE;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(dlg, IDCANCEL);
      return TRUE;
    case pshHelp:
      if (code == BN_CLICKED && NotifyHook(dlg, fd, CDN_HELP)) return TRUE;  // the hook showed the help
      if (code == BN_CLICKED && IsWindow(fd->ofn->hwndOwner)) {
        SendMessageA(fd->ofn->hwndOwner, fd->msgHelp, reinterpret_cast<WPARAM>(dlg), reinterpret_cast<LPARAM>(fd->ofn));
      }
      return TRUE;
    case lst1:
      if (code == LBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessageA(dlg, lst1, LB_GETCURSEL, 0, 0);
        if (i >= 0) {
          char name[512] = {};
          SendDlgItemMessageA(dlg, lst1, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
          SetDlgItemTextA(dlg, edt1, name);
        }
        Notify(dlg, fd, lst1);
      } else if (code == LBN_DBLCLK) {
        Accept(dlg, fd);
      }
      return TRUE;
    case lst2:
      if (code == LBN_DBLCLK) {
        LRESULT i = SendDlgItemMessageA(dlg, lst2, LB_GETCURSEL, 0, 0);
        char name[512] = {};
        if (i >= 0) SendDlgItemMessageA(dlg, lst2, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        if (name[0]) ChangeFolder(dlg, fd, QString::fromUtf8(name));
        Notify(dlg, fd, lst2);
      } else if (code == LBN_SELCHANGE) {
        Notify(dlg, fd, lst2);
      }
      return TRUE;
    case cmb1:
      if (code == CBN_SELCHANGE) {
        // Left in place, a typed pattern would keep overriding the newly chosen type in
        // CurrentPatterns.
        fd->customPatterns.clear();
        FillLists(dlg, fd);
        Notify(dlg, fd, cmb1);
        const LRESULT type = SendDlgItemMessageA(dlg, cmb1, CB_GETCURSEL, 0, 0);
        if (type >= 0 && fd->ofn) fd->ofn->nFilterIndex = static_cast<DWORD>(type + 1);
        NotifyHook(dlg, fd, CDN_TYPECHANGE);
      }
      return TRUE;
    case cmb2:
      if (code == CBN_SELCHANGE) {
        ChangeFolder(dlg, fd, QStringLiteral("/"));
        Notify(dlg, fd, cmb2);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  if (!CheckCommonDialogRecord(ofn && ofn->lStructSize == sizeof(OPENFILENAMEA),
                               ofn && (ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook)) {
    return FALSE;
  }
  auto tpl = CommonDialogTemplate(ofn->Flags & OFN_ENABLETEMPLATE, ofn->hInstance, ofn->lpTemplateName, 65200);
  if (!tpl) {
    g_error = (ofn->Flags & OFN_ENABLETEMPLATE) ? CDERR_FINDRESFAILURE : CDERR_INITIALIZATION;
    return FALSE;
  }
  FileDialog fd;
  fd.ofn = ofn;
  fd.save = save;
  fd.types = ParseFilter(ofn->lpstrFilter);
  fd.msgLbSel = RegisterWindowMessageA(LBSELCHSTRING);
  fd.msgFileOk = RegisterWindowMessageA(FILEOKSTRING);
  fd.msgHelp = RegisterWindowMessageA(HELPMSGSTRING);
  INT_PTR r = RunCommonDialog(ofn->hwndOwner, *tpl, ofn->hInstance, FileDlgProc, reinterpret_cast<LPARAM>(&fd));
  if (r == IDOK && !(ofn->Flags & OFN_NOCHANGEDIR)) {
    // The program's working folder follows the choice, as the platform's dialog does.
    QDir::setCurrent(fd.folder);
  }
  return r == IDOK;
}

}  // namespace

void SetCommDlgError(DWORD error) { g_error = error; }

// Loaded once at the first call and kept; a failed load is kept too, and then the standard
// templates are not found and the texts are empty.
HINSTANCE CommonDialogResources() {
  static HINSTANCE res = LoadLibraryA("uitext.dll");
  return res;
}

// A custom template is named by a number, either held in the pointer itself or written as "#123";
// any other name gives 0 and no template. Without `inst` the dialogs' own library is searched.
std::optional<sys::DialogTemplate> CommonDialogTemplate(bool custom, HINSTANCE inst, LPCSTR name, UINT standardId) {
  if (custom) {
    if (!name) return std::nullopt;
    UINT id = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))
                                   : (name[0] == '#' ? static_cast<UINT>(std::atoi(name + 1)) : 0);
    if (!id) return std::nullopt;
    return sys::LoadDialogTemplate(inst ? inst : CommonDialogResources(), id);
  }
  HINSTANCE res = CommonDialogResources();
  if (!res) return std::nullopt;
  return sys::LoadDialogTemplate(res, standardId);
}

// Clearing first keeps an error of an earlier dialog from showing up after this one. A null record
// arrives as sizeOk false and so reports CDERR_STRUCTSIZE.
bool CheckCommonDialogRecord(bool sizeOk, bool hookMissing) {
  g_error = 0;
  if (!sizeOk) g_error = CDERR_STRUCTSIZE;
  else if (hookMissing) g_error = CDERR_NOHOOK;
  return g_error == 0;
}

std::function<void(bool)>& CommonDialogModalHook() {
  static std::function<void(bool)> hook;
  return hook;
}

// Climbs from a child window to the first owner that is not one, then creates the dialog and runs
// it to its end. If creation fails the result is -1, which callers comparing with IDOK treat as
// not chosen. The modal hook's false call comes on that path too, so each true is paired.
INT_PTR RunCommonDialog(HWND owner, const sys::DialogTemplate& tpl, HINSTANCE inst, DLGPROC proc, LPARAM param) {
  while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  sys::DialogTemplate t = tpl;
  t.style &= ~(WS_CHILD | DS_CONTROL | WS_VISIBLE);  // the modal loop shows it, modal
  std::function<void(bool)>& hook = CommonDialogModalHook();
  if (hook) hook(true);
  HWND dlg = CreateDialogFromTemplate(inst, t, owner, proc, param);
  INT_PTR result = -1;
  if (dlg) result = RunModalLoop(dlg, owner);
  else g_error = CDERR_DIALOGFAILURE;
  if (hook) hook(false);
  return result;
}

std::string CommonDialogText(UINT id) {
  HINSTANCE res = CommonDialogResources();
  if (!res) return std::string();
  return sys::LoadResourceString(res, id);
}

}  // namespace hv

using namespace hv;

void SetCommonDialogModalHook(std::function<void(bool running)> hook) { CommonDialogModalHook() = std::move(hook); }

// Each bar becomes a NUL and one more is added: "Text|*.txt|" of 11 bytes becomes 12, ending in
// the two NULs that ParseFilter stops at. The result holds NULs inside, so its length must travel
// with the std::string.
std::string FileFilterFromText(std::string text) {
  for (char& c : text)
    if (c == '|') c = '\0';
  text.push_back('\0');
  return text;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, false); }

std::string AskFileToOpen(HWND owner, const char* filter, const char* defaultExtension, const char* title) {
  char file[1024] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = defaultExtension;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  return GetOpenFileNameA(&ofn) ? std::string(file) : std::string();
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return RunFileDialog(ofn, true); }

// Gives 0 when the title was copied, -1 when there is no name, as for "/tmp/", and otherwise the
// size needed: "/tmp/a.txt" with room for 4 gives 6. A colon also ends the folder part, so
// "C:pic.bmp" gives pic.bmp.
short GetFileTitleA(LPCSTR file, LPSTR title, WORD cch) {
  if (!file) return -1;
  std::string f = file;
  size_t slash = f.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? f : f.substr(slash + 1);
  if (name.empty()) return -1;
  if (!title || cch < name.size() + 1) return static_cast<short>(name.size() + 1);
  std::memcpy(title, name.c_str(), name.size() + 1);
  return 0;
}

DWORD CommDlgExtendedError() { return g_error; }
