// Cardfile templates: the choice of a template for a cardfile without fields (dialog 1046), the
// set-up of the templates (command 413, dialog 1050) and of one template's fields (dialog 1049).
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace card {

// -1 cancelled; 0 no template chosen; 1 with `names` the template's field names, each ended
// by CR LF.
int RunSelectStyleDialog(HWND owner, std::string& names);
INT_PTR CALLBACK SelectStyleDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Command 413. 1 when the templates file was written.
int TemplateSetupCommand(HWND owner);
INT_PTR CALLBACK CardfileTemplateSetupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK FieldNameSetupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Test hook: called once dialog 1046, 1049 or 1050 shows (nested dialogs too).
void SetTemplateDialogShownForTest(std::function<void(HWND dialog, int id)> shown);

}  // namespace card
