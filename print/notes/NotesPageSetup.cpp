// The notes' Page Setup: the margins the notes print with, the paper whose width their lines
// follow, and the printer it makes the held one.
#include <algorithm>
#include <string>

#include "cardfile/CardBlocks.h"
#include "notes/ui/JotterPage.h"
#include "platform/maker/IntlSettings.h"
#include "platform/win/RichEdit.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/notes/NotePrinting.h"

namespace print {

namespace {

constexpr UINT kNotesSection = 29010;
// Left, top, right, bottom as the dialog's rectangle orders them.
constexpr UINT kLeftKey = 20023, kRightKey = 20024, kTopKey = 20025, kBottomKey = 20026;

int StoredMargin(UINT key) {
  const int v = IntlReadIntSetting(PrintResources(), kNotesSection, key, 100);
  return v >= 0 && v <= 10000 ? v : 100;
}

}  // namespace

void NotesPageSetup(HWND owner) {
  HeldPrinter& h = Held();
  if (!h.devModeBlock || !h.devNamesBlock) {
    if (h.devModeBlock) GlobalFree(h.devModeBlock);
    if (h.devNamesBlock) GlobalFree(h.devNamesBlock);
    h.devModeBlock = h.devNamesBlock = nullptr;
    if (!card::AllocHandles2(&h.devModeBlock, 1024, &h.devNamesBlock, 1024)) return;
  }
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_RETURNDEFAULT;
  PageSetupDlgA(&psd);
  if (h.devModeSize) {
    CopyGlobalBlock(&psd.hDevNames, h.devNamesBlock, h.devNamesSize);
    CopyGlobalBlock(&psd.hDevMode, h.devModeBlock, h.devModeSize);
  }
  psd.Flags = PSD_MINMARGINS | PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  psd.hwndOwner = owner;
  psd.hInstance = PrintResources();
  psd.rtMargin = RECT{StoredMargin(kLeftKey) * 10, StoredMargin(kTopKey) * 10, StoredMargin(kRightKey) * 10,
                      StoredMargin(kBottomKey) * 10};
  psd.rtMinMargin = RECT{250, 250, 250, 250};
  if (PageSetupDlgA(&psd)) {
    IntlWriteStringSetting(PrintResources(), kNotesSection, kLeftKey, std::to_string(psd.rtMargin.left / 10).c_str());
    IntlWriteStringSetting(PrintResources(), kNotesSection, kTopKey, std::to_string(psd.rtMargin.top / 10).c_str());
    IntlWriteStringSetting(PrintResources(), kNotesSection, kRightKey, std::to_string(psd.rtMargin.right / 10).c_str());
    IntlWriteStringSetting(PrintResources(), kNotesSection, kBottomKey, std::to_string(psd.rtMargin.bottom / 10).c_str());
    const int width = std::max(0, static_cast<int>(psd.ptPaperSize.x - psd.rtMargin.left - psd.rtMargin.right));
    // The lines of the page's and the print body editor follow the paper's text width.
    const LPARAM twips = width * 144 / 100;
    for (HWND editor : {notes::GetPageBodyEdit(), PrintBodyEditor()})
      if (editor) SendMessageA(editor, EM_SETTARGETDEVICE, 0, twips);
    TakeDialogResult(owner, psd.hDevNames, psd.hDevMode);
    ForgetCopiedNote();
  }
  if (psd.hDevMode) GlobalFree(psd.hDevMode);
  if (psd.hDevNames) GlobalFree(psd.hDevNames);
}

void RunNotesPageSetup(HWND owner) { NotesPageSetup(owner); }

}  // namespace print
