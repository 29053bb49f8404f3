// The world clock's boxes: the city chooser with its search field, the clock's display name, and
// its messages (texts of the resource library).
#pragma once

#include <string>

#include "platform/maker/CityRecord.h"
#include "platform/maker/ClockFile.h"
#include "platform/win/Windows.h"

namespace zn {

// The city picked in the chooser captioned with string `captionId`; null when cancelled.
const CityRecord* ChooseCity(HWND owner, UINT captionId);
// Edits the clock's display name and whether it is shown; false when cancelled.
bool EditClockName(HWND owner, Clock& clock);
std::string LoadClockText(UINT id);
// A message of string `textId` ("%s" replaced by `insert`) captioned "World Clock".
int ClockMessage(HWND owner, UINT textId, UINT style, const char* insert = nullptr);
// A text captioned with string `captionId`.
int ClockTextBox(HWND owner, const std::string& text, UINT captionId);
// The "City, Region" texts of the chooser for a search text: every city whose name or region
// holds the text, case blind, sorted; `indexes` receives their places in the database.
std::vector<std::string> MatchingCities(const std::string& search, std::vector<int>* indexes);

}  // namespace zn
