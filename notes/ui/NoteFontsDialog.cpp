#include "notes/ui/NoteFontsDialog.h"

#include "notes/NoteTemplates.h"
#include "notes/NotesStrings.h"
#include "notes/ui/NoteEditorServices.h"
#include "notes/ui/NotesTools.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

#include <QFontDatabase>

#include <cstdlib>

namespace notes {

namespace {

HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

struct Pair {
  int face, size;
  unsigned faceKey, sizeKey;
  bool subject;
};
const Pair kPairs[] = {{475, 476, RID_STRING(2440), RID_STRING(2441), true}, {477, 478, RID_STRING(2442), RID_STRING(2443), false}};

std::string ComboText(HWND dialog, int id) {
  char text[128] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void FillSizes(HWND dialog, const Pair& p, int current) {
  SendDlgItemMessageA(dialog, p.size, CB_RESETCONTENT, 0, 0);
  const QString face = QString::fromUtf8(ComboText(dialog, p.face));
  QList<int> sizes = QFontDatabase::pointSizes(face);
  if (sizes.isEmpty()) sizes = QFontDatabase::standardSizes();
  int row = -1, n = 0;
  for (int s : sizes) {
    if (n == 90) break;
    SendDlgItemMessageA(dialog, p.size, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(s).c_str()));
    if (s == current) row = n;
    ++n;
  }
  if (row >= 0) SendDlgItemMessageA(dialog, p.size, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  else SetDlgItemTextA(dialog, p.size, std::to_string(current).c_str());
}

}  // namespace

INT_PTR CALLBACK NoteFontsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_INITDIALOG: {
      const QStringList families = QFontDatabase::families();
      for (const Pair& p : kPairs) {
        for (const QString& f : families)
          SendDlgItemMessageA(dialog, p.face, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.toUtf8().constData()));
        const std::string& face = p.subject ? v.subjectFace : v.bodyFace;
        LRESULT row = SendDlgItemMessageA(dialog, p.face, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face.c_str()));
        if (row == CB_ERR) {
          const std::string fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
          row = SendDlgItemMessageA(dialog, p.face, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(fallback.c_str()));
        }
        if (row != CB_ERR) SendDlgItemMessageA(dialog, p.face, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        FillSizes(dialog, p, p.subject ? v.subjectSize : v.bodySize);
      }
      CenterDialog(dialog);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 475: case 477:
          if (HIWORD(wp) == CBN_SELCHANGE)
            for (const Pair& p : kPairs)
              if (p.face == LOWORD(wp)) FillSizes(dialog, p, ClampNoteFontSize(std::atoi(ComboText(dialog, p.size).c_str())));
          return 1;
        case IDOK: {
          int changed = 0;
          for (const Pair& p : kPairs) {
            if (SendDlgItemMessageA(dialog, p.face, CB_GETCURSEL, 0, 0) == CB_ERR) continue;
            const std::string face = ComboText(dialog, p.face);
            const int size = ClampNoteFontSize(std::atoi(ComboText(dialog, p.size).c_str()));
            IntlWriteStringSetting(Texts(), RID_STRING(2285), p.faceKey, face.c_str());
            IntlWriteIntSetting(Texts(), RID_STRING(2285), p.sizeKey, size);
            (p.subject ? v.subjectFace : v.bodyFace) = face;
            (p.subject ? v.subjectSize : v.bodySize) = size;
            HWND editor = p.subject ? v.page.subject : v.page.body;
            if (editor) SetDefaultNoteCharFormat(editor, size, p.subject, face.c_str());
            changed = 1;
          }
          EndDialog(dialog, changed);
          return 1;
        }
        case IDCANCEL: EndDialog(dialog, 0); return 1;
        case 3333:
          if (v.ask.showHelp) v.ask.showHelp(713);
          return 1;
      }
      return 0;
    case WM_HELP:
      if (v.ask.showHelp) v.ask.showHelp(713);
      return 1;
    default:
      return 0;
  }
}

int ShowNoteFontsDialog(HWND owner) {
  if (TheNotesToolHooks().dialog) return static_cast<int>(TheNotesToolHooks().dialog(4931, 0));
  return static_cast<int>(DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(4931)), owner, NoteFontsDlgProc, 0));
}

}  // namespace notes
