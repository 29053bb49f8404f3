// The print set-up and page set-up dialogs: the printer, paper, source and orientation, the PDF
// printer's folder, and page margins within what the printer can print.
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

#include "platform/win/CommonDialogImpl.h"
#include "platform/win/Printers.h"

namespace hv {

// Carries a printer choice between the caller's global memory blocks and the two set-up dialogs.
// PrintDlgA and PageSetupDlgA unpack hDevNames and hDevMode into a SetupState, let a dialog edit
// it or take the default printer without one, then replace both blocks. The dialog procedures find
// that state by window handle through States, and paper, source and orientation are read from the
// controls only on OK. Margins are compared in thousandths of an inch, whichever unit the caller's
// record uses.
HGLOBAL MakeDevNames(const std::string& driver, const std::string& device, const std::string& port) {
  // The 3 is for the terminators of the three strings.
  size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(block));
  auto* dn = reinterpret_cast<DEVNAMES*>(p);
  size_t at = sizeof(DEVNAMES);
  // Appends a string with its terminator and returns where it starts, counted from the start of
  // the block. After the 8-byte header a driver "abc" lies at 8 and the device at 12.
  auto put = [&](const std::string& s) {
    WORD offset = static_cast<WORD>(at);
    std::memcpy(p + at, s.c_str(), s.size() + 1);
    at += s.size() + 1;
    return offset;
  };
  dn->wDriverOffset = put(driver);
  dn->wDeviceOffset = put(device);
  dn->wOutputOffset = put(port);
  dn->wDefault = device == DefaultPrinterName() ? DN_DEFAULTPRN : 0;
  GlobalUnlock(block);
  return block;
}

// Each output may be null when the caller does not want it. On false none of them is written.
bool ReadDevNames(HGLOBAL block, std::string* driver, std::string* device, std::string* port) {
  if (!block) return false;
  size_t size = GlobalSize(block);
  auto* p = static_cast<const char*>(GlobalLock(block));
  if (!p || size < sizeof(DEVNAMES)) {
    if (p) GlobalUnlock(block);
    return false;
  }
  const auto* dn = reinterpret_cast<const DEVNAMES*>(p);
  auto get = [&](WORD offset) {
    // The block comes from the program, so its offsets are checked: one that points into the
    // header or past the end gives an empty string. The length is bounded too, so a string without
    // a terminator stops at the end of the block.
    if (offset < sizeof(DEVNAMES) || offset >= size) return std::string();
    return std::string(p + offset, strnlen(p + offset, size - offset));
  };
  if (driver) *driver = get(dn->wDriverOffset);
  if (device) *device = get(dn->wDeviceOffset);
  if (port) *port = get(dn->wOutputOffset);
  GlobalUnlock(block);
  return true;
}

// The new block belongs to the caller; null means the memory could not be had. Only the public
// DEVMODEA is stored, with no driver data behind it.
HGLOBAL MakeDevModeBlock(const DEVMODEA& mode) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEA));
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), &mode, sizeof mode);
  GlobalUnlock(block);
  return block;
}

namespace {

// Ties a paper code to the text id of its label. The code goes into the list as item data, so the
// choice does not depend on the wording or order of the labels.
struct PaperName { short code; UINT text; };
constexpr PaperName kPapers[] = {{DMPAPER_LETTER, 65242}, {DMPAPER_LEGAL, 65243}, {DMPAPER_A4, 65244}, {DMPAPER_A5, 65245}};
struct BinName { WORD code; UINT text; };
constexpr BinName kBins[] = {{DMBIN_AUTO, 65246}, {DMBIN_MANUAL, 65247}, {DMBIN_UPPER, 65248}, {DMBIN_LOWER, 65249}};

// Returns a copy, so the block is unlocked again at once and may be freed while the copy is in
// use. A null block, or one shorter than DEVMODEA, gives no value.
std::optional<DEVMODEA> ReadDevMode(HGLOBAL block) {
  if (!block || GlobalSize(block) < sizeof(DEVMODEA)) return std::nullopt;
  DEVMODEA dm;
  std::memcpy(&dm, GlobalLock(block), sizeof dm);
  GlobalUnlock(block);
  return dm;
}

// The printer a dialog record names, with its settings; the default printer otherwise.
std::pair<PrinterEntry, DEVMODEA> ChosenPrinter(HGLOBAL devNames, HGLOBAL devMode) {
  std::string device;
  ReadDevNames(devNames, nullptr, &device, nullptr);
  auto printer = FindPrinter(device);
  if (!printer) printer = FindPrinter(DefaultPrinterName());
  DEVMODEA dm = DefaultDevMode(*printer);
  // The passed settings count only if they were made for the printer that was found; otherwise
  // that printer's defaults stand. DocumentPropertiesA gets no window and no prompt flag, so it
  // merges the settings into dm without showing anything.
  if (auto in = ReadDevMode(devMode); in && std::string(in->dmDeviceName) == printer->name) {
    DocumentPropertiesA(nullptr, nullptr, printer->name.c_str(), &dm, &*in, DM_OUT_BUFFER | DM_IN_BUFFER);
  }
  return {*printer, dm};
}

// Frees the caller's old blocks, so handles copied from the record earlier are dead afterwards.
// Both are replaced together to keep the names and the settings about the same printer. Either can
// be null afterwards if memory runs out.
void ReplaceBlocks(HGLOBAL* devMode, HGLOBAL* devNames, const PrinterEntry& p, const DEVMODEA& dm) {
  if (*devMode) GlobalFree(*devMode);
  if (*devNames) GlobalFree(*devNames);
  *devMode = MakeDevModeBlock(dm);
  *devNames = MakeDevNames(p.driver, p.name, p.port);
}

// What one open dialog works on. It lives on the stack of PrintDlgA, which sets pd and printers,
// or of PageSetupDlgA, which sets psd; the other record pointer stays null.
struct SetupState {
  PRINTDLGA* pd = nullptr;
  PAGESETUPDLGA* psd = nullptr;
  std::vector<PrinterEntry> printers;
  PrinterEntry printer;
  DEVMODEA mode{};
};

std::map<HWND, SetupState*>& States() {
  static std::map<HWND, SetupState*> states;
  return states;
}

// The index must come from CB_ADDSTRING, because a sorted box may put the new item anywhere.
void AddItem(HWND dlg, int id, const std::string& text, LPARAM data) {
  LRESULT i = SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(dlg, id, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
}

// Selects the first item that carries the value, or the first item of the list when none does.
void SelectData(HWND dlg, int id, LPARAM data) {
  LRESULT n = SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (SendDlgItemMessageA(dlg, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
      SendDlgItemMessageA(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, 0, 0);
}

LPARAM SelectedData(HWND dlg, int id, LPARAM fallback) {
  LRESULT i = SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0);
  return i < 0 ? fallback : SendDlgItemMessageA(dlg, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
}

// Shows the chosen printer's papers, sources, orientation and, for the PDF printer, its folder.
void ShowPrinter(HWND dlg, SetupState* st) {
  const PrinterEntry& p = st->printer;
  SetDlgItemTextA(dlg, stc1, (p.driver + ", " + p.port).c_str());
  // Emptied first because this runs again for each change of printer and would otherwise add the
  // items twice.
  SendDlgItemMessageA(dlg, cmb2, CB_RESETCONTENT, 0, 0);
  for (const PaperName& paper : kPapers) AddItem(dlg, cmb2, CommonDialogText(paper.text), paper.code);
  SelectData(dlg, cmb2, st->mode.dmPaperSize);
  SendDlgItemMessageA(dlg, cmb3, CB_RESETCONTENT, 0, 0);
  // The sources appear in the printer's own order; one that has no label in kBins is left out.
  for (WORD bin : p.bins) {
    for (const BinName& b : kBins) {
      if (b.code == bin) AddItem(dlg, cmb3, CommonDialogText(b.text), bin);
    }
  }
  SelectData(dlg, cmb3, st->mode.dmDefaultSource);
  bool landscape = st->mode.dmOrientation == DMORIENT_LANDSCAPE;
  CheckRadioButton(dlg, rad1, rad2, landscape ? rad2 : rad1);
  EnableWindow(GetDlgItem(dlg, rad2), p.landscape);
  bool pdf = p.kind == PrinterKind::Pdf;
  if (HWND folder = GetDlgItem(dlg, edt1)) {
    EnableWindow(folder, pdf);
    SetWindowTextA(folder, pdf ? PdfPrinterFolder().c_str() : "");
  }
}

// A list without a selection keeps the value already in the mode. The dmFields bits are needed
// because a driver heeds only the members marked there.
void ReadChoices(HWND dlg, SetupState* st) {
  st->mode.dmPaperSize = static_cast<short>(SelectedData(dlg, cmb2, st->mode.dmPaperSize));
  st->mode.dmDefaultSource = static_cast<short>(SelectedData(dlg, cmb3, st->mode.dmDefaultSource));
  st->mode.dmOrientation = IsDlgButtonChecked(dlg, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  st->mode.dmFields |= DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_ORIENTATION;
}

void Warn(HWND dlg, UINT text) { MessageBoxA(dlg, CommonDialogText(text).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION); }

INT_PTR CALLBACK PrintSetupProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* st = reinterpret_cast<SetupState*>(lp);
    States()[dlg] = st;
    for (size_t i = 0; i < st->printers.size(); ++i) {
      SendDlgItemMessageA(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(st->printers[i].name.c_str()));
    }
    SendDlgItemMessageA(dlg, cmb1, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(st->printer.name.c_str()));
    if (!(st->pd->Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
    ShowPrinter(dlg, st);
    return TRUE;
  }
  auto it = States().find(dlg);
  if (it == States().end()) return FALSE;
  SetupState* st = it->second;
  if (msg == WM_NCDESTROY) {
    States().erase(it);
    return FALSE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wp)) {
    case cmb1:
      if (HIWORD(wp) == CBN_SELCHANGE) {
        char name[256] = {};
        GetDlgItemTextA(dlg, cmb1, name, sizeof name);
        if (auto p = FindPrinter(name)) {
          st->printer = *p;
          // A new printer starts from its own defaults; paper, source and orientation chosen for
          // the previous one are dropped, as they may not exist here.
          st->mode = DefaultDevMode(*p);
          ShowPrinter(dlg, st);
        }
      }
      return TRUE;
    case IDOK: {
      ReadChoices(dlg, st);
      if (st->printer.kind == PrinterKind::Pdf) {
        char folder[1024] = {};
        GetDlgItemTextA(dlg, edt1, folder, sizeof folder);
        QFileInfo info(QString::fromUtf8(folder));
        // Returning without EndDialog keeps the dialog open for another try. The choices read
        // above do no harm then, since the next OK reads them again.
        if (!info.isAbsolute() || !info.isDir() || !info.isWritable()) {
          Warn(dlg, 65240);
          SetFocus(GetDlgItem(dlg, edt1));
          return TRUE;
        }
        // Stored in its plain form: "/a/b/../c/" becomes "/a/c".
        SetPdfPrinterFolder(QDir::cleanPath(info.absoluteFilePath()).toStdString());
      }
      EndDialog(dlg, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    default: return FALSE;
  }
}

// Page set-up: lengths shown in inches with two decimals, kept in thousandths of an inch.
int ToThousandths(const PAGESETUPDLGA* psd, LONG v) {
  // An inch is 2540 hundredths of a millimetre, so 2540 gives 1000, and 1000 (10 mm) gives 394
  // after rounding.
  return (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) ? static_cast<int>(std::lround(v * 1000.0 / 2540)) : v;
}
LONG FromThousandths(const PAGESETUPDLGA* psd, int v) {
  return (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) ? std::lround(v * 2540.0 / 1000) : v;
}

// Two decimals lose the last digit: 394 is shown as "0.39" and read back by GetInches as 390. A
// metric margin of 1000 therefore returns as 991 even when nobody edits it.
void SetInches(HWND dlg, int id, int thousandths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", thousandths / 1000.0);
  SetDlgItemTextA(dlg, id, text);
}

// Refuses empty text, negative values and more than 100 inches; "0.75" gives 750. Text after the
// number needs a space before it. On false *thousandths is left alone.
bool GetInches(HWND dlg, int id, int* thousandths) {
  char text[32] = {};
  GetDlgItemTextA(dlg, id, text, sizeof text);
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || (end && *end && *end != ' ') || v < 0 || v > 100) return false;
  *thousandths = static_cast<int>(std::lround(v * 1000));
  return true;
}

// Paper size and the printer's smallest margins, in thousandths of an inch.
void PaperAndMinimum(const SetupState* st, POINT* paper, RECT* minimum) {
  // The geometry is in device pixels with a resolution for each axis: 2550 pixels at 300 dpi are
  // 8500 thousandths. right() and bottom() name the last printable pixel, hence the extra 1 taken
  // off below: on that width, a last pixel of 2499 leaves a margin of 50 pixels.
  PageGeometry g = GeometryFor(st->printer, &st->mode);
  auto th = [&](int px) { return static_cast<LONG>(std::lround(px * 1000.0 / g.dpi)); };
  auto tv = [&](int px) { return static_cast<LONG>(std::lround(px * 1000.0 / g.dpiY)); };
  *paper = POINT{th(g.paper.width()), tv(g.paper.height())};
  *minimum = RECT{th(g.printable.left()), tv(g.printable.top()), th(g.paper.width() - g.printable.right() - 1),
                  tv(g.paper.height() - g.printable.bottom() - 1)};
}

INT_PTR CALLBACK PageSetupProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* st = reinterpret_cast<SetupState*>(lp);
    States()[dlg] = st;
    for (const PaperName& paper : kPapers) AddItem(dlg, cmb2, CommonDialogText(paper.text), paper.code);
    SelectData(dlg, cmb2, st->mode.dmPaperSize);
    CheckRadioButton(dlg, rad1, rad2, st->mode.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    EnableWindow(GetDlgItem(dlg, rad2), st->printer.landscape);
    const RECT& m = st->psd->rtMargin;
    // Without PSD_MARGINS the record's margins mean nothing yet, and each side starts at one inch.
    bool given = st->psd->Flags & PSD_MARGINS;
    SetInches(dlg, edt4, given ? ToThousandths(st->psd, m.left) : 1000);
    SetInches(dlg, edt5, given ? ToThousandths(st->psd, m.top) : 1000);
    SetInches(dlg, edt6, given ? ToThousandths(st->psd, m.right) : 1000);
    SetInches(dlg, edt7, given ? ToThousandths(st->psd, m.bottom) : 1000);
    SetDlgItemTextA(dlg, stc1, st->printer.name.c_str());
    return TRUE;
  }
  auto it = States().find(dlg);
  if (it == States().end()) return FALSE;
  SetupState* st = it->second;
  if (msg == WM_NCDESTROY) {
    States().erase(it);
    return FALSE;
  }
  if (msg != WM_COMMAND) return FALSE;
  if (LOWORD(wp) == IDCANCEL) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wp) != IDOK) return FALSE;
  // Must come before PaperAndMinimum, because the paper and orientation just chosen decide the
  // size and the smallest margins.
  ReadChoices(dlg, st);
  POINT paper;
  RECT minimum;
  PaperAndMinimum(st, &paper, &minimum);
  // The caller can only tighten the printer's limits. With a printer minimum of 250, a caller's
  // 500 gives 500, but a caller's 100 still gives 250.
  if (st->psd->Flags & PSD_MINMARGINS) {
    const RECT& mm = st->psd->rtMinMargin;
    minimum = RECT{std::max<LONG>(minimum.left, ToThousandths(st->psd, mm.left)),
                   std::max<LONG>(minimum.top, ToThousandths(st->psd, mm.top)),
                   std::max<LONG>(minimum.right, ToThousandths(st->psd, mm.right)),
                   std::max<LONG>(minimum.bottom, ToThousandths(st->psd, mm.bottom))};
  }
  int l = 0, t = 0, r = 0, b = 0;
  bool ok = GetInches(dlg, edt4, &l) && GetInches(dlg, edt5, &t) && GetInches(dlg, edt6, &r) && GetInches(dlg, edt7, &b);
  // The sums must stay below the paper size so that some page is left: on a width of 8500, margins
  // of 4250 and 4250 are refused.
  ok = ok && l >= minimum.left && t >= minimum.top && r >= minimum.right && b >= minimum.bottom &&
       l + r < paper.x && t + b < paper.y;
  if (!ok) {
    Warn(dlg, 65241);
    return TRUE;
  }
  PAGESETUPDLGA* psd = st->psd;
  psd->rtMargin = RECT{FromThousandths(psd, l), FromThousandths(psd, t), FromThousandths(psd, r), FromThousandths(psd, b)};
  EndDialog(dlg, IDOK);
  return TRUE;
}

// Reports the paper size and smallest margins in the caller's unit, from the final printer and
// mode. With PSD_MINMARGINS the minimum is the caller's own input and is kept.
void FillPaper(PAGESETUPDLGA* psd, const SetupState& st) {
  POINT paper;
  RECT minimum;
  PaperAndMinimum(&st, &paper, &minimum);
  psd->ptPaperSize = POINT{FromThousandths(psd, paper.x), FromThousandths(psd, paper.y)};
  if (!(psd->Flags & PSD_MINMARGINS)) {
    psd->rtMinMargin = RECT{FromThousandths(psd, minimum.left), FromThousandths(psd, minimum.top),
                            FromThousandths(psd, minimum.right), FromThousandths(psd, minimum.bottom)};
  }
}

}  // namespace
}  // namespace hv

using namespace hv;

BOOL PrintDlgA(LPPRINTDLGA pd) {
  if (!CheckCommonDialogRecord(pd && pd->lStructSize == sizeof(PRINTDLGA), false)) return FALSE;
  if (pd->Flags & PD_RETURNDEFAULT) {
    // The default is returned in new blocks, so both handles must be null on entry; this also
    // means ReplaceBlocks has nothing of the caller's to free.
    if (pd->hDevMode || pd->hDevNames) {
      SetCommDlgError(CDERR_INITIALIZATION);
      return FALSE;
    }
    auto printer = FindPrinter(DefaultPrinterName());
    if (!printer) {
      SetCommDlgError(PDERR_NODEFAULTPRN);
      return FALSE;
    }
    ReplaceBlocks(&pd->hDevMode, &pd->hDevNames, *printer, DefaultDevMode(*printer));
  } else {
    auto tpl = CommonDialogTemplate(false, nullptr, nullptr, 65240);
    if (!tpl) {
      SetCommDlgError(CDERR_FINDRESFAILURE);
      return FALSE;
    }
    SetupState st;
    st.pd = pd;
    st.printers = Printers();
    std::tie(st.printer, st.mode) = ChosenPrinter(pd->hDevNames, pd->hDevMode);
    // Cancel or a failure leaves the caller's blocks untouched, as they are replaced only after
    // IDOK.
    if (RunCommonDialog(pd->hwndOwner, *tpl, CommonDialogResources(), PrintSetupProc, reinterpret_cast<LPARAM>(&st)) != IDOK) {
      return FALSE;
    }
    ReplaceBlocks(&pd->hDevMode, &pd->hDevNames, st.printer, st.mode);
  }
  if (auto dm = ReadDevMode(pd->hDevMode)) {
    // A count of 0 or less in the settings is reported as one copy.
    pd->nCopies = static_cast<WORD>(std::max<short>(1, dm->dmCopies));
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
      std::string driver, device, port;
      ReadDevNames(pd->hDevNames, &driver, &device, &port);
      // PD_RETURNDC wins when both flags are set. The context passes to the caller, who has to
      // delete it.
      pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCA(driver.c_str(), device.c_str(), port.c_str(), &*dm)
                                          : CreateICA(driver.c_str(), device.c_str(), port.c_str(), &*dm);
    }
  }
  return TRUE;
}

BOOL PageSetupDlgA(LPPAGESETUPDLGA psd) {
  if (!CheckCommonDialogRecord(psd && psd->lStructSize == sizeof(PAGESETUPDLGA), false)) return FALSE;
  SetupState st;
  st.psd = psd;
  if (psd->Flags & PSD_RETURNDEFAULT) {
    if (psd->hDevMode || psd->hDevNames) {
      SetCommDlgError(CDERR_INITIALIZATION);
      return FALSE;
    }
    auto printer = FindPrinter(DefaultPrinterName());
    if (!printer) {
      SetCommDlgError(PDERR_NODEFAULTPRN);
      return FALSE;
    }
    st.printer = *printer;
    st.mode = DefaultDevMode(*printer);
  } else {
    std::tie(st.printer, st.mode) = ChosenPrinter(psd->hDevNames, psd->hDevMode);
    auto tpl = CommonDialogTemplate(false, nullptr, nullptr, 65241);
    if (!tpl) {
      SetCommDlgError(CDERR_FINDRESFAILURE);
      return FALSE;
    }
    if (RunCommonDialog(psd->hwndOwner, *tpl, CommonDialogResources(), PageSetupProc, reinterpret_cast<LPARAM>(&st)) != IDOK) {
      return FALSE;
    }
  }
  // Reached with or without a dialog, so the caller gets new blocks in both cases.
  ReplaceBlocks(&psd->hDevMode, &psd->hDevNames, st.printer, st.mode);
  FillPaper(psd, st);
  return TRUE;
}
