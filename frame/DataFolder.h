// The data folder that holds every file of the program, found at start-up; the install folder
// beside the executable; and the outside programs started from the frame: the companion
// program, the import converters and links opened in the desktop's handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace frame {

// The Browse button of the data-folder dialog: the folder picker fills the edit box.
inline constexpr int kDataFolderBrowseButton = 12;

// 1 when the data folder is known (asking for it with the proposed default on first start).
int InitDataFolder();
// The data folder with its trailing separator.
std::string GetDataFolder();
// For tests and the next run: forget what was found.
void ForgetDataFolder();
// 1 when the folder exists; else message 1433 and 0 (an empty path: 0 without a message).
int IsUsableFolder(const std::string& path);
// The install folder with its trailing separator.
std::string GetInstallDir();

// Starts a program by absolute path with an argument vector, never through a shell.
// Returns the process id, or -1 when it could not be started. The program is collected once it
// has finished (ChildProcesses.h).
int StartProgram(const std::string& path, const std::vector<std::string>& arguments);
// Tests put a recorder here; empty: programs really start.
void SetProgramStarter(std::function<int(const std::string&, const std::vector<std::string>&)> starter);
// Command 702: the companion program from the install folder.
int LaunchCompanion();
// Commands 2528-2531: the import converters of the install folder.
inline constexpr UINT kFirstConverterCommand = 2528, kLastConverterCommand = 2531;
int RunImportConverter(UINT command);
// The calendar file an import goes into: an untitled calendar is saved first, when the user
// agrees; "" when there is none.
std::string CalendarToImportInto();
// True when the converter program is in the install folder.
bool ConverterInstalled();
// The calendar menus' Import pop-up: without the converter, one greyed "No converters installed".
void ListInstalledConverters(HMENU bar);

// Only http, https and mailto links; anything else is refused.
bool IsOpenableUrl(const std::string& url);
// Finds the first link in a text (http://, https://, mailto:, www.).
std::string FindUrlInText(const std::string& text);
// Command 732: opens the link in the focused text (or `text` when given) through the desktop's
// handler. 1 when one was handed over.
int OpenUrlInText(const char* text);

}  // namespace frame
