/*
 * Changes the format of an editor's selection by reading the present format, altering it and
 * writing it back under a mask that names only the changed fields, so the rest of the formatting
 * stays.
 */
#include "notes/ui/NotePageFormatting.h"

#include "platform/win/RichEdit.h"

#include <algorithm>
#include <cstdlib>

namespace notes {

namespace {

CHARFORMATA ReadSelection(HWND editor, DWORD mask) {
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = mask;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return cf;
}

PARAFORMAT ReadParagraph(HWND editor, DWORD mask) {
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = mask;
  SendMessageA(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  return pf;
}

}  // namespace

int SetSelectionSize(HWND editor, int points) {
  points = std::clamp(points, kMinPoints, kMaxPoints);
  CHARFORMATA cf = ReadSelection(editor, CFM_SIZE);
  // Reading replaces the mask and can clear the size bit when the selection mixes sizes, so it is
  // set again. Heights are in twips, 20 to a point: 12 points become 240.
  cf.dwMask = CFM_SIZE;
  cf.yHeight = points * 20;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return std::abs(ReadSelection(editor, CFM_SIZE).yHeight) / 20;
}

void ToggleCharEffect(HWND editor, DWORD effect) {
  CHARFORMATA cf = ReadSelection(editor, effect);
  // One bit serves as both mask and effect, since constants such as CFM_BOLD and CFE_BOLD have
  // equal values.
  cf.dwMask = effect;
  cf.dwEffects ^= effect;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

LRESULT ToggleBullets(HWND editor) {
  PARAFORMAT pf = ReadParagraph(editor, PFM_NUMBERING | PFM_OFFSET);
  pf.dwMask = PFM_NUMBERING | PFM_OFFSET;
  if (pf.wNumbering == PFN_BULLET) {
    pf.wNumbering = 0;
    // An offset of 500 becomes 150, and one of 200 stops at 0 instead of going negative.
    pf.dxOffset = std::max<LONG>(0, pf.dxOffset - kBulletOffsetTwips);
  } else {
    pf.wNumbering = PFN_BULLET;
    pf.dxOffset = kBulletOffsetTwips;
  }
  return SendMessageA(editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

bool IsBulletOn(HWND editor) { return ReadParagraph(editor, PFM_NUMBERING).wNumbering == PFN_BULLET; }

}  // namespace notes
