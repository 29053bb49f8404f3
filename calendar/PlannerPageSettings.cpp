/*
 * Keeps one settings record per planner kind in memory, moves it to and from the planner ini, and
 * prints from it. The kind picks the record, the ini section and the font keys; loading, saving
 * and printing return 0 for a kind outside 13014 to 13016. PrintPlannerPages hands the shared
 * record itself to the print dialog, prints from what the dialog leaves in it and then saves it.
 * It does not read the ini, so a record that was not loaded beforehand starts as zeros.
 */
#include "platform/sys/ResourceIds.h"
#include "calendar/PlannerPageSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "store/StoreKinds.h"

namespace {

// The ini key ids of one font's four values, with the defaults for size and weight. Italic is read
// with a default of 0.
struct FontKeys {
  UINT face, size, weight, italic;
  int sizeDefault, weightDefault;
};

// Indexed by font slot, so the order must match the fonts array. The keys do not rise with the
// slot: slot 0 starts at 13935 and slot 1 at 13927, so no formula like DeskFont's fits them.
constexpr FontKeys kPocketFonts[6] = {{13935, 13936, 13937, 13938, 8, 0},  {13927, 13928, 13929, 13930, 24, 1},
                                      {13931, 13932, 13933, 13934, 14, 1}, {13939, 13940, 13941, 13942, 14, 1},
                                      {13943, 13944, 13945, 13946, 12, 1}, {13947, 13948, 13949, 13950, 8, 0}};

// Each slot takes four consecutive keys: with first 13891, slot 2 gets 13899 to 13902. Six slots
// from there end at 13914, directly below the keys of kind 13016.
FontKeys DeskFont(UINT first, int i) {
  const UINT base = first + 4 * static_cast<UINT>(i);
  return {base, base + 1, base + 2, base + 3, 8, 0};
}

// Kind 13016 stops at three fonts: a fourth would start at 13927, which is a pocket font's key.
int SlotCount(int kind) { return kind == 13016 ? 3 : 6; }
UINT Section(int kind) { return static_cast<UINT>(13858 + (kind - 13014)); }
FontKeys Keys(int kind, int i) {
  return kind == 13014 ? kPocketFonts[i] : DeskFont(kind == 13015 ? 13891 : 13915, i);
}
// The words after the first: 14006-14009 for the pocket pages, 14006 and 14008 for the others.
bool HasWordKey(int kind, int word) { return kind == 13014 || word == 1 || word == 3; }

}  // namespace

PlannerPageSettings& PlannerPages() {
  static PlannerPageSettings settings;
  return settings;
}

int LoadDisplaySettings(const std::string& calendarPath, int kind) {
  if (kind < 13014 || kind > 13016) return 0;
  const std::string ini = cal::PlannerIniPath(calendarPath);
  const UINT section = Section(kind);
  PlannerPageRecord& r = PlannerPages().kinds[static_cast<std::size_t>(kind - 13014)];
  if (kind == 13014) {
    // This kind keeps its first value as hexadecimal text. Base 16 accepts the 0X prefix that
    // saving writes, and the cast keeps the low 16 bits.
    const std::string text = cal::IniReadTextById(ini, section, 13890, cal::CalendarText(13083));
    r.words[0] = static_cast<WORD>(std::strtoul(text.c_str(), nullptr, 16));
  } else {
    r.words[0] = static_cast<WORD>(cal::IniReadIntById(ini, section, 13890, 0));
  }
  // A pocket planner page not set up yet keeps half an inch clear on every side (in hundredths).
  const int margin = kind == 13014 ? 50 : 0;
  // Word w has key 14005 + w. A word without a key is set to 0, so no earlier value stays in it.
  for (int w = 1; w < 5; ++w)
    r.words[w] = HasWordKey(kind, w) ? static_cast<WORD>(cal::IniReadIntById(ini, section, static_cast<UINT>(14005 + w), margin)) : 0;
  // The desk kinds have no key for word 2. It is fixed by the kind here, and PrintPlannerPages
  // reads it to choose the page routine.
  if (kind == 13015) r.words[2] = 0;
  if (kind == 13016) r.words[2] = 1;
  const std::string face = cal::CalendarText(13803);
  for (int i = 0; i < 6; ++i) {
    LOGFONTA& f = r.fonts[static_cast<std::size_t>(i)];
    if (i < SlotCount(kind)) {
      const FontKeys k = Keys(kind, i);
      const std::string name = cal::IniReadTextById(ini, section, k.face, face);
      // Copying at most 31 characters into the cleared field keeps the face name zero-terminated.
      std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
      std::strncpy(f.lfFaceName, name.c_str(), sizeof f.lfFaceName - 1);
      f.lfHeight = cal::IniReadIntById(ini, section, k.size, k.sizeDefault);
      f.lfWeight = cal::IniReadIntById(ini, section, k.weight, k.weightDefault);
      f.lfItalic = static_cast<BYTE>(cal::IniReadIntById(ini, section, k.italic, 0));
    }
    // The character set and the fields below are not in the ini. They are set at each load, in
    // slots without keys too.
    f.lfCharSet = IsJapaneseEdition() ? 128 : 1;
    f.lfOutPrecision = f.lfQuality = f.lfPitchAndFamily = 0;
  }
  return 1;
}

int SaveDisplaySettings(const std::string& calendarPath, int kind) {
  if (kind < 13014 || kind > 13016) return 0;
  const std::string ini = cal::PlannerIniPath(calendarPath);
  const UINT section = Section(kind);
  const PlannerPageRecord& r = PlannerPages().kinds[static_cast<std::size_t>(kind - 13014)];
  // Each write stands to the left of "&& ok", so it runs even after an earlier one failed; a
  // single failure still makes the result 0.
  bool ok = true;
  if (kind == 13014) {
    char text[16];
    // 192 is written as 0XC0 and 0 as a plain 0; both read back in base 16.
    std::snprintf(text, sizeof text, "%#lX", static_cast<unsigned long>(r.words[0]));
    ok = cal::IniWriteStringById(ini, section, 13890, text) && ok;
  } else {
    ok = cal::IniWriteIntById(ini, section, 13890, r.words[0]) && ok;
  }
  for (int i = 0; i < SlotCount(kind); ++i) {
    const FontKeys k = Keys(kind, i);
    const LOGFONTA& f = r.fonts[static_cast<std::size_t>(i)];
    ok = cal::IniWriteStringById(ini, section, k.face, std::string(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName))) && ok;
    ok = cal::IniWriteIntById(ini, section, k.size, f.lfHeight) && ok;
    ok = cal::IniWriteIntById(ini, section, k.weight, f.lfWeight) && ok;
    ok = cal::IniWriteIntById(ini, section, k.italic, f.lfItalic) && ok;
  }
  for (int w = 1; w < 5; ++w)
    if (HasWordKey(kind, w)) ok = cal::IniWriteIntById(ini, section, static_cast<UINT>(14005 + w), r.words[w]) && ok;
  return ok ? 1 : 0;
}

int PrintPlannerPages(HWND calendar, int kind) {
  if (kind < 13014 || kind > 13016) return 0;
  HCURSOR old = SetCursor(frame::Frame().waitCursor);
  // Sent, not posted, so each pane has handled the save before the print dialog opens. A pane that
  // does not exist is skipped.
  for (int paneKind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind})
    if (HWND pane = CalendarPaneOf(paneKind)) SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
  SetCursor(old);
  PlannerPageRecord& record = PlannerPages().kinds[static_cast<std::size_t>(kind - 13014)];
  HINSTANCE resources = print::PrintResources();
  int printed = 0;
  // The desk planners print on pre-printed paper: portrait, fed by hand, while their dialog is up.
  // The pocket planner keeps the printer as the user chose it.
  const bool desk = kind != 13014;
  if (desk) print::SaveRestorePrinter(0);
  // As every modal box of the program: the date fields' library is there before the first box.
  const INT_PTR answer =
      desk ? frame::RunModalDialogParam(resources, MAKEINTRESOURCEA(RID_DIALOG(201)), calendar, print::PrintDeskPlannerDlgProc, reinterpret_cast<LPARAM>(&record))
           : frame::RunModalDialogParam(resources, MAKEINTRESOURCEA(RID_DIALOG(200)), calendar, print::PrintPocketPlannerDlgProc, reinterpret_cast<LPARAM>(&record));
  // Any other answer, such as a cancel or a dialog that could not open, prints and saves nothing
  // but still reaches the closing SaveRestorePrinter call.
  if (answer == 1) {
    // For the desk pages, word 2 as the dialog left it decides, not the command's kind: kind 13015
    // with word 2 at 1 prints as 13016.
    const int fontKind = desk ? 13015 + (static_cast<short>(record.words[2]) ? 1 : 0) : 13014;
    old = SetCursor(frame::Frame().waitCursor);
    print::PlannerPrintDevice(&record, fontKind, 0);
    // Only the low byte counts: 0x01C0 gives 192 and takes the Alt routine, 0x01BF gives 191 and
    // does not.
    if (!desk)
      ((record.words[0] & 0xFF) >= 192 ? print::PrintPocketPlannerPagesAlt : print::PrintPocketPlannerPages)(nullptr, nullptr, &record);
    else
      (fontKind == 13015 ? print::PrintDeskPlannerPages : print::PrintDeskPlannerPagesAlt)(nullptr, nullptr, &record);
    print::PlannerPrintDevice(&record, fontKind, 1);
    SetCursor(old);
    printed = 1;
  }
  if (desk) print::SaveRestorePrinter(1);
  // Settings are kept only after a print started from OK, written together.
  if (printed) {
    sys::SettingsBatch batch;
    SaveDisplaySettings(CalendarPath(), kind);
    batch.Commit();
  }
  return printed;
}
