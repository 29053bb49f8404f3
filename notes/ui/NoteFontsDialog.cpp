/*
 * Runs the dialog that picks a default face and size for the subject editor and for the body
 * editor. Opening it fills the face boxes first and then the size boxes, since the sizes offered
 * depend on the face selected. Choosing another face rebuilds that editor's sizes. OK passes each
 * editor's choice to the settings, the shared view and, where the editor exists, its default
 * character format.
 */
#include "notes/ui/NoteFontsDialog.h"

#include "notes/NoteTemplates.h"

#include "notes/NotesStrings.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NotesToolbar.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/RichEdit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace notes {

namespace {

constexpr int kSubjectFace = 475, kSubjectSize = 476, kBodyFace = 477, kBodySize = 478;

// Loaded at the first call and held from then on; later calls reuse the same handle.
HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

// Without an editor the result has an empty face and a zero height, so the dialog procedure checks
// for the editor before using either and otherwise takes the view's stored values.
CHARFORMATA DefaultFormat(HWND editor) {
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE;
  if (editor) SendMessageA(editor, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  return cf;
}

// No selection gives an empty string, which ApplyFont takes as leaving that editor alone.
std::string ComboSelection(HWND dialog, int id) {
  const LRESULT sel = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (sel < 0) return {};
  char text[64] = {};
  SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  return text;
}

// Lists the sizes of the face now selected in `faceId`, so that box must be filled and selected
// beforehand. At most 90 sizes are added. When `shown` is not among them, it is written as the
// box's text instead of being selected.
void FillSizes(HWND dialog, int faceId, int sizeId, int shown) {
  SendDlgItemMessageA(dialog, sizeId, CB_RESETCONTENT, 0, 0);
  const std::vector<int> sizes = EnumFaceSizes(ComboSelection(dialog, faceId));
  int selected = -1;
  for (std::size_t i = 0; i < sizes.size() && i < 90; ++i) {
    const std::string text = std::to_string(sizes[i]);
    SendDlgItemMessageA(dialog, sizeId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (sizes[i] == shown) selected = static_cast<int>(i);
  }
  if (selected >= 0) SendDlgItemMessageA(dialog, sizeId, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  else if (shown > 0) SetDlgItemTextA(dialog, sizeId, std::to_string(shown).c_str());
}

void FillFaces(HWND dialog, int faceId, const std::string& current) {
  const auto& faces = FontFaces();
  for (const FontFace& f : faces) SendDlgItemMessageA(dialog, faceId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
  // The position is asked of the box rather than taken from the font list, because a sorted box
  // may order the names differently. Starting at -1 searches from the top. If neither `current`
  // nor the fallback name is found, nothing is selected.
  LRESULT at = SendDlgItemMessageA(dialog, faceId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(current.c_str()));
  if (at < 0) {
    const std::string fallback = NotesString(RID_STRING(1030));
    at = SendDlgItemMessageA(dialog, faceId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(fallback.c_str()));
  }
  if (at >= 0) SendDlgItemMessageA(dialog, faceId, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// OK for one editor: its face and size kept and given to the editor's default format.
bool ApplyFont(HWND dialog, bool subject) {
  NotesView& v = TheNotes();
  const std::string face = ComboSelection(dialog, subject ? kSubjectFace : kBodyFace);
  if (face.empty()) return false;
  char text[16] = {};
  GetDlgItemTextA(dialog, subject ? kSubjectSize : kBodySize, text, sizeof text);
  const int size = NoteFontSizeOf(text);
  WriteNoteFontSettings(subject, face, size);
  (subject ? v.subjectFace : v.bodyFace) = face;
  (subject ? v.subjectSize : v.bodySize) = size;
  if (HWND editor = subject ? v.page.subject : v.page.body) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    // Character heights are in twips, 20 to a point: size 12 gives 240.
    cf.yHeight = size * 20;
    std::snprintf(cf.szFaceName, LF_FACESIZE, "%s", face.c_str());
    SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  }
  return true;
}

}  // namespace

// Reads a leading number and drops its fraction, so "11.5" gives 11 and "12 pt" gives 12 before
// clamping. Null, text without a number, and values below 6 or above 72 yield what
// ClampNoteFontSize makes of 0. The range is tested before the cast, so a huge number such as
// "1e9" never reaches the conversion to int.
int NoteFontSizeOf(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text ? text : "", &end);
  if (!text || end == text || value < 6 || value > 72) return ClampNoteFontSize(0);
  return ClampNoteFontSize(static_cast<int>(value));
}

INT_PTR CALLBACK NoteFontsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_INITDIALOG: {
      EnsureFontLists();
      // With no subject editor to ask, the view's fields are what the boxes will show, so they are
      // read from the settings first.
      if (!v.page.subject) ReadNoteFontSettings(v.subjectFace, v.subjectSize, v.bodyFace, v.bodySize);
      const CHARFORMATA subject = DefaultFormat(v.page.subject), body = DefaultFormat(v.page.body);
      FillFaces(dialog, kSubjectFace, v.page.subject ? subject.szFaceName : v.subjectFace);
      FillFaces(dialog, kBodyFace, v.page.body ? body.szFaceName : v.bodyFace);
      FillSizes(dialog, kSubjectFace, kSubjectSize, v.page.subject ? subject.yHeight / 20 : v.subjectSize);
      FillSizes(dialog, kBodyFace, kBodySize, v.page.body ? body.yHeight / 20 : v.bodySize);
      RECT r{};
      GetWindowRect(dialog, &r);
      // Centred on the primary screen: a dialog 400 pixels wide on a 1920 pixel screen starts at
      // 760.
      SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kSubjectFace:
        case kBodyFace:
          if (HIWORD(wp) == CBN_SELCHANGE) {
            const bool subject = LOWORD(wp) == kSubjectFace;
            // The size offered again is the one in the view, not one just picked or typed in the
            // box; the view changes only on OK.
            FillSizes(dialog, LOWORD(wp), subject ? kSubjectSize : kBodySize, subject ? v.subjectSize : v.bodySize);
          }
          return 1;
        case IDOK: {
          // Both calls are made before their results are combined. Joined directly with ||, a
          // successful subject would keep the body from being applied.
          const bool subject = ApplyFont(dialog, true);
          const bool body = ApplyFont(dialog, false);
          EndDialog(dialog, subject || body ? 1 : 0);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333:
          if (v.ask.showHelp) v.ask.showHelp(713);
          return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

int ShowNoteFontsDialog(HWND owner) {
  DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4931)), owner, NoteFontsDlgProc, 0);
  return 1;
}

}  // namespace notes
