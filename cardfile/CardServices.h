// What the card file layer needs of the application frame: message boxes, questions, the
// status bar's progress, the change notice to the data exchange and the current time. The
// frame plugs its own functions in; until it does, messages are only recorded (so callers and
// tests can see what would have been shown) and questions get the answer set here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cardfile/CardRecords.h"

namespace card {

inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYesToAll = 9;

// The card-change notice the frame's main window receives (message 5914, wParam the item type,
// lParam the notice, valid while the message is being sent).
inline constexpr unsigned kCardChangedMessage = 5914;
inline constexpr unsigned kCardChangeItemType = 14;
struct CardChangeNotice {
  int card = 0;
  int count = 0;
  CardIndexEntry entry{};
  int what = 0;  // 1 field names, 8 stored, 16 added, 32 removed
};

struct CardServices {
  // Message box of a resource text; returns the button pressed.
  std::function<int(unsigned textId, const std::string& insert)> showMessage;
  // Yes / No / Yes to All question of a resource text.
  std::function<int(unsigned textId, const std::string& insert)> askQuestion;
  // Yes / No question of a resource text, question icon, No the default button.
  std::function<int(unsigned textId, const std::string& insert)> askYesNo;
  // Status-bar progress: a text id (0 = none) and a percentage.
  std::function<void(unsigned textId, int percent)> progress;
  // Card-change notice for the data exchange's advise loop (what: 0 a card, 1 the field names).
  std::function<void(int card, int count, const CardIndexEntry& entry, int what)> notifyCardChanged;
  // The current TimeValue.
  std::function<std::int32_t()> now;
  // The help page of a context (the card dialogs' Help buttons).
  std::function<void(unsigned context)> showHelp;
};

CardServices& Services();
// Puts every hook back to its default.
void ResetServices();

int ShowMessageFromTable(unsigned textId, const std::string& insert = {});
int ShowMessageDialog(unsigned textId, const std::string& insert);
// Yes (kAnswerYes) or No (kAnswerNo); No when nobody can be asked.
int AskYesNo(unsigned textId, const std::string& insert);
void ReportProgress(unsigned textId, int percent);
void NotifyCardChanged(int card, int count, const CardIndexEntry& entry, int what);
std::int32_t CurrentTimeValue();
// Shows the help of a context through the frame; the last context asked is kept for tests.
void ShowCardHelp(unsigned context);
unsigned LastHelpContext();
// The card dialogs' Help button.
inline constexpr int kHelpButton = 3333;

// The last message shown through ShowMessageFromTable (0 after ClearLastMessage).
unsigned LastMessage();
void ClearLastMessage();

}  // namespace card
