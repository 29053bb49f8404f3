/*
 * Wraps the dialog calls that the entry dialogs have in common. Control texts are measured first
 * and then read into a buffer of that size, and a missing control or selection gives an empty
 * string or the caller's default. List boxes and drop-downs share the same functions, with
 * BoxMessage choosing the message for the kind at hand.
 */
#include "panes/ui/DialogHelpers.h"

#include <vector>

#include "frame/MessageBoxes.h"
#include "frame/shared/TextEdit.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Controls.h"

namespace panes_ui {

// The library is loaded on the first call and the handle is kept for the life of the process.
HINSTANCE DialogResources() {
  static HINSTANCE resources = LoadLibraryA("uitext.dll");
  return resources;
}

std::string ResourceText(UINT id) {
  // Longer resource texts are cut to 1023 characters; an id that is not found gives an empty
  // string.
  char text[1024] = {};
  LoadStringA(DialogResources(), id, text, sizeof text);
  return text;
}

std::string ItemText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const int length = control ? GetWindowTextLengthA(control) : 0;
  std::vector<char> buffer(static_cast<std::size_t>(length) + 2, '\0');
  // The limit counts the closing zero: for a text of 5 characters it is 6, within a buffer of 7.
  if (control) GetWindowTextA(control, buffer.data(), length + 1);
  return buffer.data();
}

void SetItemText(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}
bool Enabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control);
}

// Only the space character counts as blank, so a text of a single tab gives true.
bool HasNonBlank(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

LRESULT SelectedData(HWND dialog, int id, bool listBox, LRESULT none) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, BoxMessage(listBox, LB_GETCURSEL, CB_GETCURSEL), 0, 0);
  // Both kinds of box answer -1 when nothing is selected.
  if (at < 0) return none;
  return SendDlgItemMessageA(dialog, id, BoxMessage(listBox, LB_GETITEMDATA, CB_GETITEMDATA), static_cast<WPARAM>(at), 0);
}

std::string SelectedText(HWND dialog, int id, bool listBox) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, BoxMessage(listBox, LB_GETCURSEL, CB_GETCURSEL), 0, 0);
  if (at < 0) return {};
  const LRESULT length =
      SendDlgItemMessageA(dialog, id, BoxMessage(listBox, LB_GETTEXTLEN, CB_GETLBTEXTLEN), static_cast<WPARAM>(at), 0);
  if (length < 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 2, '\0');
  SendDlgItemMessageA(dialog, id, BoxMessage(listBox, LB_GETTEXT, CB_GETLBTEXT), static_cast<WPARAM>(at),
                      reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

INT_PTR RunPaneDialog(UINT templateId, HWND owner, DLGPROC proc, LPARAM param) {
  return frame::RunModalDialogParam(DialogResources(), MAKEINTRESOURCEA(templateId), owner, proc, param);
}

}  // namespace panes_ui
