// The first-run wizard: the owner's name and company, the local city (checked against the
// computer's time zone), then the mark that set-up was completed. Shown at start until its
// Finish was pressed once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace frame {

// 1 at once when set-up was completed; -1 when the wizard could not be made; else 1 when it was
// finished and 0 when not.
int RunSetupWizard(HWND owner);
// Tests answer the wizard here in place of the modal sheet; null: the real wizard again.
using SetupWizardRunner = std::function<int(HWND owner)>;
void SetSetupWizardRunner(SetupWizardRunner runner);

// Where the owner's details text is kept: the wizard writes it, the envelope's return address reads it.
inline constexpr UINT kOwnerDetailsSection = 4402, kOwnerDetailsKey = 4446;
// The owner's details text: each detail that is not empty followed by the separator, in the
// order given (name, third detail, company).
std::string OwnerDetailsText(const std::vector<std::string>& details, const std::string& separator);

// Whether the city's zone has the computer's zone's standard offset and summer-time amounts.
bool CityZoneMatchesSystem(const std::string& city, const std::string& region);

// One desktop date-and-time settings program: absolute path and arguments.
struct DateTimeProgram {
    std::string path;
    std::vector<std::string> arguments;
};
// The table's lines ("path TAB argument TAB ..."); lines whose path is not absolute are left out.
std::vector<DateTimeProgram> ParseDateTimePrograms(const std::string& table);
// Starts the first program of the table (string 50103) that is present, without waiting; when
// none is, says where to set the time zone. 1 when one was started.
int StartDateTimeSettings();
// Tests give their own table; empty: the resource library's again.
void SetDateTimeProgramsForTest(std::string table);

// The wizard's own procedures (pages 1070-1072 and the time-zone question 966).
INT_PTR CALLBACK SetupOwnerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SetupCityPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SetupFinishPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TimeZoneQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace frame
