// What the vCard import needs of the card book beyond the card file's storage: the field-matching
// dialog, repainting the book after cards were added, and showing a message.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace exch {

struct MatchFieldRequest {
  std::string sourceNames;  // one a line
  std::string targetNames;  // one a line
  std::vector<int> map;     // for each target the source index or -1; changed by the dialog
  int sourceCount = 0;
  int targetCount = 0;
  std::string title;
  std::string fileName;
};

struct CardBookServices {
  // The field-matching dialog; true on OK.
  std::function<bool(MatchFieldRequest& request)> runMatchFieldDialog;
  std::function<void()> refreshCardBook;
  // A message box with the text (error icon): refusals.
  std::function<void(const std::string& text)> showMessage;
  // A message box with the text (information icon): what an import brought when all went well.
  std::function<void(const std::string& text)> showNotice;
  // A message box with an import's report: an error when entries were skipped, information when
  // all came in and only some were changed to fit. Until a window installs it, the report goes
  // to showMessage.
  std::function<void(const std::string& text, bool skipped)> showReport;
};

CardBookServices& CardBook();
void ResetCardBook();

}  // namespace exch
