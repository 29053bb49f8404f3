// The print font box's hook: the element list, applying a choice to the selected element and
// showing an element's font in the common dialog's boxes.
#include "print/PrintFonts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PrintJob.h"

namespace print {
namespace {

constexpr int kElementList = 1120;
constexpr int kFaceBox = 1136, kStyleBox = 1137, kSizeBox = 1138;
constexpr int kApply = 1026, kHelp = 1038;
// FontHook posts this message to its own dialog, so the warning box opens only after the command
// that found the bad field has returned.
constexpr UINT kBadFieldMessage = 1429;

// Kept between hook calls, since later messages carry only the dialog handle. `fonts` is the
// caller's array, borrowed and not freed here. `applied` brings the result of a nested Apply back
// to the OK handler.
struct FontHookState {
  LOGFONTA* fonts = nullptr;
  int applied = 0;
};

FontHookState& State() {
  static FontHookState state;
  return state;
}

std::string Separator() {
  char buf[200] = {};
  LoadStringA(PrintResources(), RID_STRING(9959), buf, sizeof buf);
  return buf;
}

// An index the list does not have gives an empty string. The length the list box reports may
// exceed the real text, so the string is cut at its terminator afterwards.
std::string ListText(HWND dialog, int index) {
  LRESULT len = SendDlgItemMessageA(dialog, kElementList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len < 0) return std::string();
  std::string text(static_cast<size_t>(len) + 1, '\0');
  SendDlgItemMessageA(dialog, kElementList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The style combo's entry for a font: regular, italic, bold, bold italic.
std::string StyleName(HWND dialog, const LOGFONTA& lf) {
  // Bold counts 2 and italic 1, so weight 700 with italic gives entry 3. A weight above FW_NORMAL
  // (400) already counts as bold.
  int style = (lf.lfWeight > FW_NORMAL ? 2 : 0) + (lf.lfItalic ? 1 : 0);
  char buf[64] = {};
  if (SendDlgItemMessageA(dialog, kStyleBox, CB_GETLBTEXT, static_cast<WPARAM>(style), reinterpret_cast<LPARAM>(buf)) < 0) return "";
  return buf;
}

}  // namespace

// An empty separator is tested first, because find would match it at 0 and cut the name to
// nothing. Without a match the whole entry is the name.
std::string ElementNameOf(const std::string& entry, const std::string& separator) {
  size_t at = separator.empty() ? std::string::npos : entry.find(separator);
  return at == std::string::npos ? entry : entry.substr(0, at);
}

// Adds nothing when no entry is selected, as with typed text that was not picked from the list.
void AppendComboSelection(HWND dialog, int comboId, std::string& text) {
  LRESULT i = SendDlgItemMessageA(dialog, comboId, CB_GETCURSEL, 0, 0);
  if (i < 0) return;
  LRESULT len = SendDlgItemMessageA(dialog, comboId, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
  std::string item(static_cast<size_t>(std::max<LRESULT>(len, 0)) + 1, '\0');
  SendDlgItemMessageA(dialog, comboId, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
  text += item.c_str();
}

// Checks the fields before touching the list or the array: 0 means nothing was changed, 1 that
// both were brought up to date. The list index is also the index into `fonts`, so the two must
// stay in the same order.
int ApplyFontChoice(HWND dialog, LOGFONTA* fonts) {
  LRESULT index = SendDlgItemMessageA(dialog, kElementList, LB_GETCURSEL, 0, 0);
  if (index < 0) return 0;
  for (int id : {kFaceBox, kStyleBox}) {
    if (SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0) < 0) return 0;
  }
  const std::string separator = Separator();
  std::string text = separator;
  AppendComboSelection(dialog, kFaceBox, text);
  text += ",";
  AppendComboSelection(dialog, kStyleBox, text);
  text += ",";
  BOOL ok = FALSE;
  UINT size = GetDlgItemInt(dialog, kSizeBox, &ok, FALSE);
  // Only whole sizes from 4 to 127 points are taken; `ok` is false when the box holds no number.
  if (!ok || size < 4 || size > 127) return 0;
  text += std::to_string(size) + ",";
  // The element keeps its whole name, whatever its length.
  std::string entry = ElementNameOf(ListText(dialog, static_cast<int>(index)), separator) + text;
  // A list box cannot change an entry's text in place. Deleting and inserting at the same index
  // keeps the entry in line with its LOGFONT, and the selection lost with the deletion is set
  // again.
  SendDlgItemMessageA(dialog, kElementList, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendDlgItemMessageA(dialog, kElementList, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry.c_str()));
  SendDlgItemMessageA(dialog, kElementList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // The common dialog itself fills the element's LOGFONT from what its boxes show now.
  if (fonts) SendMessageA(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&fonts[index]));
  return 1;
}

// Splits an entry at its commas: "Title: Arial,Bold,12," gives Arial, Bold and 12 for the three
// boxes in turn. An entry without a colon leaves the boxes alone.
void ShowElementFont(HWND dialog) {
  LRESULT index = SendDlgItemMessageA(dialog, kElementList, LB_GETCURSEL, 0, 0);
  if (index < 0) return;
  std::string entry = ListText(dialog, static_cast<int>(index));
  size_t colon = entry.find(':');
  if (colon == std::string::npos) return;
  SendMessageA(dialog, WM_SETREDRAW, FALSE, 0);
  size_t at = colon + 1;
  while (at < entry.size() && entry[at] == ' ') ++at;
  // The face goes first, because its change makes the dialog refill the style and size lists that
  // the next rounds search.
  for (int id : {kFaceBox, kStyleBox, kSizeBox}) {
    size_t comma = entry.find(',', at);
    std::string part = entry.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? entry.size() : comma + 1;
    LRESULT found = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(part.c_str()));
    if (found >= 0) SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    else SetDlgItemTextA(dialog, id, part.c_str());  // a face the printer lacks shows as typed
    // CB_SETCURSEL sends no notification, so the dialog is told of the change by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  SendMessageA(dialog, WM_SETREDRAW, TRUE, 0);
  // Turning redraw on again paints nothing by itself, so the controls changed meanwhile are
  // invalidated.
  for (int id : {kFaceBox, kStyleBox, kSizeBox, 1093, 1092}) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

// Returning nonzero keeps a message from the common dialog; 0 lets it do its own work.
UINT_PTR CALLBACK FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FontHookState& st = State();
  switch (message) {
    case WM_INITDIALOG: {
      auto* cf = reinterpret_cast<CHOOSEFONTA*>(lParam);
      st.fonts = reinterpret_cast<LOGFONTA*>(cf->lCustData);
      const std::string separator = Separator();
      HDC screen = GetDC(nullptr);
      int dpi = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
      // `id` and `i` move together, so the array needs nSizeMax - nSizeMin + 1 records.
      for (int id = cf->nSizeMin, i = 0; id <= cf->nSizeMax; ++id, ++i) {
        char name[200] = {};
        if (LoadStringA(PrintResources(), static_cast<UINT>(id), name, sizeof name) <= 0) return 0;
        const LOGFONTA& lf = st.fonts[i];
        // Adding half of dpi rounds to the nearest point: at 96 dpi a height of -13 gives (48 +
        // 936) / 96 = 10.
        int points = (dpi / 2 + std::abs(static_cast<int>(lf.lfHeight)) * 72) / dpi;
        std::string entry = std::string(name) + separator + lf.lfFaceName + "," + StyleName(dialog, lf) + "," +
                            std::to_string(points) + ",";
        SendDlgItemMessageA(dialog, kElementList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
      }
      SendDlgItemMessageA(dialog, kElementList, LB_SETCURSEL, 0, 0);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kApply:
          st.applied = ApplyFontChoice(dialog, st.fonts);
          if (!st.applied) PostMessageA(dialog, kBadFieldMessage, kApply, 0);
          return 1;
        case IDOK:
          // OK applies the boxes first. The nested command overwrites `applied`; if it failed,
          // returning 1 holds the OK back and the dialog stays open.
          st.applied = 1;
          SendMessageA(dialog, WM_COMMAND, kApply, 0);
          return st.applied ? 0 : 1;
        case kHelp:
          frame::ShowHelpContext(132);
          return 1;
        case kElementList:
          if (HIWORD(wParam) == LBN_SELCHANGE) ShowElementFont(dialog);
          return 1;
        default: return 0;
      }
    case kBadFieldMessage:
      if (wParam == kApply) frame::CalMessageBox(RID_STRING(13622), "", MB_ICONWARNING);
      return 1;
    default: return 0;
  }
}

}  // namespace print
