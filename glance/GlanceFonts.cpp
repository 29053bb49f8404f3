/*
 * Builds, saves and edits the set of eleven font handles the glance window draws with. Nine file
 * records, or the defaults when the file cannot be read, become logical fonts at the screen's
 * resolution; two further handles are struck-out copies made from the entry fonts and are not
 * stored. Saving goes the other way, from handles back to point sizes. The set owns its handles,
 * so whatever replaces one deletes the old one first. Choosing fonts changes only the set; storing
 * them takes a separate call to SaveGlanceFonts.
 */
#include "glance/GlanceFonts.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "calendar/rules/CalendarText.h"
#include "glance/BookFont.h"
#include "glance/rules/GlanceFontsFile.h"
#include "glance/rules/GlanceIds.h"
#include "platform/maker/TimeSettings.h"

namespace glance {

namespace {

// Which font each file record is, in file order.
constexpr std::array<int, kGlanceFontRecords> kRecordFont = {0, 1, 2, 3, 5, 6, 7, 8, 9};

std::string FontsFilePath() {
  std::string folder = zn::DataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + cal::CalendarText(kStrGlanceFontsFile, 64);
}

// Falls back to 96 when there is no screen device or it reports nothing usable, so that RecordOf
// can divide by the result.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

LOGFONTA Logical(const FontSlotRecord& r, int dpi) {
  LOGFONTA lf{};
  // Points to pixels, rounded; the minus sign asks for character height rather than cell height.
  // At 96 dpi 8 points give (768 + 36) / 72 = 11, and RecordOf turns 11 back into (792 + 48) / 96
  // = 8, so a size survives saving and loading.
  lf.lfHeight = -((r.points * dpi + 36) / 72);
  lf.lfWeight = r.weight;
  lf.lfItalic = r.italic;
  lf.lfUnderline = r.underline;
  lf.lfStrikeOut = r.strikeOut;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // The structure starts zeroed and the last byte is left alone, so a long face name is cut but
  // still terminated.
  std::strncpy(lf.lfFaceName, r.face.c_str(), sizeof lf.lfFaceName - 1);
  return lf;
}

FontSlotRecord RecordOf(HFONT font, int dpi) {
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  FontSlotRecord r;
  r.face = lf.lfFaceName;
  r.points = static_cast<std::int16_t>((std::abs(lf.lfHeight) * 72 + dpi / 2) / dpi);
  r.weight = static_cast<std::int16_t>(lf.lfWeight);
  r.italic = lf.lfItalic;
  r.underline = lf.lfUnderline;
  r.strikeOut = lf.lfStrikeOut;
  return r;
}

void MakeFromRecords(GlanceFontSet& set, const GlanceFontRecords& records, int dpi) {
  for (int i = 0; i < kGlanceFontRecords; ++i) {
    const LOGFONTA lf = Logical(records[i], dpi);
    set.fonts[kRecordFont[i]] = CreateFontIndirectA(&lf);
  }
  // Records 2 and 7 are fonts 2 and 8, the week's and the month's entry fonts; their twins go to 4
  // and 10, the two places kRecordFont leaves out.
  LOGFONTA struck = Logical(records[2], dpi);
  struck.lfStrikeOut = 1;
  set.fonts[4] = CreateFontIndirectA(&struck);
  struck = Logical(records[7], dpi);
  struck.lfStrikeOut = 1;
  set.fonts[10] = CreateFontIndirectA(&struck);
}

// The pages' own face for every part: the entries in the titles' and headings' face read as one page.
GlanceFontRecords Defaults() {
  const std::string face = cal::CalendarText(13810, 31);
  auto rec = [](const std::string& face, int points, bool bold, bool italic) {
    FontSlotRecord r;
    r.face = face;
    r.points = static_cast<std::int16_t>(points);
    r.weight = bold ? 700 : 400;
    r.italic = italic;
    return r;
  };
  // In record order, not font order: the fifth record here becomes font 5, because font 4 is a
  // twin.
  return {rec(face, 12, true, false), rec(face, 8, false, false), rec(face, 8, false, false),
          rec(face, 8, false, true),  rec(face, 8, true, false),  rec(face, 8, false, false),
          rec(face, 8, true, false),  rec(face, 8, false, false), rec(face, 8, false, true)};
}

}  // namespace

bool MakeGlanceFonts(GlanceFontSet& set) {
  // Frees what the set already holds, so it can be called again to reload. The set must therefore
  // start out with null or valid handles.
  DestroyGlanceFonts(set);
  const int dpi = ScreenDpi();
  GlanceFontRecords records;
  if (!ReadGlanceFontsFile(FontsFilePath(), records)) records = Defaults();
  MakeFromRecords(set, records, dpi);
  for (HFONT f : set.fonts)
    if (!f) return false;
  return true;
}

void DestroyGlanceFonts(GlanceFontSet& set) {
  for (HFONT& f : set.fonts) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
}

bool SaveGlanceFonts(const GlanceFontSet& set) {
  const int dpi = ScreenDpi();
  GlanceFontRecords records;
  for (int i = 0; i < kGlanceFontRecords; ++i) {
    // A missing font stops the save before the file is touched.
    if (!set.fonts[kRecordFont[i]]) return false;
    records[i] = RecordOf(set.fonts[kRecordFont[i]], dpi);
    // Strike-out belongs to the twins alone and is stored as off.
    records[i].strikeOut = 0;
  }
  return WriteGlanceFontsFile(FontsFilePath(), records);
}

int ChooseGlanceFonts(HWND owner, GlanceFontSet& set, bool week) {
  const std::array<int, 4> weekFonts = {0, 1, 2, 3};
  const std::array<int, 5> monthFonts = {5, 6, 7, 8, 9};
  const std::array<UINT, 4> weekNames = {14503, 14507, 14510, 14511};
  const std::array<UINT, 5> monthNames = {14513, 14517, 14518, 14521, 14522};
  std::vector<BookFontEntry> entries;
  for (std::size_t i = 0; i < (week ? weekFonts.size() : monthFonts.size()); ++i) {
    BookFontEntry e;
    e.name = cal::CalendarText(week ? weekNames[i] : monthNames[i], 31);
    GetObjectA(set.fonts[week ? weekFonts[i] : monthFonts[i]], sizeof e.font, &e.font);
    entries.push_back(e);
  }
  const int result = ChooseBookFont(owner, 6, 72, entries);
  if (!result) return 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!(entries[i].flags & 0x40)) continue;
    const int index = week ? weekFonts[i] : monthFonts[i];
    // Handles copied out of the set earlier are dead from here on; users must read them from the
    // set again.
    DeleteObject(set.fonts[index]);
    set.fonts[index] = CreateFontIndirectA(&entries[i].font);
    // The entries' font also makes the struck-out twin of done entries.
    if ((week && i == 2) || (!week && i == 3)) {
      // Position 2 of the week list is font 2 and position 3 of the month list is font 8, the
      // sources of twins 4 and 10. Without this, done entries would keep the old face and size.
      LOGFONTA struck = entries[i].font;
      struck.lfStrikeOut = 1;
      const int twin = week ? 4 : 10;
      DeleteObject(set.fonts[twin]);
      set.fonts[twin] = CreateFontIndirectA(&struck);
    }
  }
  return result;
}

}  // namespace glance
