// Property sheets and wizards: pages are child dialogs from templates inside a sheet dialog with
// a tab bar (or Back, Next and Finish in wizard mode); every page change, apply, cancel and
// help goes to the pages as PSN_ notifications, and the pages drive the sheet with PSM_ messages.
#include <QTabBar>
#include <map>
#include <memory>

#include "platform/sys/ResourceLoaders.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/CommonDialogImpl.h"
#include "platform/win/DialogImpl.h"
#include "platform/win/WindowImpl.h"
#include "platform/win/WindowWidget.h"

struct PropSheetPageObject {
  PROPSHEETPAGEA psp;
  std::string title;
};

namespace hv {
namespace {

struct Sheet {
  PROPSHEETHEADERA hdr{};
  bool wizard = false;
  std::vector<PropSheetPageObject*> pages;
  std::vector<std::unique_ptr<PropSheetPageObject>> owned;
  std::vector<HWND> windows;
  std::vector<sys::DialogTemplate> templates;
  int cur = -1;
  RECT pageRect{};
  QTabBar* tabs = nullptr;
  bool switching = false;
  HWND hwnd = nullptr;
};

std::map<HWND, Sheet*>& Sheets() {
  static std::map<HWND, Sheet*> sheets;
  return sheets;
}

UINT TemplateId(const PROPSHEETPAGEA& p) {
  if (IS_INTRESOURCE(p.pszTemplate)) return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(p.pszTemplate));
  return p.pszTemplate && p.pszTemplate[0] == '#' ? static_cast<UINT>(std::atoi(p.pszTemplate + 1)) : 0;
}

LRESULT NotifyPage(Sheet& s, int index, UINT code, LPARAM lp = 0) {
  if (index < 0 || index >= static_cast<int>(s.windows.size()) || !IsWindow(s.windows[static_cast<size_t>(index)])) return 0;
  PSHNOTIFY nm{{s.hwnd, 0, code}, lp};
  return SendMessageA(s.windows[static_cast<size_t>(index)], WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

HWND EnsurePage(Sheet& s, int index) {
  HWND& w = s.windows[static_cast<size_t>(index)];
  if (w) return w;
  sys::DialogTemplate tpl = s.templates[static_cast<size_t>(index)];
  tpl.style = (tpl.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
  tpl.x = static_cast<SHORT>(0);
  tpl.y = static_cast<SHORT>(0);
  PropSheetPageObject* p = s.pages[static_cast<size_t>(index)];
  w = CreateDialogFromTemplate(p->psp.hInstance, tpl, s.hwnd, p->psp.pfnDlgProc, reinterpret_cast<LPARAM>(&p->psp));
  if (w) {
    SetWindowPos(w, nullptr, s.pageRect.left, s.pageRect.top, s.pageRect.right - s.pageRect.left,
                 s.pageRect.bottom - s.pageRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return w;
}

// Makes page `index` the current one; false when the current page refuses to go or the new one
// cannot be made. In wizard mode a page that answers -1 to PSN_SETACTIVE is passed over.
bool Activate(Sheet& s, int index, int direction = 1) {
  int n = static_cast<int>(s.pages.size());
  if (index < 0 || index >= n) return false;
  if (s.cur >= 0 && index != s.cur && NotifyPage(s, s.cur, PSN_KILLACTIVE)) return false;
  for (int guard = 0; guard < n; ++guard) {
    HWND w = EnsurePage(s, index);
    if (!w) return false;
    LRESULT r = NotifyPage(s, index, PSN_SETACTIVE);
    if (r == 0) break;
    if (r == -1 && s.wizard) {
      index += direction;
      if (index < 0 || index >= n) return false;
      continue;
    }
    break;
  }
  if (s.cur >= 0 && s.cur != index) ShowWindow(s.windows[static_cast<size_t>(s.cur)], SW_HIDE);
  s.cur = index;
  HWND w = s.windows[static_cast<size_t>(index)];
  ShowWindow(w, SW_SHOW);
  if (s.tabs) {
    s.switching = true;
    s.tabs->setCurrentIndex(index);
    s.switching = false;
  }
  // A page without controls to type in (a wizard's last page) leaves the focus on the sheet's
  // default button, so that Enter and Esc still reach the sheet.
  HWND first = GetNextDlgTabItem(w, nullptr, FALSE);
  if (!first) {
    const LRESULT def = SendMessageA(s.hwnd, DM_GETDEFID, 0, 0);
    HWND button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(s.hwnd, LOWORD(def)) : nullptr;
    if (button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(button)) first = button;
  }
  if (first) SetFocus(first);
  return true;
}

// Next and Finish share one place: the one shown is the wizard's default button.
void ShowFinish(HWND sheet, bool finish) {
  ShowWindow(GetDlgItem(sheet, ID_WIZFINISH), finish ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(sheet, ID_WIZNEXT), finish ? SW_HIDE : SW_SHOW);
  SendMessageA(sheet, DM_SETDEFID, finish ? ID_WIZFINISH : ID_WIZNEXT, 0);
}

int IndexOfTemplate(Sheet& s, UINT id) {
  for (size_t i = 0; i < s.pages.size(); ++i) {
    if (TemplateId(s.pages[i]->psp) == id) return static_cast<int>(i);
  }
  return -1;
}

// Answers of PSN_WIZNEXT and PSN_WIZBACK: 0 the neighbour, -1 stay, else a page's template id.
void Step(Sheet& s, int direction) {
  LRESULT r = NotifyPage(s, s.cur, direction > 0 ? PSN_WIZNEXT : PSN_WIZBACK);
  if (r == -1) return;
  int target = r == 0 ? s.cur + direction : IndexOfTemplate(s, static_cast<UINT>(r));
  if (target >= 0) Activate(s, target, direction);
}

bool ApplyAll(Sheet& s) {
  if (NotifyPage(s, s.cur, PSN_KILLACTIVE)) return false;
  for (int i = 0; i < static_cast<int>(s.windows.size()); ++i) {
    LRESULT r = NotifyPage(s, i, PSN_APPLY);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      if (r == PSNRET_INVALID) Activate(s, i);
      return false;
    }
  }
  EnableWindow(GetDlgItem(s.hwnd, ID_APPLY_NOW), FALSE);
  return true;
}

INT_PTR CALLBACK SheetProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* s = reinterpret_cast<Sheet*>(lp);
    s->hwnd = dlg;
    Sheets()[dlg] = s;
    return FALSE;
  }
  auto it = Sheets().find(dlg);
  if (it == Sheets().end()) return FALSE;
  Sheet& s = *it->second;
  switch (msg) {
    case WM_NCDESTROY:
      Sheets().erase(it);
      return FALSE;
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      switch (LOWORD(wp)) {
        case ID_WIZNEXT: Step(s, 1); return TRUE;
        case ID_WIZBACK: Step(s, -1); return TRUE;
        case ID_WIZFINISH:
          if (!NotifyPage(s, s.cur, PSN_WIZFINISH)) EndDialog(dlg, 1);
          return TRUE;
        case IDOK:
          if (s.wizard) {
            // Enter in a wizard presses whichever of Next and Finish is shown.
            HWND finish = GetDlgItem(dlg, ID_WIZFINISH);
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM((IsWindowVisible(finish) ? ID_WIZFINISH : ID_WIZNEXT), BN_CLICKED), 0);
            return TRUE;
          }
          if (ApplyAll(s)) EndDialog(dlg, 1);
          return TRUE;
        case ID_APPLY_NOW: ApplyAll(s); return TRUE;
        case IDCANCEL:
          if (NotifyPage(s, s.cur, PSN_QUERYCANCEL)) return TRUE;
          for (int i = 0; i < static_cast<int>(s.windows.size()); ++i) NotifyPage(s, i, PSN_RESET);
          EndDialog(dlg, 0);
          return TRUE;
        case IDHELP: NotifyPage(s, s.cur, PSN_HELP); return TRUE;
        default: return FALSE;
      }
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wp);
      if (lp) {
        for (size_t i = 0; i < s.pages.size(); ++i) {
          if (s.pages[i] == reinterpret_cast<HPROPSHEETPAGE>(lp)) index = static_cast<int>(i);
        }
      }
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, Activate(s, index));
      return TRUE;
    }
    case PSM_SETCURSELID:
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, Activate(s, IndexOfTemplate(s, static_cast<UINT>(lp))));
      return TRUE;
    case PSM_CHANGED: EnableWindow(GetDlgItem(dlg, ID_APPLY_NOW), TRUE); return TRUE;
    case PSM_UNCHANGED: EnableWindow(GetDlgItem(dlg, ID_APPLY_NOW), FALSE); return TRUE;
    case PSM_APPLY: SetWindowLongPtrA(dlg, DWLP_MSGRESULT, ApplyAll(s)); return TRUE;
    case PSM_SETWIZBUTTONS: {
      EnableWindow(GetDlgItem(dlg, ID_WIZBACK), (lp & PSWIZB_BACK) != 0);
      EnableWindow(GetDlgItem(dlg, ID_WIZNEXT), (lp & PSWIZB_NEXT) != 0);
      EnableWindow(GetDlgItem(dlg, ID_WIZFINISH), (lp & PSWIZB_FINISH) != 0);
      ShowFinish(dlg, (lp & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0);
      return TRUE;
    }
    case PSM_PRESSBUTTON: {
      static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      if (wp < 7) SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ids[wp]), BN_CLICKED), 0);
      return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(s.cur >= 0 ? s.windows[static_cast<size_t>(s.cur)] : nullptr));
      return TRUE;
    case PSM_ISDIALOGMESSAGE:
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, IsDialogMessageA(dlg, reinterpret_cast<LPMSG>(lp)));
      return TRUE;
    case PSM_QUERYSIBLINGS: {
      LRESULT r = 0;
      for (HWND w : s.windows) {
        if (w && (r = SendMessageA(w, PSM_QUERYSIBLINGS, wp, lp)) != 0) break;
      }
      SetWindowLongPtrA(dlg, DWLP_MSGRESULT, r);
      return TRUE;
    }
    case PSM_CANCELTOCLOSE:
      EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
      SetDlgItemTextA(dlg, IDCANCEL, CommonDialogText(65218).c_str());
      return TRUE;
    case PSM_SETTITLEA:
      if (lp && !IS_INTRESOURCE(reinterpret_cast<LPCSTR>(lp))) SetWindowTextA(dlg, reinterpret_cast<LPCSTR>(lp));
      return TRUE;
    case PSM_SETFINISHTEXTA:
      if (lp) SetDlgItemTextA(dlg, ID_WIZFINISH, reinterpret_cast<LPCSTR>(lp));
      ShowFinish(dlg, true);
      EnableWindow(GetDlgItem(dlg, ID_WIZBACK), FALSE);
      return TRUE;
    default:
      return FALSE;
  }
}

sys::DialogControl Button(int id, UINT text, int x, int y, DWORD extra = 0) {
  sys::DialogControl c;
  c.className = WC_BUTTON;
  c.id = id;
  c.text = CommonDialogText(text);
  c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra;
  c.x = static_cast<SHORT>(x);
  c.y = static_cast<SHORT>(y);
  c.cx = 50;
  c.cy = 14;
  return c;
}

}  // namespace
}  // namespace hv

using namespace hv;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page) {
  if (!page || (page->dwFlags & PSP_DLGINDIRECT)) return nullptr;
  auto* p = new PropSheetPageObject{*page, {}};
  if ((page->dwFlags & PSP_USETITLE) && page->pszTitle && !IS_INTRESOURCE(page->pszTitle)) {
    p->title = page->pszTitle;
    p->psp.pszTitle = p->title.c_str();
  }
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback) page->pfnCallback(nullptr, 1 /* PSPCB_CREATE */, &p->psp);
  return p;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  delete page;
  return TRUE;
}

INT_PTR PropertySheetA(const PROPSHEETHEADERA* header) {
  if (!header || header->nPages == 0) return -1;
  Sheet s;
  s.hdr = *header;
  s.wizard = (header->dwFlags & PSH_WIZARD) != 0;
  for (UINT i = 0; i < header->nPages; ++i) {
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      const auto* psp = reinterpret_cast<const PROPSHEETPAGEA*>(reinterpret_cast<const BYTE*>(header->ppsp) +
                                                                 static_cast<size_t>(i) * header->ppsp[0].dwSize);
      s.owned.emplace_back(CreatePropertySheetPageA(psp));
      if (!s.owned.back()) return -1;
      s.pages.push_back(s.owned.back().get());
    } else {
      if (!header->phpage || !header->phpage[i]) return -1;
      s.pages.push_back(header->phpage[i]);
    }
  }
  // The sheet is as large as its largest page, with the tab row or the wizard's line of buttons.
  int cx = 0, cy = 0;
  for (auto* p : s.pages) {
    auto tpl = sys::LoadDialogTemplate(p->psp.hInstance, TemplateId(p->psp));
    if (!tpl) return -1;
    cx = std::max<int>(cx, tpl->cx);
    cy = std::max<int>(cy, tpl->cy);
    s.templates.push_back(*tpl);
  }
  const int tabsDlu = s.wizard ? 0 : 14;
  sys::DialogTemplate sheet;
  sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
  sheet.fontName = "Sans Serif";
  sheet.fontSize = 8;
  sheet.caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? header->pszCaption : "";
  int buttonsY = 7 + tabsDlu + cy + 7;
  std::vector<sys::DialogControl> buttons;
  if (s.wizard) {
    buttons.push_back(Button(ID_WIZBACK, 65215, 0, buttonsY));
    buttons.push_back(Button(ID_WIZNEXT, 65216, 0, buttonsY, BS_DEFPUSHBUTTON));
    buttons.push_back(Button(ID_WIZFINISH, 65217, 0, buttonsY));
    buttons.back().style &= ~WS_VISIBLE;
    buttons.push_back(Button(IDCANCEL, 65212, 0, buttonsY));
  } else {
    buttons.push_back(Button(IDOK, 65211, 0, buttonsY, BS_DEFPUSHBUTTON));
    buttons.push_back(Button(IDCANCEL, 65212, 0, buttonsY));
    if (!(header->dwFlags & PSH_NOAPPLYNOW)) buttons.push_back(Button(ID_APPLY_NOW, 65213, 0, buttonsY, WS_DISABLED));
  }
  if (header->dwFlags & PSH_HASHELP) buttons.push_back(Button(IDHELP, 65214, 0, buttonsY));
  int rowWidth = 0;
  for (const auto& b : buttons) rowWidth += (b.id == ID_WIZFINISH ? 0 : b.cx + 4);
  sheet.cx = static_cast<SHORT>(std::max(cx + 14, rowWidth + 10));
  sheet.cy = static_cast<SHORT>(buttonsY + 14 + 7);
  int x = sheet.cx - 7 - rowWidth + 4;
  for (auto& b : buttons) {
    if (b.id == ID_WIZFINISH) {
      b.x = buttons[1].x;  // Finish takes Next's place
      continue;
    }
    b.x = static_cast<SHORT>(x);
    x += b.cx + 4;
    if (b.id == ID_WIZNEXT) buttons[2].x = b.x;
  }
  sheet.controls = buttons;
  HWND owner = header->hwndParent;
  while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  HWND dlg = CreateDialogFromTemplate(header->hInstance, sheet, owner, SheetProc, reinterpret_cast<LPARAM>(&s));
  if (!dlg) return -1;
  if (s.wizard) SendMessageA(dlg, DM_SETDEFID, ID_WIZNEXT, 0);
  RECT pr{7, 7 + tabsDlu, 7 + cx, 7 + tabsDlu + cy};
  MapDialogRect(dlg, &pr);
  s.pageRect = pr;
  s.windows.assign(s.pages.size(), nullptr);
  if (!s.wizard) {
    Window* w = FindWindowObj(dlg);
    RECT tr{7, 4, 7 + cx, 4 + tabsDlu};
    MapDialogRect(dlg, &tr);
    s.tabs = new QTabBar(w->widget.data());
    QMargins m = NonClientMargins(w);
    s.tabs->setGeometry(tr.left + m.left(), tr.top + m.top(), tr.right - tr.left, tr.bottom - tr.top + 2);
    for (size_t i = 0; i < s.pages.size(); ++i) {
      const auto& psp = s.pages[i]->psp;
      std::string title = (psp.dwFlags & PSP_USETITLE) && psp.pszTitle && !IS_INTRESOURCE(psp.pszTitle)
                              ? psp.pszTitle
                              : s.templates[i].caption;
      s.tabs->addTab(ToQt(title.c_str()));
    }
    Sheet* sp = &s;
    QObject::connect(s.tabs, &QTabBar::currentChanged, s.tabs, [sp](int i) {
      if (sp->switching) return;
      if (!Activate(*sp, i)) {
        sp->switching = true;
        sp->tabs->setCurrentIndex(sp->cur);
        sp->switching = false;
      }
    });
    s.tabs->show();
  }
  UINT start = std::min<UINT>(header->nStartPage, header->nPages - 1);
  if (!Activate(s, static_cast<int>(start))) {
    DestroyWindow(dlg);
    return -1;
  }
  INT_PTR r = RunModalLoop(dlg, owner);
  return r < 0 ? -1 : r;
}
