// Small helpers the panes' entry dialogs share: the resource library, control texts and
// states.
#pragma once

#include <string>

#include "platform/win/Dialogs.h"
#include "platform/win/Windows.h"

namespace panes_ui {

HINSTANCE DialogResources();
std::string ResourceText(UINT id);
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
bool Checked(HWND dialog, int id);
void Check(HWND dialog, int id, bool on);
void Enable(HWND dialog, int id, bool on);
bool Enabled(HWND dialog, int id);
// True when the text holds a character other than a blank.
bool HasNonBlank(const std::string& text);
// The item data of a combo or list box's selection; `none` when nothing is selected.
LRESULT SelectedData(HWND dialog, int id, bool listBox, LRESULT none = -1);
std::string SelectedText(HWND dialog, int id, bool listBox);
// Runs a dialog of the panes modally over `owner`.
INT_PTR RunPaneDialog(UINT templateId, HWND owner, DLGPROC proc, LPARAM param);
// The list box's message or the drop-down's.
inline UINT BoxMessage(bool listBox, UINT listMessage, UINT comboMessage) { return listBox ? listMessage : comboMessage; }

}  // namespace panes_ui
