/*
 * Lets the user restyle an editor's selection through the common font dialog. The selection's
 * character format is translated into a LOGFONT to preset the dialog, and the answer is translated
 * back into a format message for the same selection. A replaceable runner stands between the two
 * steps, and while none is set ChooseFontA runs.
 */
#include "notes/ui/NoteFontBox.h"

#include "notes/ui/JotterPage.h"
#include "notes/ui/NotesPrintServices.h"
#include "platform/win/RichEdit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace notes {

namespace {

FontBoxRunner& Runner() {
  static FontBoxRunner runner;
  return runner;
}

}  // namespace

void SetFontBoxRunner(FontBoxRunner runner) { Runner() = std::move(runner); }

int ChooseSelectionFont(HWND owner, HWND editor) {
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));

  // The dialog shows sizes in the screen's points: twips to the main window's pixels.
  HDC screen = GetDC(owner);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(owner, screen);
  LOGFONTA lf{};
  // Negative because a LOGFONT height below zero means character height rather than cell height.
  // 12 points is 240 twips, so at 96 dpi 240 * 96 / -1440 gives -16.
  lf.lfHeight = static_cast<LONG>(std::lround(static_cast<double>(cf.yHeight) * (dpi > 0 ? dpi : 96) / -1440.0));
  lf.lfWeight = (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (cf.dwEffects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (cf.dwEffects & CFE_UNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = (cf.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = cf.bPitchAndFamily;
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", cf.szFaceName);

  CHOOSEFONTA box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = owner;
  box.hDC = GetPrinterInfoDC();
  box.lpLogFont = &lf;
  box.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | (box.hDC ? CF_PRINTERFONTS : CF_SCREENFONTS);
  box.rgbColors = cf.crTextColor;
  box.nFontType = PRINTER_FONTTYPE;
  const BOOL chosen = Runner() ? Runner()(box) : ChooseFontA(&box);
  if (!chosen) return 1;

  CHARFORMATA out{};
  out.cbSize = sizeof out;
  // CFM_OFFSET is in the mask while yOffset stays zero, so superscript or subscript text returns
  // to the baseline. An effect named here but absent from dwEffects is switched off.
  out.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
               CFM_STRIKEOUT;
  out.dwEffects = 0;
  if (lf.lfWeight == FW_BOLD) out.dwEffects |= CFE_BOLD;
  if (lf.lfItalic) out.dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline) out.dwEffects |= CFE_UNDERLINE;
  if (lf.lfStrikeOut) out.dwEffects |= CFE_STRIKEOUT;
  // A 12 point choice arrives as 120 and becomes 240.
  out.yHeight = box.iPointSize * 2;  // tenths of a point to twips
  out.crTextColor = box.rgbColors;
  out.bCharSet = lf.lfCharSet;
  out.bPitchAndFamily = lf.lfPitchAndFamily;
  std::snprintf(out.szFaceName, LF_FACESIZE, "%s", lf.lfFaceName);
  const LRESULT written = SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&out));
  RepaintLineNumbers();
  return static_cast<int>(written);
}

}  // namespace notes
