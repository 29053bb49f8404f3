// The printer the user chose: Print Setup, the saved copy around a calendar print dialog,
// printer contexts with forced orientation, copies and bin, and the printer's capabilities.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cardfile/CardBlocks.h"
#include "platform/win/Printers.h"
#include "print/PrintJob.h"

namespace print {
namespace {

// Names of a DEVNAMES block; false without one.
bool Names(HGLOBAL block, std::string* driver, std::string* device, std::string* port) {
  return hv::ReadDevNames(block, driver, device, port);
}

// Runs `f` on the locked DEVMODE. A null block, or one too small for the structure, is skipped
// without calling `f`, so callers must set their result beforehand.
template <class F>
void WithDevMode(HGLOBAL block, F f) {
  if (!block || GlobalSize(block) < sizeof(DEVMODEA)) return;
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(block));
  if (dm) f(*dm);
  GlobalUnlock(block);
}

}  // namespace

// Fills the held blocks from a dialog's result, as a confirmed Print Setup does.
void TakeDialogResult(HWND owner, HGLOBAL devNames, HGLOBAL devMode) {
  HeldPrinter& h = Held();
  std::string driver, device, port;
  // Without readable names the held printer stays as it was.
  if (!Names(devNames, &driver, &device, &port)) return;
  // The 12 covers the 8-byte DEVNAMES header and the three string terminators, with one byte over.
  h.devNamesSize = static_cast<LONG>(driver.size() + device.size() + port.size() + 12);
  CopyGlobalBlock(&h.devNamesBlock, devNames, h.devNamesSize);
  HANDLE printer = nullptr;
  LONG size = 0;
  if (OpenPrinterA(device.c_str(), &printer, nullptr)) {
    // Mode 0 only asks for the size of the driver's DEVMODE, its private data included.
    size = DocumentPropertiesA(owner, printer, device.c_str(), nullptr, nullptr, 0);
    ClosePrinter(printer);
  }
  // A failed open or query ends as 0, which means that no printer is held and the default one is
  // used.
  h.devModeSize = std::max<LONG>(size, 0);
  if (h.devModeSize) CopyGlobalBlock(&h.devModeBlock, devMode, h.devModeSize);
}

// A null handle in `destination` gets a new block; an existing one may move, so the handle is
// written back. With a null `source` the block is just zeroed and the result is still true.
bool CopyGlobalBlock(HGLOBAL* destination, HGLOBAL source, LONG length) {
  if (!destination || length < 0) return false;
  HGLOBAL resized = *destination ? GlobalReAlloc(*destination, static_cast<SIZE_T>(length) + 1, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                 : GlobalAlloc(GHND, static_cast<SIZE_T>(length) + 1);
  if (!resized) return false;
  *destination = resized;
  auto* out = static_cast<char*>(GlobalLock(resized));
  // GMEM_ZEROINIT clears only bytes added by growing, so what the old block held is wiped here.
  std::memset(out, 0, static_cast<size_t>(length) + 1);
  if (source) {
    // Never more than the source holds.
    size_t n = std::min<size_t>(static_cast<size_t>(length), GlobalSize(source));
    if (const void* in = GlobalLock(source)) {
      std::memcpy(out, in, n);
      GlobalUnlock(source);
    }
  }
  GlobalUnlock(resized);
  return true;
}

// Changes the held printer only when the dialog is confirmed. The two held blocks are made as a
// pair: if either is missing, the other is freed and both are allocated again.
void ChoosePrinter(HWND owner) {
  HeldPrinter& h = Held();
  if (!h.devModeBlock || !h.devNamesBlock) {
    if (h.devModeBlock) GlobalFree(h.devModeBlock);
    if (h.devNamesBlock) GlobalFree(h.devNamesBlock);
    h.devModeBlock = h.devNamesBlock = nullptr;
    if (!card::AllocHandles2(&h.devModeBlock, 1024, &h.devNamesBlock, 1024)) return;
  }
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_PRINTSETUP;
  // To open the dialog on the held printer, a silent call first gets blocks for the default one,
  // which are then overwritten with copies. The dialog thus works on its own blocks and cancelling
  // leaves the held ones alone.
  if (h.devModeSize) {
    pd.Flags = PD_RETURNDEFAULT;
    PrintDlgA(&pd);
    CopyGlobalBlock(&pd.hDevNames, h.devNamesBlock, h.devNamesSize);
    CopyGlobalBlock(&pd.hDevMode, h.devModeBlock, h.devModeSize);
    pd.Flags = PD_PRINTSETUP;
  }
  if (PrintDlgA(&pd)) TakeDialogResult(owner, pd.hDevNames, pd.hDevMode);
  // TakeDialogResult has copied what it needs, so the dialog's blocks are freed here whether it
  // was confirmed or cancelled.
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
}

void ChoosePrinterFromDialog(HWND owner) { ChoosePrinter(owner); }

// Called with 0 before the calendar print dialog and with nonzero after it. When no printer was
// held, the default one is held meanwhile, and the saved and held handles then name the same
// blocks.
void SaveRestorePrinter(int restore) {
  HeldPrinter& h = Held();
  if (restore) {
    if (h.savedWasDefault) {
      h.devModeBlock = h.devNamesBlock = nullptr;  // they were the saved blocks, freed below
      h.devModeSize = h.devNamesSize = 0;
    } else {
      CopyGlobalBlock(&h.devModeBlock, h.savedDevModeBlock, h.savedDevModeSize);
      CopyGlobalBlock(&h.devNamesBlock, h.savedDevNamesBlock, h.savedDevNamesSize);
      h.devModeSize = h.savedDevModeSize;
      h.devNamesSize = h.savedDevNamesSize;
    }
    card::FreeHandles2(h.savedDevModeBlock, h.savedDevNamesBlock);
    h.savedDevModeBlock = h.savedDevNamesBlock = nullptr;
    h.savedDevModeSize = h.savedDevNamesSize = 0;
    return;
  }
  if (!card::AllocHandles2(&h.savedDevModeBlock, 1024, &h.savedDevNamesBlock, 1024)) return;
  if (h.devModeSize) {
    CopyGlobalBlock(&h.savedDevModeBlock, h.devModeBlock, h.devModeSize);
    CopyGlobalBlock(&h.savedDevNamesBlock, h.devNamesBlock, h.devNamesSize);
    h.savedDevModeSize = h.devModeSize;
    h.savedDevNamesSize = h.devNamesSize;
    h.savedWasDefault = false;
  } else {
    h.savedWasDefault = true;
    // The held blocks of an earlier cancelled dialog give way to the shared ones.
    if (h.devModeBlock) GlobalFree(h.devModeBlock);
    if (h.devNamesBlock) GlobalFree(h.devNamesBlock);
    h.devModeBlock = h.savedDevModeBlock;
    h.devNamesBlock = h.savedDevNamesBlock;
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    // Taking the default printer's result gives the held blocks real contents and sizes for as
    // long as the dialog is up.
    if (PrintDlgA(&pd)) TakeDialogResult(nullptr, pd.hDevNames, pd.hDevMode);
    h.savedDevModeBlock = h.devModeBlock;  // copying may have moved them
    h.savedDevNamesBlock = h.devNamesBlock;
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
  }
  // Done after the saving, so a printer the user had chosen gets its own orientation and bin back
  // on restore.
  WithDevMode(h.devModeBlock, [](DEVMODEA& dm) {
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmDefaultSource = DMBIN_MANUAL;
  });
}

// Orientation 1 forces landscape and 0 portrait; bin 1 forces manual feed and 0 leaves it; -1
// keeps a setting, as does any copy count below 1. The changes go into copies, so the held printer
// is untouched. The caller deletes the context; null means failure.
HDC CreatePrinterDC(HWND owner, int orientation, int copies, int bin, int informationOnly) {
  HeldPrinter& h = Held();
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  if (!PrintDlgA(&pd) || !pd.hDevNames) {
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    return nullptr;
  }
  HGLOBAL mode = nullptr;
  if (h.devModeSize) {
    CopyGlobalBlock(&pd.hDevNames, h.devNamesBlock, h.devNamesSize);
    CopyGlobalBlock(&pd.hDevMode, h.devModeBlock, h.devModeSize);
    // Here `mode` is the same handle as pd.hDevMode, which decides what is freed at the end.
    mode = pd.hDevMode;
  } else {
    std::string device;
    Names(pd.hDevNames, nullptr, &device, nullptr);
    HANDLE printer = nullptr;
    LONG size = -1;
    if (OpenPrinterA(device.c_str(), &printer, nullptr)) size = DocumentPropertiesA(owner, printer, device.c_str(), nullptr, nullptr, 0);
    // The block is at least as large as DEVMODEA, otherwise WithDevMode would skip it and no
    // context would be made.
    if (size > 0) mode = GlobalAlloc(GHND, static_cast<SIZE_T>(std::max<LONG>(size, sizeof(DEVMODEA))));
    // The second call fills the block with the driver's current settings. When `mode` is set in
    // the branch below, it has been locked by this call.
    if (!mode || DocumentPropertiesA(owner, printer, device.c_str(), static_cast<DEVMODEA*>(GlobalLock(mode)), nullptr,
                                     DM_OUT_BUFFER) < 0) {
      if (mode) GlobalUnlock(mode), GlobalFree(mode);
      if (printer) ClosePrinter(printer);
      GlobalFree(pd.hDevMode);
      GlobalFree(pd.hDevNames);
      return nullptr;
    }
    GlobalUnlock(mode);
    ClosePrinter(printer);
  }
  HDC dc = nullptr;
  WithDevMode(mode, [&](DEVMODEA& dm) {
    // A setting is written only if it differs, and its dmFields bit tells the driver that the
    // member counts. With 3 copies wanted and dmCopies 1, dmCopies becomes 3 and DM_COPIES is set.
    if (orientation == 1 && dm.dmOrientation != DMORIENT_LANDSCAPE) {
      dm.dmOrientation = DMORIENT_LANDSCAPE;
      dm.dmFields |= DM_ORIENTATION;
    } else if (orientation == 0 && dm.dmOrientation == DMORIENT_LANDSCAPE) {
      dm.dmOrientation = DMORIENT_PORTRAIT;
      dm.dmFields |= DM_ORIENTATION;
    }
    if (copies > 0 && copies != dm.dmCopies) {
      dm.dmCopies = static_cast<short>(copies);
      dm.dmFields |= DM_COPIES;
    }
    if (bin == 1 && dm.dmDefaultSource != DMBIN_MANUAL) {
      dm.dmDefaultSource = DMBIN_MANUAL;
      dm.dmFields |= DM_DEFAULTSOURCE;
    } else if (bin == 0 && dm.dmDefaultSource == DMBIN_MANUAL) {
      dm.dmDefaultSource = DMBIN_AUTO;
      dm.dmFields |= DM_DEFAULTSOURCE;
    }
    std::string driver, device, port;
    Names(pd.hDevNames, &driver, &device, &port);
    // An information context serves for measuring only and cannot be drawn on.
    dc = informationOnly ? CreateICA(driver.c_str(), device.c_str(), port.c_str(), &dm)
                         : CreateDCA(driver.c_str(), device.c_str(), port.c_str(), &dm);
  });
  // For a held printer both names stand for one block, which must be freed once.
  if (mode != pd.hDevMode) GlobalFree(mode);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  return dc;
}

HDC GetPrinterInfoDC() { return CreatePrinterDC(nullptr, -1, -1, -1, 1); }

namespace {
// The one context behind SharedPrinterInfoDC, with the key that tells whether it still fits.
struct SharedInfoContext {
  HDC dc = nullptr;
  std::string printer;  // the held printer's blocks it was made for (empty: the default printer)
};
SharedInfoContext& Shared() {
  static SharedInfoContext shared;
  return shared;
}
// The held printer's names and settings as bytes: a change of either makes another context.
std::string HeldPrinterBytes() {
  const HeldPrinter& h = Held();
  std::string bytes;
  // No held printer gives the empty key.
  if (!h.devModeSize) return bytes;
  for (const auto& [block, size] : {std::pair{h.devNamesBlock, h.devNamesSize}, std::pair{h.devModeBlock, h.devModeSize}}) {
    if (!block || size <= 0) continue;
    if (const char* in = static_cast<const char*>(GlobalLock(block))) {
      bytes.append(in, std::min<size_t>(static_cast<size_t>(size), GlobalSize(block)));
      GlobalUnlock(block);
    }
    bytes += '\0';
  }
  return bytes;
}
}  // namespace

// Compares bytes, so a change of settings on the same printer also makes a new context. That
// deletes the old one, so callers should ask again rather than keep the handle. After a failure
// the next call tries again.
HDC SharedPrinterInfoDC() {
  SharedInfoContext& s = Shared();
  std::string printer = HeldPrinterBytes();
  if (s.dc && printer == s.printer) return s.dc;
  ReleaseSharedPrinterInfoDC();
  s.dc = GetPrinterInfoDC();
  // Set after the release, which clears the key along with the context.
  s.printer = std::move(printer);
  return s.dc;
}

void ReleaseSharedPrinterInfoDC() {
  SharedInfoContext& s = Shared();
  if (s.dc) DeleteDC(s.dc);
  s = SharedInfoContext{};
}

// Returns 0 and leaves the outputs alone when the printer is not found. Each output pointer may be
// null.
int GetPrinterCapabilities(HWND, int* landscape, int* maximumCopies, int* manualBin) {
  std::string device, port;
  if (Held().devModeSize) Names(Held().devNamesBlock, nullptr, &device, &port);
  else device = hv::DefaultPrinterName();
  if (!hv::FindPrinter(device)) return 0;
  // DC_ORIENTATION answers with the rotation angle of landscape, and 0 when the printer has none.
  if (landscape) *landscape = DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_ORIENTATION, nullptr, nullptr) > 0;
  int copies = DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_COPIES, nullptr, nullptr);
  // A driver that gives no count is taken to print one copy.
  if (maximumCopies) *maximumCopies = copies > 0 ? copies : 1;
  // The first call, without a buffer, only counts the bins; the second fills a list of that size.
  int bins = DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_BINS, nullptr, nullptr);
  std::vector<WORD> list(static_cast<size_t>(std::max(bins, 0)));
  if (bins > 0) DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_BINS, reinterpret_cast<LPSTR>(list.data()), nullptr);
  if (manualBin) *manualBin = std::find(list.begin(), list.end(), DMBIN_MANUAL) != list.end();
  return 1;
}

// Writes text such as "Office -> LPT1:" and returns `buffer`, or returns null and writes nothing
// when there is no printer to name.
char* FormatPrinterCaption(char* buffer) {
  std::string device, port;
  if (Held().devModeSize) {
    Names(Held().devNamesBlock, nullptr, &device, &port);
  } else {
    auto p = hv::FindPrinter(hv::DefaultPrinterName());
    if (!p) return nullptr;
    device = p->name;
    port = p->port;
  }
  if (device.empty()) return nullptr;
  std::string text = device + " -> " + port;
  // Callers hand a caption buffer of 260 bytes.
  std::snprintf(buffer, 260, "%s", text.c_str());
  return buffer;
}

}  // namespace print
