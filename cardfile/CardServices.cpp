/*
 * Forwards each request of the card file layer to a hook held in one shared set, and falls back to
 * a fixed answer or to doing nothing while that hook is empty.
 */
#include "cardfile/CardServices.h"

#include <ctime>

namespace card {
namespace {
CardServices g_services;
// Written by ShowMessageFromTable and AskYesNo, but not by ShowMessageDialog.
unsigned g_lastMessage = 0;
unsigned g_lastHelp = 0;
}  // namespace

CardServices& Services() { return g_services; }

// Empties the hooks only; the recorded message and help ids stay.
void ResetServices() { g_services = CardServices{}; }

int ShowMessageFromTable(unsigned textId, const std::string& insert) {
  g_lastMessage = textId;
  if (g_services.showMessage) return g_services.showMessage(textId, insert);
  return 1;  // OK
}

int ShowMessageDialog(unsigned textId, const std::string& insert) {
  if (g_services.askQuestion) return g_services.askQuestion(textId, insert);
  // Without the frame's dialog nobody can be asked; keeping the user's data is the safe answer.
  return kAnswerYes;
}

int AskYesNo(unsigned textId, const std::string& insert) {
  g_lastMessage = textId;
  if (!g_services.askYesNo) return kAnswerNo;
  // Closing the box with Cancel (2), or any other answer but 6, counts as No, so callers see just
  // two values.
  return g_services.askYesNo(textId, insert) == kAnswerYes ? kAnswerYes : kAnswerNo;
}

void ReportProgress(unsigned textId, int percent) {
  if (g_services.progress) g_services.progress(textId, percent);
}

void NotifyCardChanged(int card, int count, const CardIndexEntry& entry, int what) {
  if (g_services.notifyCardChanged) g_services.notifyCardChanged(card, count, entry, what);
}

std::int32_t CurrentTimeValue() {
  if (g_services.now) return g_services.now();
  return static_cast<std::int32_t>(std::time(nullptr));
}

void ShowCardHelp(unsigned context) {
  // Recorded before the hook test, so the context is kept even without a frame.
  g_lastHelp = context;
  if (g_services.showHelp) g_services.showHelp(context);
}

unsigned LastHelpContext() { return g_lastHelp; }

unsigned LastMessage() { return g_lastMessage; }
void ClearLastMessage() { g_lastMessage = 0; }

}  // namespace card
